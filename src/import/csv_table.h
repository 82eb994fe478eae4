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
    // The file the table was read from; empty when it was made from lines.
    QString FileName;

    int ColumnCount() const { return static_cast<int>(ColumnNames.size()); }
    int RowCount() const { return static_cast<int>(FRows.size()); }
    // Empty for a column the table or the row does not have.
    QString Cell(int row, int column) const { return CellView(row, column).toString(); }
    // The same as a view into the table, valid while the table lives.
    QStringView CellView(int row, int column) const;
    // Splits a line into cells at the separator and adds it as a row.
    void AddRow(QStringView line);
    // Lets go of the rows; a table read from a file can read them again (TCSVRows).
    void ReleaseRows();

    // The cells of a row one after the other, and where each one ends.
    struct TRow {
        QString Text;
        QVarLengthArray<quint16, 12> Ends;
        QStringView Cell(int column) const;
        // Makes the row the cells of line.
        void Split(QStringView line, QChar separator);
    };

private:
    std::vector<TRow> FRows;
};

// The rows of a table one after the other. A table read from a file is read
// from it again, a row at a time, so that a large statement is not held as a
// table while its transactions are made; the rows are the same as the table's.
class TCSVRows {
public:
    // Throws TStatementFileError when the table's file cannot be read.
    explicit TCSVRows(const TCSVTable &table);
    ~TCSVRows();

    // To the next row; false after the last.
    bool Next();
    // Before the first row again.
    void Rewind();
    // A cell of the current row; empty for a column the table or the row does not have.
    QStringView Cell(int column) const;

private:
    const TCSVTable &FTable;
    std::unique_ptr<TTextLines> FLines; // null for rows held by the table
    int FHeld = -1; // the current held row
    bool FFirstLine = true;
    TCSVTable::TRow FRow;
};

// Longer lines are cut to this many characters (so a cell end fits 16 bits).
constexpr qsizetype kMaxCSVLineLength = 32768;

// ";" when the locale's decimal separator is ",", else ",".
QChar LocaleListSeparator();

// The cells of one line. A cell that starts with a double quote runs to the
// closing quote and may hold the separator; "" inside it is one quote.
QStringList SplitCSVLine(QStringView line, QChar separator);

// The table of a CSV file with the given separator (the locale's list separator
// when none is given); without withRows only the column names are read. When
// the file cannot be read, or gives no column at all, the error is shown in a
// message box and the result is null.
std::unique_ptr<TCSVTable> OpenCSVFile(
    const QString &fileName, QChar separator = QChar(), bool withRows = true);
// The same from lines already read; null when they give no column.
std::unique_ptr<TCSVTable> MakeCSVTable(TTextLines &lines, QChar separator, bool withRows = true);
