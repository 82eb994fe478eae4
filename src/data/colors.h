// SPDX-License-Identifier: GPL-3.0-or-later
// Colour text as budget files store it, and the fixed colour table that charts
// take colours from when a category has none of its own.
#pragma once

#include "model/color.h"

#include <QString>

// A named colour ("clRed", "clWindow", ...) as its name, any other as "$" and
// eight hexadecimal digits of the 32-bit value.
QString ColorToText(TColor color);
// Reads a name, the "$" form or a decimal number (system colours may be
// written negative). False, with color untouched, when the text is none of these.
bool TextToColor(const QString &text, TColor &color);

// Entries of the chart colour table, indexed from 0.
constexpr int kColorTableSize = 118;
// The table entry for 0 <= index < kColorTableSize; any other index gives a
// random value from 0 to 2147483646.
TColor ColorTableEntry(int index);
