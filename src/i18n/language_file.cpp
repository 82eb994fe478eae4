// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/language_file.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Matches names without regard to case and returns a pointer into content, which appending to
// content can leave dangling.
TLanguageSection *FindSection(TLanguageFileContent &content, const QString &name)
{
    for (TLanguageSection &section : content) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

QString HeaderName(const QString &line, qsizetype openBracket)
{
    // The name runs from '[' to the next ']'; without one it takes the rest of the line, so
    // "[Strings" gives "Strings". Text before '[' and after ']' is ignored.
    const qsizetype closeBracket = line.indexOf(QLatin1Char(']'), openBracket + 1);
    if (closeBracket < 0)
        return line.mid(openBracket + 1);
    return line.mid(openBracket + 1, closeBracket - openBracket - 1);
}

} // namespace

QStringList DecodeLanguageFileLines(const QByteArray &bytes, const QString &source)
{
    // Stateless decoding takes the whole file at once; any invalid UTF-8 sequence sets hasError
    // and the file is rejected as a whole.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw TLanguageFileError(
            QStringLiteral("The language file %1 is not UTF-8 text.").arg(source).toStdString());
    // The decoder keeps a byte-order mark as U+FEFF.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // "a\r\nb\r\n" splits into "a\r", "b\r" and ""; the empty tail is dropped and each '\r'
    // removed, leaving "a" and "b".
    QStringList lines = text.split(QLatin1Char('\n'));
    // The piece after the last line end is a line only when it holds something.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

QStringList ReadLanguageFileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TLanguageFileError(QStringLiteral("The language file %1 cannot be read: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    const QByteArray bytes = file.readAll();
    // A read that fails after a successful open is reported as well, instead of parsing partial
    // bytes.
    if (file.error() != QFileDevice::NoError)
        throw TLanguageFileError(QStringLiteral("The language file %1 cannot be read: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    return DecodeLanguageFileLines(bytes, path);
}

TLanguageFileContent ParseLanguageFileSections(const QStringList &lines)
{
    TLanguageFileContent content;
    // Lines before the first header belong to the default section.
    QString currentName = kDefaultLanguageSection;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // A '[' anywhere in a line makes it a header, and nothing of that line is kept as content.
        const qsizetype openBracket = line.indexOf(QLatin1Char('['));
        if (openBracket >= 0) {
            currentName = HeaderName(line, openBracket);
            continue;
        }
        // A header repeated in any letter case adds to the section made first; a header with no
        // lines after it makes no section.
        TLanguageSection *section = FindSection(content, currentName);
        if (!section) {
            content.append(TLanguageSection { currentName, {} });
            section = &content.last();
        }
        section->lines.append(line);
    }
    return content;
}

const QStringList *FindLanguageSection(const TLanguageFileContent &content, const QString &name)
{
    for (const TLanguageSection &section : content) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section.lines;
    }
    return nullptr;
}

TLanguageEntry ParseLanguageEntry(const QString &line)
{
    // The line is split at its first '=', so "12 = a=b" gives id 12 and text "a=b"; a line with no
    // '=' gives a default entry.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {};
    // toUShort gives 0 for text that is not a number and for numbers out of
    // range, so an oversized id cannot wrap onto another text.
    return { line.left(equals).trimmed().toUShort(), line.mid(equals + 1).trimmed() };
}
