// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/language_file.h"
#include "i18n/locale_ids.h"
#include "i18n/translator.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

// Readable failure messages for texts.
void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace {

const QString kAppName = QStringLiteral("Hearthledger Lite");

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The path is streamed into the failure message. ASSERT_TRUE in a void helper only returns
    // from this helper, so the calling test goes on running after a failed open, with the failure
    // still recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    // Truncate on open means writing the same path again replaces the old content rather than
    // appending to it.
    file.write(bytes);
}

// A window with built-in texts that records what the translator hands it.
class FakeWindow : public ITranslatable {
public:
    // passLog is optional and not owned; it must outlive the window. Several windows can share one
    // log, so a test can read the order in which the translator finished their passes.
    explicit FakeWindow(QString section, QStringList *passLog = nullptr)
        : m_section(std::move(section))
        , m_passLog(passLog)
    {
    }

    // calls keeps every delivery in order, duplicates included. texts keeps only the latest value
    // per id and is never cleared, so an id that a later language lacks keeps its earlier text.
    void Translate(quint16 iKey, const QString &value) override
    {
        calls.append({ iKey, value });
        texts[iKey] = value;
    }
    // The translator matches this name against the file's headers; the tests show the match
    // ignores case, e.g. window "TDM" reads header "[tdm]".
    QString GetTranslateSectionName() const override { return m_section; }
    // Called once at the end of each pass, even when the pass delivered no texts, as the TfmB
    // window shows after the switch to French.
    void PostTranslate() override
    {
        ++passes;
        if (m_passLog)
            m_passLog->append(m_section);
    }

    // Ordered log of (id, text) pairs exactly as the translator handed them over.
    QList<QPair<quint16, QString>> calls;
    QMap<quint16, QString> texts;
    // Number of PostTranslate calls, i.e. completed passes for this window.
    int passes = 0;

private:
    QString m_section;
    QStringList *m_passLog;
};

class TranslatorTest : public ::testing::Test {
protected:
    // Each test starts with no process translator, an empty system config folder and the C locale.
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        Reset();
        // Reset leaves XDG_CONFIG_DIRS pointing at a temp folder, so it is unset afterwards rather
        // than left for whatever runs next.
        qunsetenv("XDG_CONFIG_DIRS");
    }

    // A fresh translator, the C locale and system config folders without an
    // installer.ini, whatever the machine has in /etc/xdg.
    static void Reset()
    {
        // After this, GetTranslator builds a fresh process translator; the last test shows that
        // paths added before are gone.
        DestroyTranslator();
        // An empty temp folder becomes the only system config directory, so no installer.ini from
        // the machine is found.
        qputenv("XDG_CONFIG_DIRS", MakeTempFolder(QStringLiteral("xdg")).toLocal8Bit());
        // Under the C locale the default language comes out as built-in English ("en"), which
        // several tests expect.
        QLocale::setDefault(QLocale::c());
    }

    // A system config folder holding installer.ini with the given text.
    static void SetInstallerIni(const QByteArray &text)
    {
        // Each call makes a new folder and replaces XDG_CONFIG_DIRS instead of adding to it, so
        // only this installer.ini is visible.
        const QString configDir = MakeTempFolder(QStringLiteral("xdg"));
        QDir(configDir).mkpath(QStringLiteral("hearthledger-lite"));
        WriteFile(configDir + QStringLiteral("/hearthledger-lite/installer.ini"), text);
        qputenv("XDG_CONFIG_DIRS", configDir.toLocal8Bit());
    }
};

TEST(LanguageFileTest, EntryLineSplitsAtFirstEqualsAndTrims)
{
    struct Case {
        const char *line;
        quint16 id;
        const char *text;
    };
    // Worked cases: "15006 = A=B" splits at the first '=' and gives text "A=B". A non-numeric,
    // negative or over-65535 id such as 70000 gives id 0 but keeps the text. A line with no '='
    // gives id 0 and empty text.
    const Case cases[] = {
        { "15006 =  Speichern  ", 15006, "Speichern" },
        { "15006 = A=B", 15006, "A=B" },
        { "15006=", 15006, "" },
        { "abc=not a number", 0, "not a number" },
        { "70000=beyond the id range", 0, "beyond the id range" },
        { "-5=negative", 0, "negative" },
        { "15006 no equals sign", 0, "" },
    };
    for (const Case &c : cases) {
        // The line is streamed with each expectation so a failure names its case.
        const TLanguageEntry entry = ParseLanguageEntry(QString::fromUtf8(c.line));
        EXPECT_EQ(entry.id, c.id) << c.line;
        EXPECT_EQ(entry.text, QString::fromUtf8(c.text)) << c.line;
    }
}

