// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/settings_store.h"
#include "base/single_instance.h"
#include "data/data_module.h"
#include "i18n/translator.h"
#include "support/scripted_hooks.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Each test starts as a first run on a fresh account.
class DataModuleTest : public ::testing::Test {
protected:
    // SetUp gives each test a fresh home and drops any translator left behind, so every start
    // behaves as a first run. The settings path and the expected data folder are read only after
    // UseFreshHome, because both are derived from that new home.
    void SetUp() override
    {
        UseFreshHome();
        DestroyTranslator();
        settingsFile = TSettingsStore::DefaultFilePath();
        dataFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            + QStringLiteral("/Hearthledger Lite/");
    }
    // The translator is destroyed again here, so no test hands one on to the next.
    void TearDown() override { DestroyTranslator(); }

    // Builds the module on the fixture's settings file and runs its creation step, recording a
    // failed start without ending the test. Single-instance mode is off by default, so tests do
    // not compete for the lock; the hand-over test builds its second Tdm directly because it
    // expects the start to fail.
    std::unique_ptr<Tdm> start(bool singleInstance = false)
    {
        auto dm = std::make_unique<Tdm>(TDataModuleOptions { settingsFile, singleInstance });
        EXPECT_TRUE(dm->DataModuleCreate());
        return dm;
    }

    // The file a first run creates, inside the data folder worked out in SetUp.
    QString defaultFile() const { return dataFolder + QStringLiteral("hearthledger_lite.hlgf"); }

    TScriptedHooks hooks;
    QString settingsFile;
    QString dataFolder;
};

// Opens an existing file without a password and sets one. The database closes when it leaves
// scope, so the next start meets a protected file.
void protect(const QString &fileName, const QString &password)
{
    TDatabase database;
    database.Open(fileName, QString());
    database.SetPassword(password);
}

} // namespace

TEST_F(DataModuleTest, FirstStartMakesTheDefaultFileAndTheSecondOpensIt)
{
    {
        // The inner block destroys the first module before the settings are read. That way the
        // launch count checked below is the one the first run left behind.
        auto dm = start();
        EXPECT_TRUE(QFile::exists(defaultFile()));
        ASSERT_EQ(dm->BudgetFiles.size(), 1u);
        EXPECT_EQ(dm->CurrentBudgetFile->Alias, QStringLiteral("My Finances"));
        EXPECT_EQ(dm->CurrentBudgetFile->FileName, defaultFile());
        EXPECT_TRUE(dm->IsBudgetFileDefault(dm->CurrentBudgetFile));
        EXPECT_TRUE(dm->CheckConnection());
        EXPECT_TRUE(dm->dbConnection.TableExists(QStringLiteral("transactions")));
        EXPECT_EQ(dm->LaunchCounter, 1);
        EXPECT_EQ(dm->DataFolder, dataFolder);
    }
    TSettingsStore settings(settingsFile);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("launches")), 1);

    // The second start counts launch 2, finds the one entry again and shows no message.
    auto dm = start();
    EXPECT_EQ(dm->LaunchCounter, 2);
    EXPECT_EQ(dm->BudgetFiles.size(), 1u);
    EXPECT_TRUE(dm->CheckConnection());
    EXPECT_TRUE(hooks.Messages.empty());
}

