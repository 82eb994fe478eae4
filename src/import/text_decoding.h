// SPDX-License-Identifier: GPL-3.0-or-later
// Statement files as text: a byte-order mark chooses UTF-8 or UTF-16; without
// one the text is UTF-8 when its bytes are valid UTF-8, else Windows-1252.
// The encoding a file's own header names is not consulted: banks often name
// one code page and write another, and the bytes tell the truth.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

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

// The whole file decoded; throws TStatementFileError when it cannot be read.
QString LoadStatementText(const QString &fileName);

// Lines of a text, split at CR LF, LF or a lone CR, as views into text the
// object keeps alive. A line break at the very end adds no empty line.
class TTextLines {
public:
    TTextLines() = default;
    static TTextLines FromText(QString text);
    static TTextLines FromList(const QStringList &list);
    static TTextLines FromFile(const QString &fileName);

    qsizetype size() const { return static_cast<qsizetype>(FLines.size()); }
    QStringView operator[](qsizetype index) const { return FLines[static_cast<size_t>(index)]; }

    TTextLines(TTextLines &&) = default;
    TTextLines &operator=(TTextLines &&) = default;
    TTextLines(const TTextLines &) = delete;
    TTextLines &operator=(const TTextLines &) = delete;

private:
    QString FText;
    QStringList FList;
    std::vector<QStringView> FLines;
};
