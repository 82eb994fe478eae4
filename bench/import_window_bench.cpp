// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a statement of 10 000 transactions through the import window,
// timed from the file chosen until every ticked row is stored (one database
// transaction), into a budget file of 100 000 transactions. Each iteration
// removes what the previous one stored, outside the timing, so every row is
// new again.
#include "base/user_hooks.h"
#include "budget_generator.h"
#include "data/data_module.h"
#include "statement_generator.h"
#include "ui/dialogs/import_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kBudgetTransactions = 100000;
constexpr int kStatementTransactions = 10000;

class TImportSetup {
public:
    static std::unique_ptr<TImportSetup> &Instance()
    {
        static std::unique_ptr<TImportSetup> instance;
        return instance;
    }
    static TImportSetup &Get()
    {
        if (!Instance())
            Instance().reset(new TImportSetup);
        return *Instance();
    }
    ~TImportSetup()
    {
        FDm.reset();
        InstallUserHooks(nullptr);
    }

    Tdm &Dm() { return *FDm; }
    QString Statement(statement_generator::TFormat format) const
    {
        return FFolder.filePath(QStringLiteral("statement.")
            + QString::fromLatin1(statement_generator::Extension(format)));
    }

private:
    TImportSetup()
    {
        InstallUserHooks(&FHooks);
        const QString copy = FFolder.filePath(QStringLiteral("budget.hlgf"));
        if (!QFile::copy(GeneratedBudgetFile(kBudgetTransactions, false), copy))
            throw std::runtime_error("cannot copy the generated budget file");
        FDm = std::make_unique<Tdm>(
            TDataModuleOptions { FFolder.filePath(QStringLiteral("settings.ini")), false });
        FDm->DataModuleCreate();
        auto entry = std::make_unique<TBudgetFile>();
        entry->FileName = copy;
        entry->Alias = QStringLiteral("Large");
        FDm->ChangeDatabaseTo(FDm->AddBudgetFile(std::move(entry)));
        FDm->InitData();
        if (!FDm->CheckConnection())
            throw std::runtime_error("cannot open the budget file");
        for (const auto format :
            { statement_generator::TFormat::OfxSgml, statement_generator::TFormat::Qif })
            if (!statement_generator::WriteStatement(
                    Statement(format), format, kStatementTransactions))
                throw std::runtime_error("cannot write the statement");
    }

    TUserHooks FHooks;
    QTemporaryDir FFolder;
    std::unique_ptr<Tdm> FDm;
};

void ImportStatement(benchmark::State &state, statement_generator::TFormat format)
{
    TImportSetup &setup = TImportSetup::Get();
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

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    for (const char *variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qunsetenv(variable);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TImportSetup::Instance().reset();
    return 0;
}
