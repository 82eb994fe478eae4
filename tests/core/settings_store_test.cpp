// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/settings_store.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// The config subfolder is not created here, so a test can check that the store makes missing
// folders itself; each call starts from its own new temporary folder.
QString NewSettingsPath()
{
    return MakeTempFolder(QStringLiteral("settings")) + QStringLiteral("/config/settings.ini");
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// expected empty content instead of stopping the test.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders that NewSettingsPath leaves out, then writes the bytes unchanged so
// tests can feed hand-made or damaged content; the results of open and write are not checked.
QString WriteSettingsFile(const QByteArray &bytes)
{
    const QString path = NewSettingsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Taking a std::string keeps NUL bytes from "s" literals; building a QByteArray from a plain char
// pointer would stop at the first NUL.
QByteArray Bytes(const std::string &text) { return QByteArray::fromStdString(text); }

} // namespace

// A missing file must answer every kind of read with its default, and reads, ReadList and
// DeleteValue must leave the disk alone; only the first real write creates the folder and the
// file.
TEST(SettingsStoreMissingFile, ReadsDefaultsAndTheFirstWriteCreatesFolderAndFile)
{
    const QString path = NewSettingsPath();
    TSettingsStore store(path);

    // With no default given, ReadInteger answers 0.
    EXPECT_EQ(store.ReadInteger(QStringLiteral("launches")), 0);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("Netbook"), -1), -1);
    EXPECT_TRUE(store.ReadBoolean(QStringLiteral("checkupdates"), true));
    EXPECT_EQ(store.ReadString(QStringLiteral("language"), QStringLiteral("en")), "en");
    EXPECT_EQ(store.ReadUtf8String(QStringLiteral("Backup\\Suffix"), QStringLiteral("_backup")),
        "_backup");
    EXPECT_TRUE(store.ReadStringList(QStringLiteral("grTransactions_sort")).isEmpty());
    EXPECT_FALSE(store.ValueStored(QStringLiteral("DB")));
    int itemsVisited = 0;
    // ReadList returns the number of items it visited; with no stored count it calls the callback
    // zero times.
    EXPECT_EQ(store.ReadList(QStringLiteral("DBFiles"), QStringLiteral("BudgetFile"),
                  [&](int, const QString &) { ++itemsVisited; }),
        0);
    EXPECT_EQ(itemsVisited, 0);
    store.DeleteValue(QStringLiteral("DB"));
    // Checks the parent folder rather than the file, so a read that only created the folder would
    // fail too.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath())) << "reads never write";

    store.WriteInteger(QStringLiteral("launches"), 1);
    // A path without a backslash goes to the DM section, and the file starts directly with the
    // header and ends with a newline.
    EXPECT_EQ(FileBytes(path), "[DM]\nlaunches=1\n");
    EXPECT_TRUE(store.ErrorString().isEmpty());
}

TEST(SettingsStoreMissingFile, DefaultPathIsInTheApplicationConfigurationFolder)
{
    // The expected path is the .config layout under the folder that TestHomePath returns.
    EXPECT_EQ(TSettingsStore::DefaultFilePath(),
        TestHomePath() + QStringLiteral("/.config/hearthledger-lite/hearth_ledger_lite.ini"));
}

TEST(SettingsStorePaths, SplitAtBackslashOnly)
{
    struct Case {
        QString path;
        QByteArray file;
    };
    // The last backslash separates the key from the section, and earlier ones stay inside the
    // section name, so "Backup\HistoryList\My Finances\Count" gives section "Backup\HistoryList\My
    // Finances" and key Count. Forward slashes are ordinary characters. Empty segments and leading
    // or trailing backslashes are dropped. In a key, a leading '[' or an '=' becomes '_' so the
    // line still parses, while a '[' inside a section name is kept.
    const Case cases[] = {
        { QStringLiteral("launches"), "[DM]\nlaunches=v\n" },
        { QStringLiteral("Backup\\Location"), "[Backup]\nLocation=v\n" },
        { QStringLiteral("Backup\\HistoryList\\My Finances\\Count"),
            "[Backup\\HistoryList\\My Finances]\nCount=v\n" },
        { QStringLiteral("Import/QIFDateFormat"), "[DM]\nImport/QIFDateFormat=v\n" },
        // A storage root with a trailing "\" joined to a key with a leading one.
        { QStringLiteral("fmMain\\\\Chart1_Width"), "[fmMain]\nChart1_Width=v\n" },
        { QStringLiteral("\\launches\\"), "[DM]\nlaunches=v\n" },
        // Keys built from an alias must read back as the same key.
        { QStringLiteral("[Old] Budget_LastTransaction"),
            "[DM]\n_Old] Budget_LastTransaction=v\n" },
        { QStringLiteral("Car=Loan_LastTransaction"), "[DM]\nCar_Loan_LastTransaction=v\n" },
        { QStringLiteral("Backup\\HistoryList\\[Old]\\Count"),
            "[Backup\\HistoryList\\[Old]]\nCount=v\n" },
    };
    for (const Case &c : cases) {
        const QString path = NewSettingsPath();
        // The temporary store is destroyed right after the write, and a second store does the
        // read, so the check covers what the file holds rather than what is held in memory.
        TSettingsStore(path).WriteString(c.path, QStringLiteral("v"));
        EXPECT_EQ(FileBytes(path), c.file) << c.path.toStdString();
        EXPECT_EQ(TSettingsStore(path).ReadString(c.path), "v") << c.path.toStdString();
    }
}

