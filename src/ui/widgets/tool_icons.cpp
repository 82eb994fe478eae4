// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Pictures are drawn on a 16 x 16 grid at twice the resolution.
constexpr int kSize = 16;
// Pixmaps are 32 x 32 device pixels with a device pixel ratio of 2, so the pictures use 16 x 16
// logical coordinates and still look sharp on dense screens.
constexpr qreal kScale = 2.0;

const QColor kInk(60, 60, 60);
const QColor kPaper(255, 255, 255);
const QColor kGreen(40, 150, 60);
const QColor kRed(205, 45, 45);
const QColor kBlue(45, 100, 185);
const QColor kGold(230, 170, 40);

// A page whose top right corner is cut off from (10, 1.5) to (13, 4.5). The .5 coordinates centre
// the one-pixel pen on a pixel, so the outline fills whole pixels.
void drawSheet(QPainter &p)
{
    QPainterPath sheet;
    sheet.moveTo(3, 1.5);
    sheet.lineTo(10, 1.5);
    sheet.lineTo(13, 4.5);
    sheet.lineTo(13, 14.5);
    sheet.lineTo(3, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(sheet);
}

// Two round-capped strokes, each 2 * arm long, crossing at centre. In New it sits on the lower
// right of the sheet, at (11, 11) with arm 3.2.
void drawPlus(QPainter &p, QPointF centre, qreal arm, const QColor &color)
{
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
    p.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
}

void drawCircularArrow(QPainter &p, const QColor &color)
{
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree. The arc starts at 60° and runs 280°
    // counter-clockwise to 340°, which leaves an 80° gap on the right where the arrowhead is
    // drawn.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
    QPolygonF head({ QPointF(9.5, 0.8), QPointF(13.8, 3.2), QPointF(9.6, 6.2) });
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(head);
}

void drawCalendar(QPainter &p, const QString &label)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    // The red band starts half a pixel inside the outline, so it leaves the border visible.
    p.fillRect(QRectF(2, 3, 12, 3), kRed);
    QFont font = p.font();
    // Two characters such as "12" get a 7-pixel font so they fit the 13-pixel face. One character
    // gets 8, and an empty label draws nothing.
    font.setPixelSize(label.size() > 1 ? 7 : 8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(QRectF(1.5, 6, 13, 8.5), Qt::AlignCenter, label);
}

void drawPlay(QPainter &p, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({ QPointF(4, 2), QPointF(13.5, 8), QPointF(4, 14) }));
}

// Each case draws one picture. Recur and Recurring share theirs, as do SetCategory and Categories.
// Pen and brush are left as the last drawing step set them.
void draw(QPainter &p, TToolIcon kind)
{
    switch (kind) {
    case TToolIcon::New:
        drawSheet(p);
        drawPlus(p, QPointF(11, 11), 3.2, kGreen);
        break;
    case TToolIcon::Edit: {
        drawSheet(p);
        p.setPen(QPen(kGold.darker(130), 1));
        p.setBrush(kGold);
        // A gold pencil lying across the sheet, its point at the lower left.
        p.drawPolygon(QPolygonF({ QPointF(6, 13.5), QPointF(6.5, 10.5), QPointF(13, 4),
            QPointF(15, 6), QPointF(8.5, 12.5) }));
        break;
    }
    case TToolIcon::Delete:
        p.setPen(QPen(kRed, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case TToolIcon::Recur:
    case TToolIcon::Recurring:
        drawCircularArrow(p, kBlue);
        break;
    case TToolIcon::Print:
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(150, 150, 150));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case TToolIcon::Import:
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(225, 225, 225));
        p.drawRect(QRectF(1.5, 10.5, 13, 4));
        p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({ QPointF(4, 7), QPointF(12, 7), QPointF(8, 11.5) }));
        break;
    case TToolIcon::Process:
        drawPlay(p, kGreen);
        break;
    case TToolIcon::ProcessToday:
        drawCalendar(p, QString());
        // Scaling comes first, so the translation is in scaled units. Each point maps to 0.55 * (p
        // + 11), which puts the play triangle (4..13.5, 2..14) at about (8.3..13.5, 7.2..13.8), in
        // the lower right of the calendar.
        p.scale(0.55, 0.55);
        p.translate(11, 11);
        drawPlay(p, kGreen);
        break;
    case TToolIcon::Month:
        drawCalendar(p, QStringLiteral("1"));
        break;
    case TToolIcon::Year:
        drawCalendar(p, QStringLiteral("12"));
        break;
    case TToolIcon::SetCategory:
    case TToolIcon::Categories: {
        QPainterPath tag;
        tag.moveTo(1.5, 3);
        tag.lineTo(8, 3);
        tag.lineTo(14.5, 8.5);
        tag.lineTo(9, 14);
        tag.lineTo(1.5, 7);
        tag.closeSubpath();
        p.setPen(QPen(kGold.darker(140), 1));
        p.setBrush(kGold);
        p.drawPath(tag);
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(4.5, 6), 1.3, 1.3);
        break;
    }
    case TToolIcon::Transactions:
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        // Three ruled lines stand for the rows of a list.
        for (qreal y : { 5.5, 8.5, 11.5 }) {
            p.setPen(QPen(kBlue, 1.4));
            p.drawLine(QPointF(3.5, y), QPointF(12.5, y));
        }
        break;
    case TToolIcon::Overview:
        // The three bars have different heights, but each ends at y 14.5: 8 + 6.5, 4 + 10.5 and 6
        // + 8.5. That is where the base line is drawn.
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawRect(QRectF(2, 8, 3, 6.5));
        p.setBrush(kRed);
        p.drawRect(QRectF(6.5, 4, 3, 10.5));
        p.setBrush(kBlue);
        p.drawRect(QRectF(11, 6, 3, 8.5));
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(1, 14.5), QPointF(15, 14.5));
        break;
    }
}

} // namespace

QIcon ToolIcon(TToolIcon kind)
{
    QPixmap picture(int(kSize * kScale), int(kSize * kScale));
    picture.setDevicePixelRatio(kScale);
    // Filling with transparency leaves the unpainted parts clear; a new QPixmap's pixels are not
    // set until filled.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    draw(painter, kind);
    // The painter is ended before the pixmap is copied into the icon, so every stroke is in the
    // picture.
    painter.end();
    return QIcon(picture);
}
