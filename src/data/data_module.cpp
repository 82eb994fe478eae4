// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/data_module.h"

#include "base/application_identity.h"
#include "base/private_files.h"
#include "base/settings_store.h"
#include "base/single_instance.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/budget_file_argument.h"
#include "i18n/translator.h"
#include "schema/db_schema.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// From this size on opening a protected file says that it is busy.
constexpr qint64 kLargeBudgetFileSize = 8 * 1024 * 1024;

// The data module's built-in English texts by id.
const QHash<int, QString> &defaultTexts()
{
    // Built once, on the first call; the constructor copies it into FTexts. Translate changes only
    // that copy, and only for ids already in this table, so a language file cannot add new ids.
    static const QHash<int, QString> texts = {
        { 30001, QStringLiteral("Add new...") },
        { 30002,
            QStringLiteral("The application has tried to create a budget file and received this "
                           "message:\n%s\nWould you like to report it?") },
        { 30003, QStringLiteral("Date") },
        { 30004, QStringLiteral("Category") },
        { 30005, QStringLiteral("Notes") },
        { 30006, QStringLiteral("In") },
        { 30007, QStringLiteral("Out") },
        { 30008, QStringLiteral("Year/Month") },
        { 30010, QStringLiteral("Group") },
        { 30011, QStringLiteral("Type") },
        { 30012, QStringLiteral("Count") },
        { 30015, QStringLiteral("YTD_In") },
        { 30016, QStringLiteral("YTD_Out") },
        { 30017, QStringLiteral("YTD_Net") },
        { 30018, QStringLiteral("My Finances") },
        { 30020, QStringLiteral("Unknown") },
        { 30021, QStringLiteral("Random") },
        { 30022, QStringLiteral("Daily") },
        { 30023, QStringLiteral("Weekly") },
        { 30024, QStringLiteral("Bi-Weekly") },
        { 30025, QStringLiteral("Semi-Monthly") },
        { 30026, QStringLiteral("Every three weeks") },
        { 30027, QStringLiteral("Every four weeks") },
        { 30028, QStringLiteral("Monthly") },
        { 30029, QStringLiteral("Every five weeks") },
        { 30030, QStringLiteral("Every six weeks") },
        { 30031, QStringLiteral("Yearly") },
        { 30032, QStringLiteral("Every two months") },
        { 30033, QStringLiteral("Every three months") },
        { 30034, QStringLiteral("Every four months") },
        { 30035, QStringLiteral("Every half-year") },
        { 30036, QStringLiteral("Income") },
        { 30037, QStringLiteral("Expense") },
        { 30038, QStringLiteral("Type #") },
        { 30039, QStringLiteral("Delete this record?") },
        { 30040, QStringLiteral("End Date") },
        { 30041, QStringLiteral("Next Date") },
        { 30042, QStringLiteral("Schedule") },
        { 30043, QStringLiteral("YTD In") },
        { 30044, QStringLiteral("YTD Net") },
        { 30045, QStringLiteral("YTD Out") },
        { 30046, QStringLiteral("Hold") },
        { 30050,
            QStringLiteral("The password of the budget file was not changed; the file is as it "
                           "was:\n%s") },
        { 30051, QStringLiteral("Protecting the backups with the new password...") },
        { 30052,
            QStringLiteral("These backups could not be protected with the new password and were "
                           "left as they were:\n%s") },
        { 30053,
            QStringLiteral("Backups left as they were because they did not open with the "
                           "previous password: %d") },
        { 30054,
            QStringLiteral("The budget file no longer has a password, but its backups stay "
                           "protected with the old one: keep it to restore them.") },
        { 30060, QStringLiteral("The backup could not be written to %s:\n%s") },
        { 30061, QStringLiteral("The backup was not made. Delete the transactions anyway?") },
        { 30062, QStringLiteral("The copy could not be written to %s:\n%s") },
        { 30070,
            QStringLiteral("The language file %s cannot be read or is not UTF-8 text. The "
                           "program goes on in its built-in language, English.") },
        { 30071,
            QStringLiteral("The file %s is empty: it holds no budget. Make it a new, empty "
                           "budget file?") },
        { 30072,
            QStringLiteral("The file %s is a budget file in the old format (.mdb), which this "
                           "version cannot open.") },
        { 30073, QStringLiteral("The file %s is not a budget file, or it is damaged.") },
        { 30074, QStringLiteral("The password is wrong or the file is damaged.") },
        { 30080,
            QStringLiteral("Replace the budget file %s with the backup of %s?\nThe file as it is "
                           "now goes to the Trash.") },
        { 30081, QStringLiteral("Setting the password of %s. Please wait...") },
        { 30082, QStringLiteral("Making a backup of %s. Please wait...") },
        { 30083, QStringLiteral("Opening %s. Please wait...") },
        { 30084, QStringLiteral("&Yes") },
        { 30085, QStringLiteral("&No") },
        { 30086, QStringLiteral("OK") },
        { 30087, QStringLiteral("Cancel") },
        { 30100,
            QStringLiteral("Transactions stored: %d\nSkipped, already in the budget file: %d\n"
                           "Left unticked: %d") },
        { 30101, QStringLiteral("Transactions") },
        { 30102, QStringLiteral("Categories") },
        { 30103, QStringLiteral("The export was saved as:\n%s") },
        { 30104,
            QStringLiteral(
                "Split into the parts below. Tick this row to store the whole instead.") },
        { 30105,
            QStringLiteral("The parts below do not add up to this amount, so the whole is ticked "
                           "instead of them.") },
        { 30200, QStringLiteral("&Edit") },
        { 30201, QStringLiteral("&Undo %s") },
        { 30202, QStringLiteral("&Redo %s") },
        { 30203, QStringLiteral("&Undo") },
        { 30204, QStringLiteral("&Redo") },
        { 30205, QStringLiteral("Change") },
        { 30206, QStringLiteral("Add Transaction") },
        { 30207, QStringLiteral("Edit Transaction") },
        { 30208, QStringLiteral("Delete Transaction") },
        { 30209, QStringLiteral("Delete (%d transactions)") },
        { 30210, QStringLiteral("Set Category (%d transactions)") },
        { 30211, QStringLiteral("Add Category %s") },
        { 30212, QStringLiteral("Edit Category %s") },
        { 30213, QStringLiteral("Delete Category %s") },
        { 30214, QStringLiteral("Add Recurring Transaction") },
        { 30215, QStringLiteral("Edit Recurring Transaction") },
        { 30216, QStringLiteral("Delete Recurring Transaction") },
        { 30217, QStringLiteral("Process Recurring Transaction (%d transactions)") },
        { 30218, QStringLiteral("Approve Due Transactions (%d transactions)") },
        { 30219, QStringLiteral("Import (%d transactions)") },
        { 30220, QStringLiteral("Delete Date Range (%d transactions)") },
        { 30221, QStringLiteral("Initial Categories") },
        { 30222, QStringLiteral("The undo history ended: the budget file was closed.") },
        { 30223, QStringLiteral("The undo history ended: another budget file was chosen.") },
        { 30224, QStringLiteral("The undo history ended: the budget file was compacted.") },
        { 30225,
            QStringLiteral("The undo history ended: the budget file was restored from a backup.") },
        { 30226,
            QStringLiteral(
                "The undo history ended: the password of the budget file was changed.") },
        { 30227,
            QStringLiteral("The undo history ended: another program changed the budget file.") },
        { 30228,
            QStringLiteral("The undo history ended: a change could not be recorded or taken back. "
                           "The budget file is as it was.") },
        { 30300, QStringLiteral("Probably already in the budget file: %s") },
        { 30301, QStringLiteral("same amount, same day, notes alike") },
        { 30302, QStringLiteral("same amount, 1 day apart, notes alike") },
        { 30303, QStringLiteral("same amount, %d days apart, notes alike") },
        { 30304, QStringLiteral("Stored transaction: %s, %s, %s") },
        { 30305, QStringLiteral("Match") },
        { 30306, QStringLiteral("same amount, same day, recurring transaction") },
        { 30307, QStringLiteral("same amount, 1 day apart, recurring transaction") },
        { 30308, QStringLiteral("same amount, %d days apart, recurring transaction") },
        { 30340, QStringLiteral("Recurring: %s") },
        { 30341,
            QStringLiteral("Pays the recurring transaction %s due %s. Ticked, it is stored as that "
                           "occurrence and the next date moves on, so processing does not add it "
                           "again.") },
        { 30400, QStringLiteral("Budget") },
        { 30401, QStringLiteral("Spent") },
        { 30402, QStringLiteral("Left") },
        { 30403, QStringLiteral("budget left:") },
        { 30404, QStringLiteral("%s: budget %s, spent %s, left %s") },
        { 30405, QStringLiteral("No group") },
        { 30406,
            QStringLiteral("Double-click or press F2 to set the shown month's plan. A category's "
                           "first plan holds for every month; later ones change only the shown "
                           "month. An empty box removes the plan.") },
        { 30450, QStringLiteral("Budget...") },
        { 30451, QStringLiteral("Budget") },
        { 30452, QStringLiteral("Budget against Actual") },
        { 30453, QStringLiteral("Budget against Actual (Month)") },
        { 30454, QStringLiteral("Budget against Actual (Year)") },
        { 30455, QStringLiteral("Actual") },
        { 30456, QStringLiteral("Left") },
        { 30457, QStringLiteral("Used") },
        { 30458, QStringLiteral("Year:") },
        { 30459, QStringLiteral("Fill from Last Year's Actuals") },
        { 30460, QStringLiteral("Copy the Previous Month") },
        { 30461, QStringLiteral("Same Every Month") },
        { 30462, QStringLiteral("Total %s") },
        { 30463, QStringLiteral("Total Expenses") },
        { 30464, QStringLiteral("Total Income") },
        { 30465, QStringLiteral("Export to CSV") },
        { 30466, QStringLiteral("Planned Expenses") },
        { 30467,
            QStringLiteral("Set the plans of every month of %s to the actual amounts of the same "
                           "month in %s? Plans set for single months are replaced.") },
        { 30468,
            QStringLiteral(
                "Plain amounts come from the every-month plan; bold ones are set for their month "
                "only. Empty a cell or press Delete to go back to the every-month plan.") },
        { 30469, QStringLiteral("Print") },
        { 30470, QStringLiteral("Close") },
        { 30471, QStringLiteral("Total") },
        { 30500, QStringLiteral("Find in All Transactions...") },
        { 30501, QStringLiteral("Find in All Transactions") },
        { 30502, QStringLiteral("Search for:") },
        { 30503, QStringLiteral("From:") },
        { 30504, QStringLiteral("To:") },
        { 30505, QStringLiteral("(any)") },
        { 30506, QStringLiteral("Amount:") },
        { 30507, QStringLiteral("%d transactions found") },
        { 30508, QStringLiteral("Export to CSV...") },
        { 30510, QStringLiteral("Edit") },
        { 30511, QStringLiteral("Delete") },
        { 30512, QStringLiteral("Print...") },
        { 30513, QStringLiteral("Close") },
        { 30514, QStringLiteral("Refund") },
        { 30515, QStringLiteral("(no category)") },
        { 30516, QStringLiteral("Preparing the search...") },
        { 30517, QStringLiteral("%d transactions found, the latest %d shown") },
        { 30550, QStringLiteral("Backups of %s") },
        { 30551, QStringLiteral("Made") },
        { 30552, QStringLiteral("Size") },
        { 30553, QStringLiteral("Transactions") },
        { 30554, QStringLiteral("Last Transaction") },
        { 30555, QStringLiteral("Running Total") },
        { 30556, QStringLiteral("Open a Backup File...") },
        { 30557, QStringLiteral("Restore") },
        { 30558, QStringLiteral("Delete Backup") },
        { 30559, QStringLiteral("Close") },
        { 30560, QStringLiteral("Comparison with the Current File") },
        { 30561, QStringLiteral("Only in the backup") },
        { 30562, QStringLiteral("Only in the current file") },
        { 30563, QStringLiteral("Changed") },
        { 30564,
            QStringLiteral("A restore brings back %d transactions, loses %d and changes %d.") },
        { 30565, QStringLiteral("Now: %s") },
        { 30566, QStringLiteral("Move the backup %s to the Trash?") },
        { 30567, QStringLiteral("The backup %s could not be moved to the Trash.") },
        { 30568, QStringLiteral("protected") },
        { 30569, QStringLiteral("Income") },
        { 30570, QStringLiteral("Expenses") },
        { 30571, QStringLiteral("Net Income") },
        { 30572, QStringLiteral("The backup %s could not be read: %s") },
        { 30573, QStringLiteral("Change") },
        { 30574, QStringLiteral("This budget file has no backups yet.") },
        { 30620, QStringLiteral("Compacting %s. Please wait...") },
        { 30621, QStringLiteral("Restoring %s from the backup. Please wait...") },
        { 30622, QStringLiteral("Moving the transactions of %s to %s. Please wait...") },
        { 30623, QStringLiteral("Deleting the transactions from %s to %s. Please wait...") },
        { 30624, QStringLiteral("Storing the imported transactions. Please wait...") },
        { 30625, QStringLiteral("Stopping...") },
    };
    return texts;
}

