// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/transaction_inserter.h"

#include "data/data_module.h"
#include "data/storage_value.h"

#include <QStringList>

namespace {

// The table every insert writes to; kKey is its key column, which is never bound, so the file
// gives each stored row its own key.
const QString kTable = QStringLiteral("transactions");
const QString kKey = QStringLiteral("tid");

} // namespace

// FRow is read once, for key 0, and its fields fix the column list and the statement for the
// inserter's whole life; when it comes back null, FInsert stays null and every Add returns 0.
TTransactionInserter::TTransactionInserter(Tdm &dm)
    : FDm(dm)
    , FRow(dm.GetOneForUpdate(kTable, kKey, 0))
{
    if (!FRow)
        return;
    QStringList tableColumns;
    // Only fields the table really has are written, compared without case, so extra fields of FRow
    // are skipped.
    for (const TColumnInfo &column : dm.dbConnection.Columns(kTable))
        tableColumns << column.Name;
    QStringList names;
    QStringList placeholders;
    for (int index = 0; index < FRow->FieldCount(); ++index) {
        const QString &name = FRow->Fields(index)->FieldName();
        // The key is left to the file's counter, as a single add leaves it.
        if (!tableColumns.contains(name, Qt::CaseInsensitive)
            || name.compare(kKey, Qt::CaseInsensitive) == 0)
            continue;
        // FColumns lines up with the placeholders: with fields tid, tdate, inflow it holds {1, 2}
        // and the SQL ends "(tdate,inflow) VALUES (?,?)", so Add binds place i+1 from FColumns[i].
        FColumns.push_back(index);
        names << QuoteIdentifier(name);
        placeholders << QStringLiteral("?");
    }
    FInsert = std::make_unique<TStatement>(dm.dbConnection,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(QuoteIdentifier(kTable), names.join(QLatin1Char(',')),
                placeholders.join(QLatin1Char(','))));
}

TTransactionInserter::~TTransactionInserter() = default;

int TTransactionInserter::Add(TTransaction *t)
{
    if (!t || !FInsert || !FDm.CheckConnection())
        return 0;
    // step lives until Add returns, so it spans the fill, the insert and the id read below.
    const TUndoStep step(FDm.History, TUndoKind::AddTransaction);
    FRow->Append();
    FDm.FillTransactionDataset(t, FRow.get(), false);
    FInsert->Reset();
    for (int position = 0; position < static_cast<int>(FColumns.size()); ++position) {
        const TField *field = FRow->Fields(FColumns[position]);
        FInsert->Bind(position + 1, StorageValue(*field, field->Value()));
    }
    FInsert->Execute();
    FInsert->Reset();
    // The row only carried the values; the file holds them now.
    FRow->Cancel();
    // The last insert id is read straight after Execute, before anything else writes to the
    // connection, so it is the row just stored.
    t->Id = static_cast<int>(FDm.dbConnection.LastInsertId());
    FDm.Dirty = true;
    return t->Id;
}
