// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/replace_category_dialog.h"

#include "data/data_module.h"
#include "ui/widgets/category_combo_box.h"
#include "ui/widgets/dialog_helpers.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Keys into FTexts for this dialog's labels, buttons and the unknown-category prefix.
enum TextId {
    idCaption = 18001,
    idToDelete = 18002,
    idReplacing = 18003,
    idExplanation = 18005,
    idReplace = 18006,
    idCancel = 18007,
    idUnknownCategory = 18008,
};

// Row height and number of visible rows for the replacement picker's drop-down.
constexpr int kPickerRowHeight = 15;
constexpr int kPickerRows = 12;

} // namespace

// FAddCategory may be empty; addNewRequested checks it before calling. The deleted category's name
// is shown bold at 12 points as plain text, so the name is never read as rich text.
TfmReplaceDeletingCategory::TfmReplaceDeletingCategory(
    Tdm &dm, TAddCategory addCategory, QWidget *parent)
    : QDialog(parent)
    , FDm(dm)
    , FAddCategory(std::move(addCategory))
    , FTexts({
          { idCaption, QStringLiteral("Delete Category") },
          { idToDelete, QStringLiteral("Category to delete:") },
          { idReplacing, QStringLiteral("Replacing Category:") },
          { idExplanation,
              QStringLiteral("Transactions that currently assigned to this category will be "
                             "assigned to the following category:") },
          { idReplace, QStringLiteral("Replace && Delete") },
          { idCancel, QStringLiteral("Cancel") },
          { idUnknownCategory, QStringLiteral("Unknown category #") },
      })
{
    setObjectName(QStringLiteral("fmReplaceDeletingCategory"));
    laToDelete = NamedWidget<QLabel>(this, "laToDelete");
    laCategoryToBeDeleted = NamedWidget<QLabel>(this, "laCategoryToBeDeleted");
    QFont bold = laCategoryToBeDeleted->font();
    bold.setBold(true);
    bold.setPointSize(12);
    laCategoryToBeDeleted->setFont(bold);
    laCategoryToBeDeleted->setTextFormat(Qt::PlainText);
    laExplanation = NamedWidget<QLabel>(this, "laExplanation");
    laExplanation->setWordWrap(true);
    laReplacing = NamedWidget<QLabel>(this, "laReplacing");
    cbCategory = NamedWidget<TCategoryComboBox>(this, "cbCategory");
    cbCategory->SetItemHeight(kPickerRowHeight);
    cbCategory->setMaxVisibleItems(kPickerRows);
    cbCategory->SetDropDownOnTyping(true);
    // Lets the "Replacing Category:" label's shortcut move focus to the picker.
    laReplacing->setBuddy(cbCategory);
    // Every selection change re-decides whether Replace may be pressed.
    connect(cbCategory, &QComboBox::currentIndexChanged, this,
        &TfmReplaceDeletingCategory::selectionChanged);
    connect(cbCategory, &TCategoryComboBox::addNewRequested, this,
        &TfmReplaceDeletingCategory::addNewRequested);

    btReplace = NamedWidget<QPushButton>(this, "btReplace");
    btCancel = NamedWidget<QPushButton>(this, "btCancel");
    btReplace->setDefault(true);
    btCancel->setAutoDefault(false);
    connect(btReplace, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->addWidget(laToDelete);
    layout->addWidget(laCategoryToBeDeleted);
    layout->addSpacing(8);
    layout->addWidget(laExplanation);
    layout->addSpacing(4);
    layout->addWidget(laReplacing);
    layout->addWidget(cbCategory);
    layout->addStretch();
    layout->addLayout(ButtonRow({ btReplace, btCancel }));
    // A fixed width gives the wrapped explanation a set height before FixDialogSize sizes the
    // dialog.
    laExplanation->setFixedWidth(320);
    setMinimumSize(345, 224);
    FixDialogSize(this);

    applyTexts();
    RegisterWithTranslator(this);
}

TfmReplaceDeletingCategory::~TfmReplaceDeletingCategory() { UnregisterFromTranslator(this); }

// Cancel returns false and leaves newcatid untouched. Accepting while "Add new..." or nothing is
// selected also returns false. Only a real id is written to newcatid.
bool TfmReplaceDeletingCategory::ReplaceDeletingCategory(
    Tdm &dm, int catid, int &newcatid, TAddCategory addCategory, QWidget *parent)
{
    TfmReplaceDeletingCategory dialog(dm, std::move(addCategory), parent);
    dialog.LoadCategory(catid);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int chosen = dialog.ChosenCategoryId();
    if (chosen < 0)
        return false;
    newcatid = chosen;
    return true;
}

// Picks the picker's list from the deleted category's type; an unknown category falls back to the
// expense list. applyTexts runs again because the name label depends on FFound and FCatId.
// Example: catid 42 not found shows "Unknown category #42".
void TfmReplaceDeletingCategory::LoadCategory(int catid)
{
    FCatId = catid;
    const TCategory *category = FDm.GetCategoryById(0, catid);
    FFound = category != nullptr;
    FDeletedName = category ? category->Name : QString();
    const int type = category && category->CategoryType == ctpIncome ? ctpIncome : ctpExpense;
    applyTexts();
    cbCategory->LoadList(FDm.GetCategoryList(type), type);
    if (cbCategory->count() > 0)
        cbCategory->setCurrentIndex(0);
    // Called directly because setCurrentIndex emits no signal when the index does not change,
    // which would leave Replace in a stale state.
    selectionChanged();
}

// Maps both the "Add new..." entry and an empty selection to -1, which ReplaceDeletingCategory
// treats as no answer.
int TfmReplaceDeletingCategory::ChosenCategoryId() const
{
    const int index = cbCategory->currentIndex();
    if (index < 0 || cbCategory->IsAddNewIndex(index))
        return -1;
    return cbCategory->CurrentCategoryId();
}

// Replace is enabled only while a row is selected and it is not the category being deleted.
// Example: deleting id 5 with id 5 selected disables it.
void TfmReplaceDeletingCategory::selectionChanged()
{
    const int index = cbCategory->currentIndex();
    btReplace->setEnabled(index >= 0 && cbCategory->CurrentCategoryId() != FCatId);
}

// Asks the caller to add a category of the picker's current type. On success the picker is
// reloaded with the new id selected. Otherwise the previous selection comes back, so "Add new..."
// does not stay selected. Either way the Replace state is re-checked.
void TfmReplaceDeletingCategory::addNewRequested()
{
    const int type = cbCategory->CategoryType();
    const int newId = FAddCategory ? FAddCategory(type) : -1;
    if (newId > 0)
        cbCategory->ResetCategories(FDm, type, newId, 0);
    else
        cbCategory->RestoreIndexBeforeChoice();
    selectionChanged();
}

void TfmReplaceDeletingCategory::Translate(quint16 iKey, const QString &value)
{
    if (FTexts.Set(iKey, value))
        applyTexts();
}

// The name label shows either the found name or the unknown prefix followed by FCatId.
void TfmReplaceDeletingCategory::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    laToDelete->setText(FTexts[idToDelete]);
    laCategoryToBeDeleted->setText(
        FFound ? FDeletedName : FTexts[idUnknownCategory] + QString::number(FCatId));
    laExplanation->setText(FTexts[idExplanation]);
    laReplacing->setText(FTexts[idReplacing]);
    btReplace->setText(FTexts[idReplace]);
    btCancel->setText(FTexts[idCancel]);
}
