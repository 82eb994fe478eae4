// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/schedule_dialog.h"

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

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keys into FTexts for every caption, label and button, plus the title of the zero-amount
// question.
enum TextId {
    idCaption = 27001,
    idStartDate = 27002,
    idCategory = 27003,
    idAmount = 27004,
    idNotes = 27005,
    idSchedule = 27006,
    idEndDate = 27007,
    idNoEndDate = 27008,
    idToday = 27009,
    idSave = 27010,
    idCancel = 27011,
    idExpense = 27012,
    idIncome = 27013,
    idHold = 27014,
    idSaveAndProcessHint = 27015,
    idSaveAndProcess = 27016,
    idAmountQuestionTitle = 27017,
};

// Used only when the caller gave no question of its own.
const QString kAmountNotSet = QStringLiteral("The recurring amount was not set. Continue?");

// The picker position offered when a record's kind has none.
constexpr int kMonthlyPosition = 7;
// Number of schedule types visible at once in the drop-down.
constexpr int kScheduleTypeRows = 12;
// Notes are capped at 198 characters.
constexpr int kNotesMaxLength = 198;
constexpr int kCategoryRowHeight = 14;
// Bounds passed to the amount editor's setRange.
constexpr double kAmountMinimum = -9999999999999.0;
constexpr double kAmountMaximum = 10000000000000.0;
// Colour handed to the TWindowMark in the top row.
const QColor kAqua(0, 255, 255);

} // namespace

// The steps must run in order: buildLayout places widgets that buildControls created, and
// applyTexts writes to all of them. FAmountQuestion starts with the default text until
// SetAmountQuestion replaces it.
TfmSchedule::TfmSchedule(Tdm &dm, const TTransactionDialogHost &host, QWidget *parent)
    : QDialog(parent)
    , FDm(dm)
    , FHost(host)
    , FAmountQuestion(kAmountNotSet)
    , FTexts({
          { idCaption, QStringLiteral("Recurring Transaction") },
          { idStartDate, QStringLiteral("Start &Date:") },
          { idCategory, QStringLiteral("&Category:") },
          { idAmount, QStringLiteral("&Amount:") },
          { idNotes, QStringLiteral("&Notes:") },
          { idSchedule, QStringLiteral("Sched&ule:") },
          { idEndDate, QStringLiteral("End Date:") },
          { idNoEndDate, QStringLiteral("no end date") },
          { idToday, QStringLiteral("Today") },
          { idSave, QStringLiteral("&Save") },
          { idCancel, QStringLiteral("Cancel") },
          { idExpense, QStringLiteral("&Expense") },
          { idIncome, QStringLiteral("&Income") },
          { idHold, QStringLiteral("Hold until confirmed") },
          { idSaveAndProcessHint, QStringLiteral("Enabled for schedules until today") },
          { idSaveAndProcess, QStringLiteral("Save && &Process") },
          { idAmountQuestionTitle, QStringLiteral("Recurring Transaction") },
      })
{
    setObjectName(QStringLiteral("fmSchedule"));
    buildControls();
    buildLayout();
    applyTexts();
    RegisterWithTranslator(this);
}

TfmSchedule::~TfmSchedule() { UnregisterFromTranslator(this); }

