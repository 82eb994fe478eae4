// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a statement of 10 000 transactions through the import window,
// timed from the file chosen until every ticked row is stored (one database
// transaction), into a budget file of 100 000 transactions. Each iteration
// removes what the previous one stored, outside the timing, so every row is
// new again.
#include "data/data_module.h"
#include "large_budget.h"
#include "statement_generator.h"
#include "ui/dialogs/import_window.h"
#include "window_bench.h"

#include <QElapsedTimer>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kBudgetTransactions = 100000;
constexpr int kStatementTransactions = 10000;

class TImportSetup {
public:
    Tdm &Dm() { return FBudget.Dm(); }
    QString Statement(statement_generator::TFormat format) const
    {
        return FBudget.FilePath(QStringLiteral("statement.")
            + QString::fromLatin1(statement_generator::Extension(format)));
    }

    TImportSetup()
        : FBudget(kBudgetTransactions)
    {
        for (const auto format :
            { statement_generator::TFormat::OfxSgml, statement_generator::TFormat::Qif })
            if (!statement_generator::WriteStatement(
                    Statement(format), format, kStatementTransactions))
                throw std::runtime_error("cannot write the statement");
    }

private:
    TLargeBudgetCopy FBudget;
};

void ImportStatement(benchmark::State &state, statement_generator::TFormat format)
{
    TImportSetup &setup = RunObject<TImportSetup>();
    Tdm &dm = setup.Dm();
    const QString statement = setup.Statement(format);
    int stored = 0;
    for (auto _ : state) {
        TfmImportTransactions window(dm);
        dm.LoadCategoryImportPatterns();
        const int lastTid
            = dm.dbConnection.QueryValue(QStringLiteral("SELECT max(tid) FROM transactions"))
                  .toInt();
        QElapsedTimer timer;
        timer.start();
        window.ShowFile(statement);
        state.counters["read_ms"] = timer.nsecsElapsed() / 1e6;
        {
            TTransactionScope scope(dm.dbConnection);
            window.AddImportedTransactions(
                [](Tdm &module, TTransaction *T) { return module.AddTransactionToDB(T); });
            scope.Commit();
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        const QString added = QStringLiteral(" FROM transactions WHERE tid > %1").arg(lastTid);
        stored = dm.dbConnection.QueryValue(QStringLiteral("SELECT count(*)") + added).toInt();
        dm.dbConnection.Execute(QStringLiteral("DELETE") + added);
        state.counters["rows_read"] = window.RowCount();
    }
    state.counters["rows_stored"] = stored;
}

} // namespace

BENCHMARK_CAPTURE(ImportStatement, ofx, statement_generator::TFormat::OfxSgml)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportStatement, qif, statement_generator::TFormat::Qif)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunWindowBenchmarks<TImportSetup>(argc, argv); }
