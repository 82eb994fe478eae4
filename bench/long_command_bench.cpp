// SPDX-License-Identifier: GPL-3.0-or-later
// The longest stall of the window's event loop while a long command runs on
// the 1 000 000-transaction file: compaction, replacing the category with the
// most rows, deleting a year. "inline" runs the command on the window's
// thread, "background" as the commands now do; a 10 ms timer records the
// largest gap between its ticks (counter stall_ms).
#include "base/date_time.h"
#include "data/data_module.h"
#include "ui/widgets/background_task.h"
#include "window_bench.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

enum TCommand { cmCompact, cmReplace, cmDelete };

// The largest gap between ticks of a 10 ms timer, up to Stop().
class TStallMeter {
public:
    TStallMeter()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { tick(); });
        FClock.start();
        FTimer.start(10);
    }
    double Stop()
    {
        tick();
        FTimer.stop();
        return static_cast<double>(FLongest) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = FClock.nsecsElapsed();
        FLongest = std::max(FLongest, now - FLast);
        FLast = now;
    }
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLast = 0;
    qint64 FLongest = 0;
};

std::function<void()> commandOn(Tdm &dm, TCommand command)
{
    switch (command) {
    case cmCompact:
        return [&dm] { dm.CompactDatabase(); };
    case cmReplace: {
        const int from = dm.dbConnection
                             .QueryValue(QStringLiteral("SELECT catid FROM transactions GROUP BY "
                                                        "catid ORDER BY count(*) DESC LIMIT 1"))
                             .toInt();
        const int to = dm.dbConnection
                           .QueryValue(QStringLiteral("SELECT catid FROM categories WHERE catid "
                                                      "<> :from AND catid > 0 LIMIT 1"),
                               { { QStringLiteral(":from"), from } })
                           .toInt();
        return [&dm, from, to] { dm.ReplaceCategory(from, to); };
    }
    case cmDelete: {
        const int year = YearOf(Today()) - 1;
        return [&dm, year] {
            dm.DeleleTransactionsInDateRange(EncodeDate(year, 1, 1), EncodeDate(year, 12, 31));
        };
    }
    }
    return [] {};
}

void BM_LongestStall(benchmark::State &state)
{
    const auto command = static_cast<TCommand>(state.range(0));
    const bool background = state.range(1) != 0;
    double stall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TLargeBudgetCopy budget(1000000);
        const std::function<void()> work = commandOn(budget.Dm(), command);
        ProcessUntilIdle();
        state.ResumeTiming();
        TStallMeter meter;
        if (background) {
            TBackgroundTask task(budget.Dm(), nullptr, QStringLiteral("Working"), false);
            task.Run(work);
        } else {
            work();
        }
        stall = std::max(stall, meter.Stop());
    }
    state.counters["stall_ms"] = stall;
}

} // namespace

BENCHMARK(BM_LongestStall)
    ->ArgNames({ "command", "background" })
    ->ArgsProduct({ { cmCompact, cmReplace, cmDelete }, { 0, 1 } })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

struct TNoRunObject { };

int main(int argc, char **argv) { return RunWindowBenchmarks<TNoRunObject>(argc, argv); }
