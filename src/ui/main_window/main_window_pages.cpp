// SPDX-License-Identifier: GPL-3.0-or-later
// The four pages of the main window: tool bars, search boxes, grids and charts.
#include "data/data_module.h"
#include "ui/main_window/budget_commands.h"
#include "ui/main_window/category_budget_columns.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_text_ids.h"
#include "ui/widgets/data_grid.h"
#include "ui/widgets/fitting_layouts.h"
#include "ui/widgets/search_box.h"
#include "ui/widgets/tool_icons.h"
#include "ui/widgets/transaction_columns.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Tool bars are drawn with a soft top-to-bottom gradient.
const QString kToolBarStyle = QStringLiteral(
    "QToolBar { border: none; spacing: 0px; padding: 1px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #dfe5ec); }"
    "QToolButton { padding: 1px 0px; }"
    // A split button needs room for its arrow, or its caption is cut ("P...t").
    "QToolButton[popupMode=\"1\"] { padding-right: 13px; }");

// Builds the zero-margin, zero-spacing vertical layout that every page and pane here stacks its
// tool bar and content into. The layout is created with the widget as its parent, so it becomes
// that widget's layout. It is returned so the caller can add children from top to bottom.
QVBoxLayout *pageLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Builds a chart view on a white, square-cornered chart with 4-pixel margins. The chart is handed
// to the view's constructor, so the view owns it. The legend flag is false for the category chart
// (Chart1) and true for the totals chart and the expenses pie.
QChartView *newChartView(QWidget *parent, const char *name, bool legend)
{
    auto *chart = new QChart;
    chart->legend()->setVisible(legend);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto *view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::StyledPanel);
    return view;
}

} // namespace

// Every tool bar made here is fixed in place, with text beside 16-pixel icons and the shared
// gradient style sheet. That way the four page bars and the two overview print bars look alike.
QToolBar *TfmMain::newToolBar(QWidget *parent, const char *name)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setStyleSheet(kToolBarStyle);
    return bar;
}

// Adds a real QToolButton widget rather than an action, so callers get a button whose popup mode
// they can change later, as the category and set-category buttons do. The caption stays empty
// until bindText fills it. Auto-raise keeps the button flat until it is hovered.
QToolButton *TfmMain::addToolButton(QToolBar *bar, const char *name, const QIcon &icon)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// Order matters here. The four tab pages must exist before the page builders parent widgets to
// them. All four grids must exist before the setupGridLooks loop. Every button must already be on
// its bar before FitToolBarToWidth measures it.
void TfmMain::buildPages()
{
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->setIconSize(QSize(16, 16));
    tsAllTransactions = new QWidget(pcMain);
    tsSchedule = new QWidget(pcMain);
    tsTransactionsByCategory = new QWidget(pcMain);
    tsTotal = new QWidget(pcMain);
    tsAllTransactions->setObjectName(QStringLiteral("tsAllTransactions"));
    tsSchedule->setObjectName(QStringLiteral("tsSchedule"));
    tsTransactionsByCategory->setObjectName(QStringLiteral("tsTransactionsByCategory"));
    tsTotal->setObjectName(QStringLiteral("tsTotal"));
    // Tabs start with empty captions; the bindText calls below fill them in. Each caption callback
    // looks its tab up with indexOf rather than a fixed index. The Recurring text ignores its
    // argument and goes through updateRecurringCaption instead.
    pcMain->addTab(tsAllTransactions, ToolIcon(TToolIcon::Transactions), QString());
    pcMain->addTab(tsSchedule, ToolIcon(TToolIcon::Recurring), QString());
    pcMain->addTab(tsTransactionsByCategory, ToolIcon(TToolIcon::Categories), QString());
    pcMain->addTab(tsTotal, ToolIcon(TToolIcon::Overview), QString());
    bindText(MainText::Transactions, [this](const QString &text) {
        pcMain->setTabText(pcMain->indexOf(tsAllTransactions), text);
    });
    bindText(MainText::Recurring, [this](const QString &) { updateRecurringCaption(); });
    bindText(MainText::Categories, [this](const QString &text) {
        pcMain->setTabText(pcMain->indexOf(tsTransactionsByCategory), text);
    });
    bindText(MainText::Overview,
        [this](const QString &text) { pcMain->setTabText(pcMain->indexOf(tsTotal), text); });

    buildTransactionsPage();
    buildSchedulePage();
    buildCategoriesPage();
    buildOverviewPage();
    for (TDataGrid *grid : { grTransactions, grSchedule, grCategories, grTransCat })
        setupGridLooks(grid);
    for (TSearchBox *box : { edSearchTransactions, edSearchSchedule, edSearchCategories }) {
        box->setObjectName(box->objectName());
        // The three search boxes share one fixed width, so the tool bars do not jump when a box
        // gets focus or text.
        box->setFixedWidth(88);
        // The placeholder follows the Search text. Each lambda captures its own box pointer by
        // value, so every box gets its own binding.
        bindText(MainText::Search, [box](const QString &text) { box->SetPlaceholder(text); });
    }
    // A narrow window or a wordy language shows some buttons as icons only.
    for (QToolBar *bar : { ToolBar2, ToolBar4, ToolBar1, ToolBar3 })
        FitToolBarToWidth(bar);
    // This is connected only after all four tabs and their pages exist. Otherwise pageChanged
    // could run while the tab widget is still being filled; QTabWidget reports a current change
    // when its first tab is added.
    connect(pcMain, &QTabWidget::currentChanged, this, &TfmMain::pageChanged);
}

