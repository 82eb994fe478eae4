// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/settings_store.h"
#include "data/query.h"
#include "maintenance/backup_catalog.h"
#include "support/budget_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Reads the whole file and hashes it, so two calls compare equal only if the bytes are unchanged;
// an unreadable file gives an empty array.
QByteArray hashOf(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256);
}

// Backups go to a fresh temporary folder. The budget holds two categories, 1 Food with type 1 and
// 2 Pay with type 2, which add relies on.
class BackupCatalogTest : public BudgetTest {
protected:
    void SetUp() override
    {
        // The stored backup settings are read first so that only Location is replaced; the
        // trailing slash lets it serve as a prefix for file names.
        dm().ReadBackupSettings();
        dm().BackupSettings.Location = MakeTempFolder(QStringLiteral("backups")) + QLatin1Char('/');
        budget.Sql(QStringLiteral(
            "INSERT INTO categories (catid, name, typeid) VALUES (1, 'Food', 1), (2, 'Pay', 2)"));
    }
    // Adds one transaction whose type follows its category: 2 for category 2, 1 for any other.
    // This is why salary rows land under Pay.
    void add(const char *date, double in, double out, const char *notes, int catid = 1)
    {
        dm().dbConnection.Execute(
            QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, "
                           "notes) VALUES (:d, :i, :o, :c, :t, :n)"),
            { { QStringLiteral(":d"), QString::fromLatin1(date) }, { QStringLiteral(":i"), in },
                { QStringLiteral(":o"), out }, { QStringLiteral(":c"), catid },
                { QStringLiteral(":t"), catid == 2 ? 2 : 1 },
                { QStringLiteral(":n"), QString::fromUtf8(notes) } });
    }
    QString backup()
    {
        EXPECT_TRUE(dm().DoBackup(true));
        // A backup closes the file; the program opens it again afterwards.
        dm().LoadDatabase();
        // The helper takes the last entry of ExistingBackups as the backup just made.
        return dm().ExistingBackups().last();
    }
};

} // namespace

// Traced figures: the first backup holds inflow 1000 and outflow 250.5, so its running total is
// 749.5 over two rows. The second adds outflow 99.25, giving 650.25 over three rows.
TEST_F(BackupCatalogTest, ListShowsEachBackupsFiguresNewestFirst)
{
    add("2026-01-05", 1000, 0, "salary", 2);
    add("2026-01-20", 0, 250.5, "groceries");
    const QString older = backup();
    add("2026-02-03", 0, 99.25, "shoes");
    const QString newer = backup();

    // An empty password lists plain backups; list[0] is the newer one because the list runs newest
    // first.
    const std::vector<TBackupSummary> list = ListBackups(dm(), QString());
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[0].FileName, newer);
    EXPECT_EQ(list[1].FileName, older);
    EXPECT_TRUE(list[0].Readable);
    EXPECT_EQ(list[0].TransactionCount, 3);
    EXPECT_EQ(list[0].LastTransactionDate, EncodeDate(2026, 2, 3));
    EXPECT_DOUBLE_EQ(list[0].RunningTotal, 650.25);
    EXPECT_EQ(list[1].TransactionCount, 2);
    EXPECT_EQ(list[1].LastTransactionDate, EncodeDate(2026, 1, 20));
    EXPECT_DOUBLE_EQ(list[1].RunningTotal, 749.5);
    EXPECT_EQ(list[0].Size, QFileInfo(newer).size());
    // The check uses >= because two backups made within the same clock tick may carry equal times.
    EXPECT_GE(list[0].Made, list[1].Made);

    // A backup without transactions has figures too: nothing, no last date.
    budget.Sql(QStringLiteral("DELETE FROM transactions"));
    // Even with no rows the summary is Readable; a LastTransactionDate of 0 stands for no date.
    const TBackupSummary empty = SummarizeBackup(backup(), QString());
    EXPECT_TRUE(empty.Readable);
    EXPECT_EQ(empty.TransactionCount, 0);
    EXPECT_EQ(empty.LastTransactionDate, 0);
    EXPECT_DOUBLE_EQ(empty.RunningTotal, 0);

    // Deleted, a backup leaves the list and the history.
    ASSERT_TRUE(DeleteBackup(dm(), older));
    // DeleteBackup removes the file and also its entry in the stored history. The list still has 2
    // entries because the empty backup made above replaced the deleted one in the count.
    EXPECT_FALSE(QFileInfo::exists(older));
    EXPECT_FALSE(dm().Storage()
                     ->ReadStringList(QStringLiteral("Backup\\HistoryList\\My Finances"))
                     .contains(older));
    EXPECT_EQ(ListBackups(dm(), QString()).size(), 2U);
}

