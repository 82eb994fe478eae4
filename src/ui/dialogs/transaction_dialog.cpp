// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/transaction_dialog.h"

#include "base/date_time.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/category_combo_box.h"
#include "ui/widgets/date_box.h"
#include "ui/widgets/dialog_helpers.h"
#include "ui/widgets/notes_edit.h"
#include "ui/widgets/window_mark.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

enum TextId {
    idCaption = 28001,
    idDate = 28002,
    idCategory = 28003,
    idAmount = 28004,
    idNotes = 28005,
    idSave = 28006,
    idCancel = 28007,
    idExpense = 28008,
    idIncome = 28009,
    idRefund = 28010,
};

// Used only when no main window installed its own question.
const QString kAmountNotSet = QStringLiteral("The transaction amount was not set. Continue?");

// Limits for the controls: notes of at most 198 characters, category rows 14 px high with 10
// visible, and amounts between the two bounds with 2 decimals.
constexpr int kNotesMaxLength = 198;
constexpr int kCategoryRowHeight = 14;
constexpr int kCategoryRows = 10;
constexpr double kAmountMinimum = -99999999999999.0;
constexpr double kAmountMaximum = 10000000000000.0;

// A function-local static, so every transaction dialog shares one host. It holds empty
// std::functions until SetHost copies a host in, and each call checks each member before using it.
TTransactionDialogHost &installedHost()
{
    static TTransactionDialogHost host;
    return host;
}

} // namespace

