// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/settings_store.h"
#include "data/data_module.h"
#include "support/budget_fixture.h"

#include <gtest/gtest.h>

namespace {

// Rows are written with raw SQL and read back through tmTransactions, the module's view of the
// shown period, or counted straight from the file.
class TransactionStore : public BudgetTest {
protected:
    // Stores a row as given (time of day included), bypassing the store.
    int insertRow(const QString &tdate, double inflow, double outflow, int catid,
        const QString &notes = QString(), int type = ttExpense)
    {
        dm().dbConnection.Execute(
            QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, "
                           "notes, atid) VALUES (:d, :i, :o, :c, :t, :n, 0)"),
            { { QStringLiteral(":d"), tdate }, { QStringLiteral(":i"), inflow },
                { QStringLiteral(":o"), outflow }, { QStringLiteral(":c"), catid },
                { QStringLiteral(":t"), type }, { QStringLiteral(":n"), notes } });
        // The returned id is the tid of the new row.
        return static_cast<int>(dm().dbConnection.LastInsertId());
    }
    int addCategory(const QString &name, int type)
    {
        TCategory category;
        category.Name = name;
        category.CategoryType = type;
        return dm().AddCategory(&category, true);
    }
    void showMonth(int year, int month)
    {
        dm().FromDate = EncodeDate(year, month, 1);
        // The end is built from the month's last day plus kLastMillisecondOfDay plus one. The
        // reload then passes 0 rather than a transaction id to select.
        dm().ToDate = EncodeDate(year, month, DaysInMonth(year, month)) + kLastMillisecondOfDay + 1;
        dm().RefreshTransactions(0);
    }
    TDataSet &table() { return *dm().tmTransactions; }
    int currentTid() { return table().FieldByName(QStringLiteral("tid"))->AsInteger(); }
    // Walks the rows by record number from 0, so the result follows the view's current filter and
    // sort.
    QStringList shownNotes()
    {
        QStringList notes;
        for (int recNo = 0; recNo < table().RecordCount(); ++recNo)
            notes << table().ValueAt(recNo, table().FieldIndex(QStringLiteral("notes"))).toString();
        return notes;
    }
    // Counts rows in the file itself, bypassing the view. The where text is spliced into the SQL
    // as it stands.
    int count(const QString &where = QStringLiteral("1=1"))
    {
        return budget.Value(QStringLiteral("SELECT count(*) FROM transactions WHERE ") + where)
            .toInt();
    }
};

} // namespace

