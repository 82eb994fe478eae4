// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/db_password_dialog.h"

#include "ui/widgets/dialog_helpers.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shows a modal prompt for a database password. GetPassword builds the dialog, shows the file
// path, with its alias above it, and a notice only when they are given, runs it, and writes the
// entered text out only on OK. The texts live in FTexts under the TextId numbers and are reapplied
// when Translate changes one.
enum TextId { idCaption = 17001, idPrompt = 17002, idOk = 17003, idCancel = 17004 };
}

TfmDBPassword::TfmDBPassword(QWidget *parent)
    : QDialog(parent)
    , FTexts({
          { idCaption, QStringLiteral("Database is protected") },
          { idPrompt, QStringLiteral("Please enter the password for your database:") },
          { idOk, QStringLiteral("OK") },
          { idCancel, QStringLiteral("Cancel") },
      })
{
    setObjectName(QStringLiteral("fmDBPassword"));
    lbNotice = NamedWidget<QLabel>(this, "lbNotice");
    // Both information labels stay hidden until GetPassword has text for them, so empty ones take
    // no space.
    lbNotice->setWordWrap(true);
    lbNotice->hide();
    lbFile = NamedWidget<QLabel>(this, "lbFile");
    lbFile->setWordWrap(true);
    // Plain text keeps characters in a file path from being read as rich-text markup.
    lbFile->setTextFormat(Qt::PlainText);
    lbFile->hide();
    Label1 = NamedWidget<QLabel>(this, "Label1");
    Edit1 = NamedWidget<QLineEdit>(this, "Edit1");
    MaskPasswordBox(Edit1);
    Button1 = NamedWidget<QPushButton>(this, "Button1");
    Button2 = NamedWidget<QPushButton>(this, "Button2");
    // Enter confirms with OK, and the Cancel button never becomes the default when focused.
    Button1->setDefault(true);
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbNotice);
    layout->addWidget(lbFile);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(ButtonRow({ Button1, Button2 }));
    Edit1->setMinimumWidth(280);
    FixDialogSize(this);

    applyTexts();
    RegisterWithTranslator(this);
}

TfmDBPassword::~TfmDBPassword() { UnregisterFromTranslator(this); }

bool TfmDBPassword::GetPassword(QString &password, QWidget *parent, const QString &notice,
    const QString &fileName, const QString &alias)
{
    TfmDBPassword dialog(parent);
    // Several files may be protected: the prompt says which one it is for.
    if (!fileName.isEmpty()) {
        const QString path = QDir::toNativeSeparators(fileName);
        // With alias "Home", the label shows "Home" above the path; without an alias, only the
        // path is shown, using the platform's separators.
        dialog.lbFile->setText(alias.isEmpty() ? path : alias + QLatin1Char('\n') + path);
        dialog.lbFile->show();
    }
    if (!notice.isEmpty()) {
        dialog.lbNotice->setText(notice);
        dialog.lbNotice->show();
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The entered text is copied only after OK; on cancel the caller's string is untouched.
    password = dialog.Edit1->text();
    return true;
}

void TfmDBPassword::Translate(quint16 iKey, const QString &value)
{
    // All four texts are reapplied when Set returns true.
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmDBPassword::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    Label1->setText(FTexts[idPrompt]);
    Button1->setText(FTexts[idOk]);
    Button2->setText(FTexts[idCancel]);
}