// The live file gets a password before the backup, so the backup is encrypted, as the
// IsPlainDatabaseFile check confirms.
TEST_F(BackupCatalogTest, ProtectedBackupsAreListedWithTheirPasswordAndAskForOneWhenOpened)
{
    add("2026-03-01", 0, 10, "bread");
    ASSERT_TRUE(dm().SetDBPassword(QStringLiteral("secret")));
    dm().LoadDatabase();
    const QString file = backup();
    ASSERT_FALSE(TDatabase::IsPlainDatabaseFile(file));

    // The list never asks: a wrong password leaves the figures unknown.
    EXPECT_TRUE(SummarizeBackup(file, QStringLiteral("secret")).Readable);
    // SummarizeBackup uses the password it is given and never prompts, so PasswordPrompts stays 0
    // even for the wrong one.
    EXPECT_FALSE(SummarizeBackup(file, QStringLiteral("other")).Readable);
    EXPECT_EQ(budget.hooks.PasswordPrompts, 0);

    // Opening asks until the right one is typed, saying why after a wrong one.
    budget.hooks.Passwords = { QStringLiteral("wrong"), QStringLiteral("secret") };
    // The scripted hooks answer prompts in order, "wrong" then "secret". The password passed in,
    // "old", does not open the file, so two prompts follow. The first carries no notice; the
    // second carries the given text.
    TBackupReader reader;
    ASSERT_TRUE(reader.Open(file, QStringLiteral("old"), QStringLiteral("My Finances"),
        QStringLiteral("not accepted"), true));
    EXPECT_EQ(budget.hooks.PasswordPrompts, 2);
    EXPECT_EQ(budget.hooks.PasswordNotices, QStringList({ QString(), "not accepted" }));
    EXPECT_EQ(budget.hooks.PasswordFiles.first(), file);
    EXPECT_EQ(reader.Password(), QStringLiteral("secret"));
    EXPECT_EQ(reader.Summary().TransactionCount, 1);

    // Cancelled, it is not open and no error is given.
    QString error = QStringLiteral("x");
    // No scripted password is left, so the prompt counts as cancelled. The error is cleared rather
    // than filled, which is why it was set to "x" first.
    EXPECT_FALSE(reader.Open(file, QString(), QString(), QString(), true, &error));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(error.isEmpty());
}

