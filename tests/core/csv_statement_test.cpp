// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/user_hooks.h"
#include "statement_reading.h"

namespace {

// Records message boxes instead of showing them.
class TRecordingHooks : public TUserHooks {
public:
    // Construction installs this object as the process-wide hooks and destruction removes them, so
    // only one instance should exist at a time.
    TRecordingHooks() { InstallUserHooks(this); }
    ~TRecordingHooks() override { InstallUserHooks(nullptr); }
    int ShowMessageBox(const QString &text, int flags, const QString &) override
    {
        Texts << text;
        Flags.push_back(flags);
        // It always answers Ok, so code that waits on a box carries on without a user.
        return MessageBoxResult::Ok;
    }
    QStringList Texts;
    std::vector<int> Flags;
};

// Plays the column window: opens the file with a separator and applies a
// script of choices over the proposals; counts how often it was asked.
class TScriptedColumns : public TCSVConfigProvider {
public:
    explicit TScriptedColumns(QChar separator = QLatin1Char(','))
        : FSeparator(separator)
    {
        InstallCSVConfigProvider(this);
    }
    ~TScriptedColumns() override { InstallCSVConfigProvider(nullptr); }

    TCSVConfig GetCSVConfig(const QString &fileName) override
    {
        ++Requests;
        TCSVConfig config;
        // A file that cannot be opened, or a scripted cancel, returns a default `TCSVConfig` that
        // is not complete. `Requests` has already been counted by then.
        config.CSVDataset = OpenCSVFile(fileName, FSeparator);
        if (!config.CSVDataset || Cancel)
            return TCSVConfig();
        // The guessed columns come first and `Adjust` overrides them. Setting `complete` marks the
        // window as confirmed.
        GuessCSVColumns(config.CSVDataset->ColumnNames, config);
        if (Adjust)
            Adjust(config);
        config.complete = true;
        return config;
    }

    std::function<void(TCSVConfig &)> Adjust;
    bool Cancel = false;
    int Requests = 0;

private:
    QChar FSeparator;
};

// The content goes into a temporary file that is read as type "CSV". A `dateOrderIndex` of 0
// starts month first and 1 starts day first. The function returns the number of transactions read.
int ReadCSV(TReading &reading, const QByteArray &content, int dateOrderIndex = 0)
{
    const QString path = WriteTempFile("statement.csv", content);
    return ParseCSVFile(
        path, "CSV", dateOrderIndex, reading.Reset(), reading.View(), reading.Load());
}

} // namespace

TEST(CSVColumns, GuessesFromTheHeaderNames)
{
    TCSVConfig config;
    // "Debit" maps to the Out column and "Credit" to the In column, which sets `TwoAmountFields`.
    // Columns with no matching header stay at -1.
    GuessCSVColumns(SplitCSVLine(u"Date,Description,Debit,Credit,Balance", ','), config);
    EXPECT_EQ(config.DateField, 0);
    EXPECT_EQ(config.Description1Field, 1);
    EXPECT_EQ(config.AmountOutField, 2);
    EXPECT_EQ(config.AmountInField, 3);
    EXPECT_TRUE(config.TwoAmountFields);
    for (const int unused : { config.AccountField, config.CheckNumField, config.Description2Field,
             config.ReferenceField, config.CategoryField })
        EXPECT_EQ(unused, -1);

    TCSVConfig second;
    // A single amount column becomes the In column, with `TwoAmountFields` false. "Payee" fills
    // both `Description1Field` and `CategoryField`.
    const QStringList names = SplitCSVLine(u"Posting Date;Amount EUR;Payee", ';');
    ASSERT_EQ(names.size(), 3);
    GuessCSVColumns(names, second);
    EXPECT_EQ(second.DateField, 0);
    EXPECT_EQ(second.AmountInField, 1);
    EXPECT_FALSE(second.TwoAmountFields);
    EXPECT_EQ(second.Description1Field, 2);
    EXPECT_EQ(second.CategoryField, 2);

    TCSVConfig third;
    GuessCSVColumns({ "Account No", "Cheque Number", "Amount", "Payee", "Description 2",
                        "Our Reference", "Category" },
        third);
    EXPECT_EQ(third.AccountField, 0);
    EXPECT_EQ(third.CheckNumField, 1);
    EXPECT_EQ(third.AmountInField, 2);
    EXPECT_EQ(third.Description1Field, 3);
    EXPECT_EQ(third.Description2Field, 4);
    EXPECT_EQ(third.ReferenceField, 5);
    EXPECT_EQ(third.CategoryField, 6);
}