// Stacks the page top to bottom: tool bar, single-day bar, transactions grid, day summary and
// bottom totals. Only the grid has a stretch factor, so it alone takes any spare height.
void TfmMain::buildTransactionsPage()
{
    using namespace MainText;
    QVBoxLayout *layout = pageLayout(tsAllTransactions);
    ToolBar2 = newToolBar(tsAllTransactions, "ToolBar2");
    sbNewTransaction = addToolButton(ToolBar2, "sbNewTransaction", ToolIcon(TToolIcon::New));
    sbEditTransaction = addToolButton(ToolBar2, "sbEditTransaction", ToolIcon(TToolIcon::Edit));
    sbDeleteTransaction
        = addToolButton(ToolBar2, "sbDeleteTransaction", ToolIcon(TToolIcon::Delete));
    sbMakeRecurring = addToolButton(ToolBar2, "sbMakeRecurring", ToolIcon(TToolIcon::Recur));
    // The box is created with the Search text as it is now. The loop in buildPages binds the same
    // text again, so later changes reach the placeholder too.
    edSearchTransactions = new TSearchBox(FTexts[Search], ToolBar2);
    edSearchTransactions->setObjectName(QStringLiteral("edSearchTransactions"));
    ToolBar2->addWidget(edSearchTransactions);
    sbPrintTransactions
        = addToolButton(ToolBar2, "sbPrintTransactions", ToolIcon(TToolIcon::Print));
    sbImportTransactions
        = addToolButton(ToolBar2, "sbImportTransactions", ToolIcon(TToolIcon::Import));
    bindText(New, sbNewTransaction);
    bindText(Edit, sbEditTransaction);
    bindText(Delete, sbDeleteTransaction);
    bindText(Recur, sbMakeRecurring);
    bindText(Print, sbPrintTransactions);
    bindText(MainText::Import, sbImportTransactions);
    connect(sbNewTransaction, &QToolButton::clicked, this, &TfmMain::NewTransaction);
    connect(sbEditTransaction, &QToolButton::clicked, this, &TfmMain::EditTransaction);
    connect(sbDeleteTransaction, &QToolButton::clicked, this, &TfmMain::DeleteTransaction);
    connect(sbMakeRecurring, &QToolButton::clicked, this, &TfmMain::MakeRecurring);
    connect(sbPrintTransactions, &QToolButton::clicked, this, &TfmMain::PrintTransactions);
    connect(sbImportTransactions, &QToolButton::clicked, this, &TfmMain::ImportTransactions);
    connect(edSearchTransactions, &TSearchBox::SearchChanged, this,
        &TfmMain::searchTransactionsChanged);

    grTransactions
        = new TDataGrid(FDm.tmTransactions, QStringLiteral("grTransactions"), tsAllTransactions);
    SetTransactionColumns(*grTransactions, font());
    // Header sort requests from the grid are passed on as a field name and a direction to
    // transactionsSortHandler.
    grTransactions->OnUserSort = [this](const QString &field, bool descending) {
        transactionsSortHandler(field, descending);
    };
    // This page sets its own cell look before setupGridLooks runs. Because of that, setupGridLooks
    // keeps it and does not install the marker-only default.
    grTransactions->OnCellLook = [this](int recNo, int field, bool selected, TCellLook &look) {
        transactionsCellLook(recNo, field, selected, look);
    };
    // A double-click clicks the Edit button, so it runs exactly the same EditTransaction path as
    // the button.
    connect(
        grTransactions, &TDataGrid::DataRowDoubleClicked, sbEditTransaction, &QToolButton::click);
    // Both a row move and a full layout reset of tmTransactions call transactionRowChanged, so
    // anything that depends on the current row is refreshed after a reload too.
    connect(FDm.tmTransactions, &TDataSet::currentChanged, this, &TfmMain::transactionRowChanged);
    connect(FDm.tmTransactions, &TDataSet::layoutReset, this, &TfmMain::transactionRowChanged);

    layout->addWidget(ToolBar2);
    layout->addWidget(buildSingleDayBar());
    layout->addWidget(grTransactions, 1);
    layout->addWidget(FTotals->DaySummary());
    layout->addWidget(FTotals->BottomTotals());
    // When the search box reports LeaveToGrid, keyboard focus goes to the grid. The no-argument
    // setFocus overload is picked explicitly.
    connect(edSearchTransactions, &TSearchBox::LeaveToGrid, grTransactions,
        qOverload<>(&QWidget::setFocus));
}