// The display format shared by the inflow and outflow fields of tmTransactions, so both money
// columns show amounts the same way.
const QString kMoneyDisplayFormat = QStringLiteral(",0.00;-,0.00; ");

} // namespace

// The English texts are in FTexts from construction on, so Text works before any language file is
// read. An unknown id still gives an empty string.
Tdm::Tdm(const TDataModuleOptions &options, QObject *parent)
    : QObject(parent)
    , FOptions(options)
    , FTexts(defaultTexts())
{
    // An empty settings path becomes the default one. DataModuleCreate later compares against that
    // same default to decide whether the settings folder's permissions are tightened too.
    if (FOptions.SettingsFile.isEmpty())
        FOptions.SettingsFile = TSettingsStore::DefaultFilePath();
}

// DataModuleDestroy guards itself with FDestroyed, so an explicit earlier call followed by this
// destructor shuts down only once.
Tdm::~Tdm() { DataModuleDestroy(); }

// The instance check comes before FCreated is set and before the settings store exists. A refused
// second start therefore reads and writes nothing, and its later DataModuleDestroy returns at
// once.
bool Tdm::DataModuleCreate(const QStringList &arguments)
{
    SetTranslatorAppName(kApplicationTitle);
    MaxColorUsed = -1;
    SortMemoryDatasetBy.clear();
    SortMemoryDatasetRecurringBy.clear();
    SortMemoryDatasetOrder = false;
    SortMemoryDatasetRecurringOrder = false;
    // The schema object is made anew on each start-up and is what CheckDatabase later checks each
    // opened file against; DataModuleDestroy frees it.
    FSchema = std::make_unique<TApplicationSchema>();

    if (FOptions.SingleInstance) {
        // The lock key is derived from the settings file path, not from a fixed name.
        FInstance = std::make_unique<TSingleInstance>(
            TSingleInstance::KeyForSettingsFile(FOptions.SettingsFile));
        // When another instance holds the key, it gets our arguments, the lock object is dropped,
        // and false tells the caller to end.
        if (!FInstance->TryAcquire()) {
            FInstance->NotifyRunningInstance(arguments);
            FInstance.reset();
            return false;
        }
        // Messages from later starts are forwarded signal to signal as AnotherInstanceStarted,
        // carrying their command line.
        connect(
            FInstance.get(), &TSingleInstance::MessageReceived, this, &Tdm::AnotherInstanceStarted);
    }
    // From here on, DataModuleDestroy does its full shutdown: the backup, the launch counter and
    // the release.
    FCreated = true;

    FStorage = std::make_unique<TSettingsStore>(FOptions.SettingsFile);
    // The counter is stored in the settings and written back in DataModuleDestroy. For example, a
    // stored 4 becomes 5 for this run; on a first start the default 0 gives 1.
    LaunchCounter = FStorage->ReadInteger(QStringLiteral("launches"), 0) + 1;
    // chooseLanguage also sets DataFolder, so it must run before DataFolder's permissions are
    // tightened on the next line.
    chooseLanguage();
    TightenPermissions(DataFolder);
    TightenPermissions(FOptions.SettingsFile);
    // Only the default settings location has its folder tightened as well; the folder of a
    // settings file named in the options is left as it is.
    if (FOptions.SettingsFile == TSettingsStore::DefaultFilePath())
        TightenPermissions(QFileInfo(FOptions.SettingsFile).absolutePath());
    // Both tables exist before Translate runs, because Translate writes column labels into
    // tmTransactions and the schedule table.
    createTransactionsTable();
    createScheduleTable();
    GetTranslator()->Translate(this);

    LastCategory = -1;
    password.clear();
    BackupSettingsSet = false;
    BackupSettingsRead = false;
    ScheduleTypes.clear();
    DailyTotals.Clear();
    CategoryImportPatterns.Clear();
    CategoryGroups.clear();
    BudgetFiles.clear();
    BudgetFilesLoaded = false;

    // An error here (a failed upgrade, a creation failure the user reports)
    // skips the remaining steps; the program runs on without an open file.
    try {
        // A file opened from the file manager is the only one opened: the
        // default file is not asked for first.
        const QString named = BudgetFileArgument(arguments);
        // A budget file named on the command line is looked up in the registry or added to it.
        // With no such argument, the registry's file to load is used.
        CurrentBudgetFile
            = named.isEmpty() ? GetBudgetFileToLoad() : FindOrAddBudgetFile(*this, named);
        InitData();
    } catch (const std::exception &error) {
        // Any std::exception from choosing or loading the file is shown. Start-up still returns
        // true, so the program runs with no open file.
        ShowMessageBox(
            QString::fromStdString(error.what()), MessageBoxFlags::IconError | MessageBoxFlags::Ok);
    }
    return true;
}

