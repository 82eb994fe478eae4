// SPDX-License-Identifier: GPL-3.0-or-later
// The data module: the one object that owns the settings store, the database
// connection, every query and in-memory table and the domain lists. Windows
// read and change data only through it. Its operations live in several files
// by concern (budget files, transactions, categories, totals, recurring).
#pragma once

#include "data/category_list.h"
#include "data/data_set.h"
#include "data/query.h"
#include "data/undo_history.h"
#include "i18n/translatable.h"
#include "model/business_model.h"
#include "schema/application_schema.h"
#include "schema/database.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TSettingsStore;
class TSingleInstance;

struct TDataModuleOptions {
    // The settings file; empty: hearth_ledger_lite.ini in the configuration folder.
    QString SettingsFile;
    // Refuse to start beside another running instance.
    bool SingleInstance = true;
};

struct TBackupSettings {
    QString Location; // ends in a separator
    QString Suffix = QStringLiteral("_backup");
    int Histories = 3;
};

// Dialog kinds of the welcome dialog.
constexpr int dkWelcome = 1;
constexpr int dkAddFile = 2;
constexpr int dkEditFile = 3;

// Choices of the welcome dialog.
constexpr int wcLeft = 0;
constexpr int wcCreate = 1;
constexpr int wcUseExisting = 2;
constexpr int wcRestore = 3;

class Tdm : public QObject, public ITranslatable {
    Q_OBJECT

public:
    explicit Tdm(
        const TDataModuleOptions &options = TDataModuleOptions(), QObject *parent = nullptr);
    ~Tdm() override;

    // ---- Start-up and shutdown -------------------------------------------
    // Runs the start-up steps. False when another instance already runs: it
    // has been brought forward and given our command line; nothing was read or
    // written, and the caller ends the process with exit code 0.
    bool DataModuleCreate(const QStringList &arguments = QStringList());
    // Shutdown: automatic backup when dirty, the launch counter, then release.
    void DataModuleDestroy();
    void InitData();
    void LoadDatabase();
    bool CheckConnection() const { return dbConnection.Connected(); }
    void CheckDatabase();
    void DBConnectionClose();
    TSingleInstance *Instance() const { return FInstance.get(); }

    // ---- Opening, creating and protecting a budget file ------------------
    bool CreateDataBaseFile(const QString &filename);
    // After a failed open: the engine refused the password.
    bool IsPasswordFailed() const { return FLastOpenPasswordRefused; }
    bool ChangeDatabaseTo(TBudgetFile *B);
    bool AskForDatabase(TBudgetFile *B, int kind);
    bool SetDBPassword(const QString &newpass);

    // ---- Budget file registry --------------------------------------------
    bool LoadBudgetFiles();
    bool SaveBudgetFiles();
    TBudgetFile *GetBudgetFileByAlias(
        const QString &alias, const TBudgetFile *skip = nullptr) const;
    TBudgetFile *GetBudgetFileByFileName(
        const QString &fileName, const TBudgetFile *skip = nullptr) const;
    TBudgetFile *GetBudgetFileByIndex(int index) const;
    const std::vector<std::unique_ptr<TBudgetFile>> &GetBudgetFileList() const
    {
        return BudgetFiles;
    }
    // Takes ownership; returns the entry.
    TBudgetFile *AddBudgetFile(std::unique_ptr<TBudgetFile> entry);
    // Removes and frees the entry; clears CurrentBudgetFile when it was current.
    void RemoveBudgetFile(TBudgetFile *entry);
    bool IsBudgetFileAliasExists(const QString &alias, const TBudgetFile *entry) const;
    bool IsBudgetFileFileNameExists(const QString &fileName, const TBudgetFile *entry) const;
    bool IsBudgetFileDefault(const TBudgetFile *entry);
    QString GetDefaultBudgetFileName();
    void SetDefaultBudgetFileName(const TBudgetFile *entry);
    QString GetNewBudgetAlias() const;
    QString GetNewBudgetFileName(bool GrabExistingOne) const;
    QString GetDBFileName() const;
    TBudgetFile *GetBudgetFileToLoad();

