// SPDX-License-Identifier: GPL-3.0-or-later
// Driving modal windows from widget tests: act on a dialog once it shows, and
// find a control by its object name.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs action on the modal window of type TDialog as soon as it shows and is
// active. The action must close it; one that never shows is given up after 5 s.
template <typename TDialog> void WhenShown(std::function<void(TDialog &)> action)
{
    auto *timer = new QTimer;
    const QDeadlineTimer deadline(5000);
    QObject::connect(timer, &QTimer::timeout, [timer, action, deadline] {
        auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
        // Keys and focus reach a dialog only once its window is active.
        const bool ready = dialog && dialog->isActiveWindow();
        if (!ready && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog)
            action(*dialog);
    });
    timer->start(5);
}

// The control of that name inside parent; a missing one ends the test run.
template <typename T> T *Child(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}
