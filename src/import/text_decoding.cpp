// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/text_decoding.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Windows-1252 characters for the bytes 0x80 to 0x9F; the five bytes the code
// page leaves unassigned keep their own number, as Windows does.
constexpr char16_t kWindows1252High[32]
    = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
          0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

// How much of a file is read at a time.
constexpr qint64 kFileBlockSize = 1 << 20;

bool StartsWith(QByteArrayView bytes, const char *mark, qsizetype length)
{
    return bytes.size() >= length && bytes.first(length) == QByteArrayView(mark, length);
}

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

void DecodeWindows1252Into(QByteArrayView bytes, char16_t *out)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? kWindows1252High[byte - 0x80] : char16_t(byte);
    }
}

} // namespace

QString DecodeWindows1252Text(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    DecodeWindows1252Into(bytes, reinterpret_cast<char16_t *>(text.data()));
    return text;
}

QString DecodeStatementText(QByteArrayView bytes, TTextEncoding *used)
{
    TTextEncoding encoding;
    QString text;
    if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) {
        encoding = TTextEncoding::Utf8WithMark;
        text = Decode(QStringConverter::Utf8, bytes.sliced(3));
    } else if (StartsWith(bytes, "\xFF\xFE", 2)) {
        encoding = TTextEncoding::Utf16LittleEndian;
        text = Decode(QStringConverter::Utf16LE, bytes.sliced(2));
    } else if (StartsWith(bytes, "\xFE\xFF", 2)) {
        encoding = TTextEncoding::Utf16BigEndian;
        text = Decode(QStringConverter::Utf16BE, bytes.sliced(2));
    } else {
        const bool utf8 = IsValidUtf8(bytes);
        encoding = utf8 ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
        text = utf8 ? Decode(QStringConverter::Utf8, bytes) : DecodeWindows1252Text(bytes);
    }
    if (used)
        *used = encoding;
    return text;
}

TStatementFileError::TStatementFileError(const QString &message)
    : std::runtime_error(message.toStdString())
    , FMessage(message)
{
}

namespace {

// How many bytes at the end of a block begin a UTF-8 sequence that the block
// does not complete; they are checked with the next block.
qsizetype UnfinishedSequence(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const unsigned char c = data[bytes.size() - back];
        if (c < 0x80)
            return 0;
        if (c >= 0xC0) {
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return length > back ? back : 0;
        }
    }
    return 0;
}

[[noreturn]] void ThrowReadError(const QFile &file)
{
    throw TStatementFileError(
        QStringLiteral("Cannot read file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

// Whether a whole file is valid UTF-8, read a block at a time from its start.
bool IsValidUtf8File(QFile &file)
{
    QByteArray block;
    qsizetype carried = 0;
    while (true) {
        block.resize(carried + kFileBlockSize);
        const qint64 read = file.read(block.data() + carried, kFileBlockSize);
        if (read < 0)
            ThrowReadError(file);
        const qsizetype size = carried + read;
        const QByteArrayView bytes(block.constData(), size);
        carried = read == 0 ? 0 : UnfinishedSequence(bytes);
        if (!IsValidUtf8(bytes.first(size - carried)))
            return false;
        if (read == 0)
            return true;
        std::memmove(block.data(), block.constData() + size - carried, std::size_t(carried));
    }
}

// The first CR or LF in [from, size), or size. Statement lines are a few
// dozen bytes, so sixteen are looked at a time.
qsizetype FindLineBreak(const char *data, qsizetype from, qsizetype size)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const int found
            = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)));
        if (found)
            return i + __builtin_ctz(unsigned(found));
    }
#endif
    while (i < size && data[i] != '\n' && data[i] != '\r')
        ++i;
    return i;
}

// Widens the leading ASCII bytes of in[0, size) into out; returns how many.
qsizetype WidenAscii(const unsigned char *in, qsizetype size, char16_t *out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        if (_mm_movemask_epi8(chunk))
            break; // a byte of 0x80 or more: the plain loop finds it
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
    }
#endif
    for (; i < size && in[i] < 0x80; ++i)
        out[i] = in[i];
    return i;
}

} // namespace

