// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks of windows share: running the event loop until it is
// idle, a main window on a large budget file, the one object a run keeps (made
// on first use, released before the application object ends) and a main that
// runs them offscreen with a throw-away home.
#pragma once

#include "large_budget.h"
#include "ui/main_window/main_window.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

// Counts every event the application delivers, posted or sent.
class TEventCounter : public QObject {
public:
    TEventCounter()
        : QObject(QCoreApplication::instance())
    {
        parent()->installEventFilter(this);
    }
    quint64 Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++Count;
        return false;
    }
};

// Runs the event loop until a pass delivers no event: no posted event (a
// deferred delete included) is left and no timer is due. A change's work
// takes several passes (a queued signal posts a refresh, the refresh calls
// update(), which posts an UpdateRequest whose handling paints and flushes
// the backing store), so one processEvents() after a click stops half-way.
// Qt 6 has no hasPendingEvents() and processEvents() returns nothing, so a
// pass counts the events the application delivered. Timers not yet due (a
// cursor's blink) are not waited for. Returns the passes that did work.
inline int ProcessUntilIdle()
{
    // Goes with the application object.
    static TEventCounter *counter = new TEventCounter;
    int passes = 0;
    for (;;) {
        const quint64 before = counter->Count;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The program's event loop deletes what deleteLater() left (a
        // chart's old items); processEvents() outside exec() does not, and
        // they would pile up in the picture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (counter->Count == before)
            return passes;
        ++passes;
    }
}

// The main window, shown offscreen, on a copy of a generated budget file.
class TLargeBudgetWindow {
public:
    explicit TLargeBudgetWindow(int transactions, int months = 240)
        : FBudget(transactions, months)
        , FWindow(std::make_unique<TfmMain>(FBudget.Dm()))
    {
        FWindow->show();
        ProcessUntilIdle();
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