TEST_F(TransactionStore, MonthPeriodRunsFromFirstDayThroughLastDayWhateverTheTime)
{
    const int food = addCategory(QStringLiteral("Food"), ctpExpense);
    insertRow(QStringLiteral("2023-12-31 23:59:59"), 0, 1, food, QStringLiteral("before"));
    insertRow(QStringLiteral("2024-02-01"), 0, 2, food, QStringLiteral("after"));
    insertRow(QStringLiteral("2024-01-31 23:30:00"), 0, 3.25, food, QStringLiteral("last day"));
    insertRow(QStringLiteral("2024-01-01"), 7.5, 0, 0, QStringLiteral("first day"), ttIncome);

    // 23:59:59 on 31 December and 1 February fall outside the month. 23:30 on 31 January falls
    // inside it.
    showMonth(2024, 1);

    EXPECT_EQ(
        shownNotes(), QStringList({ QStringLiteral("first day"), QStringLiteral("last day") }));
    table().Last();
    // The view shows the category name next to the row and the type as text.
    EXPECT_EQ(table().FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Food"));
    EXPECT_DOUBLE_EQ(table().FieldByName(QStringLiteral("outflow"))->AsFloat(), 3.25);
    EXPECT_EQ(
        table().FieldByName(QStringLiteral("typeid"))->DisplayText(), QStringLiteral("Expense"));
    table().First();
    EXPECT_EQ(
        table().FieldByName(QStringLiteral("typeid"))->DisplayText(), QStringLiteral("Income"));
    // An inflow shows two decimals, and a zero outflow shows as a single blank.
    EXPECT_EQ(table().FieldByName(QStringLiteral("inflow"))->DisplayText(), QStringLiteral("7.50"));
    EXPECT_EQ(table().FieldByName(QStringLiteral("outflow"))->DisplayText(), QStringLiteral(" "));
}

TEST_F(TransactionStore, PrepareDataSetReportsOnlyRealChanges)
{
    TQuery *query = dm().quTransactions;
    // The first call reports a change. Moving the start to 08:00 and the end to near the end of
    // the same day changes no day, so it reports none. Moving the end to March reports one.
    EXPECT_TRUE(Tdm::PrepareDataSet(query, EncodeDate(2024, 1, 1), EncodeDate(2024, 2, 1)));
    // The same days with a time of day are no change.
    EXPECT_FALSE(Tdm::PrepareDataSet(query, EncodeDateTime(2024, 1, 1, 8, 0, 0),
        EncodeDate(2024, 2, 1) + kLastMillisecondOfDay));
    EXPECT_TRUE(Tdm::PrepareDataSet(query, EncodeDate(2024, 1, 1), EncodeDate(2024, 3, 1)));
    EXPECT_EQ(query->ParamByName(QStringLiteral("to_date")).DataType, TFieldType::ftDate);
    // Asking for a parameter the query does not have gives false.
    EXPECT_FALSE(Tdm::RefreshParameter(query, QStringLiteral("missing"), TFieldType::ftDate, 1.0));
}

TEST_F(TransactionStore, TestFilterMatchesTextAndAmountBeginnings)
{
    struct Case {
        const char *filter;
        const char *name;
        const char *notes;
        double inflow;
        double outflow;
        bool accepted;
    };
    // An empty filter accepts everything. Text matches anywhere in the name or the notes, such as
    // "room 312". An amount matches only at its start: 1234.56 and 120 begin with "12", but 112
    // does not. 12.55 begins with "12.5", but 12.05 does not. "-5" never matches a positive
    // amount. "food_@_" needs a name that ends in food, and "_@_gro" needs notes that begin with
    // gro.
    const Case cases[] = {
        { "", "", "", 0, 0, true },
        { "12", "Rent 12", "", 0, 0, true },
        { "12", "", "room 312", 0, 0, true },
        { "12", "", "", 12, 0, true },
        { "12", "", "", 0, 12.5, true },
        { "12", "", "", 120, 0, true },
        { "12", "", "", 0, 1234.56, true },
        { "12", "", "", 0, 112, false },
        { "12.5", "", "", 12.5, 0, true },
        { "12.5", "", "", 0, 12.55, true },
        { "12.5", "", "", 12.05, 0, false },
        { "-5", "", "", 5, 0, false },
        { "-5", "", "", 0, 5, false },
        // The joints: "_@_" marks the end of the name and the start of the notes.
        { "food_@_", "Food", "", 0, 0, true },
        { "food_@_", "Seafood market", "", 0, 0, false },
        { "food_@_", "Food market", "", 0, 0, false },
        { "_@_gro", "Food", "Groceries", 0, 0, true },
        { "_@_gro", "Food", "Big groceries", 0, 0, false },
        // Called directly, upper-case letters never match the lower-cased text.
        { "FOOD", "Food", "FOOD", 0, 0, false },
    };
    for (const Case &c : cases) {
        // The message names every field of the case, so a failure points to its row.
        EXPECT_EQ(Tdm::TestFilter(QLatin1String(c.filter), QLatin1String(c.name),
                      QLatin1String(c.notes), c.inflow, c.outflow),
            c.accepted)
            << c.filter << " / " << c.name << " / " << c.notes << " / " << c.inflow << " / "
            << c.outflow;
    }
}

TEST_F(TransactionStore, SearchFilterOfTheViewIsTrimmedLowerCasedAndKeptOverReloads)
{
    const int food = addCategory(QStringLiteral("Food"), ctpExpense);
    const int fuel = addCategory(QStringLiteral("Fuel"), ctpExpense);
    insertRow(QStringLiteral("2024-03-02"), 0, 20, food, QStringLiteral("b"));
    insertRow(QStringLiteral("2024-03-03"), 0, 40, fuel, QStringLiteral("c"));
    insertRow(QStringLiteral("2024-03-04"), 0, 30, food, QStringLiteral("a"));
    showMonth(2024, 3);

    // The stored filter is trimmed and lower-cased. Only the Food rows are left, in date order: b,
    // then a.
    dm().SetViewFilter(Tdm::veTransactions, QStringLiteral("  FOOD "));
    EXPECT_EQ(dm().Filters[Tdm::veTransactions], QStringLiteral("food"));
    EXPECT_EQ(shownNotes(), QStringList({ QStringLiteral("b"), QStringLiteral("a") }));

    // A reload keeps filter and sort and selects the transaction asked for.
    dm().SortMemoryDataset(QStringLiteral("notes"), true);
    TTransaction added;
    added.Date = EncodeDate(2024, 3, 9);
    added.TransactionType = ttExpense;
    added.AmountOut = 5;
    added.Category = food;
    added.Notes = QStringLiteral("z");
    const int id = dm().AddTransactionToDB(&added);
    // This row bypasses the module, so only the reload below brings it into the view.
    insertRow(QStringLiteral("2024-03-10"), 0, 1, food, QStringLiteral("m"));
    // The reload keeps the filter and the sort, so the raw row m takes its place among the notes.
    // The current row is the one with the id passed.
    dm().RefreshTransactions(id);
    EXPECT_EQ(shownNotes(),
        QStringList({ QStringLiteral("z"), QStringLiteral("m"), QStringLiteral("b"),
            QStringLiteral("a") }));
    EXPECT_EQ(currentTid(), id);
    EXPECT_TRUE(table().Filtered());

    dm().SetViewFilter(Tdm::veTransactions, QString());
    // An empty filter shows all five rows again.
    EXPECT_EQ(table().RecordCount(), 5);
    // A number searches the amounts.
    dm().SetViewFilter(Tdm::veTransactions, QStringLiteral("4"));
    EXPECT_EQ(shownNotes(), QStringList({ QStringLiteral("c") }));
}

TEST_F(TransactionStore, FixTransactionTypeRepairsInvalidTypesFromCategoryAndAmounts)
{
    const int expense = addCategory(QStringLiteral("Food"), ctpExpense);
    const int income = addCategory(QStringLiteral("Salary"), ctpIncome);
    struct Case {
        int type;
        int category;
        double in;
        double out;
        int fixedType;
        double fixedIn;
        double fixedOut;
    };
    // Only types 0 and 7 are repaired here, by netting the amounts. In an expense category, 10 in
    // and 4 out become a refund of 6. In an income category, they become income of 6. With the
    // unknown category 999, 4 in and 10 out become an expense of 6. With no category and only
    // inflow 5, the row becomes income.
    const Case cases[] = {
        { 0, expense, 10, 4, ttRefund, 6, 0 },
        { 0, income, 10, 4, ttIncome, 6, 0 },
        { 0, 999, 4, 10, ttExpense, 0, 6 },
        { 7, 0, 5, 0, ttIncome, 5, 0 },
        { 0, expense, 0, 3, ttExpense, 0, 3 },
        // Valid types are left alone, amounts included.
        { ttExpense, income, 10, 4, ttExpense, 10, 4 },
        { ttRefund, 0, 1, 2, ttRefund, 1, 2 },
    };
    for (const Case &c : cases) {
        TTransaction t;
        t.TransactionType = c.type;
        t.Category = c.category;
        t.AmountIn = c.in;
        t.AmountOut = c.out;
        dm().FixTransactionType(&t);
        EXPECT_EQ(t.TransactionType, c.fixedType) << c.type << " " << c.category;
        EXPECT_DOUBLE_EQ(t.AmountIn, c.fixedIn) << c.type << " " << c.category;
        EXPECT_DOUBLE_EQ(t.AmountOut, c.fixedOut) << c.type << " " << c.category;
    }
}

TEST_F(TransactionStore, AddedTransactionKeepsTheDayAndAtMost200CharactersOfNotes)
{
    const int food = addCategory(QStringLiteral("Food"), ctpExpense);
    TTransaction t;
    // For a refund, the amount goes into AmountIn. The time of day and the 250-letter notes are
    // kept in t until the row is stored.
    dm().AssignTransaction(&t, EncodeDateTime(2024, 5, 6, 14, 30, 0), ttRefund,
        dm().GetCategoryIndex(ttRefund, food), 12.34567, QString(250, QLatin1Char('n')));
    t.Reference = QStringLiteral("REF-1");
    t.AutoId = 3;
    EXPECT_EQ(t.Category, food);
    EXPECT_DOUBLE_EQ(t.AmountIn, 12.34567);
    EXPECT_EQ(t.AmountOut, 0);
    // Cleared so the test can see that adding a row sets it again.
    dm().Dirty = false;

    const int id = dm().AddTransactionToDB(&t);

    EXPECT_GT(id, 0);
    EXPECT_EQ(t.Id, id);
    EXPECT_TRUE(dm().Dirty);
    // Stored: only the day, 200 letters of notes, an inflow rounded to four decimals (12.34567
    // becomes 12.3457) and a filled stamp.
    EXPECT_EQ(budget.Value(QStringLiteral("SELECT tdate FROM transactions")).toString(),
        QStringLiteral("2024-05-06"));
    EXPECT_EQ(budget.Value(QStringLiteral("SELECT length(notes) FROM transactions")).toInt(), 200);
    EXPECT_DOUBLE_EQ(
        budget.Value(QStringLiteral("SELECT inflow FROM transactions")).toDouble(), 12.3457);
    EXPECT_FALSE(budget.Value(QStringLiteral("SELECT stamp FROM transactions")).isNull());

    TTransaction read;
    ASSERT_TRUE(dm().GetTransactionData(id, &read));
    EXPECT_EQ(read.Date, EncodeDate(2024, 5, 6));
    EXPECT_EQ(read.TransactionType, ttRefund);
    EXPECT_EQ(read.Category, food);
    EXPECT_EQ(read.AutoId, 3);
    EXPECT_EQ(read.Reference, QStringLiteral("REF-1"));
    EXPECT_EQ(read.Notes.size(), 200);
    // Id 0 and an id past the last row both report false.
    EXPECT_FALSE(dm().GetTransactionData(0, &read));
    EXPECT_FALSE(dm().GetTransactionData(id + 1, &read));
}

TEST_F(TransactionStore, UpdateChangesTheStoredRowAndIgnoresUnstoredOrMissingIds)
{
    const int id = insertRow(QStringLiteral("2024-01-10"), 0, 5, 0, QStringLiteral("old"));
    TTransaction t;
    ASSERT_TRUE(dm().GetTransactionData(id, &t));
    dm().Dirty = false;

    // Ids 0 and -1 and an id that does not exist leave the file and Dirty untouched.
    for (int missing : { 0, -1, id + 100 }) {
        TTransaction other;
        other.Id = missing;
        other.Notes = QStringLiteral("never");
        dm().UpdateTransactionInDB(&other);
    }
    EXPECT_FALSE(dm().Dirty);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count(QStringLiteral("notes='never'")), 0);

    t.Notes = QStringLiteral("new");
    t.AmountOut = 8;
    dm().UpdateTransactionInDB(&t);
    EXPECT_TRUE(dm().Dirty);
    EXPECT_EQ(count(QStringLiteral("notes='new' and outflow=8")), 1);
}

