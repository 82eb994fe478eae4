// SPDX-License-Identifier: GPL-3.0-or-later
// The Budget window: the plans of a year as a grid, categories by type and
// group down, the twelve months across, with totals per group, per type and
// per month. A cell edited is that month's plan; plain figures come from the
// category's every-month plan, bold ones are set for their month only.
// Changes are stored as they are made; the window has nothing to confirm.
#pragma once

#include "reports/budget_report.h"

#include <QDialog>

#include <array>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;
class Tdm;

class TfmBudget : public QDialog {
    Q_OBJECT

public:
    // Shows year with month's column current. texts: the report texts the
    // program's other reports share.
    TfmBudget(Tdm &dm, int year, int month, TReportTextSource texts, QWidget *parent = nullptr);
    ~TfmBudget() override;

    int Year() const;
    void SetYear(int year);
    // The month (1..12) of the current cell's column; 0 on the name or total column.
    int CurrentMonth() const;
    // The grid row of a category; -1 when it has none.
    int CategoryRow(int categoryId) const;
    // Re-reads the plans of the shown year.
    void Reload();

    // The grid's columns: the name, January..December, the year's total.
    static constexpr int kNameColumn = 0;
    static constexpr int kYearColumn = 13;
    // Item data: the amount of a plan or total (none: no plan).
    static constexpr int kAmountRole = Qt::UserRole + 1;

protected:
    // The CSV file to export to, suggested being a full path; empty when cancelled.
    virtual QString ChooseExportFile(const QString &suggested);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class TRowKind { Heading, GroupHeading, Category, GroupTotal, TypeTotal };
    struct TRow {
        TRowKind Kind = TRowKind::Category;
        int CategoryId = 0;
        QString Name;
        QString Group;
        std::array<std::optional<double>, 12> Plans {};
    };

    void buildRows();
    void fillCells();
    void updateButtons();
    void cellEdited(QTableWidgetItem *item);
    void clearSelectedOverrides();
    void fillFromLastYear();
    void copyPreviousMonth();
    void sameEveryMonth();
    void exportCsv(int month);
    QString text(int id) const;

    Tdm &FDm;
    TReportTextSource FReportTexts;
    std::vector<TRow> FRows;
    bool FFilling = false;
    QSpinBox *seYear;
    QTableWidget *grBudget;
    QLabel *laHint;
    QPushButton *btFillFromLastYear;
    QPushButton *btCopyPreviousMonth;
    QPushButton *btSameEveryMonth;
    QPushButton *btPrint;
    QPushButton *btExport;
    QPushButton *btClose;
};
