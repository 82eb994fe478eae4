// SPDX-License-Identifier: GPL-3.0-or-later
// The language file format: UTF-8 lines, "[section]" headers and "id=text"
// entries. Reading and splitting only; which file to read is the translator's.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A language file that cannot be read or is not UTF-8.
class TLanguageFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Entries before the first header; they stand in for any section a file lacks.
inline const QString kDefaultLanguageSection = QStringLiteral("---default---");

struct TLanguageSection {
    QString name;
    QStringList lines; // entry lines as written, in file order
};
using TLanguageFileContent = QList<TLanguageSection>;

struct TLanguageEntry {
    quint16 id = 0; // 0 when the text before "=" is not a number from 1 to 65535
    QString text;
};

// The lines of a file's bytes: a leading byte-order mark is skipped, lines end
// with CR LF or LF. Throws TLanguageFileError naming source when the bytes are
// not valid UTF-8.
QStringList DecodeLanguageFileLines(const QByteArray &bytes, const QString &source);

// The lines of a file or of a Qt resource (":/..."). Throws TLanguageFileError
// when it cannot be read or decoded.
QStringList ReadLanguageFileLines(const QString &path);

// Splits lines into sections. Blank lines are skipped; any line holding "[" is a
// header naming the text between the first "[" and the next "]" (or the end of
// the line). A section exists only once it has an entry; a header met again
// adds to the section of that name.
TLanguageFileContent ParseLanguageFileSections(const QStringList &lines);

// Entry lines of the section, its name compared without regard to case;
// nullptr when the content has no such section.
const QStringList *FindLanguageSection(const TLanguageFileContent &content, const QString &name);

// Splits an entry line at its first "="; both sides are trimmed. A line
// without "=" gives id 0.
TLanguageEntry ParseLanguageEntry(const QString &line);
