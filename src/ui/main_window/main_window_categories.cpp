// SPDX-License-Identifier: GPL-3.0-or-later
// Categories from the main window: new categories through the category
// dialog, the quick-add category box and its pop-up menu, the "Change
// Category To..." menus, and the Categories page: its commands, the
// double-click rules and the six-month trend chart.
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/charts/overview_charts.h"
#include "ui/dialogs/category_dialog.h"
#include "ui/dialogs/replace_category_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_text_ids.h"
#include "ui/main_window/transaction_view_window.h"
#include "ui/widgets/background_task.h"
#include "ui/widgets/category_combo_box.h"
#include "ui/widgets/category_marker.h"
#include "ui/widgets/data_grid.h"
#include "ui/widgets/dialog_helpers.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>

#include <optional>

namespace {

// Field name of the category id in quCategories, also used as the parameter name of the trend
// query.
const QString kCatId = QStringLiteral("catid");
const QString kTid = QStringLiteral("tid");
// Index of the Categories page in pcMain; choosing a neighbour after a deletion and following the
// quick-add box both happen only while this page is shown.
constexpr int kCategoriesPage = 2;
// Year-to-date fields of the category summary carry this tag.
constexpr int kYearToDateTag = 100;
constexpr int kCategoryDoesNotExist = 29119;
constexpr int kDeleteCategoryQuestion = 29086;
constexpr int kMovingTransactionsText = 30622;
// Number of monthly points in the trend chart, the last being the month of CalendarDate().
constexpr int kTrendMonths = 6;

} // namespace

// Returns the dialog's result code; the category list passed is that of type 0, which is the list
// of all categories.
int TfmMain::ShowCategoryDialog(TCategory &category, bool isNew)
{
    return TfmCategory::GetCategory(
        category, *FDm.GetCategoryList(0), FDm.CategoryGroups, isNew, this);
}

// Each round starts from a fresh category of aType with the default window colours, and the loop
// goes on only while the dialog returns 6. With aType <= 0 no dialog opens, the result is 0, and
// -1 comes back at once.
int TfmMain::AddCategory(int aType)
{
    // Holds the id of the last saved category: if one is saved with 6 and the next round is
    // cancelled, the first id is returned; -1 means nothing was saved.
    int lastId = -1;
    for (;;) {
        TCategory category;
        category.Color = clWindowText;
        category.BackColor = clWindow;
        category.CategoryType = aType;
        const int result = aType > 0 ? ShowCategoryDialog(category, true) : 0;
        // 1: saved; 6: saved, and the user wants to add another.
        if (result == 1 || result == 6)
            lastId = FDm.AddCategory(&category, true);
        if (result != 6)
            return lastId;
    }
}

// The int argument is not used; the type comes from SelectedTransactionType(). On a missing
// connection or no saved category, the box goes back to its index from before the choice and 0 is
// returned; otherwise the new id is returned.
int TfmMain::AddCategoryToComboBox(TCategoryComboBox *box, int)
{
    const int type = SelectedTransactionType();
    if (!FDm.CheckConnection())
        EnsureBudgetFileOpen();
    const int id = FDm.CheckConnection() ? AddCategory(type) : -1;
    if (id <= 0) {
        box->RestoreIndexBeforeChoice();
        return 0;
    }
    // The dialog may have saved a category of another type than the selected flow; clicking the
    // matching flow radio button is done before the boxes are refreshed.
    const int newType = FDm.GetCategoryTypeById(0, id);
    if (newType != type) {
        if (newType == ctpExpense)
            rbClicked(rbOutFlow);
        else if (newType == ctpIncome)
            rbClicked(rbInFlow);
    }
    RefreshAllCombos(nullptr, 0);
    // The new id is looked up in the list of the box's own type; when it is not found there, or
    // the index is out of range, LastFirstItemIndex() is used instead.
    int index = FDm.GetCategoryIndex(box->CategoryType(), id);
    if (index < 0 || index >= box->count())
        index = box->LastFirstItemIndex();
    if (index >= 0 && index < box->count())
        box->setCurrentIndex(index);
    return id;
}

void TfmMain::ResetCategoryCombo(int aType, TCategoryComboBox *box, int NewId, int defaultItem)
{
    box->ResetCategories(FDm, aType, NewId, defaultItem);
}

