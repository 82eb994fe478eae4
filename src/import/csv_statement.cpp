// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/csv_statement.h"

#include "import/date_helper.h"
#include "import/number_text.h"

#include <QFileInfo>

namespace {

// The fallback provider: its config is never complete and holds no table, so ParseCSVFile returns
// 0 for every file until a provider is installed.
class TCancellingCSVConfigProvider : public TCSVConfigProvider {
public:
    TCSVConfig GetCSVConfig(const QString &) override { return TCSVConfig(); }
};

// A function-local static holds the installed provider, so InstallCSVConfigProvider writes and
// CSVConfigProvider reads one shared pointer. It starts null.
TCSVConfigProvider *&InstalledProvider()
{
    static TCSVConfigProvider *provider = nullptr;
    return provider;
}

// Splits at commas only, without trimming, so "description 2" stays one word with its blank.
QStringList Words(const char *commaSeparated)
{
    return QString::fromLatin1(commaSeparated).split(QLatin1Char(','));
}

// An amount cell as the CSV reader reads it: "." is the decimal point, and
// thousands separators or currency signs make the cell unreadable (0).
double ReadCSVAmount(QStringView text)
{
    // With "." as the locale's decimal point, the text is read as it stands. Otherwise it goes
    // through WithLocaleDecimalPoint before ReadLocaleNumber reads it.
    if (LocaleDecimalPoint() == u'.')
        return ReadLocaleNumber(text);
    return ReadLocaleNumber(WithLocaleDecimalPoint(text.toString()));
}

// Turns the rows of config's table into transactions, one per row, and delivers each to the view
// callback. It keeps references to config, the table and the callbacks, so all of them must
// outlive it. ReadCSVStatement builds it in a scope that ends before the table is freed.
class TCSVReader {
public:
    // config.CSVDataset must not be null. FTable is declared before FRows, so it is bound before
    // FRows is built from it. An index past the default orders gives an empty FDateFormat, and the
    // first date that converts then differs from it and counts as an order change.
    TCSVReader(TCSVConfig &config, const QString &fileName, int dateOrderIndex,
        const TImportResetCallback &resetCallback, const TImportItemCallback &viewCallback,
        const TLoadCallback &loadCallback)
        : FConfig(config)
        , FTable(*config.CSVDataset)
        , FRows(FTable)
        , FFileName(fileName)
        , FDateFormat(TDateHelper::GetDateFormatByIndex(dateOrderIndex))
        , FResetCallback(resetCallback)
        , FViewCallback(viewCallback)
        , FLoadCallback(loadCallback)
    {
    }

    int Run();

private:
    // Restart tells Run to drop the current transaction and read every row again with the new date
    // order.
    enum class TDateResult { Read, Restart };

    // Empty for -1 or any column the table lacks, so unused config fields read as empty text.
    QStringView CellText(int column) const { return FRows.Cell(column); }
    QStringView TrimmedText(int column) const { return CellText(column).trimmed(); }
    bool HasColumn(int column) const { return column >= 0 && column < FTable.ColumnCount(); }
    TDateResult ReadDate(TParsedTransaction &t);
    void ReadAmounts(TParsedTransaction &t) const;
    void ReadTexts(TParsedTransaction &t) const;

