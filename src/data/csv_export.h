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

// Writes lines (a header and rows already joined) in the 8-bit code page,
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