void TfmSchedule::buildControls()
{
    Shape1 = new TWindowMark(kAqua, this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    rbOutFlow = NamedWidget<QRadioButton>(this, "rbOutFlow");
    rbInFlow = NamedWidget<QRadioButton>(this, "rbInFlow");
    rbOutFlow->setChecked(true);
    // Only the button being switched on calls typeClicked. Each switch toggles both buttons, so
    // this gives one call instead of two.
    for (QRadioButton *button : { rbOutFlow, rbInFlow })
        connect(button, &QRadioButton::toggled, this, [this, button](bool checked) {
            if (checked)
                typeClicked(button);
        });

    laDate = NamedWidget<QLabel>(this, "laDate");
    edDate = NamedWidget<TDateBox>(this, "edDate");
    SpeedButton1 = NamedWidget<QToolButton>(this, "SpeedButton1");
    SpeedButton1->setAutoRaise(true);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfmSchedule::setToday);

    Label1 = NamedWidget<QLabel>(this, "Label1");
    ckEndDate = NamedWidget<QCheckBox>(this, "ckEndDate");
    Label2 = NamedWidget<QLabel>(this, "Label2");
    edDateEnd = NamedWidget<TDateBox>(this, "edDateEnd");
    connect(ckEndDate, &QCheckBox::clicked, this, &TfmSchedule::endDateClicked);
    // Both dates start at today, and any date change re-decides whether Save & Process is allowed.
    for (QDateEdit *picker : { edDate, edDateEnd }) {
        picker->setDate(QDate::currentDate());
        connect(picker, &QDateEdit::dateChanged, this, &TfmSchedule::checkDates);
    }

    laScheduleType = NamedWidget<QLabel>(this, "laScheduleType");
    cbScheduleType = NamedWidget<QComboBox>(this, "cbScheduleType");
    // The list order matters. LoadSchedule finds a position through GetScheduleIndexById, and
    // SaveSchedule hands the position back to AssignSchedule.
    cbScheduleType->addItems(FDm.ScheduleTypes);
    cbScheduleType->setMaxVisibleItems(kScheduleTypeRows);

    laSecond = NamedWidget<QLabel>(this, "laSecond");
    cbCategory = NamedWidget<TCategoryComboBox>(this, "cbCategory");
    cbCategory->SetItemHeight(kCategoryRowHeight);
    // Choosing "Add new..." in the category picker starts addNewCategory.
    connect(cbCategory, &TCategoryComboBox::addNewRequested, this, &TfmSchedule::addNewCategory);

    Label5 = NamedWidget<QLabel>(this, "Label5");
    edNotes = NamedWidget<TNotesEdit>(this, "edNotes");
    edNotes->setMaxLength(kNotesMaxLength);
    edNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Label4 = NamedWidget<QLabel>(this, "Label4");
    edAmount = NamedWidget<TCalcEdit>(this, "edAmount");
    // Two decimals within the fixed bounds.
    edAmount->setRange(kAmountMinimum, kAmountMaximum);
    edAmount->setDecimals(2);

    ckScheduleHold = NamedWidget<QCheckBox>(this, "ckScheduleHold");

    btSaveAndProcess = NamedWidget<QPushButton>(this, "btSaveAndProcess");
    btSave = NamedWidget<QPushButton>(this, "btSave");
    btCancel = NamedWidget<QPushButton>(this, "btCancel");
    btCancel->setAutoDefault(false);
    // Both save buttons go through finish with their own result code, so exec returns mrSave or
    // mrSaveAndProcess instead of Accepted.
    connect(btSave, &QPushButton::clicked, this, [this] { finish(mrSave); });
    connect(btSaveAndProcess, &QPushButton::clicked, this, [this] { finish(mrSaveAndProcess); });
    connect(btCancel, &QPushButton::clicked, this, &TfmSchedule::reject);
    // Enter in the amount box presses whichever button is the default now.
    connect(edAmount, &TCalcEdit::enterPressed, this,
        [this] { (btSaveAndProcess->isDefault() ? btSaveAndProcess : btSave)->click(); });

    laDate->setBuddy(edDate);
    laScheduleType->setBuddy(cbScheduleType);
    laSecond->setBuddy(cbCategory);
    Label5->setBuddy(edNotes);
    Label4->setBuddy(edAmount);
}

void TfmSchedule::buildLayout()
{
    auto *types = new QHBoxLayout;
    types->setSpacing(12);
    types->addWidget(Shape1);
    types->addSpacing(4);
    types->addWidget(rbOutFlow);
    types->addWidget(rbInFlow);
    types->addStretch();

    auto *startDate = new QHBoxLayout;
    startDate->addWidget(edDate, 1);
    startDate->addWidget(SpeedButton1);

    // The end-date picker lies over the "no end date" label.
    auto *endChoice = new QStackedLayout;
    // Index 0 is the "no end date" label and index 1 is the end picker. The lambda below switches
    // between them on toggled, so a setChecked in LoadSchedule also updates what is shown.
    endChoice->addWidget(Label2);
    endChoice->addWidget(edDateEnd);
    connect(ckEndDate, &QCheckBox::toggled, this,
        [endChoice](bool on) { endChoice->setCurrentIndex(on ? 1 : 0); });
    auto *endDate = new QHBoxLayout;
    endDate->addWidget(ckEndDate);
    endDate->addLayout(endChoice, 1);

    // Column 0 holds labels and column 1 stretches. row++ moves to the next row only after a row's
    // field is placed.
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(6);
    fields->setColumnStretch(1, 1);
    int row = 0;
    fields->addWidget(laDate, row, 0);
    fields->addLayout(startDate, row++, 1);
    fields->addWidget(Label1, row, 0);
    fields->addLayout(endDate, row++, 1);
    fields->addWidget(laScheduleType, row, 0);
    fields->addWidget(cbScheduleType, row++, 1);
    fields->addWidget(laSecond, row, 0);
    fields->addWidget(cbCategory, row++, 1);
    fields->addWidget(Label5, row, 0, Qt::AlignTop);
    fields->addWidget(edNotes, row++, 1);
    fields->addWidget(Label4, row, 0);
    fields->addWidget(edAmount, row++, 1);
    fields->addWidget(ckScheduleHold, row++, 1);
    edNotes->setFixedHeight(56);
    cbCategory->setMinimumWidth(220);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addLayout(types);
    layout->addLayout(fields);
    layout->addLayout(ButtonRow({ btSaveAndProcess, btSave, btCancel }));
    // Runs after every layout is attached, so the fixed size covers all the controls.
    FixDialogSize(this);

    // Tab order follows the visual order from top to bottom, ending at the buttons.
    setTabOrder(rbOutFlow, rbInFlow);
    setTabOrder(rbInFlow, edDate);
    setTabOrder(edDate, SpeedButton1);
    setTabOrder(SpeedButton1, ckEndDate);
    setTabOrder(ckEndDate, edDateEnd);
    setTabOrder(edDateEnd, cbScheduleType);
    setTabOrder(cbScheduleType, cbCategory);
    setTabOrder(cbCategory, edNotes);
    setTabOrder(edNotes, edAmount);
    setTabOrder(edAmount, ckScheduleHold);
    setTabOrder(ckScheduleHold, btSaveAndProcess);
    setTabOrder(btSaveAndProcess, btSave);
    setTabOrder(btSave, btCancel);
}

