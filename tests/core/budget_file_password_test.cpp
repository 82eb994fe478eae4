// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/settings_store.h"
#include "base/utilities.h"
#include "support/budget_fixture.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <optional>

namespace {

// A wrong password makes this throw TDatabaseError, which the tests below expect.
int categoryRows(const QString &file, const QString &password)
{
    TDatabase database;
    database.Open(file, password);
    return database.QueryValue(QStringLiteral("SELECT count(*) FROM categories")).toInt();
}

// Another program reading the file: a connection inside a read transaction.
class TReader {
public:
    // An open BEGIN plus a completed read holds a read transaction, so another connection cannot
    // rewrite the file until this object is destroyed.
    TReader(const QString &file, const QString &password)
    {
        FDatabase.Open(file, password);
        FDatabase.Execute(QStringLiteral("BEGIN"));
        FDatabase.QueryValue(QStringLiteral("SELECT count(*) FROM categories"));
    }

private:
    TDatabase FDatabase;
};

class BudgetPasswordTest : public BudgetTest {
protected:
    void SetUp() override
    {
        // The fixture's file serves as a template for fresh copies; closing the connection first
        // lets it be copied.
        FTemplate = dm().GetDBFileName();
        dm().DBConnectionClose();
    }

    // The current budget file becomes a new file `name` in a fresh folder,
    // holding one category and protected with `password` (none when empty).
    QString useNewFile(const QString &name, const QString &password)
    {
        // The file is prepared under a short staging name and renamed at the end. This way a file
        // whose final name is the longest allowed is never opened under that name for its setup.
        dm().DBConnectionClose();
        const QString folder = MakeTempFolder(QStringLiteral("pw")) + QLatin1Char('/');
        const QString staging = folder + QStringLiteral("staging.hlgf");
        EXPECT_TRUE(QFile::copy(FTemplate, staging));
        {
            TDatabase database;
            database.Open(staging, QString());
            database.Execute(QStringLiteral("INSERT INTO categories (name) VALUES ('Food')"));
            if (!password.isEmpty())
                database.SetPassword(password);
        }
        const QString file = folder + name;
        EXPECT_TRUE(QFile::rename(staging, file));
        // The module is pointed at the new file and given its password before InitData, so it
        // opens the file without prompting.
        dm().CurrentBudgetFile->FileName = file;
        dm().password = password;
        dm().InitData();
        EXPECT_TRUE(dm().CheckConnection());
        return file;
    }