TEST(CSVTable, SplitsQuotedCellsAndFallsBackToFieldNames)
{
    // Doubled quotes decode to one quote, and trailing separators give empty cells. An unclosed
    // quote runs to the end of the line.
    EXPECT_EQ(SplitCSVLine(u"a,\"b,c\",\"say \"\"hi\"\"\",,", ','),
        QStringList({ "a", "b,c", "say \"hi\"", "", "" }));
    EXPECT_EQ(SplitCSVLine(u"\"open,to the end", ','), QStringList({ "open,to the end" }));

    // The trailing comma gives a third column with an empty name. The blank line is skipped, so
    // "3/4/2011" is row 1.
    TTextLines withHeader = TTextLines::FromText("Date,Payee,\n1/2/2011,Shop,x\n\n3/4/2011\n");
    const auto table = MakeCSVTable(withHeader, ',');
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->HasHeaderRow);
    EXPECT_EQ(table->ColumnNames, QStringList({ "Date", "Payee", "" }));
    ASSERT_EQ(table->RowCount(), 2); // blank lines are no rows
    EXPECT_EQ(table->Cell(1, 0), "3/4/2011");
    EXPECT_EQ(table->Cell(1, 1), ""); // beyond the row
    EXPECT_EQ(table->Cell(0, 9), ""); // beyond the columns

    // A first line of data names the columns Field1..n: one per item split at
    // the separator and at blanks.
    TTextLines headerless = TTextLines::FromText("6/12/15,Transfer from Checking,\"1,000.00\"\n");
    // The first line splits at commas and blanks into "6/12/15", "Transfer", "from", "Checking"
    // and "1,000.00", giving Field1 to Field5. Cells themselves split only at the separator, so
    // cell 2 holds the amount.
    const auto fields = MakeCSVTable(headerless, ',');
    ASSERT_TRUE(fields);
    EXPECT_FALSE(fields->HasHeaderRow);
    EXPECT_EQ(
        fields->ColumnNames, QStringList({ "Field1", "Field2", "Field3", "Field4", "Field5" }));
    ASSERT_EQ(fields->RowCount(), 1);
    EXPECT_EQ(fields->Cell(0, 2), "1,000.00");

    TTextLines empty = TTextLines::FromText("");
    // An empty file, or a first line with only blanks, yields no table.
    EXPECT_FALSE(MakeCSVTable(empty, ','));
    TTextLines blankFirst = TTextLines::FromText("  \n1,2\n");
    EXPECT_FALSE(MakeCSVTable(blankFirst, ','));
}

