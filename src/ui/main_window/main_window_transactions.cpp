// SPDX-License-Identifier: GPL-3.0-or-later
// The Transactions page: new, edit, delete, the search boxes, sorting, the
// cell looks and bringing the views up to date after a change.
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_text_ids.h"
#include "ui/widgets/category_combo_box.h"
#include "ui/widgets/category_marker.h"
#include "ui/widgets/data_grid.h"
#include "ui/widgets/search_box.h"

#include <QTabWidget>

namespace {

// Name of the transaction id field, used for reading rows and for locating a row after a change.
const QString kTid = QStringLiteral("tid");

} // namespace

// ---- Commands --------------------------------------------------------------

void TfmMain::NewTransaction()
{
    // Tries to open a budget file first. Without a connection afterwards, no dialog is shown.
    EnsureBudgetFileOpen();
    if (!FDm.CheckConnection())
        return;
    TTransaction t;
    if (ShowTransactionDialog(t))
        AddTransaction(t);
}

// Edits the row at the cursor of the transactions data set.
void TfmMain::EditTransaction()
{
    if (FDm.CheckConnection())
        EditCurrentTransaction(FDm.tmTransactions);
}

void TfmMain::DeleteTransaction()
{
    if (FDm.CheckConnection())
        DeleteSelectedTransactions(grTransactions);
}

bool TfmMain::ShowTransactionDialog(TTransaction &t)
{
    return TfmTransaction::EditTransaction(t, FDm, this);
}

// Gives the transaction dialog its callbacks into this window: confirming a zero amount with the
// same message as quick-add, adding a category, and refreshing every category combo with the new
// id.
void TfmMain::installTransactionDialogHost()
{
    TTransactionDialogHost host;
    host.ConfirmAmount
        = [this](double amount) { return ConfirmAmount(amount, Text(MainText::AmountNotSet)); };
    host.AddCategory = [this](int categoryType) { return AddCategory(categoryType); };
    host.RefreshAllCombos = [this](int newId) { RefreshAllCombos(nullptr, newId); };
    TfmTransaction::SetHost(host);
}

// Returns 0 when there is nothing to edit or the dialog was cancelled, and returns 1 once the
// edited transaction has been written back and the views have moved to it.
int TfmMain::EditCurrentTransaction(TDataSet *dataSet)
{
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return 0;
    TTransaction t;
    FDm.FillTransaction(&t, dataSet);
    if (!ShowTransactionDialog(t))
        return 0;
    FDm.UpdateTransactionInDB(&t);
    ChangeViewForTransaction(t);
    return 1;
}

// Checks in order that there is a connection, that the row number is in range, that the set has a
// tid field and that the row's tid is positive. If any check fails, it returns 0. It then moves
// the cursor to the row so EditCurrentTransaction reads that row.
int TfmMain::EditTransactionByDoubleClick(TDataGrid *grid, int recNo)
{
    TDataSet *data = grid->DataSet();
    if (!FDm.CheckConnection() || !data || !data->Active() || recNo < 0
        || recNo >= data->RecordCount() || data->FieldIndex(kTid) < 0)
        return 0;
    if (data->ValueAt(recNo, data->FieldIndex(kTid)).toInt() <= 0)
        return 0;
    data->SetRecNo(recNo);
    return EditCurrentTransaction(data);
}

int TfmMain::DeleteSelectedTransactions(TDataGrid *grid)
{
    TDataSet *data = grid->DataSet();
    if (!data || !data->Active() || data->IsEmpty())
        return 0;
    // The id and date of the cursor row are read before anything else. They are used when fewer
    // than two rows are selected.
    const int tid = data->FieldByName(kTid)->AsInteger();
    TDateTime date = data->FieldByName(QStringLiteral("tdate"))->AsDateTime();
    const QList<int> selected = grid->SelectedRecNos();
    // With at most one row selected and no positive id at the cursor, there is nothing to delete
    // and no question is asked.
    if (selected.size() <= 1 && tid <= 0)
        return 0;
    if (ShowMessageBox(Text(MainText::DeleteSelectedTransactions),
            MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion)
        != MessageBoxResult::Yes)
        return 0;

    // Grid updates stay off during the deletions. finish turns them back on on both the normal
    // path and the exception path, marks every view dirty and moves the cursor to the saved
    // neighbour when its id is positive.
    data->DisableControls();
    int neighbour = 0;
    auto finish = [&] {
        MarkDirty(DirtyFlag::All, true);
        if (neighbour > 0)
            data->Locate(kTid, neighbour);
        data->EnableControls();
    };
    try {
        // The rows to delete, read before the cursor moves.
        std::vector<std::pair<int, TDateTime>> rows;
        // Zero or one selected row means the cursor row. Two or more means every selected row,
        // each with its id and date read by its record number.
        if (selected.size() < 2) {
            rows.emplace_back(tid, date);
        } else {
            const int tidField = data->FieldIndex(kTid);
            const int dateField = data->FieldIndex(QStringLiteral("tdate"));
            for (int recNo : selected)
                rows.emplace_back(data->ValueAt(recNo, tidField).toInt(),
                    data->ValueAt(recNo, dateField).toDouble());
        }
        // The neighbour is taken before anything is deleted, so the cursor can land near the
        // removed rows afterwards.
        neighbour = Tdm::GetNeighbor(data, kTid);
        if (rows.size() == 1) {
            FDm.DeleteTransaction(rows.front().first);
        } else {
            // The step object stays alive until the end of this block, so it spans every deletion
            // in the loop. A single deletion is not wrapped in one.
            const TUndoStep step(FDm.History, TUndoKind::DeleteTransactions);
            for (const auto &[rowTid, rowDate] : rows) {
                // date follows the rows in selection order, so the calendar ends up on the date of
                // the last row attempted.
                date = rowDate;
                try {
                    FDm.DeleteTransaction(rowTid);
                } catch (const std::exception &) {
                    // A row that cannot be deleted is skipped.
                }
            }
        }
        MoveCalendarToDate(date);
    } catch (...) {
        finish();
        // Re-enables the grid and restores the cursor before the error is passed on.
        throw;
    }
    finish();
    return 1;
}

