// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/csv_table.h"

#include "base/user_hooks.h"
#include "base/utilities.h"
#include "import/text_decoding.h"

#include <QLocale>

#include <algorithm>

namespace {

bool IsBlank(QChar c) { return c.unicode() <= u' '; }

// Where c next occurs in line from position from, or -1. A plain search:
// Qt's takes a detour through its general string search for every cell.
qsizetype FindChar(QStringView line, QChar c, qsizetype from)
{
    const QChar *end = line.end();
    const QChar *at = std::find(line.begin() + from, end, c);
    return at == end ? -1 : at - line.begin();
}

// Walks the cells of a line and hands each cell's text on in pieces, telling
// when a cell ends. A cell that starts with a double quote runs to the closing
// quote and may hold the separator; "" inside it is one quote; what follows the
// closing quote up to the separator belongs to the cell too.
template <typename Sink> void SplitCells(QStringView line, QChar separator, Sink &&sink)
{
    const qsizetype size = line.size();
    qsizetype i = 0;
    while (true) {
        if (i < size && line[i] == QLatin1Char('"')) {
            ++i;
            while (i < size) {
                const qsizetype quote = FindChar(line, QLatin1Char('"'), i);
                if (quote < 0) {
                    sink(line.sliced(i), false);
                    i = size;
                    break;
                }
                sink(line.sliced(i, quote - i), false);
                i = quote + 1;
                if (i < size && line[i] == QLatin1Char('"')) {
                    sink(line.sliced(i, 1), false); // "" is one quote
                    ++i;
                    continue;
                }
                break;
            }
        }
        qsizetype end = FindChar(line, separator, i);
        if (end < 0)
            end = size;
        sink(line.sliced(i, end - i), true);
        if (end >= size)
            break;
        i = end + 1; // a separator at the end leaves one more empty cell
    }
}

// Numbers and dates cannot name a column: a first line whose names start
// like one is data. So is a line without any name.
bool CanNameColumns(const QStringList &names)
{
    bool anyName = false;
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        anyName = true;
        qsizetype i = 0;
        if (name[0] == QLatin1Char('+') || name[0] == QLatin1Char('-')
            || name[0] == QLatin1Char('.'))
            i = 1;
        if (i < name.size() && name[i].isDigit())
            return false;
    }
    return anyName;
}

// Items of a line split at the separator and at blanks, as the fallback
// column names count them.
qsizetype CountItems(QStringView line, QChar separator)
{
    if (line.trimmed().isEmpty())
        return 0;
    qsizetype count = 0;
    for (const QString &cell : SplitCSVLine(line, separator)) {
        qsizetype words = 0;
        qsizetype i = 0;
        while (i < cell.size()) {
            while (i < cell.size() && IsBlank(cell[i]))
                ++i;
            if (i < cell.size())
                ++words;
            while (i < cell.size() && !IsBlank(cell[i]))
                ++i;
        }
        count += words > 0 ? words : 1;
    }
    return count;
}

} // namespace

QStringView TCSVTable::TRow::Cell(int column) const
{
    if (column < 0 || column >= Ends.size())
        return QStringView();
    const qsizetype start = column == 0 ? 0 : Ends[column - 1];
    return QStringView(Text).sliced(start, Ends[column] - start);
}

void TCSVTable::TRow::Split(QStringView line, QChar separator)
{
    Text.truncate(0); // keeps the allocation
    Ends.clear();
    Text.reserve(line.size());
    SplitCells(line.left(kMaxCSVLineLength), separator, [this](QStringView piece, bool cellEnds) {
        Text.append(piece);
        if (cellEnds)
            Ends.append(static_cast<quint16>(Text.size()));
    });
}

QStringView TCSVTable::CellView(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        return QStringView();
    return FRows[static_cast<size_t>(row)].Cell(column);
}

void TCSVTable::AddRow(QStringView line)
{
    TRow row;
    row.Split(line, Separator);
    FRows.push_back(std::move(row));
}

void TCSVTable::ReleaseRows()
{
    FRows.clear();
    FRows.shrink_to_fit();
}

TCSVRows::TCSVRows(const TCSVTable &table)
    : FTable(table)
{
    if (!table.FileName.isEmpty())
        FLines = std::make_unique<TTextLines>(TTextLines::FromFile(table.FileName));
}

TCSVRows::~TCSVRows() = default;

bool TCSVRows::Next()
{
    if (!FLines)
        return ++FHeld < FTable.RowCount();
    // The lines that MakeCSVTable turns into rows.
    QStringView line;
    while (FLines->Next(line)) {
        const bool first = FFirstLine;
        FFirstLine = false;
        if (first ? FTable.HasHeaderRow : line.isEmpty())
            continue;
        FRow.Split(line, FTable.Separator);
        return true;
    }
    return false;
}

void TCSVRows::Rewind()
{
    FHeld = -1;
    FFirstLine = true;
    if (FLines)
        FLines->Rewind();
}

QStringView TCSVRows::Cell(int column) const
{
    if (column < 0 || column >= FTable.ColumnCount())
        return QStringView();
    return FLines ? FRow.Cell(column) : FTable.CellView(FHeld, column);
}

QChar LocaleListSeparator()
{
    return QLocale().decimalPoint() == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(',');
}

QStringList SplitCSVLine(QStringView line, QChar separator)
{
    QStringList cells;
    QString cell;
    SplitCells(line, separator, [&](QStringView piece, bool cellEnds) {
        cell.append(piece);
        if (cellEnds) {
            cells.append(cell);
            cell.clear();
        }
    });
    return cells;
}

std::unique_ptr<TCSVTable> MakeCSVTable(TTextLines &lines, QChar separator, bool withRows)
{
    QStringView line;
    if (!lines.Next(line))
        return nullptr;
    auto table = std::make_unique<TCSVTable>();
    table->Separator = separator;

    const QStringView first = line.left(kMaxCSVLineLength);
    QStringList names = SplitCSVLine(first, separator);
    for (QString &name : names)
        name = name.trimmed();
    table->HasHeaderRow = CanNameColumns(names);
    if (table->HasHeaderRow) {
        table->ColumnNames = names;
    } else {
        const qsizetype count = CountItems(first, separator);
        for (qsizetype i = 1; i <= count; ++i)
            table->ColumnNames.append(QStringLiteral("Field%1").arg(i));
        table->AddRow(first);
    }
    if (table->ColumnNames.isEmpty())
        return nullptr;

    while (withRows && lines.Next(line)) {
        if (line.isEmpty())
            continue; // blank lines are no rows
        table->AddRow(line);
    }
    return table;
}

std::unique_ptr<TCSVTable> OpenCSVFile(const QString &fileName, QChar separator, bool withRows)
{
    if (separator.isNull())
        separator = LocaleListSeparator();
    QString error;
    try {
        TTextLines lines = TTextLines::FromFile(fileName);
        if (auto table = MakeCSVTable(lines, separator, withRows)) {
            table->FileName = fileName;
            return table;
        }
        error = QStringLiteral("The file \"%1\" has no columns.").arg(fileName);
    } catch (const TStatementFileError &e) {
        error = e.Message();
    }
    ShowMessageBox(error, MessageBoxFlags::IconError);
    return nullptr;
}
