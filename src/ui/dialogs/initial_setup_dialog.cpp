// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/initial_setup_dialog.h"

#include "base/user_hooks.h"
#include "base/utilities.h"
#include "model/business_model.h"
#include "ui/widgets/dialog_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Ids of the dialog's own texts in FTexts. They share one key space with the group and category
// name ids below, so every value must stay distinct. A Translate call with any of these keys
// replaces the matching text.
enum TextId {
    idCaption = 10101,
    idColumnCategory = 10200,
    idColumnGroup = 10201,
    idColumnType = 10202,
    idSelectAll = 10203,
    idAddSelected = 10204,
    idClose = 10205,
    idAllAdded = 10206,
};

// The default categories: text ids of a category and of its group, in the
// order they are offered, and whether it is an income category.
struct TDefaultCategory {
    // Key into FTexts. Its text becomes the category name, and it is the name that nameExists is
    // asked about.
    int name;
    // Key into FTexts for the group name shown in the second column and stored as GroupName.
    int group;
    // Picks ctpIncome instead of ctpExpense, and the income type label instead of the expense one
    // in the third column.
    bool income = false;
};

// Group name ids. They are also keys in defaultTexts, so a translation can rename a group.
constexpr int kFinancials = 10102;
constexpr int kFood = 10103;
constexpr int kHome = 10104;
constexpr int kOther = 10105;
constexpr int kPersonal = 10106;
constexpr int kTransportation = 10107;
constexpr int kIncome = 10144;

// Names 10108 to 10143 run in the order of the groups.
constexpr TDefaultCategory kDefaults[] = {
    { 10108, kFinancials },
    { 10109, kFinancials },
    { 10110, kFinancials },
    { 10111, kFood },
    { 10112, kFood },
    { 10113, kHome },
    { 10114, kHome },
    { 10115, kHome },
    { 10116, kHome },
    { 10117, kHome },
    { 10118, kHome },
    { 10119, kHome },
    { 10120, kHome },
    { 10121, kHome },
    { 10122, kHome },
    { 10123, kHome },
    { 10124, kHome },
    { 10125, kOther },
    { 10126, kOther },
    { 10127, kOther },
    { 10128, kOther },
    { 10129, kPersonal },
    { 10130, kPersonal },
    { 10131, kPersonal },
    { 10132, kPersonal },
    { 10133, kPersonal },
    { 10134, kPersonal },
    { 10135, kPersonal },
    { 10136, kPersonal },
    { 10137, kPersonal },
    { 10138, kPersonal },
    { 10139, kPersonal },
    { 10140, kPersonal },
    { 10141, kTransportation },
    { 10142, kTransportation },
    { 10143, kTransportation },
    { 10145, kIncome, true },
    { 10146, kIncome, true },
    { 10147, kIncome, true },
    { 10148, kIncome, true },
};

