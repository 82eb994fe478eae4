// SPDX-License-Identifier: GPL-3.0-or-later
// Dates and times as days since 30 December 1899, the time of day being the
// fraction. Budget files, totals and the recurring rules all count in whole
// days, so "day 0", "integral part" and 23:59:59.999 keep their meaning.
// Convert to QDate/QDateTime only at the edges (storage, display).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

using TDateTime = double;

// 23:59:59.999 as a fraction of a day.
constexpr double kLastMillisecondOfDay = 86399999.0 / 86400000.0;

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeDateTime(
    int year, int month, int day, int hour, int minute, int second, int millisecond = 0);
TDateTime DateTimeFromQDate(const QDate &date);
TDateTime DateTimeFromQDateTime(const QDateTime &dateTime);
QDate ToQDate(TDateTime value);
QDateTime ToQDateTime(TDateTime value);

TDateTime DateOf(TDateTime value);
double TimeOf(TDateTime value);
TDateTime Now();
TDateTime Today();
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);

// Storage forms: 'YYYY-MM-DD' for day columns, 'YYYY-MM-DD HH:MM:SS' for time stamps.
QString DateToIsoText(TDateTime value);
QString DateTimeToIsoText(TDateTime value);
// The storage form of a value: the day form when it has no time of day, else
// the time stamp form, so day columns compare correctly with day parameters.
QString DateTimeToStorageText(TDateTime value);
// Reads either storage form (also with a 'T' between date and time and with
// milliseconds); false in ok when the text is neither.
TDateTime IsoTextToDateTime(const QString &text, bool *ok = nullptr);

// The program-wide short date format (Qt notation), set at start from the locale.
QString ShortDateFormat();
void SetShortDateFormat(const QString &format);
QString FormatShortDate(TDateTime value);
