// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the views up to date: the dirty flags and their lazy refresh, page
// switching, and reopening the budget file after a change of files.
#include "base/application_identity.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/dialogs/budget_file_manager.h"
#include "ui/main_window/category_budget_columns.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_text_ids.h"
#include "ui/widgets/category_combo_box.h"
#include "ui/widgets/data_grid.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>

// ---- Dirty flags -------------------------------------------------------------

void TfmMain::MarkDirty(int mask, bool refresh, bool force)
{
    // Refreshes the views lazily. MarkDirty records in FDirty which parts are stale, with bits
    // outside DirtyFlag::All dropped. RefreshDirtyViews then updates only the parts that the
    // current page shows, and leaves the rest flagged until pageChanged runs it again; the totals
    // are redrawn on every pass once flagged. Changing the budget file goes through
    // OpenFileManager, which suspends the grids' data sets, switches the database and reloads.
    // ReloadAfterBudgetFileChange and refreshAfterReload reload the month, resume the grids and
    // mark everything dirty, even while an exception is on its way out.
    FDirty |= mask & DirtyFlag::All;
    if (refresh)
        RefreshDirtyViews(force);
}

void TfmMain::RefreshDirtyViews(bool force)
{
    const int page = pcMain->currentIndex();
    // The totals flags stay set: once marked, the totals follow every pass.
    if (FDirty & DirtyFlag::ActualTotals)
        ShowActualTotals();
    // Transactions refresh only on page 0 unless forced; on other pages the flag stays set for a
    // later pass.
    if ((FDirty & DirtyFlag::Transactions) && (force || page == 0)) {
        FDm.RefreshTransactions(0);
        FDirty &= ~DirtyFlag::Transactions;
    }
    // The recurring data and the due count shown on its tab are refreshed whatever the page;
    // without a connection the count is 0.
    if (FDirty & DirtyFlag::Recurring) {
        FDm.RefreshRecurring(0);
        FDueCount = FDm.CheckConnection() ? FDm.getDueScheduleCount() : 0;
        updateRecurringCaption();
        FDirty &= ~DirtyFlag::Recurring;
    }
    if (FDirty & DirtyFlag::ScheduleTotals)
        ShowExpectedTotals();
    // RefreshCategoriesView clears this flag itself.
    if ((FDirty & DirtyFlag::Categories) && (force || page == 2))
        RefreshCategoriesView(-1);
    // The overview waits for page 3, even when the refresh is forced.
    if ((FDirty & DirtyFlag::Overview) && page == 3) {
        RefreshOverviewView();
        FDirty &= ~DirtyFlag::Overview;
    }
}

void TfmMain::updateRecurringCaption()
{
    const QString base = Text(MainText::Recurring);
    // Example: with 3 items due, the tab reads as the base text followed by " (3)"; a count of
    // zero or less leaves just the base text.
    pcMain->setTabText(pcMain->indexOf(tsSchedule),
        FDueCount <= 0
            ? base
            : FormatText(QStringLiteral("%s (%d)"), { base, QString::number(FDueCount) }));
}

void TfmMain::ShowActualTotals()
{
    FDm.RefreshActualTotals();
    FTotals->ShowActualTotals(FDm);
    // The budget-left panel is optional; it is updated only when one exists among this window's
    // children.
    if (auto *budgetLeft = findChild<TBudgetLeftPanel *>())
        budgetLeft->ShowBudgetLeft(FDm);
    // The day's figures come from the same pass.
    ShowDayLine();
}

void TfmMain::ShowExpectedTotals()
{
    FDm.RefreshExpectedTotals();
    FTotals->ShowExpectedTotals(FDm);
}

void TfmMain::RefreshCategoriesView(int catid)
{
    grTransCat->clearSelection();
    // A negative id means the category is chosen here. It is the current summary row when the
    // Categories page shows an open, non-empty summary, and otherwise the data module's
    // LastCategory.
    if (catid < 0) {
        TDataSet *summary = FDm.quCategories;
        if (pcMain->currentIndex() == 2 && summary->Active() && !summary->IsEmpty())
            catid = summary->FieldByName(QStringLiteral("catid"))->AsInteger();
        else
            catid = FDm.LastCategory;
    }
    FDm.RefreshCategories(catid);
    FDirty &= ~DirtyFlag::Categories;
}

