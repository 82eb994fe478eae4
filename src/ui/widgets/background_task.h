// SPDX-License-Identifier: GPL-3.0-or-later
// A long command (compaction, a backup, a large deletion, ...) runs on a
// thread of its own while the window's thread goes on repainting. The window
// takes no input meanwhile: for a moment none at all, then a modal progress
// window shows the command's text, a bar and, where stopping is safe, Cancel.
// Nothing else may use the budget file while the command runs: timers and
// requests that would read or write it ask Running() and wait.
#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;
class Tdm;

class TBackgroundTask {
public:
    // How long a command runs before the progress window shows: quick ones
    // never flash a window.
    static constexpr int kShowAfterMs = 200;

    // cancellable: Cancel stops the engine's statement running then, which
    // rolls back its transaction or leaves an unfinished copy to be deleted.
    TBackgroundTask(Tdm &dm, QWidget *parent, const QString &text, bool cancellable);

    // Runs work and returns once it is done, rethrowing here what it threw
    // (but not the engine's report of the stop the user asked for).
    void Run(const std::function<void()> &work);

    // The user's Cancel stopped a statement: the command did not complete.
    bool Cancelled() const { return FCancelled; }

    // A command runs now.
    static bool Running();

    // Asks the running command to stop, as its Cancel does (for tests).
    static void CancelRunning();

private:
    Tdm &FDm;
    QWidget *FParent;
    QString FText;
    bool FCancellable;
    bool FCancelled = false;
    std::atomic<bool> FStopAsked { false };
};