void Tdm::chooseLanguage()
{
    TLingwellTranslator &translator = *GetTranslator();
    const QString current = translator.Language();
    // The current language is the default, so when no language is stored nothing changes.
    const QString stored = FStorage->ReadString(QStringLiteral("language"), current);
    // The data folder is settled here and added to the translator's search path, so language files
    // placed in it can be found.
    DataFolder
        = GetDataFolder(kDataFolderName, QStringLiteral("Select a folder to save data file"));
    AddTranslatorPath(DataFolder);
    // Every window reads the file when it is made: one that cannot be read is
    // found here, said once, and the built-in texts stay in force. The setting
    // is kept, so a file that is readable again is used at the next start.
    try {
        // The translator switches only to a language it reports as available and only when that
        // differs from the current one.
        if (translator.IsTranslationAvailable(stored) && stored != current)
            translator.SetLanguage(stored);
        translator.LoadLanguageFile();
    } catch (const TLanguageFileError &) {
        // The file name is read before the translation is switched off, so the message names the
        // file that failed to load.
        const QString file = QDir::toNativeSeparators(translator.GetFileName());
        translator.SetLanguage(kNoTranslationLanguage);
        ShowMessageBox(
            FormatText(Text(30070), { file }), MessageBoxFlags::IconWarning | MessageBoxFlags::Ok);
    }
}