void TfmMain::RefreshOverviewView()
{
    ShowTotalsOverview();
    // The pie would otherwise keep the figures of before the change (another
    // month, new transactions, another budget file) until a choice is clicked.
    FExpensesPieBuilt = false;
    if (pcCharts->currentWidget() == tsExpenses)
        ShowExpensesPie();
}

// ---- Pages ---------------------------------------------------------------------------

void TfmMain::SelectPage(int page)
{
    // Selecting the page that is already shown emits no change signal, so pageChanged is called
    // directly so that the page still refreshes.
    if (pcMain->currentIndex() == page)
        pageChanged();
    else
        pcMain->setCurrentIndex(page);
}

void TfmMain::pageChanged()
{
    // Page 1 shows the recurring form of the add panel; every other page shows the transaction
    // form.
    pcAdd->setCurrentWidget(pcMain->currentIndex() == 1 ? tsAddSchedule : tsAddTransaction);
    RefreshDirtyViews(false);
}

// ---- Budget file changes -------------------------------------------------------------

void TfmMain::OpenFileManager()
{
    TBudgetFile *chosen = TfmBudgetFileManager::GetBudgetFile(FDm, FDm.CurrentBudgetFile, this);
    // With no file chosen and none open there is nothing to work on, so the application ends.
    if (!chosen && !FDm.CurrentBudgetFile) {
        TerminateApplication();
        return;
    }
    if (chosen) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SuspendDataViews();
        try {
            // If the switch fails, the cursor is restored and the reload still runs, resuming the
            // suspended views, before the exception is passed on.
            FDm.ChangeDatabaseTo(chosen);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            ReloadAfterBudgetFileChange();
            throw;
        }
        QApplication::restoreOverrideCursor();
    }
    // A cancelled dialog while a file is already open still reloads that file.
    ReloadAfterBudgetFileChange();
    if (chosen)
        CheckEmptyCategories();
}

void TfmMain::OpenCurrent() { ReloadAfterBudgetFileChange(); }

void TfmMain::EnsureBudgetFileOpen()
{
    if (!FDm.CheckConnection())
        OpenFileManager();
}

void TfmMain::ReloadAfterBudgetFileChange()
{
    try {
        FDm.InitData();
        if (FDm.CheckConnection()) {
            FDm.UpdateMonth(CalendarDate());
            FDm.RefreshTransactions(0);
            FDm.RefreshCategories(-1);
            FDm.LoadrecurringToMemoryTable(0);
        }
        // Restoring the last transaction moves the calendar through DateUpdateCallback; this step
        // is skipped while ActiveFirstTime is set.
        if (!ActiveFirstTime)
            FDm.RestoreLastTransactionId([this](TDateTime date) { DateUpdateCallback(date); });
    } catch (...) {
        // The views are resumed and refreshed even when loading throws.
        refreshAfterReload();
        throw;
    }
    refreshAfterReload();
}

void TfmMain::refreshAfterReload()
{
    RefreshAllCombos(nullptr, 0);
    ResumeDataViews();
    UpdateWindowTitle();
    updateFileMenu();
    MarkDirty(DirtyFlag::All, true);
}

void TfmMain::UpdateWindowTitle()
{
    if (!FDm.CurrentBudgetFile) {
        setWindowTitle(kApplicationTitle);
        return;
    }
    setWindowTitle(
        FormatText(QStringLiteral("%s - %s"), { kApplicationTitle, FDm.CurrentBudgetFile->Alias }));
}

void TfmMain::SuspendDataViews()
{
    // The flag pairs suspends with resumes: repeated suspends disable controls only once, and a
    // resume without a suspend, as from OpenCurrent, enables nothing.
    if (FDataViewsSuspended)
        return;
    for (TDataSet *data : { FDm.tmTransactions, static_cast<TDataSet *>(FDm.quCategories),
             static_cast<TDataSet *>(FDm.quTransCat), FDm.tmSchedule })
        if (data)
            data->DisableControls();
    FDataViewsSuspended = true;
}

void TfmMain::ResumeDataViews()
{
    if (!FDataViewsSuspended)
        return;
    FDataViewsSuspended = false;
    for (TDataSet *data : { FDm.tmTransactions, static_cast<TDataSet *>(FDm.quCategories),
             static_cast<TDataSet *>(FDm.quTransCat), FDm.tmSchedule })
        if (data)
            data->EnableControls();
}
