// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/csv_table.h"

#include "app/user_hooks.h"
#include "app/utilities.h"
#include "import/text_decoding.h"

#include <QLocale>

namespace {

bool IsBlank(QChar c) { return c.unicode() <= u' '; }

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

QString TCSVTable::Cell(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        return QString();
    const QStringList &cells = Rows[static_cast<size_t>(row)];
    return column < cells.size() ? cells[column] : QString();
}

QChar LocaleListSeparator()
{
    return QLocale().decimalPoint() == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(',');
}

QStringList SplitCSVLine(QStringView line, QChar separator)
{
    QStringList cells;
    const qsizetype size = line.size();
    qsizetype i = 0;
    while (true) {
        QString cell;
        if (i < size && line[i] == QLatin1Char('"')) {
            ++i;
            while (i < size) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < size && line[i + 1] == QLatin1Char('"')) {
                        cell += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += line[i++];
            }
        }
        const qsizetype start = i;
        while (i < size && line[i] != separator)
            ++i;
        cell += line.sliced(start, i - start);
        cells.append(cell);
        if (i >= size)
            break;
        ++i; // past the separator; a separator at the end leaves one more empty cell
    }
    return cells;
}

std::unique_ptr<TCSVTable> MakeCSVTable(const TTextLines &lines, QChar separator)
{
    auto table = std::make_unique<TCSVTable>();
    table->Separator = separator;
    if (lines.size() == 0)
        return nullptr;

    const QStringView first = lines[0].left(kMaxCSVLineLength);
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
    }
    if (table->ColumnNames.isEmpty())
        return nullptr;

    table->Rows.reserve(static_cast<size_t>(lines.size()));
    for (qsizetype i = table->HasHeaderRow ? 1 : 0; i < lines.size(); ++i) {
        const QStringView line = lines[i].left(kMaxCSVLineLength);
        if (line.isEmpty())
            continue; // blank lines are no rows
        table->Rows.push_back(SplitCSVLine(line, separator));
    }
    return table;
}

std::unique_ptr<TCSVTable> OpenCSVFile(const QString &fileName, QChar separator)
{
    if (separator.isNull())
        separator = LocaleListSeparator();
    QString error;
    try {
        const TTextLines lines = TTextLines::FromFile(fileName);
        if (auto table = MakeCSVTable(lines, separator))
            return table;
        error = QStringLiteral("The file \"%1\" has no columns.").arg(fileName);
    } catch (const TStatementFileError &e) {
        error = e.Message();
    }
    ShowMessageBox(error, MessageBoxFlags::IconError);
    return nullptr;
}
