// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on budget files of 100 000 and 1 000 000 transactions over
// twenty years, with the Transactions, Categories or Overview page shown: one
// transaction added from the quick-add panel, edited or deleted, timed until
// the event loop is idle (every view refreshed, painted and flushed), which
// is what the user waits. Also the window's start on the largest file beside
// one with the same categories and recurring items and no history. Runs
// offscreen on copies of the generated files, so those stay as generated.
#include "data/data_module.h"
#include "large_budget.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/notes_edit.h"
#include "window_bench.h"

#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

enum TChange { kAdd, kEdit, kDelete };

// One window on a copy of a generated file; a run keeps one at a time.
class TWindowOnLargeFile : public TLargeBudgetWindow {
public:
    explicit TWindowOnLargeFile(int transactions)
        : TLargeBudgetWindow(transactions)
        , Transactions(transactions)
    {
    }

    const int Transactions;

    // Fills the quick-add panel and clicks "Add Transaction".
    void Add()
    {
        Window().findChild<TCalcEdit *>(QStringLiteral("edAmount"))->setValue(12.34);
        Window()
            .findChild<TNotesEdit *>(QStringLiteral("edNotes"))
            ->setPlainText(QStringLiteral("benchmark"));
        Window().findChild<QPushButton *>(QStringLiteral("btAddTransaction"))->click();
    }

    // The newest transaction: the one Add stored last.
    int NewestId()
    {
        TStatement newest(Dm().dbConnection, QStringLiteral("SELECT max(tid) FROM transactions"));
        return newest.Step() ? newest.ColumnValue(0).toInt() : 0;
    }
};

// The CPU time of this thread in seconds: on a busy machine the wall time
// also holds the waits for a core.
double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

TWindowOnLargeFile &windowOn(int transactions)
{
    auto &instance = RunInstance<TWindowOnLargeFile>();
    if (!instance || instance->Transactions != transactions) {
        instance.reset();
        instance = std::make_unique<TWindowOnLargeFile>(transactions);
    }
    return *instance;
}

// Adds, edits or deletes one transaction per iteration on the given page of
// a window on the given file; the time covers the store, the refresh of the
// page's views and the painting that follows. An edit or a delete works as
// the window does once its dialog or question is answered.
void ChangeTransactionUntilIdle(benchmark::State &state)
{
    TWindowOnLargeFile &large = windowOn(static_cast<int>(state.range(0)));
    TfmMain &window = large.Window();
    Tdm &dm = large.Dm();
    const auto change = static_cast<TChange>(state.range(2));
    window.SelectPage(static_cast<int>(state.range(1)));
    ProcessUntilIdle();
    if (change == kEdit) {
        large.Add();
        ProcessUntilIdle();
    }
    const int edited = large.NewestId();
    double slowest = 0;
    double passes = 0;
    double cpu = 0;
    for (auto _ : state) {
        TTransaction t;
        if (change == kDelete) {
            large.Add();
            ProcessUntilIdle();
        } else if (change == kEdit) {
            dm.GetTransactionData(edited, &t);
            t.AmountOut += 1;
        }
        const int deleted = change == kDelete ? large.NewestId() : 0;
        const double cpuStart = threadSeconds();
        QElapsedTimer timer;
        timer.start();
        switch (change) {
        case kAdd:
            large.Add();
            break;
        case kEdit:
            dm.UpdateTransactionInDB(&t);
            window.ChangeViewForTransaction(t);
            break;
        case kDelete:
            dm.DeleteTransaction(deleted);
            window.MarkDirty(DirtyFlag::All, true);
            break;
        }
        passes += ProcessUntilIdle();
        const double seconds = timer.nsecsElapsed() / 1e9;
        cpu += threadSeconds() - cpuStart;
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["slowest_ms"] = slowest * 1000;
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu * 1000 / iterations;
    state.counters["passes"] = passes / iterations;
}

void changes(benchmark::internal::Benchmark *b)
{
    for (int size : { 100000, 1000000 })
        for (int page : { 0, 2, 3 })
            for (int change : { kAdd, kEdit, kDelete })
                b->Args({ size, page, change });
    b->ArgNames({ "transactions", "page", "change" });
    b->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// The window's start on a file already opened by the data module (its
// opening is data_layer_bench's StartAndShowMonth), until the first page is
// painted and the event loop is idle: with twenty years of history or with the
// same categories and recurring items alone.
void StartWindowUntilIdle(benchmark::State &state)
{
    RunInstance<TWindowOnLargeFile>().reset();
    const int transactions = static_cast<int>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        TLargeBudgetCopy budget(transactions, transactions ? 240 : 0);
        const double cpuStart = threadSeconds();
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<TfmMain>(budget.Dm());
        window->show();
        ProcessUntilIdle();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        cpu += threadSeconds() - cpuStart;
        window.reset();
    }
    state.counters["cpu_ms"] = cpu * 1000 / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(ChangeTransactionUntilIdle)->Apply(changes);
BENCHMARK(StartWindowUntilIdle)
    ->ArgName("transactions")
    ->Arg(0)
    ->Arg(1000000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunWindowBenchmarks<TWindowOnLargeFile>(argc, argv); }
