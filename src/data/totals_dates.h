// SPDX-License-Identifier: GPL-3.0-or-later
// Month bounds of the shown period as the totals and summaries use them.
#pragma once

#include "base/date_time.h"

// The first day of the month of d (no time of day).
inline TDateTime MonthStartOf(TDateTime d) { return EncodeDate(YearOf(d), MonthOf(d), 1); }

// The first day of the month after the month of d.
inline TDateTime NextMonthStartOf(TDateTime d)
{
    const int year = YearOf(d);
    const int month = MonthOf(d);
    return month == 12 ? EncodeDate(year + 1, 1, 1) : EncodeDate(year, month + 1, 1);
}

// The last moment (23:59:59.999) of the month of d.
inline TDateTime MonthEndOf(TDateTime d) { return NextMonthStartOf(d) - 1 + kLastMillisecondOfDay; }

// The whole months that a period from fromDate up to, not including, toDate
// touches: from the first day of fromDate's month up to, not including, the
// first day of the month after the period's last day.
struct TMonthRange {
    TDateTime Start;
    TDateTime End;
};

inline TMonthRange WholeMonthsOf(TDateTime fromDate, TDateTime toDate)
{
    return { MonthStartOf(fromDate), NextMonthStartOf(toDate - 1) };
}
