// SPDX-License-Identifier: GPL-3.0-or-later
// Backups of the current budget file with a rotating history per alias.
#include "base/private_files.h"
#include "base/settings_store.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "maintenance/working_names.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Setting keys for the backup options: ReadBackupSettings reads all three, and WriteBackupSettings
// writes all three inside one update scope.
const QString kLocationKey = QStringLiteral("Backup\\Location");
const QString kSuffixKey = QStringLiteral("Backup\\Suffix");
const QString kHistoriesKey = QStringLiteral("Backup\\Histories");

// Per alias, the paths of that budget file's backups, oldest first. DoBackup appends to the end
// and trims from the front; RecoverBudgetFile drops names of missing files and appends finished
// backups it finds.
QString historyKey(const QString &alias) { return QStringLiteral("Backup\\HistoryList\\") + alias; }
// Set while the last automatic backup of a file failed, so the next one is
// tried even when nothing changed in between.
QString pendingKey(const QString &alias) { return QStringLiteral("Backup\\Pending\\") + alias; }

// Text id of the failure message, formatted with the backup location and the reason.
constexpr int kBackupFailed = 30060;

// Used when no location was ever stored. RecoverBudgetFile also compares against it, and tightens
// permissions only on this folder.
QString defaultLocation()
{
    return GetDocumentsFolder() + QStringLiteral("Hearthledger Lite/Backup/");
}

} // namespace

// Reads once unless forceRead is set. A stored but empty location leaves BackupSettingsSet false.
// A location never stored falls back to the default folder, which is created as a private path.
// Histories defaults to 3.
void Tdm::ReadBackupSettings(bool forceRead)
{
    if (BackupSettingsRead && !forceRead)
        return;
    if (FStorage->ValueStored(kLocationKey)) {
        BackupSettings.Location = FStorage->ReadUtf8String(kLocationKey);
        BackupSettingsSet = !BackupSettings.Location.isEmpty();
    } else {
        BackupSettings.Location = defaultLocation();
        MakePrivatePath(BackupSettings.Location);
    }
    BackupSettings.Suffix = FStorage->ValueStored(kSuffixKey) ? FStorage->ReadUtf8String(kSuffixKey)
                                                              : QStringLiteral("_backup");
    BackupSettings.Histories = FStorage->ReadInteger(kHistoriesKey, 3);
    BackupSettingsRead = true;
}

// Marks the settings as chosen even when the location written is empty.
void Tdm::WriteBackupSettings()
{
    TSettingsStore::TUpdateScope scope(*FStorage);
    FStorage->WriteUtf8String(kLocationKey, BackupSettings.Location);
    FStorage->WriteUtf8String(kSuffixKey, BackupSettings.Suffix);
    FStorage->WriteInteger(kHistoriesKey, BackupSettings.Histories);
    BackupSettingsSet = true;
}

// The name is the budget's base name, the suffix, and the current date and time. For base name
// budget and suffix _backup it is budget_backup_<date>_<time> plus the extension. If that exists,
// _1, _2 and so on go before the extension until a name is free.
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

// Returns false without copying when no budget is open, or when the backup is not mandatory and
// nothing is dirty. SaveCurrentTransactionId runs in both of these cases except the first.
bool Tdm::DoBackup(bool mandatory)
{
    if (!CurrentBudgetFile)
        return false;
    SaveCurrentTransactionId();
    if (!mandatory && !Dirty)
        return false;

    ReadBackupSettings(false);
    DBConnectionClose();
    const QString alias = CurrentBudgetFile->Alias;
    QString reason;
    QString backup;
    // An empty name means the folder could not be made. Either that or a failed copy sets the
    // pending flag, so at the next open RecoverBudgetFile sets Dirty and the next automatic backup
    // runs.
    if (MakePrivatePath(BackupSettings.Location, &reason))
        backup = GetBackupFileName();
    if (backup.isEmpty() || !CopyToNewFile(CurrentBudgetFile->FileName, backup, &reason)) {
        FStorage->WriteBoolean(pendingKey(alias), true);
        ShowMessageBox(FormatText(Text(kBackupFailed), { BackupSettings.Location, reason }),
            MessageBoxFlags::IconError | MessageBoxFlags::Ok);
        return false;
    }
    Dirty = false;
    // The oldest backups go only once the new one is complete, and before the
    // list forgets them: a stop in between leaves names of missing files,
    // which the next start drops, never files nobody knows of.
    QStringList history = FStorage->ReadStringList(historyKey(alias));
    history << backup;
    // Histories counts the older backups kept besides the new one, and a negative value counts as
    // 0. Example: Histories 3 with 5 names listed removes the first, oldest file, leaving 4.
    while (history.size() > std::max(BackupSettings.Histories, 0) + 1)
        QFile::remove(history.takeFirst());
    // The trimmed list and the removal of the pending flag are written in one update scope.
    TSettingsStore::TUpdateScope scope(*FStorage);
    FStorage->WriteStringList(historyKey(alias), history);
    FStorage->DeleteValue(pendingKey(alias));
    return true;
}

