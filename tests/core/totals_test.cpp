// SPDX-License-Identifier: GPL-3.0-or-later
// The shown period, the actual totals with their day figures, the running
// total and the expected totals of recurring transactions.
#include "support/budget_fixture.h"

#include <gtest/gtest.h>

namespace {

// Values written into the stype column by addRecurring. The tests below show how each kind is
// counted: the weekly kind steps by seven days, the monthly kind by calendar month, and the random
// kind adds nothing to the expected totals.
constexpr int kWeekly = 1, kMonthly = 4, kRandom = 6;

// Every test starts from two categories that the totals sort by their typeid: Food (1, group Home)
// and Salary (2, group Work).
class TotalsTest : public BudgetTest {
protected:
    void SetUp() override
    {
        budget.Sql(QStringLiteral("INSERT INTO categories (catid, name, typeid, groupname) VALUES "
                                  "(1, 'Food', 1, 'Home'), (2, 'Salary', 2, 'Work')"));
        // The categories were written with raw SQL, so the module is asked to read them again
        // before any test uses them.
        dm().LoadCategories();
    }

    // Writes one transaction directly with SQL. The day is 'YYYY-MM-DD' text, and catid may name a
    // category that does not exist (the tests use 99).
    void addTransaction(const char *day, int catid, int type, double inflow, double outflow)
    {
        dm().dbConnection.Execute(
            QStringLiteral("INSERT INTO transactions (tdate, catid, typeid, inflow, outflow) "
                           "VALUES (:d, :c, :t, :i, :o)"),
            { { QStringLiteral(":d"), QString::fromLatin1(day) }, { QStringLiteral(":c"), catid },
                { QStringLiteral(":t"), type }, { QStringLiteral(":i"), inflow },
                { QStringLiteral(":o"), outflow } });
    }

    // Writes one schedule row directly. It is always in category 1, with typeid 1 and no inflow. A
    // null end is stored as NULL, which the tests treat as a series without an end.
    void addRecurring(const char *next, const char *end, int kind, double outflow, int hold = 0)
    {
        dm().dbConnection.Execute(
            QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, "
                           "typeid, hold) VALUES (:n, :e, :k, 0, :o, 1, 1, :h)"),
            { { QStringLiteral(":n"), QString::fromLatin1(next) },
                { QStringLiteral(":e"), end ? QVariant(QString::fromLatin1(end)) : QVariant() },
                { QStringLiteral(":k"), kind }, { QStringLiteral(":o"), outflow },
                { QStringLiteral(":h"), hold } });
    }

    // Reads the expected totals of the month that holds the 10th. Both outputs start at -1, so the
    // checks show they were written. The inflow must come back 0, because every schedule row here
    // has inflow 0.
    double expectedOut(int year, int month)
    {
        double in = -1, out = -1;
        EXPECT_TRUE(dm().GetExpectedTotals(EncodeDate(year, month, 10), in, out));
        EXPECT_EQ(in, 0);
        return out;
    }
};

TEST_F(TotalsTest, MonthPeriodRunsFromTheFirstDayUpToTheNextMonth)
{
    // The half day adds a time of noon, which is dropped: the period starts on the 1st at
    // midnight. ToDate is checked only through DateOf, so only its day is pinned. That day is the
    // first of the next month, an exclusive end.
    dm().UpdateMonth(EncodeDate(2011, 3, 15) + 0.5);
    EXPECT_EQ(dm().FromDate, EncodeDate(2011, 3, 1));
    EXPECT_EQ(DateOf(dm().ToDate), EncodeDate(2011, 4, 1));

    // December rolls over into January of the next year.
    dm().UpdateMonth(EncodeDate(2011, 12, 31));
    EXPECT_EQ(dm().FromDate, EncodeDate(2011, 12, 1));
    EXPECT_EQ(DateOf(dm().ToDate), EncodeDate(2012, 1, 1));

    // In the leap year 2012, February ends on the 29th, so the exclusive end is 1 March.
    dm().UpdateMonth(EncodeDate(2012, 2, 29));
    EXPECT_EQ(DateOf(dm().ToDate), EncodeDate(2012, 3, 1));
    // The day before the exclusive end is the month's last day.
    EXPECT_EQ(DayOf(dm().ToDate - 1), 29);
}

