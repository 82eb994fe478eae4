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

TEST(TextDecoding, LinesEndAtCrLfLfOrLoneCr)
{
    const TTextLines lines = TTextLines::FromText("one\r\ntwo\nthree\rfour\r\n\r\nsix\n");
    ASSERT_EQ(lines.size(), 6);
    const QStringList expected = { "one", "two", "three", "four", "", "six" };
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].toString(), expected[i]);
    EXPECT_EQ(TTextLines::FromText("").size(), 0);
    EXPECT_EQ(TTextLines::FromText("no break").size(), 1);

    const QStringList list = { "kept", "as given" };
    const TTextLines fromList = TTextLines::FromList(list);
    ASSERT_EQ(fromList.size(), 2);
    EXPECT_EQ(fromList[1].toString(), "as given");
}