    // Hidden entries are included so any leftover journal or working file shows up.
    static QStringList entries(const QString &file)
    {
        return QFileInfo(file).dir().entryList(
            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    QString FTemplate;
};

// Three ways a password change can fail: another connection reading, writes cut off by a size
// limit, or a name too long for a working file beside it.
enum class Fault { Reader, FullDisk, NoRoomForWorkingFile };

// Set, change and remove, each with its passwords before and after.
struct TChange {
    const char *name;
    QString from;
    QString to;
};

class BudgetPasswordFailureTest : public BudgetPasswordTest,
                                  public ::testing::WithParamInterface<TChange> { };

// The parameter's name becomes the test name's suffix.
std::string changeName(const ::testing::TestParamInfo<TChange> &info) { return info.param.name; }

} // namespace

TEST_P(BudgetPasswordFailureTest, KeepsTheOldPasswordAndSaysWhy)
{
    // A name of the longest length a folder entry may have: nothing longer,
    // such as a working file named after it, can be created beside it. (A
    // read-only folder would not stop tests that run as root.)
    const QString longest = QString(250, QLatin1Char('b')) + QStringLiteral(".hlgf");
    const TChange &change = GetParam();
    struct Case {
        const char *name;
        Fault fault;
        QString reason; // part of the engine's or system's message
    };
    const Case cases[] = {
        { "reader", Fault::Reader, QStringLiteral("locked") },
        { "full disk", Fault::FullDisk, QStringLiteral("disk I/O error") },
        { "no working file", Fault::NoRoomForWorkingFile, QStringLiteral("file name too long") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // longest is 250 characters plus ".hlgf", 255 in all, so any name derived from it by
        // adding characters is too long. Each case starts on a fresh file in a fresh folder, so a
        // fault from one case cannot carry into the next.
        const QString file = useNewFile(
            c.fault == Fault::NoRoomForWorkingFile ? longest : QStringLiteral("b.hlgf"),
            change.from);
        const QStringList before = entries(file);
        budget.hooks.Messages.clear();
        bool changed = true;
        {
            // Both fault holders live only within this scope, so the reader's transaction and the
            // size limit are gone before the file is checked.
            std::optional<TReader> reader;
            std::optional<TFileSizeLimit> fullDisk;
            if (c.fault == Fault::Reader)
                reader.emplace(file, change.from);
            // The limit of 16 * 1024 bytes stays in force only while SetDBPassword runs.
            if (c.fault == Fault::FullDisk)
                fullDisk.emplace(16 * 1024);
            changed = dm().SetDBPassword(change.to);
        }
        EXPECT_FALSE(changed);
        const QStringList messages = budget.hooks.MessageTexts();
        EXPECT_EQ(messages.size(), 1);
        // Exactly one message must appear, and it must contain the reason, matched without regard
        // to case.
        EXPECT_TRUE(messages.value(0).contains(c.reason, Qt::CaseInsensitive))
            << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dm().password, change.from);
        // The folder holds the same entries as before, so no working copy was left.
        EXPECT_EQ(entries(file), before);

        // The old password opens the file with its rows; the new one does not.
        EXPECT_EQ(TDatabase::IsPlainDatabaseFile(file), change.from.isEmpty());
        EXPECT_EQ(categoryRows(file, change.from), 1);
        if (!change.from.isEmpty()) {
            // Under "set" the file is plain, so this only applies when it had a password; the new
            // password, or none, must then fail.
            EXPECT_THROW(categoryRows(file, change.to), TDatabaseError);
        }
        // The program goes on with the file under its old password.
        dm().DBConnectionClose();
        dm().InitData();
        EXPECT_TRUE(dm().CheckConnection());
        EXPECT_EQ(budget.hooks.PasswordPrompts, 0);
    }
}

// set goes from none to a password, change from one password to another, remove from a password to
// none.
INSTANTIATE_TEST_SUITE_P(Changes, BudgetPasswordFailureTest,
    ::testing::Values(TChange { "set", QString(), QStringLiteral("new pass") },
        TChange { "change", QStringLiteral("old pass"), QStringLiteral("new pass") },
        TChange { "remove", QStringLiteral("old pass"), QString() }),
    changeName);

namespace {

// Backups go to a fresh folder, and the budget holds one category so each backup's rows can be
// counted.
class BackupPasswordTest : public BudgetTest {
protected:
    void SetUp() override
    {
        dm().ReadBackupSettings();
        dm().BackupSettings.Location = MakeTempFolder(QStringLiteral("backups")) + QLatin1Char('/');
        budget.Sql(QStringLiteral("INSERT INTO categories (name) VALUES ('Food')"));
    }
    QString historyKey() const { return QStringLiteral("Backup\\HistoryList\\My Finances"); }
    QStringList history() { return dm().Storage()->ReadStringList(historyKey()); }
    // Two plain backups of the current file, which stays open.
    void makeTwoBackups()
    {
        // Each backup closes the file, so InitData reopens it before the next backup.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(dm().DoBackup(true));
            dm().InitData();
        }
        ASSERT_EQ(history().size(), 2);
    }
    QStringList backupFolder()
    {
        return QDir(dm().BackupSettings.Location).entryList(QDir::Files | QDir::Hidden);
    }
};

} // namespace

// Set, change and remove run in turn. After each step, every backup in the history must open under
// the expected password and no other.
TEST_F(BackupPasswordTest, BackupsTakeANewPasswordAndKeepTheOldOneWhenItIsRemoved)
{
    makeTwoBackups();
    const QStringList folderBefore = backupFolder();
    struct Step {
        QString from;
        QString to;
    };
    const Step steps[] = {
        { QString(), QStringLiteral("first") },
        { QStringLiteral("first"), QStringLiteral("second") },
        { QStringLiteral("second"), QString() },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.to.toStdString());
        budget.hooks.Messages.clear();
        budget.hooks.Progress.clear();
        dm().InitData();
        ASSERT_TRUE(dm().SetDBPassword(step.to));
        // Removing the password leaves the backups under the one they had.
        const QString expected = step.to.isEmpty() ? step.from : step.to;
        // After set and change the expected password is the new one; after remove the backups keep
        // the previous one, "second" in the last step.
        for (const QString &backup : history()) {
            EXPECT_FALSE(TDatabase::IsPlainDatabaseFile(backup));
            EXPECT_EQ(categoryRows(backup, expected), 1);
            // The other password must fail: the previous one after set or change, the empty one
            // after remove.
            EXPECT_THROW(
                categoryRows(backup, step.to.isEmpty() ? QString() : step.from), TDatabaseError);
        }
        // The backup folder keeps exactly its former files, with nothing added or left behind.
        EXPECT_EQ(backupFolder(), folderBefore);
        // The backups' own progress, beside the busy step of the file itself.
        std::vector<TScriptedHooks::ProgressStep> backups;
        // Only steps carrying the backups' progress text are kept, which leaves out the step for
        // the budget file itself.
        for (const auto &progress : budget.hooks.Progress)
            if (progress.Text == dm().Text(30051))
                backups.push_back(progress);
        // Remove gives one message and no backup progress. Set and change give no message and
        // three steps over two backups, from 0 of 2 to 2 of 2.
        if (step.to.isEmpty()) {
            EXPECT_EQ(budget.hooks.MessageTexts(), QStringList { dm().Text(30054) });
            EXPECT_TRUE(backups.empty());
        } else {
            EXPECT_TRUE(budget.hooks.Messages.empty());
            ASSERT_EQ(backups.size(), 3u);
            EXPECT_EQ(backups.front().Done, 0);
            EXPECT_EQ(backups.back().Done, 2);
            EXPECT_EQ(backups.back().Total, 2);
        }
    }
}

