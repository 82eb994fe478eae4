// SPDX-License-Identifier: GPL-3.0-or-later
// Finding transactions over a whole budget file of 1 000 000 transactions,
// plain and protected: what the find window does for each search text typed,
// from the query to the found rows with their count and sums; through the
// word index and, for comparison, reading every transaction.
#include "base/user_hooks.h"
#include "budget_generator.h"
#include "core_bench_main.h"
#include "data/data_module.h"
#include "data/query.h"
#include "data/transaction_search.h"
#include "data/transaction_words.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kTransactions = 1000000;
// As many as the find window loads.
constexpr int kShownRows = 2000;

// One started data module per file for the whole run.
class Budgets {
public:
    static std::map<bool, std::unique_ptr<Budgets>> &Instances()
    {
        static std::map<bool, std::unique_ptr<Budgets>> budgets;
        return budgets;
    }
    static Tdm &Get(bool encrypted)
    {
        std::unique_ptr<Budgets> &budgets = Instances()[encrypted];
        if (!budgets)
            budgets.reset(new Budgets(encrypted));
        return *budgets->FDm;
    }

private:
    explicit Budgets(bool encrypted)
    {
        InstallUserHooks(&FHooks);
        FDm = std::make_unique<Tdm>(TDataModuleOptions { QString(), false });
        FDm->DataModuleCreate();
        auto entry = std::make_unique<TBudgetFile>();
        entry->FileName = GeneratedBudgetFile(kTransactions, encrypted);
        entry->Alias = encrypted ? QStringLiteral("Protected") : QStringLiteral("Plain");
        FDm->ChangeDatabaseTo(FDm->AddBudgetFile(std::move(entry)));
        FDm->password = encrypted ? kGeneratedFilePassword : QString();
        FDm->InitData();
        if (!FDm->CheckConnection())
            throw std::runtime_error("cannot open the generated budget file");
        // The word index is built once, in the find window's steps between
        // events; its time and its longest step are shown apart from the
        // searches'. Dropped first, so each run shows the first build.
        DropTransactionWords(FDm->dbConnection);
        QElapsedTimer timer;
        timer.start();
        qint64 longest = 0;
        TWordsState state = TWordsState::Building;
        while (state == TWordsState::Building) {
            QElapsedTimer step;
            step.start();
            state = StepTransactionWords(FDm->dbConnection, kTransactionWordsStepRows);
            longest = std::max(longest, step.elapsed());
        }
        if (state != TWordsState::Ready)
            throw std::runtime_error("the file cannot take the word index");
        std::fprintf(stderr, "word index of the %s file ready in %lld ms, longest step %lld ms\n",
            encrypted ? "protected" : "plain", static_cast<long long>(timer.elapsed()),
            static_cast<long long>(longest));
    }

    TGeneratedFileHooks FHooks;
    std::unique_ptr<Tdm> FDm;
};

const char *const kTexts[] = { "vet clinic", "optician", "123.4" };

void FindText(benchmark::State &state)
{
    Tdm &dm = Budgets::Get(state.range(1) != 0);
    TTransactionSearch search;
    search.Text = QString::fromLatin1(kTexts[state.range(0)]);
    search.UseWordIndex = state.range(2) != 0;
    // As the window asks: the count and sums of all, the latest rows loaded.
    search.MaxRows = kShownRows;
    state.SetLabel(kTexts[state.range(0)]);
    TFoundTotals found;
    int loaded = 0;
    for (auto _ : state) {
        TQuery rows(&dm.dbConnection, QStringLiteral("quFound"));
        found = RunTransactionSearch(dm, rows, search);
        loaded = rows.RecordCount();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found.Count;
    state.counters["loaded"] = loaded;
}

} // namespace

BENCHMARK(FindText)
    ->ArgsProduct({ { 0, 1, 2 }, { 0, 1 }, { 1, 0 } })
    ->ArgNames({ "text", "protected", "index" })
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunCoreBenchmarks(argc, argv, [] {
        Budgets::Instances().clear();
        InstallUserHooks(nullptr);
    });
}
