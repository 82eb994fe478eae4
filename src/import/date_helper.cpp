// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/date_helper.h"

#include "import/number_text.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace {

// The locale's own date separator, read from its short date format; "/" when
// the format has none (the C locale writes "d MMM yyyy").
QString LocaleDateSeparator()
{
    // Example: a short format "dd.MM.yy" gives ".". Apostrophes are passed over because Qt date
    // formats use them to quote literal text.
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : format) {
        if (!c.isLetterOrNumber() && !c.isSpace() && c != QLatin1Char('\''))
            return QString(c);
    }
    return QStringLiteral("/");
}

bool IsBlank(QChar c) { return c.unicode() <= u' '; }

// Splits a date text into its parts: separators cut it like "/", blanks also
// cut it, and blanks next to a separator are dropped. Gives false unless there
// are exactly three parts.
bool SplitDateParts(QStringView s, std::array<QStringView, 3> &parts)
{
    // Separators are never digits, which make up most of a date.
    static const QString separators = [] {
        // Built once from the first character of each separator, so it keeps the locale of the
        // first call even if the locale changes later, unlike the month names.
        QString first;
        for (const QString &separator : TDateHelper::GetDateSeparators()) {
            if (!separator.isEmpty())
                first += separator.front();
        }
        return first;
    }();
    // A digit never counts as a separator, even if the locale's separator were one.
    auto isSeparator = [](QChar c) {
        return !(c >= u'0' && c <= u'9')
            && std::find(separators.begin(), separators.end(), c) != separators.end();
    };

    // count keeps rising past three so the caller can reject the text. Only the first three parts
    // are stored.
    int count = 0;
    auto add = [&](QStringView part) {
        if (count < 3)
            parts[static_cast<size_t>(count)] = part;
        ++count;
    };

    qsizetype pieceStart = 0;
    const qsizetype size = s.size();
    // The extra pass at i == size closes the last piece. Examples: "12 / 03 / 2024" gives "12",
    // "03" and "2024"; "3 Mar 2024" has no separator and gives its three words; "1//2024" gives an
    // empty middle part.
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && !isSeparator(s[i]))
            continue;
        // One piece between separators: its blank-separated words are parts;
        // a piece with no word at all is one empty part.
        const QStringView piece = s.sliced(pieceStart, i - pieceStart);
        bool anyWord = false;
        qsizetype w = 0;
        while (w < piece.size()) {
            while (w < piece.size() && IsBlank(piece[w]))
                ++w;
            const qsizetype wordStart = w;
            while (w < piece.size() && !IsBlank(piece[w]))
                ++w;
            if (w > wordStart) {
                add(piece.sliced(wordStart, w - wordStart));
                anyWord = true;
            }
        }
        if (!anyWord)
            add(QStringView());
        pieceStart = i + 1;
        if (count > 3)
            return false;
    }
    return count == 3;
}

// Positions of day, month and year in an order such as "d/m/y"; false when
// one of them is missing.
bool ReadOrder(const QString &order, int &dayAt, int &monthAt, int &yearAt)
{
    // Only the first letter of each of the first three parts counts, in either case. So "d/m/y"
    // and "DD/MM/YYYY" both give day 0, month 1 and year 2. A repeated letter keeps its first
    // position, so "d/d/y" fails for want of a month.
    dayAt = monthAt = yearAt = -1;
    int position = 0;
    // The parts between the "/", empty ones included, without making a list.
    for (qsizetype from = 0; from <= order.size(); ++position) {
        qsizetype slash = order.indexOf(QLatin1Char('/'), from);
        if (slash < 0)
            slash = order.size();
        const QStringView part = QStringView(order).sliced(from, slash - from);
        from = slash + 1;
        if (position < 3 && !part.isEmpty()) {
            const char16_t letter = part.front().toLower().unicode();
            int *slot = letter == u'd' ? &dayAt
                : letter == u'm'       ? &monthAt
                : letter == u'y'       ? &yearAt
                                       : nullptr;
            if (slot && *slot < 0)
                *slot = position;
        }
    }
    return dayAt >= 0 && monthAt >= 0 && yearAt >= 0;
}

bool TryOrder(const std::array<QStringView, 3> &parts, const QString &order, TDateTime &date)
{
    int dayAt, monthAt, yearAt;
    if (!ReadOrder(order, dayAt, monthAt, yearAt))
        return false;

    bool ok = false;
    const int day = ReadInt(parts[static_cast<size_t>(dayAt)], &ok);
    if (!ok || day <= 0)
        return false;

    int year = ReadInt(parts[static_cast<size_t>(yearAt)], &ok);
    if (!ok || year < 0)
        return false;
    // Two-digit years are windowed: 0 to 49 become 2000 to 2049, and 50 to 99 become 1950 to 1999.
    // So "24" is 2024 and "87" is 1987.
    if (year < 100)
        year += year < 50 ? 2000 : 1900;

    const QStringView monthText = parts[static_cast<size_t>(monthAt)];
    // A number is taken as the month even above 12, and IsValidDate then rejects it. Only text
    // that is not a positive number is looked up by name, as "Mar" in "3 Mar 2024" under "d/m/y".
    int month = ReadInt(monthText, &ok);
    if (!ok || month <= 0)
        month = TDateHelper::LocateMonth(monthText);
    if (month <= 0)
        return false;

    // IsValidDate rejects dates such as 31 April. Years above 9999 are refused before it.
    if (year > 9999 || !IsValidDate(year, month, day))
        return false;
    date = EncodeDate(year, month, day);
    return true;
}

