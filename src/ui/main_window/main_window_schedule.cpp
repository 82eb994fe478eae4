// SPDX-License-Identifier: GPL-3.0-or-later
// The Recurring page: new, edit, delete and process recurring transactions,
// making one from a transaction, the cell looks of its grid and the quick-add
// box following its current row.
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/dialogs/schedule_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_text_ids.h"
#include "ui/widgets/category_combo_box.h"
#include "ui/widgets/data_grid.h"

#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Runs the Recurring page. Its buttons and the grid's double-click lead to EditRecurring,
// DeleteSelectedRecurring and ProcessRecurring, and each of these works on the current row of
// FDm.tmSchedule. Held rows and rows without dates of their own are processed here directly: one
// transaction is stored and, for held rows, the next date moves on. Other rows are stored and
// passed to ApproveScheduledTransactions. Processing runs under one undo step and ends on the
// Transactions page at the new transaction. rowState reads any row by record number for
// scheduleCellLook's colours, and scheduleRowChanged keeps the quick-add category in step with the
// current row.
const QString kAtid = QStringLiteral("atid");
// The stored kind of recurring transactions without dates of their own.
constexpr int kRandomKind = 6;

// Window-text and background colours of the looks.
const QColor kDueHeldBackground(255, 0, 255);
// These colour the amount cells of rows that fall due within the shown month: yellow for expenses,
// green for any other type.
const QColor kExpenseThisMonth(255, 255, 0);
const QColor kIncomeThisMonth(0, 255, 0);

// The values of one row of the recurring table that decide its looks.
struct TScheduleRowState {
    bool Random = false;
    bool RunOut = false; // an end date before the next date
    bool DueHeld = false; // held and its next date has passed
    // The day part of tnext, which is compared with the shown month's bounds.
    TDateTime NextDay = 0;
};

TScheduleRowState rowState(const TDataSet &data, int recNo)
{
    // Values are read by record number rather than from the current row, so any row can be
    // painted.
    const auto value = [&](const char *name) {
        return data.ValueAt(recNo, data.FieldIndex(QLatin1String(name)));
    };
    TScheduleRowState state;
    state.Random = value("stype").toInt() == kRandomKind;
    const TDateTime next = value("tnext").toDouble();
    state.NextDay = DateOf(next);
    const QVariant end = value("tend");
    // A null tend means the row has no end. Example: a next date of 10 May with an end of 1 May
    // gives RunOut; rows without dates never run out.
    state.RunOut = !state.Random && !end.isNull() && DateOf(end.toDouble()) < state.NextDay;
    // The full next date and time is compared with now, so a held row is due from the moment its
    // next date passes.
    state.DueHeld = value("hold").toInt() > 0 && !state.Random && !state.RunOut && next < Now();
    return state;
}

} // namespace

// ---- Commands --------------------------------------------------------------

void TfmMain::connectScheduleCommands()
{
    connect(sbNewSchedule, &QToolButton::clicked, this, &TfmMain::NewRecurring);
    connect(sbEditSchedule, &QToolButton::clicked, this, &TfmMain::EditRecurringItem);
    connect(sbDeleteSchedule, &QToolButton::clicked, this, &TfmMain::DeleteRecurring);
    connect(sbScheduleProcess, &QToolButton::clicked, this, &TfmMain::ProcessRecurringItem);
    connect(sbScheduleProcessToday, &QToolButton::clicked, this, &TfmMain::ProcessRecurringAsToday);
    connect(grSchedule, &TDataGrid::DataRowDoubleClicked, this, &TfmMain::EditRecurringItem);
    // Moving through the recurring table keeps the quick-add category in step with it.
    connect(FDm.tmSchedule, &TDataSet::currentChanged, this, &TfmMain::scheduleRowChanged);
}

void TfmMain::NewRecurring()
{
    // This may open the file manager, so the connection is checked again afterwards.
    EnsureBudgetFileOpen();
    if (FDm.CheckConnection())
        EditRecurring(FDm.tmSchedule, true, nullptr);
}

void TfmMain::EditRecurringItem()
{
    if (FDm.CheckConnection())
        EditRecurring(FDm.tmSchedule, false, nullptr);
}

void TfmMain::DeleteRecurring()
{
    if (FDm.CheckConnection())
        DeleteSelectedRecurring(grSchedule);
}

void TfmMain::ProcessRecurringItem() { ProcessRecurring(FDm.tmSchedule, 0); }

void TfmMain::ProcessRecurringAsToday()
{
    // The user is asked first; ProcessRecurring cuts Now() down to its date.
    if (ShowMessageBox(Text(MainText::SetNextScheduleAsToday),
            MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion)
        == MessageBoxResult::Yes)
        ProcessRecurring(FDm.tmSchedule, Now());
}

