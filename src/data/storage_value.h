// SPDX-License-Identifier: GPL-3.0-or-later
// How a field's value is written to the file: dates as ISO text, money
// rounded to 4 decimals, everything else as it is.
#pragma once

#include <QVariant>

class TField;

QVariant StorageValue(const TField &field, const QVariant &value);
