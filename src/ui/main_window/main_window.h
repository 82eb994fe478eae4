// SPDX-License-Identifier: GPL-3.0-or-later
// The program's main window: the side bar (calendar, help panel, quick-add
// and add-recurring sheets, totals panels) beside four pages (Transactions,
// Recurring, Categories, Overview), the menus and pop-up menus, the lazy
// refresh of the views, the saved layout and netbook mode.
//
// Its code lives in several files by concern: main_window.cpp (creation,
// activation, closing), main_window_menus.cpp, main_window_pages.cpp,
// main_window_side_bar.cpp, main_window_period.cpp (calendar),
// main_window_transactions.cpp, main_window_categories.cpp (category boxes
// and menus), main_window_refresh.cpp, main_window_file_commands.cpp,
// main_window_layout.cpp, main_window_input.cpp and main_window_texts.cpp.
#pragma once

#include "base/date_time.h"
#include "i18n/translatable.h"
#include "ui/main_window/totals_panels.h"
#include "ui/widgets/window_texts.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAbstractButton;
class QAction;
class QCalendarWidget;
class QChartView;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QToolButton;
class TBaseTransaction;
struct TUndoPlace;
enum class TUndoEnd;
class TCalcEdit;
class TCategory;
struct TCellLook;
class TCategoryComboBox;
class TDataGrid;
class TDataSet;
class TNotesEdit;
class TSchedule;
class TSearchBox;
class TSettingsStore;
class TTransaction;
class Tdm;
// Printed reports.
class TQuery;
struct TLaidItem;
struct TReportItem;

// Bits of the dirty-flag mask of MarkDirty.
namespace DirtyFlag {
constexpr int Transactions = 1;
constexpr int Recurring = 2;
constexpr int Categories = 4;
constexpr int Overview = 8;
constexpr int ActualTotals = 16;
constexpr int ScheduleTotals = 32;
constexpr int All = 63;
} // namespace DirtyFlag

class TfmMain : public QMainWindow, public ITranslatable {
    Q_OBJECT

public:
    explicit TfmMain(Tdm &dm, QWidget *parent = nullptr);
    ~TfmMain() override;

    TSettingsStore *Storage() const;
    Tdm &DataModule() const { return FDm; }

    // ---- Texts ---------------------------------------------------------
    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmMain"); }
    // A text of the window's table by id (built-in English by default).
    QString Text(int id) const { return FTexts[id]; }

    // ---- File menu -----------------------------------------------------
    void OpenFileManager();
    void OpenCurrent();
    void SetPassword();
    void Backup();
    void BackupSettings();
    void Compact();
    void RestoreFromBackup();
    void SaveCopyTo();
    // Commands that need data call this first and then test the connection again.
    void EnsureBudgetFileOpen();
    // Reopens the current budget file after any change of files and brings
    // every view and the title up to date.
    void ReloadAfterBudgetFileChange();
    void UpdateWindowTitle();

    // ---- Refresh -------------------------------------------------------
    // Sets the flags of mask (DirtyFlag bits); with refresh, refreshes the
    // views that are due (force: also those of hidden pages).
    void MarkDirty(int mask, bool refresh, bool force = false);
    void RefreshDirtyViews(bool force);
    int DirtyFlags() const { return FDirty; }
    // Shows page 0..3 and brings it up to date.
    void SelectPage(int page);

    // ---- Period (side bar calendar) ------------------------------------
    void ChangeMonth();
    // The calendar takes aDate and its click handler runs.
    void DateUpdateCallback(TDateTime aDate);
    bool IsSingleDayMode() const { return DoubleClickDay; }
    TDateTime SingleDay() const { return DoubleClickDate; }

