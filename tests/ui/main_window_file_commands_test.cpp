// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's commands on the budget file: backup (with its settings on a
// fresh installation), compaction, copies and restore, and the automatic
// backup at the end of the program.
#include "base/utilities.h"
#include "support/qtest_main.h"
#include "ui/dialogs/backup_setup_dialog.h"
#include "ui/dialogs/bulk_delete_dialog.h"
#include "ui/main_window_fixture.h"
#include "ui/widgets/calc_edit.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

QStringList backupsIn(const QString &folder)
{
    // Only files ending in .hlgf are counted. A folder that does not exist gives an empty list.
    return QDir(folder).entryList({ QStringLiteral("*.hlgf") }, QDir::Files);
}

} // namespace

class TMainWindowFileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void backupOnAFreshInstallationAsksForTheSettingsFirst();
    void quittingBacksUpOnlyAfterAChange_data();
    void quittingBacksUpOnlyAfterAChange();
    void compactCopyAndRestoreReportAndReopen();
    void failedBackupsAreReportedAndABulkDeleteAsks_data();
    void failedBackupsAreReportedAndABulkDeleteAsks();
};

void TMainWindowFileCommandsTest::backupOnAFreshInstallationAsksForTheSettingsFirst()
{
    TMainWindowFixture f;
    f.AddTransaction(DayOfThisMonth(1), ttExpense, 0, 5);
    f.Open();
    QAction *backup = f.Child<QAction>("Backup1");

    // Cancel: no location of one's own, so no backup.
    QString offeredLocation;
    // Records the location the dialog offers, then clicks Button2, which cancels.
    WhenShown<TfmBackupSetup>([&offeredLocation](TfmBackupSetup &dialog) {
        offeredLocation = dialog.findChild<QLineEdit *>(QStringLiteral("edLocation"))->text();
        dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    });
    backup->trigger();
    QVERIFY(!offeredLocation.isEmpty());
    QVERIFY(backupsIn(offeredLocation).isEmpty());
    // After a cancel, the settings are not marked as set, so the next backup asks again.
    QVERIFY(!f.dm().BackupSettingsSet);
    QVERIFY(f.hooks().Messages.empty());
    QVERIFY(f.dm().CheckConnection());

    // Save: the settings are kept and the backup is made into the new folder.
    const QString folder = MakeTempFolder(QStringLiteral("backups"));
    WhenShown<TfmBackupSetup>([&folder](TfmBackupSetup &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("edLocation"))->setText(folder);
        dialog.findChild<QSpinBox *>(QStringLiteral("edNumber"))->setValue(5);
        // Button1 saves the location and the number of backups (5) entered above.
        dialog.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
    });
    backup->trigger();
    QCOMPARE(backupsIn(folder).size(), 1);
    QCOMPARE(f.hooks().MessageTexts(),
        QStringList { QStringLiteral("The backup for your database is complete.") });
    // The number set in the dialog is stored, so it survives the session.
    QCOMPARE(f.Storage().ReadInteger(QStringLiteral("Backup\\Histories")), 5);
    // The file is open again and the views show it.
    QVERIFY(f.dm().CheckConnection());
    // Reading the file after the backup still shows the one transaction.
    QCOMPARE(f.Rows().RecordCount(), 1);

    // Settings of one's own: the next backup asks nothing.
    QTest::qWait(1100); // backups are named by the second
    // No dialog is registered this time. The backup would stall if the settings dialog opened
    // again.
    backup->trigger();
    QCOMPARE(backupsIn(folder).size(), 2);
}

void TMainWindowFileCommandsTest::quittingBacksUpOnlyAfterAChange_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<int>("backups");
    QTest::newRow("only viewing") << false << 0;
    QTest::newRow("after a change") << true << 1;
}