TEST(LanguageFileTest, HeadersAreAnyLineWithABracket)
{
    // Any line holding '[' is a header. "junk [TfmA] junk" names TfmA, "[TfmB" with no closing
    // bracket names TfmB, and the lower-case "[tfma]" appends to the existing TfmA section. Blank
    // lines are dropped.
    const QStringList lines { QStringLiteral("1=before any header"), QStringLiteral("  "),
        QStringLiteral("junk [TfmA] junk"), QStringLiteral("1=a"), QStringLiteral("[TfmB"),
        QStringLiteral("2=b"), QStringLiteral("[TfmEmpty]"), QStringLiteral("[tfma]"),
        QStringLiteral("3=a again") };
    const TLanguageFileContent content = ParseLanguageFileSections(lines);

    // Three sections: the default one for lines before any header, TfmA and TfmB. TfmEmpty has no
    // lines, so no section is kept for it.
    ASSERT_EQ(content.size(), 3);
    EXPECT_EQ(content[0].name, kDefaultLanguageSection);
    EXPECT_EQ(content[0].lines, QStringList { QStringLiteral("1=before any header") });
    EXPECT_EQ(content[1].name, QStringLiteral("TfmA"));
    EXPECT_EQ(
        content[1].lines, (QStringList { QStringLiteral("1=a"), QStringLiteral("3=a again") }));
    EXPECT_EQ(content[2].name, QStringLiteral("TfmB"));
    // A header with no entries cannot be found, and the lookup ignores case ("TFMB" finds TfmB).
    EXPECT_EQ(FindLanguageSection(content, QStringLiteral("TfmEmpty")), nullptr);
    ASSERT_NE(FindLanguageSection(content, QStringLiteral("TFMB")), nullptr);
}

TEST(LanguageFileTest, DecodingSkipsByteOrderMarkAndLineEnds)
{
    // The byte order mark is dropped, and both CRLF and LF end a line. Unlike section parsing, a
    // blank line survives here as an empty string.
    const QStringList lines
        = DecodeLanguageFileLines("\xEF\xBB\xBF[TDM]\r\n30003=Datum\n\r\n30004=Kategorie", {});
    EXPECT_EQ(lines,
        (QStringList { QStringLiteral("[TDM]"), QStringLiteral("30003=Datum"), QString(),
            QStringLiteral("30004=Kategorie") }));
    // Bytes that do not decode as UTF-8 raise TLanguageFileError instead of yielding replacement
    // text.
    EXPECT_THROW(DecodeLanguageFileLines("[TDM]\n30003=\xFF\xFE", QStringLiteral("x.lng")),
        TLanguageFileError);
}

TEST_F(TranslatorTest, PassAppliesSectionEntriesInFileOrder)
{
    const QString folder = MakeTempFolder();
    // The file mixes a byte order mark, CRLF endings, a blank line, padded values, an '=' inside a
    // text and a non-numeric id, all in one section.
    WriteFile(folder + QStringLiteral("/xx.lng"),
        "\xEF\xBB\xBF"
        "1=Default one\r\n"
        "[TfmEmpty]\r\n"
        "\r\n"
        "[tdm]\r\n"
        "30003 =  Datum  \r\n"
        "30004 = A=B\r\n"
        "abc=ignored\r\n"
        "30005=Notizen");
    TLingwellTranslator translator(kAppName);
    translator.AddPathFirst(folder);
    translator.SetLanguage(QStringLiteral("xx"));

    FakeWindow tdm(QStringLiteral("TDM"));
    translator.Translate(&tdm);
    // Texts arrive trimmed and in file order. The "abc" line is still delivered with id 0, so
    // windows must tolerate id 0.
    const QList<QPair<quint16, QString>> expected { { 30003, QStringLiteral("Datum") },
        { 30004, QStringLiteral("A=B") }, { 0, QStringLiteral("ignored") },
        { 30005, QStringLiteral("Notizen") } };
    EXPECT_EQ(tdm.calls, expected);
    // One Translate call is one pass, so PostTranslate runs exactly once.
    EXPECT_EQ(tdm.passes, 1);

    // An empty section is a missing one: the entries before the first header
    // stand in, as they do for a section the file lacks.
    FakeWindow empty(QStringLiteral("TfmEmpty"));
    FakeWindow missing(QStringLiteral("TfmMissing"));
    translator.Translate(&empty);
    translator.Translate(&missing);
    const QList<QPair<quint16, QString>> fallback { { 1, QStringLiteral("Default one") } };
    EXPECT_EQ(empty.calls, fallback);
    EXPECT_EQ(missing.calls, fallback);

    // A null window must simply be ignored; the test fails only if this crashes.
    translator.Translate(nullptr);
}

