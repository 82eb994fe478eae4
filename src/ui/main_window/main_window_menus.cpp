// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu and the pop-up menus of the main window, and where each
// command leads.
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/main_window/budget_commands.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_text_ids.h"
#include "ui/widgets/category_combo_box.h"
#include "ui/widgets/data_grid.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>

QMenu *TfmMain::addMenu(const char *name)
{
    // The title starts empty; the caller fills it in with bindText. The object name lets the menu
    // be found by name.
    QMenu *menu = menuBar()->addMenu(QString());
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// With a null slot nothing is connected, and the caller connects the item itself or leaves it
// unconnected.
QAction *TfmMain::addItem(QMenu *menu, const char *name, void (TfmMain::*slot)())
{
    QAction *item = menu->addAction(QString());
    item->setObjectName(QString::fromLatin1(name));
    if (slot)
        connect(item, &QAction::triggered, this, slot);
    return item;
}

namespace {

// A pop-up menu of its own (not in the menu bar), named for tests and texts.
QMenu *newPopup(QWidget *owner, const char *name)
{
    // Parented to its owner, so Qt deletes the menu together with the window.
    auto *menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

void TfmMain::buildMenus()
{
    // Shortcuts follow the desktop's conventions where it has one; the
    // others keep clear of the keys the grids and search boxes use.
    File1 = addMenu("File1");
    bindText(MainText::File, File1);
    mnNewTransaction = addItem(File1, "mnNewTransaction", &TfmMain::NewTransaction);
    // Standard keys give the platform's own bindings, which may be several keys or none at all.
    mnNewTransaction->setShortcuts(QKeySequence::New);
    bindText(MainText::NewTransaction, mnNewTransaction);
    File1->addSeparator();
    mnOpenManager = addItem(File1, "mnOpenManager", &TfmMain::OpenFileManager);
    mnOpenManager->setShortcuts(QKeySequence::Open);
    bindText(MainText::OpenFileManager, mnOpenManager);
    File1->addSeparator();
    Connect1 = addItem(File1, "Connect1", &TfmMain::OpenCurrent);
    bindText(MainText::OpenCurrent, Connect1);
    Backup1 = addItem(File1, "Backup1", &TfmMain::Backup);
    bindText(MainText::Backup, Backup1);
    Compact1 = addItem(File1, "Compact1", &TfmMain::Compact);
    bindText(MainText::Compact, Compact1);
    File1->addSeparator();
    SetPassword1 = addItem(File1, "SetPassword1", &TfmMain::SetPassword);
    bindText(MainText::SetPassword, SetPassword1);
    File1->addSeparator();
    Restore1 = addItem(File1, "Restore1", &TfmMain::RestoreFromBackup);
    bindText(MainText::RestoreFromBackup, Restore1);
    SaveAs1 = addItem(File1, "SaveAs1", &TfmMain::SaveCopyTo);
    bindText(MainText::SaveCopyTo, SaveAs1);
    File1->addSeparator();
    mnPrint = addItem(File1, "mnPrint", &TfmMain::PrintShownPage);
    mnPrint->setShortcuts(QKeySequence::Print);
    bindText(MainText::Print, mnPrint);
    File1->addSeparator();
    // Created without a slot and connected to close below. Quitting therefore goes through the
    // window's close handling, as it does with the title bar's close button.
    Exit1 = addItem(File1, "Exit1", nullptr);
    // Some desktops have no key for quitting; Ctrl+Q is the common one.
    Exit1->setShortcuts(QKeySequence::keyBindings(QKeySequence::Quit));
    if (Exit1->shortcuts().isEmpty())
        Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(Exit1, &QAction::triggered, this, &QWidget::close);
    bindText(MainText::Exit, Exit1);
    // The File menu is refreshed before each opening, and once now, so its items are right even
    // when reached only through their shortcuts.
    connect(File1, &QMenu::aboutToShow, this, &TfmMain::updateFileMenu);
    updateFileMenu();

    View1 = addMenu("View1");
    bindText(MainText::View, View1);
    // The array position of each entry is also the tab index passed to SelectPage and stored as
    // the item's data. For example, entry 2 is the Categories item, with data 2 and the shortcut
    // Ctrl+3.
    const std::pair<const char *, int> pages[]
        = { { "Transactions1", MainText::Transactions }, { "Schedule1", MainText::Recurring },
              { "Categories1", MainText::Categories }, { "Overview1", MainText::Overview } };
    QAction **pageItems[] = { &Transactions1, &Schedule1, &Categories1, &Overview1 };
    for (int page = 0; page < 4; ++page) {
        QAction *item = addItem(View1, pages[page].first, nullptr);
        item->setData(page);
        // The codes of Qt::Key_1 to Qt::Key_4 follow one another, so the pages get Ctrl+1 to
        // Ctrl+4.
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + page)));
        bindText(pages[page].second, item);
        connect(item, &QAction::triggered, this, [this, page] { SelectPage(page); });
        *pageItems[page] = item;
    }
    View1->addSeparator();
    auto *find = addItem(View1, "acFind", &TfmMain::focusSearchBox);
    find->setShortcuts(QKeySequence::Find);
    bindText(MainText::Search, find);
    View1->addSeparator();
    Netbook1 = addItem(View1, "Netbook1", nullptr);
    // A fixed text that is not bound to a translation, so it reads the same in every language.
    Netbook1->setText(QStringLiteral("Netbook"));
    Netbook1->setCheckable(true);
    connect(Netbook1, &QAction::triggered, this, [this] { ApplyNetbookMode(!FNetbookMode); });
    // The check mark is set from FNetbookMode each time the View menu opens, because
    // applySavedNetbookMode can also change the mode.
    connect(View1, &QMenu::aboutToShow, this, [this] { Netbook1->setChecked(FNetbookMode); });

    Settings1 = addMenu("Settings1");
    bindText(MainText::Settings, Settings1);
    GridColor1 = addItem(Settings1, "GridColor1", &TfmMain::ChangeGridColor);
    bindText(MainText::GridBackgroundColor, GridColor1);
    Settings1->addSeparator();
    mnBackupSettings = addItem(Settings1, "mnBackupSettings", &TfmMain::BackupSettings);
    bindText(MainText::BackupSettings, mnBackupSettings);
    Settings1->addSeparator();
    // Made directly as a submenu of Settings, since addMenu would put it in the menu bar.
    mnLanguage = Settings1->addMenu(QString());
    mnLanguage->setObjectName(QStringLiteral("mnLanguage"));
    bindText(MainText::Language, mnLanguage);
    mnAddEditTranslation = addItem(mnLanguage, "mnAddEditTranslation", nullptr);
    // Data 1 keeps the editor item in place when RebuildLanguageMenu removes the items tagged 0.
    mnAddEditTranslation->setData(1);
    connect(mnAddEditTranslation, &QAction::triggered, this, &TfmMain::AddEditTranslation);
    // The list of languages is built again each time the submenu opens, so it reflects the current
    // language.
    connect(mnLanguage, &QMenu::aboutToShow, this, &TfmMain::RebuildLanguageMenu);
    bindText(MainText::AddEditTranslation, mnAddEditTranslation);

    mnTools = addMenu("mnTools");
    bindText(MainText::Tools, mnTools);
    mnCategoriesSetup = addItem(mnTools, "mnCategoriesSetup", nullptr);
    // The combos and the categories view are refreshed only when the setup reports true.
    connect(mnCategoriesSetup, &QAction::triggered, this, [this] {
        if (!FDm.CategoriesInitialSetup())
            return;
        RefreshAllCombos(nullptr, 0);
        MarkDirty(DirtyFlag::Categories, true);
    });
    bindText(MainText::CategoriesSetup, mnCategoriesSetup);
    AddBudgetMenuItem(*this, mnTools);
    mnTools->addSeparator();
    ExporttoCSV1 = addItem(mnTools, "ExporttoCSV1", nullptr);
    connect(ExporttoCSV1, &QAction::triggered, this, &TfmMain::ExportToCsv);
    ExporttoCSV1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    bindText(MainText::ExportToCsv, ExporttoCSV1);
    ImportfromaBankStatement1 = addItem(mnTools, "ImportfromaBankStatement1", nullptr);
    connect(ImportfromaBankStatement1, &QAction::triggered, this, &TfmMain::ImportTransactions);
    ImportfromaBankStatement1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    bindText(MainText::ImportFromBankStatement, ImportfromaBankStatement1);
    mnTools->addSeparator();
    DeleteAllTransactions1 = addItem(mnTools, "DeleteAllTransactions1", nullptr);
    connect(
        DeleteAllTransactions1, &QAction::triggered, this, &TfmMain::DeleteTransactionsInRange);
    bindText(MainText::DeleteTransactions, DeleteAllTransactions1);

    Help1 = addMenu("Help1");
    bindText(MainText::Help, Help1);
    OnlineHelp1 = addItem(Help1, "OnlineHelp1", nullptr);
    Help1->setDefaultAction(OnlineHelp1);
    bindText(MainText::OnlineHelp, OnlineHelp1);
    Documentation1 = addItem(Help1, "Documentation1", nullptr);
    Documentation1->setShortcuts(QKeySequence::HelpContents);
    bindText(MainText::Documentation, Documentation1);
    SubmitBugReport1 = addItem(Help1, "SubmitBugReport1", nullptr);
    bindText(MainText::SubmitBug, SubmitBugReport1);
    Checkforupdates1 = addItem(Help1, "Checkforupdates1", nullptr);
    connect(Checkforupdates1, &QAction::triggered, this, [this] { CheckForUpdate(false, false); });
    bindText(MainText::CheckForUpdates, Checkforupdates1);
    Help1->addSeparator();
    About1 = addItem(Help1, "About1", nullptr);
    // Bound through a callback rather than to the item, so the program name can be put into the
    // translated text each time the text is set.
    bindText(MainText::About, [this](const QString &text) {
        About1->setText(FormatText(text, { QStringLiteral("Hearthledger Lite") }));
    });
    connect(OnlineHelp1, &QAction::triggered, this, &TfmMain::OnlineHelp);
    connect(Documentation1, &QAction::triggered, this, &TfmMain::ShowDocumentation);
    connect(SubmitBugReport1, &QAction::triggered, this, &TfmMain::SubmitBugReport);
    connect(About1, &QAction::triggered, this, &TfmMain::ShowAbout);
}

