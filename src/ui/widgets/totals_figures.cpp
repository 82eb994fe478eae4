// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/totals_figures.h"

#include "base/format_float.h"
#include "data/data_module.h"

#include <cmath>

TTotalsFigures TTotalsFigures::From(const Tdm &dm)
{
    return { dm.TotalIn, dm.TotalOut, dm.NetIncome, dm.RunningTotal, dm.ExpectedIn,
        dm.ExpectedOut };
}

TDayFigures TDayFigures::From(const Tdm &dm, TDateTime day)
{
    // The lookup goes by the day of the month. A day without an entry gives the all-zero figures.
    const TDailyTotal *entry = dm.DailyTotals.GetTotal(DayOf(day));
    if (!entry)
        return {};
    return { entry->Income, entry->Expense, entry->Refund };
}

namespace {

constexpr int kScaleLow = 102; // the component that fades, once the gap reaches a third
constexpr int kScaleSpan = 255 - kScaleLow;
constexpr int kBlue = 104;

// 255 for no gap, falling to kScaleLow as the gap grows to a third of larger.
int fadedComponent(double larger, double smaller)
{
    const double gap = larger - smaller;
    // Past a third of the larger amount the component stays at kScaleLow. Example: larger 300,
    // smaller 250, gap 50: 150 is not above 300, and 50 * 3 / 300 * 153 = 76.5, truncated to 76,
    // so the result is 179.
    if (gap * 3 > larger)
        return kScaleLow;
    return 255 - static_cast<int>(std::trunc(gap * 3 / larger * kScaleSpan));
}

} // namespace

QColor CategoryChartColor(double expense, double income)
{
    // A negative amount counts as the other side's.
    if (income < 0) {
        // Example: expense 50 and income -20 become expense 70 and income 0.
        expense -= income;
        income = 0;
    }
    if (expense < 0) {
        income -= expense;
        expense = 0;
    }
    // Nothing on either side gives full red and green, which is yellow.
    if (income == 0 && expense == 0)
        return QColor(255, 255, kBlue);
    // Income ahead keeps green at 255 and fades red. A tie goes to the last line with a gap of 0,
    // which gives 255, that is yellow.
    if (income > expense)
        return QColor(fadedComponent(income, expense), 255, kBlue);
    return QColor(255, fadedComponent(expense, income), kBlue);
}

QString FormatTotal(double value) { return FormatFloat(QStringLiteral(",0.00;-,0.00"), value); }

QString ExpectedTotalHint(const TTotalsFigures &figures)
{
    const auto amount
        = [](double value) { return FormatFloat(QStringLiteral(",0.00;(,0.00)"), value); };
    return QStringLiteral("%1 + %2 - %3 = %4")
        .arg(amount(figures.NetIncome), amount(figures.ExpectedIn), amount(figures.ExpectedOut),
            amount(figures.ExpectedTotal()));
}

TDateTime DayLineDate(
    const TDataSet *transactions, bool singleDayMode, TDateTime singleDay, TDateTime calendarDate)
{
    // Single-day mode wins over the grid's current row.
    if (singleDayMode)
        return DateOf(singleDay);
    // Takes the current row of an open, non-empty set. A missing or null date falls back to the
    // calendar.
    if (transactions && transactions->Active() && !transactions->IsEmpty()) {
        if (const TField *date = transactions->FindField(QStringLiteral("tdate"));
            date && !date->IsNull())
            return DateOf(date->AsDateTime());
    }
    return DateOf(calendarDate);
}