// Only cbCategory is reset. When currentControl is not cbCategory, NewId is replaced by the box's
// current category id, so the box keeps its selection rather than moving to NewId.
void TfmMain::RefreshAllCombos(TCategoryComboBox *currentControl, int NewId)
{
    if (currentControl != cbCategory)
        NewId = cbCategory->CurrentCategoryId();
    ResetCategoryCombo(cbCategory->CategoryType(), cbCategory, NewId, 0);
    MarkDirty(DirtyFlag::Categories, true);
}

void TfmMain::CheckEmptyCategories()
{
    // Runs only when the category list is empty and CategoriesInitialSetup() returns true; in
    // every other case nothing changes.
    if (!FDm.Categories.IsEmpty() || !FDm.CategoriesInitialSetup())
        return;
    RefreshAllCombos(nullptr, 0);
    MarkDirty(DirtyFlag::Categories, true);
}

// ---- Pop-up menu of the quick-add category box ---------------------------------

void TfmMain::pmCategoryEditPopup()
{
    // Edit and Delete make sense only for a real category, not for the box's special entries.
    const bool real = cbCategory->IsRealCategorySelected();
    mnCategoryEditEdit->setEnabled(real);
    mnCategoryEditDelete->setEnabled(real);
}

void TfmMain::editQuickAddCategory() { EditCategory(cbCategory->CurrentCategoryId()); }

void TfmMain::deleteQuickAddCategory() { DeleteCategoryWithCheck(cbCategory->CurrentCategoryId()); }

void TfmMain::addNewFromMenu()
{
    EnsureBudgetFileOpen();
    AddCategoryToComboBox(cbCategory, SelectedTransactionType());
}

// ---- Change Category To... -----------------------------------------------------------

QIcon TfmMain::categoryMarkIcon(const TCategory &category) const
{
    const QPixmap mark = CategoryMenuMark(category);
    return mark.isNull() ? QIcon() : QIcon(mark);
}

void TfmMain::buildChangeCategoryMenu()
{
    // The menu is rebuilt each time, so it always lists the categories as they are now.
    pmTransChangeCategory->clear();
    int type = 0;
    TDataSet *transactions = FDm.tmTransactions;
    if (transactions->Active() && !transactions->IsEmpty()) {
        // The type comes from the current transaction row, and a refund uses the expense list.
        // Without an active, non-empty dataset, type stays 0, which selects the list of all
        // categories.
        type = transactions->FieldByName(QStringLiteral("typeid"))->AsInteger();
        if (type == ttRefund)
            type = ttExpense;
    }
    const TCategoryList *list = FDm.GetCategoryList(type);
    if (list) {
        // The list of all categories has no special entries; the typed lists
        // begin with the unknown category and end with "Add new...".
        for (int i = 0; i < list->Count(); ++i) {
            const TCategory *category = list->Objects(i);
            // Entries with an id <= 0 are the typed lists' special entries and are left out, as
            // are empty slots.
            if (!category || category->Id <= 0)
                continue;
            QAction *item
                = AddNameItem(pmTransChangeCategory, categoryMarkIcon(*category), list->Strings(i));
            const int id = category->Id;
            connect(item, &QAction::triggered, this, [this, id] { changeCategoryTo(id); });
        }
        // The separator goes only between listed categories and "Add new...".
        if (!list->IsEmpty())
            pmTransChangeCategory->addSeparator();
    }
    QAction *addNew = pmTransChangeCategory->addAction(Text(MainText::AddNewCategory));
    addNew->setObjectName(QStringLiteral("mnChangeCategoryAddNew"));
    // The type is captured so the new category gets the type of the listed ones; with type 0,
    // AddCategory opens no dialog and nothing is added.
    connect(addNew, &QAction::triggered, this, [this, type] { addCategoryFromMenu(type); });
}

void TfmMain::changeCategoryTo(int catid)
{
    FDm.UpdateTransactionCategory(catid);
    // The transactions flag is left out of the dirty set, unlike in most other commands here.
    MarkDirty(DirtyFlag::All & ~DirtyFlag::Transactions, true);
}

void TfmMain::addCategoryFromMenu(int aType)
{
    // Only a category that was actually saved (id > 0) is given to the current transaction.
    const int id = AddCategory(aType);
    if (id <= 0)
        return;
    RefreshAllCombos(nullptr, id);
    FDm.UpdateTransactionCategory(id);
    MarkDirty(DirtyFlag::All & ~DirtyFlag::Transactions, true);
}

