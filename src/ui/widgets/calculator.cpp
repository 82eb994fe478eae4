// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/calculator.h"

#include <cmath>

void TCalculator::Start(double value)
{
    FAccumulator = 0;
    FPending = QChar();
    FError = false;
    showNumber(value);
    FNewEntry = true;
}

void TCalculator::Digit(QChar digit)
{
    // Non-digit characters are ignored, and after a division by zero or an overflow every key
    // stays dead until Start or Clear resets FError.
    if (FError || !digit.isDigit())
        return;
    if (FNewEntry) {
        FEntry = QStringLiteral("0");
        FNewEntry = false;
    }
    // Only digits count toward kMaxDigits, so a sign or decimal point never blocks typing: "-1.5"
    // counts as 2.
    int digits = 0;
    for (QChar c : FEntry)
        digits += c.isDigit() ? 1 : 0;
    if (digits >= kMaxDigits)
        return;
    // A lone zero is replaced rather than extended, so "0" then "7" gives "7", not "07", and "-0"
    // then "7" keeps the sign as "-7".
    if (FEntry == QLatin1String("0"))
        FEntry = digit;
    else if (FEntry == QLatin1String("-0"))
        FEntry = QLatin1Char('-') + digit;
    else
        FEntry += digit;
}

void TCalculator::DecimalPoint()
{
    if (FError)
        return;
    if (FNewEntry) {
        FEntry = QStringLiteral("0");
        FNewEntry = false;
    }
    // A second decimal point is ignored, so "1.2" then "." stays "1.2".
    if (!FEntry.contains(QLatin1Char('.')))
        FEntry += QLatin1Char('.');
}

void TCalculator::Operator(QChar op)
{
    if (FError)
        return;
    // A second operator right after the first one only replaces it.
    if (HasPendingOperator() && FNewEntry) {
        FPending = op;
        return;
    }
    // This is what makes the calculator work left to right: for "2 + 3 *", compute folds 3 into
    // the accumulator, which becomes 5 and is shown. With nothing pending, the display simply
    // becomes the accumulator.
    if (HasPendingOperator())
        compute();
    else
        FAccumulator = Value();
    // On an error the new operator is not recorded, and the display shows "Error" through
    // DisplayText.
    if (FError)
        return;
    FPending = op;
    showNumber(FAccumulator);
    FNewEntry = true;
}

void TCalculator::Equals()
{
    // With nothing pending, "5 =" leaves 5 shown. Because the pending operator is cleared
    // afterwards, a repeated "=" does nothing.
    if (FError || !HasPendingOperator())
        return;
    compute();
    FPending = QChar();
    if (!FError)
        showNumber(FAccumulator);
    FNewEntry = true;
}

void TCalculator::compute()
{
    const double operand = Value();
    double result = FAccumulator;
    switch (FPending.unicode()) {
    case '+':
        result += operand;
        break;
    case '-':
        result -= operand;
        break;
    case '*':
        result *= operand;
        break;
    case '/':
        // A zero divisor raises the error before dividing and leaves the accumulator unchanged.
        if (operand == 0) {
            FError = true;
            return;
        }
        result /= operand;
        break;
    // With no operator pending, the entry becomes the accumulator.
    default:
        result = operand;
    }
    // An overflow to infinity is treated like a division by zero.
    if (!std::isfinite(result)) {
        FError = true;
        return;
    }
    FAccumulator = result;
}

void TCalculator::Backspace()
{
    // Right after a result or an operator there is nothing typed to erase, so the shown number
    // stays.
    if (FError || FNewEntry)
        return;
    FEntry.chop(1);
    // Chopping "-5" leaves "-", and an empty or sign-only entry becomes "0".
    if (FEntry.isEmpty() || FEntry == QLatin1String("-"))
        FEntry = QStringLiteral("0");
}

void TCalculator::Negate()
{
    if (FError)
        return;
    if (FEntry.startsWith(QLatin1Char('-')))
        FEntry.remove(0, 1);
    else if (FEntry != QLatin1String("0"))
        FEntry.prepend(QLatin1Char('-'));
}

double TCalculator::Value() const { return FError ? 0 : FEntry.toDouble(); }

QString TCalculator::DisplayText(QChar decimalPoint) const
{
    if (FError)
        return QStringLiteral("Error");
    QString text = FEntry;
    text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}

void TCalculator::showNumber(double value)
{
    // Up to kMaxDigits significant digits, without trailing zeros.
    QString text = QString::number(value, 'g', kMaxDigits);
    // 'g' switches to exponent form for very large or very small values, so they fall back to two
    // fixed decimals: 1e20 shows all 21 digits, and 1e-7 shows "0.00".
    if (text.contains(QLatin1Char('e')))
        text = QString::number(value, 'f', 2);
    FEntry = text;
    // Negative zero, such as -1e-7 shown as "-0.00" or 'g' of -0.0, is not special-cased except
    // for the exact text "-0", which is shown as "0".
    if (FEntry == QLatin1String("-0"))
        FEntry = QStringLiteral("0");
}
