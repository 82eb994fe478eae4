// SPDX-License-Identifier: GPL-3.0-or-later
// Category plans: which plan a month has, what is spent and left of it, and
// how plans follow replaced and deleted categories, undo and compaction.
#include "data/category_budgets.h"
#include "support/budget_fixture.h"

#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int kFood = 1, kRent = 2, kSalary = 3, kFun = 4;

class CategoryBudgets : public BudgetTest {
protected:
    void SetUp() override
    {
        budget.Sql(QStringLiteral(
            "INSERT INTO categories (catid, name, typeid, groupname) VALUES (1, 'Food', 1, "
            "'Home'), (2, 'Rent', 1, 'Home'), (3, 'Salary', 2, 'Work'), (4, 'Fun', 1, '')"));
        dm().LoadCategories();
    }

    void add(const char *day, int catid, int type, double inflow, double outflow)
    {
        dm().dbConnection.Execute(
            QStringLiteral("INSERT INTO transactions (tdate, catid, typeid, inflow, outflow) "
                           "VALUES (:d, :c, :t, :i, :o)"),
            { { QStringLiteral(":d"), QString::fromLatin1(day) }, { QStringLiteral(":c"), catid },
                { QStringLiteral(":t"), type }, { QStringLiteral(":i"), inflow },
                { QStringLiteral(":o"), outflow } });
    }

    const TBudgetLine *line(const std::vector<TBudgetLine> &lines, int catid)
    {
        for (const TBudgetLine &l : lines)
            if (l.CategoryId == catid)
                return &l;
        return nullptr;
    }

    int planRows()
    {
        return budget.Value(QStringLiteral("SELECT count(*) FROM category_budgets")).toInt();
    }
};

TEST_F(CategoryBudgets, MonthLinesTakeOverridesEveryMonthPlansAndRefunds)
{
    add("2026-03-02", kFood, ttExpense, 0, 120);
    add("2026-03-09", kFood, ttRefund, 20, 0);
    add("2026-03-31", kRent, ttExpense, 0, 900);
    add("2026-03-25", kSalary, ttIncome, 2000, 0);
    add("2026-04-01", kFood, ttExpense, 0, 7);
    add("2026-03-10", 0, ttExpense, 0, 15); // without a category
    add("2026-03-11", 99, ttExpense, 0, 5); // of a category deleted since
    add("2026-03-12", 99, ttRefund, 1, 0);
    SetEveryMonthPlan(dm(), kFood, 300);
    SetMonthPlan(dm(), kFood, 2026, 3, 150);
    SetEveryMonthPlan(dm(), kRent, 800);
    SetEveryMonthPlan(dm(), kSalary, 2500);

    struct Case {
        int catid, month;
        std::optional<double> planned;
        double actual, left, used;
    };
    const Case cases[] = {
        { kFood, 3, 150, 100, 50, 100.0 / 150 }, // the month's own plan, refund taken off
        { kFood, 4, 300, 7, 293, 7.0 / 300 }, // the every-month plan
        { kRent, 3, 800, 900, -100, 900.0 / 800 }, // overspent
        { kSalary, 3, 2500, 2000, 500, 0.8 }, // income: received
        { kFun, 3, std::nullopt, 0, 0, 0 }, // no plan
        { 0, 3, std::nullopt, 19, 0, 0 }, // unknown and deleted categories together
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "category " << c.catid << " month " << c.month);
        const std::vector<TBudgetLine> lines = BudgetMonth(dm(), 2026, c.month);
        const TBudgetLine *l = line(lines, c.catid);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Planned, c.planned);
        EXPECT_DOUBLE_EQ(l->Actual, c.actual);
        EXPECT_DOUBLE_EQ(l->Left(), c.left);
        EXPECT_DOUBLE_EQ(l->UsedShare(), c.used);
        if (c.catid > 0) {
            EXPECT_EQ(PlannedAmount(dm(), c.catid, 2026, c.month), c.planned);
        }
    }

    // Grouped by name, expenses before income, no group last, unknown at the end.
    QStringList order;
    for (const TBudgetLine &l : BudgetMonth(dm(), 2026, 3))
        order << QStringLiteral("%1/%2/%3").arg(l.GroupName, l.CategoryName).arg(l.GroupId);
    EXPECT_EQ(order,
        QStringList({ QStringLiteral("Home/Food/1"), QStringLiteral("Home/Rent/1"),
            QStringLiteral("Work/Salary/2"), QStringLiteral("/Fun/0"),
            QStringLiteral("/Unknown/0") }));

    // Expenses with a plan: 50 - 100 left in March; all expenses count as spent.
    EXPECT_EQ(ExpensePlanLeft(dm(), 2026, 3), -50);
    const TPlanAgainstActual march = ExpensePlanAgainstActual(dm(), 2026, 3);
    EXPECT_TRUE(march.HasPlan);
    EXPECT_DOUBLE_EQ(march.Planned, 950);
    EXPECT_DOUBLE_EQ(march.Actual, 100 + 900 + 19);
    EXPECT_EQ(ExpensePlanLeft(dm(), 2026, 4), 300 - 7 + 800);

    // The year holds the same lines month by month.
    const auto year = BudgetYear(dm(), 2026);
    ASSERT_EQ(year.size(), 12u);
    EXPECT_EQ(line(year[2], kFood)->Planned, 150);
    EXPECT_DOUBLE_EQ(line(year[2], kFood)->Actual, 100);
    EXPECT_DOUBLE_EQ(line(year[3], kFood)->Actual, 7);
    EXPECT_EQ(line(year[0], kRent)->Planned, 800);

    // Without expense plans there is nothing left to show.
    SetEveryMonthPlan(dm(), kFood, std::nullopt);
    SetEveryMonthPlan(dm(), kRent, std::nullopt);
    EXPECT_EQ(ExpensePlanLeft(dm(), 2026, 4), std::nullopt);
    EXPECT_FALSE(ExpensePlanAgainstActual(dm(), 2026, 4).HasPlan);
    EXPECT_EQ(ExpensePlanLeft(dm(), 2026, 3), 50);
}