    const TCSVConfig &FConfig;
    const TCSVTable &FTable;
    TCSVRows FRows;
    const QString FFileName;
    QString FDateFormat;
    // How often a date has switched FDateFormat. Only the first two switches restart the rows,
    // which bounds the rereading.
    int FOrderChanges = 0;
    const TImportResetCallback &FResetCallback;
    const TImportItemCallback &FViewCallback;
    const TLoadCallback &FLoadCallback;
};

int TCSVReader::Run()
{
    const TNumberFormatPin numbers;
    const TLoadEndReport endReport(FLoadCallback);
    ReportLoad(FLoadCallback, lmStart, 0);
    auto account = std::make_shared<TParsedAccount>(FFileName);
    int count = 0;
    while (FRows.Next()) {
        // A false answer from the progress report stops reading, and the count so far is returned.
        if (!ReportLoad(FLoadCallback, lmProgress, count))
            break;
        auto t = std::make_unique<TParsedTransaction>(account);
        // After a restart the count begins at 0 again and a fresh account is made, so transactions
        // of the rerun do not share an account with those delivered before the reset.
        if (ReadDate(*t) == TDateResult::Restart) {
            t.reset();
            ReportReset(FResetCallback);
            account = std::make_shared<TParsedAccount>(FFileName);
            count = 0;
            FRows.Rewind();
            continue;
        }
        ReadAmounts(*t);
        ReadTexts(*t);
        // Row numbers are 1-based and count delivered transactions, not file lines: a header line
        // or a skipped blank line takes no number.
        t->SetRow(++count);
        DeliverTransaction(FViewCallback, std::move(t));
    }
    return count;
}

// The first two times a date fits only another order the rows are read again
// from the first with that order; later changes just carry on.
TCSVReader::TDateResult TCSVReader::ReadDate(TParsedTransaction &t)
{
    if (!HasColumn(FConfig.DateField))
        return TDateResult::Read; // no date column: the date stays 0
    TDateTime date = 0;
    // fitted starts as the current order, so ConvertDate tries it first and writes back the order
    // that matched.
    QString fitted = FDateFormat;
    // A date cell that fits no order gives today's date rather than skipping the row.
    if (!TDateHelper::ConvertDate(CellText(FConfig.DateField).trimmed(), date, fitted)) {
        t.SetDate(Today());
        return TDateResult::Read;
    }
    // Example: with "m/d/y", "13/02/2024" fails (month 13) and fits "d/m/y". The new order is
    // kept, and on the first or second such switch every row is read again with it, so an earlier
    // "01/02/2024" becomes 1 February. From the third switch on, earlier rows keep their dates.
    // The case-insensitive test ignores spellings that differ only in case.
    if (fitted != FDateFormat && fitted.compare(FDateFormat, Qt::CaseInsensitive) != 0) {
        FDateFormat = fitted;
        if (++FOrderChanges <= 2)
            return TDateResult::Restart;
    }
    t.SetDate(date);
    return TDateResult::Read;
}

// Credit minus debit decides the side. Credit "12.50" and debit "3" give 9.5 as income; credit "0"
// and debit "25" give 25 as expense. A difference of exactly 0 is stored as an expense of 0.
void TCSVReader::ReadAmounts(TParsedTransaction &t) const
{
    const QStringView credit = CellText(FConfig.AmountInField);
    const QStringView debit
        = FConfig.TwoAmountFields ? CellText(FConfig.AmountOutField) : QStringView();
    const double difference = ReadCSVAmount(credit) - ReadCSVAmount(debit);
    if (difference > 0) {
        t.SetAmountIn(difference);
        t.SetTransactionType(2); // income
    } else {
        t.SetAmountOut(difference < 0 ? -difference : 0.0);
        t.SetTransactionType(1); // expense
    }
}

// Unused columns give empty texts through the range check in CellText. Only the category is left
// unset when its column is missing.
void TCSVReader::ReadTexts(TParsedTransaction &t) const
{
    TParsedTransaction::TTexts texts;
    texts.Payee = TrimmedText(FConfig.Description1Field);
    texts.Memo = TrimmedText(FConfig.Description2Field);
    texts.CheckNum = TrimmedText(FConfig.CheckNumField);
    texts.Reference = TrimmedText(FConfig.ReferenceField);
    if (HasColumn(FConfig.CategoryField))
        texts.RawCategory = TrimmedText(FConfig.CategoryField);
    t.SetTexts(texts);
}

} // namespace

// Words take priority over columns: with columns "Description" and "Payee" and the words
// "payee,description", the result is 1. The match is a substring one, so "date" also picks "Value
// Date".
int GuessCSVColumn(const QStringList &columnNames, const QStringList &words)
{
    for (const QString &word : words) {
        const QString wanted = word.toUpper();
        for (qsizetype i = 0; i < columnNames.size(); ++i) {
            if (columnNames[i].toUpper().contains(wanted))
                return static_cast<int>(i);
        }
    }
    return -1;
}

