// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows-1252 code page, the 8-bit code page of western Windows systems
// and a superset of Latin-1's printable characters.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Every byte becomes one character; the five bytes the code page leaves
// unassigned become the control characters of the same number, as Windows does,
// so decoding and encoding again gives the same bytes.
QString DecodeWindows1252(QByteArrayView bytes);

// One byte per character; a character the code page cannot hold becomes "?".
QByteArray EncodeWindows1252(QStringView text);
