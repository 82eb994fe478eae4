// SPDX-License-Identifier: GPL-3.0-or-later
// The update check's windows: the question, the offer and the messages,
// shown over the main window.
#pragma once

#include "update/update_ui.h"

class QWidget;
class TSettingsStore;

class TUpdateWindows : public IUpdateUi {
public:
    explicit TUpdateWindows(QWidget *parent)
        : FParent(parent)
    {
    }

    TUpdateQuestionAnswer AskToCheck(TUpdateSettings &settings) override;
    int ShowUpdate(const QString &version, const QString &description, bool isUpdate,
        const TUpdateProceedProc &proceed, const QString &productUrl) override;
    void ShowUpToDate() override;
    void ShowNotAvailable() override;
    void ShowDownloadRefused() override;
    void ShowVersionFileTooLarge(qint64 limit) override;
    void ShowDownloadTooLarge(qint64 limit) override;
    void ShowUpdatesFromPackageManager() override;
    void OpenDownloadPage(const QString &version, const QString &productUrl) override;
    // Closes the main window (with its usual questions) once the offer is closed.
    void RequestTerminate() override;

private:
    QWidget *FParent;
};

// The update check of the main window: by hand (silent false), or quietly at
// start (atstart) or at close. See update/update_check.h for the rules.
int RunUpdateCheck(QWidget *mainWindow, TSettingsStore &storage, bool silent, bool atstart);
