// SPDX-License-Identifier: GPL-3.0-or-later
// The data module on long-kept budget files: 100 000 and 1 000 000
// transactions over twenty years, plain and protected. Each data benchmark is
// one step the main window takes when it shows a month (the last whole one);
// the opening benchmarks open a file and show its current month, beside an
// empty file and a file holding one month at the same density. The
// generated files are kept in the temporary folder and reused on the same day.
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "budget_generator.h"
#include "core_bench_main.h"
#include "data/data_module.h"
#include "data/totals_dates.h"
#include "schema/application_schema.h"
#include "schema/db_schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One started data module for the whole run, switched between files.
class Budgets {
public:
    // Made after the application object, released before it ends.
    static std::unique_ptr<Budgets> &Instance()
    {
        static std::unique_ptr<Budgets> budgets;
        return budgets;
    }
    static Budgets &Get()
    {
        if (!Instance())
            Instance().reset(new Budgets);
        return *Instance();
    }
    ~Budgets() { InstallUserHooks(nullptr); }

    Tdm &Open(const QString &fileName, bool encrypted)
    {
        if (FOpenFile != fileName) {
            OpenFresh(fileName, encrypted);
            FOpenFile = fileName;
        }
        return *FDm;
    }

    // Opens the file as the program does when it switches budget files.
    Tdm &OpenFresh(const QString &fileName, bool encrypted)
    {
        FOpenFile.clear();
        TBudgetFile *entry = FDm->GetBudgetFileByFileName(fileName);
        if (!entry) {
            auto added = std::make_unique<TBudgetFile>();
            added->FileName = fileName;
            added->Alias = FDm->GetNewBudgetAlias();
            entry = FDm->AddBudgetFile(std::move(added));
        }
        FDm->ChangeDatabaseTo(entry);
        FDm->password = encrypted ? kGeneratedFilePassword : QString();
        FDm->InitData();
        if (!FDm->CheckConnection())
            throw std::runtime_error("cannot open " + fileName.toStdString());
        return *FDm;
    }

    // A settings file whose default budget file is fileName, made once.
    QString SettingsOpening(const QString &fileName)
    {
        const QString settings
            = FFolder.filePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".ini"));
        if (!QFile::exists(settings)) {
            Tdm dm(TDataModuleOptions { settings, false });
            dm.DataModuleCreate();
            auto entry = std::make_unique<TBudgetFile>();
            entry->FileName = fileName;
            entry->Alias = QFileInfo(fileName).completeBaseName();
            dm.SetDefaultBudgetFileName(dm.AddBudgetFile(std::move(entry)));
            dm.SaveBudgetFiles();
        }
        return settings;
    }

    // An empty budget file, made once.
    QString EmptyFile(bool encrypted)
    {
        const QString fileName = FFolder.filePath(
            encrypted ? QStringLiteral("empty-protected.hlgf") : QStringLiteral("empty.hlgf"));
        if (!QFile::exists(fileName)) {
            TDatabase::CreateEmptyFile(fileName);
            TDatabase db;
            db.Open(fileName, QString());
            TADODBSchema(db).PerformCheck(TApplicationSchema());
            if (encrypted)
                db.SetPassword(kGeneratedFilePassword);
        }
        return fileName;
    }

private:
    Budgets()
    {
        InstallUserHooks(&FHooks);
        FDm = std::make_unique<Tdm>(TDataModuleOptions { QString(), false });
        FDm->DataModuleCreate();
    }

    TGeneratedFileHooks FHooks;
    QTemporaryDir FFolder;
    std::unique_ptr<Tdm> FDm;
    QString FOpenFile;
};

int sizeOf(const benchmark::State &state) { return static_cast<int>(state.range(0)); }
bool encryptedOf(const benchmark::State &state) { return state.range(1) != 0; }

// The file of an opening benchmark: empty, or its size over its months.
QString openedFile(const benchmark::State &state)
{
    if (sizeOf(state) == 0)
        return Budgets::Get().EmptyFile(encryptedOf(state));
    return GeneratedBudgetFile(sizeOf(state), encryptedOf(state), static_cast<int>(state.range(2)));
}

// The month the data benchmarks show: the last whole month.
TDateTime shownDay() { return MonthStartOf(Today()) - 1; }

// The generated file of the benchmark's size and protection, showing that month.
Tdm &ShownMonth(const benchmark::State &state)
{
    const QString file = GeneratedBudgetFile(sizeOf(state), encryptedOf(state));
    Tdm &dm = Budgets::Get().Open(file, encryptedOf(state));
    dm.UpdateMonth(shownDay());
    return dm;
}

