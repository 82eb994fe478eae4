// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/date_time.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Day 0, 30 December 1899, as a Julian day: a plain number is safe to use from
// other files' static initialisers.
constexpr qint64 kEpochJulianDay = 2415019;
// The time of day is this many milliseconds per whole day.
constexpr double kMillisecondsPerDay = 86400000.0;

// A function-local static, so it exists on first use from any initialiser; it holds M/d/yyyy until
// SetShortDateFormat replaces it.
QString &shortDateFormatStorage()
{
    static QString format = QStringLiteral("M/d/yyyy");
    return format;
}

} // namespace

TDateTime EncodeDate(int year, int month, int day)
{
    // An impossible date such as 31 February becomes 0 through DateTimeFromQDate.
    return DateTimeFromQDate(QDate(year, month, day));
}

TDateTime EncodeDateTime(
    int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    const double time = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
    // The parts are not range-checked; e.g. 12:00 adds 43200000 / 86400000 = 0.5 day.
    return EncodeDate(year, month, day) + time / kMillisecondsPerDay;
}

TDateTime DateTimeFromQDate(const QDate &date)
{
    // An invalid date gives 0, the same value as 30 December 1899, so the result cannot tell them
    // apart.
    if (!date.isValid())
        return 0;
    // E.g. 1 January 1900 is Julian day 2415021 and becomes 2.
    return static_cast<double>(date.toJulianDay() - kEpochJulianDay);
}

TDateTime DateTimeFromQDateTime(const QDateTime &dateTime)
{
    const QTime time = dateTime.time();
    // The clock time shown in the QDateTime's own zone is used; no offset is applied.
    return DateTimeFromQDate(dateTime.date()) + time.msecsSinceStartOfDay() / kMillisecondsPerDay;
}

QDate ToQDate(TDateTime value)
{
    // trunc, not floor: e.g. -1.25 is day -1, and timeOfDay reads its absolute fraction as a
    // quarter day.
    return QDate::fromJulianDay(kEpochJulianDay + static_cast<qint64>(std::trunc(value)));
}

namespace {

QTime timeOfDay(TDateTime value)
{
    // Rounding to the millisecond can reach a full day, e.g. for 0.9999999999; that is capped at
    // 23:59:59.999 instead of wrapping to midnight.
    const double fraction = std::fabs(value - std::trunc(value));
    int ms = static_cast<int>(std::llround(fraction * kMillisecondsPerDay));
    if (ms >= 86400000)
        ms = 86399999;
    return QTime::fromMSecsSinceStartOfDay(ms);
}

} // namespace

QDateTime ToQDateTime(TDateTime value) { return QDateTime(ToQDate(value), timeOfDay(value)); }

TDateTime DateOf(TDateTime value) { return std::trunc(value); }

double TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

TDateTime Now()
{
    // Finding the local offset reads the zone file each time. It changes only
    // on a whole second (or with the TZ variable), so it is looked up once per
    // second of the clock: an import stamps thousands of rows within one.
    thread_local qint64 lastSecond = std::numeric_limits<qint64>::min();
    thread_local std::string lastZone;
    thread_local TDateTime secondStart = 0;
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    // Floors toward minus infinity before 1970, so the millisecond remainder below is never
    // negative.
    const qint64 second = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
    const char *zone = std::getenv("TZ");
    // "\n" stands for no TZ at all, which differs from an empty one.
    const std::string_view zoneText = zone ? zone : "\n";
    // Recomputed only when the second or the TZ value changes; otherwise the cached start of the
    // second plus the elapsed milliseconds is returned.
    if (second != lastSecond || zoneText != lastZone) {
        // fromMSecsSinceEpoch gives local time, so the cached value is the local start of this
        // second.
        secondStart = DateTimeFromQDateTime(QDateTime::fromMSecsSinceEpoch(second * 1000));
        lastSecond = second;
        lastZone = zoneText;
    }
    return secondStart + (msecs - second * 1000) / kMillisecondsPerDay;
}

TDateTime Today() { return DateTimeFromQDate(QDate::currentDate()); }

int YearOf(TDateTime value) { return ToQDate(value).year(); }

int MonthOf(TDateTime value) { return ToQDate(value).month(); }

int DayOf(TDateTime value) { return ToQDate(value).day(); }

int DaysInMonth(int year, int month) { return QDate(year, month, 1).daysInMonth(); }

bool IsValidDate(int year, int month, int day) { return QDate::isValid(year, month, day); }

// The day and time as written, without a local QDateTime: that would read the
// zone file and move a time in the hour a clock skips.
namespace {

void appendDigits(QString &text, int value, int width)
{
    // Four slots: width is at most 4 and value non-negative with no more digits than width, which
    // the year check in isoText ensures.
    char16_t digits[4];
    for (int i = width - 1; i >= 0; --i, value /= 10)
        digits[i] = static_cast<char16_t>(u'0' + value % 10);
    text.append(QStringView(digits, width));
}

QString isoText(TDateTime value, bool withTime)
{
    const QDate date = ToQDate(value);
    // Invalid dates and years outside 1..9999 do not fit four fixed digits and take Qt's own
    // formatting instead.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return withTime ? ToQDateTime(value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                        : date.toString(QStringLiteral("yyyy-MM-dd"));
    QString text;
    text.reserve(withTime ? 19 : 10);
    appendDigits(text, date.year(), 4);
    text.append(QLatin1Char('-'));
    appendDigits(text, date.month(), 2);
    text.append(QLatin1Char('-'));
    appendDigits(text, date.day(), 2);
    if (withTime) {
        const QTime time = timeOfDay(value);
        text.append(QLatin1Char(' '));
        appendDigits(text, time.hour(), 2);
        text.append(QLatin1Char(':'));
        appendDigits(text, time.minute(), 2);
        text.append(QLatin1Char(':'));
        appendDigits(text, time.second(), 2);
    }
    return text;
}

} // namespace

QString DateToIsoText(TDateTime value) { return isoText(value, false); }

QString DateTimeToIsoText(TDateTime value) { return isoText(value, true); }

QString DateTimeToStorageText(TDateTime value)
{
    // A whole number gives the day form; any fraction, even one shown as 00:00:00, gives the time
    // stamp form.
    return TimeOf(value) == 0 ? DateToIsoText(value) : DateTimeToIsoText(value);
}

TDateTime IsoTextToDateTime(const QString &text, bool *ok)
{
    // Only the first three millisecond digits are captured; the rest are matched and dropped.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    // ok is cleared first, so every failing return below leaves it false.
    if (ok)
        *ok = false;
    if (!match.hasMatch())
        return 0;
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    if (!QDate::isValid(year, month, day))
        return 0;
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    const QString msText = match.captured(7);
    // Right-padding reads a fraction as written: '.5' gives 500 ms, '.05' gives 50.
    const int ms = msText.isEmpty() ? 0 : msText.leftJustified(3, QLatin1Char('0')).toInt();
    // Minutes and seconds have two digits, so only values 60 to 99 need rejecting here.
    if (hour > 23 || minute > 59 || second > 59)
        return 0;
    if (ok)
        *ok = true;
    return EncodeDateTime(year, month, day, hour, minute, second, ms);
}

QString ShortDateFormat() { return shortDateFormatStorage(); }

void SetShortDateFormat(const QString &format) { shortDateFormatStorage() = format; }

// Uses the program-wide format, not the locale's own.
QString FormatShortDate(TDateTime value) { return ToQDate(value).toString(ShortDateFormat()); }
