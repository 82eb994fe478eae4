// SPDX-License-Identifier: GPL-3.0-or-later
// Dates whose order of day, month and year is not known in advance, as QIF
// and CSV statements write them: the expected order is tried first, then the
// others, and the order that fitted is reported back.
#pragma once

#include "base/date_time.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class TDateHelper {
public:
    // "m/d/y", "d/m/y", "y/m/d": index 0 month first, 1 day first, 2 year first.
    static const QStringList &GetDefaultDateFormats();
    // The locale's date separator first, then "/", "-", "." and "'".
    static const QStringList &GetDateSeparators();
    // The order at index i (a negative index counts as 0); "" past the end.
    static QString GetDateFormatByIndex(int index);
    static QString GetDateFormatByIndex(int index, const QStringList &formats);

    // True when s is a date in one of the orders, trying aDateFormat first and
    // then the others in list order (wrapping round); aDate and aDateFormat
    // then hold the date and the order that fitted. Unchanged on failure.
    static bool ConvertDate(QStringView s, TDateTime &aDate, QString &aDateFormat);
    static bool ConvertDate(
        QStringView s, TDateTime &aDate, QString &aDateFormat, const QStringList &dateFormats);

    // 1-12 for a text found in the locale's short or long name of a month; 0 if none.
    static int LocateMonth(QStringView s);
};