    // ---- Transactions --------------------------------------------------
    bool AddTransaction(TTransaction &t);
    // True when aValue is not 0, else the user's answer to aLabel.
    bool ConfirmAmount(double aValue, const QString &aLabel, const QString &aTitle = QString());
    // Edits the current row of dataSet; 1 when saved.
    int EditCurrentTransaction(TDataSet *dataSet);
    int EditTransactionByDoubleClick(TDataGrid *grid, int recNo);
    // Deletes the selected rows of a grid with tid and tdate; 1 when deleted.
    int DeleteSelectedTransactions(TDataGrid *grid);
    void ChangeViewForTransaction(const TTransaction &t);
    void ChangeViewForSchedule(const TSchedule &s);
    void ClearSearchTransactionsTextBox();
    void ClearSearchScheduleTextBox();
    void NewTransaction();
    void EditTransaction();
    void DeleteTransaction();
    void MakeRecurring();

    // ---- Recurring page (main_window_schedule.cpp) ----------------------
    void NewRecurring();
    void EditRecurringItem();
    void DeleteRecurring();
    void ProcessRecurringItem();
    void ProcessRecurringAsToday();
    // Edits the current row of dataSet, or a new recurring transaction (made
    // from fromTransaction when one is given), and stores it; "Save &&
    // Process" also turns its due occurrence into a transaction. Returns the
    // dialog's result.
    int EditRecurring(TDataSet *dataSet, bool isNew, TBaseTransaction *fromTransaction);
    // Deletes the current row of the grid after asking; 1 when deleted.
    int DeleteSelectedRecurring(TDataGrid *grid);
    // Processes the current row of dataSet; asOfDate > 0 first makes that
    // day its next date.
    void ProcessRecurring(TDataSet *dataSet, TDateTime asOfDate);

    // ---- Categories ----------------------------------------------------
    // New categories through the category dialog; the last new id or -1.
    int AddCategory(int aType);
    // A new category from a category box; its id, or 0.
    int AddCategoryToComboBox(TCategoryComboBox *box, int aType);
    void ResetCategoryCombo(int aType, TCategoryComboBox *box, int NewId, int defaultItem);
    // Refills the quick-add category box and marks the categories view dirty.
    void RefreshAllCombos(TCategoryComboBox *currentControl, int NewId);
    void CheckEmptyCategories();
    // 2 when Income is checked, 3 when Refund is, else 1.
    int SelectedTransactionType() const;
    // Selects a type of the quick-add panel as a click on its button does.
    void rbClicked(QRadioButton *button);

    // ---- Layout --------------------------------------------------------
    void ApplyNetbookMode(bool on);
    bool IsNetbookMode() const { return FNetbookMode; }
    // The screen's work area is less than 601 pixels high.
    bool IsSmallScreen() const;
    static bool IsSmallWorkArea(const QRect &workArea);
    // The grid colour dialog for the grid of the active page.
    void ChangeGridColor();
    // The grid whose colour the colour dialog changes; none on the Overview page.
    TDataGrid *GridColorTarget() const;
    void LoadGridSort(TDataGrid *grid);
    void SaveGridSort(TDataGrid *grid);
    TDataGrid *FindGridUnderMouse() const;

    // ---- Updates -------------------------------------------------------
    void CheckForUpdate(bool silent, bool atstart);

    // ---- Help menu (main_window_help.cpp) -------------------------------
    void OnlineHelp();
    void ShowDocumentation();
    void SubmitBugReport();
    void ShowAbout();
    // The help topic of the page shown.
    QString CurrentHelpTopic() const;
    // Makes the budget file named on a command line current (a file opened
    // from the file manager); nothing while a dialog is open.
    void OpenBudgetFileArgument(const QStringList &arguments);

    // ---- Languages (main_window_language.cpp) ---------------------------
    // Makes l the language of every window, remembers it and reloads the
    // names that follow the language; nothing for an empty or the current l.
    void SwitchLanguage(const QString &l);
    // The translation editor; switches to the language saved there.
    void AddEditTranslation();
    // Refills Settings > Language with the languages that have a translation.
    void RebuildLanguageMenu();
    // Lays the program out right to left for a language written that way,
    // and widens the side bar when its texts need it.
    void PostTranslate() override;
    void fitSideBarToTexts();

