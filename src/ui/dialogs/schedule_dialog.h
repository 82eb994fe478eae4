// SPDX-License-Identifier: GPL-3.0-or-later
// The recurring transaction dialog: type, start date, end date, schedule
// kind, category, notes, amount and the hold flag of one recurring
// transaction. It edits a record the caller owns and never touches the budget
// file; the caller stores it and decides what "Save && Process" does.
#pragma once

#include "i18n/translatable.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class TCalcEdit;
class TCategoryComboBox;
class TNotesEdit;
class TSchedule;
class TWindowMark;
class Tdm;

class TfmSchedule : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Results of EditSchedule.
    enum : int { mrSave = 1, mrCancel = 2, mrSaveAndProcess = 6 };

    // The host's AddCategory and RefreshAllCombos serve "Add new..." in the
    // category picker; its ConfirmAmount is not used (the question about an
    // amount of 0 is SetAmountQuestion's).
    TfmSchedule(Tdm &dm, const TTransactionDialogHost &host = TTransactionDialogHost(),
        QWidget *parent = nullptr);
    ~TfmSchedule() override;

    // Shows the dialog for T: mrSave or mrSaveAndProcess with T holding the
    // new values, or mrCancel with T as it was. An empty amountQuestion keeps
    // the built-in English one.
    static int EditSchedule(TSchedule &T, Tdm &dm,
        const TTransactionDialogHost &host = TTransactionDialogHost(),
        const QString &amountQuestion = QString(), QWidget *parent = nullptr);

    // The question asked before saving an amount of 0 (the answer must be Yes).
    void SetAmountQuestion(const QString &text) { FAmountQuestion = text; }

    // Fills the controls from T (a missing or unknown type becomes Expense).
    void LoadSchedule(TSchedule &T);
    // Writes the controls into T.
    void SaveSchedule(TSchedule &T);

    // 2 when Income is checked, else 1.
    int DialogType() const;

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmSchedule"); }

private:
    void buildControls();
    void buildLayout();
    void applyTexts();
    void typeClicked(QRadioButton *button);
    void addNewCategory();
    void endDateClicked();
    void setToday();
    // Enables "Save && Process" only for a start date that is already due.
    void checkDates();
    void finish(int result);

    Tdm &FDm;
    TTransactionDialogHost FHost;
    QString FAmountQuestion;
    TWindowTexts FTexts;
    // The entry last selected in the list of each category type.
    QHash<int, int> FLastIndexOfType;
    TWindowMark *Shape1;
    QRadioButton *rbOutFlow;
    QRadioButton *rbInFlow;
    QLabel *laDate;
    QDateEdit *edDate;
    QToolButton *SpeedButton1;
    QLabel *Label1;
    QCheckBox *ckEndDate;
    QLabel *Label2;
    QDateEdit *edDateEnd;
    QLabel *laScheduleType;
    QComboBox *cbScheduleType;
    QLabel *laSecond;
    TCategoryComboBox *cbCategory;
    QLabel *Label5;
    TNotesEdit *edNotes;
    QLabel *Label4;
    TCalcEdit *edAmount;
    QCheckBox *ckScheduleHold;
    QPushButton *btSaveAndProcess;
    QPushButton *btSave;
    QPushButton *btCancel;
};