TEST_F(DataModuleTest, AMissingDefaultFileGetsANewDefaultEntryAndKeepsTheOldOne)
{
    // The file lies in a new temporary folder and is never created, so the default entry points at
    // nothing.
    const QString gone = MakeTempFolder() + QStringLiteral("/gone.hlgf");
    {
        // The store is written inside a block so it is closed before the module loads from it.
        // Entry 1 has an empty file name and so does not survive loading; entry 0 does, at index
        // 0.
        TSettingsStore settings(settingsFile);
        settings.WriteUtf8String(QStringLiteral("DB"), gone);
        settings.WriteInteger(QStringLiteral("DBFiles\\Count"), 2);
        settings.WriteUtf8String(QStringLiteral("BudgetFile\\0\\FileName"), gone);
        settings.WriteUtf8String(
            QStringLiteral("BudgetFile\\0\\Alias"), QStringLiteral("My Finances"));
        settings.WriteUtf8String(QStringLiteral("BudgetFile\\1\\FileName"), QString()); // dropped
    }
    auto dm = start();
    // Besides the kept entry, a new default entry is appended and becomes current. It takes suffix
    // 2 because the alias My Finances is already in use.
    ASSERT_EQ(dm->BudgetFiles.size(), 2u);
    EXPECT_EQ(dm->BudgetFiles[0]->FileName, gone);
    EXPECT_EQ(dm->CurrentBudgetFile, dm->BudgetFiles[1].get());
    EXPECT_EQ(dm->CurrentBudgetFile->Alias, QStringLiteral("My Finances 2"));
    EXPECT_TRUE(dm->IsBudgetFileDefault(dm->CurrentBudgetFile));
    EXPECT_TRUE(dm->CheckConnection());
}

TEST_F(DataModuleTest, AProtectedFileAsksUntilThePasswordIsRightOrCancelled)
{
    // The first start only creates the default file, and it is closed at once so protect can open
    // that file.
    start().reset();
    protect(defaultFile(), QStringLiteral("right"));

    // The answers are tried in order. The first two are rejected, the second only by the case of
    // one letter, so the third opens the file after 3 prompts.
    hooks.Passwords = { QStringLiteral("wrong"), QStringLiteral("Right"), QStringLiteral("right") };
    auto dm = start();
    EXPECT_EQ(hooks.PasswordPrompts, 3);
    EXPECT_TRUE(dm->CheckConnection());
    EXPECT_EQ(dm->password, QStringLiteral("right"));
    dm.reset();

    // The password is never written to the settings file.
    QFile settings(settingsFile);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // The settings file is searched as raw bytes for the password text.
    EXPECT_FALSE(settings.readAll().contains("right"));

    hooks.PasswordPrompts = 0;
    // With one wrong answer scripted, the second prompt has no answer left and ends the asking.
    // The module then runs without a connection and reports a password failure instead of showing
    // a message.
    hooks.Passwords = { QStringLiteral("wrong") };
    dm = start();
    EXPECT_EQ(hooks.PasswordPrompts, 2);
    EXPECT_FALSE(dm->CheckConnection());
    EXPECT_TRUE(dm->IsPasswordFailed());
    EXPECT_TRUE(hooks.Messages.empty());
}

TEST_F(DataModuleTest, ADamagedFileShowsTheEngineMessageAndRunsWithoutAFile)
{
    start().reset();
    QFile file(defaultFile());
    // The header text, one zero byte and 200 bytes of 0x7f make 15 + 1 + 200 = 216 bytes. The size
    // check at the end compares against that total.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("SQLite format 3") + '\0' + QByteArray(200, '\x7f'));
    file.close();

    auto dm = start();
    EXPECT_FALSE(dm->CheckConnection());
    // A damaged file gives exactly one information message with an Ok button and no password
    // prompt, since the file cannot be read at all.
    ASSERT_EQ(hooks.Messages.size(), 1u);
    EXPECT_EQ(hooks.Messages[0].Flags, MessageBoxFlags::IconInformation | MessageBoxFlags::Ok);
    EXPECT_EQ(hooks.PasswordPrompts, 0);
    // The damaged file is left as it was.
    EXPECT_EQ(QFileInfo(defaultFile()).size(), 216);
}

TEST_F(DataModuleTest, AFailedUpgradeIsReportedAndTheProgramRunsOn)
{
    // The first start brings the file to the current schema. The block then changes it behind the
    // module's back and closes it before the second start.
    start().reset();
    {
        TDatabase database;
        database.Open(defaultFile(), QString());
        // An index of this name elsewhere blocks the declared one.
        database.Execute(QStringLiteral(
            "DROP INDEX stamp; CREATE TABLE other (x); CREATE INDEX stamp ON other (x)"));
    }
    auto dm = start();
    ASSERT_EQ(hooks.Messages.size(), 1u);
    // Only the icon bits are compared, masked by IconMask, so the check does not depend on which
    // buttons the error shows.
    EXPECT_EQ(hooks.Messages[0].Flags & MessageBoxFlags::IconMask, MessageBoxFlags::IconError);
    EXPECT_TRUE(hooks.Messages[0].Text.contains(QStringLiteral("stamp")));
}