TEST_F(TranslatorTest, DataFolderWinsOverProgramFolderAndBuiltIn)
{
    const QString programFolder = MakeTempFolder();
    const QString dataFolder = MakeTempFolder();
    TLingwellTranslator translator(kAppName);
    // Paths are stored with a trailing '/'. AddPathLast appends and AddPathFirst prepends, giving
    // data folder, then program folder.
    translator.AddPathLast(programFolder);
    translator.AddPathFirst(dataFolder);
    // programFolder + "/" equals the stored program path, so it is not added again and the order
    // stays as it was.
    translator.AddPathFirst(programFolder + QLatin1Char('/')); // already listed
    EXPECT_EQ(translator.PathList(),
        (QStringList { dataFolder + QLatin1Char('/'), programFolder + QLatin1Char('/') }));
    // Files are written to the first path in the list, here the data folder.
    EXPECT_EQ(translator.GetPathToWrite(), dataFolder + QLatin1Char('/'));

    WriteFile(programFolder + QStringLiteral("/en.lng"), "[TDM]\n30003=from the program folder\n");
    WriteFile(dataFolder + QStringLiteral("/en.lng"), "[TDM]\n30003=from the data folder\n");
    translator.SetLanguage(QStringLiteral("en"));
    FakeWindow tdm(QStringLiteral("TDM"));

    translator.Translate(&tdm);
    EXPECT_EQ(tdm.texts.value(30003), QStringLiteral("from the data folder"));
    EXPECT_EQ(translator.GetTranslationType(QStringLiteral("en")), tlftFile);

    // Translate is called again without SetLanguage and picks up the program folder's file, so the
    // file is looked up on each pass, not only when the language is set.
    QFile::remove(dataFolder + QStringLiteral("/en.lng"));
    translator.Translate(&tdm);
    EXPECT_EQ(tdm.texts.value(30003), QStringLiteral("from the program folder"));

    QFile::remove(programFolder + QStringLiteral("/en.lng"));
    translator.Translate(&tdm);
    // With no file left, "Date" comes from the built-in English resource, and the type reports
    // tlftResource.
    EXPECT_EQ(tdm.texts.value(30003), QStringLiteral("Date"));
    EXPECT_EQ(translator.GetTranslationType(QStringLiteral("en")), tlftResource);
    EXPECT_EQ(translator.GetTranslationType(QStringLiteral("xx")), tlftNotAvailable);
    // For a language with no file, GetFileName returns the last candidate tried, which is the
    // program folder, with a single '/' between folder and name.
    EXPECT_EQ(translator.GetFileName(QStringLiteral("xx")),
        programFolder + QStringLiteral("/xx.lng")); // the last one tried
    EXPECT_EQ(translator.GetFileName(QStringLiteral("xx"), QStringLiteral("/p/")),
        QStringLiteral("/p/xx.lng"));
}

TEST_F(TranslatorTest, ResourceNamesFollowTheLanguageCode)
{
    TLingwellTranslator translator(kAppName);
    // The resource name is "LNG_" plus the code in upper case with '-' turned into '_', e.g.
    // "pt-br" gives "LNG_PT_BR".
    EXPECT_EQ(translator.GetResourceLanguageFileName(QStringLiteral("pt-br")),
        QStringLiteral("LNG_PT_BR"));
    translator.SetLanguage(QStringLiteral("en"));
    EXPECT_EQ(translator.GetResourceLanguageName(), QStringLiteral("EN"));
    EXPECT_TRUE(translator.IsResourceLanguageFileAvailable());
    // The "default" language has no built-in resource, while the current language "en" has one.
    EXPECT_FALSE(translator.IsResourceLanguageFileAvailable(QStringLiteral("default")));
}