// ---- Categories page -----------------------------------------------------------------

void TfmMain::connectCategoriesPage()
{
    // Both buttons act on the current row of quCategories and do nothing without a connection or
    // without rows.
    connect(btCategoryEdit, &QToolButton::clicked, this, [this] {
        if (FDm.CheckConnection() && FDm.quCategories->Active() && !FDm.quCategories->IsEmpty())
            EditCategory(FDm.quCategories->FieldByName(kCatId)->AsInteger());
    });
    connect(btCategoryDelete, &QToolButton::clicked, this, [this] {
        if (FDm.CheckConnection() && FDm.quCategories->Active() && !FDm.quCategories->IsEmpty())
            DeleteCategoryWithCheck(FDm.quCategories->FieldByName(kCatId)->AsInteger());
    });
    connect(sbShowTransactionsThisMonth, &QToolButton::clicked, this,
        [this] { ShowCategoryTransactions(TfmTransactionView::vrMonth); });
    connect(sbShowTransactionsThisYear, &QToolButton::clicked, this,
        [this] { ShowCategoryTransactions(TfmTransactionView::vrYearToMonth); });
    connect(
        grCategories, &TDataGrid::DataRowDoubleClicked, this, &TfmMain::categoriesDoubleClicked);
    connect(
        pmSetCategory, &QMenu::aboutToShow, this, [this] { buildSetCategoryMenu(pmSetCategory); });
    connect(pmTransCatChangeCategory, &QMenu::aboutToShow, this,
        [this] { buildSetCategoryMenu(pmTransCatChangeCategory); });
    // Moving the current row and resetting the layout both go through categoriesRowChanged, which
    // redraws the trend chart and may move the quick-add box.
    connect(FDm.quCategories, &TDataSet::currentChanged, this, &TfmMain::categoriesRowChanged);
    connect(FDm.quCategories, &TDataSet::layoutReset, this, &TfmMain::categoriesRowChanged);
}

void TfmMain::NewCategory(int aType)
{
    EnsureBudgetFileOpen();
    if (!FDm.CheckConnection())
        return;
    // After saving, the new category is located in the summary, so it becomes the current row.
    const int id = AddCategory(aType);
    if (id <= 0)
        return;
    RefreshAllCombos(nullptr, id);
    MarkDirty(DirtyFlag::Categories, true);
    FDm.LocateCategory(id);
}

void TfmMain::EditCategory(int id)
{
    if (!FDm.CheckConnection())
        return;
    // The id is looked up in the list of all categories; an id that is not there only shows a
    // message.
    const TCategory *found = FDm.GetCategoryById(0, id);
    if (!found) {
        ShowMessageBox(Text(kCategoryDoesNotExist), MessageBoxFlags::IconInformation);
        return;
    }
    // A copy: the lists' objects go away when the lists are reloaded.
    TCategory category = *found;
    // Anything but SavedResult leaves the category unchanged.
    if (ShowCategoryDialog(category, false) != TfmCategory::SavedResult)
        return;
    FDm.UpdateCategory(&category);
    RefreshAllCombos(nullptr, 0);
    MarkDirty(DirtyFlag::All, true);
}

