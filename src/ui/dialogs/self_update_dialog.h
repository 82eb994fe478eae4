// SPDX-License-Identifier: GPL-3.0-or-later
// The offer of a newer version: its number and description, a link to the
// product page, and Update Now, which downloads and installs it while a
// progress bar runs. Later puts the update off, or stops a running download.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"
#include "update/update_ui.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TLinkLabel;

class TfmSelfUpdate : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Texts of this window's section that other windows show as messages.
    enum MessageId {
        idUpToDate = 31006,
        idNotAvailable = 31007,
        idDownloadRefused = 31008,
        idVersionFileTooLarge = 31009,
        idDownloadTooLarge = 31010,
        idFromPackageManager = 30120,
        idPackageManagerUpdate = 30121,
    };

    explicit TfmSelfUpdate(QWidget *parent = nullptr);
    ~TfmSelfUpdate() override;

    // Shows the offer; one of TUpdateOfferResult: installed, later (or
    // stopped), failed. isUpdate is not used.
    static int ShowUpdate(const QString &aVersion, const QString &Description, bool isUpdate,
        const TUpdateProceedProc &aProceedProc, const QString &ProductURL, QWidget *parent);

    void SetOffer(const QString &aVersion, const QString &Description,
        const TUpdateProceedProc &aProceedProc, const QString &ProductURL);

    // A message text of this window in the current language.
    static QString MessageText(MessageId id);

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmSelfUpdate"); }

public slots:
    // Later, Escape and the window's frame: during a download they ask it to
    // stop, and the window closes once it has.
    void reject() override;

private:
    void btUpdateClick();
    void applyTexts();

    TWindowTexts FTexts;
    QString FVersion;
    TUpdateProceedProc FProceed;
    bool FDownloading = false;
    // The result the window closes with once the download returns; 0 while none.
    int FResult = 0;

    QLabel *laVersion;
    QLabel *laDescription;
    QPlainTextEdit *meDescription;
    TLinkLabel *www;
    QProgressBar *ProgressBar1;
    QPushButton *btUpdate;
    QPushButton *btLater;
};