// The rows straddle month ends (Dec 31, Jan 2, Jan 31, Feb 1), so the backup's month boundaries
// are tested against the live data module.
TEST_F(BackupCatalogTest, MonthTransactionsAndFiguresMatchTheMainWindows)
{
    add("2025-12-31", 500, 0, "before", 2);
    add("2026-01-02", 0, 40, "lunch");
    add("2026-01-31", 12.5, 0, "refund");
    add("2026-02-01", 0, 7, "after");
    const QString file = backup();

    TBackupReader reader;
    ASSERT_TRUE(reader.Open(file, QString(), QString(), QString(), false));
    // Months gives the first day of each month that has rows, oldest first.
    const std::vector<TDateTime> months = reader.Months();
    EXPECT_EQ(months,
        (std::vector<TDateTime> {
            EncodeDate(2025, 12, 1), EncodeDate(2026, 1, 1), EncodeDate(2026, 2, 1) }));

    // Any day selects its month: Jan 15 gives the two January rows. These are joined with their
    // category, so "name" can be read.
    const std::unique_ptr<TQuery> january = reader.MonthTransactions(EncodeDate(2026, 1, 15));
    ASSERT_EQ(january->RecordCount(), 2);
    january->First();
    EXPECT_EQ(january->FieldByName(QStringLiteral("notes"))->AsString(), QStringLiteral("lunch"));
    EXPECT_EQ(january->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Food"));

    // The live file holds the same rows as the backup, so each month's figures from the backup
    // must equal those the data module computes. It loads categories, sets the month and refreshes
    // totals, in that order.
    for (const TDateTime month : months) {
        const TMonthFigures figures = MonthFiguresOf(reader.Database(), month);
        dm().LoadCategories();
        dm().UpdateMonth(month);
        dm().RefreshActualTotals();
        EXPECT_DOUBLE_EQ(figures.TotalIn, dm().TotalIn) << FormatShortDate(month).toStdString();
        EXPECT_DOUBLE_EQ(figures.TotalOut, dm().TotalOut);
        EXPECT_DOUBLE_EQ(figures.NetIncome, dm().NetIncome);
        EXPECT_DOUBLE_EQ(figures.RunningTotal, dm().RunningTotal);
    }
}

// Runs without the fixture, comparing lists built in memory.
TEST(BackupComparison, FindsRowsOnlyOnOneSideAndChangedOnes)
{
    const TComparedTransaction base { 7, EncodeDate(2026, 4, 1), 1, 3, QStringLiteral("Food"), 0,
        12.5, QStringLiteral("bread") };
    using Kind = TTransactionDifference::TKind;
    struct TCase {
        const char *Name;
        std::function<void(TComparedTransaction &)> Change;
        bool Differs;
    };
    // Each case changes one field of a copy and says whether that alone is a difference. 1e-9 on
    // an outflow is below what the file stores, and the category name is not compared, since the
    // category id is.
    const TCase cases[] = {
        { "same", [](TComparedTransaction &) {}, false },
        { "date", [](TComparedTransaction &t) { t.Date += 1; }, true },
        { "type", [](TComparedTransaction &t) { t.Type = 3; }, true },
        { "category", [](TComparedTransaction &t) { t.CategoryId = 4; }, true },
        { "inflow", [](TComparedTransaction &t) { t.Inflow = 0.01; }, true },
        { "outflow", [](TComparedTransaction &t) { t.Outflow = 12.51; }, true },
        { "notes", [](TComparedTransaction &t) { t.Notes = QStringLiteral("Bread"); }, true },
        // What the file cannot hold, or what is no part of the transaction, is no change.
        { "below a ten-thousandth", [](TComparedTransaction &t) { t.Outflow += 1e-9; }, false },
        { "category renamed",
            [](TComparedTransaction &t) { t.CategoryName = QStringLiteral("Groceries"); }, false },
    };
    for (const TCase &c : cases) {
        TComparedTransaction now = base;
        c.Change(now);
        // Both sides hold one row with the same Tid, so any difference reported must be Changed.
        const auto differences = CompareTransactions({ base }, { now });
        ASSERT_EQ(differences.size(), c.Differs ? 1U : 0U) << c.Name;
        if (c.Differs) {
            EXPECT_EQ(differences[0].Kind, Kind::Changed) << c.Name;
            // Backup carries the row as it was; Current carries it as it is now.
            EXPECT_EQ(differences[0].Backup.Notes, base.Notes) << c.Name;
            EXPECT_EQ(differences[0].Current.Notes, now.Notes) << c.Name;
        }
    }

    // Matched by id, listed by date: a restore brings back 5 and loses 9.
    TComparedTransaction gone = base;
    // gone (Tid 5, April 3) exists only in the backup and added (Tid 9, March 30) only in the
    // current list, while base matches. Sorted by date, added comes first.
    gone.Tid = 5;
    gone.Date = EncodeDate(2026, 4, 3);
    TComparedTransaction added = base;
    added.Tid = 9;
    added.Date = EncodeDate(2026, 3, 30);
    const auto differences = CompareTransactions({ base, gone }, { added, base });
    ASSERT_EQ(differences.size(), 2U);
    EXPECT_EQ(differences[0].Kind, Kind::OnlyInCurrent);
    EXPECT_EQ(differences[0].Current.Tid, 9);
    // The side a row is missing from is left default, with Tid 0.
    EXPECT_EQ(differences[0].Backup.Tid, 0);
    EXPECT_EQ(differences[1].Kind, Kind::OnlyInBackup);
    EXPECT_EQ(differences[1].Backup.Tid, 5);
    EXPECT_EQ(differences[1].Current.Tid, 0);
}

// After the backup, one row is deleted, one has its outflow changed and one is added; the
// untouched row gives no difference.
TEST_F(BackupCatalogTest, ComparesABackupWithTheCurrentFile)
{
    add("2026-05-01", 0, 10, "kept");
    add("2026-05-02", 0, 20, "deleted later");
    add("2026-05-03", 0, 30, "edited later");
    const QString file = backup();
    budget.Sql(QStringLiteral("DELETE FROM transactions WHERE notes='deleted later'"));
    budget.Sql(QStringLiteral("UPDATE transactions SET outflow=31 WHERE notes='edited later'"));
    add("2026-05-04", 0, 40, "new");

    TBackupReader reader;
    ASSERT_TRUE(reader.Open(file, QString(), QString(), QString(), false));
    // Compares the backup's database with the live connection. The results come by date, May 2, 3
    // and 4.
    const auto differences = CompareTransactions(reader.Database(), dm().dbConnection);
    ASSERT_EQ(differences.size(), 3U);
    EXPECT_EQ(differences[0].Kind, TTransactionDifference::OnlyInBackup);
    EXPECT_EQ(differences[0].Backup.Notes, QStringLiteral("deleted later"));
    EXPECT_EQ(differences[1].Kind, TTransactionDifference::Changed);
    EXPECT_DOUBLE_EQ(differences[1].Backup.Outflow, 30);
    EXPECT_DOUBLE_EQ(differences[1].Current.Outflow, 31);
    // CategoryName is filled from the category's name.
    EXPECT_EQ(differences[1].Current.CategoryName, QStringLiteral("Food"));
    EXPECT_EQ(differences[2].Kind, TTransactionDifference::OnlyInCurrent);
    EXPECT_EQ(differences[2].Current.Notes, QStringLiteral("new"));
}

// Runs twice, once plain and once under a password, so reading a backup is checked in both forms.
TEST_F(BackupCatalogTest, LookingAtABackupLeavesItsBytesUnchanged)
{
    add("2026-06-01", 0, 10, "one");
    for (const QString &password : { QString(), QStringLiteral("secret") }) {
        // In the second round the live file gets the password before its backup is made. The first
        // round's plain backup stays in the folder.
        if (!password.isEmpty()) {
            ASSERT_TRUE(dm().SetDBPassword(password));
            dm().LoadDatabase();
        }
        const QString file = backup();
        // A backup of an older version: opening it the usual way would upgrade it.
        {
            // Dropping both indexes makes the backup look like an older schema, which an upgrade
            // on open would change. The scope closes this handle before the hashes are taken.
            TDatabase old;
            old.Open(file, password);
            old.Execute(QStringLiteral("DROP INDEX IF EXISTS stamp"));
            old.Execute(QStringLiteral("DROP INDEX IF EXISTS reference"));
        }
        // Hash, modification time and folder listing are taken before reading, so afterwards it
        // can be shown that nothing touched the file or left files beside it.
        const QByteArray before = hashOf(file);
        const QDateTime modified = QFileInfo(file).lastModified();
        const QStringList folder = QDir(QFileInfo(file).path()).entryList(QDir::Files);

        {
            // The reader is scoped so its copy and connection are closed before the checks below.
            TBackupReader reader;
            ASSERT_TRUE(reader.Open(file, password, QString(), QString(), false));
            reader.Summary();
            for (const TDateTime month : reader.Months()) {
                reader.MonthTransactions(month);
                MonthFiguresOf(reader.Database(), month);
            }
            // Comparing with the live file is one more read. The query that follows finds the
            // stamp index in the reader's database, which shows the upgrade happened on its copy.
            CompareTransactions(reader.Database(), dm().dbConnection);
            // The copy it reads is upgraded; the backup is not.
            EXPECT_GT(reader.Database()
                          .QueryValue(QStringLiteral(
                              "SELECT count(*) FROM sqlite_master WHERE type='index' AND "
                              "tbl_name='transactions' AND sql LIKE '%stamp%'"))
                          .toInt(),
                0);
        }
        // ListBackups opens each backup too, so its reads fall under the same checks.
        ListBackups(dm(), password);

        EXPECT_EQ(hashOf(file), before) << password.toStdString();
        EXPECT_EQ(QFileInfo(file).lastModified(), modified);
        // No journal or other working file is left beside it.
        EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files), folder);
        // Opening the backup itself finds no stamp index, so the upgrade never reached it.
        TDatabase check;
        check.Open(file, password);
        EXPECT_EQ(check
                      .QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                                 "type='index' AND sql LIKE '%stamp%'"))
                      .toInt(),
            0);
    }
}
