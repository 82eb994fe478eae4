// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/background_task.h"

#include "base/application_identity.h"
#include "base/message_answers.h"
#include "base/user_hooks.h"
#include "data/data_module.h"
#include "schema/database.h"
#include "schema/engine_stop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <thread>

namespace {

// Ids of the data module's texts: one for the Cancel button, one for the label shown once stopping
// was asked.
constexpr int kCancelText = 30087;
constexpr int kStoppingText = 30625;

// The innermost running task and its stop flag. Run saves the pair it finds and restores it at the
// end, so a Run nested inside another leaves the outer task running and cancellable again.
TBackgroundTask *gRunning = nullptr;
std::atomic<bool> *gStopAsked = nullptr;

// The progress window: it cannot be closed while the command runs; Escape
// and the title bar's close button mean Cancel where Cancel is offered.
class TProgressWindow : public QDialog {
public:
    // An empty cancel means no Cancel button, and then neither Escape nor the close button can
    // close the window. The range 0..0 makes the bar a busy indicator until ShowProgress gives a
    // count.
    TProgressWindow(QWidget *parent, const QString &text, const QString &cancelText,
        std::function<void()> cancel)
        : QDialog(parent)
        , FCancel(std::move(cancel))
    {
        setObjectName(QStringLiteral("fmBackgroundTask"));
        setWindowTitle(kApplicationTitle);
        setWindowModality(Qt::ApplicationModal);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        FLabel = new QLabel(text, this);
        FLabel->setObjectName(QStringLiteral("lbText"));
        FLabel->setWordWrap(true);
        FLabel->setMinimumWidth(360);
        FBar = new QProgressBar(this);
        FBar->setObjectName(QStringLiteral("pbProgress"));
        FBar->setRange(0, 0);
        FBar->setTextVisible(false);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(FLabel);
        layout->addWidget(FBar);
        if (FCancel) {
            FButton = new QPushButton(cancelText, this);
            FButton->setObjectName(QStringLiteral("btCancel"));
            connect(FButton, &QPushButton::clicked, this, [this] { reject(); });
            auto *row = new QHBoxLayout;
            row->addStretch();
            row->addWidget(FButton);
            layout->addLayout(row);
        }
        // The window takes the size of its layout and cannot be resized.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    // A finished count is ignored: only Run hides the window. Example: total 1 sets the range 0..0
    // and the bar only moves; total 5 with done 2 shows 2 of 5.
    void ShowProgress(const QString &text, int done, int total)
    {
        if (done >= total)
            return;
        FLabel->setText(text);
        // One piece of work has no steps to count: the bar only moves.
        FBar->setRange(0, total > 1 ? total : 0);
        FBar->setValue(done);
    }

    // Reached through Cancel; the window stays up with the stopping text until the work returns
    // and Run hides it.
    void Stopping(const QString &text)
    {
        FLabel->setText(text);
        if (FButton)
            FButton->setEnabled(false);
    }

    // Overridden so that Cancel and Escape never close the dialog themselves; they only call the
    // cancel function, and do nothing when none was given.
    void reject() override
    {
        if (FCancel)
            FCancel();
    }

protected:
    // The close is always refused and counts as Cancel, which only acts where Cancel is offered.
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        reject();
    }

private:
    std::function<void()> FCancel;
    QLabel *FLabel;
    QProgressBar *FBar;
    QPushButton *FButton = nullptr;
};

// What the command asks of the user while it runs is asked on the window's
// thread, which waits for the answer. Progress goes to the progress window.
class TForwardingHooks : public TUserHooks {
public:
    // target is the set of hooks installed before Run; context is Run's event loop, whose thread
    // is the window's; stopAsked is the task's own flag.
    TForwardingHooks(TUserHooks &target, QObject *context, const std::atomic<bool> &stopAsked)
        : FTarget(target)
        , FContext(context)
        , FStopAsked(stopAsked)
    {
    }

    void SetWindow(TProgressWindow *window) { FWindow = window; }

