// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a view to a comma-separated file that a spreadsheet set to the same
// regional settings opens directly.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// The export file could not be created or written.
class TCSVExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Doubles every double quote; encloses the value in double quotes when it
// holds a line break, a double quote, a comma or the separator.
QString QuoteCSVValue(const QString &value, QChar separator);

// A money amount as exported: the locale's separators, two decimals, a single
// blank for zero.
QString FormatCSVAmount(double value);

// The encoding the user's locale names: the C library's codeset, or when that
// is the plain ASCII of the C locale or of a locale that is not installed, the
// ".codeset" part of the locale's name (LC_ALL, LC_CTYPE or LANG). Empty when
// neither names one.
QByteArray LocaleCodeset(const QByteArray &langinfoCodeset, const QByteArray &localeName);
// The export's encoding in place of the locale's while set; empty gives it back.
void SetCSVExportCodeset(const QByteArray &codeset);

// text in codeset. UTF-8 without a byte-order mark for no codeset, for ASCII
// and for one the converter does not know; in any other code page a character
// it cannot hold becomes "?".
QByteArray EncodeCSVText(const QString &text, const QByteArray &codeset);

// Writes lines (a header and rows already joined) in the locale's encoding,
// each ended by carriage return and line feed. Throws TCSVExportError.
class TCSVExportFile {
public:
    explicit TCSVExportFile(const QString &fileName);
    ~TCSVExportFile();
    TCSVExportFile(const TCSVExportFile &) = delete;
    TCSVExportFile &operator=(const TCSVExportFile &) = delete;

    void WriteLine(const QStringList &values);
    void Close();

private:
    struct TPrivate;
    TPrivate *d;
};
