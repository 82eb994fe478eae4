// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/csv_export.h"
#include "data/data_module.h"
#include "i18n/language_file.h"
#include "i18n/translator.h"
#include "support/budget_fixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The regional settings a test runs under; the C locale comes back afterwards.
class TLocaleScope {
public:
    // The constructor sets the default `QLocale` that separators and number formats follow. The
    // destructor puts back the C locale, so a failing test cannot leak its region into later
    // tests.
    explicit TLocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~TLocaleScope() { QLocale::setDefault(QLocale::c()); }
};

// German settings give a semicolon list separator and a decimal comma; US English gives a comma
// separator and a decimal point.
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

class CsvExport : public BudgetTest {
protected:
    // Exports are UTF-8 unless a test names another encoding.
    void SetUp() override
    {
        folder = MakeTempFolder();
        // Each test starts with UTF-8 output. `TearDown` clears the setting with an empty value,
        // so a test that switches code page does not affect the next test.
        SetCSVExportCodeset("UTF-8");
    }
    void TearDown() override { SetCSVExportCodeset(QByteArray()); }

    int addCategory(const QString &name, int type, const QString &group = QString())
    {
        TCategory category;
        category.Name = name;
        category.CategoryType = type;
        category.GroupName = group;
        return dm().AddCategory(&category, true);
    }
    void addTransaction(int day, double in, double out, int catid, const QString &notes)
    {
        TTransaction t;
        // Every row falls in March 2024, the month `showMarch` selects, so all added rows appear
        // in the exported view.
        t.Date = EncodeDate(2024, 3, day);
        t.AmountIn = in;
        t.AmountOut = out;
        t.Category = catid;
        t.Notes = notes;
        // The type follows whichever amount is positive: `in` = 1234.5 gives `ttIncome`, while
        // `in` = 0 gives `ttExpense`.
        t.TransactionType = in > 0 ? ttIncome : ttExpense;
        dm().AddTransactionToDB(&t);
    }
    void showMarch()
    {
        // The export reads the view, not the table. The month is set first, then transactions and
        // categories are refreshed so the view holds the rows just added.
        dm().UpdateMonth(EncodeDate(2024, 3, 1));
        dm().RefreshTransactions(0);
        dm().RefreshCategories(-1);
    }
    QByteArray exportedTransactions()
    {
        const QString file = folder + QStringLiteral("/out.csv");
        dm().ExportTransactionsToFile(file);
        return readAll(file);
    }
    static QByteArray readAll(const QString &fileName)
    {
        QFile file(fileName);
        // `EXPECT` is used because gtest's `ASSERT` macros need a `void` function. A failed open
        // records a failure and returns empty bytes.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QString folder;
};

} // namespace

