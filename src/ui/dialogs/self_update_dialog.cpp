// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/self_update_dialog.h"

#include "base/utilities.h"
#include "ui/widgets/dialog_helpers.h"
#include "ui/widgets/link_label.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
enum TextId {
    // Keys of this window's texts for Translate; the texts for other ids are also held in FTexts
    // and read through MessageText.
    idCaption = 31001,
    idNewVersion = 31002,
    idDetails = 31003,
    idUpdateNow = 31004,
    idLater = 31005,
};
}

// Besides the texts of the dialog itself, FTexts holds the messages served by MessageText, so
// those messages can be translated too.
TfmSelfUpdate::TfmSelfUpdate(QWidget *parent)
    : QDialog(parent)
    , FTexts({
          { idCaption, QStringLiteral("Auto Update") },
          { idNewVersion, QStringLiteral("New version %s is available!") },
          { idDetails, QStringLiteral("Additional details:") },
          { idUpdateNow, QStringLiteral("Update Now") },
          { idLater, QStringLiteral("Later") },
          { idUpToDate, QStringLiteral("The application is up to date") },
          { idNotAvailable, QStringLiteral("Updates are not available at this moment") },
          { idDownloadRefused,
              QStringLiteral("The downloaded update did not pass its integrity check and has "
                             "been deleted. Nothing was installed.") },
          { idVersionFileTooLarge,
              QStringLiteral("The update server sent a version file larger than %s. It was not "
                             "read.") },
          { idFromPackageManager,
              QStringLiteral("Updates for this installation come from your package manager.") },
          { idPackageManagerUpdate,
              QStringLiteral("Version %s is available. Your package manager installs updates for "
                             "this installation; the download page opens now.") },
          { idDownloadTooLarge,
              QStringLiteral("The download grew larger than %s and was stopped. Nothing was "
                             "installed.") },
      })
{
    setObjectName(QStringLiteral("fmSelfUpdate"));
    laVersion = NamedWidget<QLabel>(this, "laVersion");
    QFont bold = laVersion->font();
    bold.setBold(true);
    laVersion->setFont(bold);
    laDescription = NamedWidget<QLabel>(this, "laDescription");
    meDescription = NamedWidget<QPlainTextEdit>(this, "meDescription");
    meDescription->setReadOnly(true);
    meDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meDescription->setFixedSize(360, 100);
    www = NamedWidget<TLinkLabel>(this, "www");
    ProgressBar1 = NamedWidget<QProgressBar>(this, "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    // Hidden until FProceed reports its first position.
    ProgressBar1->hide();
    btUpdate = NamedWidget<QPushButton>(this, "btUpdate");
    btLater = NamedWidget<QPushButton>(this, "btLater");
    // Replacing an installed program may ask for the administrator's password.
    btUpdate->setIcon(style()->standardIcon(QStyle::SP_VistaShield));
    // Enter starts the update; Later is not an auto-default button, so it never takes Enter when
    // it has focus.
    btUpdate->setDefault(true);
    btLater->setAutoDefault(false);
    connect(btUpdate, &QPushButton::clicked, this, &TfmSelfUpdate::btUpdateClick);
    // Later goes through reject, which only records the choice while a download is running.
    connect(btLater, &QPushButton::clicked, this, &TfmSelfUpdate::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(laVersion);
    layout->addWidget(laDescription);
    layout->addWidget(meDescription);
    layout->addWidget(www);
    layout->addWidget(ProgressBar1);
    layout->addLayout(ButtonRow({ btUpdate, btLater }));
    FixDialogSize(this);

    applyTexts();
    RegisterWithTranslator(this);
}

TfmSelfUpdate::~TfmSelfUpdate() { UnregisterFromTranslator(this); }

int TfmSelfUpdate::ShowUpdate(const QString &aVersion, const QString &Description, bool,
    const TUpdateProceedProc &aProceedProc, const QString &ProductURL, QWidget *parent)
{
    TfmSelfUpdate dialog(parent);
    dialog.SetOffer(aVersion, Description, aProceedProc, ProductURL);
    // The result is the code given to done: Installed, Later or Failed.
    return dialog.exec();
}

void TfmSelfUpdate::SetOffer(const QString &aVersion, const QString &Description,
    const TUpdateProceedProc &aProceedProc, const QString &ProductURL)
{
    FVersion = aVersion;
    FProceed = aProceedProc;
    meDescription->setPlainText(Description);
    www->setText(ProductURL);
    // Relabels because the version is put into the heading's %s.
    applyTexts();
}

QString TfmSelfUpdate::MessageText(MessageId id)
{
    // Reads the text from a dialog built just for this, so the result is whatever that instance
    // holds once its constructor has registered it with the translator.
    const TfmSelfUpdate translated;
    return translated.FTexts[id];
}

void TfmSelfUpdate::btUpdateClick()
{
    if (!FProceed)
        return;
    // FProceed runs synchronously. The first callback shows progress from 0 to 100, the second
    // asks whether to stop (true once the user chose Later), and the third records a failure.
    btUpdate->setEnabled(false);
    // While FProceed runs, reject only records Later, so the dialog cannot close under the running
    // callbacks.
    FDownloading = true;
    const bool started = FProceed(
        [this](int position) {
            ProgressBar1->show();
            ProgressBar1->setValue(position);
        },
        [this] { return FResult == TUpdateOfferResult::Later; },
        [this] { FResult = TUpdateOfferResult::Failed; });
    FDownloading = false;
    // A started update closes with Installed. Otherwise a recorded Later or Failed closes with
    // that code, and with neither recorded the dialog stays open.
    if (started)
        done(TUpdateOfferResult::Installed);
    else if (FResult != 0)
        done(FResult);
}

void TfmSelfUpdate::reject()
{
    if (FDownloading) {
        // A Failed already recorded is kept. The stop callback then returns true, and
        // btUpdateClick closes the dialog once FProceed returns.
        if (FResult == 0)
            FResult = TUpdateOfferResult::Later;
        return;
    }
    done(TUpdateOfferResult::Later);
}

void TfmSelfUpdate::Translate(quint16 iKey, const QString &value)
{
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmSelfUpdate::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    laVersion->setText(FormatText(FTexts[idNewVersion], { FVersion }));
    laDescription->setText(FTexts[idDetails]);
    btUpdate->setText(FTexts[idUpdateNow]);
    btLater->setText(FTexts[idLater]);
}
