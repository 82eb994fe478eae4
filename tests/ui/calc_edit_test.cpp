// SPDX-License-Identifier: GPL-3.0-or-later
// The number box with its drop-down calculator, typed at as a user would.
#include "support/qtest_main.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/calculator.h"
#include "ui/widgets/calculator_popup.h"

#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>

namespace {

// Types keys into the calculator one character at a time: digits, ".",
// operators, "=" and "E" for Enter, "B" for Backspace.
void typeIntoCalculator(TCalculatorPopup *popup, const QString &keys)
{
    // Each character becomes one key press on the popup: 'E' and 'B' are kept for Enter and
    // Backspace, so those letters can't be typed as themselves, and any other character (digits,
    // '.', ',', operators, '=') is sent as its Latin-1 key.
    for (QChar key : keys) {
        if (key == QLatin1Char('E'))
            QTest::keyClick(popup, Qt::Key_Return);
        else if (key == QLatin1Char('B'))
            QTest::keyClick(popup, Qt::Key_Backspace);
        else
            QTest::keyClick(popup, key.toLatin1());
    }
}

// A shown box inside a window, so that it has the focus and drops down.
struct TShownEdit {
    // The box needs an active window around it to get the focus and receive key clicks; the layout
    // and the box are children of this window and are destroyed with it.
    QWidget window;
    TCalcEdit *edit;
    explicit TShownEdit(const QLocale &locale = QLocale::c())
    {
        // Qt passes a widget's locale down to children that have none of their own, so the box
        // takes this locale; decimalCommaLocale relies on that for its comma.
        window.setLocale(locale);
        auto *layout = new QVBoxLayout(&window);
        edit = new TCalcEdit(&window);
        layout->addWidget(edit);
        window.show();
        window.activateWindow();
        edit->setFocus();
        // Waits until the window is active, because key clicks sent before that may not reach the
        // focused box.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

// QtTest runs each private slot as its own test; a slot ending in _data supplies rows to the slot
// of the same name without that suffix, which reads them with QFETCH.
class TCalcEditTest : public QObject {
    Q_OBJECT

private slots:
    // Rows trace left-to-right evaluation: "2+3*4=" gives 2+3=5, then 5*4=20, not 14; in "8*-3="
    // the '-' replaces '*', so 8-3=5; "*=" from 5 reuses the shown value, 5*5=25; "125B+1=" drops
    // the 5, then 12+1=13; "1.2.5" ignores the second point and reads as 1.25.
    void calculatorWorksLeftToRight_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("result");
        QTest::newRow("sum") << 0.0 << "12+30.5=" << 42.5;
        QTest::newRow("left to right") << 0.0 << "2+3*4=" << 20.0;
        QTest::newRow("starts from the value") << 12.0 << "*3=" << 36.0;
        QTest::newRow("equals again without operand") << 5.0 << "*=" << 25.0;
        QTest::newRow("second operator replaces first") << 0.0 << "8*-3=" << 5.0;
        QTest::newRow("negative result") << 7.0 << "-10=" << -3.0;
        QTest::newRow("division") << 0.0 << "10/4=" << 2.5;
        QTest::newRow("backspace") << 0.0 << "125B+1=" << 13.0;
        QTest::newRow("one separator only") << 0.0 << "1.2.5+0=" << 1.25;
    }
    void calculatorWorksLeftToRight()
    {
        QFETCH(double, start);
        QFETCH(QString, keys);
        QFETCH(double, result);
        // Start seeds the display, so an operator typed first works on it: from 12, "*3=" gives
        // 36.
        TCalculator calculator;
        calculator.Start(start);
        // Keys go straight to the calculator's methods, with no widget involved; any character
        // that is not a digit, '.', '=' or 'B' is handed to Operator.
        for (QChar key : keys) {
            if (key.isDigit())
                calculator.Digit(key);
            else if (key == QLatin1Char('.'))
                calculator.DecimalPoint();
            else if (key == QLatin1Char('='))
                calculator.Equals();
            else if (key == QLatin1Char('B'))
                calculator.Backspace();
            else
                calculator.Operator(key);
        }
        QVERIFY(!calculator.HasError());
        QCOMPARE(calculator.Value(), result);
    }

    // Once 5/0 has set the error, digits are ignored; only Clear resets it, and it leaves the
    // value at 0.
    void divisionByZeroIsAnErrorUntilCleared()
    {
        TCalculator calculator;
        calculator.Start(5);
        calculator.Operator(QLatin1Char('/'));
        calculator.Digit(QLatin1Char('0'));
        calculator.Equals();
        QVERIFY(calculator.HasError());
        QCOMPARE(calculator.DisplayText(QLatin1Char('.')), QStringLiteral("Error"));
        calculator.Digit(QLatin1Char('3'));
        QVERIFY(calculator.HasError());
        calculator.Clear();
        QVERIFY(!calculator.HasError());
        QCOMPARE(calculator.Value(), 0.0);
    }

    // The operator key both opens the popup and gives it its first operator: 12, then "*3+4" gives
    // 12*3=36, then 36+4=40, and Enter closes the popup and writes 40 back to the box.
    void operatorKeyOpensCalculatorAndEnterTakesResult()
    {
        TShownEdit shown;
        TCalcEdit *edit = shown.edit;
        QSignalSpy changes(edit, &TCalcEdit::valueChanged);
        QSignalSpy enters(edit, &TCalcEdit::enterPressed);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("12"));
        QCOMPARE(edit->value(), 12.0);
        QTest::keyClick(edit, '*');
        QVERIFY(edit->isCalculatorOpen());
        QCOMPARE(edit->text(), QStringLiteral("12.00")); // the operator is not typed into the box
        typeIntoCalculator(edit->calculator(), QStringLiteral("3+4E"));
        QVERIFY(!edit->isCalculatorOpen());
        QCOMPARE(edit->value(), 40.0);
        QCOMPARE(edit->text(), QStringLiteral("40.00"));
        QCOMPARE(changes.last().at(0).toDouble(), 40.0);
        QCOMPARE(enters.count(), 0); // Enter in the calculator is the calculator's
    }