void TMainWindowFileCommandsTest::quittingBacksUpOnlyAfterAChange()
{
    QFETCH(bool, change);
    QFETCH(int, backups);
    TMainWindowFixture f;
    const QString folder = MakeTempFolder(QStringLiteral("backups"));
    // Points the end-of-program backup at an empty folder, so its files can be counted.
    f.dm().BackupSettings.Location = folder;
    f.dm().WriteBackupSettings();
    f.AddTransaction(DayOfThisMonth(1), ttExpense, 0, 5);
    // A transaction in the previous month gives the month switch below something to show.
    f.AddTransaction(AddMonthsKeepDay(-1, DayOfThisMonth(1)), ttExpense, 0, 7);
    // As the file is after a start: nothing changed yet.
    f.dm().Dirty = false;

    TTestMainWindow &w = f.Open();
    // Looking around: pages, another month, a sort, a search.
    for (int page : { 1, 2, 3, 0 })
        w.SelectPage(page);
    w.DateUpdateCallback(AddMonthsKeepDay(-1, DayOfThisMonth(1)));
    w.TransactionsGrid()->SortBy({ { QStringLiteral("outflow"), true } });
    w.DateUpdateCallback(DayOfThisMonth(1));
    if (change) {
        // Adding a transaction of 3 through the window is the one real change in the "after a
        // change" row.
        f.Child<TCalcEdit>("edAmount")->setValue(3);
        f.Child<QPushButton>("btAddTransaction")->click();
    }
    f.Close();
    // Closing the window and destroying the data module run the end-of-program backup. Zero or one
    // file in the folder tells whether it ran.
    f.dm().DataModuleDestroy();
    QCOMPARE(backupsIn(folder).size(), backups);
}

void TMainWindowFileCommandsTest::compactCopyAndRestoreReportAndReopen()
{
    TMainWindowFixture f;
    const int kept = f.AddTransaction(DayOfThisMonth(1), ttExpense, 0, 5);
    TTestMainWindow &w = f.Open();
    const QString folder = MakeTempFolder(QStringLiteral("copies"));

    f.Child<QAction>("Compact1")->trigger();
    QCOMPARE(f.hooks().MessageTexts().last(), QStringLiteral("The database is compacted."));
    // Compacting keeps the one transaction and the view shows it again.
    QCOMPARE(f.ShownTids(), QList<int> { kept });

    // A copy, then a change, then the copy restored over the file.
    w.CopyFile = folder + QStringLiteral("/copy.hlgf");
    f.Child<QAction>("SaveAs1")->trigger();
    QCOMPARE(f.hooks().MessageTexts().last(), QStringLiteral("The database copy was saved."));
    QVERIFY(QFileInfo::exists(w.CopyFile));
    f.AddTransaction(DayOfThisMonth(2), ttExpense, 0, 6);
    // The row was added behind the window's back, so the view is marked dirty to reload and show
    // both rows.
    f.window->MarkDirty(DirtyFlag::Transactions, true);
    QCOMPARE(f.Rows().RecordCount(), 2);

    // A backup named with the time it was made: the question names that time
    // and leans to No; declined, nothing changes.
    w.RestoreFile = folder + QStringLiteral("/home_20260314_093005.hlgf");
    QVERIFY(QFile::copy(w.CopyFile, w.RestoreFile));
    f.hooks().MessageAnswers = { MessageBoxResult::No };
    f.Child<QAction>("Restore1")->trigger();
    const QString question = f.hooks().MessageTexts().last();
    QVERIFY2(question.contains(FormatShortDate(EncodeDate(2026, 3, 14)))
            && question.contains(QStringLiteral("09:30")),
        qPrintable(question));
    QCOMPARE(f.hooks().Messages.back().Flags,
        MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion | MessageBoxFlags::DefaultButton2);
    // Declined, so both rows remain.
    QCOMPARE(f.Rows().RecordCount(), 2);

    f.hooks().MessageAnswers = { MessageBoxResult::Yes };
    f.Child<QAction>("Restore1")->trigger();
    QCOMPARE(f.hooks().MessageTexts().last(),
        QStringLiteral("The database was restored from selected source. Previous database is "
                       "moved to the Trash."));
    QVERIFY(f.dm().CheckConnection());
    // The restored file is the copy made before the second row, so only the first transaction is
    // shown.
    QCOMPARE(f.ShownTids(), QList<int> { kept });

    w.RestoreFile = folder + QStringLiteral("/missing.hlgf");
    f.Child<QAction>("Restore1")->trigger();
    // The missing file gets no question, only this report.
    QCOMPARE(f.hooks().MessageTexts().last(), QStringLiteral("The database was not restored."));

    // A copy into a folder that does not exist cannot be made.
    w.CopyFile = folder + QStringLiteral("/no/such/folder/copy.hlgf");
    f.Child<QAction>("SaveAs1")->trigger();
    // Eight messages: compacted, copy saved, two restore questions, restored, not restored, then
    // the write error and the summary. The error, the seventh message, sits at index 6.
    QCOMPARE(f.hooks().MessageTexts().size(), 8);
    QCOMPARE(f.hooks().MessageTexts()[6],
        QStringLiteral("The copy could not be written to %1:\nNo such file or directory")
            .arg(w.CopyFile));
    QCOMPARE(
        f.hooks().MessageTexts().last(), QStringLiteral("The database copy was not completed."));
    QCOMPARE(
        f.hooks().Messages.back().Flags & MessageBoxFlags::IconMask, MessageBoxFlags::IconError);
    // A failed copy leaves the budget file open.
    QVERIFY(f.dm().CheckConnection());
}

