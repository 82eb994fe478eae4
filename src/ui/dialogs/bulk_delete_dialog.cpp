// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/bulk_delete_dialog.h"

#include "ui/widgets/date_box.h"
#include "ui/widgets/dialog_helpers.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs a modal dialog with two date pickers that chooses the range of days whose transactions get
// deleted. GetBulkDeleteRange builds the dialog, lets Propose fill both pickers from the earliest
// date, runs it, and on Delete returns the two picker dates with ok set; Cancel or closing the
// window returns the default range. The constructor creates the named widgets and layout, then
// applyTexts fills every caption from FTexts under the TextId keys. Translate replaces one text
// and reapplies them all while the dialog is registered with the translator, from construction to
// destruction.
enum TextId {
    idCaption = 14001,
    idSelect = 14002,
    idFrom = 14003,
    idTo = 14004,
    idDelete = 14005,
    idCancel = 14006,
};

// Puts a date into a picker; false when the picker refuses it.
bool setPickerDate(QDateEdit *picker, TDateTime day)
{
    // The converted date may be invalid or lie outside the picker's limits; rejecting both here
    // lets the caller fall back to another day instead.
    const QDate date = ToQDate(day);
    if (!date.isValid() || date < picker->minimumDate() || date > picker->maximumDate())
        return false;
    picker->setDate(date);
    return true;
}

} // namespace

TfmBulkDelete::TfmBulkDelete(QWidget *parent)
    : QDialog(parent)
    , FTexts({
          { idCaption, QStringLiteral("Delete Transactions") },
          { idSelect, QStringLiteral("Select transactions") },
          { idFrom, QStringLiteral("from:") },
          { idTo, QStringLiteral("to:") },
          { idDelete, QStringLiteral("Delete") },
          { idCancel, QStringLiteral("Cancel") },
      })
{
    setObjectName(QStringLiteral("fmBulkDelete"));
    laSelect = NamedWidget<QLabel>(this, "laSelect");
    laFrom = NamedWidget<QLabel>(this, "laFrom");
    laTo = NamedWidget<QLabel>(this, "laTo");
    DateTimePicker1 = NamedWidget<TDateBox>(this, "DateTimePicker1");
    DateTimePicker2 = NamedWidget<TDateBox>(this, "DateTimePicker2");
    // Both pickers hold today from the start, so they show a valid date even when Propose is never
    // called.
    for (QDateEdit *picker : { DateTimePicker1, DateTimePicker2 }) {
        picker->setDate(QDate::currentDate());
    }
    // The buddies tie each label to its picker, so a mnemonic in a translated label moves focus to
    // that picker.
    laFrom->setBuddy(DateTimePicker1);
    laTo->setBuddy(DateTimePicker2);
    btDelete = NamedWidget<QPushButton>(this, "btDelete");
    btCancel = NamedWidget<QPushButton>(this, "btCancel");
    // Enter triggers Delete; Cancel gives up auto-default so focusing it does not make it the
    // Enter button.
    btDelete->setDefault(true);
    btCancel->setAutoDefault(false);
    connect(btDelete, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setColumnStretch(1, 1);
    fields->addWidget(laFrom, 0, 0);
    fields->addWidget(DateTimePicker1, 0, 1);
    fields->addWidget(laTo, 1, 0);
    fields->addWidget(DateTimePicker2, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(laSelect);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(ButtonRow({ btDelete, btCancel }));
    setMinimumWidth(263);
    FixDialogSize(this);

    applyTexts();
    RegisterWithTranslator(this);
}

TfmBulkDelete::~TfmBulkDelete() { UnregisterFromTranslator(this); }

TBulkDeleteRange TfmBulkDelete::GetBulkDeleteRange(TDateTime EarliestDate, QWidget *parent)
{
    // The dialog lives on the stack, so returning destroys it and unregisters it from the
    // translator.
    TfmBulkDelete dialog(parent);
    dialog.Propose(EarliestDate);
    TBulkDeleteRange range;
    // Any result other than Accepted, closing the window included, leaves ok false and both dates
    // 0.
    if (dialog.exec() != QDialog::Accepted)
        return range;
    range.ok = true;
    range.fromDate = dialog.FromDate();
    range.toDate = dialog.ToDate();
    return range;
}

void TfmBulkDelete::Propose(TDateTime EarliestDate)
{
    const TDateTime today = Today();
    // A value below 1 counts as no earliest date and proposes today; otherwise only the day part
    // is kept.
    const TDateTime from = EarliestDate < 1 ? today : DateOf(EarliestDate);
    if (!setPickerDate(DateTimePicker1, from))
        setPickerDate(DateTimePicker1, today);
    // The end is derived from what the from picker actually shows, so falling back to today also
    // moves the proposed end to 31 December of today's year.
    const TDateTime shownFrom = DateTimeFromQDate(DateTimePicker1->date());
    if (!setPickerDate(DateTimePicker2, EncodeDate(YearOf(shownFrom), 12, 31)))
        setPickerDate(DateTimePicker2, today);
}

TDateTime TfmBulkDelete::FromDate() const { return DateTimeFromQDate(DateTimePicker1->date()); }

TDateTime TfmBulkDelete::ToDate() const { return DateTimeFromQDate(DateTimePicker2->date()); }

void TfmBulkDelete::Translate(quint16 iKey, const QString &value)
{
    // Texts are reapplied only when FTexts.Set returns true.
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmBulkDelete::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    laSelect->setText(FTexts[idSelect]);
    laFrom->setText(FTexts[idFrom]);
    laTo->setText(FTexts[idTo]);
    btDelete->setText(FTexts[idDelete]);
    btCancel->setText(FTexts[idCancel]);
}