bool IsValidUtf8(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // Plain ASCII, eight bytes at a time.
        while (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, data + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            else if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (i + length > size || data[i + 1] < low || data[i + 1] > high)
            return false;
        for (int k = 2; k < length; ++k) {
            if ((data[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

TTextLines TTextLines::FromText(QString text)
{
    TTextLines lines;
    lines.FSource = TSource::Text;
    lines.FText = std::move(text);
    return lines;
}

TTextLines TTextLines::FromList(const QStringList &list)
{
    TTextLines lines;
    lines.FSource = TSource::List;
    lines.FList = list; // shared, not copied
    return lines;
}

TTextLines TTextLines::FromBytes(QByteArray bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF"))
        return FromText(DecodeStatementText(view)); // UTF-16 is decoded as a whole
    TTextLines lines;
    if (view.startsWith("\xEF\xBB\xBF")) {
        lines.FSource = TSource::Utf8Bytes;
        lines.FStart = lines.FPos = 3;
    } else {
        lines.FSource = IsValidUtf8(view) ? TSource::Utf8Bytes : TSource::Windows1252Bytes;
    }
    lines.FBytes = std::move(bytes);
    return lines;
}

TTextLines TTextLines::FromFile(const QString &fileName)
{
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(QIODevice::ReadOnly))
        throw TStatementFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file->errorString()));
    const QByteArray mark = file->peek(3);
    if (mark.startsWith("\xFF\xFE") || mark.startsWith("\xFE\xFF")) {
        QByteArray bytes = file->readAll();
        if (file->error() != QFileDevice::NoError)
            ThrowReadError(*file);
        return FromBytes(std::move(bytes));
    }
    // The bytes decide the encoding, so they are all checked before the first line.
    TTextLines lines;
    if (mark == "\xEF\xBB\xBF") {
        lines.FSource = TSource::Utf8Bytes;
        lines.FStart = 3;
    } else {
        lines.FSource = IsValidUtf8File(*file) ? TSource::Utf8Bytes : TSource::Windows1252Bytes;
    }
    lines.FFile = std::move(file);
    lines.ReadFirst();
    return lines;
}

void TTextLines::Rewind()
{
    if (FFile)
        return ReadFirst();
    FPos = FStart;
    FNoBreakBefore = 0;
}

void TTextLines::ReadFirst()
{
    if (!FFile->seek(0))
        ThrowReadError(*FFile);
    FBytes.clear();
    FPos = 0;
    FAllRead = false;
    ReadMore();
    FPos = std::min(FStart, FBytes.size());
    FNoBreakBefore = 0;
    if (FPos == FBytes.size())
        ReadMore(); // so that AtEnd knows
}

bool TTextLines::ReadMore()
{
    if (FAllRead)
        return false;
    // The bytes not used yet move to the front of the same buffer: reading
    // a large file then reuses one block instead of allocating one each time.
    const qsizetype kept = FBytes.size() - FPos;
    if (kept > 0)
        std::memmove(FBytes.data(), FBytes.constData() + FPos, std::size_t(kept));
    FBytes.truncate(kept);
    FNoBreakBefore = std::max<qsizetype>(0, FNoBreakBefore - FPos);
    FPos = 0;
    FBytes.resize(kept + kFileBlockSize);
    const qint64 read = FFile->read(FBytes.data() + kept, kFileBlockSize);
    if (read < 0)
        ThrowReadError(*FFile);
    FBytes.resize(kept + read);
    FAllRead = read == 0;
    return read > 0;
}

bool TTextLines::AtEnd() const
{
    switch (FSource) {
    case TSource::List:
        return FPos >= FList.size();
    case TSource::Text:
        return FPos >= FText.size();
    default:
        return FPos >= FBytes.size();
    }
}

bool TTextLines::Next(QStringView &line)
{
    if (AtEnd())
        return false;
    switch (FSource) {
    case TSource::List:
        line = FList[FPos++];
        return true;
    case TSource::Text:
        return NextTextLine(line);
    default:
        return NextByteLine(line);
    }
}

bool TTextLines::NextTextLine(QStringView &line)
{
    const QStringView all(FText);
    const qsizetype size = all.size();
    const char16_t *data = all.utf16();
    qsizetype end = FPos;
    while (end < size && data[end] != u'\n' && data[end] != u'\r')
        ++end;
    line = all.sliced(FPos, end - FPos);
    if (end < size && data[end] == u'\r' && end + 1 < size && data[end + 1] == u'\n')
        ++end;
    FPos = end + 1;
    return true;
}

bool TTextLines::NextByteLine(QStringView &line)
{
    while (true) {
        const char *data = FBytes.constData();
        const qsizetype size = FBytes.size();
        // Lines are short, so a plain loop beats a library search per line;
        // a stretch already searched is not searched again, so that a very
        // long line read over many blocks still costs one sweep.
        const qsizetype end = FindLineBreak(data, std::max(FPos, FNoBreakBefore), size);
        FNoBreakBefore = end;
        // The line ends at a LF, at a CR whose next byte is read (it may be a
        // LF), or at the end of the text.
        if ((end < size && (data[end] == '\n' || end + 1 < size)) || FAllRead) {
            line = DecodeLine(QByteArrayView(data + FPos, end - FPos));
            qsizetype next = end + 1;
            if (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n')
                ++next; // CR LF
            FPos = std::min(next, size);
            if (FPos == size)
                ReadMore(); // so that AtEnd knows
            return true;
        }
        ReadMore();
    }
}

QStringView TTextLines::DecodeLine(QByteArrayView bytes)
{
    // The buffer only grows; a line is a view of its start.
    if (FLine.size() < bytes.size())
        FLine.resize(bytes.size());
    char16_t *out = reinterpret_cast<char16_t *>(FLine.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    const qsizetype i = WidenAscii(in, size, out);
    if (i == size)
        return QStringView(out, size);
    if (FSource == TSource::Windows1252Bytes) {
        DecodeWindows1252Into(bytes.sliced(i), out + i);
        return QStringView(out, size);
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(out + i), bytes.sliced(i));
    return QStringView(out, reinterpret_cast<const char16_t *>(end) - out);
}