// Section and key names are matched without regard to letter case.
TEST(SettingsStorePaths, NamesIgnoreLetterCaseAndKeepTheirFirstSpelling)
{
    const QString path = NewSettingsPath();
    TSettingsStore store(path);
    store.WriteInteger(QStringLiteral("fmMain\\HideHelpPanel"), 1);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("FMMAIN\\hidehelppanel")), 1);
    // Writing with a different spelling changes only the value; the section and key keep the
    // spelling of the first write, as the expected file shows.
    store.WriteInteger(QStringLiteral("FMMAIN\\HIDEHELPPANEL"), 0);
    EXPECT_EQ(FileBytes(path), "[fmMain]\nHideHelpPanel=0\n");
}

TEST(SettingsStoreKinds, BooleanReadsWordsThenNumbersElseTheDefault)
{
    struct Case {
        QByteArray stored;
        // An empty optional means the read must return whichever default was passed.
        std::optional<bool> expected; // nullopt: the default
    };
    // Words are tried first (yes, y, true, no, n, false, in any letter case), then a whole integer
    // with optional spaces, where nonzero means true. Anything else gives the default: "2.5" is
    // not an integer, "yes please" is not a whole word, and 99999999999 does not fit in an int.
    const Case cases[] = {
        { "yes", true },
        { "Y", true },
        { "TRUE", true },
        { "1", true },
        { "-2", true },
        { "no", false },
        { "n", false },
        { "False", false },
        { " 0 ", false },
        { "junk", {} },
        { "", {} },
        { "2.5", {} },
        { "yes please", {} },
        { "99999999999", {} },
    };
    for (const Case &c : cases) {
        TSettingsStore store(WriteSettingsFile("[DM]\ncheckupdates=" + c.stored + "\n"));
        // Each value is read with both defaults, so a value that falls back to the default can be
        // told apart from one that reads as a fixed true or false.
        for (const bool defaultValue : { false, true })
            EXPECT_EQ(store.ReadBoolean(QStringLiteral("checkupdates"), defaultValue),
                c.expected.value_or(defaultValue))
                << c.stored.toStdString() << " default " << defaultValue;
    }
}

TEST(SettingsStoreKinds, IntegerReadsDecimalElseTheDefault)
{
    // Only plain decimal with an optional sign and surrounding spaces is accepted, up to
    // 2147483647, the largest int. Trailing text, a hex prefix and values out of range give the
    // default 99.
    const std::pair<QByteArray, int> cases[] = {
        { "42", 42 },
        { " -7 ", -7 },
        { "+3", 3 },
        { "2147483647", 2147483647 },
        { "abc", 99 },
        { "", 99 },
        { "12abc", 99 },
        { "0x10", 99 },
        { "99999999999", 99 },
    };
    for (const auto &[stored, expected] : cases) {
        TSettingsStore store(WriteSettingsFile("[fmMain]\nChart1_Width=" + stored + "\n"));
        EXPECT_EQ(store.ReadInteger(QStringLiteral("fmMain\\Chart1_Width"), 99), expected)
            << stored.toStdString();
    }
}

