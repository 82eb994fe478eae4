// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's texts: the built-in English table and how each text
// reaches its controls, at creation and after every language switch.
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_text_ids.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>

// The built-in English text for each id. The ids are not contiguous, so an id missing from this
// list has no default here. The %s and %d markers are placeholders that the callers fill in.
TWindowTexts MainWindowDefaultTexts()
{
    return TWindowTexts({
        { 29002, QStringLiteral("Today") },
        { 29003, QStringLiteral("About %s") },
        { 29004, QStringLiteral("Actual") },
        { 29005, QStringLiteral("Add New...") },
        { 29006, QStringLiteral("Add Recurring") },
        { 29007, QStringLiteral("Add Transaction") },
        { 29008, QStringLiteral("All") },
        { 29009, QStringLiteral("Amount:") },
        { 29010, QStringLiteral("Backup") },
        { 29011, QStringLiteral("Backup Settings...") },
        { 29012, QStringLiteral("Categories") },
        { 29013, QStringLiteral("Category") },
        { 29014, QStringLiteral("Change Background") },
        { 29015, QStringLiteral("Change Category To...") },
        { 29016, QStringLiteral("Check for updates...") },
        { 29017, QStringLiteral("Compact") },
        { 29018, QStringLiteral("Current Month") },
        { 29019, QStringLiteral("Date") },
        { 29020, QStringLiteral("Delete") },
        { 29021, QStringLiteral("Delete Transactions") },
        { 29022, QStringLiteral("Documentation") },
        { 29024, QStringLiteral("E&xit") },
        { 29025, QStringLiteral("Edit") },
        { 29026, QStringLiteral("Expected") },
        { 29027, QStringLiteral("Expense") },
        { 29028, QStringLiteral("Expenses Overview") },
        { 29029, QStringLiteral("expenses:") },
        { 29030, QStringLiteral("Export to CSV...") },
        { 29031, QStringLiteral("File") },
        { 29034, QStringLiteral("Grid Background Color") },
        { 29035, QStringLiteral("Groups") },
        { 29036, QStringLiteral("Help") },
        { 29037, QStringLiteral("Hide help panel") },
        { 29038,
            QStringLiteral(
                "If you have a transaction that occurs on regular basis (i.e. weekly, monthly or "
                "even randomly), use recurring transactions. Recurring transactions become actual "
                "transactions when their scheduled date comes or they are confirmed.") },
        { 29039, QStringLiteral("Import") },
        { 29040, QStringLiteral("Import from a Bank Statement...") },
        { 29041, QStringLiteral("Income") },
        { 29042, QStringLiteral("income:") },
        { 29043, QStringLiteral("Month") },
        { 29044, QStringLiteral("net income:") },
        { 29045, QStringLiteral("New") },
        { 29046, QStringLiteral("Notes") },
        { 29047, QStringLiteral("Online Help...") },
        { 29048, QStringLiteral("Open current") },
        { 29049, QStringLiteral("Open File Manager...") },
        { 29050, QStringLiteral("Open Online Help...") },
        { 29051, QStringLiteral("Overview") },
        { 29052, QStringLiteral("Print") },
        { 29053, QStringLiteral("Process") },
        { 29054, QStringLiteral("Process as Today") },
        { 29055, QStringLiteral("Recurring") },
        { 29056, QStringLiteral("Recur") },
        { 29057, QStringLiteral("Refund") },
        { 29058, QStringLiteral("Restore from backup...") },
        { 29059, QStringLiteral("Running Total:") },
        { 29060, QStringLiteral("Save Copy to...") },
        { 29061, QStringLiteral("Set Category") },
        { 29062, QStringLiteral("Set Password...") },
        { 29063, QStringLiteral("Settings") },
        { 29064, QStringLiteral("Show all for this month") },
        { 29065, QStringLiteral("Show all for this year") },
        { 29066, QStringLiteral("Submit Bug/Suggestion...") },
        { 29067, QStringLiteral("Summary") },
        { 29068, QStringLiteral("Summary by Color") },
        { 29069, QStringLiteral("Summary by Group") },
        { 29070, QStringLiteral("Summary by Group (last 12 months)") },
        { 29071, QStringLiteral("Summary by Group (YTD)") },
        { 29072, QStringLiteral("Tools") },
        { 29073, QStringLiteral("Top 10") },
        { 29074, QStringLiteral("Totals Overview") },
        { 29075, QStringLiteral("Transactions") },
        { 29076, QStringLiteral("View") },
        { 29077, QStringLiteral("Year") },
        { 29078, QStringLiteral("Year To Date") },
        { 29079, QStringLiteral("by categories") },
        { 29080, QStringLiteral("by groups") },
        { 29081, QStringLiteral("search for") },
        { 29083, QStringLiteral("Add New Category") },
        { 29085, QStringLiteral("Category #") },
        { 29086, QStringLiteral("Delete \"%s\" category?") },
        { 29087, QStringLiteral("Delete %d transactions between %s and %s?") },
        { 29088, QStringLiteral("Delete selected item?") },
        { 29089, QStringLiteral("Delete selected transaction(s)?") },
        { 29090, QStringLiteral("Do the backup before deleting transactions?") },
        { 29092, QStringLiteral("Expenses for") },
        { 29093, QStringLiteral("Hold") },
        { 29094, QStringLiteral("Last 12 Months") },
        { 29095, QStringLiteral("Monthly Summary - Categories grouped by Color") },
        { 29096, QStringLiteral("Monthly Summary - Categories") },
        { 29097, QStringLiteral("Monthly Summary") },
        { 29098, QStringLiteral("Net Income") },
        { 29099, QStringLiteral("New password has been set for current database.") },
        { 29100, QStringLiteral("New Transaction") },
        { 29101, QStringLiteral("No transactions found between %s and %s.") },
        { 29104, QStringLiteral("Other") },
        { 29105, QStringLiteral("Refunds") },
        { 29109, QStringLiteral("Running Total") },
        { 29110, QStringLiteral("Set next schedule as today and process?") },
        { 29111, QStringLiteral("The backup for your database is complete.") },
        { 29112, QStringLiteral("The database copy was not completed.") },
        { 29113, QStringLiteral("The database copy was saved.") },
        { 29114, QStringLiteral("The database is compacted.") },
        { 29115, QStringLiteral("The database was not restored.") },
        { 29116,
            QStringLiteral("The database was restored from selected source. Previous database is "
                           "moved to the Trash.") },
        { 29117, QStringLiteral("The recurring amount was not set. Continue?") },
        { 29118, QStringLiteral("The transaction amount was not set. Continue?") },
        { 29119,
            QStringLiteral("This category does not exist. Try to set existing category for "
                           "transactions below") },
        { 29121, QStringLiteral("totals from") },
        { 29123, QStringLiteral("Type") },
        { 29124, QStringLiteral("Unassigned") },
        { 29125, QStringLiteral("Yesterday") },
        { 29126, QStringLiteral("Expenses") },
        { 29127, QStringLiteral("%s Files") },
        { 29128, QStringLiteral("CSV Files") },
        { 29129, QStringLiteral("Search...") },
        { 29130, QStringLiteral("Total") },
        { 29131, QStringLiteral("Page") },
        { 29132, QStringLiteral("of") },
        { 29133, QStringLiteral("Total by group") },
        { 29134, QStringLiteral("Total by type") },
        { 29135, QStringLiteral("Grand total") },
        { 29136, QStringLiteral("Group") },
        { 29137, QStringLiteral("Count") },
        { 29138, QStringLiteral("Language") },
        { 29139, QStringLiteral("Add/Edit Translation...") },
        { 29140, QStringLiteral("Categories Setup") },
        { 29141, QStringLiteral("Overspent") },
        { 30140, QStringLiteral("Only %s") },
        { 30141, QStringLiteral("Show the whole month") },
    });
}