    // ---- Transaction store (data/transaction_store*.cpp) -----------------
    void SaveCurrentTransactionId();
    // @transaction-store-public: declarations of the transaction store go here
    // Views with a search box; each keeps its search text in Filters.
    enum TViewEntity { veTransactions, veCategories, veTransCat, veSchedule, veTransactionsView };
    static constexpr int kViewEntityCount = 5;
    using TDateUpdateCallback = std::function<void(TDateTime aDate)>;
    using TSqlParams = std::vector<std::pair<QString, QVariant>>;

    // Query helpers. Outside values go in params, never into the SQL text.
    // The first field (or aFieldName) of the first row; null when no row.
    QVariant GetOne(const QString &sql, const QString &aFieldName = QString(),
        const TSqlParams &params = {});
    TDateTime GetOneDate(const QString &sql, const QString &aFieldName = QString(),
        const TSqlParams &params = {});
    QVariant GetOneField(
        const QString &aTable, const QString &IdName, int Id, const QString &aFieldName);
    TDateTime GetOneDateField(
        const QString &aTable, const QString &IdName, int Id, const QString &aFieldName);
    // The row with that id, current, in a data set that writes back to the table.
    std::unique_ptr<TQuery> GetOneForUpdate(const QString &aTable, const QString &IdName, int Id);
    std::unique_ptr<TQuery> GetTable(const QString &aTable);
    std::unique_ptr<TQuery> GetDataSetPrepare(
        const QString &sql, TDateTime fromDate, TDateTime toDate);
    QVariant GetOnePrepare(const QString &sql, TDateTime fromDate, TDateTime toDate,
        const QString &aFieldName = QString());
    double GetOnePrepareDouble(const QString &sql, TDateTime fromDate, TDateTime toDate,
        const QString &aFieldName = QString());
    // Sets from_date and to_date to the days of the bounds; true when either changed.
    static bool PrepareDataSet(TQuery *D, TDateTime fromDate, TDateTime toDate);
    static bool RefreshParameter(
        TQuery *D, const QString &ParamName, TFieldType ParamType, const QVariant &ParamValue);
    static void RequeryDataset(TDataSet *D);
    // "tid"/"tdate" for transactions, "atid"/"tnext" for recurring ones.
    static QString GetIdField(const TBaseTransaction *t);
    static QString GetDateField(const TBaseTransaction *t);

    // Records and rows.
    bool FillBaseTransaction(TBaseTransaction *t, TDataSet *d);
    // Reads the current row of d (tmTransactions when d is null).
    bool FillTransaction(TBaseTransaction *t, TDataSet *d = nullptr);
    // d must be in edit or insert state.
    bool FillBaseTransactionDataset(TBaseTransaction *t, TDataSet *d, bool UpdateLookupFields);
    bool FillTransactionDataset(TTransaction *t, TDataSet *d, bool UpdateLookupFields);
    void AssignTransaction(TBaseTransaction *t, TDateTime aDate, int aType, int aCategoryIndex,
        double anAmount, const QString &aNotes);
    void FixTransactionType(TBaseTransaction *T);

    // Writing transactions. Each change sets Dirty.
    int AddTransactionToDB(TTransaction *t);
    void UpdateTransactionInDB(TTransaction *t);
    void DeleteTransaction(int tId);
    void UpdateTransactionCategory(int catid);
    void UpdateTransactionCategoryInDB(int tId, int catid);
    // Both days included.
    void DeleleTransactionsInDateRange(TDateTime d1, TDateTime d2);
    void DeleteAllTransactions();

    // Reading transactions.
    bool GetTransactionData(int tid, TTransaction *T);
    int GetTransactionCount(TDateTime d1, TDateTime d2);
    int SearchTransactionReference(const QString &r);
    // CategoryId < 0: all, 0: without a category, else that category.
    std::unique_ptr<TQuery> GetTransactionView(
        TDateTime fromDate, TDateTime toDate, int CategoryId, int tid);

