// SPDX-License-Identifier: GPL-3.0-or-later
// Making a budget file, switching to another one and protecting it.
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"

#include <QFileInfo>

bool Tdm::CreateDataBaseFile(const QString &filename)
{
    try {
        TDatabase::CreateEmptyFile(filename);
        return true;
    } catch (const TDatabaseError &error) {
        const int answer = ShowMessageBox(FormatText(Text(30002), { error.Message() }),
            MessageBoxFlags::IconWarning | MessageBoxFlags::YesNo);
        if (answer == MessageBoxResult::Yes)
            throw;
        return false;
    }
}

bool Tdm::ChangeDatabaseTo(TBudgetFile *B)
{
    SaveCurrentTransactionId();
    // Choosing the open file again keeps its history.
    if (!B || GetDBFileName() != B->FileName)
        History.End(TUndoEnd::OtherFile);
    CurrentBudgetFile = B;
    SaveBudgetFiles();
    DBConnectionClose();
    password.clear();
    return CheckConnection();
}

bool Tdm::AskForDatabase(TBudgetFile *B, int kind)
{
    if (!B)
        return false;
    QString backup;
    switch (UserHooks().Welcome(*B, backup, kind)) {
    case wcCreate:
        return CreateDataBaseFile(B->FileName);
    case wcUseExisting:
        return QFileInfo::exists(B->FileName);
    case wcRestore:
        return RestoreDatabase(backup, B->FileName);
    default:
        return false;
    }
}

bool Tdm::SetDBPassword(const QString &newpass)
{
    if (!CheckConnection())
        return false;
    Dirty = true;
    const QString oldpass = dbConnection.Encrypted() ? password : QString();
    try {
        // The whole file is written anew under the new key.
        TBusyStep busy(FormatText(Text(30081), { CurrentBudgetFile->Alias }));
        dbConnection.SetPassword(newpass);
    } catch (const TDatabaseError &error) {
        // The file was not replaced: it and the remembered password stay as they were.
        ShowMessageBox(FormatText(Text(30050), { error.Message() }),
            MessageBoxFlags::IconWarning | MessageBoxFlags::Ok);
        return false;
    }
    Dirty = false;
    History.End(TUndoEnd::PasswordChanged);
    DBConnectionClose();
    password = newpass;
    ProtectBackups(oldpass, newpass);
    return true;
}
