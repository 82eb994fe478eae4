// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the drop-down calculator: a pocket calculator that
// works left to right ("2 + 3 * 4 =" gives 20).
#pragma once

#include <QChar>
#include <QString>

class TCalculator {
public:
    // Starts afresh showing value, as if it had been typed.
    void Start(double value);
    void Clear() { Start(0); }

    // '0'..'9' append a digit; the decimal separator starts the fraction.
    void Digit(QChar digit);
    void DecimalPoint();
    // '+', '-', '*', '/': computes what is pending and waits for the next number.
    void Operator(QChar op);
    // Computes what is pending; with nothing pending the display stays.
    void Equals();
    void Backspace();
    // The display changes sign.
    void Negate();

    // The number shown, and its text with the given decimal separator.
    double Value() const;
    QString DisplayText(QChar decimalPoint) const;
    // Division by zero or an overflow; cleared by Start or Clear.
    bool HasError() const { return FError; }
    // An operation waits for its second number.
    bool HasPendingOperator() const { return !FPending.isNull(); }
    // That operation ('+', '-', '*', '/'), or a null character.
    QChar PendingOperator() const { return FPending; }

    // Digits the display takes at most.
    static constexpr int kMaxDigits = 15;

private:
    void compute();
    void showNumber(double value);

    QString FEntry = QStringLiteral("0"); // display digits with '.' as separator
    double FAccumulator = 0;
    QChar FPending;
    bool FNewEntry = true; // the next digit starts a new number
    bool FError = false;
};
