// SPDX-License-Identifier: GPL-3.0-or-later
// The backups of the current budget file, newest first with their figures;
// a chosen one shown read-only by month and compared with the current file,
// so the user sees what a restore would bring back and lose before choosing
// it. Restoring itself is left to the caller.
#pragma once

#include "base/date_time.h"
#include "maintenance/backup_catalog.h"

#include <QDialog>
#include <QHash>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TDataGrid;
class TDataSet;
class Tdm;

class TfmBackupBrowser : public QDialog {
    Q_OBJECT

public:
    explicit TfmBackupBrowser(Tdm &dm, QWidget *parent = nullptr);
    ~TfmBackupBrowser() override;

    // Shows the window modally; the backup the user chose to restore, empty
    // when he closed it without.
    static QString ChooseBackup(Tdm &dm, QWidget *parent);

    // The file "Open a Backup File..." offers; a file dialog unless replaced.
    std::function<QString()> OnChooseFile;

    // Reads the list again and shows its newest backup.
    void LoadList();
    // Shows that backup (asking for its password when it needs one); false
    // when it could not be read.
    bool ShowBackup(const QString &fileName);
    // Shows the month of aDate of the shown backup.
    void ShowMonth(TDateTime aDate);

    QString ShownBackup() const { return FReader.FileName(); }
    QString ChosenBackup() const { return FChosen; }
    QTreeWidget *List() const { return twBackups; }
    TDataSet *Transactions() const { return FTransactions.get(); }
    TDataSet *Differences() const { return FDifferences.get(); }
    TMonthFigures MonthFigures() const { return FFigures; }
    QString ComparisonSummary() const;

private:
    QString text(int id) const;
    void addRow(const TBackupSummary &summary, int position);
    void listSelectionChanged();
    void fillComparison();
    void openFileClicked();
    void restoreClicked();
    void deleteClicked();
    void monthChosen(int index);

    Tdm &FDm;
    TBackupReader FReader;
    // Passwords typed for protected backups while the window is open.
    QHash<QString, QString> FPasswords;
    std::vector<TDateTime> FMonths;
    TMonthFigures FFigures;
    // Differences of each kind, by TTransactionDifference::TKind.
    std::array<int, 3> FCounts {};
    QString FChosen;
    bool FFilling = false;
    std::unique_ptr<TDataSet> FTransactions;
    std::unique_ptr<TDataSet> FDifferences;

    QTreeWidget *twBackups;
    QPushButton *btOpenFile;
    QPushButton *btRestore;
    QPushButton *btDelete;
    QPushButton *btClose;
    QTabWidget *pcBackup;
    QToolButton *btPriorMonth;
    QToolButton *btNextMonth;
    QComboBox *cbMonth;
    TDataGrid *grTransactions;
    QLabel *lbTotals;
    QLabel *lbComparison;
    TDataGrid *grComparison;
};
