// SPDX-License-Identifier: GPL-3.0-or-later
// Tools > Delete Transactions: every transaction of a date range, after a
// count, a confirmation and an offered backup.
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/dialogs/bulk_delete_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/background_task.h"

#include <exception>

namespace {

constexpr int kDeleteInRangeQuestion = 29087;
constexpr int kBackupBeforeDeleting = 29090;
constexpr int kNothingInRange = 29101;
constexpr int kDeleteWithoutBackup = 30061;
constexpr int kBackingUpText = 30082;
constexpr int kDeletingText = 30623;

} // namespace

bool TfmMain::backupBeforeBulkDelete()
{
    // The backup copies the closed file; the file is opened again afterwards
    // so that the deletion has a connection to work on.
    SuspendDataViews();
    bool done = false;
    const QString alias = FDm.CurrentBudgetFile ? FDm.CurrentBudgetFile->Alias : QString();
    TBackgroundTask task(FDm, this, FormatText(FDm.Text(kBackingUpText), { alias }), false);
    try {
        task.Run([this, &done] { done = FDm.DoBackup(true); });
    } catch (const std::exception &error) {
        ShowMessageBox(QString::fromUtf8(error.what()), MessageBoxFlags::IconError);
    }
    ReloadAfterBudgetFileChange();
    return done;
}

void TfmMain::DeleteTransactionsInRange()
{
    if (!FDm.CheckConnection())
        return;
    const TBulkDeleteRange range = TfmBulkDelete::GetBulkDeleteRange(FDm.GetEarliestDate(), this);
    if (!range.ok)
        return;
    const QString from = FormatShortDate(range.fromDate);
    const QString to = FormatShortDate(range.toDate);
    const int count = FDm.GetTransactionCount(range.fromDate, range.toDate);
    if (count <= 0) {
        ShowMessageBox(
            FormatText(Text(kNothingInRange), { from, to }), MessageBoxFlags::IconInformation);
        return;
    }
    if (ShowMessageBox(
            FormatText(Text(kDeleteInRangeQuestion), { QString::number(count), from, to }),
            MessageBoxFlags::IconWarning | MessageBoxFlags::YesNo)
        != MessageBoxResult::Yes)
        return;
    // A refused backup does not stop the deletion; a failed one (already
    // reported with its reason) lets the user stop, and stops unless he says otherwise.
    if (ShowMessageBox(
            Text(kBackupBeforeDeleting), MessageBoxFlags::IconInformation | MessageBoxFlags::YesNo)
            == MessageBoxResult::Yes
        && !backupBeforeBulkDelete()
        && ShowMessageBox(FDm.Text(kDeleteWithoutBackup),
               MessageBoxFlags::IconWarning | MessageBoxFlags::YesNo
                   | MessageBoxFlags::DefaultButton2)
            != MessageBoxResult::Yes)
        return;
    // One statement: Cancel rolls it back and leaves every row in place.
    TBackgroundTask task(FDm, this, FormatText(FDm.Text(kDeletingText), { from, to }), true);
    task.Run([this, &range] { FDm.DeleleTransactionsInDateRange(range.fromDate, range.toDate); });
    if (!task.Cancelled())
        MarkDirty(DirtyFlag::All, true);
}