    // ---- Import and CSV export (main_window_import.cpp) ----------------
    // Reads a bank statement and stores the ticked transactions.
    void ImportTransactions();
    // Tools > Export to CSV...: a save dialog proposing a name after the
    // shown page and period, then ExportShownViewTo and a message naming the file.
    void ExportToCsv();
    // The category summary of the shown month on the Categories page, the
    // transactions view otherwise.
    void ExportShownViewTo(const QString &fileName);

    // ---- Printed reports (main_window_print.cpp) ------------------------
    void PrintTransactions();
    void PrintCategories();
    // File > Print: the report or chart of the page shown.
    void PrintShownPage();
    void PrintSummary();
    void PrintSummaryByGroup();
    void PrintSummaryByGroupLast12Months();
    void PrintSummaryByColor();
    // The value of a report variable the window supplies; false for any other name.
    bool GetReportValue(const QString &name, QString &value);

    // The grids, for tests and the pages' code.
    TDataGrid *TransactionsGrid() const { return grTransactions; }
    TDataGrid *ScheduleGrid() const { return grSchedule; }
    TDataGrid *CategoriesGrid() const { return grCategories; }
    TDataGrid *TransCatGrid() const { return grTransCat; }

protected:
    // Ends the program when the budget file manager leaves no file current.
    virtual void TerminateApplication();
    // The category dialog for a new category: 1 saved, 6 saved with the wish
    // to add another, anything else cancelled.
    virtual int ShowCategoryDialog(TCategory &category, bool isNew);
    // The transaction dialog; true when the user saved.
    virtual bool ShowTransactionDialog(TTransaction &t);
    // The approval of due recurring transactions (all when atid is 0); the
    // last new transaction id, or 0.
    virtual int ApproveScheduledTransactions(int atid);
    // Runs the update check (kept apart so that tests need no network).
    virtual void RunUpdateCheck(bool silent, bool atstart);
    // A file to restore from, or to save a copy to; empty when cancelled.
    virtual QString ChooseRestoreFile(const QString &folder);
    virtual QString ChooseCopyFile(const QString &suggested);
    // The CSV file to export to, suggested being a full path; empty when cancelled.
    virtual QString ChooseExportFile(const QString &suggested);
    // The grid colour dialog; an invalid colour when cancelled.
    virtual QColor ChooseGridColor(const QColor &initial);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // main_window.cpp
    void FormActivate();
    void resizeToDesignedSize();
    QSize designedSize() const;
    // Widens the window to its designed size after a language switch.
    void growToDesignedWidth();
    void FormCloseQuery();
    void bringToFront();
    // main_window_undo.cpp
    void buildEditMenu();
    void updateEditMenu();
    void takeUndoStep(bool redo);
    void showUndoPlace(const TUndoPlace &place);
    void showUndoEnd(TUndoEnd reason);
    QMenu *Edit1 = nullptr;
    QAction *mnUndo = nullptr;
    QAction *mnRedo = nullptr;
    // main_window_menus.cpp
    void buildMenus();
    void buildPopupMenus();
    void updateFileMenu();
    QMenu *addMenu(const char *name);
    QAction *addItem(QMenu *menu, const char *name, void (TfmMain::*slot)());
    // main_window_pages.cpp
    void buildPages();
    void buildTransactionsPage();
    void buildSchedulePage();
    void buildCategoriesPage();
    void buildOverviewPage();
    void buildGrids();
    QToolBar *newToolBar(QWidget *parent, const char *name);
    QToolButton *addToolButton(QToolBar *bar, const char *name, const QIcon &icon);
    void setupGridLooks(TDataGrid *grid);
    // main_window_side_bar.cpp
    QWidget *buildSideBar();
    QWidget *buildHelpPanel();
    QWidget *buildQuickAddSheet();
    QWidget *buildAddScheduleSheet();
    void typeButtonClicked(QRadioButton *button);
    void btAddTransactionClick();
    void edAmountEnter();
    void cbCategoryAddNew();
    void cbCategoryChosen();
    void hideHelpPanel();
    // main_window_period.cpp
    void UpdatePeriodBounds();
    void UpdateCalendarCursor();
    void MoveCalendarToDate(TDateTime date);
    void calendarClick();
    void calendarDoubleClick();
    void calendarSelectionChanged();
    void calendarPageChanged(int year, int month);
    TDateTime CalendarDate() const;
    void setCalendarDate(TDateTime date);
    // The line above the Transactions grid that names the single day shown.
    QWidget *buildSingleDayBar();
    void showSingleDayBar();
    // Leaves single-day mode for the calendar's month.
    void showWholeMonth();
    // main_window_transactions.cpp
    void transactionsSortHandler(const QString &fieldName, bool descending);
    void scheduleSortHandler(const QString &fieldName, bool descending);
    void transactionsCellLook(int recNo, int fieldIndex, bool selected, TCellLook &look);
    void markerLook(TDataSet *data, int recNo, int fieldIndex, TCellLook &look);
    void searchTransactionsChanged(const QString &text);
    void searchScheduleChanged(const QString &text);
    void searchCategoriesChanged(const QString &text);
    void transactionRowChanged();
    // The transaction dialog asks this window about amounts and categories.
    void installTransactionDialogHost();
    void ShowDayLine();
    // main_window_schedule.cpp
    void connectScheduleCommands();
    void scheduleCellLook(int recNo, int fieldIndex, bool selected, TCellLook &look);
    void scheduleRowChanged();
    void storeSchedule(TSchedule &s, bool isNew);
    // Shows a transaction stored from a recurring one on the Transactions page.
    void showProcessedTransaction(const TTransaction &t);
    // main_window_categories.cpp
    void buildChangeCategoryMenu();
    void changeCategoryTo(int catid);
    void addCategoryFromMenu(int aType);
    void pmCategoryEditPopup();
    void editQuickAddCategory();
    void deleteQuickAddCategory();
    void addNewFromMenu();
    QIcon categoryMarkIcon(const TCategory &category) const;
    // main_window_refresh.cpp
    void pageChanged();
    void ShowActualTotals();
    void ShowExpectedTotals();
    void RefreshCategoriesView(int catid);
    void RefreshOverviewView();
    void refreshAfterReload();
    void SuspendDataViews();
    void ResumeDataViews();
    void updateRecurringCaption();
    // main_window_file_commands.cpp
    bool editBackupSettings();
    // main_window_layout.cpp
    void restoreLayout();
    void restorePlacement();
    void saveLayout();
    void applySavedNetbookMode();
    void applyCategorySplitters();
    // main_window_input.cpp
    bool redirectTypingToSearch(QObject *watched, QKeyEvent *event);
    void focusSearchBox();
    void gridKeyReleased(TDataGrid *grid, QKeyEvent *event);
    // main_window_texts.cpp
    void applyTexts();
    // Applies text id to a control now and after every language switch.
    void bindText(int id, QAction *action);
    void bindText(int id, QAbstractButton *button);
    void bindText(int id, QMenu *menu);
    void bindText(int id, std::function<void(const QString &)> apply);
    std::vector<std::pair<int, std::function<void(const QString &)>>> FTextBindings;
    // main_window_print.cpp
    void ShowReport(const QString &description, const QString &resourceName, TDataSet *dataSet);
    // Opens or re-runs a category summary and sorts it; false without a file.
    bool prepareReportSummary(TQuery *query, const QString &sortFields);
    void reportBeforePrint(const TReportItem &item, TLaidItem &laid);
    TDataSet *FReportData = nullptr; // the data set of the report being laid out