TEST_F(DataModuleTest, NewAliasesAndFileNames)
{
    // The default entry already holds the alias My Finances, so numbering starts at 2.
    auto dm = start();
    auto add = [&](const QString &alias) {
        auto entry = std::make_unique<TBudgetFile>();
        entry->Alias = alias;
        entry->FileName = alias;
        dm->AddBudgetFile(std::move(entry));
    };
    EXPECT_EQ(dm->GetNewBudgetAlias(), QStringLiteral("My Finances 2"));
    add(QStringLiteral("My Finances 2"));
    EXPECT_EQ(dm->GetNewBudgetAlias(), QStringLiteral("My Finances 3"));
    // One pass over the list: "My Finances 3" before "My Finances" is missed.
    dm->BudgetFiles.clear();
    // Clearing the list would leave CurrentBudgetFile pointing at a destroyed entry, so it is
    // reset to null as well.
    dm->CurrentBudgetFile = nullptr;
    add(QStringLiteral("My Finances 2"));
    add(QStringLiteral("My Finances"));
    EXPECT_EQ(dm->GetNewBudgetAlias(), QStringLiteral("My Finances 2"));

    // The QFile temporary creates an empty file and closes it at the end of the statement. Number
    // 2 is taken only through this .mdb file, yet the next name skips to 3 with the .hlgf
    // extension.
    QFile(dataFolder + QStringLiteral("hearthledger_lite2.mdb")).open(QIODevice::WriteOnly);
    EXPECT_EQ(
        dm->GetNewBudgetFileName(false), dataFolder + QStringLiteral("hearthledger_lite3.hlgf"));
    // Asking for the default name returns the default file itself, even though a first run already
    // created it.
    EXPECT_EQ(dm->GetNewBudgetFileName(true), defaultFile());
}

TEST_F(DataModuleTest, BudgetFileListSurvivesASaveAndALoad)
{
    auto dm = start();
    auto entry = std::make_unique<TBudgetFile>();
    // A non-Latin file name and alias check that the list survives the round trip through the
    // settings store unchanged.
    entry->FileName = QStringLiteral("/tmp/\u0411\u044e\u0434\u0436\u0435\u0442.hlgf");
    entry->Alias = QStringLiteral("\u0421\u0435\u043c\u044c\u044f");
    TBudgetFile *added = dm->AddBudgetFile(std::move(entry));
    dm->SaveBudgetFiles();
    // The default is set after the save, so the next load must read it back from the default
    // setting and not from the saved list.
    dm->SetDefaultBudgetFileName(added);
    dm->LoadBudgetFiles();
    ASSERT_EQ(dm->BudgetFiles.size(), 2u);
    EXPECT_EQ(dm->BudgetFiles[1]->Alias, QStringLiteral("\u0421\u0435\u043c\u044c\u044f"));
    EXPECT_TRUE(dm->IsBudgetFileDefault(dm->BudgetFiles[1].get()));
    EXPECT_NE(dm->CurrentBudgetFile, nullptr);
    // Alias lookup is case-sensitive: the lower-case text finds nothing.
    EXPECT_EQ(dm->GetBudgetFileByAlias(QStringLiteral("my finances")), nullptr);
    // The second argument is the entry to leave out of the check. Leaving out entry 1 still finds
    // the alias in entry 0; leaving out entry 0 finds no other entry with it.
    EXPECT_TRUE(
        dm->IsBudgetFileAliasExists(QStringLiteral("My Finances"), dm->BudgetFiles[1].get()));
    EXPECT_FALSE(
        dm->IsBudgetFileAliasExists(QStringLiteral("My Finances"), dm->BudgetFiles[0].get()));

    dm->RemoveBudgetFile(dm->BudgetFiles[1].get());
    // Passing null clears the default, so after the reload its name is empty.
    dm->SetDefaultBudgetFileName(nullptr);
    dm->SaveBudgetFiles();
    dm->LoadBudgetFiles();
    EXPECT_EQ(dm->BudgetFiles.size(), 1u);
    EXPECT_TRUE(dm->GetDefaultBudgetFileName().isEmpty());
}

