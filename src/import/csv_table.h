// SPDX-License-Identifier: GPL-3.0-or-later
// A CSV file opened as a table of text cells: the first line names the
// columns, unless it looks like data, and every other line is a row.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <memory>
#include <vector>

class TTextLines;

class TCSVTable {
public:
    QChar Separator;
    // False when the first line could not name the columns: they are then
    // "Field1", "Field2", ... and the first line is a row as well.
    bool HasHeaderRow = false;
    QStringList ColumnNames;

    int ColumnCount() const { return static_cast<int>(ColumnNames.size()); }
    int RowCount() const { return static_cast<int>(FRows.size()); }
    // Empty for a column the table or the row does not have.
    QString Cell(int row, int column) const { return CellView(row, column).toString(); }
    // The same as a view into the table, valid while the table lives.
    QStringView CellView(int row, int column) const;
    // Splits a line into cells at the separator and adds it as a row.
    void AddRow(QStringView line);

private:
    // The cells of a row one after the other, and where each one ends.
    struct TRow {
        QString Text;
        QVarLengthArray<quint16, 12> Ends;
    };
    std::vector<TRow> FRows;
};

// Longer lines are cut to this many characters (so a cell end fits 16 bits).
constexpr qsizetype kMaxCSVLineLength = 32768;

// ";" when the locale's decimal separator is ",", else ",".
QChar LocaleListSeparator();

// The cells of one line. A cell that starts with a double quote runs to the
// closing quote and may hold the separator; "" inside it is one quote.
QStringList SplitCSVLine(QStringView line, QChar separator);

// The table of a CSV file with the given separator (the locale's list separator
// when none is given). When the file cannot be read, or gives no column at all,
// the error is shown in a message box and the result is null.
std::unique_ptr<TCSVTable> OpenCSVFile(const QString &fileName, QChar separator = QChar());
// The same from lines already read; null when they give no column.
std::unique_ptr<TCSVTable> MakeCSVTable(TTextLines &lines, QChar separator);