    Tdm &FDm;
    TWindowTexts FTexts;
    bool FDataViewsSuspended = false;

    // View state.
    bool FNetbookMode = false;
    QPointer<TDataGrid> gridUnderMouse;
    int currentMonth = 0;
    TDateTime currentSDate = 0;
    TDateTime currentEDate = 0;
    bool DoubleClickDay = false;
    TDateTime DoubleClickDate = 0;
    bool ActiveFirstTime = true;
    int FCalendarTag = 0;
    bool FSettingCalendar = false;
    bool FCalendarSelectionHandled = false;
    int FDirty = 0;
    int FDueCount = 0;
    int FChart1Width = 178;
    int FCategoriesBottomHeight = 201;
    bool FCategorySplittersApplied = false;

    // Menus.
    QMenu *File1;
    QAction *mnNewTransaction;
    QAction *mnOpenManager;
    QAction *Connect1;
    QAction *Backup1;
    QAction *Compact1;
    QAction *SetPassword1;
    QAction *Restore1;
    QAction *SaveAs1;
    QAction *mnPrint;
    QAction *Exit1;
    QMenu *View1;
    QAction *Transactions1;
    QAction *Schedule1;
    QAction *Categories1;
    QAction *Overview1;
    QAction *Netbook1;
    QMenu *Settings1;
    QAction *GridColor1;
    QAction *mnBackupSettings;
    QMenu *mnLanguage;
    QAction *mnAddEditTranslation;
    QMenu *mnTools;
    QAction *mnCategoriesSetup;
    QAction *ExporttoCSV1;
    QAction *ImportfromaBankStatement1;
    QAction *DeleteAllTransactions1;
    QMenu *Help1;
    QAction *OnlineHelp1;
    QAction *Documentation1;
    QAction *SubmitBugReport1;
    QAction *Checkforupdates1;
    QAction *About1;

