// SPDX-License-Identifier: GPL-3.0-or-later
// The import's matching step: which of the 10 000 rows of a statement a budget
// file of 1 000 000 transactions holds already, between reading the file and
// showing its rows. Seven rows in ten repeat the newest stored transactions,
// one in five of them a day off and one in three with a card number and a
// date in its notes, as banks add them; the others are new. Without
// references (QIF, CSV) every row goes through the fingerprints and the
// look-alike test; with references (OFX) the known rows carry the stored
// reference where the file has one.
#include "core_bench_main.h"
#include "data/data_module.h"
#include "data/statement_matching.h"
#include "large_budget.h"
#include "schema/database.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kBudgetTransactions = 1000000;
constexpr int kStatementRows = 10000;
constexpr int kKnownRows = kStatementRows * 7 / 10;

class TMatchingBench {
public:
    TMatchingBench()
        : FCopy(kBudgetTransactions)
    {
        TStatement read(FCopy.Dm().dbConnection,
            QStringLiteral("SELECT tdate, inflow, outflow, notes, reference FROM transactions "
                           "ORDER BY tdate DESC, tid DESC LIMIT %1")
                .arg(kKnownRows));
        int i = 0;
        while (read.Step()) {
            TStatementRow row;
            row.Date
                = IsoTextToDateTime(read.ColumnValue(0).toString().left(10)) + (i % 5 == 0 ? 1 : 0);
            row.AmountIn = read.ColumnValue(1).toDouble();
            row.AmountOut = read.ColumnValue(2).toDouble();
            row.Notes = read.ColumnValue(3).toString();
            if (i % 3 == 0)
                row.Notes += QStringLiteral(" CARD 4412 %1/12").arg(1 + i % 28);
            row.RawNotes = row.Notes;
            row.Account = QStringLiteral("12345678");
            FWithoutReferences.push_back(row);
            row.Reference = read.ColumnValue(4).toString();
            FWithReferences.push_back(row);
            ++i;
        }
        const TDateTime first = FWithoutReferences.back().Date;
        const TDateTime last = FWithoutReferences.front().Date;
        for (int n = 0; FWithoutReferences.size() < size_t(kStatementRows); ++n) {
            TStatementRow row;
            row.Date = first + n % int(last - first + 1);
            row.AmountOut = 1000.0 + n * 0.37;
            row.Notes = row.RawNotes = QStringLiteral("NEW PAYEE %1 LTD").arg(QChar('A' + n % 26));
            row.Account = QStringLiteral("12345678");
            FWithoutReferences.push_back(row);
            row.Reference = QStringLiteral("NEW%1").arg(n, 9, 10, QLatin1Char('0'));
            FWithReferences.push_back(row);
        }
        for (auto *rows : { &FWithoutReferences, &FWithReferences })
            std::stable_sort(rows->begin(), rows->end(),
                [](const TStatementRow &a, const TStatementRow &b) { return a.Date < b.Date; });
    }

    static TMatchingBench &Get()
    {
        if (!Instance())
            Instance() = std::make_unique<TMatchingBench>();
        return *Instance();
    }
    static std::unique_ptr<TMatchingBench> &Instance()
    {
        static std::unique_ptr<TMatchingBench> bench;
        return bench;
    }

    void Run(benchmark::State &state, const std::vector<TStatementRow> &rows)
    {
        std::vector<TStatementMatch> matches;
        for (auto _ : state) {
            matches = MatchStatementRows(FCopy.Dm(), rows, kDefaultMatchDays);
            benchmark::DoNotOptimize(matches.data());
        }
        int imported = 0;
        int likely = 0;
        for (const TStatementMatch &match : matches) {
            imported += match.Kind == TMatchKind::Imported ? 1 : 0;
            likely += match.Kind == TMatchKind::Likely ? 1 : 0;
        }
        state.counters["imported"] = imported;
        state.counters["likely"] = likely;
        state.counters["new"] = int(rows.size()) - imported - likely;
    }

    const std::vector<TStatementRow> &WithoutReferences() const { return FWithoutReferences; }
    const std::vector<TStatementRow> &WithReferences() const { return FWithReferences; }

private:
    TLargeBudgetCopy FCopy;
    std::vector<TStatementRow> FWithoutReferences;
    std::vector<TStatementRow> FWithReferences;
};

void MatchRowsWithoutReferences(benchmark::State &state)
{
    TMatchingBench &bench = TMatchingBench::Get();
    bench.Run(state, bench.WithoutReferences());
}

void MatchRowsWithReferences(benchmark::State &state)
{
    TMatchingBench &bench = TMatchingBench::Get();
    bench.Run(state, bench.WithReferences());
}

BENCHMARK(MatchRowsWithoutReferences)->Unit(benchmark::kMillisecond);
BENCHMARK(MatchRowsWithReferences)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunCoreBenchmarks(argc, argv, [] { TMatchingBench::Instance().reset(); });
}
