// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/calc_edit.h"

#include "ui/widgets/calculator_popup.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QValidator>

#include <cmath>

namespace {

// Typed text may not grow beyond this; values set by the program may.
constexpr int kMaxTypedLength = 14;

QString decimalPointOf(const QLocale &locale) { return locale.decimalPoint(); }

// Digits with at most one decimal separator and the allowed decimals; an
// optional sign in front (only pasted text brings one).
class TAmountValidator : public QValidator {
public:
    // Parented to the edit, so Qt deletes it with the edit.
    TAmountValidator(const TCalcEdit *edit)
        : QValidator(const_cast<TCalcEdit *>(edit))
        , FEdit(edit)
    {
    }

    // Checks in order: length against typingLimit, an optional sign, digits with at most one
    // decimal point, then the count of decimals. Intermediate is never returned, and empty text is
    // Acceptable. With two decimals and ".": "-12.3" is Acceptable, "1.2.3" fails at the second
    // point, "12.345" fails on its decimals.
    State validate(QString &input, int &) const override
    {
        if (input.size() > FEdit->typingLimit())
            return Invalid;
        const QLocale locale = FEdit->locale();
        const QString point = decimalPointOf(locale);
        int start = 0;
        // Both the ASCII hyphen and the locale's sign are taken; start 1 skips one character.
        if (input.startsWith(QLatin1Char('-')) || input.startsWith(locale.negativeSign()))
            start = 1;
        int pointAt = -1;
        for (int i = start; i < input.size(); ++i) {
            if (input.at(i).isDigit())
                continue;
            // The decimal point is compared as a string, and the index then moves past all of its
            // characters.
            if (pointAt < 0 && input.mid(i, point.size()) == point) {
                pointAt = i;
                i += int(point.size()) - 1;
                continue;
            }
            return Invalid;
        }
        // Counts the characters after the point. Example: "12.345" has size 6, the point at 2 and
        // point size 1, so 3 decimals.
        if (pointAt >= 0 && input.size() - pointAt - point.size() > FEdit->decimals())
            return Invalid;
        return Acceptable;
    }

private:
    const TCalcEdit *FEdit;
};

bool isOperatorKey(const QString &text)
{
    return text == QLatin1String("*") || text == QLatin1String("+") || text == QLatin1String("-")
        || text == QLatin1String("/");
}

// A small calculator for the box's drop-down button.
QIcon calculatorIcon(const QPalette &palette)
{
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QColor ink = palette.color(QPalette::Text);
    painter.setPen(ink);
    painter.setBrush(palette.color(QPalette::Base));
    painter.drawRect(2, 0, 11, 15);
    painter.fillRect(4, 2, 8, 3, ink);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            painter.fillRect(4 + column * 3, 7 + row * 3, 2, 2, ink);
    return QIcon(image);
}

} // namespace

TCalcEdit::TCalcEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new TAmountValidator(this));
    QAction *dropDown = addAction(calculatorIcon(palette()), QLineEdit::TrailingPosition);
    dropDown->setObjectName(QStringLiteral("CalculatorButton"));
    connect(dropDown, &QAction::triggered, this, [this] { openCalculator(); });
    connect(this, &QLineEdit::textChanged, this, &TCalcEdit::emitIfChanged);
    // textEdited comes only from the user's typing, so after an edit the limit falls back to
    // kMaxTypedLength.
    connect(this, &QLineEdit::textEdited, this, [this] { FShownLength = 0; });
    setText(formatValue(0));
}

TCalcEdit::~TCalcEdit() = default;

// setValue records the length of the text it shows, so a value longer than kMaxTypedLength is let
// through the validator until the user edits.
int TCalcEdit::typingLimit() const { return std::max(kMaxTypedLength, FShownLength); }

// Read from the text each time, rounded and clamped; text that does not parse reads as 0.
double TCalcEdit::value() const { return normalise(parseText(text())); }

void TCalcEdit::setValue(double value)
{
    const QString formatted = formatValue(normalise(value));
    FShownLength = int(formatted.size());
    // Same text, no setText: textChanged and so valueChanged do not fire.
    if (formatted != text())
        setText(formatted);
}

