// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/settings_store.h"
#include "maintenance/working_names.h"
#include "support/budget_fixture.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <functional>
#include <optional>

namespace {

// Plays the placement calls of a file system without hard links, and
// without a rename that refuses to replace when norename.
class TNoHardLinks {
public:
    // Saves the current calls, then makes Link fail with EPERM and, when norename, RenameNoReplace
    // fail with EINVAL; the destructor puts the saved calls back, so the change lasts only as long
    // as the object.
    explicit TNoHardLinks(bool norename)
        : FOld(PlacementCalls())
    {
        PlacementCalls().Link = [](const char *, const char *) {
            errno = EPERM;
            return -1;
        };
        if (norename)
            PlacementCalls().RenameNoReplace = [](const char *, const char *) {
                errno = EINVAL;
                return -1;
            };
    }
    ~TNoHardLinks() { PlacementCalls() = FOld; }

private:
    TPlacementCalls FOld;
};

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray contentsOf(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

class MaintenanceTest : public BudgetTest {
protected:
    // Each test gets a fresh backup folder, so backupFiles sees only the backups made by that
    // test.
    void SetUp() override
    {
        dm().ReadBackupSettings();
        dm().BackupSettings.Location = MakeTempFolder(QStringLiteral("backups")) + QLatin1Char('/');
    }
    QStringList history()
    {
        // The stored list of backup names for the budget, oldest first as history().last() is
        // taken to be the newest.
        return dm().Storage()->ReadStringList(QStringLiteral("Backup\\HistoryList\\My Finances"));
    }
    QStringList backupFiles()
    {
        return QDir(dm().BackupSettings.Location).entryList(QDir::Files, QDir::Name);
    }
    // Opens the file with the given password and counts categories; a wrong or missing password
    // makes this throw TDatabaseError.
    int rows(const QString &file, const QString &password = QString())
    {
        TDatabase database;
        database.Open(file, password);
        return database.QueryValue(QStringLiteral("SELECT count(*) FROM categories")).toInt();
    }
};

} // namespace

TEST(WorkingNames, PutATildeAfterTheDot)
{
    // A tilde goes after the last dot; a name without a dot gets ".~" appended.
    EXPECT_EQ(WorkingName(QStringLiteral("/a/b.hlgf")), QStringLiteral("/a/b.~hlgf"));
    EXPECT_EQ(WorkingName(QStringLiteral("/a/b.c.mdb")), QStringLiteral("/a/b.c.~mdb"));
    EXPECT_EQ(WorkingName(QStringLiteral("/a/b")), QStringLiteral("/a/b.~"));
}

TEST_F(MaintenanceTest, DefaultSettingsAndTheirRoundTrip)
{
    Tdm &d = dm();
    // With nothing stored yet, BackupSettingsSet stays false and the defaults are used.
    d.ReadBackupSettings(true);
    EXPECT_FALSE(d.BackupSettingsSet);
    EXPECT_TRUE(d.BackupSettings.Location.endsWith(QStringLiteral("/Hearthledger Lite/Backup/")));
    EXPECT_TRUE(QDir(d.BackupSettings.Location).exists());
    EXPECT_EQ(d.BackupSettings.Suffix, QStringLiteral("_backup"));
    EXPECT_EQ(d.BackupSettings.Histories, 3);

    // Non-ASCII location and suffix check that the stored values survive unchanged.
    d.BackupSettings = { QStringLiteral("/tmp/\u00e9t\u00e9/"), QStringLiteral("_s\u00fbr"), 7 };
    d.WriteBackupSettings();
    d.BackupSettings = TBackupSettings();
    d.ReadBackupSettings(true);
    EXPECT_TRUE(d.BackupSettingsSet);
    EXPECT_EQ(d.BackupSettings.Location, QStringLiteral("/tmp/\u00e9t\u00e9/"));
    EXPECT_EQ(d.BackupSettings.Suffix, QStringLiteral("_s\u00fbr"));
    EXPECT_EQ(d.BackupSettings.Histories, 7);
}

TEST_F(MaintenanceTest, BackupsKeepTheNewestAndHistoriesOlderOnes)
{
    // Five backups with Histories = 3 must leave 4 files and 4 names: the newest plus three older
    // ones.
    for (int histories : { 0, 1, 3 }) {
        for (const QString &file : backupFiles())
            QFile::remove(dm().BackupSettings.Location + file);
        // Clearing the stored count resets the history between rounds.
        dm().Storage()->DeleteValue(QStringLiteral("Backup\\HistoryList\\My Finances\\Count"));
        dm().BackupSettings.Histories = histories;
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(dm().DoBackup(true));
        EXPECT_EQ(backupFiles().size(), histories + 1) << histories;
        EXPECT_EQ(history().size(), histories + 1) << histories;
        for (const QString &name : history())
            EXPECT_TRUE(QFile::exists(name));
    }
}

TEST_F(MaintenanceTest, BackupsWithinOneSecondGetNumberedNames)
{
    // The name the next backup would get, taken before any backup exists.
    const QString first = dm().GetBackupFileName();
    ASSERT_TRUE(dm().DoBackup(true));
    ASSERT_TRUE(dm().DoBackup(true));
    ASSERT_TRUE(dm().DoBackup(true));
    const QStringList names = history();
    ASSERT_EQ(names.size(), 3);
    EXPECT_TRUE(
        QFileInfo(names[0]).fileName().startsWith(QStringLiteral("hearthledger_lite_backup_")));
    // Unless the clock moved to the next second meanwhile, the names follow.
    const QString stem = first.left(first.size() - 5);
    if (names[0] == first && names[2].startsWith(stem)) {
        EXPECT_EQ(names[1], stem + QStringLiteral("_1.hlgf"));
        EXPECT_EQ(names[2], stem + QStringLiteral("_2.hlgf"));
    }
}

TEST_F(MaintenanceTest, OnlyAChangeMakesTheAutomaticBackup)
{
    // Without a change, the automatic backup does nothing and makes no file.
    EXPECT_FALSE(dm().DoBackup(false));
    EXPECT_TRUE(backupFiles().isEmpty());
    dm().Dirty = true;
    EXPECT_TRUE(dm().DoBackup(false));
    EXPECT_FALSE(dm().Dirty);
    EXPECT_EQ(backupFiles().size(), 1);
    // After the backup the connection is closed.
    EXPECT_FALSE(dm().CheckConnection());
}

TEST_F(MaintenanceTest, CompactAndRestoreKeepTheProtection)
{
    ASSERT_TRUE(dm().SetDBPassword(QStringLiteral("pw")));
    // Reopens the file after the password change.
    dm().InitData();
    budget.Sql(QStringLiteral("INSERT INTO categories (name) VALUES ('Food')"));
    const QString file = dm().GetDBFileName();

    // Compaction keeps the password: the file opens with "pw", throws without it, and no working
    // file is left.
    ASSERT_TRUE(dm().CompactDatabase());
    EXPECT_FALSE(dm().CheckConnection());
    EXPECT_EQ(rows(file, QStringLiteral("pw")), 1);
    EXPECT_THROW(rows(file), TDatabaseError);
    EXPECT_FALSE(QFile::exists(WorkingName(file)));

    // The operations close the file, so it is opened again before each step.
    dm().InitData();
    ASSERT_TRUE(dm().DoBackup(true));
    const QString backup = history().last();
    EXPECT_EQ(rows(backup, QStringLiteral("pw")), 1);

    dm().InitData();
    budget.Sql(QStringLiteral("DELETE FROM categories"));
    ASSERT_TRUE(dm().RestoreDatabase(backup, file));
    EXPECT_EQ(rows(file, QStringLiteral("pw")), 1);
    EXPECT_FALSE(QFile::exists(WorkingName(file)));
    // Neither the working name nor that name with '_' appended may remain after the restore.
    EXPECT_FALSE(QFile::exists(WorkingName(file) + QLatin1Char('_')));
}

TEST_F(MaintenanceTest, RestoreToAMissingTargetAndFromAMissingBackup)
{
    ASSERT_TRUE(dm().DoBackup(true));
    const QString target = MakeTempFolder() + QStringLiteral("/restored.hlgf");
    // Restoring into a path that does not exist yet works.
    EXPECT_TRUE(dm().RestoreDatabase(history().last(), target));
    EXPECT_EQ(rows(target), 0);
    // A missing backup fails and leaves the target where it was.
    EXPECT_FALSE(dm().RestoreDatabase(QStringLiteral("/no/such/backup.hlgf"), target));
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(MaintenanceTest, ACopyOverAnExistingFileSendsTheOldOneAway)
{
    const QString copy = MakeTempFolder() + QStringLiteral("/copy.hlgf");
    QFile old(copy);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    ASSERT_TRUE(dm().SaveDatabaseCopyTo(copy));
    // The old contents are replaced by a plain database with no categories.
    EXPECT_TRUE(TDatabase::IsPlainDatabaseFile(copy));
    EXPECT_EQ(rows(copy), 0);
    // A copy onto the file itself is refused and the file stays.
    EXPECT_FALSE(dm().SaveDatabaseCopyTo(dm().GetDBFileName()));
    EXPECT_TRUE(QFile::exists(dm().GetDBFileName()));
}

TEST_F(MaintenanceTest, AFailedBackupSaysWhyLeavesNothingAndIsTriedAgain)
{
    const QString file = dm().GetDBFileName();
    const QString folder = dm().BackupSettings.Location;
    const QString notAFolder = MakeTempFolder() + QStringLiteral("/plain");
    // A plain file, so a folder below it cannot be made.
    QFile(notAFolder).open(QIODevice::WriteOnly);
    struct Case {
        const char *what;
        QString location;
        bool diskFull;
        QString reason;
    };
    const std::vector<Case> cases = {
        { "backup folder cannot be made", notAFolder + QStringLiteral("/backups/"), false,
            QStringLiteral("Not a directory") },
        { "disk full", folder, true, QStringLiteral("File too large") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dm().BackupSettings.Location = c.location;
        dm().WriteBackupSettings();
        std::optional<TFileSizeLimit> limit;
        if (c.diskFull)
            limit.emplace(QFileInfo(file).size() / 2);
        dm().Dirty = true;
        budget.hooks.Messages.clear();
        // Both failures keep Dirty set, so the change is still pending.
        EXPECT_FALSE(dm().DoBackup(false));
        EXPECT_TRUE(dm().Dirty);
        // The backup at the end of the program fails alike.
        dm().DataModuleDestroy();
        // The limit is lifted before checking, so later writes in this round are not cut short.
        limit.reset();
        // Two messages are expected, one from DoBackup and one from DataModuleDestroy, each naming
        // the reason and the location with an error icon.
        ASSERT_EQ(budget.hooks.Messages.size(), 2u);
        for (const TScriptedHooks::Message &message : budget.hooks.Messages) {
            EXPECT_TRUE(message.Text.contains(c.reason)) << message.Text.toStdString();
            EXPECT_TRUE(message.Text.contains(c.location));
            EXPECT_EQ(message.Flags & MessageBoxFlags::IconMask, MessageBoxFlags::IconError);
        }
        // Hidden files count too, so a partly written file would also fail this.
        EXPECT_EQ(
            QDir(folder).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString(),
            "");
        EXPECT_TRUE(history().isEmpty());

        // The next start tries again although nothing changed since.
        budget.Restart();
        // Dirty survives the restart after a failed backup; after a successful one it is clear
        // after the next restart.
        EXPECT_TRUE(dm().Dirty);
        dm().BackupSettings.Location = folder;
        dm().WriteBackupSettings();
        EXPECT_TRUE(dm().DoBackup(false));
        EXPECT_FALSE(dm().Dirty);
        budget.Restart();
        EXPECT_FALSE(dm().Dirty);
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + name);
        dm().Storage()->DeleteValue(QStringLiteral("Backup\\HistoryList\\My Finances\\Count"));
    }
}

TEST_F(MaintenanceTest, WithoutHardLinksCopiesAreStillMadeAndNothingIsReplaced)
{
    const QString file = dm().GetDBFileName();
    // The folder where the old copy is expected to go.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Trash/files");
    for (bool norename : { false, true }) {
        SCOPED_TRACE(norename ? "without a no-replace rename" : "without hard links");
        TNoHardLinks calls(norename);
        // Over an existing file: the new copy is there, the old one in the trash.
        const QString copy = MakeTempFolder() + QStringLiteral("/copy.hlgf");
        // Each round writes different old contents, so its own trashed file can be told apart.
        const QByteArray old = QByteArray("old contents ") + (norename ? "2" : "1");
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(old);
        out.close();
        ASSERT_TRUE(dm().SaveDatabaseCopyTo(copy));
        EXPECT_EQ(rows(copy), 0);
        QStringList trashed;
        for (const QString &name : QDir(trash).entryList(QDir::Files))
            trashed << QString::fromLatin1(contentsOf(trash + QLatin1Char('/') + name));
        EXPECT_TRUE(trashed.contains(QString::fromLatin1(old)));

        ASSERT_TRUE(dm().DoBackup(true));
        const QString backup = history().last();
        EXPECT_EQ(rows(backup), 0);
        EXPECT_TRUE(
            QDir(dm().BackupSettings.Location).entryList({ QStringLiteral("*.part") }).isEmpty());

        // A name that appeared meanwhile is never replaced.
        const QString complete = copy + QStringLiteral(".new");
        // The new file is placed only where no file exists yet, so the existing backup keeps its
        // bytes and the source stays.
        out.setFileName(complete);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("newer");
        out.close();
        const QByteArray before = contentsOf(backup);
        EXPECT_FALSE(PlaceNewFile(complete, backup));
        EXPECT_EQ(contentsOf(backup), before);
        EXPECT_TRUE(QFileInfo::exists(complete));
        // CopyToNewFile also refuses a target that already exists.
        EXPECT_FALSE(CopyToNewFile(file, backup));

        ASSERT_TRUE(dm().RestoreDatabase(backup, file));
        EXPECT_EQ(rows(file), 0);
        EXPECT_FALSE(QFile::exists(WorkingName(file)));
        EXPECT_FALSE(QFile::exists(IncomingName(file)));
        // The restore closes the file; it is opened again for the next round.
        dm().InitData();
    }
}

TEST_F(MaintenanceTest, SlowStepsSayWhatTheyAreBusyWith)
{
    const QString alias = dm().CurrentBudgetFile->Alias;
    // Builds the expected progress for one step: the text with the budget's alias, once at 0/1 and
    // once at 1/1.
    const auto busy = [&alias](const char *step) {
        const QString text = QString::fromLatin1(step).arg(alias);
        return QStringList { text + QStringLiteral(" 0/1"), text + QStringLiteral(" 1/1") };
    };
    const struct {
        const char *name;
        std::function<void()> step;
        QStringList expected;
    } cases[] = {
        { "password set", [this] { ASSERT_TRUE(dm().SetDBPassword(QStringLiteral("pw"))); },
            busy("Setting the password of %1. Please wait...") },
        { "small protected file opened", [this] { dm().LoadDatabase(); }, {} },
        { "large protected file opened",
            [this] {
                budget.Sql(QStringLiteral("CREATE TABLE filler (b BLOB)"));
                // A 9 MiB blob makes the protected file large enough that opening it reports
                // progress, while the small one above reports none.
                budget.Sql(QStringLiteral("INSERT INTO filler VALUES (zeroblob(9 * 1048576))"));
                dm().LoadDatabase();
            },
            busy("Opening %1. Please wait...") },
        { "quit without a change", [this] { dm().DoBackup(false); }, {} },
        { "quit after a change",
            [this] {
                // Marking a change makes the backup at the end run and report its progress.
                dm().Dirty = true;
                dm().DataModuleDestroy();
            },
            busy("Making a backup of %1. Please wait...") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        budget.hooks.Progress.clear();
        c.step();
        QStringList seen;
        // Each progress entry is written as "text done/total" and joined with " | ", so a failure
        // shows the whole sequence.
        for (const auto &progress : budget.hooks.Progress)
            seen << QStringLiteral("%1 %2/%3")
                        .arg(progress.Text)
                        .arg(progress.Done)
                        .arg(progress.Total);
        EXPECT_EQ(seen.join(QStringLiteral(" | ")).toStdString(),
            c.expected.join(QStringLiteral(" | ")).toStdString());
    }
    // Only the backup made at the end of the last case remains.
    EXPECT_EQ(backupFiles().size(), 1);
}