void TfmMain::Translate(quint16 iKey, const QString &value)
{
    FTotals->Translate(iKey, value);
    if (!FTexts.Set(iKey, value))
        return;
    for (const auto &[id, apply] : FTextBindings)
        if (id == iKey)
            apply(value);
}

// Applies the current text to every binding, in the order the bindings were registered. Controls
// get their text only through this call or through Translate, so it must run after the bindings
// have been made.
void TfmMain::applyTexts()
{
    for (const auto &[id, apply] : FTextBindings)
        apply(FTexts[id]);
}

// Stores an id and a setter pair. Nothing is applied here, and one id may be bound any number of
// times.
void TfmMain::bindText(int id, std::function<void(const QString &)> apply)
{
    FTextBindings.emplace_back(id, std::move(apply));
}

// Binds an action's text. The lambda keeps the raw action pointer, so the action must outlive the
// bindings.
void TfmMain::bindText(int id, QAction *action)
{
    bindText(id, [action](const QString &text) { action->setText(text); });
}

// Binds a button's caption through the same lambda pattern.
void TfmMain::bindText(int id, QAbstractButton *button)
{
    bindText(id, [button](const QString &text) { button->setText(text); });
}

// A menu shows its text as its title rather than as plain text.
void TfmMain::bindText(int id, QMenu *menu)
{
    bindText(id, [menu](const QString &text) { menu->setTitle(text); });
}
