// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers in statement files, read with the locale's number format.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

// Reads text (surrounding blanks allowed) as a number in the locale's format
// without thousands separators. Infinity and NaN are no amounts: such a text,
// like any unreadable one, gives 0 with ok false.
double ReadLocaleNumber(QStringView text, bool *ok = nullptr);

// The locale's decimal separator.
char16_t LocaleDecimalPoint();

// Replaces the first "." by the locale's decimal separator when that is not ".".
QString WithLocaleDecimalPoint(QString text);

// Reads text as QStringView::toInt does, with a fast path for the usual plain
// digits (one to nine of them); ok as toInt gives it.
int ReadInt(QStringView text, bool *ok);

// text.trimmed(), without the call when neither end can be a blank: printable
// ASCII is never one, and nearly every statement text starts and ends with it.
inline QStringView TrimBlanks(QStringView text)
{
    const auto plain = [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; };
    if (text.isEmpty() || (plain(text.front()) && plain(text.back())))
        return text;
    return text.trimmed();
}

// Holds the locale's number format for a whole statement, so that each number
// read meanwhile does not ask whether the default locale changed.
class TNumberFormatPin {
public:
    TNumberFormatPin();
    ~TNumberFormatPin();
    TNumberFormatPin(const TNumberFormatPin &) = delete;
    TNumberFormatPin &operator=(const TNumberFormatPin &) = delete;
};