TEST_F(CategoryBudgets, UsedShareOfAZeroPlan)
{
    TBudgetLine l;
    l.Planned = 0;
    EXPECT_EQ(l.UsedShare(), 0);
    l.Actual = 5;
    EXPECT_TRUE(std::isinf(l.UsedShare()));
    l.Planned = 10;
    l.Actual = -5; // more refunded than spent
    EXPECT_EQ(l.UsedShare(), 0);
    EXPECT_EQ(l.Left(), 15);
}

TEST_F(CategoryBudgets, OverridesComeAndGoBesideTheEveryMonthPlan)
{
    SetEveryMonthPlan(dm(), kFood, 300);
    SetMonthPlan(dm(), kFood, 2026, 5, 120.123456);
    EXPECT_TRUE(HasMonthOverride(dm(), kFood, 2026, 5));
    EXPECT_FALSE(HasMonthOverride(dm(), kFood, 2026, 6));
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 5), 120.1235); // money keeps four decimals
    SetMonthPlan(dm(), kFood, 2026, 5, 130);
    EXPECT_EQ(planRows(), 2);
    SetMonthPlan(dm(), kFood, 2026, 5, std::nullopt);
    EXPECT_FALSE(HasMonthOverride(dm(), kFood, 2026, 5));
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 5), 300);
    // A month's own plan of 0 is a plan, not none.
    SetMonthPlan(dm(), kFood, 2026, 7, 0);
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 7), 0);

    // Same every month: the month's plan becomes the plan of all, overrides go.
    SetMonthPlan(dm(), kFood, 2026, 8, 250);
    MakePlanEveryMonth(dm(), kFood, 2026, 8);
    EXPECT_EQ(EveryMonthPlan(dm(), kFood), 250);
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 7), 250);
    EXPECT_EQ(planRows(), 1);
}

TEST_F(CategoryBudgets, ThePagesFirstPlanHoldsForEveryMonthAndLaterOnesForTheirMonth)
{
    struct Step {
        int month;
        std::optional<double> amount;
        std::optional<double> everyMonth, march, april;
    };
    const Step steps[] = {
        { 3, 100, 100, 100, 100 }, // the first plan holds for every month
        { 3, 80, 100, 80, 100 }, // a later one is the month's own
        { 3, 100, 100, 100, 100 }, // back to the every-month amount: the month's own goes
        { 4, 60, 100, 100, 60 },
        { 4, std::nullopt, 100, 100, 100 }, // empty: the month's own plan goes
        { 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt }, // then the every-month one
    };
    for (const Step &s : steps) {
        SetShownMonthPlan(dm(), kFood, 2026, s.month, s.amount);
        EXPECT_EQ(EveryMonthPlan(dm(), kFood), s.everyMonth);
        EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 3), s.march);
        EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 4), s.april);
    }
    // A category with only months of its own gets another month of its own.
    SetMonthPlan(dm(), kRent, 2026, 1, 700);
    SetShownMonthPlan(dm(), kRent, 2026, 2, 750);
    EXPECT_EQ(EveryMonthPlan(dm(), kRent), std::nullopt);
    EXPECT_EQ(PlannedAmount(dm(), kRent, 2026, 2), 750);
}

