// SPDX-License-Identifier: GPL-3.0-or-later
// Colours of the budget records (TColor: red in the low byte, system colours
// by number) as the widgets paint them, and back.
#pragma once

#include "model/color.h"

#include <QColor>

// A system colour becomes the matching colour of the application's palette.
QColor ToQColor(TColor color);
// A plain colour value of the red, green and blue of color.
TColor FromQColor(const QColor &color);