TEST_F(TransactionStore, SearchTransactionReferenceBindsTheTextAndGivesZeroWhenNotFound)
{
    const int id = insertRow(QStringLiteral("2024-01-10"), 0, 5, 0);
    // The apostrophe is doubled in the SQL text, so the stored reference is O'Brien #7.
    budget.Sql(QStringLiteral("UPDATE transactions SET reference='O''Brien #7'"));

    // A blank reference gives 0. Blanks around the text are trimmed before matching. A shorter
    // prefix does not match, the quoted text is matched as a literal, and a closed file gives 0.
    EXPECT_EQ(dm().SearchTransactionReference(QStringLiteral("  ")), 0);
    EXPECT_EQ(dm().SearchTransactionReference(QStringLiteral(" O'Brien #7 ")), id);
    EXPECT_EQ(dm().SearchTransactionReference(QStringLiteral("O'Brien")), 0);
    EXPECT_EQ(dm().SearchTransactionReference(QStringLiteral("x' OR '1'='1")), 0);
    dm().DBConnectionClose();
    EXPECT_EQ(dm().SearchTransactionReference(QStringLiteral("O'Brien #7")), 0);
}

TEST_F(TransactionStore, AStoredReferenceIsFoundAgainByTheTextItCameFrom)
{
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    const struct {
        const char *label;
        QString reference;
    } cases[] = {
        { "64 characters", QString(63, QLatin1Char('a')) + QLatin1Char('Z') },
        { "200 characters", QString(200, QLatin1Char('b')) },
        { "exactly 63", QString(63, QLatin1Char('c')) },
        { "trailing blanks", QStringLiteral("FIT-4  ") },
        { "leading blanks", QStringLiteral("  FIT-5") },
        { "blank at the cut", QString(62, QLatin1Char('d')) + QStringLiteral(" tail") },
        { "character split by the cut",
            QString(62, QLatin1Char('e')) + face + QStringLiteral("x") },
    };
    for (const auto &c : cases) {
        TTransaction t;
        t.Reference = c.reference;
        const int id = dm().AddTransactionToDB(&t);
        ASSERT_GT(id, 0) << c.label;
        EXPECT_EQ(dm().SearchTransactionReference(c.reference), id) << c.label;

        // What comes back from the file is looked up the same way and stays as it is when
        // the transaction is saved again.
        TTransaction read;
        ASSERT_TRUE(dm().GetTransactionData(id, &read)) << c.label;
        // References longer than 63 come back cut to 63 or fewer. The lookup must still find the
        // row by the full text it came from, and saving again must not change the stored form.
        EXPECT_LE(read.Reference.size(), 63) << c.label;
        EXPECT_EQ(dm().SearchTransactionReference(read.Reference), id) << c.label;
        dm().UpdateTransactionInDB(&read);
        TTransaction again;
        ASSERT_TRUE(dm().GetTransactionData(id, &again)) << c.label;
        EXPECT_EQ(again.Reference, read.Reference) << c.label;
    }
    // Each case added exactly one row, so the count equals the number of cases.
    EXPECT_EQ(count(), static_cast<int>(std::size(cases)));

    // Rows written by earlier versions hold the reference cut as it came.
    const QString oldForm = QString(62, QLatin1Char('f')) + QStringLiteral(" g");
    const int old = insertRow(QStringLiteral("2024-01-10"), 0, 5, 0);
    // The first 63 letters are 62 f's and a blank, so the stored form ends in a blank. The full
    // text still finds the row.
    budget.Sql(QStringLiteral("UPDATE transactions SET reference='%1' WHERE tid=%2")
                   .arg(oldForm.left(63))
                   .arg(old));
    EXPECT_EQ(dm().SearchTransactionReference(oldForm), old);
}

