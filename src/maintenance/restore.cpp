// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a budget file by a backup, and saving a copy of it elsewhere.
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "maintenance/working_names.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kCopyFailed = 30062;

} // namespace

bool Tdm::RestoreDatabase(const QString &backupFile, const QString &target)
{
    DBConnectionClose();
    const QString aside = WorkingName(target);
    const QString incoming = IncomingName(target);
    // What an earlier stop left behind is settled first, so the names are free.
    RecoverWorkingFiles(target);
    QFile::remove(aside);
    if (backupFile.isEmpty() || !CopyToNewFile(backupFile, incoming))
        return false;
    // The old file keeps a second name until the backup has taken its place,
    // which happens in one step: the target is never missing or half written.
    const bool hadTarget = QFileInfo::exists(target);
    if (hadTarget && !KeepAside(target, aside)) {
        QFile::remove(incoming);
        return false;
    }
    if (!ReplaceFile(incoming, target)) {
        QFile::remove(incoming);
        QFile::remove(aside);
        return false;
    }
    if (hadTarget)
        MoveToTrash(aside);
    if (target == GetDBFileName())
        History.End(TUndoEnd::Restored);
    return true;
}

bool Tdm::SaveDatabaseCopyTo(const QString &aFileName)
{
    const QString current = GetDBFileName();
    DBConnectionClose();
    if (current.isEmpty() || !QFileInfo::exists(current))
        return false;
    // Copying a file onto itself would first send the only copy to the trash.
    if (QFileInfo(aFileName).absoluteFilePath() == QFileInfo(current).absoluteFilePath())
        return false;
    // The old file goes to the trash only once the new copy is complete.
    const QString partial = PartialName(aFileName);
    QString reason;
    if (CopyToPartialFile(current, aFileName, &reason)
        && (!QFileInfo::exists(aFileName) || MoveToTrash(aFileName))
        && PlaceNewFile(partial, aFileName, &reason))
        return true;
    QFile::remove(partial);
    if (!reason.isEmpty())
        ShowMessageBox(FormatText(Text(kCopyFailed), { aFileName, reason }),
            MessageBoxFlags::IconError | MessageBoxFlags::Ok);
    return false;
}
