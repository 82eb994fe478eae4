// SPDX-License-Identifier: GPL-3.0-or-later
// Colour markers of categories: the small rounded square that pickers, grids
// and menus draw for a category with its own text or background colour.
#pragma once

#include "model/color.h"

#include <QColor>
#include <QPixmap>

class QPainter;
class QPalette;
class QRect;
class TCategory;

// The colour a stored colour value shows: system colours come from the
// palette (the application's when none is given), any other from its three
// low bytes (red lowest).
QColor ToQColor(TColor color);
QColor ToQColor(TColor color, const QPalette &palette);

// True when the category's text colour is not the window-text colour or its
// background not the window colour.
bool HasOwnColors(const TCategory &category);

// The marker at the right end of an item or cell: a rounded square of side
// min(height - 2, width - 2), filled with back and outlined with text.
void DrawCategoryMarker(
    QPainter &painter, const QRect &itemRect, const QColor &text, const QColor &back);
// The width DrawCategoryMarker takes up in an item of that size (with its
// one-pixel gap to the right edge).
int CategoryMarkerWidth(const QRect &itemRect);

// The 16 x 16 image of a category's menu item: a rounded rectangle over the
// whole image; a null pixmap for a category with default colours.
QPixmap CategoryMenuMark(const TCategory &category);
