// SPDX-License-Identifier: GPL-3.0-or-later
// The report a crash left behind, offered once at the next start: a question
// first, then the report in a window from which it can be copied or sent.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfmCrashReport : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    explicit TfmCrashReport(QWidget *parent = nullptr);
    ~TfmCrashReport() override;

    // When a crash left a report in folder: asks whether to see it and shows
    // it on Yes. Either way the report is set aside, so it is offered once.
    // bugReportUrl is where Submit Bug/Suggestion leads. True when one was offered.
    static bool OfferPendingReport(
        const QString &folder, const QString &bugReportUrl, QWidget *parent = nullptr);

    void SetReport(const QString &text, const QString &keptAt, const QString &bugReportUrl);
    QString ReportText() const;

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmCrashReport"); }

    // The question of the offer, in the current language.
    QString OfferQuestion() const;

private:
    void applyTexts();

    TWindowTexts FTexts;
    QString FKeptAt;
    QString FBugReportUrl;
    QLabel *laMessage;
    QPlainTextEdit *meReport;
    QLabel *laKeptAt;
    QPushButton *btCopy;
    QPushButton *btSubmit;
    QPushButton *btClose;
};
