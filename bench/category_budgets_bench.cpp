// SPDX-License-Identifier: GPL-3.0-or-later
// The Categories page with its budget columns and the side bar's "budget
// left" on the generated file of 1 000 000 transactions over twenty years,
// with plans for 60 categories in every month of those years (each category
// an every-month plan and a plan of its own per month). Each refresh is timed
// until the event loop is idle, painting included. Runs offscreen on a copy
// of the generated file.
#include "data/data_module.h"
#include "data/totals_sql.h"
#include "ui/main_window/category_budget_columns.h"
#include "window_bench.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

constexpr int kTransactions = 1000000;
constexpr int kPlannedCategories = 60;
constexpr int kYears = 20;

class TWindowWithPlans : public TLargeBudgetWindow {
public:
    TWindowWithPlans()
        : TLargeBudgetWindow(kTransactions)
    {
        Tdm &dm = Dm();
        const int lastYear = YearOf(Today());
        TTransactionScope transaction(dm.dbConnection);
        // Categories beyond those generated are added so that 60 carry plans.
        for (int n = dm.dbConnection.QueryValue(QStringLiteral("SELECT count(*) FROM categories"))
                         .toInt();
             n < kPlannedCategories; ++n)
            dm.dbConnection.Execute(QStringLiteral("INSERT INTO categories (name, typeid, "
                                                   "groupname) VALUES ('Planned %1', 1, 'Plans')")
                                        .arg(n));
        dm.dbConnection.Execute(
            QStringLiteral("INSERT INTO category_budgets (catid, byear, bmonth, amount) SELECT "
                           "catid, 0, 0, 100 + catid FROM categories ORDER BY catid LIMIT %1")
                .arg(kPlannedCategories));
        for (int year = lastYear - kYears + 1; year <= lastYear; ++year)
            for (int month = 1; month <= 12; ++month)
                dm.dbConnection.Execute(
                    QStringLiteral("INSERT INTO category_budgets (catid, byear, bmonth, amount) "
                                   "SELECT catid, :y, :m, 50 + catid + :m FROM categories ORDER "
                                   "BY catid LIMIT %1")
                        .arg(kPlannedCategories),
                    { { QStringLiteral(":y"), year }, { QStringLiteral(":m"), month } });
        transaction.Commit();
        dm.LoadCategories();
        Window().SelectPage(2);
        ProcessUntilIdle();
    }

    TBudgetLeftPanel *BudgetLeft() { return Window().findChild<TBudgetLeftPanel *>(); }
};

void report(benchmark::State &state, double slowest)
{
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["plans"]
        = RunObject<TWindowWithPlans>()
              .Dm()
              .dbConnection.QueryValue(QStringLiteral("SELECT count(*) FROM category_budgets"))
              .toDouble();
}

// The page's summary with the budget columns, the group totals line and the
// side bar, as after a plan edited on the page.
void CategoriesPageWithBudgets(benchmark::State &state)
{
    TWindowWithPlans &large = RunObject<TWindowWithPlans>();
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        large.Window().MarkDirty(DirtyFlag::Categories, true);
        ProcessUntilIdle();
        const double seconds = timer.nsecsElapsed() / 1e9;
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
    }
    report(state, slowest);
}

// The data module's refresh of the page's summary and the category's
// transactions, with the budget columns (1) and, for comparison, the summary
// as it was before them (0).
void CategorySummaryRefresh(benchmark::State &state)
{
    TWindowWithPlans &large = RunObject<TWindowWithPlans>();
    TQuery *summary = large.Dm().quCategories;
    const QString withPlans = summary->SQL();
    if (state.range(0) == 0)
        summary->SetSQL(TotalsSql::Categories(true));
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        large.Dm().RefreshCategories(-1);
        const double seconds = timer.nsecsElapsed() / 1e9;
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
    }
    summary->SetSQL(withPlans);
    large.Dm().RefreshCategories(-1);
    report(state, slowest);
}

// The side bar's figure alone.
void SideBarBudgetLeft(benchmark::State &state)
{
    TWindowWithPlans &large = RunObject<TWindowWithPlans>();
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        large.BudgetLeft()->ShowBudgetLeft(large.Dm());
        ProcessUntilIdle();
        const double seconds = timer.nsecsElapsed() / 1e9;
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
    }
    report(state, slowest);
}

} // namespace

BENCHMARK(CategoriesPageWithBudgets)
    ->Iterations(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CategorySummaryRefresh)
    ->ArgName("budgets")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SideBarBudgetLeft)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunWindowBenchmarks<TWindowWithPlans>(argc, argv); }
