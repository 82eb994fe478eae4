// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/calculator_popup.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each key is 30 pixels wide and 24 high (kKeySize - 6).
constexpr int kKeySize = 30;

// These are the four operators that TCalculator::Operator computes with.
bool isOperator(QChar key)
{
    return key == QLatin1Char('+') || key == QLatin1Char('-') || key == QLatin1Char('*')
        || key == QLatin1Char('/');
}

} // namespace

// As a Qt::Popup window, the calculator is a top-level window that Qt closes when the user clicks
// outside it. StrongFocus lets it take the keyboard from the number box.
TCalculatorPopup::TCalculatorPopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("CalculatorPopup"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setFocusPolicy(Qt::StrongFocus);

    // The display: the operation waiting for its second number at the left,
    // the number at the right.
    auto *display = new QFrame(this);
    display->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    display->setAutoFillBackground(true);
    display->setBackgroundRole(QPalette::Base);
    display->setMinimumHeight(24);
    QFont displayFont = display->font();
    displayFont.setPointSizeF(displayFont.pointSizeF() * 1.2);
    display->setFont(displayFont);
    FOperatorShown = new QLabel(display);
    FOperatorShown->setObjectName(QStringLiteral("CalculatorOperator"));
    // The pending operator is drawn in the dimmer placeholder colour, so it stands apart from the
    // number.
    FOperatorShown->setForegroundRole(QPalette::PlaceholderText);
    FDisplay = new QLabel(display);
    FDisplay->setObjectName(QStringLiteral("CalculatorDisplay"));
    FDisplay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *displayLayout = new QHBoxLayout(display);
    displayLayout->setContentsMargins(4, 0, 4, 0);
    displayLayout->addWidget(FOperatorShown);
    displayLayout->addWidget(FDisplay, 1);

    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    // Every character key routes its click through Type, the same path that typed keys take, so a
    // click and a keystroke behave alike.
    auto typeKey = [this](QChar key) { return [this, key] { Type(key); }; };
    addKey(grid, QStringLiteral("C"), 0, 0, [this] {
        FCalculator.Clear();
        updateDisplay();
    });
    addKey(grid, QStringLiteral("\u2190"), 0, 1, [this] {
        FCalculator.Backspace();
        updateDisplay();
    });
    addKey(grid, QStringLiteral("\u00B1"), 0, 2, [this] {
        FCalculator.Negate();
        updateDisplay();
    });
    addKey(grid, QStringLiteral("/"), 0, 3, typeKey(QLatin1Char('/')));
    // The grid puts C, backspace, ± and / in row 0, the digits 7-9, 4-6 and 1-3 in rows 1 to 3
    // with *, - and + in column 3, and 0, the point, = and OK in row 4.
    const char *digitRows[] = { "789", "456", "123" };
    const char operators[] = { '*', '-', '+' };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QChar digit = QLatin1Char(digitRows[row][column]);
            addKey(grid, QString(digit), row + 1, column, typeKey(digit));
        }
        const QChar op = QLatin1Char(operators[row]);
        addKey(grid, QString(op), row + 1, 3, typeKey(op));
    }
    addKey(grid, QStringLiteral("0"), 4, 0, typeKey(QLatin1Char('0')));
    // The point key is kept so that Open can relabel it with the locale's separator.
    FPointKey = addKey(grid, QStringLiteral("."), 4, 1, typeKey(QLatin1Char('.')));
    addKey(grid, QStringLiteral("="), 4, 2, typeKey(QLatin1Char('=')));
    // OK does the same as Enter: it computes, closes and hands over the result.
    QToolButton *okKey = addKey(grid, QStringLiteral("OK"), 4, 3, [this] { accept(); });
    okKey->setObjectName(QStringLiteral("CalculatorOk"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    // As small as the keypad; a pop-up window would otherwise be made wider.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(display);
    layout->addLayout(grid);
}

QToolButton *TCalculatorPopup::addKey(QGridLayout *grid, const QString &caption, int row,
    int column, const std::function<void()> &action)
{
    auto *key = new QToolButton(this);
    key->setText(caption);
    key->setFixedSize(kKeySize, kKeySize - 6);
    // The popup keeps the keyboard; the keys only take clicks.
    key->setFocusPolicy(Qt::NoFocus);
    // With this popup as context, the connection ends when the popup is destroyed.
    connect(key, &QToolButton::clicked, this, action);
    grid->addWidget(key, row, column);
    return key;
}

void TCalculatorPopup::Open(QWidget *anchor, double value, QChar decimalPoint)
{
    // The order matters here: the separator, the calculator and the display are set first, and
    // adjustSize then fixes width() and height() before they are used to position the popup.
    FDecimalPoint = decimalPoint;
    FPointKey->setText(QString(decimalPoint));
    FCalculator.Start(value);
    updateDisplay();
    adjustSize();
    // The popup starts at the box's bottom-left corner and is shifted by the difference in widths:
    // a 120-pixel box and a 130-pixel popup move it 10 pixels left.
    QPoint position = anchor->mapToGlobal(QPoint(0, anchor->height()));
    // Right-aligned with the box, kept on its screen.
    position.rx() += anchor->width() - width();
    if (QScreen *screen = anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // When the popup would pass the bottom of the screen, it opens above the box instead.
        if (position.y() + height() > available.bottom())
            position.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
        // std::max keeps the upper bound no lower than the lower bound when the popup is wider
        // than the screen, which std::clamp requires.
        position.setX(std::clamp(position.x(), available.left(),
            std::max(available.left(), available.right() - width())));
    }
    move(position);
    show();
    // Focus must move to the popup so that keyPressEvent receives the keys while it is open.
    setFocus(Qt::PopupFocusReason);
}

void TCalculatorPopup::Type(QChar key)
{
    // ".", "," and the locale separator all start the fraction. Any other key is ignored, though
    // the display is still refreshed.
    if (key.isDigit())
        FCalculator.Digit(key);
    else if (key == QLatin1Char('.') || key == QLatin1Char(',') || key == FDecimalPoint)
        FCalculator.DecimalPoint();
    else if (isOperator(key))
        FCalculator.Operator(key);
    else if (key == QLatin1Char('='))
        FCalculator.Equals();
    updateDisplay();
}

QString TCalculatorPopup::DisplayText() const { return FDisplay->text(); }

void TCalculatorPopup::keyPressEvent(QKeyEvent *event)
{
    // These keys are matched by key code before their text is looked at.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Backspace:
        FCalculator.Backspace();
        updateDisplay();
        return;
    case Qt::Key_Delete:
        FCalculator.Clear();
        updateDisplay();
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Any single character is consumed here, even one that Type ignores. Longer or empty text goes
    // to QFrame.
    if (text.size() == 1) {
        Type(text.at(0));
        return;
    }
    QFrame::keyPressEvent(event);
}

void TCalculatorPopup::accept()
{
    // Equals runs first so a pending operation is finished: "5 + 3" then Enter gives 8. The error
    // flag and the value are read before closing, and after an error nothing is emitted, so the
    // box keeps its old value.
    FCalculator.Equals();
    const bool failed = FCalculator.HasError();
    const double result = FCalculator.Value();
    close();
    if (!failed)
        emit resultAccepted(result);
}

void TCalculatorPopup::updateDisplay()
{
    // The number is shown with the locale separator, and the pending operator (or nothing) is
    // shown at the left.
    FDisplay->setText(FCalculator.DisplayText(FDecimalPoint));
    const QChar pending = FCalculator.PendingOperator();
    FOperatorShown->setText(pending.isNull() ? QString() : QString(pending));
}
