// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/user_hooks.h"

#include <cstdio>

namespace {

// Created on first use and kept for the program's lifetime.
TUserHooks &defaultHooks()
{
    static TUserHooks hooks;
    return hooks;
}

TUserHooks *installedHooks = nullptr;

} // namespace

int TUserHooks::ShowMessageBox(const QString &text, int flags, const QString &)
{
    // Without a user to answer, a question is declined and a notice is printed.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // Only the button bits decide: YesNo | IconQuestion (0x24) masks to 0x4 and gives No; OkCancel
    // and YesNoCancel give Cancel; Ok or any unknown button value gives Ok.
    switch (flags & MessageBoxFlags::ButtonMask) {
    case MessageBoxFlags::YesNo:
        return MessageBoxResult::No;
    case MessageBoxFlags::OkCancel:
    case MessageBoxFlags::YesNoCancel:
        return MessageBoxResult::Cancel;
    default:
        return MessageBoxResult::Ok;
    }
}

QString TUserHooks::BrowseForFolder(const QString &, const QString &) { return QString(); }

void TUserHooks::OpenUrl(const QString &) { }

void TUserHooks::OpenDocument(const QString &) { }

TUserHooks &UserHooks() { return installedHooks ? *installedHooks : defaultHooks(); }

// Passing nullptr returns to the default hooks; the pointer is only stored.
void InstallUserHooks(TUserHooks *hooks) { installedHooks = hooks; }

// The default hooks decline every prompt: no password, dialog left (0), nothing approved, no
// categories added.
bool TUserHooks::AskDatabasePassword(QString &, const QString &, const QString &, const QString &)
{
    return false;
}

int TUserHooks::Welcome(TBudgetFile &, QString &, int) { return 0; }

std::vector<int> TUserHooks::ApproveTransactions(const std::vector<TTransaction *> &) { return {}; }

bool TUserHooks::GetInitialCategories(
    const std::function<bool(const QString &)> &, const std::function<int(TCategory &)> &)
{
    return false;
}

void TUserHooks::ShowProgress(const QString &, int, int) { }

TBusyStep::TBusyStep(const QString &text)
    : FText(text)
{
    // 0 of 1 opens the progress display; the destructor's 1 of 1 closes it, since done then
    // reaches total.
    UserHooks().ShowProgress(FText, 0, 1);
}

TBusyStep::~TBusyStep() { UserHooks().ShowProgress(FText, 1, 1); }
