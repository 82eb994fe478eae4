// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/settings_store.h"
#include "data/data_module.h"
#include "data/statement_matching.h"
#include "import/csv_statement.h"
#include "support/budget_fixture.h"
#include "support/qtest_main.h"
#include "ui/dialogs/import_loading_window.h"
#include "ui/dialogs/import_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

// One transaction for ofxStatement. An empty fitId or memo leaves out its FITID or MEMO tag, as
// the "NO REFERENCE" row needs. The pointers are read only while the statement is built, so their
// text must live until ofxStatement returns.
struct TRow {
    const char *fitId;
    const char *amount;
    const char *name;
    const char *memo;
};

// A small statement of one account: a bank account or a credit card.
QByteArray ofxStatement(bool creditCard, const QList<TRow> &rows)
{
    QByteArray text = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX>\n";
    // A card statement gets the credit card aggregate with only an account id, and a bank one the
    // bank aggregate with bank id, account id and CHECKING type.
    // aCardPaymentIsLeftUntickedOnACardStatementOnly depends on this to get patCreditCard from the
    // same rows.
    text += creditCard ? "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CURDEF>USD\n"
                         "<CCACCTFROM><ACCTID>4111</CCACCTFROM>\n"
                       : "<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD\n"
                         "<BANKACCTFROM><BANKID>1<ACCTID>12345<ACCTTYPE>CHECKING</BANKACCTFROM>\n";
    // Every statement covers January 2024, whatever the row count.
    text += "<BANKTRANLIST><DTSTART>20240101<DTEND>20240131\n";
    // Days are numbered per row, so the first row posts on 20240111, the second on 20240112, the
    // third on 20240113.
    int day = 1;
    for (const TRow &row : rows) {
        // Each row is a DEBIT whose sign comes only from its amount text. An empty fitId or memo
        // is tested through its first char, so "" drops the tag entirely instead of writing an
        // empty one.
        text += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>202401" + QByteArray::number(10 + day++)
            + "<TRNAMT>" + row.amount + (row.fitId[0] ? QByteArray("<FITID>") + row.fitId : "")
            + "<NAME>" + row.name + (row.memo[0] ? QByteArray("<MEMO>") + row.memo : "")
            + "</STMTTRN>\n";
    }
    text += "</BANKTRANLIST>\n";
    // Closes the same aggregate the opening branch chose, so card and bank texts stay well formed.
    text += creditCard ? "</CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1>"
                       : "</STMTRS></STMTTRNRS></BANKMSGSRSV1>";
    text += "</OFX>\n";
    return text;
}

// Writes content into the folder MakeTempFolder returns and gives back the full path. An open
// failure or a short write stops the whole run with qFatal, so no test ever reads a partial file.
QString writeFile(const QString &name, const QByteArray &content)
{
    // The name keeps its extension (.ofx, .qif, .csv), which the window's ShowFile is handed
    // unchanged.
    const QString path = MakeTempFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// HL_SHARED_DIR is a string literal joined at compile time with the fixture folder; the relative
// name is appended as Latin-1.
QString sharedStatement(const char *relative)
{
    return QStringLiteral(HL_SHARED_DIR "/fixtures/statements/") + QString::fromLatin1(relative);
}

// The store callback handed to AddImportedTransactions and ShowForImport. It returns
// AddTransactionToDB's result, which the proceed test compares with the tid of the last stored
// row.
int storeRow(Tdm &dm, TTransaction *T) { return dm.AddTransactionToDB(T); }

// A CSV statement with its columns taken as the column window proposes them.
QByteArray csvStatement(const QList<QByteArray> &lines)
{
    // The header names the three columns the guessing provider is expected to find. For example,
    // csvStatement({"a","b"}) gives "Date,Description,Amount\na\nb\n", with a trailing newline
    // after the last row.
    return "Date,Description,Amount\n" + lines.join('\n') + '\n';
}

// Installs the guessing CSV provider for its own lifetime and removes it with nullptr on
// destruction. Tests declare it before TImport, so it is built first and outlives the window that
// reads the CSV.
struct TGuessedCsvColumns {
    TGuessedCsvColumns() { InstallCSVConfigProvider(&provider); }
    ~TGuessedCsvColumns() { InstallCSVConfigProvider(nullptr); }
    // Comma separator, matching csvStatement's lines.
    TGuessingCSVConfigProvider provider { QLatin1Char(',') };
};

// Tick state of every row, in row order, for whole-list comparisons.
QList<bool> rowTicks(const TfmImportTransactions &w)
{
    QList<bool> ticked;
    for (int row = 0; row < w.RowCount(); ++row)
        ticked << w.IsRowTicked(row);
    return ticked;
}

// An import window on a fresh budget file.
struct TImport {
    // The window is built in the body, after budget, so the data module it is given already
    // exists.
    TImport() { window = std::make_unique<TfmImportTransactions>(dm()); }
    // Destroys the window before the fixture's members, so the window never outlives the data
    // module it was built on.
    ~TImport() { window.reset(); }
    Tdm &dm() { return *budget.dm; }
    // New category, an expense unless a type is given; returns the id the data module assigns.
    int AddCategory(const QString &name, int type = ctpExpense)
    {
        TCategory category;
        category.Name = name;
        category.CategoryType = type;
        return dm().AddCategory(&category, true);
    }
    // Category id of every row in order; 0 stands for a row with no category, as the tests expect.
    QList<int> Categories() const
    {
        QList<int> ids;
        for (int row = 0; row < window->RowCount(); ++row)
            ids << window->RowTransaction(row)->Category;
        return ids;
    }
    // Counts rows of the transactions table. The condition is pasted into the SQL text as is, and
    // the default "1=1" counts every row.
    int Stored(const QString &where = QStringLiteral("1=1"))
    {
        return budget.Value(QStringLiteral("SELECT count(*) FROM transactions WHERE ") + where)
            .toInt();
    }

    // Declared before window so it is constructed first and destroyed last.
    TBudgetFixture budget;
    std::unique_ptr<TfmImportTransactions> window;
};

} // namespace

class ImportWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Stores a shared checking statement, then opens it again in a second window on the same data
    // module. Every row must come back known (aaInFile), unticked, with the tooltip and a coloured
    // column 5. Select All must not tick them, and storing again adds nothing.
    void theSameOfxFileTwiceLeavesEveryKnownRowUnticked()
    {
        TImport import;
        const QString file = sharedStatement("ofx/ofxparse__checking.ofx");
        import.window->ShowFile(file);
        const int rows = import.window->RowCount();
        // More than one row, so the per-row checks below cover more than a single case.
        QVERIFY(rows > 1);
        for (int row = 0; row < rows; ++row) {
            // Each row carries a reference from its FITID; that is what lets the second window
            // know it.
            QVERIFY(!import.window->RowTransaction(row)->Reference.isEmpty());
            QVERIFY(import.window->IsRowTicked(row));
        }
        QVERIFY(import.window->AddImportedTransactions(storeRow) > 0);
        QCOMPARE(import.Stored(), rows);

        // A second window on the same data module, as a later import of the same download would
        // be.
        TfmImportTransactions again(import.dm());
        again.ShowFile(file);
        QCOMPARE(again.RowCount(), rows);
        const QColor normalText = again.palette().color(QPalette::Text);
        for (int row = 0; row < rows; ++row) {
            QCOMPARE(again.RowTransaction(row)->AlreadyAdded, aaInFile);
            QVERIFY(!again.IsRowTicked(row));
            QTreeWidgetItem *item = again.RowItem(row);
            QCOMPARE(item->toolTip(5), QStringLiteral("This transaction is already imported"));
            // The text colour of column 5 must differ from the palette's normal Text colour, which
            // marks the known row.
            QVERIFY(item->foreground(5).color() != normalText);
        }
        // Unchecked first so the following setChecked(true) is a real change; Qt sends no toggled
        // signal when the state does not change.
        again.SelectAllBox()->setChecked(false);
        again.SelectAllBox()->setChecked(true);
        for (int row = 0; row < rows; ++row)
            QVERIFY(!again.IsRowTicked(row));
        // Nothing ticked means nothing stored, and the table keeps the first import's row count.
        QCOMPARE(again.AddImportedTransactions(storeRow), 0);
        QCOMPARE(import.Stored(), rows);
    }

    // FITIDs of 64, 63 and 120 chars. However the reference column holds them, each of the three
    // must be recognised on a second import and none stored twice.
    void referencesLongerThanTheColumnAreKnownWhenImportedAgain()
    {
        TImport import;
        // 63 'A' followed by 'B', so a 64-char id that differs from "exactly" in every char.
        const QByteArray over = QByteArray(63, 'A') + "B";
        const QByteArray exactly(63, 'D');
        const QByteArray longer(120, 'C');
        const QString file = writeFile(QStringLiteral("long.ofx"),
            ofxStatement(false,
                { { over.constData(), "-1.00", "Over", "" },
                    { exactly.constData(), "-2.00", "Exactly", "" },
                    { longer.constData(), "-3.00", "Longer", "" } }));
        import.window->ShowFile(file);
        QCOMPARE(import.window->RowCount(), 3);
        // All three new rows are ticked by default and stored.
        QCOMPARE(import.window->AddImportedTransactions(storeRow), 3);

        TfmImportTransactions again(import.dm());
        again.ShowFile(file);
        QCOMPARE(again.RowCount(), 3);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(again.RowTransaction(row)->AlreadyAdded, aaInFile);
        QCOMPARE(again.AddImportedTransactions(storeRow), 0);
        QCOMPARE(import.Stored(), 3);
    }

    // Two rows with FITIDs and one without. Select All must untick and then tick every new row,
    // whether or not it has a reference.
    void selectAllTicksAndUnticksOnlyNewRows()
    {
        TImport import;
        import.window->ShowFile(writeFile(QStringLiteral("a.ofx"),
            ofxStatement(false,
                { { "N1", "-1.00", "ONE", "" }, { "N2", "-2.00", "TWO", "" },
                    { "",
                        "-3.00",
                        "NO REFERENCE",
                        "" } })));
        // The row without FITID is still listed, so the count is 3.
        QCOMPARE(import.window->RowCount(), 3);
        import.window->SelectAllBox()->setChecked(false);
        for (int row = 0; row < 3; ++row)
            QVERIFY(!import.window->IsRowTicked(row));
        import.window->SelectAllBox()->setChecked(true);
        for (int row = 0; row < 3; ++row)
            QVERIFY(import.window->IsRowTicked(row));
    }

    // The same two rows, read once as a card statement and once as a bank statement. Only on the
    // card is the "Payment - Thank you" row left unticked; it is still new (aaNew), so the untick
    // does not come from duplicate matching.
    void aCardPaymentIsLeftUntickedOnACardStatementOnly()
    {
        const QList<TRow> rows = { { "P1", "-250.00", "ACME BANK", "Payment - Thank you" },
            { "P2", "-9.99", "BOOKS", "ORDER 12" } };
        TImport card;
        card.window->ShowFile(writeFile(QStringLiteral("card.ofx"), ofxStatement(true, rows)));
        QCOMPARE(card.window->RowCount(), 2);
        // The account type comes from the card aggregate ofxStatement wrote.
        QCOMPARE(card.window->RowTransaction(0)->AccountType, patCreditCard);
        QVERIFY(!card.window->IsRowTicked(0));
        QCOMPARE(card.window->RowTransaction(0)->AlreadyAdded, aaNew);
        QVERIFY(card.window->IsRowTicked(1));
        // Not an imported row: Select All may tick it.
        card.window->SelectAllBox()->setChecked(false);
        card.window->SelectAllBox()->setChecked(true);
        // Select All ticks the payment row, because it is not a known row.
        QVERIFY(card.window->IsRowTicked(0));

        TImport bank;
        bank.window->ShowFile(writeFile(QStringLiteral("bank.ofx"), ofxStatement(false, rows)));
        // On a bank statement the same payment memo leaves the row ticked.
        QVERIFY(bank.window->IsRowTicked(0));
        QVERIFY(bank.window->IsRowTicked(1));
    }

    // Learns CORNER SHOP as Food and FUEL STATION as Fuel. LoadCategoryImportPatterns must run
    // after learning and before ShowFile, so the window sees the patterns. Categorising one CORNER
    // SHOP row then moves every row with those notes and relearns the pattern.
    void categorisingOneRowRecategorisesEveryRowWithTheSameNotes()
    {
        TImport import;
        const int food = import.AddCategory(QStringLiteral("Food"));
        const int groceries = import.AddCategory(QStringLiteral("Groceries"));
        const int fuel = import.AddCategory(QStringLiteral("Fuel"));
        import.dm().LearnImportPattern(QStringLiteral("CORNER SHOP"), food);
        import.dm().LearnImportPattern(QStringLiteral("FUEL STATION"), fuel);
        import.dm().LoadCategoryImportPatterns();

        import.window->ShowFile(writeFile(QStringLiteral("shop.ofx"),
            ofxStatement(false,
                { { "C1", "-5.00", "CORNER SHOP", "" }, { "C2", "-6.00", "corner shop", "" },
                    { "C3", "-7.00", "CORNER SHOP", "" }, { "C4", "-8.00", "FUEL STATION", "" },
                    { "C5",
                        "-9.00",
                        "MARKET",
                        "" } })));
        // The lower-case "corner shop" row also gets Food, so pattern lookup ignores case; MARKET
        // matches nothing and keeps 0.
        QCOMPARE(import.Categories(), QList<int>({ food, food, food, fuel, 0 }));

        import.window->SelectRow(1);
        import.window->SetCategoryItem(groceries);
        // Setting row 1 moves all three shop rows to Groceries, while the fuel row and the
        // unmatched row keep their values.
        QCOMPARE(import.Categories(), QList<int>({ groceries, groceries, groceries, fuel, 0 }));
        // Column 2 shows the new category's name.
        QCOMPARE(import.window->RowItem(0)->text(2), QStringLiteral("Groceries"));
        // A category of expense type makes the row an expense.
        QCOMPARE(import.window->RowTransaction(0)->TransactionType, ttExpense);
        // The shop pattern now points at Groceries.
        QCOMPARE(import.dm().SearchImportPattern(QStringLiteral("CORNER SHOP")), groceries);
        // Still two pattern rows in catimle, so the pattern was updated in place, not added a
        // second time.
        QCOMPARE(import.budget.Value(QStringLiteral("SELECT count(*) FROM catimle")).toInt(), 2);
    }

    // With Learn unchecked before ShowFile, a stored pattern proposes nothing. Categorising a row
    // changes only that row, and no pattern is added either in memory or in catimle.
    void withLearnOffNothingIsProposedOrLearned()
    {
        TImport import;
        const int food = import.AddCategory(QStringLiteral("Food"));
        const int pets = import.AddCategory(QStringLiteral("Pets"));
        import.dm().LearnImportPattern(QStringLiteral("CORNER SHOP"), food);
        import.dm().LoadCategoryImportPatterns();
        import.window->LearnBox()->setChecked(false);

        import.window->ShowFile(writeFile(QStringLiteral("shop.ofx"),
            ofxStatement(false,
                { { "L1", "-5.00", "CORNER SHOP", "" }, { "L2", "-6.00", "PET STORE", "" },
                    { "L3",
                        "-7.00",
                        "PET STORE",
                        "" } })));
        // CORNER SHOP gets no Food although the pattern exists, since Learn was off when the file
        // was read.
        QCOMPARE(import.Categories(), QList<int>({ 0, 0, 0 }));

        import.window->SelectRow(1);
        import.window->SetCategoryItem(pets);
        // Row 2 has the same PET STORE notes yet keeps 0.
        QCOMPARE(import.Categories(), QList<int>({ 0, pets, 0 }));
        // Only the one pattern learned before the window opened remains, in memory and in the
        // table alike.
        QCOMPARE(import.dm().CategoryImportPatterns.Count(), 1);
        QCOMPARE(import.budget.Value(QStringLiteral("SELECT count(*) FROM catimle")).toInt(), 1);
    }

    // A QIF L field whose text matches a category name, here "groceries" against "Groceries", sets
    // the category, and the notes become payee then memo. A category not in the budget stays in
    // the notes, before the payee, and leaves the category at 0.
    void aFileCategoryMatchingACategoryNameIsTakenAndLeavesTheNotes()
    {
        TImport import;
        const int groceries = import.AddCategory(QStringLiteral("Groceries"));
        import.window->ShowFile(writeFile(QStringLiteral("l.qif"),
            "!Type:Bank\nD01/15/2024\nT-12.30\nN104\nPCorner Shop\nMweekly\nLgroceries\n^\n"
            "D01/16/2024\nT-1.00\nPKiosk\nLNewspapers\n^\n"));
        QCOMPARE(import.window->RowCount(), 2);
        QCOMPARE(import.window->RowTransaction(0)->Category, groceries);
        // Payee "Corner Shop" joined to memo "weekly" with ": "; the check number N104 is not in
        // the notes.
        QCOMPARE(import.window->RowTransaction(0)->Notes, QStringLiteral("Corner Shop: weekly"));
        QCOMPARE(import.window->RowTransaction(1)->Category, 0);
        // "Newspapers" is not a category, so it leads the notes ahead of payee "Kiosk".
        QCOMPARE(import.window->RowTransaction(1)->Notes, QStringLiteral("Newspapers: Kiosk"));
    }

    // The date box starts at index 0. The file's dates 05/01, 25/01 and 03/02 can only be read day
    // first, since 25 cannot be a month, so reading the file must move the box to index 1.
    void aQifFileWithDayFirstDatesSwitchesTheDateBox()
    {
        TImport import;
        import.window->DateBox()->setCurrentIndex(0);
        import.window->ShowFile(writeFile(QStringLiteral("dmy.qif"),
            "!Type:Bank\nD05/01/2024\nT-1.00\nPFirst\n^\nD25/01/2024\nT-2.00\nPSecond\n^\n"
            "D03/02/2024\nT-3.00\nPThird\n^\n"));
        QCOMPARE(import.window->DateBox()->currentIndex(), 1);
        QVERIFY(import.window->DateBox()->isVisibleTo(import.window.get()));
        QCOMPARE(import.window->RowCount(), 3);
        // Read day first, 05/01/2024 becomes 5 January and 03/02/2024 becomes 3 February.
        QCOMPARE(import.window->RowTransaction(0)->Date, EncodeDate(2024, 1, 5));
        QCOMPARE(import.window->RowTransaction(2)->Date, EncodeDate(2024, 2, 3));
        // The list holds exactly three items, the same as RowCount, so rows read under the first
        // format were not left behind.
        QCOMPARE(import.window->List()->topLevelItemCount(), 3);
    }

    // An OFX file hides the date box. The Source page shows the file's raw text, tags included.
    void theDateBoxShowsOnlyForQifAndCsvFiles()
    {
        TImport import;
        import.window->ShowFile(writeFile(QStringLiteral("x.ofx"),
            ofxStatement(false,
                { { "D1",
                    "-1.00",
                    "ONE",
                    "" } })));
        // isVisibleTo checks against the window, so the test needs no shown top-level widget.
        QVERIFY(!import.window->DateBox()->isVisibleTo(import.window.get()));
        import.window->Pages()->setCurrentWidget(import.window->SourceText());
        QVERIFY(import.window->SourceText()->toPlainText().contains(QStringLiteral("<FITID>D1")));
    }

    void thePageTitlesFollowTheLanguage()
    {
        TImport import;
        QCOMPARE(import.window->Pages()->tabText(1), QStringLiteral("Source"));
        import.window->Translate(21019, QStringLiteral("Buchungen"));
        import.window->Translate(21020, QStringLiteral("Quelle"));
        // Tab 0 takes the first translated text and tab 1 the second.
        QCOMPARE(import.window->Pages()->tabText(0), QStringLiteral("Buchungen"));
        QCOMPARE(import.window->Pages()->tabText(1), QStringLiteral("Quelle"));
    }

    // Builds a 4000-row statement so loading lasts long enough for the progress window to appear.
    // A 1 ms timer polls during ShowFile and clicks Cancel once the window is visible. The rows
    // read up to then must stay, with a list item for each.
    void cancelInTheProgressWindowKeepsTheRowsReadSoFar()
    {
        QList<TRow> rows;
        QList<QByteArray> ids;
        // The ids live in their own list so the constData pointers placed in rows stay valid until
        // ofxStatement has copied them.
        for (int i = 0; i < 4000; ++i)
            ids << "R" + QByteArray::number(i);
        for (const QByteArray &id : ids)
            rows.append({ id.constData(), "-1.00", "SHOP", "" });
        const QString file = writeFile(QStringLiteral("big.ofx"), ofxStatement(false, rows));

        TImport import;
        TfmImportLoading *loading = import.window->LoadingWindow();
        // A zero delay lets the progress window show as soon as loading starts, instead of after a
        // wait.
        loading->SetShowDelay(0);
        bool sawWindow = false;
        QTimer clicker;
        // The timer can fire during ShowFile only if loading lets the event loop run.
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            if (!loading->isVisible())
                return;
            sawWindow = true;
            // Stopped before the click so Cancel is clicked exactly once.
            clicker.stop();
            QTest::mouseClick(loading->CancelButton(), Qt::LeftButton);
        });
        clicker.start(1);
        import.window->ShowFile(file);

        // Proves Cancel was clicked on a visible window, not skipped because loading ended first.
        QVERIFY(sawWindow);
        QVERIFY(!loading->isVisible());
        QVERIFY(import.window->RowCount() > 0);
        // Fewer rows than written shows loading stopped early; more than zero shows the rows
        // already read were kept.
        QVERIFY(import.window->RowCount() < rows.size());
        // Each kept row has its list item; none is missing or left over.
        QCOMPARE(import.window->List()->topLevelItemCount(), import.window->RowCount());
    }

    // Three QIF transactions. The first is a split of 100 into 60, 0 and 40. The second lists
    // parts of 20 and 20 under a total of 50. The third is a plain row. The window offers each
    // whole followed by its parts, drops the 0 part, and ticks either the whole or its parts.
    void aQifSplitOffersItsPartsTickedInPlaceOfTheWholeAndStoresNoEmptyPart()
    {
        TImport import;
        const int groceries = import.AddCategory(QStringLiteral("Groceries"));
        const int household = import.AddCategory(QStringLiteral("Household"));
        const QString file = writeFile(QStringLiteral("split.qif"),
            "!Type:Bank\n"
            "D01/15/2024\nT-100.00\nPSupermarket\nMRef: 77\nL--Split--\n"
            "SGroceries\n$-60.00\nEFood\nSEmpty\n$0\nSHousehold\n$-40.00\n^\n"
            "D01/16/2024\nT-50.00\nPMarket\nMRef: 78\nSGroceries\n$-20.00\nSHousehold\n"
            "$-20.00\n^\n"
            "D01/17/2024\nT-5.00\nPKiosk\nMRef: 79\n^\n");
        TfmImportTransactions &w = *import.window;
        w.ShowFile(file);
        // The whole, then its parts; a whole whose parts do not add up stays
        // ticked in their place and says why.
        const struct {
            // Expected outflow of the row.
            double out;
            // Expected category id; 0 for a whole or a plain row.
            int category;
            // Expected default tick.
            bool ticked;
        } rows[] = {
            { 100, 0, false },
            { 60, groceries, true },
            { 40, household, true },
            { 50, 0, true },
            { 20, groceries, false },
            { 20, household, false },
            { 5, 0, true },
        };
        // Seven rows: the empty part of the first split is not among them.
        QCOMPARE(w.RowCount(), int(std::size(rows)));
        auto ticks = [&w] {
            QList<bool> ticked;
            for (int row = 0; row < w.RowCount(); ++row)
                ticked << w.IsRowTicked(row);
            return ticked;
        };
        QList<bool> defaults;
        for (int row = 0; row < w.RowCount(); ++row) {
            QCOMPARE(w.RowTransaction(row)->AmountOut, rows[row].out);
            QCOMPARE(w.RowTransaction(row)->Category, rows[row].category);
            defaults << rows[row].ticked;
        }
        // First split: the parts are ticked in place of the whole. Second: the parts add to 40,
        // not 50, so the whole stays ticked and its parts do not.
        QCOMPARE(ticks(), defaults);
        // A part's notes are payee, memo of the whole and the part's own memo, joined with ": ".
        QCOMPARE(w.RowTransaction(1)->Notes, QStringLiteral("Supermarket: Ref: 77: Food"));
        // The whole whose parts do not add up says so in its column 5 tooltip.
        QVERIFY(w.RowItem(3)->toolTip(5).contains(QStringLiteral("do not add up")));
        QVERIFY(!w.RowItem(6)->toolTip(5).contains(QStringLiteral("do not add up")));

        // The whole or its parts, never both.
        w.SetRowTicked(0, true);
        // Ticking the whole unticks its two parts.
        QCOMPARE(ticks().mid(0, 3), QList<bool>({ true, false, false }));
        w.SetRowTicked(2, true);
        // Ticking one part unticks the whole; the other part stays unticked.
        QCOMPARE(ticks().mid(0, 3), QList<bool>({ false, false, true }));
        w.SetRowTicked(4, true);
        // The same holds for the second group: ticking part 4 unticks whole 3 and leaves part 5
        // alone.
        QCOMPARE(ticks().mid(3, 3), QList<bool>({ false, true, false }));
        w.SelectAllBox()->setChecked(false);
        QCOMPARE(ticks(), QList<bool>(w.RowCount(), false));
        w.SelectAllBox()->setChecked(true);
        // Select All restores the default ticks instead of ticking every row, so a whole and its
        // parts are never ticked together.
        QCOMPARE(ticks(), defaults);

        // Of the first split one part is left out: it is counted as left unticked.
        w.SetRowTicked(2, false);
        // Ticked now are the 60 part, the whole of 50 and the plain 5, so three are stored.
        w.AddImportedTransactions(storeRow);
        QCOMPARE(import.Stored(), 3);
        QCOMPARE(w.Summary().Stored, 3);
        QCOMPARE(w.Summary().AlreadyInBudget, 0);
        // Only the 40 part is counted as left unticked; the whole and the parts stood for by other
        // ticked rows are not.
        QCOMPARE(w.Summary().LeftUnticked, 1);
        // No zero-amount row reached the table.
        QCOMPARE(import.Stored(QStringLiteral("inflow=0 and outflow=0")), 0);
        // The 60 part is stored with reference "77/1" and the Groceries category.
        QCOMPARE(import.Stored(
                     QStringLiteral("reference='77/1' and catid=%1 and outflow=60").arg(groceries)),
            1);
        // The whole that did not add up is stored as one row of 50 with reference "78".
        QCOMPARE(import.Stored(QStringLiteral("reference='78' and outflow=50")), 1);

        // A second import knows the parts, the whole and the plain row.
        TfmImportTransactions again(import.dm());
        again.ShowFile(file);
        QCOMPARE(again.RowCount(), int(std::size(rows)));
        for (int row = 0; row < again.RowCount(); ++row) {
            // Every row, including the whole and parts never stored, comes back as known and
            // unticked.
            QCOMPARE(again.RowTransaction(row)->AlreadyAdded, aaInFile);
            QVERIFY(!again.IsRowTicked(row));
        }
        QCOMPARE(again.AddImportedTransactions(storeRow), 0);
        // Three already in the budget, as many as were stored the first time.
        QCOMPARE(again.Summary().AlreadyInBudget, 3);
    }

    // The same four rows as QIF and as CSV. The two COFFEE rows share date and amount, so the test
    // only passes if twins stay apart on both imports.
    void aQifOrCsvStatementImportedTwiceIsKnownRowByRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // Two equal coffees of one day are two rows, both times.
        QTest::newRow("qif") << QStringLiteral("s.qif")
                             << QByteArray("!Type:Bank\n"
                                           "D03/10/2024\nT-2.80\nPCOFFEE\n^\n"
                                           "D03/10/2024\nT-2.80\nPCOFFEE\n^\n"
                                           "D03/11/2024\nT-40.00\nPFUEL STATION\n^\n"
                                           "D03/12/2024\nT1500.00\nPSALARY\n^\n");
        QTest::newRow("csv") << QStringLiteral("s.csv")
                             << csvStatement({ "03/10/2024,COFFEE,-2.80", "03/10/2024,COFFEE,-2.80",
                                    "03/11/2024,FUEL STATION,-40.00",
                                    "03/12/2024,SALARY,1500.00" });
    }

    // Neither format carries FITIDs, yet after a first import every row must be known by itself.
    // Both coffees are stored, and both are known the second time as Imported.
    void aQifOrCsvStatementImportedTwiceIsKnownRowByRow()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        // Declared before TImport so the guessing provider outlives the window.
        TGuessedCsvColumns columns;
        TImport import;
        const QString file = writeFile(name, content);
        import.window->ShowFile(file);
        QCOMPARE(rowTicks(*import.window), QList<bool>(4, true));
        QCOMPARE(import.window->AddImportedTransactions(storeRow) > 0, true);
        QCOMPARE(import.Stored(), 4);
        // Each stored row got a reference starting with "row:", including both identical coffees.
        QCOMPARE(import.Stored(QStringLiteral("reference like 'row:%'")), 4);

        TfmImportTransactions again(import.dm());
        again.ShowFile(file);
        QCOMPARE(again.RowCount(), 4);
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(again.RowTransaction(row)->AlreadyAdded, aaInFile);
            // Known by reference (Imported), not only as a look-alike.
            QCOMPARE(again.RowMatch(row).Kind, TMatchKind::Imported);
        }
        QCOMPARE(rowTicks(again), QList<bool>(4, false));
        again.SelectAllBox()->setChecked(false);
        again.SelectAllBox()->setChecked(true);
        // Select All leaves every known row unticked.
        QCOMPARE(rowTicks(again), QList<bool>(4, false));
        QCOMPARE(again.AddImportedTransactions(storeRow), 0);
        // All four skipped rows are counted as already in the budget.
        QCOMPARE(again.Summary().AlreadyInBudget, 4);
        QCOMPARE(import.Stored(), 4);
    }

    // March 15 to April 15 first, then all of March: only the first half of
    // March is new, whether the overlap was stored with fingerprints or, as
    // an older version stored it, without.
    void overlappingCsvDownloadsOfferOnlyTheNewRows_data()
    {
        // Whether the first import's references are kept or blanked before the second file is
        // read.
        QTest::addColumn<bool>("fingerprints");
        QTest::newRow("fingerprints") << true;
        QTest::newRow("older rows") << false;
    }

    // Stores five rows from 15 March to 15 April, blanking their references in the second case.
    // The March file then has two new rows and three overlapping ones, and only the two new ones
    // are ticked.
    void overlappingCsvDownloadsOfferOnlyTheNewRows()
    {
        QFETCH(bool, fingerprints);
        TGuessedCsvColumns columns;
        TImport import;
        import.window->ShowFile(writeFile(QStringLiteral("mid.csv"),
            csvStatement({ "03/15/2024,GROCER 0315,-23.10", "03/20/2024,COFFEE,-2.80",
                "03/31/2024,RENT,-900.00", "04/02/2024,GROCER 0402,-31.00",
                "04/15/2024,SALARY,1500.00" })));
        QCOMPARE(import.window->AddImportedTransactions(storeRow) > 0, true);
        if (!fingerprints)
            import.budget.Sql(QStringLiteral("UPDATE transactions SET reference=''"));

        TfmImportTransactions march(import.dm());
        march.ShowFile(writeFile(QStringLiteral("march.csv"),
            csvStatement({ "03/01/2024,SALARY,1500.00", "03/09/2024,COFFEE,-2.80",
                "03/15/2024,GROCER 0315,-23.10", "03/20/2024,COFFEE,-2.80",
                "03/31/2024,RENT,-900.00" })));
        // 1 March salary and 9 March coffee are new. The 9 March coffee is eleven days from the
        // stored 20 March coffee, so it stays new.
        QCOMPARE(rowTicks(march), QList<bool>({ true, true, false, false, false }));
        // Rows with references are Imported; rows without them can only be Likely.
        const TMatchKind known = fingerprints ? TMatchKind::Imported : TMatchKind::Likely;
        for (int row = 2; row < 5; ++row)
            QCOMPARE(march.RowMatch(row).Kind, known);
        QCOMPARE(march.AddImportedTransactions(storeRow) > 0, true);
        // Five from the first file plus the two new rows gives 7.
        QCOMPARE(import.Stored(), 7);
    }

    // Against one coffee entered by hand: a look-alike row is unticked in its
    // own colour with what it matched; the second equal row, a row four days
    // off and one of another amount stay new.
    void aRowLikeAStoredOneIsShownUntickedWithWhatItMatched()
    {
        // Declared before TImport so the provider outlives the window.
        TGuessedCsvColumns columns;
        TImport import;
        TTransaction coffee;
        coffee.Date = EncodeDate(2024, 3, 9);
        coffee.TransactionType = ttExpense;
        coffee.AmountOut = 4.5;
        coffee.Notes = QStringLiteral("Coffee Shop");
        import.dm().AddTransactionToDB(&coffee);
        TfmImportTransactions &w = *import.window;
        w.ShowFile(writeFile(QStringLiteral("c.csv"),
            csvStatement({ "03/10/2024,COFFEE SHOP 4412,-4.50", "03/10/2024,COFFEE SHOP 4412,-4.50",
                "03/13/2024,COFFEE SHOP 4412,-4.50", "03/09/2024,COFFEE SHOP 4412,-4.60" })));
        // Only the 10 March 4.50 row is taken for the stored coffee. Its twin is new because the
        // one stored row already matched a row, 13 March is four days off, and 4.60 differs in
        // amount.
        QCOMPARE(rowTicks(w), QList<bool>({ false, true, true, true }));
        QCOMPARE(w.RowMatch(0).Kind, TMatchKind::Likely);
        // The match names the stored row it found.
        QCOMPARE(w.RowMatch(0).StoredId, coffee.Id);
        for (int row = 1; row < 4; ++row) {
            QCOMPARE(w.RowMatch(row).Kind, TMatchKind::None);
            QCOMPARE(w.RowTransaction(row)->AlreadyAdded, aaNew);
        }

        QTreeWidgetItem *likely = w.RowItem(0);
        const QColor grey = w.palette().color(QPalette::Disabled, QPalette::Text);
        // A likely row is not greyed like a disabled text.
        QVERIFY(likely->foreground(5).color() != grey);
        // Its background differs from a new row's, row 2.
        QVERIFY(likely->background(5).color() != w.RowItem(2)->background(5).color());
        // Column 6 lists why: amount, day gap and notes.
        QCOMPARE(likely->text(6), QStringLiteral("same amount, 1 day apart, notes alike"));
        const QString tip = likely->toolTip(5);
        QVERIFY2(tip.startsWith(QStringLiteral(
                     "Probably already in the budget file: same amount, 1 day apart")),
            qPrintable(tip));
        // The tooltip quotes the stored row's date as FormatShortDate writes it, its amount and
        // its notes.
        QVERIFY2(tip.contains(FormatShortDate(coffee.Date)) && tip.contains(QStringLiteral("4.50"))
                && tip.contains(QStringLiteral("Coffee Shop")),
            qPrintable(tip));
        QCOMPARE(w.List()->headerItem()->text(6), QStringLiteral("Match"));

        w.SelectAllBox()->setChecked(false);
        w.SelectAllBox()->setChecked(true);
        // Select All does not tick a likely row either.
        QCOMPARE(rowTicks(w), QList<bool>({ false, true, true, true }));
        w.AddImportedTransactions(storeRow);
        QCOMPARE(w.Summary().Stored, 3);
        // The unticked likely row is counted as already in the budget, while the three new rows
        // are stored, for 4 rows in all.
        QCOMPARE(w.Summary().AlreadyInBudget, 1);
        QCOMPARE(import.Stored(), 4);
    }

    // A row the file seems to hold that the user ticks anyway is stored and
    // counted as stored, whether it was known as a look-alike or by its
    // fingerprint; only the unticked ones are skipped.
    void aKnownRowTickedAnywayCountsAsStored()
    {
        TGuessedCsvColumns columns;
        TImport import;
        TTransaction coffee;
        coffee.Date = EncodeDate(2024, 3, 9);
        coffee.TransactionType = ttExpense;
        coffee.AmountOut = 4.5;
        coffee.Notes = QStringLiteral("Coffee Shop");
        import.dm().AddTransactionToDB(&coffee);
        const QString file = writeFile(QStringLiteral("k.csv"),
            csvStatement({ "03/10/2024,COFFEE SHOP,-4.50", "03/11/2024,BOOKS,-9.00" }));
        TfmImportTransactions &w = *import.window;
        w.ShowFile(file);
        QCOMPARE(w.RowMatch(0).Kind, TMatchKind::Likely);
        w.SetRowTicked(0, true);
        w.AddImportedTransactions(storeRow);
        // The hand-entered coffee plus both file rows.
        QCOMPARE(import.Stored(), 3);
        QCOMPARE(w.Summary().Stored, 2);
        // Nothing skipped and nothing left unticked, since both rows were ticked.
        QCOMPARE(w.Summary().AlreadyInBudget, 0);
        QCOMPARE(w.Summary().LeftUnticked, 0);

        TfmImportTransactions again(import.dm());
        again.ShowFile(file);
        // BOOKS was stored with a reference, so it is known as Imported.
        QCOMPARE(again.RowMatch(1).Kind, TMatchKind::Imported);
        again.SetRowTicked(1, true);
        again.AddImportedTransactions(storeRow);
        // The ticked known row is stored a second time, giving 4.
        QCOMPARE(import.Stored(), 4);
        QCOMPARE(again.Summary().Stored, 1);
        QCOMPARE(again.Summary().AlreadyInBudget, 1);
        QCOMPARE(again.Summary().LeftUnticked, 0);
    }

    void theCategoryMenuListsExpensesThenIncomesThenAddNew()
    {
        TImport import;
        import.AddCategory(QStringLiteral("Rent"));
        import.AddCategory(QStringLiteral("Books"));
        import.AddCategory(QStringLiteral("Salary"), ctpIncome);
        // BuildCategoryMenu hands over the menu, which the unique_ptr deletes.
        const std::unique_ptr<QMenu> menu = import.window->BuildCategoryMenu();
        QStringList entries;
        for (const QAction *action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // Expenses by name (Books before Rent, though added after), a separator, incomes, another
        // separator, then the entry to add a category.
        QCOMPARE(entries,
            QStringList({ QStringLiteral("Books"), QStringLiteral("Rent"), QStringLiteral("-"),
                QStringLiteral("Salary"), QStringLiteral("-"),
                QStringLiteral("Add New Category") }));
    }

    void theCategoryMenuShowsAnAmpersandAsItIs()
    {
        TImport import;
        const QString name = QStringLiteral("Food & Drink");
        import.AddCategory(name);
        const std::unique_ptr<QMenu> menu = import.window->BuildCategoryMenu();
        // The only category, an expense, comes first.
        const QAction *item = menu->actions().first();
        // The text without its underlines; a single "&" would underline the space.
        QCOMPARE(item->iconText(), name);
        // The action's data keeps the plain name, for use when it is chosen.
        QCOMPARE(item->data().toString(), name);
    }

    // Runs the whole modal flow. With the chooser replaced, ShowForImport opens the window on the
    // file with no dialog. A zero-delay timer acts inside the modal loop: it unticks S2, picks the
    // second date format and clicks Proceed. Two rows are stored and the date choice is
    // remembered.
    void proceedStoresTheTickedRowsAndRemembersTheDateBox()
    {
        TImport import;
        import.window.reset();
        const QString file = writeFile(QStringLiteral("p.ofx"),
            ofxStatement(false,
                { { "S1", "-1.00", "ONE", "" }, { "S2", "-2.00", "TWO", "" },
                    { "S3", "-3.00", "THREE", "" } }));
        TfmImportTransactions::SetFileChooser(
            [file](QWidget *, const QString &, const QString &, const QString &) { return file; });
        // Fires once the modal window's event loop runs, not before ShowForImport is called.
        QTimer::singleShot(0, [] {
            auto *window = qobject_cast<TfmImportTransactions *>(QApplication::activeModalWidget());
            QVERIFY(window);
            // Waits until loading has filled all three rows before changing ticks.
            QTRY_COMPARE(window->RowCount(), 3);
            window->SetRowTicked(1, false);
            window->DateBox()->setCurrentIndex(1);
            window->findChild<QPushButton *>(QStringLiteral("btProceed"))->click();
        });
        const int lastId = TfmImportTransactions::ShowForImport(storeRow, import.dm());
        // Restores the default chooser so later tests do not get this file.
        TfmImportTransactions::SetFileChooser(nullptr);
        // One message with the summary: two stored, none skipped, one left unticked.
        QCOMPARE(import.budget.hooks.MessageTexts(),
            QStringList({ QStringLiteral("Transactions stored: 2\nSkipped, already in the budget "
                                         "file: 0\nLeft unticked: 1") }));

        // The returned id is that of the last row stored, which the next check reads back as S3.
        QVERIFY(lastId > 0);
        QCOMPARE(import.Stored(), 2);
        // The unticked S2 row was not stored.
        QCOMPARE(import.Stored(QStringLiteral("reference='S2'")), 0);
        QCOMPARE(import.budget
                     .Value(QStringLiteral("SELECT reference FROM transactions WHERE "
                                           "tid=%1")
                                .arg(lastId))
                     .toString(),
            QStringLiteral("S3"));
        // The date box index chosen in the window, 1, is saved under Import/QIFDateFormat.
        QCOMPARE(import.dm().Storage()->ReadInteger(QStringLiteral("Import/QIFDateFormat"), 0), 1);
    }
};

// Entry point for ImportWindowTest; the moc include after it supplies the Q_OBJECT code of a class
// defined in this .cpp file.
HL_QTEST_MAIN(ImportWindowTest)
#include "import_window_test.moc"
