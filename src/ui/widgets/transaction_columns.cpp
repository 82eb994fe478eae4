// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/transaction_columns.h"

#include "data/data_module.h"
#include "ui/widgets/data_grid.h"

#include <QFontMetrics>

namespace {

// Each field name is paired with the data module's text id for its title. LabelTransactionFields
// skips any field the set lacks.
constexpr std::pair<const char *, int> kColumnTitles[] = {
    { "tdate", 30003 },
    { "name", 30004 },
    { "notes", 30005 },
    { "inflow", 30006 },
    { "outflow", 30007 },
};

} // namespace

TTransactionColumnWidths TransactionColumnWidths(const QFont &font)
{
    const QFontMetrics metrics(font);
    // Each width is measured in the given font with 10 pixels added. The date is 28 December 2000
    // in short-date form, and the amount is 99,999.99.
    return { metrics.horizontalAdvance(FormatShortDate(EncodeDate(2000, 12, 28))) + 10,
        metrics.horizontalAdvance(QStringLiteral("99,999.99")) + 10 };
}

void SetTransactionColumns(TDataGrid &grid, const QFont &font)
{
    const TTransactionColumnWidths widths = TransactionColumnWidths(font);
    // name and notes start at fixed widths of 110 and 160 pixels; notes then stretches to take the
    // room the grid has left.
    grid.SetColumns({ { QStringLiteral("tdate"), widths.Date }, { QStringLiteral("name"), 110 },
        { QStringLiteral("notes"), 160 }, { QStringLiteral("inflow"), widths.Amount },
        { QStringLiteral("outflow"), widths.Amount } });
    grid.SetStretchField(QStringLiteral("notes"));
}

void LabelTransactionFields(TDataSet &rows, const Tdm &dm)
{
    for (const auto &[field, textId] : kColumnTitles)
        if (TField *column = rows.FindField(QLatin1String(field)))
            column->DisplayLabel = dm.Text(textId);
}
