// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a budget file of 100 000 transactions over twenty years:
// one transaction added from the quick-add panel, timed from the click on
// "Add Transaction" until every visible view (the month's transactions, the
// totals panels, the day line and, on the Categories page, the category
// summary) is refreshed and painted. Runs offscreen on a copy of the
// generated file, so the shared file stays as generated.
#include "data/data_module.h"
#include "large_budget.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/notes_edit.h"
#include "window_bench.h"

#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

constexpr int kTransactions = 100000;

// One window on a copy of the generated file for the whole run.
class TWindowOnLargeFile : public TLargeBudgetWindow {
public:
    TWindowOnLargeFile()
        : TLargeBudgetWindow(kTransactions)
    {
    }

    TCalcEdit *Amount() { return Window().findChild<TCalcEdit *>(QStringLiteral("edAmount")); }
    TNotesEdit *Notes() { return Window().findChild<TNotesEdit *>(QStringLiteral("edNotes")); }
    QPushButton *Add()
    {
        return Window().findChild<QPushButton *>(QStringLiteral("btAddTransaction"));
    }
};

// Adds one transaction per iteration on the given page; the time covers the
// store, the refresh of the page's views and the painting that follows.
void AddTransactionAndRefresh(benchmark::State &state)
{
    TWindowOnLargeFile &large = RunObject<TWindowOnLargeFile>();
    large.Window().SelectPage(static_cast<int>(state.range(0)));
    QCoreApplication::processEvents();
    double slowest = 0;
    for (auto _ : state) {
        large.Amount()->setValue(12.34);
        large.Notes()->setPlainText(QStringLiteral("benchmark"));
        QElapsedTimer timer;
        timer.start();
        large.Add()->click();
        QCoreApplication::processEvents();
        const double seconds = timer.nsecsElapsed() / 1e9;
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["rows_shown"] = large.Window().DataModule().tmTransactions->RecordCount();
}

} // namespace

BENCHMARK(AddTransactionAndRefresh)
    ->ArgName("page")
    ->Arg(0)
    ->Arg(2)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunWindowBenchmarks<TWindowOnLargeFile>(argc, argv); }
