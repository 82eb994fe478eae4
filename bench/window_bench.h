// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks of windows share: a main window on a large budget file,
// the one object a run keeps (made on first use, released before the
// application object ends) and a main that runs them offscreen with a
// throw-away home.
#pragma once

#include "large_budget.h"
#include "ui/main_window/main_window.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

// The main window, shown offscreen, on a copy of a generated budget file.
class TLargeBudgetWindow {
public:
    explicit TLargeBudgetWindow(int transactions)
        : FBudget(transactions)
        , FWindow(std::make_unique<TfmMain>(FBudget.Dm()))
    {
        FWindow->show();
        QCoreApplication::processEvents();
    }

    Tdm &Dm() { return FBudget.Dm(); }
    TfmMain &Window() { return *FWindow; }

private:
    TLargeBudgetCopy FBudget;
    std::unique_ptr<TfmMain> FWindow;
};

template <typename T> std::unique_ptr<T> &RunInstance()
{
    static std::unique_ptr<T> instance;
    return instance;
}

template <typename T> T &RunObject()
{
    if (!RunInstance<T>())
        RunInstance<T>() = std::make_unique<T>();
    return *RunInstance<T>();
}

template <typename T> int RunWindowBenchmarks(int argc, char **argv)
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
    RunInstance<T>().reset();
    return 0;
}