TfmTransaction::TfmTransaction(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , FDm(dm)
    , FTexts({
          { idCaption, QStringLiteral("Transaction") },
          { idDate, QStringLiteral("&Date:") },
          { idCategory, QStringLiteral("&Category:") },
          { idAmount, QStringLiteral("&Amount:") },
          { idNotes, QStringLiteral("&Notes:") },
          { idSave, QStringLiteral("&Save") },
          { idCancel, QStringLiteral("Cancel") },
          { idExpense, QStringLiteral("&Expense") },
          { idIncome, QStringLiteral("&Income") },
          { idRefund, QStringLiteral("&Refund") },
      })
{
    setObjectName(QStringLiteral("fmTransaction"));
    // The controls must exist before the layout places them and before applyTexts sets their
    // texts.
    buildControls();
    buildLayout();
    applyTexts();
    RegisterWithTranslator(this);
}

TfmTransaction::~TfmTransaction() { UnregisterFromTranslator(this); }

void TfmTransaction::buildControls()
{
    Shape1 = new TWindowMark(Qt::green, this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    rbOutFlow = NamedWidget<QRadioButton>(this, "rbOutFlow");
    rbInFlow = NamedWidget<QRadioButton>(this, "rbInFlow");
    rbRefund = NamedWidget<QRadioButton>(this, "rbRefund");
    // Expense is checked before the toggled handlers are connected, so this does not fill the
    // category list. The list stays empty until SelectType runs.
    rbOutFlow->setChecked(true);
    // A switch emits toggled on two buttons, one off and one on. Only the button that turns on
    // reaches typeClicked.
    for (QRadioButton *button : { rbOutFlow, rbInFlow, rbRefund })
        connect(button, &QRadioButton::toggled, this, [this, button](bool checked) {
            if (checked)
                typeClicked(button);
        });

    laDate = NamedWidget<QLabel>(this, "laDate");
    edDate = NamedWidget<TDateBox>(this, "edDate");
    edDate->setDate(QDate::currentDate());

    laSecond = NamedWidget<QLabel>(this, "laSecond");
    cbCategory = NamedWidget<TCategoryComboBox>(this, "cbCategory");
    cbCategory->SetItemHeight(kCategoryRowHeight);
    cbCategory->setMaxVisibleItems(kCategoryRows);
    connect(cbCategory, &TCategoryComboBox::addNewRequested, this, &TfmTransaction::addNewCategory);

    Label5 = NamedWidget<QLabel>(this, "Label5");
    edNotes = NamedWidget<TNotesEdit>(this, "edNotes");
    edNotes->setMaxLength(kNotesMaxLength);

    Label4 = NamedWidget<QLabel>(this, "Label4");
    edAmount = NamedWidget<TCalcEdit>(this, "edAmount");
    edAmount->setRange(kAmountMinimum, kAmountMaximum);
    edAmount->setDecimals(2);
    connect(edAmount, &TCalcEdit::enterPressed, this, &TfmTransaction::amountEnter);

    btSave = NamedWidget<QPushButton>(this, "btSave");
    btCancel = NamedWidget<QPushButton>(this, "btCancel");
    btSave->setDefault(true);
    btCancel->setAutoDefault(false);
    connect(btSave, &QPushButton::clicked, this, &TfmTransaction::accept);
    connect(btCancel, &QPushButton::clicked, this, &TfmTransaction::reject);

    // Buddies let the & mnemonics in the label texts move focus to the matching box.
    laDate->setBuddy(edDate);
    laSecond->setBuddy(cbCategory);
    Label5->setBuddy(edNotes);
    Label4->setBuddy(edAmount);
}

void TfmTransaction::buildLayout()
{
    auto *types = new QHBoxLayout;
    types->setSpacing(12);
    types->addWidget(Shape1);
    types->addSpacing(4);
    types->addWidget(rbOutFlow);
    types->addWidget(rbInFlow);
    types->addWidget(rbRefund);
    types->addStretch();

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(6);
    fields->setColumnStretch(1, 1);
    fields->addWidget(laDate, 0, 0);
    fields->addWidget(edDate, 0, 1);
    fields->addWidget(laSecond, 1, 0);
    fields->addWidget(cbCategory, 1, 1);
    fields->addWidget(Label5, 2, 0, Qt::AlignTop);
    fields->addWidget(edNotes, 2, 1);
    fields->addWidget(Label4, 3, 0);
    fields->addWidget(edAmount, 3, 1);
    edNotes->setFixedHeight(56);
    edAmount->setMinimumWidth(140);
    cbCategory->setMinimumWidth(200);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addLayout(types);
    layout->addLayout(fields);
    layout->addLayout(ButtonRow({ btSave, btCancel }));
    FixDialogSize(this);

    setTabOrder(rbOutFlow, rbInFlow);
    setTabOrder(rbInFlow, rbRefund);
    setTabOrder(rbRefund, edDate);
    setTabOrder(edDate, cbCategory);
    setTabOrder(cbCategory, edNotes);
    setTabOrder(edNotes, edAmount);
    setTabOrder(edAmount, btSave);
    setTabOrder(btSave, btCancel);
}

// The record is loaded before exec and written back only on accept, which has already passed
// confirmAmount. LoadTransaction may have repaired T's type even when the user cancels.
bool TfmTransaction::EditTransaction(TTransaction &T, Tdm &dm, QWidget *parent)
{
    TfmTransaction dialog(dm, parent);
    dialog.LoadTransaction(T);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.SaveTransaction(T);
    return true;
}

void TfmTransaction::SetHost(const TTransactionDialogHost &host) { installedHost() = host; }

const TTransactionDialogHost &TfmTransaction::Host() { return installedHost(); }

void TfmTransaction::LoadTransaction(TTransaction &T)
{
    // A Date of 0 counts as no date. A missing or invalid date, or one outside edDate's range,
    // falls back to today. For example, a date before edDate's minimum shows as today.
    const QDate date = T.Date != 0 ? ToQDate(T.Date) : QDate();
    const bool accepted
        = date.isValid() && date >= edDate->minimumDate() && date <= edDate->maximumDate();
    edDate->setDate(accepted ? date : QDate::currentDate());

    // The type is repaired first so that SelectType checks a real button. SelectType must fill the
    // list for that type before the category index is set, or the index would land in the wrong
    // list.
    FDm.FixTransactionType(&T);
    SelectType(T.TransactionType);
    const int type = DialogType();
    cbCategory->setCurrentIndex(FDm.GetCategoryIndex(type, T.Category));

    // Income and Refund show AmountIn; Expense shows AmountOut. For example, a refund with
    // AmountIn 5 shows 5 in the amount box.
    const bool moneyIn = type == ttIncome || type == ttRefund;
    edAmount->setValue(moneyIn ? T.AmountIn : T.AmountOut);
    edNotes->setPlainText(T.Notes);
}

void TfmTransaction::SaveTransaction(TTransaction &T)
{
    // The picker's position is passed, not a category id. Tdm maps it back using the type from
    // DialogType.
    FDm.AssignTransaction(&T, DateTimeFromQDate(edDate->date()), DialogType(),
        cbCategory->currentIndex(), edAmount->value(), edNotes->notes());
}

int TfmTransaction::DialogType() const
{
    if (rbInFlow->isChecked())
        return ttIncome;
    if (rbRefund->isChecked())
        return ttRefund;
    return ttExpense;
}

void TfmTransaction::SelectType(int aType)
{
    // setChecked on a button that is already checked emits no toggled signal, so typeClicked is
    // called directly. That happens when loading an expense, because Expense starts checked.
    QRadioButton *button = aType == ttIncome ? rbInFlow : aType == ttRefund ? rbRefund : rbOutFlow;
    if (button->isChecked())
        typeClicked(button);
    else
        button->setChecked(true);
}

void TfmTransaction::typeClicked(QRadioButton *button)
{
    // Only Income uses the income list; Expense and Refund both use the expense list.
    const int categoryType = button == rbInFlow ? ctpIncome : ctpExpense;
    // Expense and Refund share the expense list: the category stays.
    if (cbCategory->count() > 0 && cbCategory->CategoryType() == categoryType)
        return;
    // Before the list is replaced, the current position is stored under the old type. Switching
    // Expense, then Income, then Expense again brings back the entry picked before. The count
    // check skips the empty list the dialog starts with.
    if (cbCategory->count() > 0)
        FLastIndexOfType[cbCategory->CategoryType()] = cbCategory->currentIndex();
    fillCategories(categoryType);
}

void TfmTransaction::fillCategories(int categoryType)
{
    cbCategory->LoadList(FDm.GetCategoryList(categoryType), categoryType);
    if (cbCategory->count() == 0)
        return;
    // The stored position is used only if it still fits the list, otherwise the first entry. For
    // example, a stored 7 with 5 entries selects 0.
    const int last = FLastIndexOfType.value(categoryType, 0);
    cbCategory->setCurrentIndex(last >= 0 && last < cbCategory->count() ? last : 0);
}

void TfmTransaction::addNewCategory()
{
    const TTransactionDialogHost &host = Host();
    // The picker's category type, so that a new category for a refund is
    // offered as an expense category and lands in this picker's list.
    const int newId = host.AddCategory ? host.AddCategory(cbCategory->CategoryType()) : -1;
    // An id of 0 or less, which includes an unset host returning -1, means nothing was added. The
    // picker returns to the entry it had before "add new" was chosen.
    if (newId <= 0) {
        cbCategory->RestoreIndexBeforeChoice();
        return;
    }
    // The program-wide refresh runs first. Then this picker is reloaded with the new id selected,
    // keeping the first visible row it had.
    if (host.RefreshAllCombos)
        host.RefreshAllCombos(newId);
    cbCategory->ResetCategories(
        FDm, cbCategory->CategoryType(), newId, cbCategory->LastFirstItemIndex());
}

// A host question replaces the built-in one for every amount, not only for 0. Without a host, any
// non-zero amount passes, and for 0 the built-in question defaults to No.
bool TfmTransaction::confirmAmount(double amount)
{
    const TTransactionDialogHost &host = Host();
    if (host.ConfirmAmount)
        return host.ConfirmAmount(amount);
    if (amount != 0)
        return true;
    return ShowMessageBox(kAmountNotSet,
               MessageBoxFlags::IconWarning | MessageBoxFlags::YesNo
                   | MessageBoxFlags::DefaultButton2)
        == MessageBoxResult::Yes;
}

void TfmTransaction::accept()
{
    // Save and amountEnter both pass through here. Answering No keeps the dialog open with its
    // values.
    if (!confirmAmount(edAmount->value()))
        return;
    QDialog::accept();
}

void TfmTransaction::amountEnter()
{
    // Enter in the amount box acts as Save. If the dialog stays open because the answer was No,
    // focus moves on to the category picker.
    btSave->click();
    cbCategory->setFocus();
}

void TfmTransaction::Translate(quint16 iKey, const QString &value)
{
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmTransaction::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    laDate->setText(FTexts[idDate]);
    laSecond->setText(FTexts[idCategory]);
    Label4->setText(FTexts[idAmount]);
    Label5->setText(FTexts[idNotes]);
    btSave->setText(FTexts[idSave]);
    btCancel->setText(FTexts[idCancel]);
    rbOutFlow->setText(FTexts[idExpense]);
    rbInFlow->setText(FTexts[idIncome]);
    rbRefund->setText(FTexts[idRefund]);
}