TEST(SettingsStoreKinds, EveryKindSurvivesReopening)
{
    const QString path = NewSettingsPath();
    {
        // The store is closed at the end of the block, so the checks below read what reached the
        // disk.
        TSettingsStore store(path);
        store.WriteInteger(QStringLiteral("launches"), -12);
        store.WriteBoolean(QStringLiteral("Maximized"), true);
        store.WriteBoolean(QStringLiteral("checkupdatesquietly"), false);
        // Both non-ASCII characters have a place in the code page, so ReadString returns them
        // unchanged.
        store.WriteString(QStringLiteral("DB"), QStringLiteral("/home/me/Caf\u00e9 \u20ac.hlgf"));
        // Leading and trailing spaces, '=' and brackets inside a value must survive; only the key
        // side is parsed.
        store.WriteString(QStringLiteral("fmMain\\Padded"), QStringLiteral("  a=b [c]  "));
        // The empty middle item checks that list items keep their position even when they hold no
        // text.
        store.WriteStringList(QStringLiteral("grCategories_sort"),
            { QStringLiteral("Aname"), QString(), QStringLiteral("Dtid") });
        store.WriteString(QStringLiteral("Gone"), QStringLiteral("x"));
        store.DeleteValue(QStringLiteral("Gone"));
    }
    const QByteArray file = FileBytes(path);
    // Booleans are stored as the words TRUE and FALSE, and keys of one section follow in the order
    // they were first written.
    EXPECT_TRUE(file.contains("Maximized=TRUE\ncheckupdatesquietly=FALSE\n"));
    EXPECT_TRUE(file.contains("DB=/home/me/Caf\xe9 \x80.hlgf\n")) << "Windows-1252 bytes";

    TSettingsStore store(path);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("launches")), -12);
    EXPECT_TRUE(store.ReadBoolean(QStringLiteral("Maximized")));
    EXPECT_FALSE(store.ReadBoolean(QStringLiteral("checkupdatesquietly"), true));
    EXPECT_EQ(
        store.ReadString(QStringLiteral("DB")), QStringLiteral("/home/me/Caf\u00e9 \u20ac.hlgf"));
    EXPECT_EQ(store.ReadString(QStringLiteral("fmMain\\Padded")), "  a=b [c]  ");
    EXPECT_EQ(store.ReadStringList(QStringLiteral("grCategories_sort")),
        QStringList({ QStringLiteral("Aname"), QString(), QStringLiteral("Dtid") }));
    EXPECT_FALSE(store.ValueStored(QStringLiteral("Gone")));
}

TEST(SettingsStoreKinds, TextTheFileCannotHoldReadsAsTheFileHoldsIt)
{
    const QString path = NewSettingsPath();
    TSettingsStore store(path);
    // Omega has no place in the code page and becomes '?', and each of \n and \r becomes one
    // space, so "line\nbreak\r" is stored as "line break ".
    store.WriteString(QStringLiteral("language"), QStringLiteral("\u03a9 line\nbreak\r"));
    // A key written afterwards shows in the expected file that the converted value stayed on a
    // single line.
    store.WriteString(QStringLiteral("launches"), QStringLiteral("1"));
    // Read at once and after reopening alike; the value never spills onto a line of its own.
    EXPECT_EQ(store.ReadString(QStringLiteral("language")), "? line break ");
    EXPECT_EQ(FileBytes(path), "[DM]\nlanguage=? line break \nlaunches=1\n");
}