void TfmMain::DeleteCategoryWithCheck(int catid)
{
    if (!FDm.CheckConnection() || catid <= 0)
        return;
    // Stays -1 when the category has no transactions or recurring transactions; otherwise it
    // receives the replacement chosen in the dialog.
    int newcatid = -1;
    // Moving the rows and deleting the category are one step.
    std::optional<TUndoStep> step;
    if (FDm.CheckExistingTransactions(catid) || FDm.CheckExistingRecurringTransactions(catid)) {
        // Lets the replace dialog create a replacement category on the spot; the box is refreshed
        // only when one was saved.
        const auto addCategory = [this](int type) {
            const int id = AddCategory(type);
            if (id > 0)
                RefreshAllCombos(nullptr, id);
            return id;
        };
        // A false result, such as a cancelled dialog, returns before anything has changed.
        if (!TfmReplaceDeletingCategory::ReplaceDeletingCategory(
                FDm, catid, newcatid, addCategory, this))
            return;
        // The name is read now, while the category still exists.
        step.emplace(FDm.History, TUndoKind::DeleteCategory, FDm.GetCategoryNameById(0, catid));
        // Cancel rolls the move back: the category and its rows stay as they were.
        const QString moving = FormatText(FDm.Text(kMovingTransactionsText),
            { FDm.GetCategoryNameById(0, catid), FDm.GetCategoryNameById(0, newcatid) });
        TBackgroundTask task(FDm, this, moving, true);
        bool replaced = false;
        task.Run([this, catid, newcatid, &replaced] {
            replaced = FDm.ReplaceCategory(catid, newcatid);
        });
        // On Cancel or failure the category is not deleted, and returning ends the step.
        if (!replaced)
            return;
    } else {
        const QString question
            = FormatText(Text(kDeleteCategoryQuestion), { FDm.GetCategoryNameById(0, catid) });
        if (ShowMessageBox(question, MessageBoxFlags::IconQuestion | MessageBoxFlags::YesNo)
            != MessageBoxResult::Yes)
            return;
    }

    TDataSet *summary = FDm.quCategories;
    // The guard re-enables the controls on every exit, including an exception from DeleteCategory.
    summary->DisableControls();
    const auto enable = qScopeGuard([summary] { summary->EnableControls(); });
    // The replacement becomes current after deleting; without one, on the Categories page the
    // current row's neighbour is used, and elsewhere 0 is used.
    int selectAfter = 0;
    if (newcatid >= 0)
        selectAfter = newcatid;
    else if (pcMain->currentIndex() == kCategoriesPage)
        selectAfter = Tdm::GetNeighbor(summary, kCatId);
    FDm.DeleteCategory(catid);
    RefreshAllCombos(nullptr, 0);
    MarkDirty(DirtyFlag::All, true);
    if (selectAfter >= 0 && summary->Active())
        summary->Locate(kCatId, selectAfter);
}

void TfmMain::ShowCategoryTransactions(int viewRange)
{
    TDataSet *summary = FDm.quCategories;
    if (!summary->Active() || summary->IsEmpty())
        return;
    // A negative id (a special row) opens no view.
    const int catid = summary->FieldByName(kCatId)->AsInteger();
    if (catid < 0)
        return;
    TfmTransactionView::ShowTransactionView(*this, viewRange, catid, CalendarDate());
}

// The column decides what happens. The budget column does nothing here. A column tagged as
// year-to-date opens the year view. Any other column except the name opens the month view. The
// name column edits the category, or, for a row whose id is <= 0, adds a new one.
void TfmMain::categoriesDoubleClicked(int recNo)
{
    TDataSet *summary = FDm.quCategories;
    if (!summary->Active() || recNo < 0 || recNo >= summary->RecordCount())
        return;
    const int fieldIndex = grCategories->FieldIndexOfColumn(grCategories->currentIndex().column());
    const TField *field = fieldIndex >= 0 ? summary->Fields(fieldIndex) : nullptr;
    // The Budget cell opens its number box instead.
    if (field && field->FieldName() == QLatin1String("budget"))
        return;
    if (field && field->Tag == kYearToDateTag) {
        sbShowTransactionsThisYear->click();
        return;
    }
    if (!field || field->FieldName() != QLatin1String("name")) {
        sbShowTransactionsThisMonth->click();
        return;
    }
    // The id is read from the double-clicked record recNo, not from the dataset's current row.
    if (summary->ValueAt(recNo, summary->FieldIndex(kCatId)).toInt() <= 0)
        addNewFromMenu();
    else
        btCategoryEdit->click();
}

void TfmMain::categoriesRowChanged()
{
    // Without a connection the chart is only cleared.
    if (!FDm.CheckConnection()) {
        ShowCategoryTrend(-1);
        return;
    }
    TDataSet *summary = FDm.quCategories;
    const bool empty = !summary->Active() || summary->IsEmpty();
    ShowCategoryTrend(empty ? -1 : summary->FieldByName(kCatId)->AsInteger());
    // The chart follows every row change, but the quick-add box follows only on the Categories
    // page.
    if (empty || pcMain->currentIndex() != kCategoriesPage)
        return;
    // The quick-add box follows the selected category of its type.
    const int catid = summary->FieldByName(kCatId)->AsInteger();
    // Only a category of the selected transaction type is put into the box, and only when the box
    // shows another one.
    if (summary->FieldByName(QStringLiteral("ctypeid"))->AsInteger() == SelectedTransactionType()
        && cbCategory->CurrentCategoryId() != catid)
        cbCategory->SelectCategoryId(catid);
}

