// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/format_float.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// 15 significant digits are what a double always holds, so more would show binary noise such as
// 2.67499999.
constexpr int kSignificantDigits = 15;
// Beyond this the picture format is dropped for the general form.
constexpr double kLargestPictureValue = 1e18;

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// The index just past the quoted text that starts at position, or the end.
qsizetype skipQuoted(QStringView text, qsizetype position)
{
    // position must be at a quote; an unclosed quote runs to the end of the text.
    const QChar quote = text[position];
    qsizetype end = position + 1;
    while (end < text.size() && text[end] != quote)
        ++end;
    return end < text.size() ? end + 1 : end;
}

struct Sections {
    std::array<QStringView, 3> parts;
    int count = 0;
};

// Splits into at most three parts, positive;negative;zero. E.g. '0.00;(0.00);-' gives three parts;
// a ';' inside quotes does not split.
Sections splitSections(QStringView format)
{
    Sections sections;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < format.size() && sections.count < 2) {
        if (isQuote(format[i])) {
            i = skipQuoted(format, i);
        } else if (format[i] == QLatin1Char(';')) {
            sections.parts[sections.count++] = format.mid(start, i - start);
            start = ++i;
        } else {
            ++i;
        }
    }
    // A third ';' and what follows belong to the zero section's text.
    sections.parts[sections.count++] = format.mid(start);
    return sections;
}

struct Layout {
    int integerPlaceholders = 0;
    int minimumIntegerDigits = 0;
    int decimalPlaceholders = 0;
    int minimumDecimals = 0;
    bool thousands = false;
};

// Counts placeholders on each side of the first point; any ',' turns on grouping. minimumDecimals
// is the place of the last '0' after the point, minimumIntegerDigits counts from the first '0'
// before it. E.g. '#,##0.0#' gives 4 integer placeholders, 1 minimum integer digit, 2 decimal
// placeholders and 1 minimum decimal.
Layout scanLayout(QStringView section)
{
    Layout layout;
    bool afterPoint = false;
    int firstIntegerZero = -1;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        if (isQuote(c)) {
            i = skipQuoted(section, i);
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                ++layout.decimalPlaceholders;
                if (c == QLatin1Char('0'))
                    layout.minimumDecimals = layout.decimalPlaceholders;
            } else {
                if (c == QLatin1Char('0') && firstIntegerZero < 0)
                    firstIntegerZero = layout.integerPlaceholders;
                ++layout.integerPlaceholders;
            }
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            layout.thousands = true;
        }
        ++i;
    }
    if (firstIntegerZero >= 0)
        layout.minimumIntegerDigits = layout.integerPlaceholders - firstIntegerZero;
    return layout;
}

// The digits of a non-negative value rounded half away from zero to a number
// of decimals, taken from its 15 significant digits so that 2.675 rounds up
// the way it reads.
struct Digits {
    std::string integer; // without leading zeros; empty for zero
    std::string decimals; // exactly the requested count
    bool zero = true;
};

Digits roundedDigits(double value, int decimals)
{
    char buffer[32];
    // The scientific form with 14 decimals gives exactly 15 significant digits, rounded by
    // to_chars.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
        std::chars_format::scientific, kSignificantDigits - 1);
    // buffer holds "d.dddddddddddddde±XX".
    std::array<char, kSignificantDigits + 1> mantissa {};
    int length = 0;
    const char *p = buffer;
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p != '.')
            mantissa[length++] = *p;
    int exponent = 0;
    // Skips the 'e' and a '+', which from_chars does not accept; a '-' is read as part of the
    // number.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);

    // Digit k stands for 10^(exponent - k); keep those down to 10^-decimals.
    const int keep = exponent + decimals + 1;
    // Every digit lies below half the last kept place, e.g. 0.04 with 0 decimals, so the value
    // rounds to zero.
    if (keep < 0) {
        length = 0;
    } else if (keep < length) {
        const bool roundUp = mantissa[keep] >= '5';
        length = keep;
        if (roundUp) {
            int k = length - 1;
            while (k >= 0 && mantissa[k] == '9')
                mantissa[k--] = '0';
            if (k >= 0) {
                ++mantissa[k];
            } else {
                // All nines (or nothing kept): the carry adds a leading 1.
                for (int j = length; j > 0; --j)
                    mantissa[j] = mantissa[j - 1];
                // E.g. 9.96 with 1 decimal: '99' turns to '00', then to '100' with exponent 1,
                // giving 10.0.
                mantissa[0] = '1';
                ++length;
                ++exponent;
            }
        }
    }
    // Places outside the kept digits read as zeros, which fills both large integer parts and
    // missing decimals.
    auto digitAt = [&](int k) { return k >= 0 && k < length ? mantissa[k] : '0'; };

    Digits digits;
    // Leading zeros are skipped, so a value below one has an empty integer part.
    for (int k = 0; k <= exponent; ++k)
        if (digitAt(k) != '0' || !digits.integer.empty())
            digits.integer += digitAt(k);
    for (int j = 1; j <= decimals; ++j)
        digits.decimals += digitAt(exponent + j);
    // zero is judged after rounding, so 0.004 with two decimals counts as zero and can take the
    // zero section.
    for (int k = 0; k < length; ++k)
        if (mantissa[k] != '0')
            digits.zero = false;
    return digits;
}

struct Separators {
    QString decimalPoint;
    QString group;
};

