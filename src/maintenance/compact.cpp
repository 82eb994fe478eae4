// SPDX-License-Identifier: GPL-3.0-or-later
// Compacting the current budget file through the engine.
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "maintenance/working_names.h"

#include <QFile>
#include <QFileInfo>

bool Tdm::BackupCompactDatabase(const QString &DBFrom, const QString &DBTo)
{
    try {
        TDatabase source;
        source.Open(DBFrom, password);
        source.CompactInto(DBTo);
        return true;
    } catch (const TDatabaseError &error) {
        ShowMessageBox(error.Message(), MessageBoxFlags::IconInformation | MessageBoxFlags::Ok);
        return false;
    }
}

bool Tdm::CompactDatabase()
{
    if (!CheckConnection())
        return false;
    const QString current = GetDBFileName();
    DBConnectionClose();
    // The engine writes the compacted copy under a partial name: a copy that
    // a stop left there is never taken for a whole file.
    const QString working = PartialName(WorkingName(current));
    QFile::remove(working);
    QFile::remove(working + QStringLiteral("-journal"));
    if (!BackupCompactDatabase(current, working))
        return false;
    if (QFileInfo(working).size() == 0) {
        QFile::remove(working);
        return false;
    }
    // One step: the budget file is the old one or the compacted one, never neither.
    QString reason;
    if (!ReplaceFile(working, current, &reason)) {
        QFile::remove(working);
        ShowMessageBox(reason, MessageBoxFlags::IconInformation | MessageBoxFlags::Ok);
        return false;
    }
    History.End(TUndoEnd::Compacted);
    return true;
}