// Any result other than the two save codes, such as Cancel, Escape or closing the window, returns
// mrCancel without calling SaveSchedule. Only the type normalisation in LoadSchedule can have
// changed T by then.
int TfmSchedule::EditSchedule(TSchedule &T, Tdm &dm, const TTransactionDialogHost &host,
    const QString &amountQuestion, QWidget *parent)
{
    TfmSchedule dialog(dm, host, parent);
    if (!amountQuestion.isEmpty())
        dialog.SetAmountQuestion(amountQuestion);
    dialog.LoadSchedule(T);
    const int result = dialog.exec();
    if (result != mrSave && result != mrSaveAndProcess)
        return mrCancel;
    dialog.SaveSchedule(T);
    return result;
}

// A zero date means unset. The start date then shows today, and with no end date the end box is
// unchecked and its picker preset to today.
void TfmSchedule::LoadSchedule(TSchedule &T)
{
    edDate->setDate(T.Date != 0 ? ToQDate(T.Date) : QDate::currentDate());
    const bool hasEnd = T.EndDate != 0;
    ckEndDate->setChecked(hasEnd);
    edDateEnd->setDate(hasEnd ? ToQDate(T.EndDate) : QDate::currentDate());

    // Out-of-range types become ttExpense. This writes back into T.
    if (T.TransactionType <= 0 || T.TransactionType > ttRefund)
        T.TransactionType = ttExpense;
    // Refunds are shown, and saved, as expenses.
    QRadioButton *button = T.TransactionType == ttIncome ? rbInFlow : rbOutFlow;
    // If the button is already checked, setChecked would emit nothing, so typeClicked is called
    // directly to load the category list. Example: a fresh dialog already has Expense checked and
    // an empty picker.
    if (button->isChecked())
        typeClicked(button);
    else
        button->setChecked(true);
    // Runs after the list for the chosen type has been loaded.
    cbCategory->setCurrentIndex(FDm.GetCategoryIndex(DialogType(), T.Category));

    // A refund is shown under Expense but takes its amount from AmountIn. Example: a refund with
    // AmountIn 20 shows 20.
    const bool moneyIn = T.TransactionType == ttIncome || T.TransactionType == ttRefund;
    edAmount->setValue(moneyIn ? T.AmountIn : T.AmountOut);
    edNotes->setPlainText(T.Notes);
    ckScheduleHold->setChecked(T.Hold);

    const int position = FDm.GetScheduleIndexById(T.ScheduleType);
    // An unknown schedule id falls back to position 7.
    cbScheduleType->setCurrentIndex(position >= 0 ? position : kMonthlyPosition);
    // Sets the Save & Process enabled and default state for the loaded dates.
    checkDates();
}

// The end date is 0 when unchecked. The type comes from DialogType, so a refund is saved as an
// expense. Schedule and category are passed as combo positions, not ids.
void TfmSchedule::SaveSchedule(TSchedule &T)
{
    const TDateTime end = ckEndDate->isChecked() ? DateTimeFromQDate(edDateEnd->date()) : 0;
    FDm.AssignSchedule(&T, DateTimeFromQDate(edDate->date()), end, DialogType(),
        cbScheduleType->currentIndex(), cbCategory->currentIndex(), edAmount->value(),
        edNotes->notes(), ckScheduleHold->isChecked());
}

