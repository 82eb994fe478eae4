// SPDX-License-Identifier: GPL-3.0-or-later
// The hooks the program installs: the core's questions become real windows.
#pragma once

#include "base/user_hooks.h"

#include <memory>

class QProgressDialog;
class Tdm;

class TUiHooks : public TUserHooks {
public:
    TUiHooks();
    ~TUiHooks() override;
    // The welcome dialog needs the data module; until it is set, Welcome answers "left".
    void SetDataModule(Tdm *dm) { FDm = dm; }

    int ShowMessageBox(const QString &text, int flags, const QString &caption) override;
    QString BrowseForFolder(const QString &title, const QString &startFolder) override;
    void OpenUrl(const QString &address) override;
    void OpenDocument(const QString &pathOrAddress) override;
    bool AskDatabasePassword(QString &password, const QString &notice, const QString &fileName,
        const QString &alias) override;
    int Welcome(TBudgetFile &budgetFile, QString &backup, int dialogType) override;
    bool GetInitialCategories(const std::function<bool(const QString &name)> &nameExists,
        const std::function<int(TCategory &category)> &addCategory) override;
    // The approval window; approves nothing until the data module is set.
    std::vector<int> ApproveTransactions(const std::vector<TTransaction *> &occurrences) override;
    void ShowProgress(const QString &text, int done, int total) override;

private:
    Tdm *FDm = nullptr;
    std::unique_ptr<QProgressDialog> FProgress;
};