// The cases show that a comma is always quoted, while `;` is quoted only when it is the active
// separator. Embedded quotes are doubled, CR or LF forces quotes, and an empty value stays bare.
TEST(CsvQuoting, QuotesOnlyWhatASpreadsheetWouldSplit)
{
    const struct {
        const char *value;
        QChar separator;
        const char *written;
    } cases[] = {
        { "Rent", QLatin1Char(','), "Rent" },
        { "Smith, J.", QLatin1Char(','), "\"Smith, J.\"" },
        { "Smith, J.", QLatin1Char(';'), "\"Smith, J.\"" }, // a comma is quoted under any separator
        { "a;b", QLatin1Char(';'), "\"a;b\"" },
        { "a;b", QLatin1Char(','), "a;b" },
        { "the \"best\" shop", QLatin1Char(','), "\"the \"\"best\"\" shop\"" },
        { "line\nbreak", QLatin1Char(','), "\"line\nbreak\"" },
        { "carriage\rreturn", QLatin1Char(';'), "\"carriage\rreturn\"" },
        { "", QLatin1Char(','), "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            QuoteCSVValue(QString::fromUtf8(c.value), c.separator), QString::fromUtf8(c.written))
            << c.value;
}

// The inner block ends the German scope before the English one starts. Under German settings `;`
// is the separator, so "x;y" is quoted; under English it is plain text.
TEST(CsvQuoting, PrepareUsesTheLocaleListSeparator)
{
    {
        TLocaleScope german(kGerman);
        EXPECT_EQ(Tdm::PrepareCSVValue(QStringLiteral("x;y")), QStringLiteral("\"x;y\""));
    }
    TLocaleScope english(kEnglish);
    EXPECT_EQ(Tdm::PrepareCSVValue(QStringLiteral("x;y")), QStringLiteral("x;y"));
}

TEST_F(CsvExport, GermanSettingsUseSemicolonsAndQuoteDecimalCommas)
{
    TLocaleScope german(kGerman);
    const int salary = addCategory(QStringLiteral("Salary"), ctpIncome);
    addTransaction(5, 1234.5, 0, salary, QStringLiteral("March; bonus"));
    showMarch();

    const QList<QByteArray> lines = exportedTransactions().split('\n');
    // Lines end in "\r\n", so splitting at '\n' leaves a trailing '\r' on each line and an empty
    // last piece after the final line end.
    ASSERT_EQ(lines.size(), 3); // header, row, empty rest after the last line end
    EXPECT_EQ(lines[0], QByteArray("Date;Category;Notes;In;Out\r"));
    // The date is built with `FormatShortDate`, so the expected row follows the same locale
    // formatting as the export.
    const QByteArray date = FormatShortDate(EncodeDate(2024, 3, 5)).toLatin1();
    // The notes are quoted for their `;`. The number 1234.5 becomes "1.234,50", which is quoted
    // because a comma is quoted under any separator. The zero Out amount is written as a single
    // space.
    EXPECT_EQ(lines[1], date + ";Salary;\"March; bonus\";\"1.234,50\"; \r");
    EXPECT_TRUE(lines[2].isEmpty());
}

TEST_F(CsvExport, CommaSettingsQuoteNotesWithCommasAndKeepLineBreaksInsideQuotes)
{
    TLocaleScope english(kEnglish);
    const int food = addCategory(QStringLiteral("Food"), ctpExpense);
    addTransaction(2, 0, 1234.5, food, QStringLiteral("Smith, J."));
    addTransaction(3, 0, 7, food, QStringLiteral("first\r\nsecond"));
    showMarch();

    const QByteArray text = exportedTransactions();
    // Here "1,234.50" is quoted for its grouping comma, while 7.00 has none and stays bare. The
    // "\r\n" inside the notes stays within quotes, so the row is still one record.
    EXPECT_TRUE(text.contains(",Food,\"Smith, J.\", ,\"1,234.50\"\r\n")) << text.constData();
    EXPECT_TRUE(text.contains(",Food,\"first\r\nsecond\", ,7.00\r\n")) << text.constData();
}

TEST_F(CsvExport, AnEmptyViewWritesOnlyTheHeader)
{
    showMarch();
    // An empty view gives the header and its line end, with no rows.
    EXPECT_EQ(exportedTransactions(), QByteArray("Date,Category,Notes,In,Out\r\n"));
}

TEST_F(CsvExport, ExportFollowsTheViewsFilterAndKeepsItsCurrentRow)
{
    const int food = addCategory(QStringLiteral("Food"), ctpExpense);
    addTransaction(1, 0, 1, food, QStringLiteral("apples"));
    addTransaction(2, 0, 2, food, QStringLiteral("pears"));
    addTransaction(3, 0, 3, food, QStringLiteral("apple pie"));
    showMarch();
    // The filter "apple" matches "apples" and "apple pie" but not "pears". That leaves 3 line
    // ends: the header plus 2 rows.
    dm().SetViewFilter(Tdm::veTransactions, QStringLiteral("apple"));
    dm().tmTransactions->Last();
    const int current = dm().tmTransactions->RecNo();

    const QByteArray text = exportedTransactions();
    EXPECT_EQ(text.count("\r\n"), 3);
    EXPECT_FALSE(text.contains("pears"));
    // After walking the view, the export must put back the record that was current and re-enable
    // the view's controls.
    EXPECT_EQ(dm().tmTransactions->RecNo(), current);
    EXPECT_FALSE(dm().tmTransactions->ControlsDisabled());
}

TEST_F(CsvExport, CharactersOutsideTheCodePageBecomeReplacementCharacters)
{
    // CP1252 has 'é' as 0xE9 but no code for the CJK character, so that character is written as
    // '?'.
    SetCSVExportCodeset("CP1252");
    const int food = addCategory(QStringLiteral("Caf\u00e9 \u65e5"), ctpExpense);
    addTransaction(1, 0, 1, food, QString());
    showMarch();
    EXPECT_TRUE(exportedTransactions().contains(",Caf\xe9 ?,"));
}

TEST_F(CsvExport, CategorySummaryWritesTheMonthOnEveryRow)
{
    const int food = addCategory(QStringLiteral("Food"), ctpExpense, QStringLiteral("Home"));
    const int pay = addCategory(QStringLiteral("Pay"), ctpIncome);
    addTransaction(1, 0, 10, food, QString());
    addTransaction(2, 0, 5.5, food, QString());
    addTransaction(3, 2000, 0, pay, QString());
    showMarch();

    const QString file = folder + QStringLiteral("/summary.csv");
    // The month column comes from the given date, so 17 March becomes "2024/03" on every row. Food
    // counts 2 rows totalling 10 + 5.5 = 15.50. Only March has data, so each YTD figure equals its
    // month figure. The type is written as a number, and "2,000.00" is quoted for its grouping
    // comma.
    dm().ExportCategoriesSummaryToFile(file, EncodeDate(2024, 3, 17));
    const QByteArray text = readAll(file);
    EXPECT_TRUE(
        text.startsWith("Year/Month,Category,Group,Type,Count,In,Out,YTD_In,YTD_Out,YTD_Net\r\n"));
    EXPECT_TRUE(text.contains("2024/03,Food,Home,1,2, ,15.50, ,15.50,15.50\r\n"))
        << text.constData();
    EXPECT_TRUE(text.contains("2024/03,Pay,,2,1,\"2,000.00\", ,\"2,000.00\", ,\"2,000.00\"\r\n"))
        << text.constData();
}

TEST_F(CsvExport, AFileThatCannotBeCreatedRaisesAnError)
{
    showMarch();
    // The file cannot be created because the subfolder does not exist. This raises
    // `TCSVExportError`, and the view's controls must still end up enabled.
    EXPECT_THROW(dm().ExportTransactionsToFile(folder + QStringLiteral("/missing/out.csv")),
        TCSVExportError);
    EXPECT_FALSE(dm().tmTransactions->ControlsDisabled());
}

// The texts 10102-10143 of a built-in language file: the default groups and categories.
QStringList defaultCategoryNames(const QString &language)
{
    GetTranslator();
    // A language code becomes a resource name by upper-casing it and turning '-' into '_'; for
    // example, "el-gr" becomes ":/languages/LNG_EL_GR".
    const QString resource = QStringLiteral(":/languages/LNG_")
        + language.toUpper().replace(QLatin1Char('-'), QLatin1Char('_'));
    QStringList names;
    for (const TLanguageSection &section :
        ParseLanguageFileSections(ReadLanguageFileLines(resource))) {
        // Only the `TfmInitialSetup` section is read. Ids 10102 through 10143 inclusive are 42
        // entries, which the caller asserts.
        if (section.name != QLatin1String("TfmInitialSetup"))
            continue;
        for (const QString &line : section.lines) {
            const TLanguageEntry entry = ParseLanguageEntry(line);
            if (entry.id >= 10102 && entry.id <= 10143)
                names << entry.text;
        }
    }
    return names;
}

TEST_F(CsvExport, DefaultCategoryNamesOfNonWesternLanguagesSurviveAnExport)
{
    for (const char *language : { "ru", "el-gr", "ar-sy", "he-il", "zh-cn", "pl-pl" }) {
        SCOPED_TRACE(language);
        const QStringList names = defaultCategoryNames(QString::fromLatin1(language));
        ASSERT_EQ(names.size(), 42);
        // The category column and the notes go through the same writing.
        const int category = addCategory(names.constFirst(), ctpExpense);
        for (const QString &name : names)
            addTransaction(1, 0, 1, category, name);
        showMarch();
        const QByteArray bytes = exportedTransactions();
        const QString text = QString::fromUtf8(bytes);
        EXPECT_FALSE(bytes.startsWith("\xef\xbb\xbf")); // no byte-order mark
        // A '?' would mean a character was replaced during encoding, so its absence shows every
        // name came through in UTF-8.
        EXPECT_FALSE(text.contains(QLatin1Char('?')));
        for (const QString &name : names)
            EXPECT_TRUE(text.contains(name)) << name.toStdString();
        // There are 43 line ends: one for the header and one for each of the 42 rows.
        EXPECT_EQ(bytes.count("\r\n"), 43);
        // Removing the transactions makes the next language's count start from zero. The
        // categories from earlier rounds remain.
        dm().dbConnection.Execute(QStringLiteral("DELETE FROM transactions"));
    }
}

TEST_F(CsvExport, AFrenchThousandsSeparatorIsKeptInUtf8AndInLatin1)
{
    TLocaleScope french(QLocale(QLocale::French, QLocale::France));
    const QString group = QLocale().groupSeparator();
    // The French grouping character lies above ASCII, so it tests code-page handling.
    ASSERT_GT(group.front().unicode(), 0x7f); // a no-break space of some width
    addTransaction(4, 1234.56, 0, addCategory(QStringLiteral("Salaire"), ctpIncome), QString());
    showMarch();
    EXPECT_TRUE(exportedTransactions().contains((QStringLiteral("1") + group + "234,56").toUtf8()));

    // A code page without the narrow no-break space gets the ordinary one.
    SetCSVExportCodeset("ISO-8859-1");
    // The literal is split so that `\xa0` is not read together with the following hex digits "234"
    // as one escape. ISO-8859-1 has the ordinary no-break space 0xA0.
    EXPECT_TRUE(exportedTransactions().contains("1\xa0"
                                                "234,56"));
}

TEST(CsvEncoding, TheLocalesCodesetDecidesAndUtf8IsTheFallback)
{
    const struct {
        const char *langinfo;
        const char *localeName;
        const char *codeset;
    } cases[] = {
        { "UTF-8", "fr_FR.UTF-8", "UTF-8" },
        { "ISO-8859-1", "de_DE.ISO-8859-1", "ISO-8859-1" },
        // A locale that is not installed leaves the C library at plain ASCII:
        // the name's own suffix tells what the user chose.
        { "ANSI_X3.4-1968", "fr_FR.ISO-8859-15@euro", "ISO-8859-15" },
        { "ANSI_X3.4-1968", "C", "" },
        { "ANSI_X3.4-1968", "", "" },
        { "ANSI_X3.4-1968", "en_US", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LocaleCodeset(c.langinfo, c.localeName), QByteArray(c.codeset)) << c.localeName;

    const QString text = QStringLiteral("Caf\u00e9 \u20ac \u65e5");
    const struct {
        const char *codeset;
        QByteArray written;
    } encodings[] = {
        { "", text.toUtf8() },
        { "UTF-8", text.toUtf8() },
        { "utf8", text.toUtf8() },
        { "ANSI_X3.4-1968", text.toUtf8() },
        { "no-such-encoding", text.toUtf8() },
        { "ISO-8859-1", "Caf\xe9 ? ?" },
        { "CP1252", "Caf\xe9 \x80 ?" },
    };
    // An empty name, UTF-8 spellings, ASCII and unknown names all produce UTF-8. ISO-8859-1 lacks
    // '€' and the CJK character, so both become '?'. CP1252 writes '€' as 0x80.
    for (const auto &e : encodings)
        EXPECT_EQ(EncodeCSVText(text, e.codeset), e.written) << e.codeset;
}