    // The shown period in memory.
    void RefreshTransactions(int tid);
    void LoadTransactionsToMemoryTable(int tid);
    void SetViewFilter(TViewEntity ViewEntity, const QString &sFilter);
    void UpdateViewFilter(TDataSet *D, const QString &sFilter);
    static bool TestFilter(const QString &sfilter, const QString &name, const QString &notes,
        double inflow, double outflow);
    void SortMemoryDataset(const QString &fieldname, bool sortorder);
    void SortMemoryDatasetLast();
    bool LocateDate(TDateTime aDate);
    static int GetNeighbor(TDataSet *D, const QString &aField);
    void RestoreLastTransactionId(const TDateUpdateCallback &DateUpdateCallback = nullptr);
    QString tmTransactionstypeidGetText(const TField &Sender, const QVariant &value) const;

    // The shown period: FromDate's day included, ToDate's day excluded.
    TDateTime FromDate = 0;
    TDateTime ToDate = 0;
    // Search text of each view, trimmed and lower-cased.
    std::array<QString, kViewEntityCount> Filters;
    // The transactions of the shown period, by date (created with the module).
    TQuery *quTransactions = createTransactionsQuery();

    // ---- Category store (data/category_store*.cpp) -----------------------
    // @category-store-public: declarations of the category store go here
    // Rebuilds the category lists from the file.
    void LoadCategories();
    // Type 0: all categories; 1 or 3: expense list; 2: income list; else none.
    TCategoryList *GetCategoryList(int aType);
    TCategory *GetCategory(int aType, int Index);
    int GetCategoryIndex(int aType, int Category);
    int GetCategoryId(int aType, int Index);
    // Nothing for Id <= 0: the special entries are never returned.
    TCategory *GetCategoryById(int aType, int Id);
    QString GetCategoryNameById(int aType, int Id);
    int GetCategoryTypeById(int aType, int Id);
    TColor GetCategoryColor(int aType, int Id);
    TColor GetCategoryBackColor(int aType, int Id);
    QString GetCTypeIdName(int ctypeid) const;
    static QString GetCTypeIdNameInReport(int ctypeid);
    static TColor GetColor(int index);
    bool CheckCategoryNameExists(const QString &CategoryName) const;
    // Only looks up: sets T->Category from its imported category text.
    void FindOrAddCategory(TBaseTransaction *T) const;
    void LocateCategory(int catid);
    bool CheckExistingTransactions(int catid);
    bool CheckExistingRecurringTransactions(int catid);
    int AddCategory(TCategory *T, bool ReloadCategories);
    int AddCategoryInitial(TCategory *T);
    void UpdateCategory(TCategory *T);
    void DeleteCategory(int catid);
    bool ReplaceCategory(int catid, int newcatid);
    bool CategoriesInitialSetup();

    // All categories (owned), sorted by name.
    TCategoryList Categories { true };
    // Unknown first, the categories of the type by name, "Add new..." last.
    TCategoryList CategoriesExpense;
    TCategoryList CategoriesIncome;
    // The categories table (created with the module).
    TQuery *tbCategories = createCategoriesTable();

    // ---- Import patterns (data/import_patterns.cpp) ----------------------
    // Notes texts learned as pointing to a category, in CategoryImportPatterns.
    void LoadCategoryImportPatterns();
    // The category of the first pattern contained in s; 0 when none.
    int SearchImportPattern(const QString &s) const;
    // The pattern with that text (the type is not compared), or none.
    TCategoryImportPattern *FindCategoryImportPattern(
        int aPatternType, const QString &aPattern) const;
    // The existing pattern with that text unchanged, or a new stored one.
    TCategoryImportPattern *AddCategoryImportPattern(
        int aPatternType, const QString &aPattern, int catid);
    void UpdateCategoryImportPatternToDB(TCategoryImportPattern *aCIP);
    // Remembers s as pointing to catid (the latest category wins).
    void LearnImportPattern(const QString &s, int catid);

    // ---- CSV export (data/csv_export.cpp) --------------------------------
    // The rows of tmTransactions as shown. Throws TCSVExportError when the
    // file cannot be written.
    void ExportTransactionsToFile(const QString &aFilename);
    // The rows of quCategories as shown, labelled with aDate's month.
    void ExportCategoriesSummaryToFile(const QString &aFilename, TDateTime aDate);
    // A value quoted for a line of the export when it needs to be.
    static QString PrepareCSVValue(const QString &s);

