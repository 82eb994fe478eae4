// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/text_decoding.h"
#include "support/test_environment.h"

#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

TEST(TextDecoding, ByteOrderMarksChooseTheEncodingElseUtf8WhenValidElseWindows1252)
{
    // One text with characters outside ASCII, encoded in each way the cases need.
    const QString text = QString::fromUtf8("Café – 5 €");
    // Encodes without a byte-order mark; the cases below prepend the mark by hand.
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
    // A mark decides first. Without one, bytes that are valid UTF-8 are read as UTF-8, and
    // anything else is read as Windows-1252 as a whole. A character cut off at the end is invalid
    // UTF-8, so "Caf\xC3" falls back and its last byte becomes U+00C3. NUL bytes are still valid
    // UTF-8, and empty input reports UTF-8.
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
        // Left unset here; the call must write it on every case.
        TTextEncoding used;
        EXPECT_EQ(DecodeStatementText(c.bytes, &used), c.text) << c.name;
        EXPECT_EQ(used, c.encoding) << c.name;
    }
}

// Every line of a line source, from where it stands.
QStringList AllLines(TTextLines &lines)
{
    // Reads from the source's current position to its end, so a second call without Rewind gives
    // an empty list.
    QStringList all;
    QStringView line;
    while (lines.Next(line))
        all << line.toString();
    return all;
}

TEST(TextDecoding, LinesEndAtCrLfLfOrLoneCrInTextsAndFiles)
{
    const QStringList expected = { "one", "two", "three", "four", "", "six" };
    // A trailing line break ends the last line without adding an empty one, while "\r\n\r\n" gives
    // the one empty line before "six". The lone CR between "three" and "four" also ends a line.
    const QString text = "one\r\ntwo\nthree\rfour\r\n\r\nsix\n";
    TTextLines fromText = TTextLines::FromText(text);
    EXPECT_EQ(AllLines(fromText), expected);
    EXPECT_TRUE(fromText.AtEnd());
    fromText.Rewind();
    EXPECT_EQ(AllLines(fromText), expected);

    // Bytes are decoded line by line, each file in its own encoding.
    const QByteArray withMark = "\xEF\xBB\xBF" + text.toUtf8();
    // The string's own UTF-16 code units, after a little-endian mark.
    const QByteArray utf16
        = "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    for (const QByteArray &bytes : { text.toUtf8(), withMark, utf16 }) {
        TTextLines lines = TTextLines::FromBytes(bytes);
        EXPECT_EQ(AllLines(lines), expected);
        lines.Rewind();
        EXPECT_EQ(AllLines(lines), expected);
    }
    // CR LF and a lone CR separate lines within UTF-8 bytes that carry no mark.
    TTextLines mixed = TTextLines::FromBytes("Caf\xC3\xA9\r\nna\xC3\xAFve\rend");
    EXPECT_EQ(AllLines(mixed),
        QStringList({ QString::fromUtf8("Café"), QString::fromUtf8("naïve"), "end" }));
    // These bytes are not valid UTF-8, so the whole input, first line included, is read as
    // Windows-1252.
    TTextLines ansi = TTextLines::FromBytes("Caf\xE9\n\x80 5");
    EXPECT_EQ(AllLines(ansi), QStringList({ QString::fromUtf8("Café"), QString::fromUtf8("€ 5") }));

    for (const char *single : { "", "no break" }) {
        TTextLines lines = TTextLines::FromBytes(single);
        // Empty input gives no line, and text without any break gives exactly one.
        EXPECT_EQ(AllLines(lines).size(), QByteArray(single).isEmpty() ? 0 : 1);
    }
    TTextLines fromList = TTextLines::FromList({ "kept", "as given" });
    EXPECT_EQ(AllLines(fromList), QStringList({ "kept", "as given" }));
}

TEST(TextDecoding, FilesReadInBlocksGiveTheLinesOfTheSameBytesInMemory)
{
    // Filler lines up to byte `at`, then the piece, then a last line. Pieces sit
    // where a read block of a power of two (up to 4 MiB) ends.
    const auto around = [](qsizetype at, const QByteArray &piece) {
        // Each filler line is 99 'a' and a newline, 100 bytes, added while another still fits
        // within `at`. Then 'b' bytes pad to exactly `at`, so the piece begins at that offset. For
        // at = 1048575, 10485 lines make 1048500 bytes, followed by 75 'b'.
        QByteArray bytes;
        while (bytes.size() + 100 <= at)
            bytes += QByteArray(99, 'a') + '\n';
        bytes += QByteArray(at - bytes.size(), 'b');
        return bytes + piece + "last";
    };
    // With 1 MiB blocks, a piece at block - 1 puts its first byte last in the first block, so CR
    // and LF, or the two bytes of a character, fall in different blocks. The three-byte case at
    // block - 2 and the four-byte case at 2 * block - 3 each leave their last byte past the
    // boundary.
    const qsizetype block = 1 << 20;
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        { "CR LF split by a block end", around(block - 1, "\r\nnext\n") },
        { "lone CR at a block end", around(block - 1, "\rnext\r") },
        { "two-byte character split", around(block - 1, "caf\xC3\xA9\n") },
        { "three-byte character split", around(block - 2, "\xE2\x82\xAC 5\n") },
        { "four-byte character split", around(2 * block - 3, "\xF0\x9F\x98\x80\n") },
        // A byte that is no UTF-8 makes all of the file Windows-1252, the
        // blocks before it too.
        { "Windows-1252 after the first block", "caf\xC3\xA9\n" + around(block + 10, "\xE9\n") },
        { "line longer than several blocks", QByteArray(3 * block + 7, 'L') + "\nend" },
        { "CR alone over several blocks", (QByteArray(3999, 'c') + '\r').repeated(800) },
        { "byte-order mark", "\xEF\xBB\xBF" + around(block - 3, "\r\n") },
        { "only a byte-order mark", "\xEF\xBB\xBF" },
        { "line break at the very end", around(block, "\r\n") },
    };
    const QString folder = MakeTempFolder();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // One path serves all cases; Truncate makes each write replace the previous content.
        const QString path = folder + QStringLiteral("/lines.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();

        TTextLines inMemory = TTextLines::FromBytes(c.bytes);
        // The expected lines come from decoding the same bytes in memory, so the check is that
        // block-wise file reading agrees with it.
        const QStringList expected = AllLines(inMemory);
        TTextLines fromFile = TTextLines::FromFile(path);
        EXPECT_EQ(AllLines(fromFile), expected);
        EXPECT_TRUE(fromFile.AtEnd());
        fromFile.Rewind();
        EXPECT_EQ(AllLines(fromFile), expected);
    }
}
