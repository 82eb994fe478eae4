// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/colors.h"

#include <QRandomGenerator>

#include <array>
#include <utility>

namespace {

using TColorName = std::pair<TColor, const char *>;

// Named colours; a value with two names is written with the first.
constexpr std::array kColorNames = {
    TColorName { clBlack, "clBlack" },
    TColorName { clMaroon, "clMaroon" },
    TColorName { clGreen, "clGreen" },
    TColorName { clOlive, "clOlive" },
    TColorName { clNavy, "clNavy" },
    TColorName { clPurple, "clPurple" },
    TColorName { clTeal, "clTeal" },
    TColorName { clGray, "clGray" },
    TColorName { clSilver, "clSilver" },
    TColorName { clRed, "clRed" },
    TColorName { clLime, "clLime" },
    TColorName { clYellow, "clYellow" },
    TColorName { clBlue, "clBlue" },
    TColorName { clFuchsia, "clFuchsia" },
    TColorName { clAqua, "clAqua" },
    TColorName { clWhite, "clWhite" },
    TColorName { clMoneyGreen, "clMoneyGreen" },
    TColorName { clSkyBlue, "clSkyBlue" },
    TColorName { clCream, "clCream" },
    TColorName { clMedGray, "clMedGray" },
    TColorName { clScrollBar, "clScrollBar" },
    TColorName { clBackground, "clBackground" },
    TColorName { clActiveCaption, "clActiveCaption" },
    TColorName { clInactiveCaption, "clInactiveCaption" },
    TColorName { clMenu, "clMenu" },
    TColorName { clWindow, "clWindow" },
    TColorName { clWindowFrame, "clWindowFrame" },
    TColorName { clMenuText, "clMenuText" },
    TColorName { clWindowText, "clWindowText" },
    TColorName { clCaptionText, "clCaptionText" },
    TColorName { clActiveBorder, "clActiveBorder" },
    TColorName { clInactiveBorder, "clInactiveBorder" },
    TColorName { clAppWorkSpace, "clAppWorkSpace" },
    TColorName { clHighlight, "clHighlight" },
    TColorName { clHighlightText, "clHighlightText" },
    TColorName { clBtnFace, "clBtnFace" },
    TColorName { clBtnShadow, "clBtnShadow" },
    TColorName { clGrayText, "clGrayText" },
    TColorName { clBtnText, "clBtnText" },
    TColorName { clInactiveCaptionText, "clInactiveCaptionText" },
    TColorName { clBtnHighlight, "clBtnHighlight" },
    TColorName { cl3DDkShadow, "cl3DDkShadow" },
    TColorName { cl3DLight, "cl3DLight" },
    TColorName { clInfoText, "clInfoText" },
    TColorName { clInfoBk, "clInfoBk" },
    TColorName { clNone, "clNone" },
    TColorName { clDefault, "clDefault" },
};

// Red, green and blue as 0xRRGGBB.
constexpr std::array<quint32, kColorTableSize> kColorTable = {
    0x00FF00, 0x800080, 0xFFFF00, 0xFF6347, 0xD2691E, 0x0000FF, 0xFF00FF, 0x00FFFF, 0x000080,
    0x008000, // 0-9
    0x008080, 0xFFFFFF, 0x808000, 0x800000, 0xFFFFF0, 0xF5F5DC, 0x87CEEB, 0xFAEBD7, 0xFFF5EE,
    0xFF0000, // 10-19
    0xFFFFE0, 0xFFEFD5, 0xFFDEAD, 0xFFE4B5, 0xDEB887, 0xF0FFFF, 0xF5FFFA, 0xF0FFF0, 0xFAF0E6,
    0xFFFACD, // 20-29
    0xFFEBCD, 0xFFE4C4, 0xFFDAB9, 0xD2B48C, 0xFF8C00, 0x8B0000, 0xCD5C5C, 0xFA8072, 0xFF7F50,
    0xDC143C, // 30-39
    0xA52A2A, 0xF4A460, 0xFFA07A, 0xF08080, 0xFFA500, 0xFF4500, 0xB22222, 0x8B4513, 0xA0522D,
    0xCD853F, // 40-49
    0xE9967A, 0xBC8F8F, 0xEEE8AA, 0xFAFAD2, 0x228B22, 0xADFF2F, 0x7FFF00, 0x90EE90, 0x7FFFD4,
    0x2E8B57, // 50-59
    0xDAA520, 0xF0E68C, 0x6B8E23, 0x9ACD32, 0x7CFC00, 0x98FB98, 0x66CDAA, 0x3CB371, 0xB8860B,
    0xBDB76B, // 60-69
    0x556B2F, 0x00FF7F, 0x00FA9A, 0x8FBC8F, 0x20B2AA, 0xE0FFFF, 0xADD8E6, 0x87CEFA, 0x6495ED,
    0x4B0082, // 70-79
    0x48D1CC, 0x40E0D0, 0xB0E0E6, 0x4169E1, 0x0000CD, 0x191970, 0x00CED1, 0x5F9EA0, 0x00BFFF,
    0x1E90FF, // 80-89
    0x9400D3, 0x9932CC, 0x8B008B, 0xC71585, 0xDB7093, 0x8A2BE2, 0xBA55D3, 0x9370DB, 0xFF1493,
    0xFFB6C1, // 90-99
    0xEE82EE, 0xDA70D6, 0xDDA0DD, 0xD8BFD8, 0xFF69B4, 0xFFC0CB, 0xB0C4DE, 0x7B68EE, 0x778899,
    0xD3D3D3, // 100-109
    0x4682B4, 0x6A5ACD, 0x708090, 0xF5F5F5, 0x696969, 0xFFE4E1, 0x483D8B, 0x2F4F4F, // 110-117
};

} // namespace

// Linear search where the first match wins, so a value with two names is written with the first
// one listed. If 0xABCDEF has no name, it becomes "$00ABCDEF" after toUpper.
QString ColorToText(TColor color)
{
    for (const auto &[value, name] : kColorNames)
        if (value == color)
            return QLatin1String(name);
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

bool TextToColor(const QString &text, TColor &color)
{
    // Names compare after trimming and without case, so " clred " reads as clRed.
    const QString trimmed = text.trimmed();
    for (const auto &[value, name] : kColorNames) {
        if (trimmed.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            color = value;
            return true;
        }
    }
    // "$FF" reads as 255 in base 16 and "255" the same in base 10. "$" alone or "12a" fail and
    // leave color as it was.
    bool ok = false;
    qint64 number = 0;
    if (trimmed.startsWith(QLatin1Char('$')))
        number = trimmed.mid(1).toLongLong(&ok, 16);
    else
        number = trimmed.toLongLong(&ok, 10);
    // Any 32-bit value, signed or unsigned, is a colour.
    if (!ok || number < -0x80000000LL || number > 0xFFFFFFFFLL)
        return false;
    // Both limits checked above fit a 32-bit value, signed or unsigned.
    color = static_cast<TColor>(number);
    return true;
}

TColor ColorTableEntry(int index)
{
    // Each out-of-range call draws a new value.
    if (index < 0 || index >= kColorTableSize)
        return static_cast<TColor>(QRandomGenerator::global()->bounded(2147483647));
    const quint32 rgb = kColorTable[index];
    // Each entry is unpacked byte by byte: 0x123456 becomes RGBColor(0x12, 0x34, 0x56).
    return RGBColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
