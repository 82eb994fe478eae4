// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/update_windows.h"

#include "base/user_hooks.h"
#include "base/utilities.h"
#include "ui/dialogs/self_update_dialog.h"
#include "ui/dialogs/update_check_dialog.h"
#include "update/update_check.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>

// Each question and window is shown over FParent, the window given at construction.
TUpdateQuestionAnswer TUpdateWindows::AskToCheck(TUpdateSettings &settings)
{
    return TfmUpdateCheck::CheckForUpdate(settings, FParent);
}

int TUpdateWindows::ShowUpdate(const QString &version, const QString &description, bool isUpdate,
    const TUpdateProceedProc &proceed, const QString &productUrl)
{
    return TfmSelfUpdate::ShowUpdate(version, description, isUpdate, proceed, productUrl, FParent);
}

void TUpdateWindows::ShowUpToDate()
{
    ShowMessageBox(
        TfmSelfUpdate::MessageText(TfmSelfUpdate::idUpToDate), MessageBoxFlags::IconInformation);
}

void TUpdateWindows::ShowNotAvailable()
{
    ShowMessageBox(TfmSelfUpdate::MessageText(TfmSelfUpdate::idNotAvailable),
        MessageBoxFlags::IconInformation);
}

void TUpdateWindows::ShowDownloadRefused()
{
    ShowMessageBox(
        TfmSelfUpdate::MessageText(TfmSelfUpdate::idDownloadRefused), MessageBoxFlags::IconError);
}

void TUpdateWindows::ShowVersionFileTooLarge(qint64 limit)
{
    // The limit in bytes is formatted in the current locale with no decimals; for example, 1048576
    // gives "1 MiB". It is put into the message through FormatText.
    ShowMessageBox(FormatText(TfmSelfUpdate::MessageText(TfmSelfUpdate::idVersionFileTooLarge),
                       { QLocale().formattedDataSize(limit, 0) }),
        MessageBoxFlags::IconError);
}

void TUpdateWindows::ShowDownloadTooLarge(qint64 limit)
{
    ShowMessageBox(FormatText(TfmSelfUpdate::MessageText(TfmSelfUpdate::idDownloadTooLarge),
                       { QLocale().formattedDataSize(limit, 0) }),
        MessageBoxFlags::IconError);
}

void TUpdateWindows::ShowUpdatesFromPackageManager()
{
    ShowMessageBox(TfmSelfUpdate::MessageText(TfmSelfUpdate::idFromPackageManager),
        MessageBoxFlags::IconInformation);
}

void TUpdateWindows::OpenDownloadPage(const QString &version, const QString &productUrl)
{
    // The message is shown first. The product page opens after the ShowMessageBox call has
    // returned.
    ShowMessageBox(
        FormatText(TfmSelfUpdate::MessageText(TfmSelfUpdate::idPackageManagerUpdate), { version }),
        MessageBoxFlags::IconInformation);
    OpenUrl(productUrl);
}

void TUpdateWindows::RequestTerminate()
{
    // Queued, so quit runs only when the event loop next handles events, after the current update
    // flow has returned, and not in the middle of it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

// A fresh TUpdateWindows for each check, parented to mainWindow. The result of CheckForUpdate is
// passed through unchanged.
int RunUpdateCheck(QWidget *mainWindow, TSettingsStore &storage, bool silent, bool atstart)
{
    TUpdateWindows windows(mainWindow);
    return CheckForUpdate(storage, windows, silent, atstart);
}
