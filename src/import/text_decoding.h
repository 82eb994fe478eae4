// SPDX-License-Identifier: GPL-3.0-or-later
// Statement files as text: a byte-order mark chooses UTF-8 or UTF-16; without
// one the text is UTF-8 when its bytes are valid UTF-8, else Windows-1252.
// The encoding a file's own header names is not consulted: banks often name
// one code page and write another, and the bytes tell the truth.
#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <stdexcept>
#include <vector>

enum class TTextEncoding { Utf8WithMark, Utf16LittleEndian, Utf16BigEndian, Utf8, Windows1252 };

QString DecodeStatementText(QByteArrayView bytes, TTextEncoding *used = nullptr);
QString DecodeWindows1252Text(QByteArrayView bytes);

// A statement file that cannot be read at all.
class TStatementFileError : public std::runtime_error {
public:
    explicit TStatementFileError(const QString &message);
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(QByteArrayView bytes);

// The lines of a text, one after the other, split at CR LF, LF or a lone CR; a
// line break at the very end adds no empty line. File bytes are decoded one
// line at a time into a buffer that is reused, and a file is read a block at a
// time, so a large file is never held whole (except in UTF-16); a line handed
// out stays valid until the next call of Next or Rewind.
class TTextLines {
public:
    TTextLines() = default;
    static TTextLines FromText(QString text);
    static TTextLines FromList(const QStringList &list);
    // File contents: a byte-order mark chooses UTF-8 or UTF-16; without one
    // UTF-8 when the bytes are valid UTF-8, else Windows-1252.
    static TTextLines FromBytes(QByteArray bytes);
    // Throws TStatementFileError when the file cannot be read, here or in
    // Next or Rewind.
    static TTextLines FromFile(const QString &fileName);

    bool AtEnd() const;
    // The next line; false when there is none.
    bool Next(QStringView &line);
    // Back to the first line.
    void Rewind();

    TTextLines(TTextLines &&) = default;
    TTextLines &operator=(TTextLines &&) = default;
    TTextLines(const TTextLines &) = delete;
    TTextLines &operator=(const TTextLines &) = delete;

private:
    enum class TSource { List, Text, Utf8Bytes, Windows1252Bytes };

    bool NextTextLine(QStringView &line);
    bool NextByteLine(QStringView &line);
    QStringView DecodeLine(QByteArrayView bytes);
    // Drops the bytes before FPos and reads the next block of the file;
    // false at its end.
    bool ReadMore();
    // Reads the first block again, from a file's start.
    void ReadFirst();

    TSource FSource = TSource::List;
    QStringList FList;
    QString FText;
    QByteArray FBytes; // all of them, or the block of the file being read
    std::unique_ptr<QFile> FFile; // the file read block by block, if any
    bool FAllRead = true; // FBytes reaches the end of the text
    qsizetype FStart = 0; // where the first line starts (after a byte-order mark)
    qsizetype FPos = 0; // next list index, text position or byte position
    qsizetype FNoBreakBefore = 0; // no CR or LF lies between FPos and here
    QString FLine; // the decoded line of a byte source
};
