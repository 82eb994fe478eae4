// SPDX-License-Identifier: GPL-3.0-or-later
// The backup browser: the list of backups, a backup's month and its
// comparison with the current file, and Restore and Delete Backup.
#include "support/qtest_main.h"
#include "ui/dialogs/backup_browser_window.h"
#include "ui/main_window_fixture.h"
#include "ui/widgets/totals_figures.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// An unreadable file gives an empty array, which never equals the hash of a file that could be
// read.
QByteArray hashOf(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly)
        ? QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256)
        : QByteArray();
}

// Two backups of a budget: the older with January, the newer with February
// too; then the current file loses, changes and gains a transaction.
struct TBackups {
    // Path of the backup that holds only the two January transactions.
    QString Older;
    // Path of the backup that also holds the two February transactions.
    QString Newer;
    // Id of the salary transaction, present in both backups and in the current file.
    int Kept = 0;
};

// Older backup: salary 1000 and market 50. Newer adds bakery 20 and shoes 30.5, four transactions
// totalling 1000 - 50 - 20 - 30.5 = 899.5. Afterwards the current file drops market, changes
// bakery to 22 and adds new 9.
TBackups makeBackups(TMainWindowFixture &f)
{
    Tdm &dm = f.dm();
    dm.ReadBackupSettings();
    // A fresh folder per call keeps the listing to the two backups made here.
    dm.BackupSettings.Location = MakeTempFolder(QStringLiteral("backups")) + QLatin1Char('/');
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    const int pay = f.AddCategory(QStringLiteral("Pay"), ctpIncome);
    TBackups backups;
    backups.Kept = f.AddTransaction(EncodeDate(2026, 1, 5), ttIncome, pay, 1000, "salary");
    const int lost = f.AddTransaction(EncodeDate(2026, 1, 9), ttExpense, food, 50, "market");
    // After each backup the database is loaded again, and the last entry of ExistingBackups is
    // taken as the file just written.
    const auto backup = [&dm] {
        dm.DoBackup(true);
        dm.LoadDatabase();
        return dm.ExistingBackups().last();
    };
    backups.Older = backup();
    const int changed = f.AddTransaction(EncodeDate(2026, 2, 2), ttExpense, food, 20, "bakery");
    f.AddTransaction(EncodeDate(2026, 2, 3), ttExpense, food, 30.5, "shoes");
    backups.Newer = backup();
    dm.DeleteTransaction(lost);
    // Changing outflow directly in SQL gives the comparison one row of the "Changed" kind.
    dm.dbConnection.Execute(
        QStringLiteral("UPDATE transactions SET outflow=22 WHERE tid=%1").arg(changed));
    f.AddTransaction(EncodeDate(2026, 2, 4), ttExpense, food, 9, "new");
    return backups;
}

} // namespace

class TBackupBrowserWindowTest : public QObject {
    Q_OBJECT

private slots:
    void listsShowsAndComparesWithoutWritingTheBackup();
    void restoresTheChosenBackupAndDeletesOthers();
};

