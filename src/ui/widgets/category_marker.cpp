// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/category_marker.h"

#include "model/business_model.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

// Maps the system colour constants to palette roles of the given palette. Unlisted constants fall
// back to Base.
QColor systemColor(TColor color, const QPalette &palette)
{
    switch (color) {
    case clWindow:
        return palette.color(QPalette::Base);
    case clWindowText:
        return palette.color(QPalette::Text);
    case clBtnFace:
    case clMenu:
    case clBackground:
    case clAppWorkSpace:
    case clScrollBar:
        return palette.color(QPalette::Window);
    case clBtnText:
    case clMenuText:
    case clCaptionText:
        return palette.color(QPalette::WindowText);
    case clHighlight:
    case clActiveCaption:
    case clActiveBorder:
        return palette.color(QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::HighlightedText);
    case clGrayText:
    case clInactiveCaption:
    case clInactiveCaptionText:
    case clInactiveBorder:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case clBtnShadow:
        return palette.color(QPalette::Dark);
    case clBtnHighlight:
        return palette.color(QPalette::Light);
    case cl3DDkShadow:
    case clWindowFrame:
        return palette.color(QPalette::Shadow);
    case cl3DLight:
        return palette.color(QPalette::Midlight);
    case clInfoText:
        return palette.color(QPalette::ToolTipText);
    case clInfoBk:
        return palette.color(QPalette::ToolTipBase);
    default:
        return palette.color(QPalette::Base);
    }
}

} // namespace

QColor ToQColor(TColor color) { return ToQColor(color, QGuiApplication::palette()); }

QColor ToQColor(TColor color, const QPalette &palette)
{
    // clNone becomes transparent, and clDefault becomes the palette's Base colour.
    if (color == clNone)
        return Qt::transparent;
    if (color == clDefault)
        return palette.color(QPalette::Base);
    // Values whose top byte equals kSystemColor are system colours. Others are read with red in
    // the lowest byte: 0x0000FF gives pure red, QColor(255, 0, 0).
    if ((color & 0xFF000000u) == kSystemColor)
        return systemColor(color, palette);
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

bool HasOwnColors(const TCategory &category)
{
    // A category has its own colours when either colour differs from the default window text and
    // window pair.
    return category.Color != clWindowText || category.BackColor != clWindow;
}

namespace {

int markerSide(const QRect &itemRect)
{
    // The marker is a square that fits the row with a 1-pixel margin: an 18-pixel row gives a side
    // of 16.
    return std::min(itemRect.height() - 2, itemRect.width() - 2);
}

// Corner roundness as an ellipse size: a third of the side, 1 to 4.
int markerRoundness(int side) { return std::clamp(side / 3, 1, 4); }

} // namespace

// The width includes a 1-pixel gap at the right, so it is never below 1.
int CategoryMarkerWidth(const QRect &itemRect) { return std::max(0, markerSide(itemRect)) + 1; }

void DrawCategoryMarker(
    QPainter &painter, const QRect &itemRect, const QColor &text, const QColor &back)
{
    const int side = markerSide(itemRect);
    // Rows too small for a marker draw nothing.
    if (side <= 0)
        return;
    const int left = itemRect.x() + itemRect.width() - side - 1;
    // The half-pixel offsets put the 1-pixel pen on whole pixels. A 100x18 row gives side 16, a
    // 15x15 marker starting 83 pixels in, and a corner radius of clamp(16 / 3, 1, 4) / 2 = 2.
    const QRectF marker(left + 0.5, itemRect.y() + 1.5, side - 1, itemRect.height() - 3);
    const qreal radius = markerRoundness(side) / 2.0;
    // Saving and restoring keeps antialiasing, the pen and the brush from leaking to the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(text, 1));
    painter.setBrush(back);
    painter.drawRoundedRect(marker, radius, radius);
    painter.restore();
}

QPixmap CategoryMenuMark(const TCategory &category)
{
    // A category in default colours gets a null pixmap, so its menu entry shows no mark.
    if (!HasOwnColors(category))
        return QPixmap();
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // These colours come from the application palette, not a widget's palette.
    painter.setPen(QPen(ToQColor(category.Color), 1));
    painter.setBrush(ToQColor(category.BackColor));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
    return image;
}