TEST_F(TransactionStore, NotesHoldingANulCharacterAreReadBackWhole)
{
    TTransaction t;
    t.Notes = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    t.Reference = QStringLiteral("R") + QChar(0) + QStringLiteral("S");
    const int id = dm().AddTransactionToDB(&t);

    TTransaction read;
    ASSERT_TRUE(dm().GetTransactionData(id, &read));
    // A NUL inside the notes or the reference does not cut the text short.
    EXPECT_EQ(read.Notes, t.Notes);
    EXPECT_EQ(read.Reference, t.Reference);
    EXPECT_EQ(dm().SearchTransactionReference(t.Reference), id);
    // A reference that stops where the NUL begins is not taken as a match.
    EXPECT_EQ(dm().SearchTransactionReference(QStringLiteral("R")), 0);
}

TEST_F(TransactionStore, DateRangeDeleteIncludesBothDaysAndMatchesTheCount)
{
    insertRow(QStringLiteral("2024-01-09"), 0, 1, 0);
    insertRow(QStringLiteral("2024-01-10"), 0, 1, 0);
    insertRow(QStringLiteral("2024-01-10 18:00:00"), 0, 1, 0);
    insertRow(QStringLiteral("2024-01-11"), 0, 1, 0);
    // Noon on 10 January. The count and the delete go by whole days, so the row at 18:00 on that
    // day is included.
    const TDateTime day = EncodeDateTime(2024, 1, 10, 12, 0, 0);

    // Reversed bounds select nothing.
    EXPECT_EQ(dm().GetTransactionCount(day, day - 1), 0);
    dm().DeleleTransactionsInDateRange(day, day - 1);
    EXPECT_EQ(count(), 4);

    // Both rows dated 10 January are counted, and only those two are deleted.
    EXPECT_EQ(dm().GetTransactionCount(day, day), 2);
    dm().DeleleTransactionsInDateRange(day, day);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count(QStringLiteral("tdate like '2024-01-10%'")), 0);

    dm().DeleteAllTransactions();
    EXPECT_EQ(count(), 0);
}