void Tdm::createTransactionsTable()
{
    // The data set is parented to the module, so Qt deletes it together with the module.
    auto *table = new TDataSet(QStringLiteral("tmTransactions"), this);
    tmTransactions = table;
    // Adds a field that the user never sees, such as ids and lookup keys.
    auto hidden = [table](const char *name, TFieldType type, int size = 0) {
        table->AddField(QLatin1String(name), type, size)->Visible = false;
    };
    // Returns the field so the caller can set more on it, as the money fields do with
    // DisplayFormat.
    auto shown = [table](const char *name, TFieldType type, int size, int width) {
        TField *field = table->AddField(QLatin1String(name), type, size);
        field->DisplayWidth = width;
        return field;
    };
    // tid is the row's key; SaveCurrentTransactionId stores it so the same row can be found again
    // later.
    hidden("tid", TFieldType::ftInteger);
    shown("tdate", TFieldType::ftDateTime, 0, 10);
    shown("name", TFieldType::ftString, 31, 15);
    shown("notes", TFieldType::ftString, 200, 20);
    shown("inflow", TFieldType::ftBCD, 0, 10)->DisplayFormat = kMoneyDisplayFormat;
    shown("outflow", TFieldType::ftBCD, 0, 10)->DisplayFormat = kMoneyDisplayFormat;
    hidden("atid", TFieldType::ftInteger);
    hidden("catid", TFieldType::ftInteger);
    hidden("typeid", TFieldType::ftWord);
    hidden("reference", TFieldType::ftString, 63);
    hidden("account", TFieldType::ftString, 24);

    // Any answer other than Yes throws TAbort out of the hook, so the confirmation is the only
    // gate on deleting a row from this table.
    table->BeforeDelete = [this](TDataSet &) {
        const int answer
            = ShowMessageBox(Text(30039), MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion);
        if (answer != MessageBoxResult::Yes)
            throw TAbort();
    };
    // A completed delete marks the file as changed, which makes DataModuleDestroy take the
    // automatic backup.
    table->AfterDelete = [this](TDataSet &) { Dirty = true; };
    table->OnFilterRecord = [this](TDataSet &D) { return tmTransactionsFilterRecord(D); };
    // The typeid column gets its text from tmTransactionstypeidGetText instead of showing the raw
    // number.
    table->FieldByName(QStringLiteral("typeid"))->OnGetText
        = [this](const TField &field, const QVariant &value) {
              return tmTransactionstypeidGetText(field, value);
          };
    table->Open();
}