// Unlike the transactions page, the schedule buttons are not connected here.
// connectScheduleCommands, at the end, wires them once the buttons and the grid exist.
void TfmMain::buildSchedulePage()
{
    using namespace MainText;
    QVBoxLayout *layout = pageLayout(tsSchedule);
    ToolBar4 = newToolBar(tsSchedule, "ToolBar4");
    sbNewSchedule = addToolButton(ToolBar4, "sbNewSchedule", ToolIcon(TToolIcon::New));
    sbEditSchedule = addToolButton(ToolBar4, "sbEditSchedule", ToolIcon(TToolIcon::Edit));
    sbDeleteSchedule = addToolButton(ToolBar4, "sbDeleteSchedule", ToolIcon(TToolIcon::Delete));
    ToolBar4->addSeparator();
    edSearchSchedule = new TSearchBox(FTexts[Search], ToolBar4);
    edSearchSchedule->setObjectName(QStringLiteral("edSearchSchedule"));
    ToolBar4->addWidget(edSearchSchedule);
    ToolBar4->addSeparator();
    sbScheduleProcess = addToolButton(ToolBar4, "sbScheduleProcess", ToolIcon(TToolIcon::Process));
    sbScheduleProcessToday
        = addToolButton(ToolBar4, "sbScheduleProcessToday", ToolIcon(TToolIcon::ProcessToday));
    bindText(New, sbNewSchedule);
    bindText(Edit, sbEditSchedule);
    bindText(Delete, sbDeleteSchedule);
    bindText(MainText::Process, sbScheduleProcess);
    bindText(ProcessAsToday, sbScheduleProcessToday);
    connect(edSearchSchedule, &TSearchBox::SearchChanged, this, &TfmMain::searchScheduleChanged);

    grSchedule = new TDataGrid(FDm.tmSchedule, QStringLiteral("grSchedule"), tsSchedule);
    // Each pair is a dataset field name and its starting column width. The notes column then
    // stretches to fill whatever width remains.
    grSchedule->SetColumns({ { QStringLiteral("hold"), 33 }, { QStringLiteral("typeid"), 55 },
        { QStringLiteral("name"), 105 }, { QStringLiteral("stype"), 79 },
        { QStringLiteral("tnext"), 58 }, { QStringLiteral("tend"), 60 },
        { QStringLiteral("inflow"), 56 }, { QStringLiteral("outflow"), 48 },
        { QStringLiteral("notes"), 87 } });
    grSchedule->SetStretchField(QStringLiteral("notes"));
    grSchedule->OnUserSort
        = [this](const QString &field, bool descending) { scheduleSortHandler(field, descending); };
    layout->addWidget(ToolBar4);
    layout->addWidget(grSchedule, 1);
    connect(
        edSearchSchedule, &TSearchBox::LeaveToGrid, grSchedule, qOverload<>(&QWidget::setFocus));
    connectScheduleCommands();
}

