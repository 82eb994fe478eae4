// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/utilities.h"

#include "base/private_files.h"
#include "base/user_hooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <cmath>

namespace {

// A folder counts only when MakePrivatePath succeeds and the folder exists afterwards.
bool makeFolder(const QString &path) { return MakePrivatePath(path) && QDir(path).exists(); }

} // namespace

QString IncludeTrailingPathDelimiter(const QString &path)
{
    // Only "/" counts as a separator: "a" becomes "a/", "a/" stays, and an empty path becomes "/".
    if (path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString GetDataFolder(const QString &folderName, const QString &dialogTitle)
{
    // GetDocumentsFolder already ends in "/", so the folder name is appended directly.
    const QString inDocuments = GetDocumentsFolder() + folderName;
    if (makeFolder(inDocuments))
        return IncludeTrailingPathDelimiter(inDocuments);

    const QString besideProgram
        = IncludeTrailingPathDelimiter(QCoreApplication::applicationDirPath()) + folderName;
    if (makeFolder(besideProgram))
        return IncludeTrailingPathDelimiter(besideProgram);

    // The browser starts at the folder beside the program; when cancelled, that folder is returned
    // even though it could not be made.
    const QString chosen = UserHooks().BrowseForFolder(dialogTitle, besideProgram);
    return IncludeTrailingPathDelimiter(chosen.isEmpty() ? besideProgram : chosen);
}

QString GetDocumentsFolder()
{
    return IncludeTrailingPathDelimiter(GetSpecialFolder(QStandardPaths::DocumentsLocation));
}

QString GetSpecialFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

QString GetTempFolder() { return IncludeTrailingPathDelimiter(QDir::tempPath()); }

int ShowMessageBox(const QString &text, int flags, const QString &caption)
{
    return UserHooks().ShowMessageBox(text, flags, caption);
}

TDateTime AddMonthsKeepDay(int months, TDateTime date)
{
    const QDate day = ToQDate(DateOf(date));
    // Months counted from year 0: 31 January 2011 plus 1 gives 2011 * 12 + 0 + 1 = 24133, that is
    // year 2011, month 2.
    const int monthIndex = day.year() * 12 + day.month() - 1 + months;
    // Floor division keeps the arithmetic right for months before year 0 too.
    const int year = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
    // For monthIndex -1 the year is -((1 + 11) / 12) = -1 and the month -1 + 12 + 1 = 12, that is
    // December of year -1.
    const int month = monthIndex - year * 12 + 1;
    if (QDate::isValid(year, month, day.day()))
        return EncodeDate(year, month, day.day());
    // 31 January plus one month in 2011 gives 28 February at its last millisecond, the mark of a
    // day that had to be moved back.
    return EncodeDate(year, month, DaysInMonth(year, month)) + kLastMillisecondOfDay;
}

int YearMonthNumber(TDateTime date)
{
    const QDate day = ToQDate(date);
    return day.year() * 100 + day.month();
}

double ParseAmountText(const QString &text)
{
    // Negative only when both parentheses are present; "(12" stays positive.
    const bool negative = text.contains(QLatin1Char('(')) && text.contains(QLatin1Char(')'));
    QString cleaned = text;
    // Commas are always taken as thousands separators and removed, so "(1,234.50)" becomes
    // "1234.50".
    for (const QChar c : { QChar(u'('), QChar(u')'), QChar(u'$'), QChar(u'\u20AC'), QChar(u',') })
        cleaned.remove(c);

    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    const QString decimal = locale.decimalPoint();
    // The dot is then put into the locale's own decimal point: under a "," locale "1234.50"
    // becomes "1234,50", which reads as 1234.5 and, with the parentheses, gives -1234.5.
    if (decimal != QLatin1String(".")) {
        const qsizetype dot = cleaned.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            cleaned.replace(dot, 1, decimal);
    }
    bool ok = false;
    double value = locale.toDouble(cleaned.trimmed(), &ok);
    // The locale reads "inf" and "nan", which are no amounts.
    if (!ok || !std::isfinite(value))
        return 0;
    // A value already negative, as in "(-5)", is not flipped back to positive.
    if (negative && value > 0)
        value = -value;
    return value;
}

QString GetLocaleShortDateFormat()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    return format.isEmpty() ? QStringLiteral("M/d/yyyy") : format;
}

QString IfThenText(bool flag, const QString &whenTrue, const QString &whenFalse)
{
    return flag ? whenTrue : whenFalse;
}

void OpenDocument(const QString &pathOrAddress) { UserHooks().OpenDocument(pathOrAddress); }

void OpenUrl(const QString &address) { UserHooks().OpenUrl(address); }

QString FormatText(const QString &format, const QStringList &arguments)
{
    QString result;
    result.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A "%" as the last character is copied unchanged.
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            result += c;
            continue;
        }
        const QChar kind = format[i + 1];
        if (kind == QLatin1Char('%')) {
            result += QLatin1Char('%');
            ++i;
        } else if (kind == QLatin1Char('s') || kind == QLatin1Char('d')) {
            // Placeholders beyond the arguments give nothing: "%s of %d" with only "3" gives "3 of
            // ".
            if (next < arguments.size())
                result += arguments[next++];
            ++i;
        } else {
            // An unknown pair such as "%x" keeps its "%", and the "x" is copied in the next round.
            result += c;
        }
    }
    return result;
}