TEST_F(TranslatorTest, SwitchRetranslatesRegisteredObjectsInOrder)
{
    const QString folder = MakeTempFolder();
    // de-de has both sections; fr has only TfmA id 1 and no default section, so TfmB gets nothing
    // in French.
    WriteFile(folder + QStringLiteral("/de-de.lng"), "[TfmA]\n1=Eins\n2=Zwei\n[TfmB]\n1=B-Eins\n");
    WriteFile(folder + QStringLiteral("/fr.lng"), "[TfmA]\n1=Un\n");
    TLingwellTranslator translator(kAppName);
    translator.AddPathFirst(folder);
    translator.SetLanguage(QStringLiteral("de-de"));

    QStringList passLog;
    FakeWindow a(QStringLiteral("TfmA"), &passLog);
    FakeWindow b(QStringLiteral("TfmB"), &passLog);
    translator.Translate(&b);
    translator.Translate(&a);
    // A second Translate of the same window does not register it twice; the pass log after the
    // switch lists B only once.
    translator.Translate(&b); // registered once only
    passLog.clear();

    translator.SetLanguage(QStringLiteral("fr"));
    // Passes run in registration order: B was registered before A.
    EXPECT_EQ(passLog, (QStringList { QStringLiteral("TfmB"), QStringLiteral("TfmA") }));
    // Texts are overwritten, never reset: ids the French file lacks stay German.
    EXPECT_EQ(a.texts, (QMap<quint16, QString> { { 1, "Un" }, { 2, "Zwei" } }));
    // TfmB got no French entries, so its German text stays; only its PostTranslate ran.
    EXPECT_EQ(b.texts, (QMap<quint16, QString> { { 1, "B-Eins" } }));

    // Switching to the no-translation language delivers no texts, so each window keeps whatever it
    // last received.
    translator.SetLanguage(kNoTranslationLanguage);
    EXPECT_EQ(translator.Language(), kNoTranslationLanguage);
    EXPECT_EQ(a.texts, (QMap<quint16, QString> { { 1, "Un" }, { 2, "Zwei" } }));

    passLog.clear();
    // A removed window gets no more passes: it is left out of the log and keeps its French text
    // after the switch back to German.
    translator.RemoveForm(&a);
    translator.SetLanguage(QStringLiteral("de-de"));
    EXPECT_EQ(passLog, QStringList { QStringLiteral("TfmB") });
    EXPECT_EQ(a.texts.value(1), QStringLiteral("Un"));
}

TEST_F(TranslatorTest, UnreadableLanguageFileReachesTheCaller)
{
    const QString folder = MakeTempFolder();
    // The text bytes do not decode, so loading this file raises TLanguageFileError.
    WriteFile(folder + QStringLiteral("/xx.lng"), "[TfmA]\n1=\xC3\x28\n");
    TLingwellTranslator translator(kAppName);
    translator.AddPathFirst(folder);
    FakeWindow a(QStringLiteral("TfmA"));
    translator.Translate(&a);

    // The decode error propagates out of SetLanguage to the caller instead of being swallowed.
    EXPECT_THROW(translator.SetLanguage(QStringLiteral("xx")), TLanguageFileError);
    QStringList lines { QStringLiteral("kept") };
    EXPECT_THROW(translator.GetLanguageFile(QStringLiteral("xx"), lines), TLanguageFileError);
    // A language with no file and no resource does not throw and leaves the caller's list
    // untouched, so callers must clear the list themselves if they rely on it being empty.
    translator.GetLanguageFile(QStringLiteral("yy"), lines);
    EXPECT_EQ(lines, QStringList { QStringLiteral("kept") });
}