void TfmMain::buildCategoriesPage()
{
    using namespace MainText;
    QVBoxLayout *layout = pageLayout(tsTransactionsByCategory);
    ToolBar1 = newToolBar(tsTransactionsByCategory, "ToolBar1");
    sbNewCategory = addToolButton(ToolBar1, "sbNewCategory", ToolIcon(TToolIcon::New));
    // InstantPopup opens the button's menu on any click. The print button below uses
    // MenuButtonPopup, which is popup mode 1. That is the split button that the kToolBarStyle rule
    // pads on the right so its arrow does not cut the caption.
    sbNewCategory->setPopupMode(QToolButton::InstantPopup);
    btCategoryEdit = addToolButton(ToolBar1, "btCategoryEdit", ToolIcon(TToolIcon::Edit));
    btCategoryDelete = addToolButton(ToolBar1, "btCategoryDelete", ToolIcon(TToolIcon::Delete));
    ToolBar1->addSeparator();
    edSearchCategories = new TSearchBox(FTexts[Search], ToolBar1);
    edSearchCategories->setObjectName(QStringLiteral("edSearchCategories"));
    ToolBar1->addWidget(edSearchCategories);
    ToolBar1->addSeparator();
    sbPrintCategories = addToolButton(ToolBar1, "sbPrintCategories", ToolIcon(TToolIcon::Print));
    sbPrintCategories->setPopupMode(QToolButton::MenuButtonPopup);
    sbShowTransactionsThisMonth
        = addToolButton(ToolBar1, "sbShowTransactionsThisMonth", ToolIcon(TToolIcon::Month));
    sbShowTransactionsThisYear
        = addToolButton(ToolBar1, "sbShowTransactionsThisYear", ToolIcon(TToolIcon::Year));
    ToolBar1->addSeparator();
    AddBudgetToolButton(*this, ToolBar1);
    bindText(New, sbNewCategory);
    bindText(Edit, btCategoryEdit);
    bindText(Delete, btCategoryDelete);
    bindText(Print, sbPrintCategories);
    bindText(Month, sbShowTransactionsThisMonth);
    bindText(Year, sbShowTransactionsThisYear);
    connect(
        edSearchCategories, &TSearchBox::SearchChanged, this, &TfmMain::searchCategoriesChanged);

    grCategories
        = new TDataGrid(FDm.quCategories, QStringLiteral("grCategories"), tsTransactionsByCategory);
    // Narrow starts: the kinds and titles widen their columns as a language needs,
    // and the name takes whatever room is left.
    grCategories->SetColumns({ { QStringLiteral("ctypeid"), 56 }, { QStringLiteral("name"), 80 },
        { QStringLiteral("groupname"), 70 }, { QStringLiteral("tcount"), 44 },
        { QStringLiteral("inflow"), 57 }, { QStringLiteral("outflow"), 53 },
        { QStringLiteral("budget"), 60 }, { QStringLiteral("spent"), 60 },
        { QStringLiteral("budgetleft"), 70 }, { QStringLiteral("inflowYTD"), 70 },
        { QStringLiteral("outflowYTD"), 70 }, { QStringLiteral("YTDNet"), 70 } });
    grCategories->SetStretchField(QStringLiteral("name"));
    // The Type text becomes the header label of the ctypeid column, and LayoutChanged redraws the
    // headers. If the query has no such field, FindField gives null and nothing happens.
    bindText(Type, [this](const QString &text) {
        if (TField *type = FDm.quCategories->FindField(QStringLiteral("ctypeid"))) {
            type->DisplayLabel = text;
            FDm.quCategories->LayoutChanged();
        }
    });

    // The page is split vertically: the category budgets grid on top and the bottom pane under it.
    // Because children cannot be collapsed, neither pane can be dragged down to zero height.
    Splitter1 = new QSplitter(Qt::Vertical, tsTransactionsByCategory);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    paCategoriesBottom = new QWidget(Splitter1);
    paCategoriesBottom->setObjectName(QStringLiteral("paCategoriesBottom"));
    QVBoxLayout *bottom = pageLayout(paCategoriesBottom);
    ToolBar3 = newToolBar(paCategoriesBottom, "ToolBar3");
    sbTransCatEdit = addToolButton(ToolBar3, "sbTransCatEdit", ToolIcon(TToolIcon::Edit));
    sbTransCatSetCategory
        = addToolButton(ToolBar3, "sbTransCatSetCategory", ToolIcon(TToolIcon::SetCategory));
    sbTransCatSetCategory->setPopupMode(QToolButton::InstantPopup);
    sbTransCatDelete = addToolButton(ToolBar3, "sbTransCatDelete", ToolIcon(TToolIcon::Delete));
    bindText(Edit, sbTransCatEdit);
    bindText(SetCategory, sbTransCatSetCategory);
    bindText(Delete, sbTransCatDelete);
    // These two buttons act on the per-category transactions (quTransCat and grTransCat), not on
    // the main transactions dataset.
    connect(sbTransCatEdit, &QToolButton::clicked, this,
        [this] { EditCurrentTransaction(FDm.quTransCat); });
    connect(sbTransCatDelete, &QToolButton::clicked, this,
        [this] { DeleteSelectedTransactions(grTransCat); });

    Splitter2 = new QSplitter(Qt::Horizontal, paCategoriesBottom);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    paCategoriesBottomGrid = new QWidget(Splitter2);
    paCategoriesBottomGrid->setObjectName(QStringLiteral("paCategoriesBottomGrid"));
    grTransCat
        = new TDataGrid(FDm.quTransCat, QStringLiteral("grTransCat"), paCategoriesBottomGrid);
    grTransCat->SetColumns({ { QStringLiteral("tdate"), 54 }, { QStringLiteral("inflow"), 54 },
        { QStringLiteral("outflow"), 56 }, { QStringLiteral("notes"), 115 } });
    grTransCat->SetStretchField(QStringLiteral("notes"));
    // Multi-select lets DeleteSelectedTransactions remove several of the category's transactions
    // at once.
    grTransCat->SetMultiSelect(true);
    connect(grTransCat, &TDataGrid::DataRowDoubleClicked, this,
        [this](int recNo) { EditTransactionByDoubleClick(grTransCat, recNo); });
    pageLayout(paCategoriesBottomGrid)->addWidget(grTransCat);
    // The grid pane and the chart are created with Splitter2 as their parent. The addWidget calls
    // below put them in grid-then-chart order, which the stretch factors and setSizes rely on.
    // Index 0 is the grid and takes all resizing. Index 1 is the chart: it keeps its width and
    // starts at 178 pixels.
    Chart1 = newChartView(Splitter2, "Chart1", false);
    Chart1->setMinimumWidth(50);
    Splitter2->addWidget(paCategoriesBottomGrid);
    Splitter2->addWidget(Chart1);
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    Splitter2->setSizes({ 400, 178 });
    bottom->addWidget(ToolBar3);
    bottom->addWidget(Splitter2, 1);

    // The category budgets widget becomes the top pane. Its callback marks both the Categories and
    // the Overview data dirty, so a budget edit also leads to a later refresh of the overview
    // charts.
    Splitter1->addWidget(InstallCategoryBudgets(
        FDm, grCategories, [this] { MarkDirty(DirtyFlag::Categories | DirtyFlag::Overview, true); },
        Splitter1));
    Splitter1->addWidget(paCategoriesBottom);
    // Index 0, the budgets pane, takes any extra height. The bottom pane keeps its size and starts
    // at 201 pixels.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({ 300, 201 });
    layout->addWidget(ToolBar1);
    layout->addWidget(Splitter1, 1);
    tsTransactionsByCategory->installEventFilter(this);
    connect(edSearchCategories, &TSearchBox::LeaveToGrid, grCategories,
        qOverload<>(&QWidget::setFocus));
}