// The default locale's separators, read again only when the default changes.
const Separators &localeSeparators()
{
    // Starts from the C locale's separators; the first call under another default locale replaces
    // them.
    thread_local QLocale cachedLocale = QLocale::c();
    thread_local Separators cached { cachedLocale.decimalPoint(), cachedLocale.groupSeparator() };
    // The default locale is compared on each call; the returned reference holds until a later call
    // on this thread replaces the cache.
    const QLocale locale;
    if (!(locale == cachedLocale)) {
        cachedLocale = locale;
        cached = { locale.decimalPoint(), locale.groupSeparator() };
    }
    return cached;
}

// Writes one section around already rounded digits.
QString render(
    QStringView section, const Layout &layout, Digits digits, const Separators &separators)
{
    // digits is taken by value, so padding and trimming here do not reach the caller.
    std::string &integer = digits.integer;
    if (static_cast<int>(integer.size()) < layout.minimumIntegerDigits)
        integer.insert(0, layout.minimumIntegerDigits - integer.size(), '0');
    std::string &decimals = digits.decimals;
    // Zeros beyond the last '0' placeholder are trimmed: with '0.0#', 1.5 rounds to '50' and shows
    // as 1.5.
    while (static_cast<int>(decimals.size()) > layout.minimumDecimals && decimals.back() == '0')
        decimals.pop_back();

    const int digitCount = static_cast<int>(integer.size());
    QString out;
    out.reserve(section.size() + digitCount + digitCount / 3 + 2);
    auto writeIntegerDigit = [&](int index) {
        out += QLatin1Char(integer[index]);
        const int placesLeft = digitCount - 1 - index;
        // Places left of each digit decide grouping: with 1234567 separators follow the 1 and the
        // 4.
        if (layout.thousands && placesLeft > 0 && placesLeft % 3 == 0)
            out += separators.group;
    };
    // Integer placeholder p shows digit p - surplus; the first also shows the
    // digits for which there is no placeholder.
    const int surplus = layout.integerPlaceholders - digitCount;
    int integerPlaceholder = 0;
    int decimalPlaceholder = 0;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size();) {
        const QChar c = section[i];
        if (isQuote(c)) {
            const qsizetype end = skipQuoted(section, i);
            // An unclosed quote copies to the end of the section, with no closing mark to strip.
            const qsizetype closing = end > i + 1 && section[end - 1] == c ? end - 1 : end;
            out += section.mid(i + 1, closing - i - 1);
            i = end;
            continue;
        }
        if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !afterPoint) {
            const int index = integerPlaceholder - surplus;
            if (integerPlaceholder == 0) {
                for (int k = 0; k <= index; ++k)
                    writeIntegerDigit(k);
            } else if (index >= 0) {
                writeIntegerDigit(index);
            }
            ++integerPlaceholder;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (decimalPlaceholder < static_cast<int>(decimals.size()))
                out += QLatin1Char(decimals[decimalPlaceholder]);
            ++decimalPlaceholder;
        } else if (c == QLatin1Char('.')) {
            // Only the first point acts. A format with no integer placeholders writes the whole
            // integer part here, and the decimal point appears only when decimals remain after
            // trimming.
            if (!afterPoint) {
                afterPoint = true;
                if (layout.integerPlaceholders == 0)
                    for (int k = 0; k < digitCount; ++k)
                        writeIntegerDigit(k);
                if (!decimals.empty())
                    out += separators.decimalPoint;
            }
        } else if (c != QLatin1Char(',')) {
            // Characters other than placeholders, points, commas and quotes are copied as they
            // stand.
            out += c;
        }
        ++i;
    }
    return out;
}

QString generalForm(double value)
{
    // Grouping is left out; 'g' shows up to 15 significant digits and turns to exponent notation
    // for very large or small values.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', kSignificantDigits);
}

} // namespace

QString FormatFloat(const QString &format, double value)
{
    // NaN and infinities are handled first, as roundedDigits expects a finite value.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    const Sections sections = splitSections(format);
    const QStringView positive = sections.parts[0];
    const double magnitude = std::fabs(value);
    // An empty first section, as with an empty format, and magnitudes of 1e18 or more take the
    // general form.
    if (positive.isEmpty() || magnitude >= kLargestPictureValue)
        return generalForm(value);

    const Separators &separators = localeSeparators();

    const Layout positiveLayout = scanLayout(positive);
    // Rounded with the positive layout to choose the section; a chosen negative or zero section
    // rounds again with its own decimals.
    const Digits digits = roundedDigits(magnitude, positiveLayout.decimalPlaceholders);

    int chosen = 0;
    bool minusInFront = false;
    // The zero section needs a third, non-empty part; otherwise zero uses the positive section
    // with no minus, e.g. -0.001 with '0.00' gives '0.00'.
    if (digits.zero) {
        if (sections.count > 2 && !sections.parts[2].isEmpty())
            chosen = 2;
    } else if (value < 0) {
        // A negative section gets no minus of its own, so it must carry any sign, e.g. brackets.
        if (sections.count > 1 && !sections.parts[1].isEmpty())
            chosen = 1;
        else
            minusInFront = true;
    }

    if (chosen == 0) {
        const QString text = render(positive, positiveLayout, digits, separators);
        return minusInFront ? QLatin1Char('-') + text : text;
    }
    const QStringView section = sections.parts[chosen];
    const Layout layout = scanLayout(section);
    return render(
        section, layout, roundedDigits(magnitude, layout.decimalPlaceholders), separators);
}
