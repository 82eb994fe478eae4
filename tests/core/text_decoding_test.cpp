// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/text_decoding.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

TEST(TextDecoding, ByteOrderMarksChooseTheEncodingElseUtf8WhenValidElseWindows1252)
{
    const QString text = QString::fromUtf8("Café – 5 €");
    auto utf16 = [&text](QStringConverter::Encoding encoding) {
        QStringEncoder encoder(encoding);
        return QByteArray(encoder(text));
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        TTextEncoding encoding;
        QString text;
    };
    const Case cases[] = {
        { "UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8(), TTextEncoding::Utf8WithMark, text },
        { "UTF-16 LE", "\xFF\xFE" + utf16(QStringConverter::Utf16LE),
            TTextEncoding::Utf16LittleEndian, text },
        { "UTF-16 BE", "\xFE\xFF" + utf16(QStringConverter::Utf16BE), TTextEncoding::Utf16BigEndian,
            text },
        { "valid UTF-8", text.toUtf8(), TTextEncoding::Utf8, text },
        { "Windows-1252", "Caf\xE9 \x96 5 \x80", TTextEncoding::Windows1252, text },
        { "unassigned 1252 bytes", "\x81\x8D\x8F\x90\x9D", TTextEncoding::Windows1252,
            QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D") },
        { "UTF-8 cut inside a character", QByteArray("Caf\xC3", 4), TTextEncoding::Windows1252,
            QString::fromUtf16(u"Caf\u00C3") },
        { "NUL bytes", QByteArray("a\0b", 3), TTextEncoding::Utf8, QString::fromUtf16(u"a\0b", 3) },
        { "empty", QByteArray(), TTextEncoding::Utf8, QString() },
    };
    for (const Case &c : cases) {
        TTextEncoding used;
        EXPECT_EQ(DecodeStatementText(c.bytes, &used), c.text) << c.name;
        EXPECT_EQ(used, c.encoding) << c.name;
    }
}

// Every line of a line source, from where it stands.
QStringList AllLines(TTextLines &lines)
{
    QStringList all;
    QStringView line;
    while (lines.Next(line))
        all << line.toString();
    return all;
}

TEST(TextDecoding, LinesEndAtCrLfLfOrLoneCrInTextsAndFiles)
{
    const QStringList expected = { "one", "two", "three", "four", "", "six" };
    const QString text = "one\r\ntwo\nthree\rfour\r\n\r\nsix\n";
    TTextLines fromText = TTextLines::FromText(text);
    EXPECT_EQ(AllLines(fromText), expected);
    EXPECT_TRUE(fromText.AtEnd());
    fromText.Rewind();
    EXPECT_EQ(AllLines(fromText), expected);

    // Bytes are decoded line by line, each file in its own encoding.
    const QByteArray withMark = "\xEF\xBB\xBF" + text.toUtf8();
    const QByteArray utf16
        = "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    for (const QByteArray &bytes : { text.toUtf8(), withMark, utf16 }) {
        TTextLines lines = TTextLines::FromBytes(bytes);
        EXPECT_EQ(AllLines(lines), expected);
        lines.Rewind();
        EXPECT_EQ(AllLines(lines), expected);
    }
    TTextLines mixed = TTextLines::FromBytes("Caf\xC3\xA9\r\nna\xC3\xAFve\rend");
    EXPECT_EQ(AllLines(mixed),
        QStringList({ QString::fromUtf8("Café"), QString::fromUtf8("naïve"), "end" }));
    TTextLines ansi = TTextLines::FromBytes("Caf\xE9\n\x80 5");
    EXPECT_EQ(AllLines(ansi), QStringList({ QString::fromUtf8("Café"), QString::fromUtf8("€ 5") }));

    for (const char *single : { "", "no break" }) {
        TTextLines lines = TTextLines::FromBytes(single);
        EXPECT_EQ(AllLines(lines).size(), QByteArray(single).isEmpty() ? 0 : 1);
    }
    TTextLines fromList = TTextLines::FromList({ "kept", "as given" });
    EXPECT_EQ(AllLines(fromList), QStringList({ "kept", "as given" }));
}
