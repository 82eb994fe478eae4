// SPDX-License-Identifier: GPL-3.0-or-later
// What the next start finds after the program was stopped inside a file
// replacement or a backup, and the rights budget data is given.
#include "base/settings_store.h"
#include "maintenance/working_names.h"
#include "support/budget_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

namespace {

// Opens the file, with a password if one is given, and returns its category names sorted and
// joined by spaces, e.g. "New Old"; a std::string is returned so EXPECT_EQ prints it when the
// check fails.
std::string categoryNames(const QString &file, const QString &password = QString())
{
    TDatabase database;
    database.Open(file, password);
    TStatement statement(database, QStringLiteral("SELECT name FROM categories ORDER BY name"));
    QStringList names;
    while (statement.Step())
        names << statement.ColumnValue(0).toString();
    return names.join(QLatin1Char(' ')).toStdString();
}

// A copy of file holding one more category.
void copyWith(const QString &file, const QString &copy, const QString &category)
{
    // ASSERT_TRUE in a void helper leaves only this helper on failure; the calling test keeps
    // running, and the failure is still recorded.
    ASSERT_TRUE(QFile::copy(file, copy));
    TDatabase database;
    database.Open(copy, QString());
    database.Execute(QStringLiteral("INSERT INTO categories (name) VALUES (:n)"),
        { { QStringLiteral(":n"), category } });
}

void writeBytes(const QString &file, const QByteArray &bytes)
{
    // Opening WriteOnly creates the file or truncates it, which is enough to fake a half-written
    // copy or a journal left behind.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// The permission bits in octal ("600"); empty when path is missing.
std::string modeOf(const QString &path)
{
    struct stat status;
    // A missing path gives an empty string, so a check against "600" fails instead of passing by
    // accident.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::string();
    // Masking with 07777 keeps the setuid, setgid and sticky bits as well as the rights, and base
    // 8 turns 0600 into "600".
    return QString::number(status.st_mode & 07777, 8).toStdString();
}

// For each of the three working names, it lists the name and its PartialName, each with and
// without "-journal": twelve paths in all.
QStringList workingNames(const QString &file)
{
    QStringList names;
    for (const QString &name :
        { WorkingName(file), IncomingName(file), PasswordWorkingName(file) }) {
        for (const QString &each : { name, PartialName(name) })
            names << each << each + QStringLiteral("-journal");
    }
    return names;
}

// The working files beside file, by name.
std::string workingFiles(const QString &file)
{
    // Only bare file names are kept, so a clean folder gives "", and any leftover is named in the
    // failure message.
    QStringList left;
    for (const QString &name : workingNames(file)) {
        if (QFileInfo::exists(name))
            left << QFileInfo(name).fileName();
    }
    return left.join(QLatin1Char(' ')).toStdString();
}

// SetUp stores one category, 'Old', and then closes the connection, so each test can tamper with
// the files on disk before budget.Restart opens them again.
class WorkingFilesTest : public BudgetTest {
protected:
    void SetUp() override
    {
        budget.Sql(QStringLiteral("INSERT INTO categories (name) VALUES ('Old')"));
        file = dm().GetDBFileName();
        dm().DBConnectionClose();
    }
    QString file;
};

} // namespace

TEST_F(WorkingFilesTest, AStoppedReplacementIsSettledAtTheNextStart)
{
    struct Case {
        const char *what;
        std::function<void(const QString &file)> arrange;
        std::string expected;
    };
    // Each case rebuilds the files as a stopped operation left them. The expected names show the
    // outcome: a partial compaction, a restore whose incoming copy was never renamed, and a
    // partial backup copy are all dropped ("Old"); a completed rename, or an incoming copy with no
    // budget file, is kept ("New Old"); a budget file that is missing is taken from the copy kept
    // aside ("Aside Old").
    const std::vector<Case> cases = {
        { "compaction stopped while writing",
            [](const QString &f) {
                copyWith(f, PartialName(WorkingName(f)), QStringLiteral("New"));
                writeBytes(PartialName(WorkingName(f)) + QStringLiteral("-journal"), "x");
            },
            "Old" },
        { "restore stopped before its rename",
            [](const QString &f) {
                ASSERT_TRUE(KeepAside(f, WorkingName(f)));
                copyWith(f, IncomingName(f), QStringLiteral("New"));
            },
            "Old" },
        { "restore stopped before the old file went",
            [](const QString &f) {
                ASSERT_TRUE(QFile::copy(f, WorkingName(f)));
                copyWith(f, IncomingName(f), QStringLiteral("New"));
                ASSERT_TRUE(ReplaceFile(IncomingName(f), f));
            },
            "New Old" },
        { "restore onto a missing file stopped before its rename",
            [](const QString &f) {
                copyWith(f, IncomingName(f), QStringLiteral("New"));
                ASSERT_TRUE(QFile::remove(f));
            },
            "New Old" },
        { "budget file missing beside the copy kept aside",
            [](const QString &f) {
                copyWith(f, WorkingName(f), QStringLiteral("Aside"));
                ASSERT_TRUE(QFile::remove(f));
            },
            "Aside Old" },
        { "copy of a backup stopped",
            [](const QString &f) {
                writeBytes(PartialName(IncomingName(f)), QByteArray(5000, 'x'));
                writeBytes(IncomingName(f) + QStringLiteral("-journal"), "x");
            },
            "Old" },
    };
    // The untouched file is saved once so that every case starts from the same content, with only
    // 'Old' in it.
    const QString original = MakeTempFolder() + QStringLiteral("/original.hlgf");
    ASSERT_TRUE(QFile::copy(file, original));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Leftovers from the previous case and the budget file itself are removed first, so no
        // case sees another case's files.
        const QStringList earlier = workingNames(file) << file;
        for (const QString &name : earlier)
            QFile::remove(name);
        ASSERT_TRUE(QFile::copy(original, file));
        c.arrange(file);
        // After the restart, the same file must be in use and open, hold the expected categories,
        // and have no working files left beside it.
        budget.Restart();
        EXPECT_EQ(dm().GetDBFileName(), file);
        EXPECT_TRUE(dm().CheckConnection());
        dm().DBConnectionClose();
        EXPECT_EQ(categoryNames(file), c.expected);
        EXPECT_EQ(workingFiles(file), "");
    }
}