void TfmMain::updateFileMenu()
{
    // Open-current is offered only without a connection. Backup, compact, save copy and set
    // password need an open file, so they are disabled without one.
    const bool connected = FDm.CheckConnection();
    Connect1->setVisible(!connected);
    for (QAction *item : { Backup1, Compact1, SaveAs1, SetPassword1 })
        item->setEnabled(connected);
}

void TfmMain::PrintShownPage()
{
    // The choice goes by the page widget; on the Overview page it prints the chart on the visible
    // chart tab. The Recurring page has no branch, and mnPrint is disabled there.
    const QWidget *page = pcMain->currentWidget();
    if (page == tsAllTransactions)
        PrintTransactions();
    else if (page == tsTransactionsByCategory)
        PrintCategories();
    else if (page == tsTotal)
        printChartPreview(pcCharts->currentWidget() == tsExpenses ? PieChartExpenses : Chart2);
}

void TfmMain::buildPopupMenus()
{
    using namespace MainText;
    // action is auto, so the same helper takes member pointers and lambdas alike; every item gets
    // its text id and its connection here.
    auto item = [this](QMenu *menu, const char *name, int textId, auto action) {
        QAction *added = menu->addAction(QString());
        added->setObjectName(QString::fromLatin1(name));
        bindText(textId, added);
        connect(added, &QAction::triggered, this, action);
        return added;
    };
    // For a grid, the requested position is in viewport coordinates, so it is mapped from the
    // viewport to place the pop-up at the click.
    auto attach = [](TDataGrid *grid, QMenu *menu) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
            [grid, menu](const QPoint &pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    };
    // Every grid pop-up shares this command. It colours the grid GridColorTarget picks, not
    // necessarily the grid that was clicked.
    auto background = [this] { ChangeGridColor(); };

    pmTransCategory = newPopup(this, "pmTransCategory");
    pmTransChangeCategory = pmTransCategory->addMenu(QString());
    pmTransChangeCategory->setObjectName(QStringLiteral("ChangeCategoryTo1"));
    bindText(ChangeCategoryTo, pmTransChangeCategory);
    pmTransCategory->addSeparator();
    item(pmTransCategory, "pmTransNew", New, [this] { NewTransaction(); });
    item(pmTransCategory, "pmTransEdit", Edit, [this] { EditTransaction(); });
    item(pmTransCategory, "pmTransDelete", Delete, [this] { DeleteTransaction(); });
    pmTransCategory->addSeparator();
    item(pmTransCategory, "Recur1", Recur, [this] { MakeRecurring(); });
    pmTransCategory->addSeparator();
    item(pmTransCategory, "pmTransBackground", ChangeBackground, background);
    // The change-category submenu is filled by buildChangeCategoryMenu just before each opening.
    connect(pmTransCategory, &QMenu::aboutToShow, this, &TfmMain::buildChangeCategoryMenu);
    attach(grTransactions, pmTransCategory);

    pmSchedule = newPopup(this, "pmSchedule");
    item(pmSchedule, "pmScheduleNew", New, [this] { NewRecurring(); });
    item(pmSchedule, "pmScheduleEdit", Edit, [this] { EditRecurringItem(); });
    item(pmSchedule, "pmScheduleDelete", Delete, [this] { DeleteRecurring(); });
    pmSchedule->addSeparator();
    item(pmSchedule, "Process1", Process, [this] { ProcessRecurringItem(); });
    item(pmSchedule, "ProcessasToday1", ProcessAsToday, [this] { ProcessRecurringAsToday(); });
    pmSchedule->addSeparator();
    item(pmSchedule, "pmScheduleBackground", ChangeBackground, background);
    attach(grSchedule, pmSchedule);

    pmCategoriesGrid = newPopup(this, "pmCategoriesGrid");
    // New from this grid always starts an expense category; income is chosen through
    // sbNewCategory's menu.
    item(pmCategoriesGrid, "pmCategoriesNew", New, [this] { NewCategory(ctpExpense); });
    // These items click the page's buttons, so the same handlers run as for the buttons.
    item(pmCategoriesGrid, "pmCategoriesEdit", Edit, [this] { btCategoryEdit->click(); });
    item(pmCategoriesGrid, "pmCategoriesDelete", Delete, [this] { btCategoryDelete->click(); });
    pmCategoriesGrid->addSeparator();
    item(pmCategoriesGrid, "pmCategoriesBackground", ChangeBackground, background);
    pmCategoriesGrid->addSeparator();
    item(pmCategoriesGrid, "MonthlyYTDSummary1", SummaryByGroup, [this] { PrintSummaryByGroup(); });
    item(pmCategoriesGrid, "ColorGroupSummary1", SummaryByColor, [this] { PrintSummaryByColor(); });
    item(pmCategoriesGrid, "Summary1", Summary, [this] { PrintSummary(); });
    pmCategoriesGrid->addSeparator();
    // The argument is 1 for the this-month item and 2 for the this-year item.
    item(pmCategoriesGrid, "Showallforthismonth1", ShowAllForThisMonth,
        [this] { ShowCategoryTransactions(1); });
    item(pmCategoriesGrid, "Showallforthisyear1", ShowAllForThisYear,
        [this] { ShowCategoryTransactions(2); });
    attach(grCategories, pmCategoriesGrid);

    pmTransCatCategory = newPopup(this, "pmTransCatCategory");
    pmTransCatChangeCategory = pmTransCatCategory->addMenu(QString());
    pmTransCatChangeCategory->setObjectName(QStringLiteral("pmTransCatChangeCategory"));
    bindText(ChangeCategoryTo, pmTransCatChangeCategory);
    pmTransCatCategory->addSeparator();
    // Editing works on the current row of FDm.quTransCat, the data behind the lower grid of the
    // Categories page.
    item(pmTransCatCategory, "pmTransCatEdit", Edit,
        [this] { EditCurrentTransaction(FDm.quTransCat); });
    item(pmTransCatCategory, "pmTransCatDelete", Delete,
        [this] { DeleteSelectedTransactions(grTransCat); });
    pmTransCatCategory->addSeparator();
    item(pmTransCatCategory, "pmTransCatBackground", ChangeBackground, background);
    attach(grTransCat, pmTransCatCategory);

    pmNewCategory = newPopup(this, "pmNewCategory");
    // Data 1 and 2 mark the expense and income items.
    item(pmNewCategory, "Expense1", Expense, [this] { NewCategory(ctpExpense); })->setData(1);
    item(pmNewCategory, "Income1", Income, [this] { NewCategory(ctpIncome); })->setData(2);
    sbNewCategory->setMenu(pmNewCategory);

    pmCategoryReports = newPopup(this, "pmCategoryReports");
    item(pmCategoryReports, "CategoriesSummary1", SummaryByGroupYtd,
        [this] { PrintSummaryByGroup(); });
    item(pmCategoryReports, "SummarybyGrouplast12months1", SummaryByGroupLast12Months,
        [this] { PrintSummaryByGroupLast12Months(); });
    item(pmCategoryReports, "SummarybyColor1", SummaryByColor, [this] { PrintSummaryByColor(); });
    item(pmCategoryReports, "MonthlySummary1", Summary, [this] { PrintSummary(); });
    AddBudgetReportItems(*this, pmCategoryReports);
    sbPrintCategories->setMenu(pmCategoryReports);
    // Clicking the button itself prints the categories; the arrow opens the other reports.
    connect(sbPrintCategories, &QToolButton::clicked, this, &TfmMain::PrintCategories);

    pmCategoryEdit = newPopup(this, "pmCategoryEdit");
    mnCategoryEditEdit
        = item(pmCategoryEdit, "mnCategoryEditEdit", Edit, [this] { editQuickAddCategory(); });
    mnCategoryEditDelete = item(
        pmCategoryEdit, "mnCategoryEditDelete", Delete, [this] { deleteQuickAddCategory(); });
    pmCategoryEdit->addSeparator();
    mnAddNewCategory
        = item(pmCategoryEdit, "mnAddNewCategory", AddNew, [this] { addNewFromMenu(); });
    // pmCategoryEditPopup runs before each opening to set up the items for the current category.
    connect(pmCategoryEdit, &QMenu::aboutToShow, this, &TfmMain::pmCategoryEditPopup);

    cbCategory->setContextMenuPolicy(Qt::CustomContextMenu);
    // The combo box is not a scroll area, so the position is mapped from the combo box itself.
    connect(cbCategory, &QWidget::customContextMenuRequested, pmCategoryEdit,
        [this](const QPoint &pos) { pmCategoryEdit->popup(cbCategory->mapToGlobal(pos)); });

    // The Recurring page has no report to print.
    connect(pcMain, &QTabWidget::currentChanged, this,
        [this] { mnPrint->setEnabled(pcMain->currentWidget() != tsSchedule); });

    // Left empty here. connectCategoriesPage runs last, when all the pop-ups and their members
    // exist.
    pmSetCategory = newPopup(this, "pmSetCategory");
    sbTransCatSetCategory->setMenu(pmSetCategory);
    connectCategoriesPage();
}