void TfmMain::ShowCategoryTrend(int id)
{
    // The chart is emptied first, so any id < 0 leaves it blank.
    QChart *chart = Chart1->chart();
    chart->removeAllSeries();
    // Removed axes are ours to free.
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    if (id < 0 || !FDm.CheckConnection())
        return;

    // Expense categories have their values negated below.
    const bool isExpense = FDm.GetCategoryTypeById(0, id) == ctpExpense;
    const TDateTime calendar = CalendarDate();
    // Months are counted as year*12 + month-1, so /12 gives the year and %12+1 the month. For a
    // calendar month of March in year Y, m0 = 12Y+2 and first = 12Y-3, which gives October of Y-1,
    // five months back.
    const int m0 = YearOf(calendar) * 12 + MonthOf(calendar) - 1;
    const int first = m0 - (kTrendMonths - 1);
    const TDateTime fromDate = EncodeDate(first / 12, first % 12 + 1, 1);
    const int lastYear = YearOf(calendar);
    const int lastMonth = MonthOf(calendar);
    // One day past the last day of the calendar month.
    const TDateTime toDate = EncodeDate(lastYear, lastMonth, DaysInMonth(lastYear, lastMonth)) + 1;

    TQuery *months = FDm.quCategoriesReport;
    months->DisableControls();
    const auto enable = qScopeGuard([months] { months->EnableControls(); });
    // The parameter is set before the query is refreshed; an open query is requeried, and a closed
    // one is opened.
    Tdm::RefreshParameter(months, kCatId, TFieldType::ftInteger, id);
    Tdm::PrepareDataSet(months, fromDate, toDate);
    if (months->Active())
        months->Requery();
    else
        months->Open();
    months->First();

    auto *series = new QLineSeries;
    const TColor back = FDm.GetCategoryBackColor(0, id);
    series->setColor(back == clWindow ? QColor(0, 0, 255) : ToQColor(back));
    QPen pen = series->pen();
    pen.setWidth(3);
    series->setPen(pen);
    series->setPointsVisible(true);
    series->setMarkerSize(6);

    QStringList labels;
    double low = 0;
    double high = 0;
    // The query rows are consumed in step with the months, so they must come in ascending ym. A
    // month without a row is drawn as 0, and a row is read only when its ym matches the month.
    for (int m = first; m <= m0; ++m) {
        double value = 0;
        if (!months->Eof() && months->FieldByName(QStringLiteral("ym"))->AsInteger() == m) {
            value = months->FieldByName(QStringLiteral("amount"))->AsFloat();
            months->Next();
        }
        if (isExpense)
            value = -value;
        // low and high start at 0, so the range always contains zero.
        low = std::min(low, value);
        high = std::max(high, value);
        // x is the month's position, 0 to kTrendMonths-1, which matches the category labels.
        series->append(m - first, value);
        labels << QLocale().toString(
            ToQDate(EncodeDate(m / 12, m % 12 + 1, 1)), QStringLiteral("MMM,yy"));
    }
    // A darker line beneath keeps light category colours visible on white.
    auto *casing = new QLineSeries;
    casing->setObjectName(QStringLiteral("trendCasing"));
    casing->setPen(QPen(QColor(96, 96, 96), 5));
    casing->setPointsVisible(true);
    casing->setMarkerSize(8);
    // The casing gets the same points and is added first, so it is drawn beneath the coloured
    // line.
    casing->append(series->points());
    chart->addSeries(casing);
    chart->addSeries(series);
    // The chart is narrow: small labels, the months written upwards.
    QFont small = Chart1->font();
    small.setPointSizeF(qMax(6.0, small.pointSizeF() - 2));
    auto *axisX = new QBarCategoryAxis;
    axisX->append(labels);
    axisX->setLabelsFont(small);
    axisX->setLabelsAngle(-90);
    axisX->setTruncateLabels(false);
    auto *axisY = new QValueAxis;
    axisY->setLabelsFont(small);
    // Some room above and below so that the end points are not cut.
    const double room = (high - low) / 10;
    ApplyValueAxisScale(*axisY, ValueAxisScale(low < 0 ? low - room : 0, high + room));
    // Decimal signs as the user writes them.
    chart->setLocalizeNumbers(true);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    // Each series must be attached to both axes to be placed on them.
    for (QLineSeries *line : { casing, series }) {
        line->attachAxis(axisX);
        line->attachAxis(axisY);
    }
}