// Builds the Overview tab as an inner tab widget with two sheets. The totals sheet holds a print
// bar, check boxes and Chart2. The expenses sheet holds a print bar, three radio groups and the
// pie. Both sheets are wired up at the end by connectOverviewPage.
void TfmMain::buildOverviewPage()
{
    using namespace MainText;
    QVBoxLayout *layout = pageLayout(tsTotal);
    pcCharts = new QTabWidget(tsTotal);
    pcCharts->setObjectName(QStringLiteral("pcCharts"));
    layout->addWidget(pcCharts);

    tsRunningTotal = new QWidget(pcCharts);
    tsRunningTotal->setObjectName(QStringLiteral("tsRunningTotal"));
    QVBoxLayout *totals = pageLayout(tsRunningTotal);
    auto *totalsBar = new QWidget(tsRunningTotal);
    totalsBar->setObjectName(QStringLiteral("paOverviewTotalsOverviewToolbar"));
    auto *totalsRow = new QHBoxLayout(totalsBar);
    totalsRow->setContentsMargins(4, 2, 4, 2);
    QToolBar *printBar = newToolBar(totalsBar, "ToolBarOverview");
    sbPrintOverview = addToolButton(printBar, "sbPrintOverview", ToolIcon(TToolIcon::Print));
    bindText(Print, sbPrintOverview);
    totalsRow->addWidget(printBar);
    // Creates one group box of check boxes. Each new box is written through its
    // pointer-to-member-pointer, so the window's fields such as ckIncomeChart are set. The names
    // array is read in step with boxes, so it needs at least as many entries.
    auto checkGroup
        = [&](const char *name, std::initializer_list<std::pair<QCheckBox **, int>> boxes,
              const char *const *names) {
              auto *group = new QGroupBox(totalsBar);
              group->setObjectName(QString::fromLatin1(name));
              auto *row = new QHBoxLayout(group);
              row->setContentsMargins(6, 2, 6, 2);
              int i = 0;
              for (const auto &[box, textId] : boxes) {
                  *box = new QCheckBox(group);
                  (*box)->setObjectName(QString::fromLatin1(names[i++]));
                  bindText(textId, *box);
                  row->addWidget(*box);
              }
              totalsRow->addWidget(group);
              return group;
          };
    const char *basicNames[] = { "ckIncomeChart", "ckExpensesChart" };
    checkGroup("grCheckBoxesChartBasic",
        { { &ckIncomeChart, Income }, { &ckExpensesChart, Expenses } }, basicNames);
    const char *advancedNames[] = { "ckNetIncomeChart", "ckRunningTotalChart" };
    checkGroup("grCheckBoxesChartAdvanced",
        { { &ckNetIncomeChart, NetIncome }, { &ckRunningTotalChart, 29109 } }, advancedNames)
        ->hide();
    // Both boxes start checked, so the first totals chart shows income and expenses together.
    // ShowTotalsOverview reads these two boxes.
    ckIncomeChart->setChecked(true);
    ckExpensesChart->setChecked(true);
    // The trailing stretch keeps the print bar and the groups packed to the left.
    totalsRow->addStretch();
    totals->addWidget(totalsBar);
    Chart2 = newChartView(tsRunningTotal, "Chart2", true);
    totals->addWidget(Chart2, 1);

    tsExpenses = new QWidget(pcCharts);
    tsExpenses->setObjectName(QStringLiteral("tsExpenses"));
    QVBoxLayout *expenses = pageLayout(tsExpenses);
    auto *expensesBar = new QWidget(tsExpenses);
    expensesBar->setObjectName(QStringLiteral("paExpensesOverviewToolbar"));
    // The choices continue on a second row rather than be cut.
    auto *expensesRow = new TFlowLayout(expensesBar);
    expensesRow->setContentsMargins(4, 2, 4, 2);
    QToolBar *expensesPrintBar = newToolBar(expensesBar, "ToolBarExpenses");
    sbPrintExpensesOverview
        = addToolButton(expensesPrintBar, "sbPrintExpensesOverview", ToolIcon(TToolIcon::Print));
    bindText(Print, sbPrintExpensesOverview);
    expensesRow->addWidget(expensesPrintBar);
    // Creates one group of radio buttons, all sharing the group box as parent. The buttons are
    // appended to items in textIds order and named by their index, for example rgMonthOrYTD0 to
    // rgMonthOrYTD2. ShowExpensesPie casts the checked index straight to TPiePeriod or
    // TPieGrouping and treats index 1 of the last group as All. So this order must match those
    // enums.
    auto radioGroup
        = [&](const char *name, std::initializer_list<int> textIds, QList<QRadioButton *> &items) {
              auto *group = new QGroupBox(expensesBar);
              group->setObjectName(QString::fromLatin1(name));
              auto *row = new QHBoxLayout(group);
              row->setContentsMargins(6, 2, 6, 2);
              for (int textId : textIds) {
                  auto *item = new QRadioButton(group);
                  item->setObjectName(QString::fromLatin1(name) + QString::number(items.size()));
                  bindText(textId, item);
                  row->addWidget(item);
                  items.append(item);
              }
              // The first choice starts checked, so checkedIndex always finds a checked button.
              // This relies on textIds being non-empty, because items.first() needs at least one
              // button.
              items.first()->setChecked(true);
              expensesRow->addWidget(group);
              return group;
          };
    rgMonthOrYTD
        = radioGroup("rgMonthOrYTD", { CurrentMonth, YearToDate, Last12Months }, FMonthOrYTDItems);
    rgCategoriesOrGroups
        = radioGroup("rgCategoriesOrGroups", { Categories, Groups }, FCategoriesOrGroupsItems);
    rgTop10OrAll = radioGroup("rgTop10OrAll", { Top10, All }, FTop10OrAllItems);
    // The window may be narrower than one row of choices.
    expensesBar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    expenses->addWidget(expensesBar);
    PieChartExpenses = newChartView(tsExpenses, "PieChartExpenses", true);
    expenses->addWidget(PieChartExpenses, 1);

    pcCharts->addTab(tsRunningTotal, QString());
    pcCharts->addTab(tsExpenses, QString());
    bindText(TotalsOverview, [this](const QString &text) {
        pcCharts->setTabText(pcCharts->indexOf(tsRunningTotal), text);
    });
    bindText(ExpensesOverview,
        [this](const QString &text) { pcCharts->setTabText(pcCharts->indexOf(tsExpenses), text); });
    // This must come last: connectOverviewPage dereferences Chart2, the check boxes, the radio
    // lists, both print buttons, pcCharts and tsExpenses.
    connectOverviewPage();
}