void TCalcEdit::setDecimals(int decimals)
{
    // Decimals stay within 0..6; the shown text is reformatted at once.
    FDecimals = std::clamp(decimals, 0, 6);
    reformat();
}

void TCalcEdit::setRange(double minimum, double maximum)
{
    // Reversed bounds are swapped: setRange(10, 0) gives 0..10, and the current value is clamped
    // into it.
    FMinimum = std::min(minimum, maximum);
    FMaximum = std::max(minimum, maximum);
    reformat();
}

QString TCalcEdit::formatValue(double value) const
{
    QLocale plain = locale();
    // No group separators, so the shown text passes the validator, which takes only digits and one
    // point.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', FDecimals);
}

// Turns locale text into C-locale form: a leading locale minus becomes '-', group separators go,
// the decimal point becomes '.'. Example in a German locale: "1.234,5" becomes "1234.5". Failing
// text gives 0.
double TCalcEdit::parseText(const QString &text) const
{
    const QLocale locale = this->locale();
    QString plain = text.trimmed();
    if (plain.startsWith(locale.negativeSign()))
        plain.replace(0, locale.negativeSign().size(), QLatin1String("-"));
    if (!locale.groupSeparator().isEmpty())
        plain.remove(locale.groupSeparator());
    plain.replace(decimalPointOf(locale), QLatin1String("."));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok ? value : 0;
}

double TCalcEdit::normalise(double value) const
{
    const double scale = std::pow(10.0, FDecimals);
    // Halves away from zero as written in decimals: 12.345 is stored just
    // below the half in binary and still rounds to 12.35.
    const double scaled = value * scale;
    // The nudge moves the halfway case away from zero. Example with 2 decimals: 12.345 × 100 is
    // just under 1234.5, and 1e-9 lifts it so it rounds to 1235, giving 12.35; -12.345 is pushed
    // the other way to -12.35. The result is then clamped to the range.
    const double rounded = std::round(scaled + std::copysign(1e-9, scaled)) / scale;
    return std::clamp(rounded, FMinimum, FMaximum);
}

// The popup is made once and reused; it opens with the current value. An operator key given here
// is typed into it, so pressing "+" in the box begins a sum with the shown amount.
void TCalcEdit::openCalculator(QChar operatorKey)
{
    if (!FPopup) {
        FPopup = new TCalculatorPopup(this);
        connect(FPopup, &TCalculatorPopup::resultAccepted, this, &TCalcEdit::takeCalculatorResult);
    }
    FPopup->Open(this, value(), decimalPointOf(locale()).at(0));
    if (!operatorKey.isNull())
        FPopup->Type(operatorKey);
}

bool TCalcEdit::isCalculatorOpen() const { return FPopup && FPopup->isVisible(); }

void TCalcEdit::takeCalculatorResult(double result)
{
    setValue(result);
    setFocus(Qt::PopupFocusReason);
    // Selected so that typing replaces the result.
    selectAll();
}

void TCalcEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Enter is consumed here and not passed on: the text is reformatted first, so listeners of
    // enterPressed read the normalised value.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        reformat();
        emit enterPressed();
        event->accept();
        return;
    }
    if (isOperatorKey(typed)) {
        openCalculator(typed.at(0));
        event->accept();
        return;
    }
    if (typed == QLatin1String("=")) {
        openCalculator();
        event->accept();
        return;
    }
    // Either separator key types the locale's decimal separator.
    if (typed == QLatin1String(".") || typed == QLatin1String(",")) {
        insert(decimalPointOf(locale()));
        event->accept();
        return;
    }
    // Every other key goes the normal way, through the validator.
    QLineEdit::keyPressEvent(event);
}

void TCalcEdit::focusOutEvent(QFocusEvent *event)
{
    // Leaving the box shows the rounded, clamped value.
    reformat();
    QLineEdit::focusOutEvent(event);
}

void TCalcEdit::reformat() { setValue(value()); }

// Signals only a change of the parsed value: "1.50" edited to "1.5" reads the same and emits
// nothing.
void TCalcEdit::emitIfChanged()
{
    const double current = value();
    if (current == FLastValue)
        return;
    FLastValue = current;
    emit valueChanged(current);
}
