// SPDX-License-Identifier: GPL-3.0-or-later
// Adding, changing, replacing and deleting categories, and the default set-up.
#include "base/user_hooks.h"
#include "data/category_budgets.h"
#include "data/colors.h"
#include "data/data_module.h"

#include <optional>

namespace {

// Names, group names and colour text are cut to 31 characters before storing. The undo label is
// cut the same way, so a 40-character name is recorded and stored as its first 31.
constexpr int kMaxNameLength = 31;

} // namespace

bool Tdm::CheckExistingTransactions(int catid)
{
    // True when at least one transaction uses the category. catid goes into the SQL text as a
    // number.
    return GetOne(QStringLiteral("SELECT count(*) as count1 from transactions where catid=%1")
                      .arg(catid))
               .toInt()
        > 0;
}

bool Tdm::CheckExistingRecurringTransactions(int catid)
{
    return GetOne(
               QStringLiteral("SELECT count(*) as count1 from schedule where catid=%1").arg(catid))
               .toInt()
        > 0;
}

int Tdm::AddCategory(TCategory *T, bool ReloadCategories)
{
    // The undo step lives until the method returns, covering the append and any reload.
    const TUndoStep step(History, TUndoKind::AddCategory, T->Name.left(kMaxNameLength));
    // Opened only when needed; an already open table is used as it is.
    if (!tbCategories->Active())
        tbCategories->Open();
    tbCategories->Append();
    tbCategories->FieldByName(QStringLiteral("name"))->SetValue(T->Name.left(kMaxNameLength));
    tbCategories->FieldByName(QStringLiteral("typeid"))->SetValue(T->CategoryType);
    tbCategories->FieldByName(QStringLiteral("backcolor"))
        ->SetValue(ColorToText(T->BackColor).left(kMaxNameLength));
    tbCategories->FieldByName(QStringLiteral("groupname"))
        ->SetValue(T->GroupName.left(kMaxNameLength));
    tbCategories->Post();
    Dirty = true;
    // Read after Post, then written back into the caller's category as well as returned.
    T->Id = tbCategories->FieldByName(QStringLiteral("catid"))->AsInteger();
    const int id = T->Id;
    // CategoriesInitialSetup passes false through AddCategoryInitial and reloads once after all
    // its additions.
    if (ReloadCategories)
        LoadCategories();
    return id;
}

int Tdm::AddCategoryInitial(TCategory *T) { return AddCategory(T, false); }

void Tdm::UpdateCategory(TCategory *T)
{
    if (CheckConnection() && T) {
        const TUndoStep step(History, TUndoKind::EditCategory, T->Name.left(kMaxNameLength));
        // Reopening refreshes the rows, so Locate searches the current ones.
        tbCategories->Close();
        tbCategories->Open();
        // When the id is not found nothing is written, but the lists are still reloaded below.
        if (tbCategories->Locate(QStringLiteral("catid"), T->Id)) {
            tbCategories->Edit();
            tbCategories->FieldByName(QStringLiteral("name"))
                ->SetValue(T->Name.left(kMaxNameLength));
            tbCategories->FieldByName(QStringLiteral("groupname"))
                ->SetValue(T->GroupName.left(kMaxNameLength));
            tbCategories->FieldByName(QStringLiteral("typeid"))->SetValue(T->CategoryType);
            // A category without its own background stores no colour.
            tbCategories->FieldByName(QStringLiteral("backcolor"))
                ->SetValue(T->BackColor == clWindow
                        ? QString()
                        : ColorToText(T->BackColor).left(kMaxNameLength));
            tbCategories->Post();
            Dirty = true;
        }
    }
    // Runs in every case, also without a connection or a category.
    LoadCategories();
}

void Tdm::DeleteCategory(int catid)
{
    if (!CheckConnection())
        return;
    {
        // The name is read from all categories before the row goes. The block ends the transaction
        // and the undo step before Dirty is set and the lists reload.
        const TUndoStep step(History, TUndoKind::DeleteCategory, GetCategoryNameById(0, catid));
        TTransactionScope transaction(dbConnection);
        dbConnection.Execute(QStringLiteral("DELETE FROM categories where catid=%1").arg(catid));
        // The category's plans are removed inside the same transaction as its row.
        DeleteCategoryPlans(*this, catid);
        transaction.Commit();
    }
    Dirty = true;
    LoadCategories();
}

bool Tdm::ReplaceCategory(int catid, int newcatid)
{
    // Category 0, the unknown entry, cannot be replaced.
    if (catid <= 0 || !CheckConnection())
        return false;
    // Only ever done to delete the category: named so in the history.
    const TUndoStep step(History, TUndoKind::DeleteCategory, GetCategoryNameById(0, catid));
    try {
        // Both tables move together, or neither does.
        TTransactionScope transaction(dbConnection);
        // Moved transactions get today's date as their stamp; schedule rows below only change
        // category.
        dbConnection.Execute(
            QStringLiteral(
                "UPDATE transactions SET catid=:newcatid, stamp=:today where catid=:catid"),
            { { QStringLiteral(":newcatid"), newcatid },
                { QStringLiteral(":today"), DateToIsoText(Today()) },
                { QStringLiteral(":catid"), catid } });
        dbConnection.Execute(
            QStringLiteral("UPDATE schedule SET catid=:newcatid where catid=:catid"),
            { { QStringLiteral(":newcatid"), newcatid }, { QStringLiteral(":catid"), catid } });
        MoveCategoryPlans(*this, catid, newcatid);
        transaction.Commit();
    } catch (const std::exception &) {
        // On failure nothing is marked dirty. The category lists are not reloaded here in either
        // case.
        return false;
    }
    Dirty = true;
    return true;
}

bool Tdm::CategoriesInitialSetup()
{
    if (!CheckConnection())
        return false;
    const TUndoStep step(History, TUndoKind::InitialCategories);
    // The chosen categories are stored in one transaction that starts with the
    // first of them, so none is open while the user is still choosing.
    std::optional<TTransactionScope> transaction;
    // The hook gets a name check and an adder, and returns whether categories were added.
    const bool added = UserHooks().GetInitialCategories(
        [this](const QString &name) { return CheckCategoryNameExists(name); },
        [this, &transaction](TCategory &category) {
            if (!transaction)
                transaction.emplace(dbConnection);
            return AddCategoryInitial(&category);
        });
    // A transaction exists only if the adder ran at least once, since it begins with the first
    // category.
    if (transaction)
        transaction->Commit();
    if (added)
        LoadCategories();
    return added;
}
