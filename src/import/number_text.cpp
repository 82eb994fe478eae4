// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/number_text.h"

#include <charconv>
#include <cmath>

namespace {

struct TNumberFormat {
    QLocale Base;
    QLocale Strict; // the same locale, refusing thousands separators
    bool PlainDigits = false; // ASCII digits, "-" and "+" as the locale writes them
    char16_t DecimalPoint = u'.';
};

thread_local int gPins = 0; // TNumberFormatPin objects alive on this thread

// Rebuilt only when the program's default locale changes.
const TNumberFormat &NumberFormat()
{
    thread_local TNumberFormat format;
    thread_local bool filled = false;
    if (filled && gPins > 0)
        return format;
    const QLocale current;
    if (!filled || !(current == format.Base)) {
        format.Base = current;
        format.Strict = current;
        format.Strict.setNumberOptions(QLocale::RejectGroupSeparator);
        const QString decimal = current.decimalPoint();
        format.PlainDigits = current.zeroDigit() == QLatin1String("0")
            && current.negativeSign() == QLatin1String("-")
            && current.positiveSign() == QLatin1String("+") && decimal.size() == 1;
        format.DecimalPoint = decimal.isEmpty() ? u'.' : decimal.front().unicode();
        filled = true;
    }
    return format;
}

// Reads the common shape of an amount, [+-]digits<decimal point>digits with
// either group of digits optional,
// directly; anything else is left to the locale. The results are the same:
// both round correctly.
bool ReadPlainNumber(QStringView text, char16_t decimalPoint, double &value)
{
    const qsizetype size = text.size();
    if (size == 0 || size > 64)
        return false;
    char ascii[64];
    qsizetype i = 0;
    bool digitsBefore = false, digitsAfter = false, point = false;
    if (text[0] == u'-' || text[0] == u'+') {
        ascii[0] = text[0] == u'-' ? '-' : '+';
        i = 1;
    }
    for (; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            ascii[i] = static_cast<char>(c);
            (point ? digitsAfter : digitsBefore) = true;
        } else if (c == decimalPoint && !point) {
            ascii[i] = '.';
            point = true;
        } else {
            return false;
        }
    }
    if (!digitsBefore && !digitsAfter)
        return false;
    const char *begin = ascii[0] == '+' ? ascii + 1 : ascii;
    const auto result = std::from_chars(begin, ascii + size, value);
    return result.ec == std::errc() && result.ptr == ascii + size;
}

} // namespace

TNumberFormatPin::TNumberFormatPin()
{
    NumberFormat(); // brought up to date before it is held
    ++gPins;
}

TNumberFormatPin::~TNumberFormatPin() { --gPins; }

double ReadLocaleNumber(QStringView text, bool *ok)
{
    const TNumberFormat &format = NumberFormat();
    text = TrimBlanks(text);
    double value = 0;
    bool read = format.PlainDigits && ReadPlainNumber(text, format.DecimalPoint, value);
    if (!read)
        value = format.Strict.toDouble(text, &read);
    if (!read || !std::isfinite(value)) {
        read = false;
        value = 0;
    }
    if (ok)
        *ok = read;
    return value;
}

QString WithLocaleDecimalPoint(QString text)
{
    const char16_t decimal = NumberFormat().DecimalPoint;
    if (decimal != u'.') {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            text[dot] = QChar(decimal);
    }
    return text;
}

char16_t LocaleDecimalPoint() { return NumberFormat().DecimalPoint; }

int ReadInt(QStringView text, bool *ok)
{
    const qsizetype size = text.size();
    if (size > 0 && size <= 9) {
        int value = 0;
        qsizetype i = 0;
        for (; i < size && text[i] >= u'0' && text[i] <= u'9'; ++i)
            value = value * 10 + (text[i].unicode() - u'0');
        if (i == size) {
            *ok = true;
            return value;
        }
    }
    return text.toInt(ok);
}
