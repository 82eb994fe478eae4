// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/number_text.h"

#include <cmath>

const QLocale &StatementNumberLocale()
{
    // Rebuilt only when the program's default locale changes.
    thread_local QLocale base;
    thread_local QLocale strict = [] {
        QLocale locale;
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        return locale;
    }();
    const QLocale current;
    if (!(current == base)) {
        base = current;
        strict = current;
        strict.setNumberOptions(QLocale::RejectGroupSeparator);
    }
    return strict;
}

double ReadLocaleNumber(QStringView text, bool *ok)
{
    bool read = false;
    double value = StatementNumberLocale().toDouble(text.trimmed(), &read);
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
    const QString decimal = StatementNumberLocale().decimalPoint();
    if (decimal != QLatin1String(".")) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            text.replace(dot, 1, decimal);
    }
    return text;
}