    // Pop-up menus.
    QMenu *pmTransCategory;
    QMenu *pmTransChangeCategory;
    QMenu *pmSchedule;
    QMenu *pmCategoriesGrid;
    QMenu *pmTransCatCategory;
    QMenu *pmTransCatChangeCategory;
    QMenu *pmNewCategory;
    QMenu *pmCategoryReports;
    QMenu *pmCategoryEdit;
    QMenu *pmSetCategory;
    QAction *mnCategoryEditEdit;
    QAction *mnCategoryEditDelete;
    QAction *mnAddNewCategory;

    // Side bar.
    QWidget *paSideBar;
    QCalendarWidget *mcActivityCalendar;
    QWidget *paHelp;
    QPushButton *BitBtn2;
    QToolButton *sbClose;
    QStackedWidget *pcAdd;
    QWidget *tsAddTransaction;
    QWidget *tsAddSchedule;
    QPlainTextEdit *Memo1;
    QPushButton *btAddSchedule;
    QRadioButton *rbOutFlow;
    QRadioButton *rbInFlow;
    QRadioButton *rbRefund;
    QLabel *laDate;
    QDateEdit *edDate;
    QLabel *laSecond;
    TCategoryComboBox *cbCategory;
    QLabel *laNotes;
    TNotesEdit *edNotes;
    QLabel *laAmount;
    TCalcEdit *edAmount;
    QPushButton *btAddTransaction;
    std::unique_ptr<TTotalsPanels> FTotals;