TEST_F(TransactionStore, DeleteAndCategoryChangeOfOneTransaction)
{
    const int food = addCategory(QStringLiteral("Food"), ctpExpense);
    const int keep = insertRow(QStringLiteral("2024-01-10"), 0, 1, 0, QStringLiteral("keep"));
    const int gone = insertRow(QStringLiteral("2024-01-11"), 0, 1, 0, QStringLiteral("gone"));
    showMonth(2024, 1);
    ASSERT_TRUE(table().Locate(QStringLiteral("tid"), keep));

    // The category change acts on the view's current row. The view shows the new name, and the
    // file row gets a stamp.
    dm().UpdateTransactionCategory(food);
    EXPECT_EQ(table().FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Food"));
    EXPECT_EQ(count(QStringLiteral("catid=%1 and stamp is not null").arg(food)), 1);

    // Only the row with this id goes, and the kept row is still there.
    dm().DeleteTransaction(gone);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count(QStringLiteral("tid=%1").arg(keep)), 1);
}

TEST_F(TransactionStore, GetNeighborPrefersTheNextRowThenThePreviousOne)
{
    const int first = insertRow(QStringLiteral("2024-01-01"), 0, 1, 0);
    const int second = insertRow(QStringLiteral("2024-01-02"), 0, 1, 0);
    const int third = insertRow(QStringLiteral("2024-01-03"), 0, 1, 0);
    showMonth(2024, 1);

    // Record numbers start at 0, so 1 is the middle row. From there the next row is preferred. At
    // the last row, the previous one is given.
    table().SetRecNo(1);
    EXPECT_EQ(Tdm::GetNeighbor(&table(), QStringLiteral("tid")), third);
    table().Last();
    EXPECT_EQ(Tdm::GetNeighbor(&table(), QStringLiteral("tid")), second);
    table().First();
    EXPECT_EQ(Tdm::GetNeighbor(&table(), QStringLiteral("tid")), second);

    dm().DeleteTransaction(second);
    dm().DeleteTransaction(third);
    dm().RefreshTransactions(0);
    ASSERT_EQ(table().RecordCount(), 1);
    EXPECT_EQ(currentTid(), first);
    // When the row is alone, there is no neighbor and the result is 0.
    EXPECT_EQ(Tdm::GetNeighbor(&table(), QStringLiteral("tid")), 0);
}