void Tdm::DataModuleDestroy()
{
    // The flag is set before any work, so a second call, such as the destructor after an explicit
    // call, does nothing.
    if (FDestroyed)
        return;
    FDestroyed = true;
    // This is true after a refused second start or when DataModuleCreate never ran: nothing was
    // opened, so nothing is written, not even the launch counter.
    if (!FCreated)
        return;
    try {
        // The main window is gone: without a word the backup looks like a hang.
        std::optional<TBusyStep> busy;
        // The busy note appears only when a backup will actually be taken, meaning the file is
        // dirty and one is open. It disappears when the try block ends.
        if (Dirty && CurrentBudgetFile)
            busy.emplace(FormatText(Text(30082), { CurrentBudgetFile->Alias }));
        DoBackup(false);
    } catch (const std::exception &error) {
        // A failed backup is reported, but shutdown goes on, so the launch counter is still
        // written and everything is released.
        ShowMessageBox(
            QString::fromStdString(error.what()), MessageBoxFlags::IconError | MessageBoxFlags::Ok);
    }
    FStorage->WriteInteger(QStringLiteral("launches"), LaunchCounter);
    DailyTotals.Clear();
    ScheduleTypes.clear();
    CategoryImportPatterns.Clear();
    CategoryGroups.clear();
    // This is cleared before BudgetFiles, because it points to an entry owned by that vector and
    // would dangle after the clear.
    CurrentBudgetFile = nullptr;
    BudgetFiles.clear();
    FSchema.reset();
    GetTranslator()->RemoveForm(this);
    // The undo history is ended as closed while the connection still exists; DBConnectionClose
    // then detaches it and closes the file.
    History.End(TUndoEnd::Closed);
    DBConnectionClose();
    // The single-instance lock is released last, after the file is closed, so a new start cannot
    // take over while shutdown is still running.
    FInstance.reset();
}

