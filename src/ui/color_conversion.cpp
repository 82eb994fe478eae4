// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/color_conversion.h"

#include <QApplication>
#include <QPalette>

namespace {

// Reads the application palette on each call, so a system colour follows the palette in use at
// that moment; any constant not listed falls back to the Mid role.
QColor systemColor(TColor color)
{
    const QPalette palette = QApplication::palette();
    switch (color) {
    case clWindow:
        return palette.color(QPalette::Base);
    case clWindowText:
        return palette.color(QPalette::Text);
    case clMenu:
    case clBtnFace:
    case clBackground:
    case clAppWorkSpace:
        return palette.color(QPalette::Window);
    case clMenuText:
    case clCaptionText:
        return palette.color(QPalette::WindowText);
    case clBtnText:
        return palette.color(QPalette::ButtonText);
    case clHighlight:
    case clActiveCaption:
        return palette.color(QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::HighlightedText);
    case clGrayText:
    case clInactiveCaptionText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case clBtnShadow:
        return palette.color(QPalette::Dark);
    case clBtnHighlight:
    case cl3DLight:
        return palette.color(QPalette::Light);
    case cl3DDkShadow:
    case clWindowFrame:
        return palette.color(QPalette::Shadow);
    case clInfoBk:
        return palette.color(QPalette::ToolTipBase);
    case clInfoText:
        return palette.color(QPalette::ToolTipText);
    default:
        return palette.color(QPalette::Mid);
    }
}

} // namespace

QColor ToQColor(TColor color)
{
    // A top byte equal to kSystemColor marks a system colour, which is looked up by its constant
    // rather than read as red, green and blue bytes.
    if ((color & 0xFF000000u) == kSystemColor)
        return systemColor(color);
    // Red is the lowest byte, then green, then blue; the top byte is ignored. For example,
    // 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor FromQColor(const QColor &color)
{
    // Alpha is dropped and the result is always a plain colour, so a system colour that goes
    // through ToQColor and back becomes the palette's current RGB value.
    return RGBColor(quint8(color.red()), quint8(color.green()), quint8(color.blue()));
}
