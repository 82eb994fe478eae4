// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/window_mark.h"

#include <QPainter>

TWindowMark::TWindowMark(const QColor &color, QWidget *parent)
    : QWidget(parent)
    , FColor(color)
{
    setFixedSize(kSide, kSide);
}

void TWindowMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(FColor);
    // Half a pixel in and kSide - 1 across, so the one-pixel black outline fills whole pixels of
    // the 17-pixel square, with corners of radius 4.
    painter.drawRoundedRect(QRectF(0.5, 0.5, kSide - 1, kSide - 1), 4, 4);
}