TEST_F(WorkingFilesTest, NoPlainCopyOfAProtectedFileOutlivesTheNextStart)
{
    const QString plain = MakeTempFolder() + QStringLiteral("/plain.hlgf");
    ASSERT_TRUE(QFile::copy(file, plain));
    dm().InitData();
    ASSERT_TRUE(dm().SetDBPassword(QStringLiteral("pw")));
    // A password removal stopped before its rename: a plain copy beside.
    copyWith(plain, PasswordWorkingName(file), QStringLiteral("Plain"));
    writeBytes(PasswordWorkingName(file) + QStringLiteral("-journal"), "x");
    ASSERT_TRUE(TDatabase::IsPlainDatabaseFile(PasswordWorkingName(file)));

    // "pw" is handed to the restart through the hooks; without it, the protected file could not be
    // opened and CheckConnection would fail.
    budget.hooks.Passwords = { QStringLiteral("pw") };
    budget.Restart();
    EXPECT_TRUE(dm().CheckConnection());
    dm().DBConnectionClose();
    EXPECT_EQ(workingFiles(file), "");
    EXPECT_EQ(categoryNames(file, QStringLiteral("pw")), "Old");
}

TEST_F(WorkingFilesTest, ABackupStoppedBeforeTheHistoryTookItJoinsTheHistory)
{
    const QString folder = MakeTempFolder(QStringLiteral("backups")) + QLatin1Char('/');
    dm().ReadBackupSettings();
    dm().BackupSettings.Location = folder;
    dm().WriteBackupSettings();
    // The key under which the settings store keeps the backup history for the budget named My
    // Finances.
    const QString key = QStringLiteral("Backup\\HistoryList\\My Finances");
    ASSERT_TRUE(dm().DoBackup(true));
    ASSERT_TRUE(dm().DoBackup(true));
    const QStringList made = dm().Storage()->ReadStringList(key);
    ASSERT_EQ(made.size(), 2);
    const QString stem = folder + QStringLiteral("hearthledger_lite_backup_");
    // Complete but not listed: the newest (taken in) and an older stray (left alone);
    // a copy that stopped half way (removed); a listed backup deleted by hand (forgotten).
    const QString orphan = stem + QStringLiteral("20991231_235959_1.hlgf");
    const QString stray = stem + QStringLiteral("20000101_000000.hlgf");
    const QString partial = stem + QStringLiteral("20991231_235959_2.hlgf.part");
    ASSERT_TRUE(QFile::copy(made[1], orphan));
    ASSERT_TRUE(QFile::copy(made[1], stray));
    writeBytes(partial, "half");
    ASSERT_TRUE(QFile::remove(made[0]));

    budget.Restart();
    // The history must drop made[0], whose file is gone, keep made[1] and add the orphan after it;
    // the stray is not listed, but it stays on disk.
    EXPECT_EQ(dm().Storage()->ReadStringList(key).join(QLatin1Char(' ')).toStdString(),
        QStringList({ made[1], orphan }).join(QLatin1Char(' ')).toStdString());
    EXPECT_TRUE(QFileInfo::exists(stray));
    EXPECT_FALSE(QFileInfo::exists(partial));
}

