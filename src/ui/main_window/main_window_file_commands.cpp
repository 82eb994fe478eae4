// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's commands on the budget file itself: password, backup,
// compaction, restore and copies. Each works on the closed file and reopens
// it afterwards. Also budget files handed over on a command line (a file
// opened from the file manager, also when the program runs already).
#include "base/date_time.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/budget_file_argument.h"
#include "data/data_module.h"
#include "maintenance/backup_catalog.h"
#include "ui/dialogs/backup_browser_window.h"
#include "ui/dialogs/backup_setup_dialog.h"
#include "ui/dialogs/set_db_password_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_text_ids.h"
#include "ui/widgets/background_task.h"
#include "ui/widgets/file_name_edit.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>

namespace {

constexpr int kCompactingText = 30620;
constexpr int kRestoringText = 30621;
constexpr int kSettingPasswordText = 30081;
constexpr int kBackingUpText = 30082;

QString aliasOf(const Tdm &dm)
{
    return dm.CurrentBudgetFile ? dm.CurrentBudgetFile->Alias : QString();
}

// The hourglass for as long as it lives.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

QString chooseBudgetFile(QWidget *parent, QFileDialog::AcceptMode mode, const QString &start)
{
    QFileDialog dialog(parent, QString(), start, BudgetFileFilter());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(
        mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("hlgf"));
    if (mode == QFileDialog::AcceptSave)
        dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

// The backups are shown before one replaces the file; one elsewhere can be opened there too.
QString TfmMain::ChooseRestoreFile(const QString &)
{
    return TfmBackupBrowser::ChooseBackup(FDm, this);
}

QString TfmMain::ChooseCopyFile(const QString &suggested)
{
    return chooseBudgetFile(this, QFileDialog::AcceptSave, suggested);
}

void TfmMain::SetPassword()
{
    if (!FDm.CheckConnection())
        return;
    QString newPassword;
    if (!TfmSetDBPassword::GetPassword(newPassword, this)) {
        ReloadAfterBudgetFileChange();
        return;
    }
    // No Cancel: the backups follow the file's new password one by one, and
    // a stop among them would leave some under the old one unnoticed.
    bool done = false;
    TBackgroundTask task(
        FDm, this, FormatText(FDm.Text(kSettingPasswordText), { aliasOf(FDm) }), false);
    try {
        task.Run([this, &newPassword, &done] { done = FDm.SetDBPassword(newPassword); });
    } catch (...) {
        ReloadAfterBudgetFileChange();
        throw;
    }
    if (done)
        ShowMessageBox(Text(MainText::PasswordSet), MessageBoxFlags::IconInformation);
    ReloadAfterBudgetFileChange();
}

bool TfmMain::editBackupSettings()
{
    FDm.ReadBackupSettings(false);
    TBackupSettings settings = FDm.BackupSettings;
    if (!TfmBackupSetup::GetSettings(settings, this))
        return false;
    FDm.BackupSettings = settings;
    FDm.WriteBackupSettings();
    return true;
}

void TfmMain::BackupSettings() { editBackupSettings(); }

void TfmMain::Backup()
{
    if (!FDm.CheckConnection())
        return;
    FDm.ReadBackupSettings(false);
    if (!FDm.BackupSettingsSet) {
        editBackupSettings();
        // No backup until the user has a folder of his own.
        if (!FDm.BackupSettingsSet || FDm.BackupSettings.Location.isEmpty())
            return;
    }
    bool done = false;
    TBackgroundTask task(FDm, this, FormatText(FDm.Text(kBackingUpText), { aliasOf(FDm) }), false);
    try {
        SuspendDataViews();
        task.Run([this, &done] { done = FDm.DoBackup(true); });
    } catch (...) {
        ReloadAfterBudgetFileChange();
        throw;
    }
    if (done)
        ShowMessageBox(Text(MainText::BackupComplete), MessageBoxFlags::IconInformation);
    ReloadAfterBudgetFileChange();
}

void TfmMain::Compact()
{
    if (!FDm.CheckConnection())
        return;
    bool done = false;
    // Cancel deletes the unfinished copy; the file is replaced only by a whole one.
    TBackgroundTask task(FDm, this, FormatText(FDm.Text(kCompactingText), { aliasOf(FDm) }), true);
    try {
        SuspendDataViews();
        task.Run([this, &done] { done = FDm.CompactDatabase(); });
    } catch (...) {
        ReloadAfterBudgetFileChange();
        throw;
    }
    if (done)
        ShowMessageBox(Text(MainText::Compacted), MessageBoxFlags::IconInformation);
    ReloadAfterBudgetFileChange();
}

void TfmMain::RestoreFromBackup()
{
    FDm.ReadBackupSettings(false);
    const QString chosen = ChooseRestoreFile(FDm.BackupSettings.Location);
    if (chosen.isEmpty())
        return;
    // Without a current budget file there is nothing to put the backup in place of.
    bool done = false;
    if (QFileInfo(chosen).isFile() && FDm.CurrentBudgetFile) {
        // The file as it is now is replaced: only once the user has seen how
        // old the backup is.
        const QDateTime made = BackupTime(chosen);
        const QString when = FormatShortDate(DateTimeFromQDate(made.date())) + QLatin1Char(' ')
            + QLocale().toString(made.time(), QLocale::ShortFormat);
        if (ShowMessageBox(FormatText(FDm.Text(30080), { FDm.CurrentBudgetFile->Alias, when }),
                MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion
                    | MessageBoxFlags::DefaultButton2)
            != MessageBoxResult::Yes)
            return;
        TBackgroundTask task(
            FDm, this, FormatText(FDm.Text(kRestoringText), { aliasOf(FDm) }), false);
        try {
            SuspendDataViews();
            const QString target = FDm.CurrentBudgetFile->FileName;
            task.Run(
                [this, &chosen, &target, &done] { done = FDm.RestoreDatabase(chosen, target); });
        } catch (...) {
            ReloadAfterBudgetFileChange();
            throw;
        }
        ReloadAfterBudgetFileChange();
    }
    if (done)
        ShowMessageBox(Text(MainText::Restored), MessageBoxFlags::IconInformation);
    else
        ShowMessageBox(Text(MainText::NotRestored), MessageBoxFlags::IconInformation);
}

void TfmMain::SaveCopyTo()
{
    if (!FDm.CheckConnection() || !FDm.CurrentBudgetFile)
        return;
    const QString target = ChooseCopyFile(FDm.CurrentBudgetFile->FileName);
    if (target.isEmpty())
        return;
    bool done = false;
    try {
        TWaitCursor wait;
        SuspendDataViews();
        done = FDm.SaveDatabaseCopyTo(target);
    } catch (...) {
        ReloadAfterBudgetFileChange();
        throw;
    }
    if (done)
        ShowMessageBox(Text(MainText::CopySaved), MessageBoxFlags::IconInformation);
    else
        ShowMessageBox(Text(MainText::CopyNotCompleted), MessageBoxFlags::IconError);
    ReloadAfterBudgetFileChange();
}

void TfmMain::OpenBudgetFileArgument(const QStringList &arguments)
{
    const QString fileName = BudgetFileArgument(arguments);
    // A dialog may hold records of the open file: the file stays as it is.
    if (fileName.isEmpty() || QApplication::activeModalWidget() || TBackgroundTask::Running())
        return;
    TBudgetFile *entry = FindOrAddBudgetFile(FDm, fileName);
    if (entry == FDm.CurrentBudgetFile && FDm.CheckConnection())
        return;
    SuspendDataViews();
    try {
        FDm.ChangeDatabaseTo(entry);
    } catch (...) {
        ReloadAfterBudgetFileChange();
        throw;
    }
    ReloadAfterBudgetFileChange();
}