void Tdm::InitData()
{
    // The file is opened first, because the schedule kinds and categories that follow are read
    // from it.
    LoadDatabase();
    LoadScheduleTypes();
    LoadCategories();
}

void Tdm::LoadDatabase()
{
    // With no current budget file, the previous connection stays as it is.
    if (!CurrentBudgetFile)
        return;
    // Closing first also detaches the undo history from the file that was open before.
    DBConnectionClose();
    FLastOpenPasswordRefused = false;
    const QString fileName = CurrentBudgetFile->FileName;
    // Recovery runs before the existence check, so leftovers from a stopped operation are settled
    // before the file is looked at.
    RecoverBudgetFile(fileName);
    // A missing file returns silently, leaving no connection; CheckDatabase is not reached.
    if (!QFileInfo(fileName).isFile())
        return;
    bool emptyFileAccepted = false;
    if (!mayTryBudgetFile(fileName, emptyFileAccepted))
        return;
    // Opening without a password is no refusal the user needs telling about.
    bool passwordTried = !password.isEmpty();
    // Deriving the key and checking a large protected file take a while.
    const bool large = QFileInfo(fileName).size() >= kLargeBudgetFileSize;
    // The busy note is made at most once (`!busy`) and is dropped on each error, so it never stays
    // on screen behind the message or the password prompt.
    std::optional<TBusyStep> busy;
    // The loop ends when the open succeeds, when an error other than a refused password occurs, or
    // when the password prompt is cancelled. For example, a protected file opened with an empty
    // password is refused, and the prompt shows no error. A wrong entry is refused again, and the
    // prompt then shows text 30074.
    for (;;) {
        try {
            if (large && !password.isEmpty() && !busy)
                busy.emplace(FormatText(Text(30083), { CurrentBudgetFile->Alias }));
            dbConnection.Open(fileName, password, emptyFileAccepted);
            FLastOpenPasswordRefused = false;
            break;
        } catch (const TDatabaseError &error) {
            busy.reset();
            // Kept after the loop, so IsPasswordFailed tells the caller that a cancelled prompt
            // followed a refused password.
            FLastOpenPasswordRefused = error.PasswordRefused();
            if (!FLastOpenPasswordRefused) {
                ShowMessageBox(
                    error.Message(), MessageBoxFlags::IconInformation | MessageBoxFlags::Ok);
                break;
            }
            QString entered;
            if (!UserHooks().AskDatabasePassword(entered, passwordTried ? Text(30074) : QString(),
                    fileName, CurrentBudgetFile->Alias))
                break;
            // The entered password stays in the member, so it is used for this retry and remains
            // set after a successful open.
            password = entered;
            passwordTried = true;
        }
    }
    // This runs after every outcome of the loop; CheckDatabase itself returns at once when nothing
    // is connected.
    CheckDatabase();
}

