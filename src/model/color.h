// SPDX-License-Identifier: GPL-3.0-or-later
// Colours as 32-bit values: red in the lowest byte, then green, then blue. The
// highest byte is 0 for plain colours, 0xFF for a system colour (its number in
// the lowest byte) and 4 for colours taken from the category dialog's palette.
#pragma once

#include <QtGlobal>

using TColor = quint32;

// Red goes to the lowest byte: RGBColor(0x12, 0x34, 0x56) gives 0x563412, with top byte 0 as a
// plain colour.
constexpr TColor RGBColor(quint8 red, quint8 green, quint8 blue)
{
    return TColor(red) | (TColor(green) << 8) | (TColor(blue) << 16);
}

// A system colour has the marker 0xFF in its top byte and its number below it, so none of these
// can equal a plain colour, whose top byte is 0.
constexpr TColor kSystemColor = 0xFF000000u;
constexpr TColor clScrollBar = kSystemColor | 0;
constexpr TColor clBackground = kSystemColor | 1;
constexpr TColor clActiveCaption = kSystemColor | 2;
constexpr TColor clInactiveCaption = kSystemColor | 3;
constexpr TColor clMenu = kSystemColor | 4;
constexpr TColor clWindow = kSystemColor | 5;
constexpr TColor clWindowFrame = kSystemColor | 6;
constexpr TColor clMenuText = kSystemColor | 7;
// clWindowText (number 8) and clWindow (number 5) are the colours a TCategory starts with.
constexpr TColor clWindowText = kSystemColor | 8;
constexpr TColor clCaptionText = kSystemColor | 9;
constexpr TColor clActiveBorder = kSystemColor | 10;
constexpr TColor clInactiveBorder = kSystemColor | 11;
constexpr TColor clAppWorkSpace = kSystemColor | 12;
constexpr TColor clHighlight = kSystemColor | 13;
constexpr TColor clHighlightText = kSystemColor | 14;
constexpr TColor clBtnFace = kSystemColor | 15;
constexpr TColor clBtnShadow = kSystemColor | 16;
constexpr TColor clGrayText = kSystemColor | 17;
constexpr TColor clBtnText = kSystemColor | 18;
constexpr TColor clInactiveCaptionText = kSystemColor | 19;
constexpr TColor clBtnHighlight = kSystemColor | 20;
constexpr TColor cl3DDkShadow = kSystemColor | 21;
constexpr TColor cl3DLight = kSystemColor | 22;
constexpr TColor clInfoText = kSystemColor | 23;
constexpr TColor clInfoBk = kSystemColor | 24;

// Written as 0xBBGGRR, so clRed is 0x0000FF and clBlue is 0xFF0000; clNavy's 0x800000 is blue 0x80
// alone.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
// Read the bytes of mixed colours backwards: clSkyBlue 0xF0CAA6 is red 0xA6, green 0xCA and blue
// 0xF0.
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
// Their top bytes, 0x1F and 0x20, are neither 0, 0xFF nor 4, so neither value can be taken for a
// plain, system or palette colour.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