TEST_F(TransactionStore, LocateDateFindsTheFirstRowOfTheDayOrStaysPut)
{
    insertRow(QStringLiteral("2024-01-05"), 0, 1, 0, QStringLiteral("a"));
    insertRow(QStringLiteral("2024-01-07"), 0, 1, 0, QStringLiteral("b"));
    insertRow(QStringLiteral("2024-01-07 09:00:00"), 0, 1, 0, QStringLiteral("c"));
    showMonth(2024, 1);
    table().First();

    // The time of day in the request is ignored. The view moves to the first row of 7 January, "b"
    // at midnight, rather than "c".
    EXPECT_TRUE(dm().LocateDate(EncodeDateTime(2024, 1, 7, 23, 0, 0)));
    EXPECT_EQ(table().FieldByName(QStringLiteral("notes"))->AsString(), QStringLiteral("b"));
    // A day without rows reports false and leaves the current row where it was.
    EXPECT_FALSE(dm().LocateDate(EncodeDate(2024, 1, 6)));
    EXPECT_EQ(table().FieldByName(QStringLiteral("notes"))->AsString(), QStringLiteral("b"));
}

TEST_F(TransactionStore, RestoreLastTransactionIdReturnsToTheRememberedTransaction)
{
    insertRow(QStringLiteral("2024-01-05"), 0, 1, 0);
    const int remembered = insertRow(QStringLiteral("2024-01-06"), 0, 1, 0);
    insertRow(QStringLiteral("2024-01-07"), 0, 1, 0);
    showMonth(2024, 1);
    ASSERT_TRUE(table().Locate(QStringLiteral("tid"), remembered));
    dm().SaveCurrentTransactionId();
    table().First();

    bool called = false;
    // The remembered row is in the shown month, so the view moves to it without calling back.
    dm().RestoreLastTransactionId([&called](TDateTime) { called = true; });
    EXPECT_EQ(currentTid(), remembered);
    EXPECT_FALSE(called);
}