// Every grid that has no cell look gets the marker-only look. The schedule grid gets a combined
// look instead. All four grids also get the window's event filter and the tracking of
// gridUnderMouse.
void TfmMain::setupGridLooks(TDataGrid *grid)
{
    if (!grid->OnCellLook) {
        grid->OnCellLook = [this, grid](int recNo, int field, bool, TCellLook &look) {
            markerLook(grid->DataSet(), recNo, field, look);
        };
    }
    // The schedule grid's look is replaced whatever was set before. scheduleCellLook runs first,
    // then markerLook, then the hold column's own centring and tick.
    if (grid == grSchedule) {
        // The hold column shows a tick for a held item, centred.
        const int hold = FDm.tmSchedule->FieldIndex(QStringLiteral("hold"));
        grid->OnCellLook
            = [this, grid, hold](int recNo, int field, bool selected, TCellLook &look) {
                  scheduleCellLook(recNo, field, selected, look);
                  markerLook(grid->DataSet(), recNo, field, look);
                  if (field == hold) {
                      look.Alignment = Qt::AlignCenter;
                      // A held row, meaning any non-empty display text in the hold column, shows a
                      // square-root sign as its tick. An empty cell keeps its empty text.
                      if (!grid->DataSet()->DisplayTextAt(recNo, field).isEmpty())
                          look.TextOverride = QStringLiteral("\u221A");
                  }
              };
        // The Hold text becomes the hold column's header, and LayoutChanged redraws the header
        // row.
        bindText(MainText::Hold, [this](const QString &text) {
            FDm.tmSchedule->FieldByName(QStringLiteral("hold"))->DisplayLabel = text;
            FDm.tmSchedule->LayoutChanged();
        });
    }
    grid->installEventFilter(this);
    connect(grid, &TDataGrid::MouseEntered, this, [this, grid] { gridUnderMouse = grid; });
    // The pointer is cleared only if it still names this grid. Example: moving from grid A
    // straight into grid B can deliver B's enter before A's leave. A's leave then finds
    // gridUnderMouse already equal to B and leaves it alone.
    connect(grid, &TDataGrid::MouseLeft, this, [this, grid] {
        if (gridUnderMouse == grid)
            gridUnderMouse = nullptr;
    });
}