// Only Income and Expense can come out of the dialog.
int TfmSchedule::DialogType() const { return rbInFlow->isChecked() ? ttIncome : ttExpense; }

// Does nothing if the picker already holds this type's list. Otherwise it remembers the current
// position for the old type, loads the new list, and restores that type's remembered position, or
// 0 if there is none or it is out of range. Example: Expense at position 5, then Income, then back
// to Expense returns to position 5.
void TfmSchedule::typeClicked(QRadioButton *button)
{
    const int categoryType = button == rbInFlow ? ctpIncome : ctpExpense;
    if (cbCategory->count() > 0 && cbCategory->CategoryType() == categoryType)
        return;
    if (cbCategory->count() > 0)
        FLastIndexOfType[cbCategory->CategoryType()] = cbCategory->currentIndex();
    cbCategory->LoadList(FDm.GetCategoryList(categoryType), categoryType);
    const int last = FLastIndexOfType.value(categoryType, 0);
    if (cbCategory->count() > 0)
        cbCategory->setCurrentIndex(last >= 0 && last < cbCategory->count() ? last : 0);
}

// A result below 1 means nothing was added, so the picker's previous selection comes back. On
// success the other pickers are refreshed first, then this one is reloaded with the new id
// selected.
void TfmSchedule::addNewCategory()
{
    const int newId = FHost.AddCategory ? FHost.AddCategory(cbCategory->CategoryType()) : -1;
    if (newId < 1) {
        cbCategory->RestoreIndexBeforeChoice();
        return;
    }
    if (FHost.RefreshAllCombos)
        FHost.RefreshAllCombos(newId);
    cbCategory->ResetCategories(
        FDm, cbCategory->CategoryType(), newId, cbCategory->LastFirstItemIndex());
}

// Checking the end date also re-checks whether processing is allowed.
void TfmSchedule::endDateClicked()
{
    // A new end date starts no later than today.
    if (ckEndDate->isChecked() && edDateEnd->date() > QDate::currentDate())
        edDateEnd->setDate(QDate::currentDate());
    checkDates();
}

void TfmSchedule::setToday()
{
    edDate->setDate(QDate::currentDate());
    checkDates();
}

// The schedule is due when the start is not after today and, with an end date set, not after the
// end. Example: start tomorrow disables Save & Process and makes Save the default. Enter in the
// amount box follows this default.
void TfmSchedule::checkDates()
{
    const QDate start = edDate->date();
    const bool due
        = start <= QDate::currentDate() && (!ckEndDate->isChecked() || start <= edDateEnd->date());
    btSaveAndProcess->setEnabled(due);
    btSaveAndProcess->setDefault(due);
    btSave->setDefault(!due);
}

// A zero amount asks FAmountQuestion with No as the default. Any answer but Yes leaves the dialog
// open.
void TfmSchedule::finish(int result)
{
    if (edAmount->value() == 0
        && ShowMessageBox(FAmountQuestion,
               MessageBoxFlags::IconWarning | MessageBoxFlags::YesNo
                   | MessageBoxFlags::DefaultButton2,
               FTexts[idAmountQuestionTitle])
            != MessageBoxResult::Yes)
        return;
    done(result);
}

// Texts are reapplied only when FTexts.Set returns true.
void TfmSchedule::Translate(quint16 iKey, const QString &value)
{
    if (FTexts.Set(iKey, value))
        applyTexts();
}

// Save & Process also gets a tooltip that explains when it is enabled.
void TfmSchedule::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    rbOutFlow->setText(FTexts[idExpense]);
    rbInFlow->setText(FTexts[idIncome]);
    laDate->setText(FTexts[idStartDate]);
    SpeedButton1->setText(FTexts[idToday]);
    Label1->setText(FTexts[idEndDate]);
    Label2->setText(FTexts[idNoEndDate]);
    laScheduleType->setText(FTexts[idSchedule]);
    laSecond->setText(FTexts[idCategory]);
    Label5->setText(FTexts[idNotes]);
    Label4->setText(FTexts[idAmount]);
    ckScheduleHold->setText(FTexts[idHold]);
    btSaveAndProcess->setText(FTexts[idSaveAndProcess]);
    btSaveAndProcess->setToolTip(FTexts[idSaveAndProcessHint]);
    btSave->setText(FTexts[idSave]);
    btCancel->setText(FTexts[idCancel]);
}