TEST(PrivateFiles, BudgetDataIsTheOwnersAloneWhateverTheUmask)
{
    // With umask 022, new files would normally get 644 and folders 755, so every "600" and "700"
    // below has to come from the program narrowing the rights itself.
    const mode_t previous = ::umask(022);
    {
        TBudgetFixture budget;
        Tdm &dm = *budget.dm;
        const QString file = dm.GetDBFileName();
        // The copies folder is opened to 0755 so that the copies made in it must get 600 on their
        // own, not from a closed parent folder.
        const QString folder = MakeTempFolder(QStringLiteral("copies"));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        dm.ReadBackupSettings();
        // A write transaction's journal.
        budget.Sql(QStringLiteral("BEGIN IMMEDIATE"));
        budget.Sql(QStringLiteral("INSERT INTO categories (name) VALUES ('Food')"));
        // The mode is read while the write transaction is still open, because SQLite removes the
        // rollback journal at commit.
        const std::string journalMode = modeOf(file + QStringLiteral("-journal"));
        budget.Sql(QStringLiteral("COMMIT"));
        ASSERT_TRUE(dm.DoBackup(true));
        const QString backup
            = dm.Storage()
                  ->ReadStringList(QStringLiteral("Backup\\HistoryList\\My Finances"))
                  .constLast();
        ASSERT_TRUE(dm.SaveDatabaseCopyTo(folder + QStringLiteral("/copy.hlgf")));
        ASSERT_TRUE(dm.RestoreDatabase(backup, folder + QStringLiteral("/restored.hlgf")));
        dm.InitData();
        ASSERT_TRUE(dm.CompactDatabase());
        dm.Storage()->WriteInteger(QStringLiteral("launches"), 7);

        const std::vector<std::pair<QString, std::string>> expected = {
            { file, "600" },
            { dm.BackupSettings.Location, "700" },
            { backup, "600" },
            { folder + QStringLiteral("/copy.hlgf"), "600" },
            { folder + QStringLiteral("/restored.hlgf"), "600" },
            { dm.DataFolder, "700" },
            { dm.Storage()->FilePath(), "600" },
            { QFileInfo(dm.Storage()->FilePath()).absolutePath(), "700" },
        };
        EXPECT_EQ(journalMode, "600") << "journal";
        for (const auto &[path, mode] : expected)
            EXPECT_EQ(modeOf(path), mode) << path.toStdString();

        // Files from before, with wider rights, are narrowed at the next start.
        for (const auto &[path, mode] : expected)
            ::chmod(QFile::encodeName(path).constData(), mode == "700" ? 0755 : 0644);
        budget.Restart();
        for (const auto &[path, mode] : expected) {
            // The copy and the restored file in the copies folder are left out here; this check
            // covers only what the restart narrows, which is the program's own files and folders.
            if (!path.startsWith(folder)) {
                EXPECT_EQ(modeOf(path), mode) << "at start: " << path.toStdString();
            }
        }
    }
    ::umask(previous);
}