// Maps every id used by the dialog to its English text. Each name and group id in kDefaults has an
// entry here, because FillList reads both by key. Translate can later replace any of these
// entries.
TWindowTexts defaultTexts()
{
    return TWindowTexts({
        { idCaption, QStringLiteral("Initial Setup for Categories") },
        { kFinancials, QStringLiteral("Financials") },
        { kFood, QStringLiteral("Food") },
        { kHome, QStringLiteral("Home") },
        { kOther, QStringLiteral("Other") },
        { kPersonal, QStringLiteral("Personal/Family") },
        { kTransportation, QStringLiteral("Transportation") },
        { 10108, QStringLiteral("Bank Charges") },
        { 10109, QStringLiteral("Car Finance") },
        { 10110, QStringLiteral("Mortgage/Rent") },
        { 10111, QStringLiteral("Cafe & Take out") },
        { 10112, QStringLiteral("Groceries") },
        { 10113, QStringLiteral("Auto & Home Insurance") },
        { 10114, QStringLiteral("Cable") },
        { 10115, QStringLiteral("Electric bill") },
        { 10116, QStringLiteral("Electronics") },
        { 10117, QStringLiteral("Furniture") },
        { 10118, QStringLiteral("Garden & Summer") },
        { 10119, QStringLiteral("Home Repairs") },
        { 10120, QStringLiteral("Household") },
        { 10121, QStringLiteral("Internet") },
        { 10122, QStringLiteral("Natural Gas Bill") },
        { 10123, QStringLiteral("Phone") },
        { 10124, QStringLiteral("Water Bill") },
        { 10125, QStringLiteral("Donations") },
        { 10126, QStringLiteral("Miscellaneous") },
        { 10127, QStringLiteral("Other") },
        { 10128, QStringLiteral("Presents") },
        { 10129, QStringLiteral("Babies Clothing") },
        { 10130, QStringLiteral("Baby") },
        { 10131, QStringLiteral("Books & Magazines") },
        { 10132, QStringLiteral("Clothing") },
        { 10133, QStringLiteral("Cosmetics") },
        { 10134, QStringLiteral("Fun") },
        { 10135, QStringLiteral("Hygiene") },
        { 10136, QStringLiteral("Jewellery") },
        { 10137, QStringLiteral("Medical") },
        { 10138, QStringLiteral("Shoes") },
        { 10139, QStringLiteral("Travel") },
        { 10140, QStringLiteral("Wellness") },
        { 10141, QStringLiteral("Bus & Train") },
        { 10142, QStringLiteral("Car") },
        { 10143, QStringLiteral("Car Gas") },
        { kIncome, QStringLiteral("Income") },
        { 10145, QStringLiteral("Salary") },
        { 10146, QStringLiteral("Interest") },
        { 10147, QStringLiteral("Gifts Received") },
        { 10148, QStringLiteral("Refunds") },
        { idColumnCategory, QStringLiteral("Category") },
        { idColumnGroup, QStringLiteral("Group") },
        { idColumnType, QStringLiteral("Type") },
        { idSelectAll, QStringLiteral("Select All") },
        { idAddSelected, QStringLiteral("Add Selected") },
        { idClose, QStringLiteral("Close") },
        { idAllAdded, QStringLiteral("All default categories are already added") },
    });
}

} // namespace

// An empty incomeTypeName falls back to "Income", but an empty expense name is kept as given.
// applyTexts runs only after every widget exists, because it writes to all of them.
TfmInitialSetup::TfmInitialSetup(
    const QString &expenseTypeName, const QString &incomeTypeName, QWidget *parent)
    : QDialog(parent)
    , FTexts(defaultTexts())
    , FExpenseTypeName(expenseTypeName)
    , FIncomeTypeName(incomeTypeName.isEmpty() ? QStringLiteral("Income") : incomeTypeName)
{
    setObjectName(QStringLiteral("fmInitialSetup"));
    // Three columns: category, group and type. Rows are selected one at a time and cannot be
    // edited. The check boxes in column 0, not the row selection, decide what gets added.
    lvCategories = NamedWidget<QTableWidget>(this, "lvCategories");
    lvCategories->setColumnCount(3);
    lvCategories->setShowGrid(true);
    lvCategories->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvCategories->setSelectionMode(QAbstractItemView::SingleSelection);
    lvCategories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvCategories->verticalHeader()->hide();
    lvCategories->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lvCategories->horizontalHeader()->setStretchLastSection(true);
    lvCategories->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Rows are the font height plus 4 pixels tall, so the check boxes fit.
    lvCategories->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    ckSelectAll = NamedWidget<QCheckBox>(this, "ckSelectAll");
    // Starts checked to match FillList, which checks every row it adds.
    ckSelectAll->setChecked(true);
    // Connected to clicked, not toggled, so only a user click resets all rows; a setChecked call
    // does not.
    connect(ckSelectAll, &QCheckBox::clicked, this, &TfmInitialSetup::selectAllClicked);
    btAddSelected = NamedWidget<QPushButton>(this, "btAddSelected");
    btClose = NamedWidget<QPushButton>(this, "btClose");
    // Enter accepts through Add Selected. Close is not auto-default, so focusing it does not take
    // Enter. Accepting only closes the dialog; GetInitialCategories does the adding after exec
    // returns.
    btAddSelected->setDefault(true);
    btClose->setAutoDefault(false);
    connect(btAddSelected, &QPushButton::clicked, this, &QDialog::accept);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ckSelectAll);
    bottom->addStretch();
    bottom->addWidget(btAddSelected);
    bottom->addWidget(btClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lvCategories, 1);
    layout->addLayout(bottom);
    resize(439, 432);

    // Registration comes last, after the texts are applied, so Translate never meets a half-built
    // dialog.
    applyTexts();
    RegisterWithTranslator(this);
}