struct TMonthNames {
    QLocale locale;
    std::array<QString, 12> shortNames;
    std::array<QString, 12> longNames;
};

// Month names are cached per thread and rebuilt whenever the default locale differs from the
// cached one. filled forces the first build even when the default is the C locale that the cache
// starts with.
const TMonthNames &MonthNames()
{
    thread_local TMonthNames names { QLocale(QLocale::C), {}, {} };
    thread_local bool filled = false;
    const QLocale current;
    if (!filled || !(current == names.locale)) {
        names.locale = current;
        for (int month = 1; month <= 12; ++month) {
            names.shortNames[month - 1] = current.monthName(month, QLocale::ShortFormat).toUpper();
            names.longNames[month - 1] = current.monthName(month, QLocale::LongFormat).toUpper();
        }
        filled = true;
    }
    return names;
}

} // namespace

const QStringList &TDateHelper::GetDefaultDateFormats()
{
    // Index 0 puts the month first, 1 the day first and 2 the year first, as GetDateFormatByIndex
    // hands them out.
    static const QStringList formats = QStringLiteral("m/d/y,d/m/y,y/m/d").split(QLatin1Char(','));
    return formats;
}

const QStringList &TDateHelper::GetDateSeparators()
{
    static const QStringList separators = [] {
        // The locale's separator comes first and the others follow without duplicates. The list is
        // built once.
        QStringList list { LocaleDateSeparator() };
        for (const char *separator : { "/", "-", ".", "'" }) {
            const QString text = QString::fromLatin1(separator);
            if (!list.contains(text))
                list.append(text);
        }
        return list;
    }();
    return separators;
}

QString TDateHelper::GetDateFormatByIndex(int index)
{
    return GetDateFormatByIndex(index, GetDefaultDateFormats());
}

QString TDateHelper::GetDateFormatByIndex(int index, const QStringList &formats)
{
    // A negative index means the first order; an index past the end gives an empty string.
    if (index < 0)
        index = 0;
    return index < formats.size() ? formats[index] : QString();
}

bool TDateHelper::ConvertDate(QStringView s, TDateTime &aDate, QString &aDateFormat)
{
    return ConvertDate(s, aDate, aDateFormat, GetDefaultDateFormats());
}

bool TDateHelper::ConvertDate(
    QStringView s, TDateTime &aDate, QString &aDateFormat, const QStringList &dateFormats)
{
    // A time of day after the date is dropped.
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    // Example: "03/12/2024 14:30" becomes "03/12/2024". A colon is looked for only after the first
    // blank.
    if (blank >= 0 && s.indexOf(QLatin1Char(':'), blank + 1) > blank)
        s = s.first(blank);

    std::array<QStringView, 3> parts;
    if (!SplitDateParts(s, parts) || dateFormats.isEmpty())
        return false;

    // The search starts at the caller's order, found case-insensitively, or at the first order if
    // it is not in the list, and goes round the list from there. Example: "13/02/2024" with
    // "m/d/y" fails that order and fits "d/m/y", which is written back with the date in the list's
    // own spelling.
    qsizetype start = 0;
    for (qsizetype i = 0; i < dateFormats.size(); ++i) {
        if (dateFormats[i] == aDateFormat
            || dateFormats[i].compare(aDateFormat, Qt::CaseInsensitive) == 0) {
            start = i;
            break;
        }
    }
    for (qsizetype k = 0; k < dateFormats.size(); ++k) {
        const QString &order = dateFormats[(start + k) % dateFormats.size()];
        TDateTime date = 0;
        if (TryOrder(parts, order, date)) {
            aDate = date;
            aDateFormat = order;
            return true;
        }
    }
    return false;
}

// Matches the upper-cased text as a substring of each short and long name, with months in calendar
// order, so the first match wins. With English names, "Mar" gives 3 and "Ju" gives 6, not 7. Empty
// text gives 0.
int TDateHelper::LocateMonth(QStringView s)
{
    if (s.isEmpty())
        return 0;
    const QString wanted = s.toString().toUpper();
    const TMonthNames &names = MonthNames();
    for (int month = 0; month < 12; ++month) {
        if (names.shortNames[month].contains(wanted) || names.longNames[month].contains(wanted))
            return month + 1;
    }
    return 0;
}