// The history gets four entries: a plain backup that can take the password, one under a password
// the file never had, one with a name too long for a working copy, and one that does not exist.
TEST_F(BackupPasswordTest, BackupsThatDoNotTakeTheNewPasswordAreLeftAndReported)
{
    makeTwoBackups();
    QStringList names = history();
    const QString plain = names[0];
    // One under a password the file no longer has.
    const QString older = names[1];
    {
        TDatabase database;
        database.Open(older, QString());
        database.SetPassword(QStringLiteral("older"));
    }
    // One whose working copy cannot be made beside it.
    const QString blocked
        = dm().BackupSettings.Location + QString(250, QLatin1Char('k')) + QStringLiteral(".hlgf");
    // blocked is 250 characters plus ".hlgf", 255 in all; it starts as a copy of the plain backup.
    ASSERT_TRUE(QFile::copy(plain, blocked));
    // One that is gone.
    const QString gone = dm().BackupSettings.Location + QStringLiteral("gone.hlgf");
    // The history is written directly so that all four entries are processed.
    names << blocked << gone;
    dm().Storage()->WriteStringList(historyKey(), names);

    // Changing the file's own password succeeds even though some backups do not follow.
    ASSERT_TRUE(dm().SetDBPassword(QStringLiteral("pw")));
    EXPECT_FALSE(TDatabase::IsPlainDatabaseFile(plain));
    EXPECT_EQ(categoryRows(plain, QStringLiteral("pw")), 1);
    EXPECT_EQ(categoryRows(older, QStringLiteral("older")), 1);
    // The blocked backup stays plain and still opens without a password.
    EXPECT_TRUE(TDatabase::IsPlainDatabaseFile(blocked));
    EXPECT_EQ(categoryRows(blocked, QString()), 1);
    // The missing entry is not created by the change.
    EXPECT_FALSE(QFile::exists(gone));
    const QStringList messages = budget.hooks.MessageTexts();
    // Two messages: the first names the blocked backup but not the one under the other password.
    // The second is the formatted text with the count 1.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(blocked)) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(older));
    EXPECT_EQ(messages[1], FormatText(dm().Text(30053), { QStringLiteral("1") }));
    ASSERT_FALSE(budget.hooks.Progress.empty());
    // The history lists four entries but the progress total is 3, so one entry is not counted.
    EXPECT_EQ(budget.hooks.Progress.back().Total, 3);
}
