// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/rounded_shape.h"

#include "ui/widgets/totals_figures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// Used for both the horizontal and the vertical radius of the corners.
constexpr qreal kCornerRadius = 4;

} // namespace

TRoundedShape::TRoundedShape(
    const QString &shapeName, const QString &labelName, QWidget *parent, int width)
    : QWidget(parent)
    , FBrushColor(kInitialShapeColor)
    , FLabel(new QLabel(QStringLiteral("0.00"), this))
{
    setObjectName(shapeName);
    // The size is fixed, so the label and the layout cannot grow the shape.
    setFixedSize(width, kHeight);
    FLabel->setObjectName(labelName);
    FLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The figure reads on the light fills of the scale whatever the palette.
    QPalette palette = FLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    FLabel->setPalette(palette);
    auto *layout = new QHBoxLayout(this);
    // Only a right margin: the right-aligned figure ends kTextMargin pixels before the edge, as
    // plain value labels do.
    layout->setContentsMargins(0, 0, kTextMargin, 0);
    layout->addWidget(FLabel);
}

void TRoundedShape::SetBrushColor(const QColor &color)
{
    // An unchanged colour skips the repaint. Otherwise update() schedules one paintEvent rather
    // than painting at once.
    if (color == FBrushColor)
        return;
    FBrushColor = color;
    update();
}

void TRoundedShape::SetHint(const QString &hint)
{
    setToolTip(hint);
    FLabel->setToolTip(hint);
}

void TRoundedShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is the fill darkened: darker(150) divides its brightness by 1.5, so each colour
    // of the scale gets a matching edge.
    painter.setPen(QPen(FBrushColor.darker(150), 1));
    painter.setBrush(FBrushColor);
    // Half a pixel in, so the one-pixel outline falls on whole pixels.
    painter.drawRoundedRect(
        QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}