TEST_F(TranslatorTest, DefaultLanguageTriesInstallerThenUserLocale)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> installerIni;
        QLocale userLocale;
        QStringList files;
        QString expected;
    };
    const QLocale french(QLocale::French, QLocale::France);
    // Cases show the order: a numeric installer locale with a matching file wins over the user
    // locale. 2055 falls back from de-ch to plain "de", and without that file the user locale
    // decides. A C-locale user gets built-in "en". A non-numeric installer value is ignored. fr-CH
    // reaches "fr". Nothing available yields "default".
    const Case cases[] = {
        { "installer German Germany", "[Installer]\nInstaller Language=1031\n", QLocale::c(),
            { "de-de" }, "de-de" },
        { "installer wins over the user", "Installer Language = 1031", french, { "de-de", "fr-fr" },
            "de-de" },
        { "Swiss German takes de", "[Installer]\nInstaller Language=2055\n", QLocale::c(),
            { "de-de", "de" }, "de" },
        { "Swiss German without de: user decides", "[Installer]\nInstaller Language=2055\n", french,
            { "de-de", "fr-fr" }, "fr-fr" },
        { "Swiss German, C user: built-in English", "[Installer]\nInstaller Language=2055\n",
            QLocale::c(), { "de-de" }, "en" },
        { "installer value not a number", "[Installer]\nInstaller Language=German\n",
            QLocale(QLocale::German, QLocale::Germany), { "de-de" }, "de-de" },
        { "user language without country", std::nullopt,
            QLocale(QLocale::French, QLocale::Switzerland), { "fr" }, "fr" },
        { "nothing available", std::nullopt, QLocale(QLocale::Japanese, QLocale::Japan), {},
            "default" },
    };
    for (const Case &c : cases) {
        // Each case gets fresh config folders and locale, so no installer.ini or locale carries
        // over from an earlier case.
        Reset();
        if (c.installerIni)
            SetInstallerIni(*c.installerIni);
        QLocale::setDefault(c.userLocale);
        const QString folder = MakeTempFolder();
        for (const QString &language : c.files)
            WriteFile(
                folder + QLatin1Char('/') + language + QStringLiteral(".lng"), "[TDM]\n1=x\n");
        TLingwellTranslator translator(kAppName);
        translator.AddPathFirst(folder);
        EXPECT_EQ(translator.GetDefaultAvailableLanguage(), c.expected) << c.name;
    }
}

TEST_F(TranslatorTest, InstallerLocaleFallsBackToUserDefault)
{
    TLingwellTranslator translator(kAppName);
    // Without installer.ini the user-default id comes back. After the file appears, the same
    // translator reads 1036, so the value is not cached at construction.
    EXPECT_EQ(translator.GetInstallerLocale(), kUserDefaultLocaleId);
    SetInstallerIni("[Installer]\nInstaller Language=1036\n");
    EXPECT_EQ(translator.GetInstallerLocale(), 1036);
}

TEST_F(TranslatorTest, LocaleInfoForMenus)
{
    TLingwellTranslator translator(kAppName);
    // 2055 splits into language "de" and country "ch", joined as "de-ch" when the country is asked
    // for.
    const TMyLocaleInfo swiss = translator.GetMyLocaleInfo(2055, true);
    EXPECT_EQ(swiss.LocaleID, 2055);
    EXPECT_EQ(swiss.Language, QStringLiteral("de"));
    EXPECT_EQ(swiss.Country, QStringLiteral("ch"));
    EXPECT_EQ(swiss.CountryLanguage, QStringLiteral("de-ch"));

    EXPECT_EQ(translator.GetMyLocaleInfo(1031, true).Caption,
        QStringLiteral("de - Deutsch ( Deutschland )"));
    // Without the country, CountryLanguage is the bare language and the caption drops the country
    // part in parentheses.
    const TMyLocaleInfo german = translator.GetMyLocaleInfo(1031, false);
    EXPECT_EQ(german.CountryLanguage, QStringLiteral("de"));
    EXPECT_EQ(german.Caption, QStringLiteral("de - Deutsch"));

    // An id not among the known locales gives an empty code.
    EXPECT_EQ(translator.GetLanguageForLocale(12345, true), QString());

    // 1024 is the process default locale.
    EXPECT_EQ(translator.GetDefaultLanguage(), QStringLiteral("en-us"));
    // GetDefaultLanguage and GetDefaultCountry follow QLocale::setDefault at call time: pt-BR
    // gives "pt-br" and "br".
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(translator.GetDefaultLanguage(), QStringLiteral("pt-br"));
    EXPECT_EQ(translator.GetDefaultCountry(), QStringLiteral("br"));
}

