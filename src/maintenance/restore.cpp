// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a budget file by a backup, one safe step at a time.
#include "app/data_module.h"
#include "maintenance/working_names.h"

#include <QFile>
#include <QFileInfo>

bool Tdm::RestoreDatabase(const QString &backupFile, const QString &target)
{
    DBConnectionClose();
    const QString working = WorkingName(target);
    const QString workingCopy = working + QLatin1Char('_');
    QFile::remove(working);
    QFile::remove(workingCopy);
    if (backupFile.isEmpty() || !QFile::copy(backupFile, workingCopy))
        return false;
    if (QFileInfo::exists(target) && !ReplaceFile(target, working)) {
        QFile::remove(workingCopy);
        return false;
    }
    if (QFile::rename(workingCopy, target)) {
        if (QFileInfo::exists(working))
            QFile::moveToTrash(working);
        return true;
    }
    if (QFileInfo::exists(working))
        ReplaceFile(working, target);
    return false;
}
