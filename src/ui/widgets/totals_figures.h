// SPDX-License-Identifier: GPL-3.0-or-later
// The figures the totals panels show, the colour scale of their rounded
// shapes and the texts built from them. No widgets here, so the rules can be
// checked on their own.
#pragma once

#include "base/date_time.h"

#include <QColor>
#include <QString>

class Tdm;
class TDataSet;

// The month's figures as the data module computed them last.
struct TTotalsFigures {
    double TotalIn = 0;
    double TotalOut = 0;
    double NetIncome = 0;
    double RunningTotal = 0;
    double ExpectedIn = 0;
    double ExpectedOut = 0;

    // Reads the fields; recomputes nothing.
    static TTotalsFigures From(const Tdm &dm);
    // Net income plus the expected income less the expected expenses.
    double ExpectedTotal() const { return NetIncome + ExpectedIn - ExpectedOut; }
};

// One day of the month.
struct TDayFigures {
    double Income = 0;
    double Expense = 0;
    double Refund = 0;

    // The entry of the day of month of day in dm.DailyTotals; all 0 without one.
    static TDayFigures From(const Tdm &dm, TDateTime day);
};

// Green when income is well above expenses, through yellow when they balance,
// to red when expenses are well above income; blue is always 104.
QColor CategoryChartColor(double expense, double income);

// The fill of a shape before its first figure (pale green).
inline const QColor kInitialShapeColor(170, 255, 170);

// A value label's text: thousands separators, two decimals, a minus sign.
QString FormatTotal(double value);
// The hint of the expected total: "net + expected in - expected out = total",
// negative amounts in parentheses.
QString ExpectedTotalHint(const TTotalsFigures &figures);

// The day the day line shows: the chosen day in single-day mode, else the day
// of the current transaction when there is one, else the calendar's day.
// Only the date part is returned.
TDateTime DayLineDate(
    const TDataSet *transactions, bool singleDayMode, TDateTime singleDay, TDateTime calendarDate);