    // ---- Totals and summaries (data/totals*.cpp) -------------------------
    // @totals-public: declarations of the totals go here
    // The shown period: a whole month (UpdateMonth) or the days from aDate to
    // aDateEnd (0: aDate alone). Nothing happens while no file is open.
    void UpdateMonth(TDateTime aDate);
    void UpdateDays(TDateTime aDate, TDateTime aDateEnd);
    // TotalIn, TotalOut, NetIncome and DailyTotals over the whole months the
    // period touches; RunningTotal is the balance at the end of those months.
    void RefreshActualTotals();
    // ExpectedIn/ExpectedOut of FromDate's month.
    void RefreshExpectedTotals();
    // The occurrences of the recurring transactions (all but "Random") that
    // fall in aDate's month. Always true; the results stay untouched while no
    // file is open.
    bool GetExpectedTotals(TDateTime aDate, double &ExpectedInResult, double &ExpectedOutResult);
    // The balance of all transactions dated before fromDate.
    double GetInitialRunningTotal(TDateTime fromDate);
    // Gives the four category summaries the period's parameters, reloads
    // quCategories selecting catid (< 0: the selected one) and quTransCat.
    void RefreshCategories(int catid);
    // Reloads quTransCat and, when tid > 0, selects that transaction.
    void RefreshTransCat(int tid);
    // The day of the earliest transaction; 0 when there is none, today when
    // the file cannot be read.
    TDateTime GetEarliestDate();

    double TotalIn = 0;
    double TotalOut = 0;
    double NetIncome = 0;
    double RunningTotal = 0;
    double ExpectedIn = 0;
    double ExpectedOut = 0;
    // Summaries (created with the module). The category summaries list every
    // category, also those without transactions.
    TQuery *quCategories = createCategoriesSummary();
    TQuery *quCategoriesColor = createCategoriesColorSummary();
    TQuery *quMonthlyReport = createReportSummary(QStringLiteral("quMonthlyReport"));
    TQuery *quLast12MonthsReport = createReportSummary(QStringLiteral("quLast12MonthsReport"));
    // The transactions of the category selected in quCategories; follows it.
    TQuery *quTransCat = createTransCat();
    // Month totals by ym = year * 12 + month - 1, in month order.
    TQuery *quCategoriesReport = createCategoryMonths();
    TQuery *quRunTotalReport = createRunTotalMonths();
    TQuery *quInitialRunning = createInitialRunning();
    // Its text is set by the expenses chart.
    TQuery *quExpensesPieChart
        = createSummaryQuery(QStringLiteral("quExpensesPieChart"), QString());

    // ---- Schedule kinds (data/schedule_kinds.cpp) ------------------------
    void LoadScheduleTypes();
    int GetScheduleIdByIndex(int Index) const;
    int GetScheduleIndexById(int id) const;
    QString GetScheduleNameByIndex(int Index) const;
    QString GetScheduleNameById(int Id) const;
    static TDateTime GetNextScheduleDate(TDateTime date1, int ScheduleType);

    // ---- Recurring store and processing (data/schedule_store*.cpp) -------
    // @schedule-public: declarations of the recurring store go here
    // Receives each occurrence found in try mode and takes it over.
    using TScheduleItemCallback = std::function<void(std::unique_ptr<TTransaction> T)>;

    // Records and rows. Each write sets Dirty.
    int AddScheduleToDB(TSchedule *t);
    // Nothing for t->Id <= 0 or a row that no longer exists.
    void UpdateScheduleInDB(TSchedule *t);
    void DeleteSchedule(int atId);
    // Read and write the current row of d (tmSchedule when d is null).
    bool FillSchedule(TBaseTransaction *t, TDataSet *d = nullptr);
    bool FillScheduleDataset(TSchedule *t, TDataSet *d = nullptr);
    // Fills t from the values of the recurring dialog; aScheduleType and
    // aCategoryIndex are picker positions.
    void AssignSchedule(TSchedule *t, TDateTime aDate, TDateTime anEndDate, int aType,
        int aScheduleType, int aCategoryIndex, double anAmount, const QString &aNotes,
        bool aHold);
    // A "Random" recurring transaction made from a transaction; s->Id stays.
    void FillScheduleFromTransaction(TBaseTransaction *t, TSchedule *s);

