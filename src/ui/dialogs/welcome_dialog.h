// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that adds or edits a budget file entry: create a new file, use
// an existing one or restore one from a backup, under an alias.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TBudgetFile;
class TFileNameEdit;
class Tdm;

class TfmWelcome : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    TfmWelcome(Tdm &dm, int dialogType, QWidget *parent = nullptr);
    ~TfmWelcome() override;

    // Shows the dialog for B. Confirmed: B takes the file name and alias of
    // the boxes, backup the backup box, and the result is the choice
    // (wcCreate, wcUseExisting, wcRestore). Left: wcLeft and B is unchanged.
    static int doWelcome(Tdm &dm, TBudgetFile &B, QString &backup, int DialogType, QWidget *parent);

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmWelcome"); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void applyTexts();
    // Radio button choice: remembers it, shows the backup box only for a
    // restore, and lets the file box ask for a new file only for a create.
    void choose(int choice);
    // The checks of Proceed; the first failure is shown and keeps the dialog open.
    void proceed();
    QString firstFailedCheck() const;

    Tdm &FDm;
    const TBudgetFile *FEntry = nullptr;
    int FDialogType;
    int FChoice = 0;
    TWindowTexts FTexts;
    QLabel *Label2;
    QRadioButton *rbCreate;
    QRadioButton *rbUse;
    QRadioButton *rbRestore;
    QLabel *laBackup;
    TFileNameEdit *edBackup;
    QLabel *Label1;
    TFileNameEdit *edDatabase;
    QLabel *Label3;
    QLineEdit *edAlias;
    QPushButton *btProceed;
    QPushButton *btExit;
};