// Restores working files and tightens permissions whether or not the file is known. For a known
// file it moves a pending failed backup into Dirty, prunes missing names from its history and
// adopts finished backups newer than the last listed one.
void Tdm::RecoverBudgetFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return;
    RecoverWorkingFiles(fileName);
    TightenPermissions(fileName);
    const TBudgetFile *entry = GetBudgetFileByFileName(fileName);
    if (!entry)
        return;
    ReadBackupSettings(false);
    if (FStorage->ReadBoolean(pendingKey(entry->Alias)))
        Dirty = true;
    const QString folder = IncludeTrailingPathDelimiter(BackupSettings.Location);
    if (!QFileInfo(folder).isDir())
        return;
    if (QFileInfo(folder).absoluteFilePath() == QFileInfo(defaultLocation()).absoluteFilePath())
        TightenPermissions(folder);

    // The names this file's backups get; a trailing ".part" is a copy that stopped.
    const QRegularExpression pattern(
        QStringLiteral("^%1_(\\d{8}_\\d{6})(?:_(\\d+))?%2(\\.part)?$")
            .arg(QRegularExpression::escape(
                     QFileInfo(fileName).completeBaseName() + BackupSettings.Suffix),
                QRegularExpression::escape(kBudgetFileExtension)));
    // Paths listed for every budget file, so that a backup another alias already lists is never
    // adopted here.
    QStringList known;
    for (const auto &other : BudgetFiles)
        known += FStorage->ReadStringList(historyKey(other->Alias));
    QStringList history = FStorage->ReadStringList(historyKey(entry->Alias));
    const qsizetype listed = history.size();
    history.erase(std::remove_if(history.begin(), history.end(),
                      [](const QString &name) { return !QFileInfo::exists(name); }),
        history.end());
    bool changed = history.size() != listed;

    // A backup made complete but stopped before the list took it is the
    // newest of all: only such files are taken in, never older strays.
    struct TFound {
        QString Name;
        QString Stamp;
        int Number;
    };
    std::vector<TFound> found;
    // When the history is empty or its last name does not fit the pattern, lastMatch fails and
    // every unlisted matching file is adopted.
    const QString last = history.isEmpty() ? QString() : QFileInfo(history.last()).fileName();
    const QRegularExpressionMatch lastMatch = pattern.match(last);
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QString path = folder + name;
        // A .part file is deleted before any other check, whether or not a list names it.
        if (match.hasCaptured(3)) {
            QFile::remove(path);
            continue;
        }
        // Permissions are tightened on every matching backup, listed ones included.
        TightenPermissions(path);
        const TFound item { path, match.captured(1), match.captured(2).toInt() };
        if (known.contains(path))
            continue;
        // Stamps compare as fixed-width digit text, which orders like time, and a missing counter
        // reads 0. Example: with the same stamp S, (S,0) is less than (S,1), so the _1 file counts
        // as the newer.
        if (lastMatch.hasMatch()
            && std::pair(item.Stamp, item.Number)
                <= std::pair(lastMatch.captured(1), lastMatch.captured(2).toInt()))
            continue;
        found.push_back(item);
    }
    // Oldest first, so that the appended names keep the history's order.
    std::sort(found.begin(), found.end(), [](const TFound &a, const TFound &b) {
        return std::pair(a.Stamp, a.Number) < std::pair(b.Stamp, b.Number);
    });
    for (const TFound &item : found)
        history << item.Name;
    changed = changed || !found.empty();
    // The list is written only when names were dropped or added.
    if (changed)
        FStorage->WriteStringList(historyKey(entry->Alias), history);
}
