// SPDX-License-Identifier: GPL-3.0-or-later
// Number formatting with picture formats such as ",0.00;-,0.00; ": up to three
// sections (positive; negative; zero), "0" and "#" digit placeholders, "." for
// the decimal point, "," for thousands separators and quoted literal text.
// The separators are those of the default QLocale.
#pragma once

#include <QString>

// An empty format (or an empty positive section) gives the general number form
// with 15 significant digits. The negative section is written for the absolute
// value (it carries its own sign); without it a minus sign is put in front. The
// zero section is used when the value rounds to zero with the positive
// section's decimals.
QString FormatFloat(const QString &format, double value);
