// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a budget file by a backup, and saving a copy of it elsewhere.
#include "app/data_module.h"
#include "maintenance/working_names.h"

#include <QFile>
#include <QFileInfo>

bool Tdm::RestoreDatabase(const QString &backupFile, const QString &target)
{
    DBConnectionClose();
    const QString working = WorkingName(target);
    const QString incoming = working + QLatin1Char('_');
    QFile::remove(working);
    QFile::remove(incoming);
    if (backupFile.isEmpty() || !QFile::copy(backupFile, incoming))
        return false;
    // The old file keeps a second name until the backup has taken its place,
    // which happens in one step: the target is never missing or half written.
    const bool hadTarget = QFileInfo::exists(target);
    if (hadTarget && !KeepAside(target, working)) {
        QFile::remove(incoming);
        return false;
    }
    if (!ReplaceFile(incoming, target)) {
        QFile::remove(incoming);
        QFile::remove(working);
        return false;
    }
    if (hadTarget)
        MoveToTrash(working);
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
    if (QFileInfo::exists(aFileName) && !MoveToTrash(aFileName))
        return false;
    return CopyToNewFile(current, aFileName);
}
