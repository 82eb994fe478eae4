// SPDX-License-Identifier: GPL-3.0-or-later
// The window that finds transactions over the whole budget file: a search
// text matched as the Transactions page's search box matches it, optional
// days, type, category or group and amount range, the found rows in a
// sortable grid with their count and sums. What it does to a found row (go to
// it, edit, delete, print, export) the main window does through its own
// commands, so undo, totals and the views stay right. It loads only the
// latest found rows, and builds the file's word index between events, so
// neither a large file nor a common word keeps it from answering.
#pragma once

#include "data/transaction_search.h"
#include "data/transaction_words.h"
#include "i18n/translatable.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class TCalcEdit;
class TDataSet;
class TDataGrid;
class TDateBox;
class TQuery;
class TSearchBox;
class Tdm;

struct TFindTransactionsCommands {
    // Shows the transaction in the main window, selected.
    std::function<void(int tid)> GoTo;
    // Edit the current row, delete the selected rows; 1 when something changed.
    std::function<int(TDataSet *found)> Edit;
    std::function<int(TDataGrid *grid)> Delete;
    std::function<void(TDataSet *found)> Print;
    // A save dialog for the export (suggested: a full path); empty when cancelled.
    std::function<QString(const QString &suggested)> ChooseExportFile;
};

class TfmFindTransactions : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    TfmFindTransactions(Tdm &dm, TFindTransactionsCommands commands, QWidget *parent = nullptr);
    ~TfmFindTransactions() override;

    // The conditions as the controls give them.
    TTransactionSearch Conditions() const;
    // Runs the search now (typing runs it after a short pause).
    void Search();
    TQuery *Found() const { return FFound.get(); }
    TDataGrid *Grid() const { return FGrid; }
    QString SummaryText() const;
    void ExportTo(const QString &fileName);
    void SetPrint(std::function<void(TDataSet *found)> print)
    {
        FCommands.Print = std::move(print);
    }
    // Rows of the word index built per step between events.
    void SetWordsStepRows(int rows) { FWordsStepRows = rows; }

    // Its texts are the data module's: it takes them again once the data
    // module has taken a new language's.
    void Translate(quint16, const QString &) override { }
    QString GetTranslateSectionName() const override { return QStringLiteral("TDM"); }
    void PostTranslate() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillChoices();
    void conditionsChanged();
    void goToCurrent();
    void editClicked();
    void deleteClicked();
    void exportClicked();
    void updateSummary();
    void applyTexts();
    void stepWords();
    void startWords();

    Tdm &FDm;
    TFindTransactionsCommands FCommands;
    std::unique_ptr<TQuery> FFound;
    TFoundTotals FTotals;
    QTimer *FPause;
    QTimer *FWordsStep;
    TWordsState FWords = TWordsState::Building;
    // The file the word index state belongs to.
    QString FWordsFile;
    int FWordsStepRows = kTransactionWordsStepRows;
    // A text search waits for the word index.
    bool FWaiting = false;
    QLabel *lbSearchFor;
    QLabel *lbType;
    QLabel *lbCategory;
    QLabel *lbAmount;
    TSearchBox *edText;
    QCheckBox *cbFrom;
    TDateBox *edFrom;
    QCheckBox *cbTo;
    TDateBox *edTo;
    QComboBox *cbType;
    QComboBox *cbCategory;
    TCalcEdit *edMinAmount;
    TCalcEdit *edMaxAmount;
    TDataGrid *FGrid = nullptr;
    QLabel *lbSummary;
    QPushButton *btEdit;
    QPushButton *btDelete;
    QPushButton *btPrint;
    QPushButton *btExport;
    QPushButton *btClose;
};