// ---- Bringing the views up to date -------------------------------------------

void TfmMain::ChangeViewForTransaction(const TTransaction &t)
{
    MoveCalendarToDate(t.Date);
    // If a search is active and the changed transaction does not match it, the search is cleared
    // so the row can be seen and located.
    if (!edSearchTransactions->IsPlaceholderShown()
        && !Tdm::TestFilter(FDm.Filters[Tdm::veTransactions],
            FDm.GetCategoryNameById(0, t.Category), t.Notes, t.AmountIn, t.AmountOut))
        ClearSearchTransactionsTextBox();
    // Every view except the recurring list is marked dirty.
    MarkDirty(DirtyFlag::All & ~DirtyFlag::Recurring, true);
    FDm.tmTransactions->Locate(kTid, t.Id);
}

// Same as ChangeViewForTransaction, but for the recurring list. Only the recurring list and the
// schedule totals are marked dirty, and the row is located by its atid.
void TfmMain::ChangeViewForSchedule(const TSchedule &s)
{
    MoveCalendarToDate(s.Date);
    if (!edSearchSchedule->IsPlaceholderShown()
        && !Tdm::TestFilter(FDm.Filters[Tdm::veSchedule], FDm.GetCategoryNameById(0, s.Category),
            s.Notes, s.AmountIn, s.AmountOut))
        ClearSearchScheduleTextBox();
    MarkDirty(DirtyFlag::Recurring | DirtyFlag::ScheduleTotals, true);
    FDm.tmSchedule->Locate(QStringLiteral("atid"), s.Id);
}

void TfmMain::ClearSearchTransactionsTextBox() { edSearchTransactions->ClearSearch(); }

void TfmMain::ClearSearchScheduleTextBox() { edSearchSchedule->ClearSearch(); }

// ---- Search boxes ------------------------------------------------------------------

void TfmMain::searchTransactionsChanged(const QString &text)
{
    // The filter is only applied while a budget file is connected.
    if (FDm.CheckConnection())
        FDm.SetViewFilter(Tdm::veTransactions, text);
}

void TfmMain::searchScheduleChanged(const QString &text)
{
    FDm.SetViewFilter(Tdm::veSchedule, text);
}

void TfmMain::searchCategoriesChanged(const QString &text)
{
    if (FDm.CheckConnection())
        FDm.SetViewFilter(Tdm::veCategories, text);
}

// ---- Sorting ---------------------------------------------------------------------

void TfmMain::transactionsSortHandler(const QString &fieldName, bool descending)
{
    // Rows of equal value keep the order of their ids.
    FDm.SortMemoryDataset(fieldName + QStringLiteral(";tid"), descending);
}

// The field name is passed through unchanged, with no id added as a tie-breaker.
void TfmMain::scheduleSortHandler(const QString &fieldName, bool descending)
{
    FDm.SortMemoryDatasetRecurring(fieldName, descending);
}

// ---- Cell looks --------------------------------------------------------------------

void TfmMain::markerLook(TDataSet *data, int recNo, int fieldIndex, TCellLook &look)
{
    // Only applies to the name column, matched case-insensitively; compare returns nonzero for any
    // other field. The row's category must also have its own colors, or the cell keeps its normal
    // look.
    if (data->Fields(fieldIndex)->FieldName().compare(QLatin1String("name"), Qt::CaseInsensitive))
        return;
    const int catidField = data->FieldIndex(QStringLiteral("catid"));
    if (catidField < 0)
        return;
    const TCategory *category = FDm.GetCategoryById(0, data->ValueAt(recNo, catidField).toInt());
    if (!category || !HasOwnColors(*category))
        return;
    look.HasMarker = true;
    look.MarkerText = ToQColor(category->Color);
    look.MarkerBackground = ToQColor(category->BackColor);
}

void TfmMain::transactionsCellLook(int recNo, int fieldIndex, bool selected, TCellLook &look)
{
    TDataSet *data = FDm.tmTransactions;
    const int atidField = data->FieldIndex(QStringLiteral("atid"));
    // Rows with a positive atid are drawn in italics.
    if (atidField >= 0 && data->ValueAt(recNo, atidField).toInt() > 0)
        look.Font.setItalic(true);
    // A name cell whose display text exactly matches the category shown in the quick-add box is
    // highlighted. On a selected row the text turns yellow instead of the background, so the
    // highlight still shows against the selection color.
    if (data->Fields(fieldIndex)->FieldName() == QLatin1String("name")
        && cbCategory->currentIndex() >= 0
        && data->DisplayTextAt(recNo, fieldIndex) == cbCategory->currentText()) {
        const QColor yellow(255, 255, 0);
        if (selected)
            look.Text = yellow;
        else
            look.Background = yellow;
    }
    // The category marker is applied last and sets its own fields on top of the look built above.
    markerLook(data, recNo, fieldIndex, look);
}

// ---- Day line -----------------------------------------------------------------------

void TfmMain::transactionRowChanged() { ShowDayLine(); }

void TfmMain::ShowDayLine()
{
    // The day shown comes from DayLineDate, which is given the transactions set, the day and date
    // of the last double-click and the calendar's date.
    FTotals->ShowDayLine(
        FDm, DayLineDate(FDm.tmTransactions, DoubleClickDay, DoubleClickDate, CalendarDate()));
}