TEST_F(CategoryBudgets, CopyAndFillSetMonthPlans)
{
    SetEveryMonthPlan(dm(), kRent, 800);
    SetMonthPlan(dm(), kFood, 2026, 2, 150);
    SetMonthPlan(dm(), kRent, 2026, 2, 850);
    SetMonthPlan(dm(), kSalary, 2026, 3, 10);
    CopyPlansFromPreviousMonth(dm(), 2026, 3);
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 3), 150);
    EXPECT_EQ(PlannedAmount(dm(), kRent, 2026, 3), 850);
    EXPECT_EQ(PlannedAmount(dm(), kSalary, 2026, 3), 10); // no plan before: kept
    // Copying back to the every-month amount needs no override.
    SetMonthPlan(dm(), kRent, 2026, 4, 900);
    CopyPlansFromPreviousMonth(dm(), 2026, 5);
    EXPECT_EQ(PlannedAmount(dm(), kRent, 2026, 5), 900);
    CopyPlansFromPreviousMonth(dm(), 2026, 6);
    EXPECT_EQ(PlannedAmount(dm(), kRent, 2026, 6), 900);
    // January copies December of the year before.
    SetMonthPlan(dm(), kFun, 2025, 12, 40);
    CopyPlansFromPreviousMonth(dm(), 2026, 1);
    EXPECT_EQ(PlannedAmount(dm(), kFun, 2026, 1), 40);

    add("2025-02-03", kFood, ttExpense, 0, 110);
    add("2025-02-04", kFood, ttRefund, 10, 0);
    add("2025-07-01", kSalary, ttIncome, 1900, 0);
    FillPlansFromLastYearsActuals(dm(), 2026);
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 2), 100);
    EXPECT_EQ(PlannedAmount(dm(), kSalary, 2026, 7), 1900);
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 9), std::nullopt); // nothing spent then
    // The whole fill is one step.
    EXPECT_TRUE(dm().UndoLastStep().Done);
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 2), 150);
    EXPECT_EQ(PlannedAmount(dm(), kSalary, 2026, 7), std::nullopt);
}

TEST_F(CategoryBudgets, ReplacedCategoryAddsItsPlansToTheReplacementsAndDeletedOnesGo)
{
    // Food: 100 a month, 50 in March; Rent: 200 a month, 30 in April.
    SetEveryMonthPlan(dm(), kFood, 100);
    SetMonthPlan(dm(), kFood, 2026, 3, 50);
    SetEveryMonthPlan(dm(), kRent, 200);
    SetMonthPlan(dm(), kRent, 2026, 4, 30);
    SetMonthPlan(dm(), kFun, 2026, 4, 9);
    add("2026-03-02", kFood, ttExpense, 0, 20);

    ASSERT_TRUE(dm().ReplaceCategory(kFood, kRent));
    dm().DeleteCategory(kFood);
    EXPECT_EQ(EveryMonthPlan(dm(), kRent), 300);
    EXPECT_EQ(PlannedAmount(dm(), kRent, 2026, 3), 250);
    EXPECT_EQ(PlannedAmount(dm(), kRent, 2026, 4), 130);
    EXPECT_EQ(PlannedAmount(dm(), kRent, 2026, 5), 300);
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 3), std::nullopt);
    EXPECT_DOUBLE_EQ(line(BudgetMonth(dm(), 2026, 3), kRent)->Actual, 20);

    dm().DeleteCategory(kFun);
    EXPECT_EQ(
        budget.Value(QStringLiteral("SELECT count(*) FROM category_budgets WHERE catid=4")).toInt(),
        0);
    // Undoing the deletion brings the category and its plan back.
    EXPECT_TRUE(dm().UndoLastStep().Done);
    EXPECT_EQ(PlannedAmount(dm(), kFun, 2026, 4), 9);
}

TEST_F(CategoryBudgets, EachPlanChangeIsOneUndoStep)
{
    SetEveryMonthPlan(dm(), kFood, 100);
    SetMonthPlan(dm(), kFood, 2026, 3, 50);
    EXPECT_TRUE(dm().UndoLastStep().Done);
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 3), 100);
    EXPECT_TRUE(dm().RedoLastStep().Done);
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 3), 50);
    MakePlanEveryMonth(dm(), kFood, 2026, 3);
    EXPECT_TRUE(dm().UndoLastStep().Done);
    EXPECT_EQ(EveryMonthPlan(dm(), kFood), 100);
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 3), 50);
}

TEST_F(CategoryBudgets, PlansSurviveCompactionAndAnOlderFileGetsTheirTable)
{
    SetMonthPlan(dm(), kFood, 2026, 3, 50);
    ASSERT_TRUE(dm().CompactDatabase());
    budget.Restart();
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 3), 50);

    budget.Sql(QStringLiteral("DROP TABLE category_budgets"));
    budget.Restart();
    EXPECT_TRUE(dm().dbConnection.TableExists(QStringLiteral("category_budgets")));
    SetMonthPlan(dm(), kFood, 2026, 3, 60);
    EXPECT_EQ(PlannedAmount(dm(), kFood, 2026, 3), 60);
}

} // namespace