TEST_F(DataModuleTest, PasswordSetRemovedAndForgottenOnAChangeOfFile)
{
    auto dm = start();
    // Setting a password neither marks the module Dirty nor leaves the file open. InitData must
    // reopen it.
    ASSERT_TRUE(dm->SetDBPassword(QStringLiteral("pw")));
    EXPECT_FALSE(dm->Dirty);
    EXPECT_FALSE(dm->CheckConnection());
    dm->InitData(); // reopens with the remembered password without asking
    EXPECT_TRUE(dm->CheckConnection());
    EXPECT_EQ(hooks.PasswordPrompts, 0);

    // Another file and back: the remembered password is gone and asked for.
    auto other = std::make_unique<TBudgetFile>();
    other->FileName = dataFolder + QStringLiteral("second.hlgf");
    other->Alias = QStringLiteral("Second");
    TBudgetFile *second = dm->AddBudgetFile(std::move(other));
    ASSERT_TRUE(dm->CreateDataBaseFile(second->FileName));
    TBudgetFile *first = dm->CurrentBudgetFile;
    // The switch itself does not connect; InitData does. It opens the plain second file without a
    // prompt and forgets the first file's password.
    EXPECT_FALSE(dm->ChangeDatabaseTo(second));
    dm->InitData();
    EXPECT_TRUE(dm->CheckConnection());
    EXPECT_TRUE(dm->password.isEmpty());
    dm->ChangeDatabaseTo(first);
    // Back on the protected first file, the password is no longer remembered, so exactly one
    // scripted answer is used.
    hooks.Passwords = { QStringLiteral("pw") };
    dm->InitData();
    EXPECT_EQ(hooks.PasswordPrompts, 1);
    EXPECT_TRUE(dm->CheckConnection());

    // An empty password removes the protection.
    ASSERT_TRUE(dm->SetDBPassword(QString()));
    // An empty password makes the file plain again, so the next InitData opens it without a fifth
    // prompt and the count stays at 1.
    EXPECT_TRUE(TDatabase::IsPlainDatabaseFile(first->FileName));
    dm->InitData();
    EXPECT_EQ(hooks.PasswordPrompts, 1);
    EXPECT_TRUE(dm->CheckConnection());
    dm->DBConnectionClose();
    // With the connection closed, setting a password fails.
    EXPECT_FALSE(dm->SetDBPassword(QStringLiteral("x")));
}

TEST_F(DataModuleTest, ACreateFailureAsksWhetherToReportIt)
{
    auto dm = start();
    // Folders that do not exist under the data folder make creation fail.
    const QString impossible = dataFolder + QStringLiteral("no/such/folder/x.hlgf");
    // Without a scripted answer the question to report is declined, and the call just returns
    // false.
    EXPECT_FALSE(dm->CreateDataBaseFile(impossible));
    ASSERT_EQ(hooks.Messages.size(), 1u);
    EXPECT_TRUE(hooks.Messages[0].Text.startsWith(QStringLiteral(
        "The application has tried to create a budget file and received this message:\n")));
    EXPECT_EQ(hooks.Messages[0].Flags, MessageBoxFlags::IconWarning | MessageBoxFlags::YesNo);
    // Answering Yes makes the same failure propagate as TDatabaseError instead of returning false.
    hooks.MessageAnswers = { MessageBoxResult::Yes };
    EXPECT_THROW(dm->CreateDataBaseFile(impossible), TDatabaseError);
}

