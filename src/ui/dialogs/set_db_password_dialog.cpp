// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/set_db_password_dialog.h"

#include "base/user_hooks.h"
#include "base/utilities.h"
#include "ui/widgets/dialog_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Ids of the texts in this window's translation section. Translate replaces a text by its id, and
// applyTexts pushes the current set into the controls. idMismatch is not placed on a control; it
// is read only when the two boxes differ.
enum TextId {
    idCaption = 22001,
    idNewPassword = 22002,
    idConfirm = 22003,
    idWarning = 22004,
    idSet = 22005,
    idCancel = 22006,
    idMismatch = 22007,
};
}

TfmSetDBPassword::TfmSetDBPassword(QWidget *parent)
    : QDialog(parent)
    , FTexts({
          { idCaption, QStringLiteral("Set Password") },
          { idNewPassword,
              QStringLiteral("Please enter new password for your database (or leave empty to "
                             "remove existing):") },
          { idConfirm, QStringLiteral("Please confirm new password:") },
          { idWarning,
              QStringLiteral("Warning: Please have this password saved in a safe place!") },
          { idSet, QStringLiteral("Set") },
          { idCancel, QStringLiteral("Cancel") },
          { idMismatch, QStringLiteral("Passwords in both text boxes should match.") },
      })
{
    setObjectName(QStringLiteral("fmSetDBPassword"));
    Label1 = NamedWidget<QLabel>(this, "Label1");
    Edit1 = NamedWidget<QLineEdit>(this, "Edit1");
    Label2 = NamedWidget<QLabel>(this, "Label2");
    Edit2 = NamedWidget<QLineEdit>(this, "Edit2");
    Label3 = NamedWidget<QLabel>(this, "Label3");
    Button1 = NamedWidget<QPushButton>(this, "Button1");
    Button2 = NamedWidget<QPushButton>(this, "Button2");
    // Both boxes are masked the same way, so the user has to type the password twice without
    // seeing it, and confirmWhenBothMatch compares the two.
    MaskPasswordBox(Edit1);
    MaskPasswordBox(Edit2);
    for (QLabel *label : { Label1, Label3 }) {
        label->setWordWrap(true);
        label->setMinimumWidth(320);
    }
    Label3->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Set is the default button, so Enter in either box runs the match check. Cancel never takes
    // over Enter, even when it has focus.
    Button1->setDefault(true);
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TfmSetDBPassword::confirmWhenBothMatch);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addWidget(Label2);
    layout->addWidget(Edit2);
    layout->addWidget(Label3);
    layout->addLayout(ButtonRow({ Button1, Button2 }));

    applyTexts();
    RegisterWithTranslator(this);
}

TfmSetDBPassword::~TfmSetDBPassword() { UnregisterFromTranslator(this); }

// The dialog lives on the stack for a single question. Edit1 is read only after accept, and
// confirmWhenBothMatch allows accept only when both boxes agree, so Edit2 is never read here. An
// empty text still returns true, with an empty password. On cancel, password is left as it was.
bool TfmSetDBPassword::GetPassword(QString &password, QWidget *parent)
{
    TfmSetDBPassword dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    password = dialog.Edit1->text();
    return true;
}

void TfmSetDBPassword::confirmWhenBothMatch()
{
    // The comparison is exact, with no trimming, so "abc" and "abc " differ. The message is shown
    // and the dialog stays open.
    if (Edit1->text() != Edit2->text()) {
        ShowMessageBox(FTexts[idMismatch], MessageBoxFlags::IconInformation);
        return;
    }
    accept();
}

void TfmSetDBPassword::Translate(quint16 iKey, const QString &value)
{
    // Only when FTexts.Set returns true for the key are all texts pushed to the controls again.
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmSetDBPassword::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    Label1->setText(FTexts[idNewPassword]);
    Label2->setText(FTexts[idConfirm]);
    Label3->setText(FTexts[idWarning]);
    Button1->setText(FTexts[idSet]);
    Button2->setText(FTexts[idCancel]);
}