TEST_F(TotalsTest, DaysPeriodIncludesItsLastDay)
{
    // An end of 0 gives a one-day period from 5 March up to 6 March. With an end of 9 March, the
    // exclusive end is 10 March, so the 9th is included.
    dm().UpdateDays(EncodeDate(2011, 3, 5), 0);
    EXPECT_EQ(dm().FromDate, EncodeDate(2011, 3, 5));
    EXPECT_EQ(dm().ToDate, EncodeDate(2011, 3, 6));
    dm().UpdateDays(EncodeDate(2011, 3, 5), EncodeDate(2011, 3, 9));
    EXPECT_EQ(dm().ToDate, EncodeDate(2011, 3, 10));
}

TEST_F(TotalsTest, ActualTotalsCoverTheWholeMonthByTypeAndDay)
{
    addTransaction("2011-02-28", 1, 1, 0, 100); // before the month: only in the balance
    addTransaction("2011-03-01", 2, 2, 1000, 0);
    addTransaction("2011-03-05", 1, 1, 0, 40);
    addTransaction("2011-03-05", 1, 3, 10, 0); // refund on an expense category
    addTransaction("2011-03-31", 2, 1, 0, 7); // outflow on an income category
    addTransaction("2011-03-31", 99, 1, 0, 3); // a category that no longer exists
    addTransaction("2011-04-01", 1, 1, 0, 500); // next month

    // A one-day period still has the totals of its whole month.
    dm().UpdateDays(EncodeDate(2011, 3, 5), 0);
    // Worked totals: In = 1000 + 10 = 1010 and Out = 40 + 7 + 3 = 50, so NetIncome = 960. The
    // running total adds the balance before March, 0 − 100 = −100, giving 860.
    dm().RefreshActualTotals();
    EXPECT_DOUBLE_EQ(dm().TotalIn, 1010);
    EXPECT_DOUBLE_EQ(dm().TotalOut, 50);
    EXPECT_DOUBLE_EQ(dm().NetIncome, 960);
    EXPECT_DOUBLE_EQ(dm().RunningTotal, 860);

    const TDailyTotals &days = dm().DailyTotals;
    // Only days 1, 5 and 31 carry figures. The 28 February row lies outside the month.
    EXPECT_EQ(days.Count(), 3);
    EXPECT_DOUBLE_EQ(days.GetTotalIncome(1), 1000);
    EXPECT_DOUBLE_EQ(days.GetTotalExpense(5), 40);
    EXPECT_DOUBLE_EQ(days.GetTotalRefund(5), 10);
    // The income category's outflow adds to no day figure; the unknown one is an expense.
    EXPECT_DOUBLE_EQ(days.GetTotalExpense(31), 3);
    EXPECT_DOUBLE_EQ(days.GetTotalIncome(31), 0);
    // A day without transactions has no entry at all, so GetTotal returns nullptr rather than
    // zeros.
    EXPECT_EQ(days.GetTotal(28), nullptr);

    // The running total moves on with the months.
    dm().UpdateMonth(EncodeDate(2011, 4, 1));
    // April starts from the March result: 860 − 500 = 360.
    dm().RefreshActualTotals();
    EXPECT_DOUBLE_EQ(dm().TotalOut, 500);
    EXPECT_DOUBLE_EQ(dm().RunningTotal, 360);
    EXPECT_DOUBLE_EQ(dm().DailyTotals.GetTotalExpense(1), 500);
}

TEST_F(TotalsTest, BalanceBeforeADayAndTheEarliestDay)
{
    // On an empty file, both the earliest date and the balance are 0.
    EXPECT_EQ(dm().GetEarliestDate(), 0);
    EXPECT_EQ(dm().GetInitialRunningTotal(EncodeDate(2011, 3, 1)), 0);
    addTransaction("2011-02-28", 2, 2, 300, 0);
    addTransaction("2011-03-01", 1, 1, 0, 20);
    addTransaction("2011-03-02", 1, 1, 0, 5);
    EXPECT_EQ(dm().GetEarliestDate(), EncodeDate(2011, 2, 28));
    // Only days strictly before the given one count: before 1 March, +300. Before 2 March, 300 −
    // 20 = 280. Before 1 April, 280 − 5 = 275.
    EXPECT_DOUBLE_EQ(dm().GetInitialRunningTotal(EncodeDate(2011, 3, 1)), 300);
    EXPECT_DOUBLE_EQ(dm().GetInitialRunningTotal(EncodeDate(2011, 3, 2)), 280);
    EXPECT_DOUBLE_EQ(dm().GetInitialRunningTotal(EncodeDate(2011, 4, 1)), 275);
    // The query behind the balance is left closed after each call.
    EXPECT_FALSE(dm().quInitialRunning->Active());
}

