// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/update_check_dialog.h"

#include "ui/widgets/dialog_helpers.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Ids of this window's translation section, matched by Translate and used by applyTexts.
enum TextId {
    idCaption = 64001,
    idMessage = 64002,
    idDoQuietly = 64003,
    idDoChecks = 64004,
    idCheck = 64005,
    idClose = 64006,
};
}

TfmUpdateCheck::TfmUpdateCheck(QWidget *parent)
    : QDialog(parent)
    , FTexts({
          { idCaption, QStringLiteral("Check for updates") },
          { idMessage,
              QStringLiteral("Would you like to check if an updated version is available "
                             "(internet connection is required)? If you have a firewall active, "
                             "please check its messages to let the application access our "
                             "website.") },
          { idDoQuietly, QStringLiteral("Check periodically and quietly") },
          { idDoChecks, QStringLiteral("Remind to check for updates") },
          { idCheck, QStringLiteral("Check") },
          { idClose, QStringLiteral("Close") },
      })
{
    setObjectName(QStringLiteral("fmUpdateCheck"));
    laMessage = NamedWidget<QLabel>(this, "laMessage");
    laMessage->setWordWrap(true);
    laMessage->setFixedWidth(360);
    ckDoQuietly = NamedWidget<QCheckBox>(this, "ckDoQuietly");
    ckDoChecks = NamedWidget<QCheckBox>(this, "ckDoChecks");
    btCheck = NamedWidget<QPushButton>(this, "btCheck");
    btClose = NamedWidget<QPushButton>(this, "btClose");
    btCheck->setDefault(true);
    btClose->setAutoDefault(false);
    // Check closes with Accepted and Close with kResultNo. Closing by the frame gives Rejected,
    // which Answer reports as Dismissed.
    connect(btCheck, &QPushButton::clicked, this, &QDialog::accept);
    connect(btClose, &QPushButton::clicked, this, [this] { done(kResultNo); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(laMessage);
    layout->addWidget(ckDoQuietly);
    layout->addWidget(ckDoChecks);
    layout->addLayout(ButtonRow({ btCheck, btClose }));
    FixDialogSize(this);

    applyTexts();
    RegisterWithTranslator(this);
}

TfmUpdateCheck::~TfmUpdateCheck() { UnregisterFromTranslator(this); }

// The boxes are filled before exec. Settings are copied back for Check and Close only, so a
// Dismissed answer leaves the caller's settings untouched, even if boxes were changed.
TUpdateQuestionAnswer TfmUpdateCheck::CheckForUpdate(
    TUpdateSettings &UpdateSettings, QWidget *parent)
{
    TfmUpdateCheck dialog(parent);
    dialog.SetSettings(UpdateSettings);
    dialog.exec();
    const TUpdateQuestionAnswer answer = dialog.Answer();
    if (answer != TUpdateQuestionAnswer::Dismissed)
        UpdateSettings = dialog.Settings();
    return answer;
}

void TfmUpdateCheck::SetSettings(const TUpdateSettings &settings)
{
    ckDoChecks->setChecked(settings.DoChecks);
    ckDoQuietly->setChecked(settings.DoQuietly);
}

TUpdateSettings TfmUpdateCheck::Settings() const
{
    // The initializer order has to match the field order of TUpdateSettings, or the two flags
    // would swap.
    return { ckDoChecks->isChecked(), ckDoQuietly->isChecked() };
}

TUpdateQuestionAnswer TfmUpdateCheck::Answer() const
{
    // Any result other than Accepted or kResultNo, such as the frame's Rejected, becomes
    // Dismissed.
    switch (result()) {
    case QDialog::Accepted:
        return TUpdateQuestionAnswer::Check;
    case kResultNo:
        return TUpdateQuestionAnswer::Close;
    default:
        return TUpdateQuestionAnswer::Dismissed;
    }
}

void TfmUpdateCheck::keyPressEvent(QKeyEvent *event)
{
    // A plain Escape clicks Close, so it yields kResultNo and the boxes are kept, instead of
    // QDialog's reject, which would be Dismissed. Escape with modifiers, and every other key, go
    // to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btClose->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmUpdateCheck::Translate(quint16 iKey, const QString &value)
{
    // The controls are refreshed only when FTexts.Set returns true for the key.
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmUpdateCheck::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    laMessage->setText(FTexts[idMessage]);
    ckDoQuietly->setText(FTexts[idDoQuietly]);
    ckDoChecks->setText(FTexts[idDoChecks]);
    btCheck->setText(FTexts[idCheck]);
    btClose->setText(FTexts[idClose]);
}
