// SPDX-License-Identifier: GPL-3.0-or-later
// The transaction list window: the transactions of one category (or of none,
// or all) over a month, the year up to a month or one day, with a search box,
// Edit and Delete. Editing and deleting go through the main window, which
// keeps its own views up to date.
#pragma once

#include "base/date_time.h"
#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

#include <memory>

class QPushButton;
class QToolButton;
class TDataGrid;
class TQuery;
class TSearchBox;
class TfmMain;

class TfmTransactionView : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // The ranges of ShowTransactionView.
    enum TViewRange { vrMonth = 1, vrYearToMonth = 2 };

    explicit TfmTransactionView(TfmMain &main, QWidget *parent = nullptr);
    ~TfmTransactionView() override;

    // viewRange 1: the month of aDate; 2: 1 January of its year to the end of
    // its month; else the day aDate. CategoryId > 0 a category, 0 the
    // transactions without one, < 0 all. Shown modally.
    static void ShowTransactionView(TfmMain &main, int viewRange, int CategoryId, TDateTime aDate);

    // Loads the rows; false when the query did not open.
    bool Open(int viewRange, int CategoryId, TDateTime aDate);
    TDateTime FromDate() const { return FFromDate; }
    TDateTime ToDate() const { return FToDate; }
    TQuery *DataSet() const { return FData.get(); }
    TDataGrid *Grid() const { return grTransactionsView; }

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override
    {
        return QStringLiteral("TfmTransactionView");
    }

private:
    void applyTexts();
    void updateCaption();
    void searchChanged(const QString &text);
    bool filterRecord();
    void editClicked();
    void deleteClicked();
    void rowDoubleClicked(int recNo);
    void refresh();

    TfmMain &FMain;
    TWindowTexts FTexts;
    std::unique_ptr<TQuery> FData;
    TDateTime FFromDate = 0;
    TDateTime FToDate = 0;
    int FCategoryId = -1;
    QString FSearchString;

    QToolButton *btTransactionEdit;
    QToolButton *btTransactionDelete;
    TSearchBox *edSearchTransactions;
    TDataGrid *grTransactionsView = nullptr;
    QPushButton *btClose;
};