bool Tdm::mayTryBudgetFile(const QString &fileName, bool &emptyFileAccepted)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    switch (TDatabase::InspectFile(fileName)) {
    // emptyFileAccepted is set only here, and only by a Yes; it lets Open make the empty file a
    // budget.
    case TFileForm::Empty:
        // Perhaps a budget cut short by a failure: never silently a new one.
        emptyFileAccepted = ShowMessageBox(FormatText(Text(30071), { shown }),
                                MessageBoxFlags::IconWarning | MessageBoxFlags::YesNo)
            == MessageBoxResult::Yes;
        return emptyFileAccepted;
    case TFileForm::OldFormat:
        ShowMessageBox(
            FormatText(Text(30072), { shown }), MessageBoxFlags::IconError | MessageBoxFlags::Ok);
        return false;
    case TFileForm::NotWholePages:
        ShowMessageBox(
            FormatText(Text(30073), { shown }), MessageBoxFlags::IconError | MessageBoxFlags::Ok);
        return false;
    // Every other form is tried, including a normal budget file; the open itself still decides.
    default:
        return true;
    }
}

void Tdm::CheckDatabase()
{
    // The schema check, the month totals and attaching the undo history all happen only with a
    // live connection.
    if (!CheckConnection())
        return;
    TADODBSchema schema(dbConnection);
    schema.PerformCheck(*FSchema);
    prepareMonthTotals();
    History.Attach();
}

void Tdm::DBConnectionClose()
{
    // The history is detached before the connection closes, pairing with the Attach at the end of
    // CheckDatabase.
    History.Detach();
    dbConnection.Close();
}

void Tdm::Translate(quint16 iKey, const QString &value)
{
    // Ids that have no built-in text are ignored, so a language file cannot create new texts.
    if (!FTexts.contains(iKey))
        return;
    QString text = value;
    // Language files write line breaks as the four characters \r\n. For example, "Delete?\r\nSure"
    // becomes two lines.
    text.replace(QLatin1String("\\r\\n"), QLatin1String("\n"));
    FTexts[iKey] = text;
    // These five texts double as the column labels of tmTransactions and are copied into the
    // fields' DisplayLabel.
    static const QHash<int, const char *> transactionLabels = { { 30003, "tdate" },
        { 30004, "name" }, { 30005, "notes" }, { 30006, "inflow" }, { 30007, "outflow" } };
    const char *field = transactionLabels.value(iKey, nullptr);
    if (field && tmTransactions)
        tmTransactions->FieldByName(QLatin1String(field))->DisplayLabel = text;
    // The totals' labels are reapplied on every key, whichever text changed.
    applyTotalsTexts();
    // Texts 30001 ("Add new...") and 30020 ("Unknown") are the names of the special category
    // entries, so those entries are renamed.
    if (iKey == 30001 || iKey == 30020)
        renameSpecialCategories();
    translateScheduleLabel(iKey, text);
    // The last kind text: the kind list follows the language.
    if (iKey == 30035)
        LoadScheduleTypes();
}

// An id with no text gives an empty string.
QString Tdm::Text(int id) const { return FTexts.value(id); }

void Tdm::SaveCurrentTransactionId()
{
    // Nothing is stored when no file is open, the table is closed or the table has no rows.
    if (!CheckConnection() || !CurrentBudgetFile || !tmTransactions->Active()
        || tmTransactions->IsEmpty())
        return;
    const int tid = tmTransactions->FieldByName(QStringLiteral("tid"))->AsInteger();
    // Only positive ids are stored, under a key made from the file's alias. For example, alias
    // "Home" gives "Home_LastTransaction", so each budget file keeps its own last row.
    if (tid > 0)
        FStorage->WriteInteger(CurrentBudgetFile->Alias + QStringLiteral("_LastTransaction"), tid);
}