void TBackupBrowserWindowTest::listsShowsAndComparesWithoutWritingTheBackup()
{
    TMainWindowFixture f;
    const TBackups backups = makeBackups(f);
    const QByteArray newerBytes = hashOf(backups.Newer);

    TfmBackupBrowser window(f.dm());
    QTreeWidget *list = window.List();
    // The newest backup comes first; columns 2 to 4 hold its transaction count, last date and
    // running total.
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(0)->data(0, Qt::UserRole).toString(), backups.Newer);
    QCOMPARE(list->topLevelItem(1)->data(0, Qt::UserRole).toString(), backups.Older);
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("4"));
    QCOMPARE(list->topLevelItem(0)->text(3), FormatShortDate(EncodeDate(2026, 2, 3)));
    QCOMPARE(list->topLevelItem(0)->text(4), FormatTotal(899.5));
    QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("2"));

    // The newest backup shows at once, at its last month, with that month's figures.
    QCOMPARE(window.ShownBackup(), backups.Newer);
    // February of the newer backup holds bakery and shoes: out 20 + 30.5 = 50.5, running total
    // 899.5.
    QCOMPARE(window.Transactions()->RecordCount(), 2);
    QCOMPARE(window.MonthFigures().TotalOut, 50.5);
    QCOMPARE(window.MonthFigures().RunningTotal, 899.5);
    QVERIFY(Child<QLabel>(window, "lbTotals")->text().contains(FormatTotal(899.5)));
    // Stepping back lands on January, index 0: salary and market, in 1000, running total 1000 - 50
    // = 950.
    Child<QToolButton>(window, "btPriorMonth")->click();
    QCOMPARE(Child<QComboBox>(window, "cbMonth")->currentIndex(), 0);
    QCOMPARE(window.Transactions()->RecordCount(), 2);
    QCOMPARE(window.MonthFigures().TotalIn, 1000.0);
    QCOMPARE(window.MonthFigures().RunningTotal, 950.0);

    // A restore would bring back the market, lose the new one and undo the bakery's change.
    QCOMPARE(window.ComparisonSummary(),
        QStringLiteral("A restore brings back 1 transactions, loses 1 and changes 1."));
    // One row per difference: market exists only in the backup, bakery's outflow is now 22 (shown
    // as -22), and new exists only in the current file.
    TDataSet *differences = window.Differences();
    QCOMPARE(differences->RecordCount(), 3);
    const auto cell = [differences](int row, const char *field) {
        return differences->ValueAt(row, differences->FieldIndex(QLatin1String(field))).toString();
    };
    QCOMPARE(cell(0, "kind"), QStringLiteral("Only in the backup"));
    QCOMPARE(cell(0, "notes"), QStringLiteral("market"));
    QCOMPARE(cell(1, "kind"), QStringLiteral("Changed"));
    QCOMPARE(cell(1, "now"), QStringLiteral("Now: ") + FormatTotal(-22));
    QCOMPARE(cell(2, "kind"), QStringLiteral("Only in the current file"));

    // The older backup has salary and market; the current file has salary, bakery, shoes and new,
    // so a restore brings back 1 and loses 3.
    list->setCurrentItem(list->topLevelItem(1));
    QCOMPARE(window.ShownBackup(), backups.Older);
    QCOMPARE(window.ComparisonSummary(),
        QStringLiteral("A restore brings back 1 transactions, loses 3 and changes 0."));

    // A backup from elsewhere joins the list at the top.
    const QString elsewhere = MakeTempFolder(QStringLiteral("elsewhere")) + "/copy.hlgf";
    QVERIFY(QFile::copy(backups.Newer, elsewhere));
    // OnChooseFile stands in for the file dialog, so the click returns at once with the copied
    // file.
    window.OnChooseFile = [elsewhere] { return elsewhere; };
    Child<QPushButton>(window, "btOpenFile")->click();
    QCOMPARE(list->topLevelItemCount(), 3);
    QCOMPARE(window.ShownBackup(), elsewhere);

    // An unchanged hash shows that browsing and comparing did not write to the backup, and no
    // message was raised.
    QCOMPARE(hashOf(backups.Newer), newerBytes);
    QVERIFY(f.hooks().Messages.empty());
}

void TBackupBrowserWindowTest::restoresTheChosenBackupAndDeletesOthers()
{
    TMainWindowFixture f;
    const TBackups backups = makeBackups(f);

    // Delete Backup asks first and leaning to No keeps it.
    WhenShown<TfmBackupBrowser>([&](TfmBackupBrowser &window) {
        // Row 1 is the older backup, the one to be deleted.
        window.List()->setCurrentItem(window.List()->topLevelItem(1));
        // Each answer is queued just before the click that asks; No leaves the file in place, Yes
        // removes it and its row.
        f.hooks().MessageAnswers = { MessageBoxResult::No };
        Child<QPushButton>(window, "btDelete")->click();
        QVERIFY(QFileInfo::exists(backups.Older));
        f.hooks().MessageAnswers = { MessageBoxResult::Yes };
        Child<QPushButton>(window, "btDelete")->click();
        QCOMPARE(window.List()->topLevelItemCount(), 1);
        Child<QPushButton>(window, "btClose")->click();
    });
    // Closing the window without a restore gives an empty path.
    QVERIFY(TfmBackupBrowser::ChooseBackup(f.dm(), nullptr).isEmpty());
    QVERIFY(!QFileInfo::exists(backups.Older));
    QCOMPARE(f.dm().ExistingBackups(), QStringList { backups.Newer });

    // File > Restore from Backup: the window, then the question, then the restore.
    TfmMain main(f.dm());
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Armed before the menu action because the action opens the browser modally; the queued Yes
    // answers the restore question that follows.
    WhenShown<TfmBackupBrowser>(
        [](TfmBackupBrowser &window) { Child<QPushButton>(window, "btRestore")->click(); });
    f.hooks().MessageAnswers = { MessageBoxResult::Yes };
    Child<QAction>(main, "Restore1")->trigger();
    QCOMPARE(f.hooks().MessageTexts().last(),
        QStringLiteral("The database was restored from selected source. Previous database is "
                       "moved to the Trash."));
    QVERIFY(f.dm().CheckConnection());
    // The newer backup had four transactions, market among them, and they are all back.
    QCOMPARE(f.dm().dbConnection.QueryValue(QStringLiteral("SELECT count(*) FROM transactions")),
        QVariant(qint64(4)));
    QCOMPARE(f.dm()
                 .dbConnection
                 .QueryValue(QStringLiteral("SELECT notes FROM transactions WHERE "
                                            "notes='market'"))
                 .toString(),
        QStringLiteral("market"));
}

HL_QTEST_MAIN(TBackupBrowserWindowTest)
#include "backup_browser_window_test.moc"
