// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/text_decoding.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Windows-1252 characters for the bytes 0x80 to 0x9F; the five bytes the code
// page leaves unassigned keep their own number, as Windows does.
constexpr char16_t kWindows1252High[32]
    = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
          0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

bool StartsWith(QByteArrayView bytes, const char *mark, qsizetype length)
{
    return bytes.size() >= length && bytes.first(length) == QByteArrayView(mark, length);
}

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QString DecodeWindows1252Text(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? kWindows1252High[byte - 0x80] : char16_t(byte);
    }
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
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = decoder.decode(bytes);
        encoding = TTextEncoding::Utf8;
        if (decoder.hasError()) {
            encoding = TTextEncoding::Windows1252;
            text = DecodeWindows1252Text(bytes);
        }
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

QString LoadStatementText(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TStatementFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TStatementFileError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    return DecodeStatementText(bytes);
}

TTextLines TTextLines::FromText(QString text)
{
    TTextLines lines;
    lines.FText = std::move(text);
    const QStringView all(lines.FText);
    const char16_t *data = all.utf16();
    const qsizetype size = all.size();
    lines.FLines.reserve(static_cast<size_t>(size / 32 + 1));
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c != u'\n' && c != u'\r')
            continue;
        lines.FLines.push_back(all.sliced(start, i - start));
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.FLines.push_back(all.sliced(start));
    return lines;
}

TTextLines TTextLines::FromList(const QStringList &list)
{
    TTextLines lines;
    lines.FList = list; // shared, not copied; the views stay valid while it lives
    lines.FLines.reserve(static_cast<size_t>(lines.FList.size()));
    for (const QString &line : std::as_const(lines.FList))
        lines.FLines.emplace_back(line);
    return lines;
}

TTextLines TTextLines::FromFile(const QString &fileName)
{
    return FromText(LoadStatementText(fileName));
}
