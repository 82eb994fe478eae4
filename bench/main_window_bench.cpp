// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a budget file of 100 000 transactions over twenty years:
// one transaction added from the quick-add panel, timed from the click on
// "Add Transaction" until every visible view (the month's transactions, the
// totals panels, the day line and, on the Categories page, the category
// summary) is refreshed and painted. Runs offscreen on a copy of the
// generated file, so the shared file stays as generated.
#include "base/settings_store.h"
#include "base/user_hooks.h"
#include "budget_generator.h"
#include "data/data_module.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/notes_edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kTransactions = 100000;

// One window on a copy of the generated file for the whole run.
class TWindowOnLargeFile {
public:
    static std::unique_ptr<TWindowOnLargeFile> &Instance()
    {
        static std::unique_ptr<TWindowOnLargeFile> instance;
        return instance;
    }
    static TWindowOnLargeFile &Get()
    {
        if (!Instance())
            Instance().reset(new TWindowOnLargeFile);
        return *Instance();
    }
    ~TWindowOnLargeFile()
    {
        FWindow.reset();
        FDm.reset();
        InstallUserHooks(nullptr);
    }

    TfmMain &Window() { return *FWindow; }
    TCalcEdit *Amount() { return FWindow->findChild<TCalcEdit *>(QStringLiteral("edAmount")); }
    TNotesEdit *Notes() { return FWindow->findChild<TNotesEdit *>(QStringLiteral("edNotes")); }
    QPushButton *Add()
    {
        return FWindow->findChild<QPushButton *>(QStringLiteral("btAddTransaction"));
    }

private:
    TWindowOnLargeFile()
    {
        InstallUserHooks(&FHooks);
        const QString copy = FFolder.filePath(QStringLiteral("budget.hlgf"));
        if (!QFile::copy(GeneratedBudgetFile(kTransactions, false), copy))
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
        FDm->Storage()->WriteInteger(QStringLiteral("Netbook"), 0);
        FWindow = std::make_unique<TfmMain>(*FDm);
        FWindow->show();
        QCoreApplication::processEvents();
    }

    TUserHooks FHooks;
    QTemporaryDir FFolder;
    std::unique_ptr<Tdm> FDm;
    std::unique_ptr<TfmMain> FWindow;
};

// Adds one transaction per iteration on the given page; the time covers the
// store, the refresh of the page's views and the painting that follows.
void AddTransactionAndRefresh(benchmark::State &state)
{
    TWindowOnLargeFile &large = TWindowOnLargeFile::Get();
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

int main(int argc, char **argv)
{
    // Settings and the default budget file go to a throw-away home; no screen.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    for (const char *variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qunsetenv(variable);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TWindowOnLargeFile::Instance().reset();
    return 0;
}
