// SPDX-License-Identifier: GPL-3.0-or-later
// Chooses the date range whose transactions Tools > Delete Transactions
// deletes. The main window counts, asks and deletes.
#pragma once

#include "base/date_time.h"
#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

struct TBulkDeleteRange {
    bool ok = false;
    TDateTime fromDate = 0;
    TDateTime toDate = 0;
};

class TfmBulkDelete : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    explicit TfmBulkDelete(QWidget *parent = nullptr);
    ~TfmBulkDelete() override;

    // Proposes the day of EarliestDate (today when it is below 1) to the end
    // of that year.
    static TBulkDeleteRange GetBulkDeleteRange(TDateTime EarliestDate, QWidget *parent = nullptr);

    void Propose(TDateTime EarliestDate);
    TDateTime FromDate() const;
    TDateTime ToDate() const;

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmBulkDelete"); }

private:
    void applyTexts();

    TWindowTexts FTexts;
    QLabel *laSelect;
    QLabel *laFrom;
    QDateEdit *DateTimePicker1;
    QLabel *laTo;
    QDateEdit *DateTimePicker2;
    QPushButton *btDelete;
    QPushButton *btCancel;
};