    // '=' opens the popup on the box's value, shown as "7.5" without padding; '=' inside it
    // computes 7.5/2=3.75 but keeps it open, and Escape then discards that result.
    void equalsOpensCalculatorWithoutTypingIt()
    {
        TShownEdit shown;
        shown.edit->setValue(7.5);
        QTest::keyClick(shown.edit, '=');
        QVERIFY(shown.edit->isCalculatorOpen());
        QCOMPARE(shown.edit->text(), QStringLiteral("7.50"));
        QCOMPARE(shown.edit->calculator()->DisplayText(), QStringLiteral("7.5"));
        typeIntoCalculator(shown.edit->calculator(), QStringLiteral("/2="));
        QCOMPARE(shown.edit->calculator()->DisplayText(), QStringLiteral("3.75"));
        QTest::keyClick(shown.edit->calculator(), Qt::Key_Escape);
        QVERIFY(!shown.edit->isCalculatorOpen());
        QCOMPARE(shown.edit->value(), 7.5); // Escape leaves the box as it was
    }

    // Enter on an error closes the popup without writing anything, so the box keeps 9.
    void divisionByZeroLeavesTheBoxUnchanged()
    {
        TShownEdit shown;
        shown.edit->setValue(9);
        QTest::keyClick(shown.edit, '/');
        typeIntoCalculator(shown.edit->calculator(), QStringLiteral("0E"));
        QVERIFY(!shown.edit->isCalculatorOpen());
        QCOMPARE(shown.edit->value(), 9.0);
    }

