// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of the changes to a budget file: each kind of user command is
// one step, taking it back leaves every table (counters and month figures
// too) as it was, doing it again as it was after; the history ends when the
// file is replaced or another one is chosen.
#include "support/budget_fixture.h"

#include <QSignalSpy>

#include <functional>

namespace {

// Every table of the open file, row by row, with the kind of each value.
QStringList dumpFile(TDatabase &db)
{
    // The dump begins with every table's CREATE statement and then holds the rows, so a table that
    // is added, dropped or reshaped makes two dumps differ as surely as a changed value does.
    QStringList dump;
    QStringList tables;
    {
        // The listing statement sits in its own block so that it is destroyed before the per-table
        // reads begin.
        TStatement list(db,
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' ORDER BY name"));
        while (list.Step()) {
            tables << list.ColumnValue(0).toString();
            dump << list.ColumnValue(1).toString();
        }
    }
    for (const QString &table : tables) {
        // Tables without a key of their own are compared by content.
        const bool keyed = db.Columns(table).size() > 0 && db.Columns(table)[0].PrimaryKey;
        TStatement read(db,
            QStringLiteral("SELECT * FROM %1%2")
                .arg(
                    QuoteIdentifier(table), keyed ? QStringLiteral(" ORDER BY rowid") : QString()));
        QStringList rows;
        while (read.Step()) {
            QStringList values;
            for (int i = 0; i < read.ColumnCount(); ++i) {
                const QVariant v = read.ColumnValue(i);
                // Each value is written as its type name and text, so a NULL, an empty string and
                // a number of the same text all differ. Doubles get 17 significant digits, enough
                // to tell apart any two different doubles; 10.25 * 3, for example, prints as
                // "double:30.75".
                values << (v.isNull()
                        ? QStringLiteral("null")
                        : QStringLiteral("%1:%2").arg(v.typeName(),
                            v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                            : v.toString()));
            }
            // Prefixing the table name keeps identical rows of two different tables apart in the
            // one flat list.
            rows << table + QLatin1Char('|') + values.join(QLatin1Char('|'));
        }
        // Without a key, rows put back by an undo may come out in another order. Sorting the text
        // compares these tables by content only.
        if (!keyed)
            rows.sort();
        dump << rows;
    }
    return dump;
}

// Fills the caller's t and returns its address. The amount goes to AmountIn only for ttIncome and
// to AmountOut for every other type, so 2500 as income leaves AmountOut as it was.
TTransaction *transaction(
    TTransaction &t, TDateTime date, int type, int catid, double amount, const QString &notes)
{
    t.Date = date;
    t.TransactionType = type;
    t.Category = catid;
    (type == ttIncome ? t.AmountIn : t.AmountOut) = amount;
    t.Notes = notes;
    return &t;
}

// The returned value is kept by the tests as the new row's id (a.march, a.april, added). The
// transaction lives only for this call.
int addTransaction(
    Tdm &dm, TDateTime date, int type, int catid, double amount, const QString &notes = QString())
{
    TTransaction t;
    return dm.AddTransactionToDB(transaction(t, date, type, catid, amount, notes));
}

// The returned value is used as the category's id, as in a.food and a.salary.
int addCategory(Tdm &dm, const QString &name, int type)
{
    TCategory c;
    c.Name = name;
    c.CategoryType = type;
    return dm.AddCategory(&c, true);
}

// A small budget: two categories, transactions in March and one in April,
// a recurring rent due for three months, a held one, a learned pattern.
struct TArranged {
    // The ids that the step cases act on. All are filled in by arrange.
    int food = 0, salary = 0, march = 0, april = 0, rent = 0, gym = 0;
};

TArranged arrange(Tdm &dm)
{
    TArranged a;
    // Each arranged item is added through its ordinary method, so it is already in the undo
    // history before a case records its own step.
    a.food = addCategory(dm, QStringLiteral("Food"), ctpExpense);
    a.salary = addCategory(dm, QStringLiteral("Salary"), ctpIncome);
    a.march = addTransaction(dm, EncodeDate(2024, 3, 1), ttIncome, a.salary, 2500);
    // These four expenses are added right after a.march and are expected to take the next ids. The
    // set-category case relies on that when it walks a.march + 1 to a.march + 3. Amounts are 10.25
    // times the day: 20.5, 30.75, 41 and 51.25.
    for (int d = 2; d < 6; ++d)
        addTransaction(dm, EncodeDate(2024, 3, d), ttExpense, a.food, 10.25 * d,
            QStringLiteral("shop %1").arg(d));
    // The only April transaction, which the delete case removes to empty that month.
    a.april = addTransaction(dm, EncodeDate(2024, 4, 9), ttExpense, a.food, 99.99);
    TSchedule s;
    // Starting 70 days back, a monthly schedule has three dates due by today (about 70, 40 and 10
    // days ago). That is the 3 the process case expects.
    s.Date = Today() - 70;
    s.ScheduleType = 4; // monthly
    s.TransactionType = ttExpense;
    s.AmountOut = 700;
    s.Category = a.food;
    s.Notes = QStringLiteral("rent");
    a.rent = dm.AddScheduleToDB(&s);
    // A held schedule dated three days back. It belongs to no category and is the one the edit
    // case changes.
    TSchedule held;
    held.Date = Today() - 3;
    held.ScheduleType = 1;
    held.Hold = true;
    held.AmountOut = 30;
    held.Notes = QStringLiteral("gym");
    a.gym = dm.AddScheduleToDB(&held);
    // Learned as Food here. The import case learns it again as Salary, so undoing the import has
    // to put the Food mapping back.
    dm.LearnImportPattern(QStringLiteral("coffee"), a.food);
    return a;
}

struct TStepCase {
    // Used in the trace message that names the failing case.
    const char *name;
    QString stepName; // as the Edit menu names it
    // Must make exactly one undoable change to the file. The test checks that the undo count grows
    // by one.
    std::function<void(TBudgetFixture &, const TArranged &)> act;
};

// The cases are built on each call, and every act works on the arranged ids it is given.
QList<TStepCase> stepCases()
{
    return {
        { "add transaction", QStringLiteral("Add Transaction"),
            [](TBudgetFixture &b, const TArranged &a) {
                addTransaction(*b.dm, EncodeDate(2024, 7, 1), ttExpense, a.food, 5);
            } },
        { "edit transaction", QStringLiteral("Edit Transaction"),
            [](TBudgetFixture &b, const TArranged &a) {
                TTransaction t;
                ASSERT_TRUE(b.dm->GetTransactionData(a.april, &t));
                t.Date = EncodeDate(2024, 5, 2);
                t.AmountOut = 12.34;
                b.dm->UpdateTransactionInDB(&t);
            } },
        { "delete the month's only transaction", QStringLiteral("Delete Transaction"),
            [](TBudgetFixture &b, const TArranged &a) { b.dm->DeleteTransaction(a.april); } },
        { "set the category of many", QStringLiteral("Set Category (3 transactions)"),
            [](TBudgetFixture &b, const TArranged &a) {
                // The step object is held across all three updates, so together they make one
                // step. That step is named with the count of 3.
                const TUndoStep step(b.dm->History, TUndoKind::SetCategory);
                for (int tid = a.march + 1; tid < a.march + 4; ++tid)
                    b.dm->UpdateTransactionCategoryInDB(tid, a.salary);
            } },
        { "add category", QStringLiteral("Add Category Travel"),
            [](TBudgetFixture &b, const TArranged &) {
                addCategory(*b.dm, QStringLiteral("Travel"), ctpExpense);
            } },
        { "edit category", QStringLiteral("Edit Category Groceries"),
            [](TBudgetFixture &b, const TArranged &a) {
                // Works on a copy of the category, and the change reaches the file only through
                // UpdateCategory.
                TCategory c = *b.dm->GetCategoryById(0, a.food);
                c.Name = QStringLiteral("Groceries");
                c.GroupName = QStringLiteral("Home");
                b.dm->UpdateCategory(&c);
            } },
        { "delete category with replacement", QStringLiteral("Delete Category Food"),
            [](TBudgetFixture &b, const TArranged &a) {
                // The step is given the category's name, which shows in its expected name. Moving
                // Food's transactions to Salary and deleting Food then undo as one step.
                const TUndoStep step(
                    b.dm->History, TUndoKind::DeleteCategory, b.dm->GetCategoryNameById(0, a.food));
                ASSERT_TRUE(b.dm->ReplaceCategory(a.food, a.salary));
                b.dm->DeleteCategory(a.food);
            } },
        { "add recurring", QStringLiteral("Add Recurring Transaction"),
            [](TBudgetFixture &b, const TArranged &) {
                TSchedule s;
                s.Date = EncodeDate(2024, 9, 1);
                s.ScheduleType = 4;
                s.AmountIn = 100;
                s.TransactionType = ttIncome;
                b.dm->AddScheduleToDB(&s);
            } },
        { "edit recurring", QStringLiteral("Edit Recurring Transaction"),
            [](TBudgetFixture &b, const TArranged &a) {
                // RefreshRecurring loads the schedule rows so that Locate can move to the gym row.
                // FillSchedule then reads that row, and the Id is set again before the update.
                b.dm->RefreshRecurring(0);
                ASSERT_TRUE(b.dm->tmSchedule->Locate(QStringLiteral("atid"), a.gym));
                TSchedule s;
                ASSERT_TRUE(b.dm->FillSchedule(&s));
                s.Id = a.gym;
                s.EndDate = EncodeDate(2030, 1, 1);
                s.Notes = QStringLiteral("swimming");
                b.dm->UpdateScheduleInDB(&s);
            } },
        { "delete recurring", QStringLiteral("Delete Recurring Transaction"),
            [](TBudgetFixture &b, const TArranged &a) { b.dm->DeleteSchedule(a.rent); } },
        { "process recurring", QStringLiteral("Process Recurring Transaction (3 transactions)"),
            [](TBudgetFixture &b, const TArranged &) {
                // Refreshing first lets ProcessSchedule see the three rent dates that arrange left
                // due.
                b.dm->RefreshRecurring(0);
                EXPECT_EQ(b.dm->ProcessSchedule(), 3);
            } },
        { "approve due items", QStringLiteral("Approve Due Transactions (2 transactions)"),
            [](TBudgetFixture &b, const TArranged &) {
                // The hook picks the first and third of the transactions offered for approval.
                // This matches the two named in the expected step name.
                b.hooks.OnApproveTransactions = [](const std::vector<TTransaction *> &) {
                    return std::vector<int> { 0, 2 };
                };
                EXPECT_GT(b.dm->ApproveScheduledTransactions(0), 0);
            } },
        { "import with learned patterns", QStringLiteral("Import (3 transactions)"),
            [](TBudgetFixture &b, const TArranged &a) {
                // A single step spans both pattern changes and the three inserts. Undo therefore
                // has to restore the old coffee mapping, drop the bakery one and remove the rows.
                const TUndoStep step(b.dm->History, TUndoKind::Import);
                b.dm->LearnImportPattern(QStringLiteral("coffee"), a.salary);
                b.dm->LearnImportPattern(QStringLiteral("bakery"), a.food);
                // The three inserts are written in one database transaction, which becomes lasting
                // only at Commit.
                TTransactionScope scope(b.dm->dbConnection);
                for (int d = 1; d <= 3; ++d)
                    addTransaction(*b.dm, EncodeDate(2024, 6, d), ttExpense, a.food, d,
                        QStringLiteral("bakery"));
                scope.Commit();
            } },
        { "bulk delete by date range", QStringLiteral("Delete Date Range (5 transactions)"),
            [](TBudgetFixture &b, const TArranged &) {
                // March 2 to April 30 holds the four March food expenses and the April one, five
                // in all. The salary on March 1 stays.
                b.dm->DeleleTransactionsInDateRange(
                    EncodeDate(2024, 3, 2), EncodeDate(2024, 4, 30));
            } },
        { "initial category set-up", QStringLiteral("Initial Categories"),
            [](TBudgetFixture &b, const TArranged &) {
                // The hook is handed a function that adds one category. It adds three expense
                // categories and returns true so that the set-up goes on.
                b.hooks.OnInitialCategories
                    = [](const auto &, const std::function<int(TCategory &)> &add) {
                          for (const char *name : { "Rent", "Car", "Gifts" }) {
                              TCategory c;
                              c.Name = QLatin1String(name);
                              c.CategoryType = ctpExpense;
                              add(c);
                          }
                          return true;
                      };
                EXPECT_TRUE(b.dm->CategoriesInitialSetup());
            } },
    };
}

class UndoHistoryTest : public BudgetTest {
protected:
    QStringList dump() { return dumpFile(dm().dbConnection); }
};

} // namespace

// Each kind of step, on a plain and on a protected file. Every case ends
// undone, so the next one starts from the same arranged file.
TEST(UndoHistorySteps, UndoAndRedoLeaveEveryTableAsBeforeAndAfter)
{
    // Each pass starts from a new budget. The protected pass sets a password and reloads, checking
    // that the file is encrypted before anything is arranged.
    for (const bool protectedFile : { false, true }) {
        TBudgetFixture budget;
        Tdm &dm = *budget.dm;
        if (protectedFile) {
            ASSERT_TRUE(dm.SetDBPassword(QStringLiteral("secret")));
            dm.InitData();
            ASSERT_TRUE(dm.dbConnection.Encrypted());
        }
        const TArranged a = arrange(dm);
        // Taken once per pass. Every case ends with an undo, so every case is compared against
        // this same state.
        const QStringList before = dumpFile(dm.dbConnection);
        for (const TStepCase &c : stepCases()) {
            SCOPED_TRACE(std::string(c.name) + (protectedFile ? " (protected)" : " (plain)"));
            const int stepsBefore = dm.History.UndoCount();
            c.act(budget, a);
            const QStringList after = dumpFile(dm.dbConnection);
            // Checks that the act changed the file. Without this, an act that did nothing would
            // pass every before-and-after comparison.
            ASSERT_NE(before, after);
            ASSERT_EQ(dm.History.UndoCount(), stepsBefore + 1);
            EXPECT_EQ(dm.UndoStepName(*dm.History.NextUndo()), c.stepName);

            EXPECT_TRUE(dm.UndoLastStep().Done);
            ASSERT_EQ(dumpFile(dm.dbConnection), before);
            ASSERT_TRUE(dm.History.CanRedo());
            EXPECT_EQ(dm.UndoStepName(*dm.History.NextRedo()), c.stepName);
            EXPECT_TRUE(dm.RedoLastStep().Done);
            EXPECT_EQ(dumpFile(dm.dbConnection), after);
            // The redone step is taken back as well as the first time.
            EXPECT_TRUE(dm.UndoLastStep().Done);
            ASSERT_EQ(dumpFile(dm.dbConnection), before);
        }
    }
}

TEST_F(UndoHistoryTest, UndoesSeveralStepsInARowAndANewChangeClearsRedo)
{
    const TArranged a = arrange(dm());
    // states[0] is the arranged file, and states[1] to states[3] follow the add, the transaction
    // delete and the category delete.
    QList<QStringList> states { dump() };
    const int added = addTransaction(dm(), EncodeDate(2024, 3, 20), ttExpense, a.food, 1);
    states << dump();
    dm().DeleteTransaction(a.march);
    states << dump();
    dm().DeleteCategory(a.salary);
    states << dump();

    // Undoing step i + 1 must give back states[i]: first the category delete (states[2]), then
    // down to the arranged file (states[0]).
    for (int i = 2; i >= 0; --i) {
        const TUndoPlace place = dm().UndoLastStep();
        EXPECT_TRUE(place.Done);
        EXPECT_EQ(dump(), states[i]) << i;
    }
    // Undoing the add took the new row away: the place names it and its day.
    const TUndoPlace gone = dm().RedoLastStep();
    EXPECT_EQ(gone.Table, QStringLiteral("transactions"));
    EXPECT_EQ(gone.RowId, added);
    EXPECT_TRUE(gone.Exists);
    EXPECT_EQ(gone.Date.toString(), QStringLiteral("2024-03-20"));
    EXPECT_EQ(dump(), states[1]);
    // Three steps were undone and one was redone, which leaves two to redo.
    EXPECT_EQ(dm().History.RedoCount(), 2);

    // A new change after undoing clears whatever was left to redo.
    addTransaction(dm(), EncodeDate(2024, 3, 21), ttExpense, a.food, 2);
    EXPECT_FALSE(dm().History.CanRedo());
    EXPECT_FALSE(dm().RedoLastStep().Done);
    // Undoes only the new add, which brings back the file as it was after the redo.
    dm().UndoLastStep();
    EXPECT_EQ(dump(), states[1]);
}

// A new change after undoing an add takes the freed number again, as the
// file would have without the step.
TEST_F(UndoHistoryTest, CountersComeBackWithTheRows)
{
    // Suppose the first add gets id N and the second N + 1. Undoing the second restores the id
    // counter as well, so the next add gets N + 1 again.
    const int first = addTransaction(dm(), EncodeDate(2024, 1, 1), ttExpense, 0, 1);
    addTransaction(dm(), EncodeDate(2024, 1, 2), ttExpense, 0, 2);
    dm().UndoLastStep();
    EXPECT_EQ(addTransaction(dm(), EncodeDate(2024, 1, 3), ttExpense, 0, 3), first + 1);
}

TEST_F(UndoHistoryTest, TheHistoryIsKeptInMemoryOnly)
{
    addTransaction(dm(), EncodeDate(2024, 1, 1), ttExpense, 0, 1);
    // For SQLite, temp_store 2 keeps temporary tables in memory.
    EXPECT_EQ(budget.Value(QStringLiteral("PRAGMA temp_store")).toInt(), 2);
    TStatement list(dm().dbConnection, QStringLiteral("PRAGMA database_list"));
    while (list.Step()) {
        // The temp database lists an empty file name when it has no file on disk.
        if (list.ColumnValue(1).toString() == QLatin1String("temp")) {
            EXPECT_EQ(list.ColumnValue(2).toString(), QString());
        }
    }
}

// What ends the history and what keeps it; each file command is followed by
// the reload the main window does.
TEST(UndoHistoryEnd, EndsWhenTheFileIsReplacedOrAnotherIsChosen)
{
    struct Case {
        const char *name;
        std::function<void(Tdm &)> command;
        // Holds the reason the Ended signal must carry, or nothing when the command must leave the
        // history alone.
        std::optional<TUndoEnd> ended; // none: the history goes on
    };
    const Case cases[] = {
        { "compact", [](Tdm &dm) { EXPECT_TRUE(dm.CompactDatabase()); }, TUndoEnd::Compacted },
        { "another file",
            [](Tdm &dm) {
                auto entry = std::make_unique<TBudgetFile>();
                entry->FileName = dm.GetNewBudgetFileName(false);
                entry->Alias = QStringLiteral("Other");
                ASSERT_TRUE(dm.CreateDataBaseFile(entry->FileName));
                dm.ChangeDatabaseTo(dm.AddBudgetFile(std::move(entry)));
            },
            TUndoEnd::OtherFile },
        { "restore",
            [](Tdm &dm) {
                ASSERT_TRUE(dm.DoBackup(true));
                // Restores the backup just made over the open file.
                dm.RestoreDatabase(dm.ExistingBackups().constLast(), dm.GetDBFileName());
            },
            TUndoEnd::Restored },
        { "password", [](Tdm &dm) { EXPECT_TRUE(dm.SetDBPassword(QStringLiteral("pw"))); },
            TUndoEnd::PasswordChanged },
        { "another program writes",
            [](Tdm &dm) {
                // A second connection, opened with the same password, changes every transaction
                // outside the open budget's own connection.
                TDatabase other;
                other.Open(dm.GetDBFileName(), dm.password);
                other.Execute(QStringLiteral("UPDATE transactions SET notes='theirs'"));
            },
            TUndoEnd::ChangedOutside },
        { "backup", [](Tdm &dm) { EXPECT_TRUE(dm.DoBackup(true)); }, std::nullopt },
        { "the same file chosen again", [](Tdm &dm) { dm.ChangeDatabaseTo(dm.CurrentBudgetFile); },
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TBudgetFixture budget;
        Tdm &dm = *budget.dm;
        // Only the second add comes after the snapshot. Where the history goes on, undoing that
        // one step has to give back this file.
        addTransaction(dm, EncodeDate(2024, 2, 1), ttExpense, 0, 1);
        const QStringList before = dumpFile(dm.dbConnection);
        addTransaction(dm, EncodeDate(2024, 2, 2), ttExpense, 0, 2);
        // The spy starts after the two adds, so it counts only what the command and the reload
        // emit.
        QSignalSpy ended(&dm.History, &TUndoHistory::Ended);
        c.command(dm);
        dm.InitData();
        // An ending is expected to be signalled exactly once with its reason, to leave nothing to
        // undo, and to have a text for the user.
        if (c.ended) {
            ASSERT_EQ(ended.count(), 1);
            EXPECT_EQ(ended.at(0).at(0).value<TUndoEnd>(), *c.ended);
            EXPECT_FALSE(dm.History.CanUndo());
            EXPECT_FALSE(dm.UndoLastStep().Done);
            EXPECT_FALSE(dm.UndoEndText(*c.ended).isEmpty());
        } else {
            EXPECT_EQ(ended.count(), 0);
            EXPECT_TRUE(dm.UndoLastStep().Done);
            EXPECT_EQ(dumpFile(dm.dbConnection), before);
        }
    }
}

// One transaction needs no count in brackets, in any language's brackets.
TEST(UndoStepNames, AStepOfOneTransactionNamesNoCount)
{
    TBudgetFixture budget;
    Tdm &dm = *budget.dm;
    const struct {
        TUndoKind kind;
        const char *text; // the language's text, empty: the built-in English one
        int count;
        const char *expected;
    } cases[] = {
        { TUndoKind::Import, "", 1, "Import" },
        { TUndoKind::Import, "", 2, "Import (2 transactions)" },
        { TUndoKind::SetCategory, "", 1, "Set Category" },
        { TUndoKind::Import, "Импорт (операций: %d)", 1, "Импорт" },
        { TUndoKind::Import, "导入（%d 笔交易）", 1, "导入" },
        { TUndoKind::Import, "导入（%d 笔交易）", 12, "导入（12 笔交易）" },
    };
    // Read before the loop so that cases with no text of their own get English back rather than
    // the previous case's text.
    const QString english = dm.Text(30219);
    for (const auto &c : cases) {
        // Every case installs its text under that id first, so no translation carries over from
        // the case before it.
        dm.Translate(30219, *c.text ? QString::fromUtf8(c.text) : english);
        TUndoStepInfo step;
        step.Kind = c.kind;
        step.Count = c.count;
        EXPECT_EQ(dm.UndoStepName(step), QString::fromUtf8(c.expected)) << c.text << c.count;
    }
}