void TMainWindowFileCommandsTest::failedBackupsAreReportedAndABulkDeleteAsks_data()
{
    QTest::addColumn<bool>("deleteAnyway");
    QTest::newRow("keep the transactions") << false;
    QTest::newRow("delete anyway") << true;
}

void TMainWindowFileCommandsTest::failedBackupsAreReportedAndABulkDeleteAsks()
{
    QFETCH(bool, deleteAnyway);
    TMainWindowFixture f;
    // A folder that cannot be made, also for root: its parent is a file.
    const QString notAFolder = MakeTempFolder() + QStringLiteral("/plain");
    // Creating a plain file makes any folder below it impossible to create, even as root.
    QFile(notAFolder).open(QIODevice::WriteOnly);
    // The stored settings are read first, so writing keeps the values not set here.
    f.dm().ReadBackupSettings();
    f.dm().BackupSettings.Location = notAFolder + QStringLiteral("/backups/");
    f.dm().WriteBackupSettings();
    const TDateTime day = DayOfThisMonth(1);
    f.AddTransaction(day, ttExpense, 0, 5);
    f.Open();
    const auto failedBackup = [&f](const TScriptedHooks::Message &message) {
        // A backup failure is an error message that carries the system's "Not a directory" reason.
        return message.Text.contains(QStringLiteral("Not a directory"))
            && (message.Flags & MessageBoxFlags::IconMask) == MessageBoxFlags::IconError;
    };

    f.Child<QAction>("Backup1")->trigger();
    QCOMPARE(f.hooks().Messages.size(), size_t(1));
    QVERIFY(failedBackup(f.hooks().Messages[0]));
    // The failed backup leaves the budget file open.
    QVERIFY(f.dm().CheckConnection());

    f.hooks().Messages.clear();
    WhenShown<TfmBulkDelete>([day](TfmBulkDelete &dialog) {
        dialog.findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))->setDate(ToQDate(day));
        dialog.findChild<QDateEdit *>(QStringLiteral("DateTimePicker2"))->setDate(ToQDate(day));
        dialog.findChild<QPushButton *>(QStringLiteral("btDelete"))->click();
    });
    // Four answers in order: two Yes to the delete questions, Ok to the backup error, and the last
    // one decides whether to delete without a backup.
    f.hooks().MessageAnswers = { MessageBoxResult::Yes, MessageBoxResult::Yes, MessageBoxResult::Ok,
        deleteAnyway ? MessageBoxResult::Yes : MessageBoxResult::No };
    f.Child<QAction>("DeleteAllTransactions1")->trigger();
    QCOMPARE(f.hooks().Messages.size(), size_t(4));
    QVERIFY(failedBackup(f.hooks().Messages[2]));
    QCOMPARE(f.hooks().Messages[3].Text,
        QStringLiteral("The backup was not made. Delete the transactions anyway?"));
    // The question defaults to No, keeping the transactions.
    QVERIFY(f.hooks().Messages[3].Flags & MessageBoxFlags::DefaultButton2);
    QCOMPARE(f.Rows().RecordCount(), deleteAnyway ? 0 : 1);

    // The backup at the end says why it failed too.
    f.hooks().Messages.clear();
    // Marked changed, so the end of the program tries a backup into the same impossible folder.
    f.dm().Dirty = true;
    f.Close();
    f.dm().DataModuleDestroy();
    // Exactly one message: the end-of-program backup's failure with its reason.
    QCOMPARE(f.hooks().Messages.size(), size_t(1));
    QVERIFY(failedBackup(f.hooks().Messages[0]));
}

HL_QTEST_MAIN(TMainWindowFileCommandsTest)
#include "main_window_file_commands_test.moc"
