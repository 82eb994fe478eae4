// SPDX-License-Identifier: GPL-3.0-or-later
// The two charts of the Overview page: income and expenses of the last twelve
// months as bars, and the spending of a period by category or by group as a
// pie. Reading the figures, deciding the slices and drawing are kept apart so
// that each step can be checked on its own.
#pragma once

#include "base/date_time.h"

#include <QColor>
#include <QString>

#include <vector>

class QBarCategoryAxis;
class QChart;
class QChartView;
class QPainter;
class QRect;
class QValueAxis;
class TDataSet;
class Tdm;

// Month numbers: year * 12 + month - 1, as the month totals' ym column.
int MonthNumberOf(TDateTime date);
TDateTime MonthNumberStart(int month);
// The short month name, a comma and the two-digit year ("Mar,11").
QString MonthLabel(int month);
// Turns the axis' labels upright when they do not fit side by side in width.
void FitCategoryLabels(QBarCategoryAxis &axis, qreal width);

// Days from From up to, not including, To.
struct TDateRange {
    TDateTime From = 0;
    TDateTime To = 0;
};

// The texts the charts show, in English until the window gives its own.
struct TOverviewTexts {
    QString Income = QStringLiteral("Income");
    QString Expenses = QStringLiteral("Expenses");
    QString ExpensesFor = QStringLiteral("Expenses for");
    QString YearToDate = QStringLiteral("Year To Date");
    QString Last12Months = QStringLiteral("Last 12 Months");
    QString ByCategories = QStringLiteral("by categories");
    QString ByGroups = QStringLiteral("by groups");
    QString Unknown = QStringLiteral("Unknown");
    QString Unassigned = QStringLiteral("Unassigned");
    QString CategoryNumber = QStringLiteral("Category #");
    QString Other = QStringLiteral("Other");
    QString NetIncome = QStringLiteral("Net Income");
    QString Overspent = QStringLiteral("Overspent");
};

// ---- Totals overview (bars) ---------------------------------------------------

struct TMonthTotals {
    int Month = 0;
    QString Label;
    double Inflow = 0;
    double Outflow = 0;
};

// The twelve months ending with the calendar's month.
TDateRange TotalsOverviewRange(TDateTime calendarDate);
// One entry for each of the twelve months ending with lastMonth, taken from
// month totals (ym, inflow, outflow) in month order; months without a row
// have zeros. Reads from the current row on.
std::vector<TMonthTotals> TakeMonthTotals(TDataSet &monthTotals, int lastMonth);
// A bar set shown beside the months' income and expenses (the plans).
struct TExtraBars {
    QString Name;
    QColor Color;
    QColor BorderColor;
    std::vector<double> Values; // one for each month
};
// Shows an income and an expenses bar set, each only when asked for, and the
// extra sets after them; with neither income nor expenses the chart stays
// empty. A chart that shows the same sets over the same months already only
// takes the new values, so that only the bars that changed are drawn again.
void ShowTotalsChart(QChart &chart, const std::vector<TMonthTotals> &months, bool income,
    bool expenses, const TOverviewTexts &texts, const std::vector<TExtraBars> &extra = {});
// Runs the month totals of the twelve months and gives one entry per month.
std::vector<TMonthTotals> ReadTotalsOverview(Tdm &dm, TDateTime calendarDate);

// ---- Expenses overview (pie) ----------------------------------------------------

enum class TPiePeriod { CurrentMonth, YearToDate, Last12Months };
enum class TPieGrouping { Categories, Groups };

struct TPieChoice {
    TPiePeriod Period = TPiePeriod::CurrentMonth;
    TPieGrouping Grouping = TPieGrouping::Categories;
    bool All = false; // else the ten biggest (nine beside a net income)
};

TDateRange ExpensesPieRange(TDateTime calendarDate, TPiePeriod period);
QString ExpensesPieTitle(
    TDateTime calendarDate, const TPieChoice &choice, const TOverviewTexts &texts);
// The spending of each category (catid) or group (groupname) as expense,
// negative for money spent.
QString ExpensesPieSql(TPieGrouping grouping);

struct TPieSlice {
    QString Label;
    QColor Color;
    double Value = 0;
};

struct TExpensesPie {
    QString Title;
    QString SpendingName;
    QString OverspendingName;
    double Income = 0;
    double Expense = 0; // money spent, positive
    std::vector<TPieSlice> Spending;
    // Income and Overspent when the spending is above the income, else empty.
    std::vector<TPieSlice> Overspending;
};

// Decides the slices from the spending rows (sorted, biggest spending
// first) and the period's income and expense. Colours come from the data
// module's colour table after MaxColorUsed; a category without a colour of
// its own keeps the one it is given for later charts.
TExpensesPie BuildExpensesPie(Tdm &dm, TDataSet &rows, const TPieChoice &choice, double income,
    double expense, const TOverviewTexts &texts);
// Runs the period's queries (through the data module's pie data set) and
// builds the pie.
TExpensesPie ReadExpensesPie(
    Tdm &dm, TDateTime calendarDate, const TPieChoice &choice, const TOverviewTexts &texts);
// Replaces the chart's series by the pie and, when there is overspending, a
// smaller second pie. sheetSize: the smaller side of the page, which sets
// the pies' radii.
void ShowExpensesChart(QChart &chart, const TExpensesPie &pie, int sheetSize);

// The label a pie slice shows beside it and the line the legend gives it.
QString PieSliceMark(const TPieSlice &slice, double total, bool withValue);
QString PieLegendText(const TPieSlice &slice);

// ---- Value axes ------------------------------------------------------------------

// A value axis over round steps, its labels with as many decimals as the
// step needs (money: never finer than a cent).
struct TValueAxisScale {
    double Min = 0;
    double Max = 1;
    int TickCount = 2;
    int Decimals = 0;
    // The axis's printf label format ("%.1f").
    QString LabelFormat() const;
};
// The scale that holds low..high in at most maxSteps steps of 1, 2 or 5
// times a power of ten. An empty span is widened to reach 0, and 0..0 reads
// 0..1.
TValueAxisScale ValueAxisScale(double low, double high, int maxSteps = 5);
// Gives the axis that range, ticks and label format.
void ApplyValueAxisScale(QValueAxis &axis, const TValueAxisScale &scale);

// Draws what the chart view shows onto a page, as large as fits with the
// view's proportions, centred across the page and from its top.
void RenderChartPage(QChartView &view, QPainter &painter, const QRect &page);