// Pairs with RegisterWithTranslator in the constructor.
TfmInitialSetup::~TfmInitialSetup() { UnregisterFromTranslator(this); }

// Fills the list before showing anything. If every default name already exists, for example when
// the file holds all 40 names, FillList returns 0, a message is shown and the dialog never opens.
// Close or Escape returns false. Add Selected hands the checked rows to AddChecked.
bool TfmInitialSetup::GetInitialCategories(const TNameExists &nameExists,
    const TAddCategory &addCategory, const QString &expenseTypeName, const QString &incomeTypeName,
    QWidget *parent)
{
    TfmInitialSetup dialog(expenseTypeName, incomeTypeName, parent);
    if (dialog.FillList(nameExists) == 0) {
        ShowMessageBox(dialog.FTexts[idAllAdded], MessageBoxFlags::IconInformation);
        return false;
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return dialog.AddChecked(addCategory);
}

// Safe to call again, because it first empties both FRows and the table. Rows and FRows are
// appended in the same pass and skipped together, so row i always pairs with FRows[i]. An empty
// nameExists skips nothing. Example: if "Groceries" exists, 39 rows remain and Food keeps only
// "Cafe & Take out".
int TfmInitialSetup::FillList(const TNameExists &nameExists)
{
    FRows.clear();
    lvCategories->setRowCount(0);
    for (const TDefaultCategory &entry : kDefaults) {
        const QString name = FTexts[entry.name];
        if (nameExists && nameExists(name))
            continue;
        // FRows owns each category; AddChecked later passes it to the caller by reference.
        auto category = std::make_unique<TCategory>();
        category->Name = name;
        category->GroupName = FTexts[entry.group];
        category->CategoryType = entry.income ? ctpIncome : ctpExpense;
        category->Color = clWindowText;
        category->BackColor = clWindow;

        const int row = lvCategories->rowCount();
        lvCategories->insertRow(row);
        auto *nameItem = new QTableWidgetItem(category->Name);
        // Checkable but not editable. The explicit setCheckState makes the box appear, already
        // checked.
        nameItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        nameItem->setCheckState(Qt::Checked);
        lvCategories->setItem(row, 0, nameItem);
        lvCategories->setItem(row, 1, new QTableWidgetItem(category->GroupName));
        // The third column shows the caller's type names, not the ctpIncome or ctpExpense values.
        lvCategories->setItem(
            row, 2, new QTableWidgetItem(entry.income ? FIncomeTypeName : FExpenseTypeName));
        FRows.push_back(std::move(category));
    }
    return lvCategories->rowCount();
}

// Walks the rows top to bottom and skips unchecked ones. Each checked row's TCategory goes to
// addCategory, and a return above 0 counts as stored. Returns true if at least one was stored. An
// empty addCategory stores nothing and gives false.
bool TfmInitialSetup::AddChecked(const TAddCategory &addCategory)
{
    bool added = false;
    for (int row = 0; row < lvCategories->rowCount(); ++row) {
        if (lvCategories->item(row, 0)->checkState() != Qt::Checked)
            continue;
        if (addCategory && addCategory(*FRows[row]) > 0)
            added = true;
        // Lets pending events run between adds, so the window stays responsive during a long run.
        QApplication::processEvents();
    }
    return added;
}

// Sets every row to the box's state. Checking rows one by one never updates the box.
void TfmInitialSetup::selectAllClicked()
{
    const Qt::CheckState state = ckSelectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int row = 0; row < lvCategories->rowCount(); ++row)
        lvCategories->item(row, 0)->setCheckState(state);
}

// Texts are reapplied only when FTexts.Set returns true.
void TfmInitialSetup::Translate(quint16 iKey, const QString &value)
{
    if (FTexts.Set(iKey, value))
        applyTexts();
}

// Covers only the caption, headers, check box and buttons. Category and group names already in the
// rows keep the text they had when FillList ran.
void TfmInitialSetup::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    lvCategories->setHorizontalHeaderLabels(
        { FTexts[idColumnCategory], FTexts[idColumnGroup], FTexts[idColumnType] });
    ckSelectAll->setText(FTexts[idSelectAll]);
    btAddSelected->setText(FTexts[idAddSelected]);
    btClose->setText(FTexts[idClose]);
}
