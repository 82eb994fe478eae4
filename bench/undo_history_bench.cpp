// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history on a budget file of 100 000 transactions over twenty
// years: what recording costs when one transaction is added (beside the same
// add with nothing recorded), and undo and redo of an import of 10 000 rows
// from the Edit menu, timed until the main window's views are refreshed and
// painted. Runs offscreen on a copy of the generated file.
#include "data/data_module.h"
#include "data/totals_dates.h"
#include "large_budget.h"
#include "ui/main_window/main_window.h"
#include "window_bench.h"

#include <QAction>
#include <QElapsedTimer>

#include <memory>

namespace {

constexpr int kTransactions = 100000;
constexpr int kImported = 10000;

// One window on a copy of the generated file for the whole run.
class TUndoBench : public TLargeBudgetWindow {
public:
    TUndoBench()
        : TLargeBudgetWindow(kTransactions)
    {
    }

    QAction *Action(const char *name)
    {
        return Window().findChild<QAction *>(QString::fromLatin1(name));
    }

    // Stores kImported rows of this month as one import step, as the import
    // window does after Proceed.
    void Import()
    {
        const TUndoStep step(Dm().History, TUndoKind::Import);
        TTransactionScope scope(Dm().dbConnection);
        const TDateTime first = MonthStartOf(Today());
        for (int i = 0; i < kImported; ++i) {
            TTransaction t;
            t.Date = first + i % 28;
            t.TransactionType = ttExpense;
            t.AmountOut = 1 + i % 97;
            t.Notes = QStringLiteral("imported %1").arg(i);
            t.Reference = QStringLiteral("BENCH%1").arg(i);
            Dm().AddTransactionToDB(&t);
        }
        scope.Commit();
    }

    // Triggers an Edit menu command; the time until the views are painted.
    double Take(const char *action)
    {
        QElapsedTimer timer;
        timer.start();
        Action(action)->trigger();
        ProcessUntilIdle();
        return timer.nsecsElapsed() / 1e9;
    }
};

// Leaves the file's rows unlogged, for the comparison; reopening the file
// makes the log again.
void stopRecording(Tdm &dm)
{
    QStringList triggers;
    TStatement list(dm.dbConnection,
        QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type='trigger'"));
    while (list.Step())
        triggers << list.ColumnValue(0).toString();
    for (const QString &trigger : triggers)
        dm.dbConnection.Execute(QStringLiteral("DROP TRIGGER temp.%1").arg(trigger));
}

// One transaction added through the data module, as the quick-add panel
// stores it; with recording 0 nothing is logged.
void AddOneTransaction(benchmark::State &state)
{
    TUndoBench &bench = RunObject<TUndoBench>();
    Tdm &dm = bench.Dm();
    const bool recording = state.range(0) != 0;
    if (!recording)
        stopRecording(dm);
    const int stepsBefore = dm.History.UndoCount();
    for (auto _ : state) {
        TTransaction t;
        t.Date = Today();
        t.TransactionType = ttExpense;
        t.AmountOut = 12.34;
        t.Notes = QStringLiteral("benchmark");
        benchmark::DoNotOptimize(dm.AddTransactionToDB(&t));
    }
    state.counters["steps_recorded"] = dm.History.UndoCount() - stepsBefore;
    if (!recording)
        dm.InitData();
}

// Undo (command 0) or redo (command 1) of an import of kImported rows.
void UndoRedoImport(benchmark::State &state)
{
    TUndoBench &bench = RunObject<TUndoBench>();
    bench.Window().SelectPage(0);
    const bool redo = state.range(0) != 0;
    double slowest = 0;
    for (auto _ : state) {
        bench.Import();
        ProcessUntilIdle();
        const double undoTime = bench.Take("mnUndo");
        const double redoTime = bench.Take("mnRedo");
        const double seconds = redo ? redoTime : undoTime;
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
        // The file goes back to its size for the next round.
        bench.Take("mnUndo");
    }
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["rows_shown"] = bench.Dm().tmTransactions->RecordCount();
}

} // namespace

BENCHMARK(AddOneTransaction)
    ->ArgName("recording")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(500)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(UndoRedoImport)
    ->ArgName("redo")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunWindowBenchmarks<TUndoBench>(argc, argv); }