void LoadMonthIntoTransactionsTable(benchmark::State &state)
{
    Tdm &dm = ShownMonth(state);
    for (auto _ : state)
        dm.RefreshTransactions(0);
    state.counters["rows"] = dm.tmTransactions->RecordCount();
}

void ActualTotals(benchmark::State &state)
{
    Tdm &dm = ShownMonth(state);
    for (auto _ : state)
        dm.RefreshActualTotals();
    state.counters["balance"] = dm.RunningTotal;
}

void ExpectedTotals(benchmark::State &state)
{
    Tdm &dm = ShownMonth(state);
    for (auto _ : state)
        dm.RefreshExpectedTotals();
}

void CategorySummary(benchmark::State &state)
{
    Tdm &dm = ShownMonth(state);
    for (auto _ : state)
        dm.RefreshCategories(-1);
    state.counters["rows"] = dm.quCategories->RecordCount();
}

// The balance before the first month of the overview chart.
void InitialRunningTotal(benchmark::State &state)
{
    Tdm &dm = ShownMonth(state);
    const TDateTime firstMonth = MonthStartOf(AddMonthsKeepDay(-11, shownDay()));
    for (auto _ : state)
        benchmark::DoNotOptimize(dm.GetInitialRunningTotal(firstMonth));
}

// The month totals of the overview chart: the twelve months up to the shown one.
void TwelveMonthOverview(benchmark::State &state)
{
    Tdm &dm = ShownMonth(state);
    const TDateTime firstMonth = MonthStartOf(AddMonthsKeepDay(-11, shownDay()));
    TQuery *overview = dm.quRunTotalReport;
    for (auto _ : state) {
        overview->DisableControls();
        Tdm::PrepareDataSet(overview, firstMonth, NextMonthStartOf(shownDay()));
        if (overview->Active())
            overview->Requery();
        else
            overview->Open();
        overview->EnableControls();
    }
    state.counters["rows"] = overview->RecordCount();
}

// What the main window does after a file is loaded: the month, its totals,
// the category summary, the recurring list and its due count.
void showCurrentMonth(Tdm &dm)
{
    dm.UpdateMonth(Today());
    dm.RefreshTransactions(0);
    dm.RefreshCategories(-1);
    dm.LoadrecurringToMemoryTable(0);
    dm.RefreshActualTotals();
    benchmark::DoNotOptimize(dm.getDueScheduleCount());
    dm.RefreshExpectedTotals();
}

// Opening a file and showing its current month, as at start-up.
void OpenAndShowMonth(benchmark::State &state)
{
    const QString file = openedFile(state);
    for (auto _ : state)
        showCurrentMonth(Budgets::Get().OpenFresh(file, encryptedOf(state)));
}

// The whole start of the data module with the file as the default budget
// file, up to its current month shown.
void StartAndShowMonth(benchmark::State &state)
{
    const QString settings = Budgets::Get().SettingsOpening(openedFile(state));
    for (auto _ : state) {
        auto dm = std::make_unique<Tdm>(TDataModuleOptions { settings, false });
        dm->DataModuleCreate();
        if (!dm->CheckConnection())
            state.SkipWithError("the file did not open");
        showCurrentMonth(*dm);
        state.PauseTiming();
        dm.reset();
        state.ResumeTiming();
    }
}

void dataSizes(benchmark::internal::Benchmark *b)
{
    for (int size : { 100000, 1000000 })
        for (int encrypted : { 0, 1 })
            b->Args({ size, encrypted });
    b->ArgNames({ "transactions", "protected" });
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

// An empty file, one month of the largest file's density, and the largest
// file: opening must not depend on the length of the history.
void openSizes(benchmark::internal::Benchmark *b)
{
    for (int encrypted : { 0, 1 }) {
        b->Args({ 0, encrypted, 0 });
        b->Args({ 1000000 / 240, encrypted, 1 });
        b->Args({ 1000000, encrypted, 240 });
    }
    b->ArgNames({ "transactions", "protected", "months" });
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(LoadMonthIntoTransactionsTable)->Apply(dataSizes);
BENCHMARK(ActualTotals)->Apply(dataSizes);
BENCHMARK(ExpectedTotals)->Apply(dataSizes);
BENCHMARK(CategorySummary)->Apply(dataSizes);
BENCHMARK(InitialRunningTotal)->Apply(dataSizes);
BENCHMARK(TwelveMonthOverview)->Apply(dataSizes);
BENCHMARK(OpenAndShowMonth)->Apply(openSizes);
BENCHMARK(StartAndShowMonth)->Apply(openSizes);

} // namespace

int main(int argc, char **argv)
{
    return RunCoreBenchmarks(argc, argv, [] { Budgets::Instance().reset(); });
}
