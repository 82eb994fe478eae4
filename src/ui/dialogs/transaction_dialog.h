// SPDX-License-Identifier: GPL-3.0-or-later
// The transaction dialog: type, date, category, notes and amount of one
// actual transaction. It edits a record the caller owns and never touches the
// budget file; the caller stores the record afterwards.
//
// The dialog borrows three things from the main window, which installs them
// once with TfmTransaction::SetHost: the question for an amount of 0, the
// add-category flow and the refresh of every category picker.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class TCalcEdit;
class TCategoryComboBox;
class TNotesEdit;
class TTransaction;
class TWindowMark;
class Tdm;

struct TTransactionDialogHost {
    // True to go on with this amount (asks when it is 0). Unset: the dialog
    // asks with its own built-in English question.
    std::function<bool(double amount)> ConfirmAmount;
    // Runs the add-category dialog for a category type; the new id, or -1
    // when none was added. Unset: nothing is added.
    std::function<int(int categoryType)> AddCategory;
    // Rebuilds every category picker of the program after a category was
    // added (the dialog refills its own). Unset: nothing.
    std::function<void(int newId)> RefreshAllCombos;
};

class TfmTransaction : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    TfmTransaction(Tdm &dm, QWidget *parent = nullptr);
    ~TfmTransaction() override;

    // Shows the dialog for T. True when the user saved: T then holds the new
    // values (its id, recurring ids and reference stay). False when
    // cancelled: T keeps its values, except that a record without a valid
    // type has been given one.
    static bool EditTransaction(TTransaction &T, Tdm &dm, QWidget *parent = nullptr);

    static void SetHost(const TTransactionDialogHost &host);
    static const TTransactionDialogHost &Host();

    // Fills the controls from T (after repairing its type).
    void LoadTransaction(TTransaction &T);
    // Writes the controls into T.
    void SaveTransaction(TTransaction &T);

    // 2 when Income is checked, 3 when Refund is checked, else 1.
    int DialogType() const;
    // Checks the button of a transaction type and fills the category picker.
    void SelectType(int aType);

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmTransaction"); }

protected:
    void accept() override;

private:
    void buildControls();
    void buildLayout();
    void applyTexts();
    void typeClicked(QRadioButton *button);
    void fillCategories(int categoryType);
    void addNewCategory();
    void amountEnter();
    bool confirmAmount(double amount);

    Tdm &FDm;
    TWindowTexts FTexts;
    // The entry last selected in the list of each category type.
    QHash<int, int> FLastIndexOfType;
    TWindowMark *Shape1;
    QRadioButton *rbOutFlow;
    QRadioButton *rbInFlow;
    QRadioButton *rbRefund;
    QLabel *laDate;
    QDateEdit *edDate;
    QLabel *laSecond;
    TCategoryComboBox *cbCategory;
    QLabel *Label5;
    TNotesEdit *edNotes;
    QLabel *Label4;
    TCalcEdit *edAmount;
    QPushButton *btSave;
    QPushButton *btCancel;
};