TEST(SettingsStoreLists, WritingFewerItemsRemovesTheSurplus)
{
    const QString path = NewSettingsPath();
    TSettingsStore store(path);
    const QString list = QStringLiteral("Backup\\HistoryList\\My Finances");
    // A string list is its own section holding Count and then Item0, Item1 and so on.
    store.WriteStringList(list,
        { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") });
    // Writing two items after four removes Item2 and Item3 instead of leaving them behind the new
    // count.
    store.WriteStringList(list, { QStringLiteral("x"), QStringLiteral("y") });
    EXPECT_EQ(FileBytes(path), "[Backup\\HistoryList\\My Finances]\nCount=2\nItem0=x\nItem1=y\n");
    EXPECT_EQ(TSettingsStore(path).ReadStringList(list),
        QStringList({ QStringLiteral("x"), QStringLiteral("y") }));

    // An empty list keeps its section with Count=0 rather than deleting it.
    store.WriteStringList(list, {});
    EXPECT_EQ(FileBytes(path), "[Backup\\HistoryList\\My Finances]\nCount=0\n");
}

TEST(SettingsStoreLists, ReadsStoredListsAsFarAsTheyGo)
{
    // Without a valid Count (missing, negative or not a number) the list is empty. Otherwise the
    // result is as long as the smaller of Count and the highest stored item index plus one, and
    // gaps read as empty strings: Count=3 with Item0 and Item2 gives "a", "", "c". Names ignore
    // case and order. A huge Count reads one item, and "Item01" is not Item1, so the last case
    // gives only "a".
    const std::pair<QByteArray, QStringList> cases[] = {
        { "[L]\nItem0=a\n", {} },
        { "[L]\nCount=-1\nItem0=a\n", {} },
        { "[L]\nCount=junk\nItem0=a\n", {} },
        { "[L]\nCount=3\nItem0=a\nItem2=c\n", { "a", "", "c" } },
        { "[L]\nitem1=b\ncount=2\nITEM0=a\n", { "a", "b" } },
        { "[L]\nCount=2147483647\nItem0=a\n", { "a" } },
        { "[L]\nCount=4\nItem0=a\nItem01=b\n", { "a" } },
    };
    for (const auto &[file, expected] : cases)
        EXPECT_EQ(
            TSettingsStore(WriteSettingsFile(file)).ReadStringList(QStringLiteral("L")), expected)
            << file.toStdString();
}

TEST(SettingsStoreLists, RecordListsGoThroughItemCallbacks)
{
    const QString path = NewSettingsPath();
    TSettingsStore store(path);
    const QStringList names
        = { QStringLiteral("/a.hlgf"), QStringLiteral("/b.hlgf"), QStringLiteral("/c.hlgf") };
    // WriteList stores the count under DBFiles and calls the callback for each index with an item
    // path such as "BudgetFile\0", under which the callback writes its own keys.
    const auto writeNames = [&](int count) {
        store.WriteList(QStringLiteral("DBFiles"), QStringLiteral("BudgetFile"), count,
            [&](int index, const QString &itemPath) {
                store.WriteUtf8String(itemPath + QStringLiteral("\\FileName"), names[index]);
            });
    };
    // Taking the store by const reference shows that ReadList and ReadUtf8String are usable on a
    // const store.
    const auto readNames = [](const TSettingsStore &from) {
        QStringList read;
        from.ReadList(QStringLiteral("DBFiles"), QStringLiteral("BudgetFile"),
            [&](int, const QString &itemPath) {
                read.append(from.ReadUtf8String(itemPath + QStringLiteral("\\FileName")));
            });
        return read;
    };

    writeNames(3);
    // Every record gets its own section, and a blank line comes before each header after the
    // first.
    EXPECT_EQ(FileBytes(path),
        "[DBFiles]\nCount=3\n\n[BudgetFile\\0]\nFileName=/a.hlgf\n\n"
        "[BudgetFile\\1]\nFileName=/b.hlgf\n\n"
        "[BudgetFile\\2]\nFileName=/c.hlgf\n");
    EXPECT_EQ(readNames(TSettingsStore(path)), names);

    // Items past the new count stay in the file but are no longer read.
    writeNames(1);
    TSettingsStore reopened(path);
    EXPECT_EQ(readNames(reopened), QStringList { names[0] });
    // Unlike WriteStringList, WriteList keeps sections past the new count; they stay readable
    // directly by path.
    EXPECT_TRUE(reopened.ValueStored(QStringLiteral("BudgetFile\\2\\FileName")));

    // A damaged count stops after the last item the file holds.
    TSettingsStore damaged(WriteSettingsFile(
        "[DBFiles]\nCount=2147483647\n[BudgetFile\\1]\nFileName=/b.hlgf\n[BudgetFile\\x]\nA=1\n"));
    // The highest numbered section, BudgetFile\1, bounds the count of 2147483647, so two items are
    // read. The missing item 0 gives an empty name, and "BudgetFile\x" is not a number and is
    // ignored.
    EXPECT_EQ(readNames(damaged), QStringList({ QString(), QStringLiteral("/b.hlgf") }));
}

TEST(SettingsStoreUtf8, TextOutsideTheCodePageSurvivesAsUtf8Bytes)
{
    const QString path = NewSettingsPath();
    // Cyrillic, a check mark and an emoji fall outside the code page; the emoji also takes two
    // UTF-16 units in QString.
    const QString name = QStringLiteral("/home/\u00e4/\u0421\u0435\u043c\u044c\u044f \u2713 "
                                        "\U0001F600.hlgf");
    TSettingsStore(path).WriteUtf8String(QStringLiteral("BudgetFile\\0\\FileName"), name);
    // The file holds exactly the UTF-8 bytes, with no conversion to the code page.
    EXPECT_TRUE(FileBytes(path).contains("FileName=" + name.toUtf8() + "\n"));
    EXPECT_EQ(TSettingsStore(path).ReadUtf8String(QStringLiteral("BudgetFile\\0\\FileName")), name);
}

TEST(SettingsStoreUtf8, LongTextIsCutToWholeCharactersWithin255Bytes)
{
    const QString a = QStringLiteral("a");
    const QString eAcute = QStringLiteral("\u00e9"); // 2 bytes
    const QString emoji = QStringLiteral("\U0001F600"); // 4 bytes
    // Values longer than 255 bytes are cut back to the last whole character. With 'a' plus 200 é,
    // that is 1 + 400 bytes, so 127 é remain (1 + 254 = 255). 254 'a' plus é would make 256, so
    // the é goes. 251 'a' plus a 4-byte emoji is exactly 255, so only the trailing 'a' is lost.
    const std::pair<QString, QString> cases[] = {
        { a.repeated(255), a.repeated(255) },
        { a.repeated(300), a.repeated(255) },
        { a + eAcute.repeated(200), a + eAcute.repeated(127) },
        { a.repeated(254) + eAcute, a.repeated(254) },
        { a.repeated(253) + emoji, a.repeated(253) },
        { a.repeated(251) + emoji + a, a.repeated(251) + emoji },
    };
    for (const auto &[written, expected] : cases) {
        const QString path = NewSettingsPath();
        TSettingsStore(path).WriteUtf8String(QStringLiteral("Backup\\Location"), written);
        EXPECT_EQ(TSettingsStore(path).ReadUtf8String(QStringLiteral("Backup\\Location")), expected)
            << written.toUtf8().size() << " bytes written";
    }
}

TEST(SettingsStoreUtf8, InvalidUtf8ReadsAsEmpty)
{
    // Decoding is strict: any invalid sequence makes the whole value empty, not partly decoded and
    // not the "default" passed at the read.
    const std::pair<QByteArray, QString> cases[] = {
        { "caf\xc3\xa9", QStringLiteral("caf\u00e9") }, { "caf\xe9", QString() }, // a Latin-1 byte
        { "\xc0\xaf", QString() }, // overlong
        { "\xed\xa0\x80", QString() }, // a surrogate
        { "ab\xc3", QString() }, // cut inside a character
    };
    for (const auto &[stored, expected] : cases) {
        TSettingsStore store(WriteSettingsFile("[Backup]\nSuffix=" + stored + "\n"));
        EXPECT_EQ(store.ReadUtf8String(QStringLiteral("Backup\\Suffix"), QStringLiteral("default")),
            expected)
            << stored.toHex().toStdString();
    }
}

TEST(SettingsStoreFile, RewritingKeepsTheOrderOfSectionsAndKeys)
{
    // Updating y must leave it in place, the new key w goes to the end of its section, and the new
    // Backup section goes to the end of the file after a blank line.
    const QString path = WriteSettingsFile("[fmMain]\nB=1\nA=2\n\n[DM]\nz=1\ny=2\nx=3\n");
    TSettingsStore store(path);
    store.WriteInteger(QStringLiteral("y"), 20);
    store.WriteInteger(QStringLiteral("w"), 4);
    store.WriteInteger(QStringLiteral("Backup\\Histories"), 3);
    EXPECT_EQ(FileBytes(path),
        "[fmMain]\nB=1\nA=2\n\n[DM]\nz=1\ny=20\nx=3\nw=4\n\n[Backup]\nHistories=3\n");
}

TEST(SettingsStoreFile, DamagedFilesAreReadAsFarAsTheyMakeSense)
{
    struct Case {
        const char *name;
        QByteArray file;
        std::vector<std::pair<QString, QString>> expected; // path, value ("" for missing)
    };
    // 64 KiB of random bytes from a fixed seed, so the same junk is produced on every run.
    QByteArray junk(64 * 1024, Qt::Uninitialized);
    QRandomGenerator random(20240517);
    for (char &byte : junk)
        byte = static_cast<char>(random.bounded(256));
    const QString launches = QStringLiteral("launches");
    const QString language = QStringLiteral("language");

    // NUL bytes are dropped, so "[D\0M]" reads as DM. Lines without '=' or with an empty key are
    // skipped. A header missing ']' still opens its section, while keys under "[]" or before any
    // header cannot be read. The first of duplicate keys wins, and sections that differ only in
    // case merge. Headers and keys are trimmed, but the space after '=' stays in the value. A 6 MB
    // line without '=' is skipped, a 3 MB value is kept whole, and a last line without a newline
    // is still read.
    const Case cases[] = {
        { "binary junk", junk, {} },
        { "NUL bytes", Bytes("[D\0M]\nlaun\0ches=5\0\n\0\0\0\n"s), { { launches, "5" } } },
        { "lines without =", "[DM]\njunk line\n\nlaunches=5\n=no key\n", { { launches, "5" } } },
        { "header without ]", "[Backup\nSuffix=x\n[DM\nlaunches=5\n",
            { { launches, "5" }, { QStringLiteral("Backup\\Suffix"), "x" } } },
        { "empty header", "[DM]\nlaunches=5\n[]\nlanguage=fr\n",
            { { launches, "5" }, { language, "" } } },
        { "keys before any section", "launches=9\n[DM]\nlaunches=5\n", { { launches, "5" } } },
        { "duplicated keys", "[DM]\nlaunches=5\nLAUNCHES=6\n", { { launches, "5" } } },
        { "duplicated sections", "[DM]\nlaunches=5\n[Backup]\nSuffix=x\n[dm]\nlanguage=fr\n",
            { { launches, "5" }, { language, "fr" } } },
        { "Windows line ends and blanks", "\r\n  [DM]  \r\n launches = 5\r\n",
            { { launches, " 5" } } },
        { "huge line", "[DM]\n" + QByteArray(6 * 1024 * 1024, 'x') + "\nlaunches=5\n",
            { { launches, "5" } } },
        { "huge value", "[DM]\nlanguage=" + QByteArray(3 * 1024 * 1024, 'y') + "\nlaunches=5",
            { { language, QString(3 * 1024 * 1024, QLatin1Char('y')) }, { launches, "5" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteSettingsFile(c.file);
        {
            TSettingsStore store(path);
            for (const auto &[key, value] : c.expected)
                EXPECT_EQ(store.ReadString(key), value) << key.toStdString();
            // The write makes the store rewrite the damaged file in its own form.
            store.WriteInteger(QStringLiteral("Written"), 1);
        }
        // The rewritten file reads back the same and is already in its clean form.
        const QByteArray cleaned = FileBytes(path);
        EXPECT_FALSE(cleaned.contains('\0'));
        TSettingsStore reopened(path);
        EXPECT_EQ(reopened.ReadInteger(QStringLiteral("Written")), 1);
        for (const auto &[key, value] : c.expected)
            EXPECT_EQ(reopened.ReadString(key), value) << key.toStdString();
        // Writing the same value again must give the same bytes, so a second rewrite changes
        // nothing.
        reopened.WriteInteger(QStringLiteral("Written"), 1);
        EXPECT_EQ(FileBytes(path), cleaned);
    }
}

TEST(SettingsStoreFile, UpdateScopeWritesOnceWhenTheOutermostScopeCloses)
{
    const QString path = NewSettingsPath();
    TSettingsStore store(path);
    {
        // While any update scope is open, writes only change memory; closing the inner scope does
        // not write.
        TSettingsStore::TUpdateScope outer(store);
        store.WriteInteger(QStringLiteral("launches"), 1);
        {
            TSettingsStore::TUpdateScope inner(store);
            store.WriteStringList(QStringLiteral("L"), { QStringLiteral("a") });
        }
        // The file does not exist yet, even after the inner scope closed.
        EXPECT_FALSE(QFile::exists(path));
        // A deletion inside the scope is applied before the single write, so launches never
        // reaches the file.
        store.DeleteValue(QStringLiteral("launches"));
    }
    EXPECT_EQ(FileBytes(path), "[L]\nCount=1\nItem0=a\n");
}

TEST(SettingsStoreFile, AFailedWriteIsReportedAndTheValueKept)
{
    // The blocker is a regular file, so no folder can be created at its path and the settings file
    // cannot be written.
    const QString blocker = MakeTempFolder() + QStringLiteral("/not-a-folder");
    QFile(blocker).open(QIODevice::WriteOnly);
    TSettingsStore store(blocker + QStringLiteral("/settings.ini"));
    store.WriteInteger(QStringLiteral("launches"), 3);
    EXPECT_FALSE(store.ErrorString().isEmpty());
    // Flush retries the write and returns false because it fails again.
    EXPECT_FALSE(store.Flush());
    // After a failed write, the value stays readable from memory.
    EXPECT_EQ(store.ReadInteger(QStringLiteral("launches")), 3);
}