// Example: the columns Date, Description, Debit, Credit, Balance give date 0, payee 1, debit 2,
// two amount columns with credit 3, and -1 for check, memo, reference, account and category.
// Without a debit column, the amount column is looked for by currency code before "amount". The
// category words fall back to the payee column, so both can name the same column.
void GuessCSVColumns(const QStringList &columnNames, TCSVConfig &config)
{
    config.DateField = GuessCSVColumn(columnNames, Words("date"));
    config.AccountField = GuessCSVColumn(columnNames, Words("account"));
    config.CheckNumField = GuessCSVColumn(columnNames, Words("check,cheque"));
    config.AmountOutField = GuessCSVColumn(columnNames, Words("Debit"));
    config.TwoAmountFields = config.AmountOutField >= 0;
    config.AmountInField = GuessCSVColumn(columnNames,
        config.TwoAmountFields ? Words("Credit") : Words("EUR,GBP,CAD,AUD,USD,amount"));
    config.Description1Field = GuessCSVColumn(columnNames, Words("payee,description,memo,notes"));
    config.Description2Field = GuessCSVColumn(columnNames, Words("description 2"));
    config.ReferenceField = GuessCSVColumn(columnNames, Words("refer"));
    config.CategoryField = GuessCSVColumn(columnNames, Words("Category,payee"));
}

// The file is opened for its column names only, so the table holds at most the first line as a
// row. complete is set without anyone confirming. A missing file, or one OpenCSVFile cannot turn
// into a table (it then shows a message box), gives an incomplete config.
TCSVConfig TGuessingCSVConfigProvider::GetCSVConfig(const QString &fileName)
{
    TCSVConfig config;
    if (!QFileInfo::exists(fileName))
        return config;
    // The names are enough to guess from; the reader reads the rows from the file.
    config.CSVDataset = OpenCSVFile(fileName, FSeparator, false);
    if (!config.CSVDataset)
        return config;
    GuessCSVColumns(config.CSVDataset->ColumnNames, config);
    config.complete = true;
    return config;
}

// The static cancelling provider answers while the installed pointer is null.
TCSVConfigProvider &CSVConfigProvider()
{
    static TCancellingCSVConfigProvider cancelling;
    TCSVConfigProvider *installed = InstalledProvider();
    return installed ? *installed : cancelling;
}

void InstallCSVConfigProvider(TCSVConfigProvider *provider) { InstalledProvider() = provider; }

int ParseCSVFile(const QString &fileName, const QString &extension, int dateOrderIndex,
    const TImportResetCallback &resetCallback, const TImportItemCallback &viewCallback,
    const TLoadCallback &loadCallback)
{
    // The extension test ignores case, so "csv" and "Csv" pass.
    if (extension.compare(QLatin1String("CSV"), Qt::CaseInsensitive) != 0
        || !QFileInfo::exists(fileName))
        return 0;
    TCSVConfig config = CSVConfigProvider().GetCSVConfig(fileName);
    // Both checks are needed: a provider may confirm without a table, and the reader binds to the
    // table.
    if (!config.complete || !config.CSVDataset)
        return 0;
    return ReadCSVStatement(
        config, fileName, dateOrderIndex, resetCallback, viewCallback, loadCallback);
}

int ReadCSVStatement(TCSVConfig &config, const QString &fileName, int dateOrderIndex,
    const TImportResetCallback &resetCallback, const TImportItemCallback &viewCallback,
    const TLoadCallback &loadCallback)
{
    if (!config.CSVDataset)
        return 0;
    // A table read from a file is read from it again, row by row, instead.
    if (!config.CSVDataset->FileName.isEmpty())
        config.CSVDataset->ReleaseRows();
    int count = 0;
    {
        // The reader lives in its own scope so that it, with its references to the table, is gone
        // before the table is freed below.
        TCSVReader reader(
            config, fileName, dateOrderIndex, resetCallback, viewCallback, loadCallback);
        count = reader.Run();
    }
    // After this, config holds no table, so calling again with the same config returns 0.
    config.CSVDataset.reset(); // the reader releases the table
    return count;
}