TEST_F(TotalsTest, ExpectedTotalsOfMonthlyRecurringTransactions)
{
    addRecurring("2011-03-15", nullptr, kMonthly, 100);
    addRecurring("2011-01-31", nullptr, kMonthly, 1);
    addRecurring("2011-01-31", "2011-02-28", kMonthly, 2); // ends on its month-end occurrence
    // Only series whose next date falls inside the month add their outflow. The 100 series starts
    // in March, so it adds nothing here. The 2 series ends exactly on 28 February and still
    // counts, giving 1 + 2.
    EXPECT_DOUBLE_EQ(expectedOut(2011, 2), 3); // 31 January: once, on 28 February
    // March and April each hold the 100 and the 1 series, and the 2 series has ended: 101.
    EXPECT_DOUBLE_EQ(expectedOut(2011, 3), 101);
    EXPECT_DOUBLE_EQ(expectedOut(2011, 4), 101);
    EXPECT_DOUBLE_EQ(expectedOut(2010, 12), 0);

    dm().UpdateMonth(EncodeDate(2011, 3, 1));
    // RefreshExpectedTotals works on the shown month and writes the result into ExpectedOut.
    dm().RefreshExpectedTotals();
    EXPECT_DOUBLE_EQ(dm().ExpectedOut, 101);
}

TEST_F(TotalsTest, ExpectedTotalsOfWeeklyRecurringTransactionsStopAtTheirEnd)
{
    addRecurring("2011-03-03", "2011-03-17", kWeekly, 10); // 3, 10 and 17 March
    addRecurring("2011-02-20", nullptr, kWeekly, 1000); // overdue: 6, 13, 20, 27 March
    addRecurring("2011-03-01", nullptr, kRandom, 50000);
    addRecurring("2011-03-31", "2011-03-30", kMonthly, 700000); // ended before it falls due
    // March: 3 × 10 + 4 × 1000 = 4030. The random kind and the series that ended before its next
    // date add nothing.
    EXPECT_DOUBLE_EQ(expectedOut(2011, 3), 4030);
    EXPECT_DOUBLE_EQ(expectedOut(2011, 4), 4000); // 3, 10, 17 and 24 April
}

TEST_F(TotalsTest, HeldRecurringTransactionsAreExpectedLikeTheOthers)
{
    // The hold flag does not keep a row out of the expected totals.
    addRecurring("2011-03-15", nullptr, kMonthly, 25, /*hold=*/1);
    EXPECT_DOUBLE_EQ(expectedOut(2011, 3), 25);
}

TEST_F(TotalsTest, NothingChangesWithoutAnOpenFile)
{
    addTransaction("2011-03-01", 1, 1, 0, 20);
    dm().UpdateMonth(EncodeDate(2011, 3, 1));
    dm().RefreshActualTotals();
    // From here on the file is closed, and each call below must leave the earlier state as it was.
    dm().DBConnectionClose();

    dm().UpdateMonth(EncodeDate(2012, 7, 1));
    dm().UpdateDays(EncodeDate(2012, 7, 1), 0);
    EXPECT_EQ(dm().FromDate, EncodeDate(2011, 3, 1));
    dm().RefreshActualTotals();
    EXPECT_DOUBLE_EQ(dm().TotalOut, 20);
    double in = 7, out = 8;
    // With no file open, the call still reports true but does not touch in or out, so they keep 7
    // and 8.
    EXPECT_TRUE(dm().GetExpectedTotals(EncodeDate(2011, 3, 1), in, out));
    EXPECT_EQ(in, 7);
    EXPECT_EQ(out, 8);
    dm().RefreshCategories(-1);
    // With the file closed, the categories query is not opened again.
    EXPECT_FALSE(dm().quCategories->Active());
}

} // namespace
