// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/hearthledger_application.h"

#include "base/user_hooks.h"
#include "base/utilities.h"

#include <exception>

namespace {

void reportError(const QString &message)
{
    ShowMessageBox(message, MessageBoxFlags::IconError | MessageBoxFlags::Ok);
}

} // namespace

// Every event passes through here. An exception that escapes a handler is shown in an error box
// rather than ending the program, and the event then counts as not handled.
bool THearthledgerApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        reportError(QString::fromUtf8(error.what()));
    } catch (...) {
        // Exceptions that do not derive from std::exception carry no text, so a fixed message is
        // shown.
        reportError(QStringLiteral("Unknown error."));
    }
    return false;
}