    // Pages.
    QTabWidget *pcMain;
    QWidget *tsAllTransactions;
    QWidget *paSingleDay;
    QLabel *laSingleDay;
    QToolButton *btShowWholeMonth;
    QWidget *tsSchedule;
    QWidget *tsTransactionsByCategory;
    QWidget *tsTotal;
    QToolBar *ToolBar2;
    QToolButton *sbNewTransaction;
    QToolButton *sbEditTransaction;
    QToolButton *sbDeleteTransaction;
    QToolButton *sbMakeRecurring;
    TSearchBox *edSearchTransactions;
    QToolButton *sbPrintTransactions;
    QToolButton *sbImportTransactions;
    QToolBar *ToolBar4;
    QToolButton *sbNewSchedule;
    QToolButton *sbEditSchedule;
    QToolButton *sbDeleteSchedule;
    TSearchBox *edSearchSchedule;
    QToolButton *sbScheduleProcess;
    QToolButton *sbScheduleProcessToday;
    QToolBar *ToolBar1;
    QToolButton *sbNewCategory;
    QToolButton *btCategoryEdit;
    QToolButton *btCategoryDelete;
    TSearchBox *edSearchCategories;
    QToolButton *sbPrintCategories;
    QToolButton *sbShowTransactionsThisMonth;
    QToolButton *sbShowTransactionsThisYear;
    QSplitter *Splitter1;
    QWidget *paCategoriesBottom;
    QWidget *paCategoriesBottomGrid;
    QToolBar *ToolBar3;
    QToolButton *sbTransCatEdit;
    QToolButton *sbTransCatSetCategory;
    QToolButton *sbTransCatDelete;
    QSplitter *Splitter2;
    QTabWidget *pcCharts;
    QWidget *tsRunningTotal;
    QWidget *tsExpenses;
    QToolButton *sbPrintOverview;
    QCheckBox *ckIncomeChart;
    QCheckBox *ckExpensesChart;
    QCheckBox *ckNetIncomeChart;
    QCheckBox *ckRunningTotalChart;
    QToolButton *sbPrintExpensesOverview;
    QGroupBox *rgMonthOrYTD;
    QGroupBox *rgCategoriesOrGroups;
    QGroupBox *rgTop10OrAll;
    QList<QRadioButton *> FMonthOrYTDItems;
    QList<QRadioButton *> FCategoriesOrGroupsItems;
    QList<QRadioButton *> FTop10OrAllItems;

    // Grids and charts, made at creation.
    TDataGrid *grTransactions = nullptr;
    TDataGrid *grSchedule = nullptr;
    TDataGrid *grCategories = nullptr;
    TDataGrid *grTransCat = nullptr;
    QChartView *Chart1 = nullptr;
    QChartView *Chart2 = nullptr;
    QChartView *PieChartExpenses = nullptr;

    // ---- Overview charts (main_window_overview.cpp) ----------------------
public:
    // The income and expenses bars of the twelve months up to the calendar's.
    void ShowTotalsOverview();
    // The spending pie of the period, grouping and count the radio groups choose.
    void ShowExpensesPie();

private:
    void connectOverviewPage();
    struct TOverviewTexts overviewTexts() const;
    void printChartPreview(QChartView *chart);
    bool FExpensesPieBuilt = false;

    // ---- Categories page (main_window_categories.cpp) --------------------
public:
    // New ▸ Expense (1) / Income (2): the category dialog, then the new row.
    void NewCategory(int aType);
    void EditCategory(int id);
    // Asks for a replacement when the category is in use, else for a yes.
    void DeleteCategoryWithCheck(int catid);
    // Moves the grid's selected transactions to catid.
    void SetCategoryOfSelected(TDataGrid *grid, int catid);
    // The six months up to the calendar's month in Chart1; -1 clears it.
    void ShowCategoryTrend(int id);
    // The transaction list window for the selected category: the calendar's
    // month (1) or its year up to that month (2).
    void ShowCategoryTransactions(int viewRange);
    // Tools ▸ Delete Transactions (main_window_bulk_delete.cpp).
    void DeleteTransactionsInRange();

private:
    void connectCategoriesPage();
    void categoriesRowChanged();
    void categoriesDoubleClicked(int recNo);
    void buildSetCategoryMenu(QMenu *menu);
    void addCategoryForSelected(int aType);
    // True when the backup was made.
    bool backupBeforeBulkDelete();
};