TEST_F(DataModuleTest, AskForDatabaseActsOnTheWelcomeChoice)
{
    auto dm = start();
    TBudgetFile entry;
    // The hook fills the entry and picks the action. kind is passed through unchanged from the
    // AskForDatabase call.
    hooks.OnWelcome = [&](TBudgetFile &file, QString &, int kind) {
        EXPECT_EQ(kind, dkAddFile);
        file.FileName = dataFolder + QStringLiteral("new.hlgf");
        file.Alias = QStringLiteral("New");
        return wcCreate;
    };
    EXPECT_TRUE(dm->AskForDatabase(&entry, dkAddFile));
    EXPECT_TRUE(TDatabase::IsPlainDatabaseFile(entry.FileName));

    // Choosing an existing file whose name does not exist makes AskForDatabase fail.
    hooks.OnWelcome = [&](TBudgetFile &file, QString &, int) {
        file.FileName = dataFolder + QStringLiteral("absent.hlgf");
        return wcUseExisting;
    };
    EXPECT_FALSE(dm->AskForDatabase(&entry, dkEditFile));

    // Restoring puts the backup in place of the file and keeps no stray copies.
    const QString backup = MakeTempFolder() + QStringLiteral("/backup.hlgf");
    // The backup is a copy of the current, valid budget file, kept outside the data folder.
    ASSERT_TRUE(QFile::copy(dm->CurrentBudgetFile->FileName, backup));
    hooks.OnWelcome = [&](TBudgetFile &file, QString &backupName, int) {
        file.FileName = dataFolder + QStringLiteral("restored.hlgf");
        backupName = backup;
        return wcRestore;
    };
    EXPECT_TRUE(dm->AskForDatabase(&entry, dkEditFile));
    EXPECT_TRUE(QFile::exists(entry.FileName));
    // The name with .~hlgf_ in place of the extension must be absent once the restore has
    // finished.
    EXPECT_FALSE(QFile::exists(dataFolder + QStringLiteral("restored.~hlgf_")));

    // With no welcome hook set, AskForDatabase returns false.
    hooks.OnWelcome = nullptr;
    EXPECT_FALSE(dm->AskForDatabase(&entry, dkEditFile));
}

TEST_F(DataModuleTest, ASecondInstanceHandsOverAndWritesNothing)
{
    // The first instance owns the single-instance lock, and the spy records what it receives from
    // later starts.
    auto first = start(true);
    QSignalSpy handedOver(first.get(), &Tdm::AnotherInstanceStarted);
    // A snapshot of the settings bytes taken before the second start, compared exactly at the end.
    const QByteArray settingsBefore = [&] {
        QFile file(settingsFile);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    Tdm second(TDataModuleOptions { settingsFile, true });
    // The second start on the same settings file fails and passes its whole argument list to the
    // first instance.
    EXPECT_FALSE(
        second.DataModuleCreate({ QStringLiteral("hearthledger"), QStringLiteral("--x") }));
    // QSignalSpy::wait runs an event loop for up to 5000 ms, so the delivery can complete.
    ASSERT_TRUE(handedOver.wait(5000));
    EXPECT_EQ(handedOver.at(0).at(0).toStringList(),
        (QStringList { QStringLiteral("hearthledger"), QStringLiteral("--x") }));

    QFile file(settingsFile);
    file.open(QIODevice::ReadOnly);
    // Byte-equal settings show that the refused start did not even count a launch.
    EXPECT_EQ(file.readAll(), settingsBefore);
}

TEST_F(DataModuleTest, ALockLeftByACrashedInstanceDoesNotBlock)
{
    // The lock file name is derived from the settings file, so it is the one this fixture's start
    // would look for.
    const QString key = TSingleInstance::KeyForSettingsFile(settingsFile);
    QFile lock(QDir::tempPath() + QLatin1Char('/') + key + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A process id that is not running.
    lock.write("2147480000\nhearthledger\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    auto dm = start(true);
    EXPECT_TRUE(dm->CheckConnection());
}
