// SPDX-License-Identifier: GPL-3.0-or-later
// A new password reaches the current budget file's backups too: a backup
// left under no or an old password would give away what the file now hides.
#include "base/settings_store.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"

#include <QFileInfo>

#include <algorithm>

// The history list is stored under the alias of the current budget file. Names whose file is gone,
// or is not a regular file, are dropped. With no current file the list is empty.
QStringList Tdm::ExistingBackups() const
{
    QStringList backups;
    if (!CurrentBudgetFile)
        return backups;
    const QStringList history = FStorage->ReadStringList(
        QStringLiteral("Backup\\HistoryList\\") + CurrentBudgetFile->Alias);
    for (const QString &name : history) {
        if (QFileInfo(name).isFile())
            backups << name;
    }
    return backups;
}

void Tdm::ProtectBackups(const QString &oldPassword, const QString &newPassword)
{
    const QStringList backups = ExistingBackups();
    if (backups.isEmpty())
        return;
    // An empty new password means the password is being removed. The backups are then left as they
    // are, and the user is told only when at least one of them is not a plain file.
    if (newPassword.isEmpty()) {
        // Re-writing them plain would spread the notes the password kept hidden.
        const bool anyProtected = std::any_of(backups.cbegin(), backups.cend(),
            [](const QString &name) { return !TDatabase::IsPlainDatabaseFile(name); });
        if (anyProtected)
            ShowMessageBox(Text(30054), MessageBoxFlags::IconInformation | MessageBoxFlags::Ok);
        return;
    }
    const QString caption = Text(30051);
    const int count = static_cast<int>(backups.size());
    QStringList failures;
    int underOlderPassword = 0;
    // Progress runs from 0 to count and steps once per backup, whether that backup was re-keyed or
    // not.
    UserHooks().ShowProgress(caption, 0, count);
    for (int i = 0; i < count; ++i) {
        try {
            // Each backup is opened with oldPassword and re-keyed in place. One that refuses
            // oldPassword is counted apart and keeps its own password; any other error is
            // collected with the file's name.
            TDatabase backup;
            backup.Open(backups[i], oldPassword);
            backup.SetPassword(newPassword);
        } catch (const TDatabaseError &error) {
            if (error.PasswordRefused())
                ++underOlderPassword;
            else
                failures << backups[i] + QStringLiteral(": ") + error.Message();
        }
        UserHooks().ShowProgress(caption, i + 1, count);
    }
    if (!failures.isEmpty())
        ShowMessageBox(FormatText(Text(30052), { failures.join(QLatin1Char('\n')) }),
            MessageBoxFlags::IconWarning | MessageBoxFlags::Ok);
    if (underOlderPassword > 0)
        ShowMessageBox(FormatText(Text(30053), { QString::number(underOlderPassword) }),
            MessageBoxFlags::IconInformation | MessageBoxFlags::Ok);
}