void TfmMain::MakeRecurring()
{
    TDataSet *transactions = FDm.tmTransactions;
    if (!FDm.CheckConnection() || !transactions->Active() || transactions->IsEmpty())
        return;
    TTransaction t;
    // The current transaction fills in a new recurring item; nothing opens if the row cannot be
    // read.
    if (FDm.FillTransaction(&t, transactions))
        EditRecurring(FDm.tmSchedule, true, &t);
}

// ---- Editing, deleting, processing -------------------------------------------

void TfmMain::storeSchedule(TSchedule &s, bool isNew)
{
    if (isNew)
        FDm.AddScheduleToDB(&s);
    else
        FDm.UpdateScheduleInDB(&s);
    // The view then follows the stored schedule, which holds its id once a new one has been added.
    ChangeViewForSchedule(s);
}

void TfmMain::showProcessedTransaction(const TTransaction &t)
{
    SelectPage(0);
    // The transaction is located only if it was stored, which a positive id shows.
    if (t.Id > 0)
        ChangeViewForTransaction(t);
}

int TfmMain::EditRecurring(TDataSet *dataSet, bool isNew, TBaseTransaction *fromTransaction)
{
    // Editing needs a current row; without one the dialog is not shown and mrCancel is returned.
    if (!isNew && (!dataSet || !dataSet->Active() || dataSet->IsEmpty()))
        return TfmSchedule::mrCancel;
    TSchedule s;
    TTransaction t;
    FDm.tmSchedule->DisableControls();
    FDm.tmTransactions->DisableControls();
    // The guard re-enables both data sets on every way out, including an exception from the dialog
    // or the database, in the reverse order of disabling.
    const auto enable = qScopeGuard([this] {
        FDm.tmTransactions->EnableControls();
        FDm.tmSchedule->EnableControls();
    });
    if (!isNew)
        FDm.FillSchedule(&s, dataSet);
    else if (fromTransaction)
        FDm.FillScheduleFromTransaction(fromTransaction, &s);
    // Rows without dates of their own are always edited as of today.
    if (s.ScheduleType == kRandomKind)
        s.Date = Today();

    TTransactionDialogHost host;
    host.AddCategory = [this](int categoryType) { return AddCategory(categoryType); };
    host.RefreshAllCombos = [this](int newId) { RefreshAllCombos(nullptr, newId); };
    const int result
        = TfmSchedule::EditSchedule(s, FDm, host, Text(MainText::RecurringAmountNotSet), this);
    if (result == TfmSchedule::mrSave) {
        storeSchedule(s, isNew);
    } else if (result == TfmSchedule::mrSaveAndProcess) {
        // Everything stored below forms one undo step, of the add or the process kind depending on
        // whether the item is new.
        const TUndoStep step(
            FDm.History, isNew ? TUndoKind::AddRecurring : TUndoKind::ProcessRecurring);
        const int kind = s.ScheduleType;
        if (s.Hold || kind == kRandomKind) {
            // Its one due occurrence is stored at once.
            FDm.FillTransactionFromSchedule(&s, &t);
            // A held item that has not run out gets its transaction on its due date, and its
            // schedule moves on to the following date. The schedule is stored before the
            // transaction, so that the transaction can carry the schedule's id.
            if (s.Hold && kind != kRandomKind && (s.EndDate == 0 || s.EndDate >= s.Date)) {
                t.Date = s.Date;
                s.Date = DateOf(Tdm::GetNextScheduleDate(s.Date, kind));
            }
            storeSchedule(s, isNew);
            // A new recurring transaction has its id only now.
            t.AutoId = s.Id;
            FDm.AddTransactionToDB(&t);
            showProcessedTransaction(t);
        } else {
            storeSchedule(s, isNew);
            // Other items are stored first and then approved; a positive tid is the transaction
            // that the approval added.
            const int tid = ApproveScheduledTransactions(s.Id);
            if (tid > 0) {
                TTransaction added;
                FDm.GetTransactionData(tid, &added);
                SelectPage(0);
                ChangeViewForTransaction(added);
                MarkDirty(DirtyFlag::Recurring | DirtyFlag::ScheduleTotals, true);
            }
        }
    }
    return result;
}

int TfmMain::DeleteSelectedRecurring(TDataGrid *grid)
{
    TDataSet *data = grid->DataSet();
    if (!data || !data->Active() || data->IsEmpty())
        return 0;
    // A row with no positive id is not deleted, and no question is asked.
    const int atid = data->FieldByName(kAtid)->AsInteger();
    if (atid <= 0
        || ShowMessageBox(Text(MainText::DeleteSelectedItem),
               MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion)
            != MessageBoxResult::Yes)
        return 0;
    data->DisableControls();
    int neighbour = 0;
    // The guard refreshes the recurring views, returns to the neighbour row if one was found, and
    // re-enables controls, even if the delete throws.
    const auto finish = qScopeGuard([&] {
        MarkDirty(DirtyFlag::Recurring, true);
        if (neighbour > 0)
            data->Locate(kAtid, neighbour);
        data->EnableControls();
    });
    // The neighbour is found before the delete, while the row still exists.
    neighbour = Tdm::GetNeighbor(data, kAtid);
    FDm.DeleteSchedule(atid);
    return 1;
}

