// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/windows_1252.h"

#include <array>

namespace {

// The characters of the bytes 0x80 to 0x9F; the unassigned ones keep their number.
constexpr std::array<char16_t, 32> kHighControlRange
    = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
          0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

constexpr char kUnmappable = '?';

char EncodeCharacter(char16_t character)
{
    // Bytes below 0x80 and from 0xA0 to 0xFF are the same number in Unicode, so the byte is the
    // character code.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    // Linear search of the 32 entries: U+20AC is at index 0 and gives byte 0x80, and U+0081 gives
    // 0x81 back, so unassigned bytes round-trip.
    for (std::size_t i = 0; i < kHighControlRange.size(); ++i)
        if (kHighControlRange[i] == character)
            return static_cast<char>(0x80 + i);
    return kUnmappable;
}

} // namespace

QString DecodeWindows1252(QByteArrayView bytes)
{
    // The text has exactly one character per byte, so the output buffer is sized once.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        *out++ = QChar(code >= 0x80 && code < 0xA0 ? kHighControlRange[code - 0x80] : code);
    }
    return text;
}

QByteArray EncodeWindows1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // A surrogate pair is one character outside the code page: one "?", not two.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        // The low surrogate is skipped, and the high one falls through EncodeCharacter to "?"; a
        // lone surrogate also becomes "?".
        if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append(EncodeCharacter(character.unicode()));
    }
    return bytes;
}
