// SPDX-License-Identifier: GPL-3.0-or-later
// Backups of the current budget file with a rotating history per alias.
#include "app/data_module.h"
#include "app/settings_store.h"
#include "app/utilities.h"
#include "maintenance/working_names.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kLocationKey = QStringLiteral("Backup\\Location");
const QString kSuffixKey = QStringLiteral("Backup\\Suffix");
const QString kHistoriesKey = QStringLiteral("Backup\\Histories");

QString historyKey(const QString &alias) { return QStringLiteral("Backup\\HistoryList\\") + alias; }

QString defaultLocation()
{
    return GetDocumentsFolder() + QStringLiteral("Hearthledger Lite/Backup/");
}

} // namespace

void Tdm::ReadBackupSettings(bool forceRead)
{
    if (BackupSettingsRead && !forceRead)
        return;
    if (FStorage->ValueStored(kLocationKey)) {
        BackupSettings.Location = FStorage->ReadUtf8String(kLocationKey);
        BackupSettingsSet = !BackupSettings.Location.isEmpty();
    } else {
        BackupSettings.Location = defaultLocation();
        QDir().mkpath(BackupSettings.Location);
    }
    BackupSettings.Suffix = FStorage->ValueStored(kSuffixKey) ? FStorage->ReadUtf8String(kSuffixKey)
                                                              : QStringLiteral("_backup");
    BackupSettings.Histories = FStorage->ReadInteger(kHistoriesKey, 3);
    BackupSettingsRead = true;
}

void Tdm::WriteBackupSettings()
{
    TSettingsStore::TUpdateScope scope(*FStorage);
    FStorage->WriteUtf8String(kLocationKey, BackupSettings.Location);
    FStorage->WriteUtf8String(kSuffixKey, BackupSettings.Suffix);
    FStorage->WriteInteger(kHistoriesKey, BackupSettings.Histories);
    BackupSettingsSet = true;
}

QString Tdm::GetBackupFileName() const
{
    const QString folder = IncludeTrailingPathDelimiter(BackupSettings.Location);
    const QString stem = folder + QFileInfo(GetDBFileName()).completeBaseName()
        + BackupSettings.Suffix + QLatin1Char('_')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString name = stem + kBudgetFileExtension;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = stem + QLatin1Char('_') + QString::number(n) + kBudgetFileExtension;
    return name;
}

bool Tdm::DoBackup(bool mandatory)
{
    if (!CurrentBudgetFile)
        return false;
    SaveCurrentTransactionId();
    if (!mandatory && !Dirty)
        return false;
    Dirty = false;

    ReadBackupSettings(false);
    const QString key = historyKey(CurrentBudgetFile->Alias);
    QStringList history = FStorage->ReadStringList(key);
    while (history.size() > BackupSettings.Histories) {
        QFile::remove(history.takeFirst());
    }
    QDir().mkpath(BackupSettings.Location);
    const QString backup = GetBackupFileName();
    DBConnectionClose();
    history << backup;
    if (!CopyToNewFile(CurrentBudgetFile->FileName, backup))
        return false;
    FStorage->WriteStringList(key, history);
    return true;
}
