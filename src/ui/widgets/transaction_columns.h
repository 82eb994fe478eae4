// SPDX-License-Identifier: GPL-3.0-or-later
// The columns every list of transactions shows as the main window's grid
// does: date, category, notes, inflow and outflow, titled by the data module.
#pragma once

class QFont;
class TDataGrid;
class TDataSet;
class Tdm;

// The widths that fit a date and an amount in font.
struct TTransactionColumnWidths {
    int Date = 0;
    int Amount = 0;
};
TTransactionColumnWidths TransactionColumnWidths(const QFont &font);

// Shows date, category, notes, inflow and outflow, the notes taking the room left.
void SetTransactionColumns(TDataGrid &grid, const QFont &font);

// Gives the transaction fields the data set has the data module's column titles.
void LabelTransactionFields(TDataSet &rows, const Tdm &dm);
