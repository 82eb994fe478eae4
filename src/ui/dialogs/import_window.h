// SPDX-License-Identifier: GPL-3.0-or-later
// The import window: reads a bank statement, lists every transaction with a
// check box, marks those already in the budget file, proposes categories from
// the file and from learned patterns, lets the user correct them and stores
// the ticked ones. A split transaction shows as its whole with its parts
// below it: the parts are ticked in its place unless they do not add up.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFileNameEdit;
class TParsedTransaction;
class TTransaction;
class TfmImportLoading;
class Tdm;
struct TDueOccurrence;
struct TStatementMatch;

class TfmImportTransactions : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Stores one transaction; its new id.
    using TAddTransProc = std::function<int(Tdm &dm, TTransaction *T)>;
    // Chooses the statement to read, starting in startFolder; empty when cancelled.
    using TFileChooser = std::function<QString(
        QWidget *parent, const QString &title, const QString &filter, const QString &startFolder)>;

    // What a "Proceed" did with the statement's entries; a split counts once
    // unless some of its parts were stored and others left unticked.
    struct TSummary {
        int Stored = 0;
        int AlreadyInBudget = 0;
        int LeftUnticked = 0;
    };

    explicit TfmImportTransactions(Tdm &dm, QWidget *parent = nullptr);
    ~TfmImportTransactions() override;

    // The import: the window modal, the file dialog at once; on "Proceed" every
    // ticked row goes to AddTransProc in one database transaction, then a
    // message sums up what was stored and skipped. The id of the last
    // transaction stored, or 0.
    static int ShowForImport(const TAddTransProc &AddTransProc, Tdm &dm, QWidget *parent = nullptr);
    // The file dialog of the import (a test may play it).
    static void SetFileChooser(const TFileChooser &chooser);
    // Runs the new-category dialog for a type; the new id, or -1. Unset: none.
    static void SetCategoryAdder(const std::function<int(int categoryType)> &adder);

    // Reads a statement into the list.
    void ShowFile(const QString &aFileName);
    // Ticks the selected row and gives it a category, then learns from it.
    void SetCategoryItem(int catid);
    void ClearListView();
    // Hands every ticked row to AddTransProc in list order; the last id.
    int AddImportedTransactions(const TAddTransProc &AddTransProc);
    // What the last AddImportedTransactions did.
    const TSummary &Summary() const { return FSummary; }
    // Double-click on a row: the transaction dialog, then learning.
    void EditRow(int row);

    // The rows as the list shows them.
    int RowCount() const;
    TTransaction *RowTransaction(int row) const;
    bool IsRowTicked(int row) const;
    void SetRowTicked(int row, bool ticked);
    QTreeWidgetItem *RowItem(int row) const;
    // What the budget file holds of the row (a split's members share it).
    const TStatementMatch &RowMatch(int row) const;
    // The recurring transaction's occurrence the row pays, or none.
    const TDueOccurrence *RowOccurrence(int row) const;
    void SelectRow(int row);
    // The category menu as the right button opens it.
    std::unique_ptr<QMenu> BuildCategoryMenu();

    TFileNameEdit *FileNameBox() const { return edFileName; }
    QPushButton *LoadButton() const { return btLoad; }
    QCheckBox *SelectAllBox() const { return chSelectAll; }
    QCheckBox *LearnBox() const { return chLearn; }
    QComboBox *DateBox() const { return cbDateFormat; }
    QLabel *DateLabel() const { return laDateFormat; }
    QTreeWidget *List() const { return lvTransactions; }
    QPlainTextEdit *SourceText() const { return meSource; }
    QTabWidget *Pages() const { return pcPages; }
    TfmImportLoading *LoadingWindow() const { return FLoading.get(); }

    void Translate(quint16 iKey, const QString &value) override;
    void PostTranslate() override;
    QString GetTranslateSectionName() const override
    {
        return QStringLiteral("TfmImportTransactions");
    }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildLayout();
    void applyTexts();
    void browseAndLoad();
    void loadNamedFile();
    void readStatement(const QString &fileName, const QString &extension);
    QList<QTreeWidgetItem *> unlistedRows() const;
    void showPendingSource();
    void TryImportCallback(std::unique_ptr<TParsedTransaction> PT);
    void matchRows();
    void matchOccurrences();
    void ChangeDateFormat();
    bool LoadingProgress(int loadmode, int progress);
    void AdaptParsedTransaction(std::unique_ptr<TParsedTransaction> PT, TTransaction &T);
    void FillTransactionListItem(QTreeWidgetItem *L, const TTransaction &T);
    void ApplyRules(int IgnoreItem, const QString &currentDescription);
    void Learn(const TTransaction &T);
    void paintRow(QTreeWidgetItem *L, int row, const TTransaction &T);
    void selectAllToggled(bool checked);
    void showCategoryMenu(const QPoint &position);
    void addNewCategory();
    void sizeColumns();
    int selectedRow() const;
    int addRow(std::unique_ptr<TParsedTransaction> PT, QTreeWidgetItem *whole);
    bool isCardPayment(const TTransaction &T) const;
    void rowTickChanged(QTreeWidgetItem *item, int column);
    bool defaultTick(int row) const;

    // A row's place in a split: the row of its whole for a part, the number
    // of parts that follow it for a whole.
    struct TRowSplit {
        int Whole = -1;
        int Parts = 0;
        bool PartsAddUp = true;
        bool Ticked = false; // as last seen, so that only a change of tick acts
    };

    Tdm &FDm;
    TWindowTexts FTexts;
    std::vector<std::unique_ptr<TTransaction>> FRows;
    std::vector<QTreeWidgetItem *> FItems;
    std::vector<TRowSplit> FSplits;
    std::vector<TStatementMatch> FMatches;
    // The due occurrences the statement may pay, and the one each row pays (-1: none).
    std::vector<TDueOccurrence> FOccurrences;
    std::vector<int> FRowOccurrences;
    TSummary FSummary;
    bool FSyncingTicks = false;
    std::unique_ptr<TfmImportLoading> FLoading;
    bool FActivated = false;
    // The file's text until the Source page first shows it.
    QString FPendingSource;
    TFileNameEdit *edFileName;
    QPushButton *btLoad;
    QLabel *laTip;
    QTabWidget *pcPages;
    QTreeWidget *lvTransactions;
    QPlainTextEdit *meSource;
    QCheckBox *chSelectAll;
    QCheckBox *chLearn;
    QLabel *laDateFormat;
    QComboBox *cbDateFormat;
    QPushButton *btProceed;
    QPushButton *btCancel;
};