void TfmMain::ProcessRecurring(TDataSet *dataSet, TDateTime asOfDate)
{
    if (!FDm.CheckConnection() || !dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return;
    TSchedule s;
    FDm.FillSchedule(&s, dataSet);
    // The date changes and all the storing below form one undo step.
    const TUndoStep step(FDm.History, TUndoKind::ProcessRecurring);
    const int kind = s.ScheduleType;
    if (kind == kRandomKind)
        s.Date = Today();
    // A positive asOfDate replaces the next date with its own day, for held items and other items
    // alike.
    if (asOfDate > 0)
        s.Date = DateOf(asOfDate);

    if (s.Hold || kind == kRandomKind) {
        TTransaction t;
        FDm.FillTransactionFromSchedule(&s, &t);
        if (kind == kRandomKind) {
            // Processing an item without dates stores one transaction dated
            // today, as "Save && Process" in its dialog does.
            FDm.AddTransactionToDB(&t);
        } else {
            // A held item whose date is still ahead, or that has run out,
            // has nothing due.
            if (Today() < DateOf(s.Date) || (s.EndDate != 0 && s.EndDate < s.Date))
                return;
            t.Date = s.Date;
            // The schedule moves on and is saved before the transaction is added.
            s.Date = DateOf(Tdm::GetNextScheduleDate(s.Date, kind));
            FDm.UpdateScheduleInDB(&s);
            ChangeViewForSchedule(s);
            FDm.AddTransactionToDB(&t);
        }
        MarkDirty(DirtyFlag::All, true);
        SelectPage(0);
        if (t.Id > 0) {
            // The calendar moves only when the transaction lies in another month; its row is then
            // located.
            MoveCalendarToDate(t.Date);
            FDm.tmTransactions->Locate(QStringLiteral("tid"), t.Id);
        }
        return;
    }

    // Other items are saved, including any date set above, before they are approved.
    FDm.UpdateScheduleInDB(&s);
    ChangeViewForSchedule(s);
    const int tid = ApproveScheduledTransactions(s.Id);
    if (tid > 0) {
        MarkDirty(DirtyFlag::All, true);
        SelectPage(0);
        TTransaction added;
        if (FDm.GetTransactionData(tid, &added))
            MoveCalendarToDate(added.Date);
        FDm.tmTransactions->Locate(QStringLiteral("tid"), tid);
    }
}

// ---- Looks and following the current row ----------------------------------------

void TfmMain::scheduleCellLook(int recNo, int fieldIndex, bool selected, TCellLook &look)
{
    const TDataSet &data = *FDm.tmSchedule;
    const TScheduleRowState state = rowState(data, recNo);
    const QString &field = data.Fields(fieldIndex)->FieldName();
    const QColor windowText = palette().color(QPalette::WindowText);
    // A due held row is marked across the whole row, but while it is selected only its hold cell
    // keeps the mark.
    if (state.DueHeld && (!selected || field == QLatin1String("hold"))) {
        look.Background = kDueHeldBackground;
        look.Text = windowText;
    }
    if (state.RunOut && !selected)
        look.Text = Qt::gray;
    const bool amount = field == QLatin1String("inflow") || field == QLatin1String("outflow");
    // This runs last, so it overrides the looks set above. It colours a non-zero amount of a row
    // whose next day falls between currentSDate and currentEDate, the month the calendar shows,
    // unless the row has no dates or has run out.
    if (amount && !state.Random && !state.RunOut && data.ValueAt(recNo, fieldIndex).toDouble() != 0
        && state.NextDay >= currentSDate && state.NextDay <= currentEDate) {
        const int type = data.ValueAt(recNo, data.FieldIndex(QStringLiteral("typeid"))).toInt();
        look.Text = windowText;
        look.Background = type == ttExpense ? kExpenseThisMonth : kIncomeThisMonth;
    }
}

void TfmMain::scheduleRowChanged()
{
    TDataSet *data = FDm.tmSchedule;
    // Acts only while the Recurring page is shown, the recurring table has rows and the categories
    // query is open.
    if (pcMain->currentWidget() != tsSchedule || !FDm.CheckConnection() || !data->Active()
        || data->IsEmpty() || !FDm.quCategories->Active())
        return;
    const int catid = data->FieldByName(QStringLiteral("catid"))->AsInteger();
    // The combo changes only when the row's type matches the type selected in quick-add and the
    // category differs from the one shown.
    if (data->FieldByName(QStringLiteral("typeid"))->AsInteger() == SelectedTransactionType()
        && cbCategory->CurrentCategoryId() != catid)
        cbCategory->SelectCategoryId(catid);
    // A filtered categories query is left where it is.
    if (!FDm.quCategories->Filtered())
        FDm.quCategories->Locate(QStringLiteral("catid"), catid);
}