    // The in-memory table of all recurring transactions.
    void LoadrecurringToMemoryTable(int atid);
    void RefreshRecurring(int atid);
    void SortMemoryDatasetRecurring(const QString &fieldname, bool sortorder);
    void SortMemoryDatasetRecurringLast();
    // Display texts of a row of tmSchedule.
    QString tmSchedulestypeGetText(TDataSet &D) const;
    QString tmScheduletnextGetText(TDataSet &D) const;
    QString tmScheduletendGetText(TDataSet &D) const;
    QString tmScheduleholdGetText(TDataSet &D) const;
    bool tmScheduleFilterRecord(TDataSet &DataSet);
    void tmScheduleAfterDelete(TDataSet &DataSet);

    // Due occurrences: each date from the next date up to today and not past
    // the end date, at most 1000 per recurring transaction in one run.
    // Try mode hands them to ViewCallback; otherwise each is stored at once.
    int ProcessScheduleItem(
        TDataSet *D, int atid, bool TryOnly, const TScheduleItemCallback &ViewCallback);
    // Occurrences of the recurring transaction atid, or of all when atid is 0.
    int TryProcessSchedule(const TScheduleItemCallback &ViewCallback, int atid);
    // Stores an approved occurrence and moves its recurring transaction's
    // next date after it (never backwards); the new transaction id.
    int AddScheduledTransaction(TTransaction *t);
    void FillTransactionFromSchedule(TSchedule *s, TTransaction *t);
    // Held recurring transactions that have come due (visible rows of tmSchedule).
    int getDueScheduleCount();
    // Stores every due occurrence of the rows of D (tmSchedule when null).
    int ProcessSchedule(TDataSet *D = nullptr);
    // Offers the due occurrences of atid (all when 0) for approval and stores
    // the approved ones in one database transaction; the last new id, or 0.
    int ApproveScheduledTransactions(int atid);

    // All recurring transactions, for the Recurring page (created at start-up).
    TDataSet *tmSchedule = nullptr;

    // ---- File maintenance (maintenance/*.cpp) ----------------------------
    // Reads the backup settings unless read already and not forced.
    void ReadBackupSettings(bool forceRead = false);
    void WriteBackupSettings();
    // Takes a backup of the current file (always when mandatory, else only
    // when Dirty) and rotates its history; true when one was written.
    bool DoBackup(bool mandatory);
    // The name the next backup of the current file gets.
    QString GetBackupFileName() const;
    bool CompactDatabase();
    bool BackupCompactDatabase(const QString &DBFrom, const QString &DBTo);
    bool RestoreDatabase(const QString &backupFile, const QString &target);
    bool SaveDatabaseCopyTo(const QString &aFileName);
    // The current file's backups in its history that exist.
    QStringList ExistingBackups() const;
    // After the current file's password was set, changed or removed: each
    // backup that opens with oldPassword (or is plain) gets newPassword, one
    // by one with progress; removing leaves them protected and says so.
    void ProtectBackups(const QString &oldPassword, const QString &newPassword);
    // Settles what a stopped backup, compaction, restore or password change
    // left beside a budget file and its backups, and takes other users'
    // rights off them. Runs before the file is opened.
    void RecoverBudgetFile(const QString &fileName);
    TBackupSettings BackupSettings;

    // ---- Undo and redo (data/undo_commands.cpp) ---------------------------
    // Takes the last step back or does the last undone one again, then
    // reloads the lists the module keeps; Done is false when nothing happened.
    TUndoPlace UndoLastStep();
    TUndoPlace RedoLastStep();
    // "Add Transaction", "Import (120 transactions)", ...
    QString UndoStepName(const TUndoStepInfo &step) const;
    QString UndoEndText(TUndoEnd reason) const;

    // ---- Texts -----------------------------------------------------------
    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TDM"); }
    // The current text of a data module text id (built-in English by default).
    QString Text(int id) const;