TEST(CSVTable, RowsReadAgainFromTheFileAreTheTablesRows)
{
    const QByteArray longLine = "9/9/2011," + QByteArray(kMaxCSVLineLength + 10, 'x') + ",tail";
    const struct {
        const char *what;
        QByteArray content;
    } cases[] = {
        { "header", "Date,Payee,\n1/2/2011,Shop,x\n\n3/4/2011\n" },
        { "no header", "6/12/15,Transfer,\"1,000.00\"\r\n\r\n7/12/15,\"a \"\"b\"\"\",2\r\n" },
        { "line longer than a row keeps", "Date,Memo,Amount\n" + longLine + "\n1/1/2012,m,3" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto table = OpenCSVFile(WriteTempFile(QStringLiteral("rows.csv"), c.content), ',');
        ASSERT_TRUE(table);
        // `TCSVRows` reads the rows again from the file. The second pass checks `Rewind`. Columns
        // -1 and `ColumnCount` check that out-of-range cells agree too.
        TCSVRows rows(*table);
        for (int pass = 0; pass < 2; ++pass) {
            int row = 0;
            for (; rows.Next(); ++row) {
                ASSERT_LT(row, table->RowCount());
                for (int column = -1; column <= table->ColumnCount(); ++column)
                    EXPECT_EQ(rows.Cell(column), table->CellView(row, column)) << row << column;
            }
            EXPECT_EQ(row, table->RowCount());
            rows.Rewind();
        }
    }
}

TEST(CSVTable, UnreadableFilesAreReportedInAnErrorBox)
{
    TRecordingHooks hooks;
    EXPECT_FALSE(OpenCSVFile(MakeTempFolder() + "/missing.csv"));
    EXPECT_FALSE(OpenCSVFile(WriteTempFile("empty.csv", "")));
    // Each failed open shows one box, so the missing file and the empty file give two. The first
    // box uses the error icon and names the file.
    ASSERT_EQ(hooks.Texts.size(), 2);
    EXPECT_EQ(hooks.Flags[0] & MessageBoxFlags::IconMask, MessageBoxFlags::IconError);
    EXPECT_TRUE(hooks.Texts[0].contains("missing.csv"));
}

TEST(CSVStatement, ReadsAmountsFromOneOrTwoColumns)
{
    struct Case {
        const char *credit, *debit;
        double in, out;
        int type;
    };
    // The type is 1 when the result is out or zero and 2 when in. Credit 10 with debit 4 nets to 6
    // in. "1,234.56" and "$12.00" read as zero, surrounding blanks are ignored, and a credit of -3
    // becomes 3 out.
    const Case cases[] = {
        { "", "25.00", 0, 25, 1 },
        { "0", "0", 0, 0, 1 },
        { "40.5", "", 40.5, 0, 2 },
        { "10", "4", 6, 0, 2 },
        { "1,234.56", "", 0, 0, 1 },
        { "$12.00", "", 0, 0, 1 },
        { " 7.25 ", "", 7.25, 0, 2 },
        { "-3", "", 0, 3, 1 },
    };
    QByteArray content = "Date,Payee,Debit,Credit\n";
    for (const Case &c : cases)
        content += QByteArray("01/02/2011,Shop,\"") + c.debit + "\",\"" + c.credit + "\"\n";
    TScriptedColumns columns;
    TReading reading;
    ASSERT_EQ(ReadCSV(reading, content), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_DOUBLE_EQ(reading[i].AmountIn(), cases[i].in) << cases[i].credit;
        EXPECT_DOUBLE_EQ(reading[i].AmountOut(), cases[i].out) << cases[i].credit;
        EXPECT_EQ(reading[i].TransactionType(), cases[i].type) << cases[i].credit;
    }
}

TEST(CSVStatement, FillsTextsAndTheAccountFromTheChosenColumns)
{
    TScriptedColumns columns;
    // `AccountField` is set but not used for the account. `CategoryField` 9 lies beyond the seven
    // columns and reads as empty.
    columns.Adjust = [](TCSVConfig &config) {
        config.Description2Field = 2;
        config.CheckNumField = 3;
        config.AccountField = 4; // offered, not read
        config.CategoryField = 9; // no such column
    };
    TReading reading;
    const QString path = WriteTempFile("cols.csv",
        "Date,Payee,Notes,Check,Account,Amount,Reference\n"
        "3/1/2011, Corner Shop , Card 1 ,77,A1,-5,r-1\n");
    ASSERT_EQ(ParseCSVFile(path, "CSV", 0, reading.Reset(), reading.View(), reading.Load()), 1);
    const TParsedTransaction &t = reading[0];
    // Cell text is trimmed of surrounding blanks.
    EXPECT_EQ(t.Payee(), "Corner Shop");
    EXPECT_EQ(t.Memo(), "Card 1");
    EXPECT_EQ(t.CheckNum(), "77");
    EXPECT_EQ(t.Reference(), "r-1");
    EXPECT_EQ(t.RawCategory(), "");
    // The account is identified by the file's full path. The account name and type stay empty and
    // `patNone`.
    EXPECT_EQ(t.FileName(), path); // the full path names the account
    EXPECT_EQ(t.AccountName(), "");
    EXPECT_EQ(t.AccountType(), patNone);
    // Data rows are numbered from 1, with the header not counted.
    EXPECT_EQ(t.Row(), 1);
    // Loading is bracketed by `lmStart` and `lmEnd` reports, both carrying 0.
    EXPECT_EQ(reading.LoadReports.front(), std::make_pair(lmStart, 0));
    EXPECT_EQ(reading.LoadReports.back(), std::make_pair(lmEnd, 0));
}

TEST(CSVStatement, DatesSwitchOrderAndRestartTwiceAtMost)
{
    TScriptedColumns columns;
    TReading once;
    // Month first cannot read "13/05", so reading switches to day first and restarts once. On the
    // second pass "01/05/2010" reads as 1 May.
    ASSERT_EQ(ReadCSV(once, "Date,Amount\n01/05/2010,1\n13/05/2010,2\n"), 2);
    EXPECT_EQ(once.Resets, 1);
    EXPECT_EQ(once[0].Date(), EncodeDate(2010, 5, 1)); // read again day first
    EXPECT_EQ(once[1].Date(), EncodeDate(2010, 5, 13));

    // Month first, then day first (restart), then year first (restart); reading
    // the first row again needs month first, a third change: no more restarts.
    TReading twice;
    // The trace runs as follows. "13/05" forces day first (restart 1), then "2010-05-14" forces
    // year first (restart 2). Row 1 then needs month first again, which would be a third change,
    // so there is no restart and it reads as 5 January. The two undated rows get today's date.
    const int count = ReadCSV(twice,
        "Date,Amount\n"
        "01/05/2010,1\n"
        "13/05/2010,2\n"
        "2010-05-14,3\n"
        "not a date,4\n"
        ",5\n");
    EXPECT_EQ(twice.Resets, 2);
    ASSERT_EQ(count, 5);
    ASSERT_EQ(twice.size(), 5u);
    EXPECT_EQ(twice[0].Date(), EncodeDate(2010, 1, 5));
    EXPECT_EQ(twice[1].Date(), EncodeDate(2010, 5, 13));
    EXPECT_EQ(twice[2].Date(), EncodeDate(2010, 5, 14));
    EXPECT_EQ(twice[3].Date(), Today());
    EXPECT_EQ(twice[4].Date(), Today());
    EXPECT_EQ(twice[4].Row(), 5);

    TReading dayFirst;
    // Starting day first reads the row directly, with no restart.
    ReadCSV(dayFirst, "Date,Amount\n01/05/2010,1\n", 1);
    EXPECT_EQ(dayFirst[0].Date(), EncodeDate(2010, 5, 1));
    EXPECT_EQ(dayFirst.Resets, 0);

    // With no date column the date stays 0.
    columns.Adjust = [](TCSVConfig &config) { config.DateField = -1; };
    TReading undated;
    ReadCSV(undated, "Date,Amount\n01/05/2010,1\n");
    EXPECT_EQ(undated[0].Date(), 0);
}

TEST(CSVStatement, NothingIsReadWithoutAConfirmedWindowOrFile)
{
    TScriptedColumns columns;
    TReading reading;
    const QString path = WriteTempFile("s.csv", "Date,Amount\n1/1/2011,1\n");
    // A type other than "CSV" and a missing file both return 0 before the column window is asked.
    // A cancel asks once and reads nothing.
    EXPECT_EQ(ParseCSVFile(path, "TXT", 0, nullptr, reading.View(), nullptr), 0);
    EXPECT_EQ(ParseCSVFile(path + ".gone", "CSV", 0, nullptr, reading.View(), nullptr), 0);
    EXPECT_EQ(columns.Requests, 0);
    columns.Cancel = true;
    EXPECT_EQ(ParseCSVFile(path, "CSV", 0, nullptr, reading.View(), nullptr), 0);
    EXPECT_EQ(columns.Requests, 1);
    EXPECT_EQ(reading.size(), 0u);

    // With no provider installed the default cancels. The scripted provider is then installed
    // again until its destructor removes it.
    InstallCSVConfigProvider(nullptr); // the default cancels
    EXPECT_EQ(ParseCSVFile(path, "CSV", 0, nullptr, reading.View(), nullptr), 0);
    InstallCSVConfigProvider(&columns);
}

TEST(CSVStatement, Utf16FileWithSemicolons)
{
    TScriptedColumns columns(';');
    TReading reading;
    // The UTF-16BE file with a byte-order mark is read with `;` and day first. Accented text
    // decodes correctly, and a payee containing the separator stays whole.
    ASSERT_EQ(ParseCSVFile(FixturePath("utf16be_bom.csv"), "CSV", 1, reading.Reset(),
                  reading.View(), reading.Load()),
        2);
    EXPECT_EQ(reading[0].Payee(), QString::fromUtf8("Café Müller"));
    EXPECT_EQ(reading[0].Date(), EncodeDate(2024, 1, 5));
    EXPECT_DOUBLE_EQ(reading[0].AmountOut(), 12.5);
    EXPECT_EQ(reading[1].Payee(), "Employeur; Paris");
    EXPECT_DOUBLE_EQ(reading[1].AmountIn(), 1000);
}
