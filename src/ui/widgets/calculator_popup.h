// SPDX-License-Identifier: GPL-3.0-or-later
// The drop-down calculator of the number box: a display and a keypad in a
// pop-up window that takes the keyboard while open.
#pragma once

#include "ui/widgets/calculator.h"

#include <QFrame>

#include <functional>

class QGridLayout;
class QLabel;
class QToolButton;

class TCalculatorPopup : public QFrame {
    Q_OBJECT

public:
    explicit TCalculatorPopup(QWidget *parent = nullptr);

    // Shows the calculator below anchor, starting from value.
    void Open(QWidget *anchor, double value, QChar decimalPoint);
    // Hands a key to the calculator as if typed while it is open:
    // digits, separator, "+", "-", "*", "/", "=".
    void Type(QChar key);
    const TCalculator &Calculator() const { return FCalculator; }
    QString DisplayText() const;

signals:
    // Enter or the OK button: the computed result, and the calculator closes.
    void resultAccepted(double value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolButton *addKey(QGridLayout *grid, const QString &caption, int row, int column,
        const std::function<void()> &action);
    void accept();
    void updateDisplay();

    TCalculator FCalculator;
    QChar FDecimalPoint = QLatin1Char('.');
    QLabel *FDisplay;
    QLabel *FOperatorShown;
    QToolButton *FPointKey;
};