    // ---- State -----------------------------------------------------------
    TApplicationSchema *Schema() const { return FSchema.get(); }
    TSettingsStore *Storage() const { return FStorage.get(); }
    TDatabase dbConnection;
    // Every change to the open file, step by step.
    TUndoHistory History { dbConnection };
    int LaunchCounter = 0;
    TDataSet *tmTransactions = nullptr;
    QString password;
    TBudgetFile *CurrentBudgetFile = nullptr;
    QString CurrentDefaultFileName;
    std::vector<std::unique_ptr<TBudgetFile>> BudgetFiles;
    bool BudgetFilesLoaded = false;
    QStringList ScheduleTypes;
    TCategoryImportPatterns CategoryImportPatterns;
    TDailyTotals DailyTotals;
    QStringList CategoryGroups;
    int MaxColorUsed = -1;
    int LastCategory = -1;
    QString SortMemoryDatasetBy;
    QString SortMemoryDatasetRecurringBy;
    bool SortMemoryDatasetOrder = false;
    bool SortMemoryDatasetRecurringOrder = false;
    bool BackupSettingsSet = false;
    bool BackupSettingsRead = false;
    bool Dirty = false;
    // The data folder, ending in a separator.
    QString DataFolder;

signals:
    // Another start of the program asked this one to come forward.
    void AnotherInstanceStarted(const QStringList &arguments);

private:
    void createTransactionsTable();
    void chooseLanguage();
    // Says what a file is when its bytes show it is no budget file; asks
    // before an empty one is made a budget. False: not to be opened.
    bool mayTryBudgetFile(const QString &fileName, bool &emptyFileAccepted);
    // @transaction-store-private
    TQuery *createTransactionsQuery();
    bool tmTransactionsFilterRecord(TDataSet &D);
    TDataSet *viewDataSet(TViewEntity ViewEntity);
    // @category-store-private
    TQuery *createCategoriesTable();
    TCategory *unknownCategory();
    TCategory *addNewCategory();
    // Gives the special entries the current texts of their names.
    void renameSpecialCategories();
    std::unique_ptr<TCategory> FUnknownCategory;
    std::unique_ptr<TCategory> FAddNewCategory;
    // @totals-private
    TQuery *createSummaryQuery(const QString &name, const QString &sql);
    TQuery *createCategorySummary(const QString &name, const QString &sql, bool withGroup);
    TQuery *createCategoriesSummary();
    TQuery *createCategoriesColorSummary();
    TQuery *createReportSummary(const QString &name);
    TQuery *createTransCat();
    TQuery *createCategoryMonths();
    TQuery *createRunTotalMonths();
    TQuery *createInitialRunning();
    void applyTotalsTexts();
    void applyTransCatDisplay();
    void addToDailyTotals(TDateTime day, int catid, double inflow, double outflow);
    double balanceBefore(TDateTime day);
    static int occurrencesInMonth(
        TDateTime next, TDateTime end, int kind, TDateTime monthStart, TDateTime monthEnd);
    bool quCategoriesFilterRecord(TDataSet &D);
    void setSummaryParameters();
    // Gives quTransCat the catid of the selected summary row; true when it changed.
    bool setTransCatCategory();
    void followSelectedCategory();
    // Reads balances and summaries from the file's month figures when it has
    // them (made on open), else from the transactions.
    void prepareMonthTotals();
    bool FMonthTotals = false;
    // @schedule-private
    void createScheduleTable();
    void translateScheduleLabel(int textId, const QString &text);
    void appendScheduleRow(TDataSet &source);

    TDataModuleOptions FOptions;
    std::unique_ptr<TApplicationSchema> FSchema;
    std::unique_ptr<TSettingsStore> FStorage;
    std::unique_ptr<TSingleInstance> FInstance;
    QHash<int, QString> FTexts;
    bool FLastOpenPasswordRefused = false;
    bool FCreated = false;
    bool FDestroyed = false;
};

// The name of the data folder and the title of its folder browser.
inline const QString kDataFolderName = QStringLiteral("Hearthledger Lite");
// The file name (without extension) of a new budget file, and the extensions.
inline const QString kBudgetFileBaseName = QStringLiteral("hearthledger_lite");
inline const QString kBudgetFileExtension = QStringLiteral(".hlgf");
inline const QString kOldBudgetFileExtension = QStringLiteral(".mdb");
