// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/crash_report_dialog.h"

#include "base/application_identity.h"
#include "base/crash_handler.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "ui/widgets/dialog_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Offers a crash report left by an earlier run and shows it in a read-only window.
// OfferPendingReport returns false when PendingCrashReport finds nothing; otherwise it takes the
// report and its location with TakePendingCrashReport, asks the translated offer question, and on
// Yes hands text, location and bug-report link to SetReport and runs the dialog. Copy puts the
// report text on the clipboard; Submit does the same and then opens the link, and is disabled when
// there is none. Captions come from FTexts through applyTexts, which shows the kept-at line only
// when a location is known.
enum TextId {
    idCaption = 33001,
    idOffer = 33002,
    idMessage = 33003,
    idCopy = 33004,
    idSubmit = 33005,
    idClose = 33006,
    idKeptAt = 33007,
};

} // namespace

TfmCrashReport::TfmCrashReport(QWidget *parent)
    : QDialog(parent)
    , FTexts({
          { idCaption, QStringLiteral("Crash report") },
          { idOffer,
              QStringLiteral("%s stopped unexpectedly the last time it ran. A report of the fault "
                             "was saved. Would you like to see it?") },
          { idMessage,
              QStringLiteral("This report was written when the program stopped unexpectedly. "
                             "Sending it to us with a few words on what you were doing helps us "
                             "to find and fix the fault.") },
          { idCopy, QStringLiteral("Copy to clipboard") },
          { idSubmit, QStringLiteral("Submit Bug/Suggestion...") },
          { idClose, QStringLiteral("Close") },
          { idKeptAt, QStringLiteral("The report is kept in %s") },
      })
{
    setObjectName(QStringLiteral("fmCrashReport"));
    laMessage = NamedWidget<QLabel>(this, "laMessage");
    laMessage->setWordWrap(true);
    meReport = NamedWidget<QPlainTextEdit>(this, "meReport");
    meReport->setReadOnly(true);
    meReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-width font without line wrapping keeps the columns of the report lines aligned.
    meReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    laKeptAt = NamedWidget<QLabel>(this, "laKeptAt");
    laKeptAt->setWordWrap(true);
    // Makes the folder path selectable so it can be copied.
    laKeptAt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btCopy = NamedWidget<QPushButton>(this, "btCopy");
    btSubmit = NamedWidget<QPushButton>(this, "btSubmit");
    btClose = NamedWidget<QPushButton>(this, "btClose");
    btClose->setDefault(true);
    connect(btCopy, &QPushButton::clicked, this,
        [this] { QApplication::clipboard()->setText(ReportText()); });
    connect(btSubmit, &QPushButton::clicked, this, [this] {
        // The report is placed on the clipboard before the link opens, so it can be pasted into
        // the page.
        QApplication::clipboard()->setText(ReportText());
        OpenUrl(FBugReportUrl);
    });
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(laMessage);
    // Stretch 1 gives the report box all extra height when the window is resized.
    layout->addWidget(meReport, 1);
    layout->addWidget(laKeptAt);
    layout->addLayout(ButtonRow({ btCopy, btSubmit, btClose }));
    resize(640, 420);

    applyTexts();
    RegisterWithTranslator(this);
}

TfmCrashReport::~TfmCrashReport() { UnregisterFromTranslator(this); }

bool TfmCrashReport::OfferPendingReport(
    const QString &folder, const QString &bugReportUrl, QWidget *parent)
{
    // Checks for a pending report before anything is built, so a start without one shows nothing.
    if (PendingCrashReport(folder).isEmpty())
        return false;
    // Created before the question so OfferQuestion can use its current, possibly translated, text.
    TfmCrashReport dialog(parent);
    QString keptAt;
    // keptAt receives the report's location through the pointer, for the kept-at line.
    const QString report = TakePendingCrashReport(folder, &keptAt);
    const int answer = ShowMessageBox(
        dialog.OfferQuestion(), MessageBoxFlags::IconQuestion | MessageBoxFlags::YesNo);
    // Any answer other than Yes skips the window, yet the function still returns true since a
    // report was offered.
    if (answer == MessageBoxResult::Yes) {
        dialog.SetReport(report, keptAt, bugReportUrl);
        dialog.exec();
    }
    return true;
}

void TfmCrashReport::SetReport(
    const QString &text, const QString &keptAt, const QString &bugReportUrl)
{
    meReport->setPlainText(text);
    FKeptAt = keptAt;
    FBugReportUrl = bugReportUrl;
    btSubmit->setEnabled(!bugReportUrl.isEmpty());
    // Reapplied because the kept-at line depends on FKeptAt, set just above.
    applyTexts();
}

QString TfmCrashReport::ReportText() const { return meReport->toPlainText(); }

QString TfmCrashReport::OfferQuestion() const
{
    // FormatText puts the application title in place of the %s in the offer text.
    return FormatText(FTexts[idOffer], { kApplicationTitle });
}

void TfmCrashReport::Translate(quint16 iKey, const QString &value)
{
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmCrashReport::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    laMessage->setText(FTexts[idMessage]);
    btCopy->setText(FTexts[idCopy]);
    btSubmit->setText(FTexts[idSubmit]);
    btClose->setText(FTexts[idClose]);
    // Hidden when no location is known; its text is still set so a later SetReport only needs to
    // show it.
    laKeptAt->setVisible(!FKeptAt.isEmpty());
    laKeptAt->setText(FormatText(FTexts[idKeptAt], { QDir::toNativeSeparators(FKeptAt) }));
}