TEST_F(TransactionStore, RestoreLastTransactionIdFallsBackToTheLatestDayOfTheFile)
{
    insertRow(QStringLiteral("2024-01-05"), 0, 1, 0);
    const int latestFirst = insertRow(QStringLiteral("2024-03-20"), 0, 1, 0);
    insertRow(QStringLiteral("2024-03-20"), 0, 2, 0);
    insertRow(QStringLiteral("2024-03-02"), 0, 3, 0);
    // The stored id belongs to no row, so the latest day in the file is used instead.
    dm().Storage()->WriteInteger(
        dm().CurrentBudgetFile->Alias + QStringLiteral("_LastTransaction"), latestFirst + 100);
    showMonth(2024, 1);

    QList<TDateTime> asked;
    // Called once with 20 March. The callback must show that month before the first row of the
    // day, the lower tid, can be selected.
    dm().RestoreLastTransactionId([&](TDateTime day) {
        asked << day;
        showMonth(YearOf(day), MonthOf(day));
    });

    EXPECT_EQ(asked, QList<TDateTime>({ EncodeDate(2024, 3, 20) }));
    EXPECT_EQ(currentTid(), latestFirst);
}

TEST_F(TransactionStore, TransactionViewSelectsByCategoryAndPositionsOnTheTransaction)
{
    const int food = addCategory(QStringLiteral("Food"), ctpExpense);
    insertRow(QStringLiteral("2024-01-05"), 0, 1, food);
    const int plain = insertRow(QStringLiteral("2024-01-06"), 0, 1234.5, 0);
    budget.Sql(QStringLiteral(
        "INSERT INTO transactions (tdate, outflow, catid) VALUES ('2024-01-07', 2, NULL)"));
    insertRow(QStringLiteral("2024-01-08"), 0, 1, food);

    const auto rows = [&](int category) {
        return dm()
            .GetTransactionView(EncodeDate(2024, 1, 5), EncodeDate(2024, 1, 8), category, 0)
            ->RecordCount();
    };
    // The end day is excluded. With -1, the rows of the 5th, 6th and 7th count: 3. With 0, the row
    // with catid 0 and the row with NULL catid count: 2. With food, only the 5th counts: 1.
    EXPECT_EQ(rows(-1), 3);
    EXPECT_EQ(rows(0), 2);
    EXPECT_EQ(rows(food), 1);

    const auto view
        = dm().GetTransactionView(EncodeDate(2024, 1, 1), EncodeDate(2024, 2, 1), -1, plain);
    // The last argument positions the view on that transaction. The outflow shows thousands
    // separators.
    EXPECT_EQ(view->FieldByName(QStringLiteral("tid"))->AsInteger(), plain);
    EXPECT_EQ(
        view->FieldByName(QStringLiteral("outflow"))->DisplayText(), QStringLiteral("1,234.50"));
}