TEST_F(TranslatorTest, KnownLocalesCoverEveryBuiltInLanguage)
{
    const QStringList builtIn { "ar-sy", "da-dk", "de-de", "el-gr", "en", "es", "et-ee", "fr-ca",
        "fr-fr", "he-il", "hr", "hr-hr", "hu-hu", "id-id", "it-it", "lt-lt", "lv-lv", "nb-no", "nl",
        "pl-pl", "pt", "pt-br", "ro-ro", "ru", "tr-tr", "uk", "zh-cn" };
    TLingwellTranslator translator(kAppName);
    QSet<QString> offered;
    QMap<QString, QList<int>> idsByCode;
    // Both forms of each known id go into offered, so a built-in language counts whether it is a
    // bare code like "nl" or a country code like "de-de".
    for (const int id : KnownLocaleIds()) {
        offered.insert(translator.GetLanguageForLocale(id, false));
        offered.insert(translator.GetLanguageForLocale(id, true));
        idsByCode[translator.GetLanguageForLocale(id, true)].append(id);
        // The dereference needs LocaleForId to give a locale for every known id. Mapping back
        // returns the same id, except that 3082 returns 1034, the other id for the same Spanish
        // locale.
        EXPECT_EQ(LocaleIdFor(*LocaleForId(id)), id == 3082 ? 1034 : id);
    }
    for (const QString &code : builtIn)
        EXPECT_TRUE(offered.contains(code)) << code.toStdString();
    // Each id names its own locale, so none quietly stands for another
    // country. Spain has two sort orders, Serbian two scripts.
    const QStringList sharedCodes { "es-es", "sr-rs" };
    for (auto it = idsByCode.cbegin(); it != idsByCode.cend(); ++it)
        EXPECT_EQ(it.value().size(), sharedCodes.contains(it.key()) ? 2 : 1)
            << it.key().toStdString();
}

TEST_F(TranslatorTest, ProcessTranslatorStartsWithProgramFolderAndDefaultLanguage)
{
    // SetTranslatorAppName comes before the first GetTranslator call in this test; GetTranslator
    // then builds the process translator.
    SetTranslatorAppName(kAppName);
    const QString programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    EXPECT_EQ(GetTranslator()->PathList(), QStringList { programFolder });
    // The process translator starts with the program folder as its only path and picks its
    // language as GetDefaultAvailableLanguage does.
    EXPECT_EQ(GetTranslator()->Language(), QStringLiteral("en")); // C locale, built-in English

    const QString dataFolder = MakeTempFolder();
    AddTranslatorPath(dataFolder);
    // Adding the same data folder twice leaves one entry, placed before the program folder.
    AddTranslatorPath(dataFolder);
    EXPECT_EQ(GetTranslator()->PathList(),
        (QStringList { dataFolder + QLatin1Char('/'), programFolder }));

    DestroyTranslator();
    // DestroyTranslator drops the instance, and the next GetTranslator builds a new one holding
    // only the program folder.
    EXPECT_EQ(GetTranslator()->PathList(), QStringList { programFolder });
}