    // With the popup closed, Return and the keypad's Enter each emit enterPressed once, and Return
    // also formats "5.5" as "5.50".
    void enterWithCalculatorClosedIsHandedToTheOwner()
    {
        TShownEdit shown;
        QSignalSpy enters(shown.edit, &TCalcEdit::enterPressed);
        shown.edit->selectAll();
        QTest::keyClicks(shown.edit, QStringLiteral("5.5"));
        QTest::keyClick(shown.edit, Qt::Key_Return);
        QCOMPARE(enters.count(), 1);
        QCOMPARE(shown.edit->text(), QStringLiteral("5.50"));
        QTest::keyClick(shown.edit, Qt::Key_Enter);
        QCOMPARE(enters.count(), 2);
    }

    // Traced: "12.5" turns the point into a comma, giving "12,5"; in ",7" the comma is refused and
    // the 7 appended, giving "12,57"; '+' opens the popup on 12,57, and "0,43" with Enter gives
    // 12.57+0.43=13.
    void decimalCommaLocale()
    {
        TShownEdit shown(QLocale(QLocale::German, QLocale::Germany));
        TCalcEdit *edit = shown.edit;
        edit->setValue(1234.5);
        QCOMPARE(edit->text(), QStringLiteral("1234,50")); // no group separator
        edit->selectAll();
        // Either separator key types the comma.
        QTest::keyClicks(edit, QStringLiteral("12.5"));
        QCOMPARE(edit->text(), QStringLiteral("12,5"));
        QCOMPARE(edit->value(), 12.5);
        QTest::keyClicks(edit, QStringLiteral(",7"));
        QCOMPARE(edit->text(), QStringLiteral("12,57")); // a second separator is refused
        QTest::keyClick(edit, '+');
        QCOMPARE(edit->calculator()->DisplayText(), QStringLiteral("12,57"));
        typeIntoCalculator(edit->calculator(), QStringLiteral("0,43E"));
        QCOMPARE(edit->value(), 13.0);
        QCOMPARE(edit->text(), QStringLiteral("13,00"));
    }

    // Rows expect rounding to two places, halves away from zero, and clamping to the range set
    // below: 2e13 becomes the maximum 1e13, and -2e14 becomes the minimum -99999999999999.
    void valueIsRoundedAndKeptInRange_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero shows decimals") << 0.0 << 0.0 << "0.00";
        QTest::newRow("half up") << 12.345 << 12.35 << "12.35";
        QTest::newRow("half away from zero below zero") << -2.005 << -2.01 << "-2.01";
        QTest::newRow("above maximum") << 2e13 << 1e13 << "10000000000000.00";
        QTest::newRow("below minimum") << -2e14 << -99999999999999.0 << "-99999999999999.00";
    }
    void valueIsRoundedAndKeptInRange()
    {
        QFETCH(double, given);
        QFETCH(double, value);
        QFETCH(QString, text);
        TCalcEdit edit;
        edit.setRange(-99999999999999.0, 10000000000000.0);
        edit.setValue(given);
        QCOMPARE(edit.value(), value);
        QCOMPARE(edit.text(), text);
    }

    // Letters are dropped, a third decimal is refused, and sixteen digits are cut to fourteen
    // characters.
    void typingIsLimitedToDigitsAndLength()
    {
        TShownEdit shown;
        TCalcEdit *edit = shown.edit;
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("1a2b3"));
        QCOMPARE(edit->text(), QStringLiteral("123"));
        QTest::keyClicks(edit, QStringLiteral(".456"));
        QCOMPARE(edit->text(), QStringLiteral("123.45")); // two decimals at most
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("1234567890123456"));
        QCOMPARE(edit->text().size(), 14);
    }

    // setValue emits only on a real change, so the second setValue(3) adds nothing; setText emits
    // as well, carrying the parsed value 4.25.
    void valueChangedFollowsTypingAndSetValue()
    {
        TCalcEdit edit;
        QSignalSpy changes(&edit, &TCalcEdit::valueChanged);
        edit.setValue(3);
        edit.setValue(3);
        QCOMPARE(changes.count(), 1);
        edit.setText(QStringLiteral("4.25"));
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.last().at(0).toDouble(), 4.25);
    }
};

HL_QTEST_MAIN(TCalcEditTest)
#include "calc_edit_test.moc"
