// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the user: answers questions from scripts and records what
// it was asked. Installed for the life of the object.
#pragma once

#include "base/user_hooks.h"

#include <QStringList>

#include <deque>
#include <functional>

class TScriptedHooks : public TUserHooks {
public:
    TScriptedHooks() { InstallUserHooks(this); }
    ~TScriptedHooks() override { InstallUserHooks(nullptr); }

    struct Message {
        QString Text;
        int Flags;
    };
    std::vector<Message> Messages;
    // Answers for message boxes in order; when empty: Ok, or No for questions.
    std::deque<int> MessageAnswers;

    // Passwords to type in order; when empty the prompt is cancelled.
    std::deque<QString> Passwords;
    int PasswordPrompts = 0;
    // What each prompt said above its question (empty: nothing).
    QStringList PasswordNotices;
    // The budget file each prompt named.
    QStringList PasswordFiles;

    // Plays the welcome dialog; when unset the dialog is left (0).
    std::function<int(TBudgetFile &, QString &, int)> OnWelcome;

    // Plays the approval window of due occurrences; when unset nothing is
    // approved. ApprovalWindows counts how often the window was shown.
    std::function<std::vector<int>(const std::vector<TTransaction *> &)> OnApproveTransactions;
    int ApprovalWindows = 0;

    // Plays the default category set-up; when unset nothing is added.
    std::function<bool(
        const std::function<bool(const QString &)> &, const std::function<int(TCategory &)> &)>
        OnInitialCategories;

    QStringList OpenedUrls;
    QString FolderToChoose;

    struct ProgressStep {
        QString Text;
        int Done;
        int Total;
    };
    std::vector<ProgressStep> Progress;

    int ShowMessageBox(const QString &text, int flags, const QString &) override
    {
        Messages.push_back({ text, flags });
        if (!MessageAnswers.empty()) {
            const int answer = MessageAnswers.front();
            MessageAnswers.pop_front();
            return answer;
        }
        const int buttons = flags & MessageBoxFlags::ButtonMask;
        return buttons == MessageBoxFlags::YesNo ? MessageBoxResult::No : MessageBoxResult::Ok;
    }
    bool AskDatabasePassword(
        QString &password, const QString &notice, const QString &fileName, const QString &) override
    {
        ++PasswordPrompts;
        PasswordNotices << notice;
        PasswordFiles << fileName;
        if (Passwords.empty())
            return false;
        password = Passwords.front();
        Passwords.pop_front();
        return true;
    }
    int Welcome(TBudgetFile &file, QString &backup, int dialogType) override
    {
        return OnWelcome ? OnWelcome(file, backup, dialogType) : 0;
    }
    std::vector<int> ApproveTransactions(const std::vector<TTransaction *> &occurrences) override
    {
        ++ApprovalWindows;
        return OnApproveTransactions ? OnApproveTransactions(occurrences) : std::vector<int>();
    }
    bool GetInitialCategories(const std::function<bool(const QString &)> &nameExists,
        const std::function<int(TCategory &)> &addCategory) override
    {
        return OnInitialCategories && OnInitialCategories(nameExists, addCategory);
    }
    QString BrowseForFolder(const QString &, const QString &) override { return FolderToChoose; }
    void OpenUrl(const QString &address) override { OpenedUrls << address; }
    void OpenDocument(const QString &path) override { OpenedUrls << path; }
    void ShowProgress(const QString &text, int done, int total) override
    {
        Progress.push_back({ text, done, total });
    }

    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const Message &message : Messages)
            texts << message.Text;
        return texts;
    }
};
