// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the core needs to ask of the user or of the desktop goes through
// one hook object. The program installs one that shows real windows; tests
// install a scripted one that answers and records what was asked.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class TBudgetFile;
class TCategory;
class TTransaction;

// Message box flags and answers, numbered as the classic message box API does so
// that stored or translated texts that mention them keep their meaning.
namespace MessageBoxFlags {
constexpr int Ok = 0x0;
constexpr int OkCancel = 0x1;
constexpr int YesNoCancel = 0x3;
constexpr int YesNo = 0x4;
constexpr int IconError = 0x10;
constexpr int IconQuestion = 0x20;
constexpr int IconWarning = 0x30;
constexpr int IconInformation = 0x40;
constexpr int DefaultButton2 = 0x100;

constexpr int ButtonMask = 0xF;
constexpr int IconMask = 0xF0;
} // namespace MessageBoxFlags

namespace MessageBoxResult {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace MessageBoxResult

class TUserHooks {
public:
    virtual ~TUserHooks() = default;

    // A modal message box; returns one of MessageBoxResult.
    virtual int ShowMessageBox(const QString &text, int flags, const QString &caption);
    // A folder browser starting at startFolder; empty when cancelled.
    virtual QString BrowseForFolder(const QString &title, const QString &startFolder);
    virtual void OpenUrl(const QString &address);
    virtual void OpenDocument(const QString &pathOrAddress);

    // The password prompt of the protected budget file fileName (known by
    // alias), with notice above its question (why the last password failed;
    // empty: none); true with the entered text when the user confirms.
    virtual bool AskDatabasePassword(
        QString &password, const QString &notice, const QString &fileName, const QString &alias);
    // The welcome dialog for a budget file entry (add, edit); it may change the
    // entry's file name and alias. Returns 0 when left, 1 create a new file,
    // 2 use an existing file, 3 restore from the backup named in backup.
    virtual int Welcome(TBudgetFile &budgetFile, QString &backup, int dialogType);
    // The approval window of due occurrences of recurring transactions: all
    // are offered checked; the user may edit them in place. Returns the
    // positions of the approved ones in the order to store them; empty when
    // cancelled or none is checked.
    virtual std::vector<int> ApproveTransactions(const std::vector<TTransaction *> &occurrences);
    // The default category set-up: offers the default categories whose name
    // does not exist yet and adds the chosen ones one by one through
    // addCategory. True when at least one was added.
    virtual bool GetInitialCategories(const std::function<bool(const QString &name)> &nameExists,
        const std::function<int(TCategory &category)> &addCategory);
    // Progress of a long task: shown from done 0, closed when done reaches total.
    virtual void ShowProgress(const QString &text, int done, int total);
};

// A slow step of one piece (a password set, a backup, a large file opened):
// shown as progress from 0 of 1 for as long as the object lives.
class TBusyStep {
public:
    explicit TBusyStep(const QString &text);
    ~TBusyStep();
    TBusyStep(const TBusyStep &) = delete;
    TBusyStep &operator=(const TBusyStep &) = delete;

private:
    QString FText;
};

// The installed hooks; a quiet default that answers "no" to every question
// until the program or a test installs its own. The caller keeps ownership.
TUserHooks &UserHooks();
void InstallUserHooks(TUserHooks *hooks);
