// SPDX-License-Identifier: GPL-3.0-or-later
// Categories from the main window: new categories through the category
// dialog, the quick-add category box and its pop-up menu, and the "Change
// Category To..." menu of the transactions grid.
#include "app/data_module.h"
#include "ui/category_combo_box.h"
#include "ui/category_marker.h"
#include "ui/main_window.h"
#include "ui/main_window_text_ids.h"

#include <QAction>
#include <QMenu>
#include <QRadioButton>

int TfmMain::ShowCategoryDialog(TCategory &, bool)
{
    // The category dialog comes with the categories' own work.
    return 0;
}

int TfmMain::AddCategory(int aType)
{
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
    const int newType = FDm.GetCategoryTypeById(0, id);
    if (newType != type) {
        if (newType == ctpExpense)
            rbClicked(rbOutFlow);
        else if (newType == ctpIncome)
            rbClicked(rbInFlow);
    }
    RefreshAllCombos(nullptr, 0);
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

void TfmMain::RefreshAllCombos(TCategoryComboBox *currentControl, int NewId)
{
    if (currentControl != cbCategory)
        NewId = cbCategory->CurrentCategoryId();
    ResetCategoryCombo(cbCategory->CategoryType(), cbCategory, NewId, 0);
    MarkDirty(DirtyFlag::Categories, true);
}

void TfmMain::CheckEmptyCategories()
{
    if (!FDm.Categories.IsEmpty() || !FDm.CategoriesInitialSetup())
        return;
    RefreshAllCombos(nullptr, 0);
    MarkDirty(DirtyFlag::Categories, true);
}

// ---- Pop-up menu of the quick-add category box ---------------------------------

void TfmMain::pmCategoryEditPopup()
{
    const bool real = cbCategory->IsRealCategorySelected();
    mnCategoryEditEdit->setEnabled(real);
    mnCategoryEditDelete->setEnabled(real);
}

void TfmMain::editQuickAddCategory()
{
    // Editing a category comes with the Categories page's own work.
}

void TfmMain::deleteQuickAddCategory()
{
    // Deleting a category comes with the Categories page's own work.
}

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
    pmTransChangeCategory->clear();
    int type = 0;
    TDataSet *transactions = FDm.tmTransactions;
    if (transactions->Active() && !transactions->IsEmpty()) {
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
            if (!category || category->Id <= 0)
                continue;
            QAction *item
                = pmTransChangeCategory->addAction(categoryMarkIcon(*category), list->Strings(i));
            const int id = category->Id;
            connect(item, &QAction::triggered, this, [this, id] { changeCategoryTo(id); });
        }
        if (!list->IsEmpty())
            pmTransChangeCategory->addSeparator();
    }
    QAction *addNew = pmTransChangeCategory->addAction(Text(MainText::AddNewCategory));
    addNew->setObjectName(QStringLiteral("mnChangeCategoryAddNew"));
    connect(addNew, &QAction::triggered, this, [this, type] { addCategoryFromMenu(type); });
}

void TfmMain::changeCategoryTo(int catid)
{
    FDm.UpdateTransactionCategory(catid);
    MarkDirty(DirtyFlag::All & ~DirtyFlag::Transactions, true);
}

void TfmMain::addCategoryFromMenu(int aType)
{
    const int id = AddCategory(aType);
    if (id <= 0)
        return;
    RefreshAllCombos(nullptr, id);
    FDm.UpdateTransactionCategory(id);
    MarkDirty(DirtyFlag::All & ~DirtyFlag::Transactions, true);
}