// ---- Set Category / Change Category To... of the category's transactions -------------

void TfmMain::buildSetCategoryMenu(QMenu *menu)
{
    menu->clear();
    TDataSet *summary = FDm.quCategories;
    const bool hasRow = summary->Active() && !summary->IsEmpty();
    // The type of the selected summary row; without a row, or for any type other than income or
    // expense, the expense list is used.
    int type = hasRow ? summary->FieldByName(QStringLiteral("ctypeid"))->AsInteger() : ctpExpense;
    if (type != ctpExpense && type != ctpIncome)
        type = ctpExpense;
    // The category being shown is left out of the menu, since moving its transactions to itself
    // would change nothing.
    const int shown = hasRow ? summary->FieldByName(kCatId)->AsInteger() : 0;
    const TCategoryList *list = FDm.GetCategoryList(type);
    if (list) {
        for (int i = 0; i < list->Count(); ++i) {
            const TCategory *category = list->Objects(i);
            if (!category || category->Id <= 0 || category->Id == shown)
                continue;
            QAction *item = AddNameItem(menu, categoryMarkIcon(*category), list->Strings(i));
            const int id = category->Id;
            // The chosen category is applied to the rows selected in grTransCat.
            connect(item, &QAction::triggered, this,
                [this, id] { SetCategoryOfSelected(grTransCat, id); });
        }
        if (!list->IsEmpty())
            menu->addSeparator();
    }
    QAction *addNew = menu->addAction(Text(MainText::AddNewCategory));
    addNew->setObjectName(QStringLiteral("mnSetCategoryAddNew"));
    connect(addNew, &QAction::triggered, this, [this, type] { addCategoryForSelected(type); });
}

void TfmMain::addCategoryForSelected(int aType)
{
    // Only a saved category (id > 0) is applied to the selected rows.
    const int id = AddCategory(aType);
    if (id <= 0)
        return;
    RefreshAllCombos(nullptr, id);
    SetCategoryOfSelected(grTransCat, id);
}

void TfmMain::SetCategoryOfSelected(TDataGrid *grid, int catid)
{
    TDataSet *data = grid->DataSet();
    // Needs a valid category and a non-empty, active dataset.
    if (catid <= 0 || !data || !data->Active() || data->IsEmpty())
        return;
    const int tid = data->FieldByName(kTid)->AsInteger();
    const QList<int> selected = grid->SelectedRecNos();
    // With at most one row selected, the current row must be a real transaction (tid > 0).
    if (selected.size() <= 1 && tid <= 0)
        return;

    data->DisableControls();
    const auto enable = qScopeGuard([data] { data->EnableControls(); });
    // The rows to move, read before the cursor moves.
    QList<int> tids;
    const int tidField = data->FieldIndex(kTid);
    if (selected.size() < 2)
        tids << tid;
    else
        for (int recNo : selected)
            tids << data->ValueAt(recNo, tidField).toInt();
    // Taken before any change, so it still points into the rows as they were.
    const int neighbour = Tdm::GetNeighbor(data, kTid);
    // A single row is changed without an undo step of its own. Several rows share one step, which
    // ends after the loop.
    if (tids.size() == 1) {
        FDm.UpdateTransactionCategoryInDB(tids.front(), catid);
    } else {
        const TUndoStep step(FDm.History, TUndoKind::SetCategory);
        for (int rowTid : tids) {
            try {
                FDm.UpdateTransactionCategoryInDB(rowTid, catid);
            } catch (const std::exception &) {
                // A row that cannot be changed is skipped.
            }
        }
    }
    grid->clearSelection();
    MarkDirty(DirtyFlag::All, true);
    // If the current row has left the dataset, for example because it no longer belongs to the
    // shown category, the same tid is located again, and failing that its former neighbour.
    if (tid > 0 && (data->IsEmpty() || data->FieldByName(kTid)->AsInteger() != tid)) {
        if (!data->Locate(kTid, tid) && neighbour > 0)
            data->Locate(kTid, neighbour);
    }
}