// The English file: every section the windows read, each id once, no empty text.
TEST_F(TranslatorTest, BuiltInEnglishFileHoldsEverySection)
{
    struct Expected {
        const char *section;
        int first;
        int last;
        QList<int> absent;
        // Ids listed here may lie outside first..last, even inside another section's range.
        // TfmSelfUpdate's 30120 and 30121 sort before 31001, so the file must list them first.
        QList<int> later = {}; // ids added after the section's first range
    };
    const Expected expected[] = {
        { "credits", 1, 2, {} },
        { "TfmInitialSetup", 10101, 10206, {} }, // absent ids added below
        { "TfmApproveTransactions", 11001, 11010, {} },
        { "TfmBackupSetup", 12001, 12006, {} },
        { "TfmBudgetFileManager", 13001, 13012, {} },
        { "TfmBulkDelete", 14001, 14006, {} },
        { "TfmCategory", 15001, 15015, {} },
        { "TfmCSVConfig", 16001, 16014, {} },
        { "TfmDBPassword", 17001, 17004, {} },
        { "TfmReplaceDeletingCategory", 18001, 18008, { 18004 } },
        { "TfmImportLoading", 20001, 20003, {} },
        { "TfmImportTransactions", 21001, 21020, {} },
        { "TfmSetDBPassword", 22001, 22007, {} },
        { "TfmTransactionView", 25001, 25005, {} },
        { "TfmWelcome", 26001, 26018, {} },
        { "TfmSchedule", 27001, 27017, {} },
        { "TfmTransaction", 28001, 28010, {} },
        { "TfmMain", 29002, 29141,
            { 29023, 29032, 29033, 29082, 29084, 29091, 29102, 29103, 29106, 29107, 29108, 29120,
                29122 },
            { 30140, 30141 } },
        { "TDM", 30001, 30046, { 30009, 30013, 30014, 30019 },
            { 30050, 30051, 30052, 30053, 30054, 30060, 30061, 30062, 30070, 30071, 30072, 30073,
                30074, 30080, 30081, 30082, 30083, 30084, 30085, 30086, 30087, 30100, 30101, 30102,
                30103, 30104, 30105, 30200, 30201, 30202, 30203, 30204, 30205, 30206, 30207, 30208,
                30209, 30210, 30211, 30212, 30213, 30214, 30215, 30216, 30217, 30218, 30219, 30220,
                30221, 30222, 30223, 30224, 30225, 30226, 30227, 30228, 30300, 30301, 30302, 30303,
                30304, 30305, 30306, 30307, 30308, 30340, 30341, 30400, 30401, 30402, 30403, 30404,
                30405, 30406, 30450, 30451, 30452, 30453, 30454, 30455, 30456, 30457, 30458, 30459,
                30460, 30461, 30462, 30463, 30464, 30465, 30466, 30467, 30468, 30469, 30470, 30471,
                30500, 30501, 30502, 30503, 30504, 30505, 30506, 30507, 30508, 30510, 30511, 30512,
                30513, 30514, 30515, 30516, 30517, 30550, 30551, 30552, 30553, 30554, 30555, 30556,
                30557, 30558, 30559, 30560, 30561, 30562, 30563, 30564, 30565, 30566, 30567, 30568,
                30569, 30570, 30571, 30572, 30573, 30574, 30620, 30621, 30622, 30623, 30624,
                30625 } },
        { "TfmSelfUpdate", 31001, 31010, {}, { 30120, 30121 } },
        { "TfmSelfTranslate", 32001, 32014, { 32004, 32006 }, { 30122, 30123 } },
        { "TfmUpdateCheck", 64001, 64006, {} },
        { "TfmAbout", 10001, 10014, {} },
        { "TfmCrashReport", 33001, 33007, {} },
        { "TfmHelp", 34001, 34005, {} },
    };

    TLingwellTranslator translator(kAppName);
    QStringList lines;
    translator.GetLanguageFile(QStringLiteral("en"), lines);
    const TLanguageFileContent content = ParseLanguageFileSections(lines);
    // The English file has no entries before its first header.
    EXPECT_EQ(FindLanguageSection(content, kDefaultLanguageSection), nullptr);
    // As many sections as the table lists, so the file has no section beyond these.
    EXPECT_EQ(content.size(), qsizetype(std::size(expected)));

    QSet<int> seen;
    QMap<int, QString> texts;
    for (const Expected &section : expected) {
        const QStringList *entries
            = FindLanguageSection(content, QString::fromUtf8(section.section));
        ASSERT_NE(entries, nullptr) << section.section;
        QList<int> wanted;
        for (int id = section.first; id <= section.last; ++id) {
            // TfmInitialSetup has a gap: 10149 to 10199 are skipped, so the range runs 10101 to
            // 10148 and then 10200 to 10206.
            const bool setupGap = section.first == 10101 && id > 10148 && id < 10200;
            if (!section.absent.contains(id) && !setupGap)
                wanted.append(id);
        }
        wanted += section.later;
        // Each section keeps its ids in ascending order.
        std::sort(wanted.begin(), wanted.end());
        QList<int> found;
        for (const QString &line : *entries) {
            const TLanguageEntry entry = ParseLanguageEntry(line);
            // seen spans all sections, so an id may appear only once in the whole file, not just
            // within its section.
            EXPECT_FALSE(seen.contains(entry.id)) << "duplicate " << entry.id;
            seen.insert(entry.id);
            found.append(entry.id);
            texts[entry.id] = entry.text;
            // The English texts are the program's own; it has no translator's address.
            if (entry.id != 2) {
                EXPECT_FALSE(entry.text.isEmpty()) << entry.id;
            }
        }
        // found must equal the sorted wanted list exactly, so a missing id, an extra id or one out
        // of order fails the section.
        EXPECT_EQ(found, wanted) << section.section;
    }
    // The doubled '&' and the "%s" placeholders must stay in the file exactly as written.
    EXPECT_EQ(texts.value(15010), QStringLiteral("Save && Add more"));
    EXPECT_EQ(texts.value(29086), QStringLiteral("Delete \"%s\" category?"));
    EXPECT_EQ(texts.value(29127), QStringLiteral("%s Files"));
}

} // namespace
