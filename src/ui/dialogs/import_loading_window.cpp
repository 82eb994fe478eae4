// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/import_loading_window.h"

#include "import/statement_callbacks.h"
#include "ui/widgets/dialog_helpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Keys of this window's texts, as used by Translate and applyTexts.
enum TextId {
    idCaption = 20001,
    idLoaded = 20002,
    idCancel = 20003,
};

// Once the window is shown, the count is redrawn at most every 500 ms, and only when it has
// changed.
constexpr int kUpdateInterval = 500;
// Readers report every line; a turn of events (Cancel, the list painting its
// new rows) is let through this often, not on each report.
constexpr int kEventInterval = 25;

} // namespace

TfmImportLoading::TfmImportLoading(QWidget *owner)
    : QWidget(owner,
        Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
    , FTexts({
          { idCaption, QStringLiteral("Loading the file...") },
          { idLoaded, QStringLiteral("Loaded so far:") },
          { idCancel, QStringLiteral("Cancel") },
      })
{
    setObjectName(QStringLiteral("fmImportLoading"));
    setWindowModality(Qt::ApplicationModal);
    laProgress = NamedWidget<QLabel>(this, "laProgress");
    laProgress->setMinimumWidth(220);
    btCancel = NamedWidget<QPushButton>(this, "btCancel");
    connect(btCancel, &QPushButton::clicked, this, [this] { FCancelled = true; });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(laProgress);
    layout->addWidget(btCancel, 0, Qt::AlignHCenter);
    applyTexts();
    RegisterWithTranslator(this);
}

TfmImportLoading::~TfmImportLoading() { UnregisterFromTranslator(this); }

bool TfmImportLoading::Loading(int loadmode, int progress)
{
    switch (loadmode) {
    // lmStart resets every timer, the shown count and the cancel flag, so the same window can
    // serve one file after another.
    case lmStart:
        FStarted.start();
        FLastEvents.start();
        // FLastUpdate stays invalid until the first showCount starts it.
        FLastUpdate.invalidate();
        FShownCount = -1;
        FCancelled = false;
        break;
    case lmProgress:
        // Events are processed at most every 25 ms, and that is the only way a Cancel click or a
        // close reaches FCancelled during a read. If lines are reported about every millisecond,
        // roughly one report in 25 lets events through.
        if (!FLastEvents.isValid() || FLastEvents.elapsed() >= kEventInterval) {
            QCoreApplication::processEvents();
            FLastEvents.start();
        }
        // The window appears only once FShowDelay ms have passed since lmStart, so a read that
        // ends sooner never shows it. After Cancel, the window is not updated again.
        if (!FCancelled && FStarted.isValid() && FStarted.elapsed() > FShowDelay) {
            if (!isVisible()) {
                showCount(progress);
                show();
                raise();
            } else if (progress != FShownCount && FLastUpdate.elapsed() > kUpdateInterval) {
                showCount(progress);
            }
        }
        // This return value is what tells the readers to stop: it is false after Cancel or after
        // the window is closed.
        return !FCancelled;
    case lmEnd:
        hide();
        // Invalidating FStarted marks that no read is running, so closeEvent no longer sets
        // FCancelled.
        FStarted.invalidate();
        break;
    default:
        break;
    }
    return true;
}

void TfmImportLoading::showCount(int progress)
{
    laProgress->setText(FTexts[idLoaded] + QLatin1Char(' ') + QString::number(progress));
    FShownCount = progress;
    FLastUpdate.start();
}

void TfmImportLoading::closeEvent(QCloseEvent *event)
{
    // Closing the window while a file is read asks to stop, as Cancel does.
    if (FStarted.isValid())
        FCancelled = true;
    QWidget::closeEvent(event);
}

void TfmImportLoading::Translate(quint16 iKey, const QString &value)
{
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmImportLoading::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    btCancel->setText(FTexts[idCancel]);
    // Before the first count arrives, the label shows its text without a number.
    if (FShownCount >= 0)
        laProgress->setText(FTexts[idLoaded] + QLatin1Char(' ') + QString::number(FShownCount));
    else
        laProgress->setText(FTexts[idLoaded]);
}