    int ShowMessageBox(const QString &text, int flags, const QString &caption) override
    {
        // After Cancel, the engine's report of the stop is no news.
        if (FStopAsked.load())
            return AnswerWhenClosed(flags);
        return onWindowThread([&] { return FTarget.ShowMessageBox(text, flags, caption); });
    }
    QString BrowseForFolder(const QString &title, const QString &startFolder) override
    {
        return onWindowThread([&] { return FTarget.BrowseForFolder(title, startFolder); });
    }
    void OpenUrl(const QString &address) override
    {
        onWindowThread([&] { FTarget.OpenUrl(address); });
    }
    void OpenDocument(const QString &pathOrAddress) override
    {
        onWindowThread([&] { FTarget.OpenDocument(pathOrAddress); });
    }
    bool AskDatabasePassword(QString &password, const QString &notice, const QString &fileName,
        const QString &alias) override
    {
        return onWindowThread(
            [&] { return FTarget.AskDatabasePassword(password, notice, fileName, alias); });
    }
    int Welcome(TBudgetFile &budgetFile, QString &backup, int dialogType) override
    {
        return onWindowThread([&] { return FTarget.Welcome(budgetFile, backup, dialogType); });
    }
    std::vector<int> ApproveTransactions(const std::vector<TTransaction *> &occurrences) override
    {
        return onWindowThread([&] { return FTarget.ApproveTransactions(occurrences); });
    }
    bool GetInitialCategories(const std::function<bool(const QString &name)> &nameExists,
        const std::function<int(TCategory &category)> &addCategory) override
    {
        return onWindowThread(
            [&] { return FTarget.GetInitialCategories(nameExists, addCategory); });
    }
    // Progress reaches the progress window only while Run has it set; before it shows and after it
    // hides, the calls are dropped. FWindow is read inside the lambda, on the window's thread,
    // where Run also sets and clears it.
    void ShowProgress(const QString &text, int done, int total) override
    {
        onWindowThread([&] {
            if (FWindow)
                FWindow->ShowProgress(text, done, total);
        });
    }

private:
    // Runs call on the thread of FContext and returns its result. On that thread it runs directly,
    // since a blocking queued call to its own thread would never return. From the worker it blocks
    // until the event loop runs the call, which keeps the lambdas' references to the caller's
    // arguments valid. A result type must be default-constructible.
    template <typename F> auto onWindowThread(F &&call) -> decltype(call())
    {
        if (QThread::currentThread() == FContext->thread())
            return call();
        if constexpr (std::is_void_v<decltype(call())>) {
            QMetaObject::invokeMethod(FContext, call, Qt::BlockingQueuedConnection);
        } else {
            decltype(call()) result {};
            QMetaObject::invokeMethod(
                FContext, [&] { result = call(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }

    TUserHooks &FTarget;
    QObject *FContext;
    const std::atomic<bool> &FStopAsked;
    TProgressWindow *FWindow = nullptr;
};

} // namespace

TBackgroundTask::TBackgroundTask(Tdm &dm, QWidget *parent, const QString &text, bool cancellable)
    : FDm(dm)
    , FParent(parent)
    , FText(text)
    , FCancellable(cancellable)
{
}

bool TBackgroundTask::Running() { return gRunning != nullptr; }

// Only the innermost task is asked, and only if it was made cancellable; the stop scope on its
// worker passes the flag to the engine.
void TBackgroundTask::CancelRunning()
{
    if (gRunning && gRunning->FCancellable)
        gStopAsked->store(true);
}

// Steps in order: install the forwarding hooks and the globals, start the worker, wait
// kShowAfterMs without user input, then show the progress window and wait with input until the
// worker quits the loop, join, restore everything and rethrow.
void TBackgroundTask::Run(const std::function<void()> &work)
{
    QEventLoop loop;
    // The forwarding hooks wrap the hooks installed now, so the worker's questions still reach
    // them on this thread; previousHooks keeps them for reinstalling.
    TForwardingHooks hooks(UserHooks(), &loop, FStopAsked);
    TUserHooks &previousHooks = UserHooks();
    std::unique_ptr<TProgressWindow> window;
    std::atomic<bool> finished { false };
    std::exception_ptr error;
    bool stopped = false;

    TBackgroundTask *outer = gRunning;
    std::atomic<bool> *outerStop = gStopAsked;
    gRunning = this;
    gStopAsked = &FStopAsked;
    InstallUserHooks(&hooks);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // Everything the worker reports goes through variables captured by reference; they are safe to
    // read only after the join below.
    std::thread worker([&] {
        {
            TEngineStopScope stop(FStopAsked);
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
            // Read while the stop scope still exists, before its destructor runs.
            stopped = stop.Delivered();
        }
        finished.store(true);
        // finished is stored before the quit is posted. A quit that arrives during the first wait
        // makes exec return 0, not 1, so no window is shown.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    // Repaints and timers go on; input waits until the command is done or
    // the modal progress window takes it.
    QTimer showLater;
    showLater.setSingleShot(true);
    // Exit code 1 tells the timer apart from the worker's quit, which gives 0. Example: work of 50
    // ms quits first and no window shows; work of one second lets the timer fire first.
    QObject::connect(&showLater, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    showLater.start(kShowAfterMs);
    const bool waitedLong = loop.exec(QEventLoop::ExcludeUserInputEvents) == 1;
    // The worker may have finished just after the timer fired; then no window is shown.
    if (waitedLong && !finished.load()) {
        std::function<void()> cancel;
        // Without cancellable, cancel stays empty and the window has no Cancel button.
        if (FCancellable)
            cancel = [this, &window] {
                FStopAsked.store(true);
                window->Stopping(FDm.Text(kStoppingText));
            };
        window = std::make_unique<TProgressWindow>(
            FParent ? FParent->window() : nullptr, FText, FDm.Text(kCancelText), cancel);
        hooks.SetWindow(window.get());
        window->show();
        // This wait takes user input, which the modal window claims; it ends on the worker's
        // queued quit.
        loop.exec();
        // Cleared before hiding, so no progress call reaches a window about to go.
        hooks.SetWindow(nullptr);
        window->hide();
    }
    // Needed when the worker finished before the timer fired.
    showLater.stop();
    // After the join, the worker can no longer call the hooks or touch the captured variables, so
    // restoring them is safe.
    worker.join();

    QApplication::restoreOverrideCursor();
    InstallUserHooks(&previousHooks);
    gRunning = outer;
    gStopAsked = outerStop;
    // Taken from the stop scope, so it is set even when work returned without an error.
    FCancelled = stopped;
    if (!error)
        return;
    // A stop the user asked for ends in a TDatabaseError with kEngineStoppedCode, which is
    // swallowed here; any other error, or any error without a delivered stop, reaches the caller.
    if (stopped) {
        try {
            std::rethrow_exception(error);
        } catch (const TDatabaseError &stop) {
            if (stop.Code() == kEngineStoppedCode)
                return;
            throw;
        }
    }
    std::rethrow_exception(error);
}