TEST_F(TransactionStore, ClosedConnectionGivesEmptyResults)
{
    insertRow(QStringLiteral("2024-01-05"), 0, 1, 0);
    dm().DBConnectionClose();
    TTransaction t;
    t.Id = 1;
    dm().Dirty = false;

    // With the file closed, adding gives 0, and the update and deletes below do nothing, so Dirty
    // stays false.
    EXPECT_EQ(dm().AddTransactionToDB(&t), 0);
    dm().UpdateTransactionInDB(&t);
    dm().DeleteTransaction(1);
    dm().DeleteAllTransactions();
    EXPECT_FALSE(dm().Dirty);
    // The query helpers give an invalid value, 0 or nullptr instead of reading from the file.
    EXPECT_FALSE(dm().GetOne(QStringLiteral("SELECT 1")).isValid());
    EXPECT_EQ(dm().GetOneDate(QStringLiteral("SELECT '2024-01-01'")), 0);
    EXPECT_EQ(
        dm().GetOneForUpdate(QStringLiteral("transactions"), QStringLiteral("tid"), 1), nullptr);
    EXPECT_EQ(dm().GetTransactionCount(0, 100000), 0);
    EXPECT_FALSE(dm().GetTransactionData(1, &t));
    EXPECT_FALSE(dm().LocateDate(EncodeDate(2024, 1, 5)));
}

TEST_F(TransactionStore, EachViewFilterSwitchesItsOwnDataSet)
{
    // Each view entity is paired with the data set its filter switches.
    const std::pair<Tdm::TViewEntity, TDataSet *> views[] = {
        { Tdm::veTransactions, dm().tmTransactions },
        { Tdm::veCategories, dm().quCategories },
        { Tdm::veTransCat, dm().quTransCat },
        { Tdm::veSchedule, dm().tmSchedule },
    };
    for (const auto &[view, dataSet] : views) {
        // The filter is stored trimmed and lower-cased. A blank filter switches the data set back
        // to unfiltered.
        dm().SetViewFilter(view, QStringLiteral(" Rent "));
        EXPECT_TRUE(dataSet->Filtered()) << view;
        EXPECT_EQ(dm().Filters[view], QStringLiteral("rent")) << view;
        dm().SetViewFilter(view, QStringLiteral("  "));
        EXPECT_FALSE(dataSet->Filtered()) << view;
    }
    // This entity is only checked for its stored filter, which is lower-cased like the others.
    dm().SetViewFilter(Tdm::veTransactionsView, QStringLiteral("Rent"));
    EXPECT_EQ(dm().Filters[Tdm::veTransactionsView], QStringLiteral("rent"));
}
