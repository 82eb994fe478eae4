// SPDX-License-Identifier: GPL-3.0-or-later
// A number box with a drop-down calculator. The box shows its value with a
// fixed number of decimals and the locale's decimal separator ("." and ","
// typed both become it). Typing "*", "+", "-" or "/" opens the calculator
// with the box's value and starts that operation; "=" opens it too and is
// dropped. In the calculator "=" computes, Enter computes and takes the
// result into the box, Escape closes it leaving the box as it was.
//
// Use:
//   edit->value(); edit->setValue(12.5);
//   connect(edit, &TCalcEdit::valueChanged, ...);
//   connect(edit, &TCalcEdit::enterPressed, ...);  // Enter, calculator closed
#pragma once

#include <QLineEdit>

class TCalculatorPopup;

class TCalcEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TCalcEdit(QWidget *parent = nullptr);
    ~TCalcEdit() override;

    // The value of the text, rounded to the decimals and kept within the range.
    double value() const;
    void setValue(double value);

    // The most characters typing may leave in the box: 14, or the length of
    // a longer value shown by setValue until the user edits it.
    int typingLimit() const;

    int decimals() const { return FDecimals; }
    void setDecimals(int decimals);
    // Values beyond the range are brought to its nearest end.
    void setRange(double minimum, double maximum);
    double minimum() const { return FMinimum; }
    double maximum() const { return FMaximum; }

    // Opens the calculator below the box with the box's value; an operator
    // key ("*", "+", "-", "/") given starts that operation.
    void openCalculator(QChar operatorKey = QChar());
    bool isCalculatorOpen() const;
    // The drop-down (null until first opened), for tests and styling.
    TCalculatorPopup *calculator() const { return FPopup; }

signals:
    // The value changed by typing, by setValue or by the calculator.
    void valueChanged(double value);
    // Enter or Return while the calculator is closed. The key is consumed:
    // the owner decides what Enter does (add, save).
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString formatValue(double value) const;
    double parseText(const QString &text) const;
    double normalise(double value) const;
    void takeCalculatorResult(double result);
    void reformat();
    void emitIfChanged();

    TCalculatorPopup *FPopup = nullptr;
    int FDecimals = 2;
    double FMinimum = -99999999999999.0;
    double FMaximum = 10000000000000.0;
    double FLastValue = 0;
    // A stored amount longer than the typing limit shows whole but takes no
    // more characters; a length limit on the box would cut it.
    int FShownLength = 0;
};
