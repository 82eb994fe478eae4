// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window of a statement being read: it appears only when reading
// takes a while, counts the transactions read so far and lets the user stop.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

class TfmImportLoading : public QWidget, public ITranslatable {
    Q_OBJECT

public:
    explicit TfmImportLoading(QWidget *owner = nullptr);
    ~TfmImportLoading() override;

    // The load callback of the readers: lmStart remembers the time, lmProgress
    // shows the window once the delay has passed and updates its count, lmEnd
    // hides it. False once the user pressed Cancel or closed the window.
    bool Loading(int loadmode, int progress);

    // How long reading may take before the window appears (500 ms).
    void SetShowDelay(int milliseconds) { FShowDelay = milliseconds; }
    bool Cancelled() const { return FCancelled; }
    QPushButton *CancelButton() const { return btCancel; }
    QLabel *CountLabel() const { return laProgress; }

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmImportLoading"); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void applyTexts();
    void showCount(int progress);

    TWindowTexts FTexts;
    QElapsedTimer FStarted;
    QElapsedTimer FLastUpdate;
    QElapsedTimer FLastEvents;
    int FShowDelay = 500;
    int FShownCount = -1;
    bool FCancelled = false;
    QLabel *laProgress;
    QPushButton *btCancel;
};
