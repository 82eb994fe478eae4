// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/undo_history.h"

#include "data/transaction_words.h"
#include "schema/database.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <filesystem>
#include <sqlite3.h>

namespace {

// The op of a logged row: what the statement did to it.
constexpr int kInserted = 0;
// The op codes also index TTable::Statements, so they must stay 0, 1 and 2.
constexpr int kDeleted = 1;
constexpr int kUpdated = 2;

// Derived from the transactions by triggers of its own, which follow every
// row written back; logging it too would count each change twice. The word
// index is derived as well and finds changed rows by its own pending list.
const QString kDerivedTable = QStringLiteral("month_totals");

// valueColumns(3, "c") gives "c0,c1,c2", the value columns of the log.
QString valueColumns(int count, const QString &prefix)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << prefix + QString::number(i);
    return names.join(QLatin1Char(','));
}

// Gives each column quoted and prefixed by the row name, such as old."notes", in the order of
// columns.
QString rowValues(const QStringList &columns, const QString &row)
{
    QStringList values;
    for (const QString &column : columns)
        values << row + QLatin1Char('.') + QuoteIdentifier(column);
    return values.join(QLatin1Char(','));
}

} // namespace

// One logged table. The order of Columns is the order of the log's c0.. values and of the ?2..
// parameters in apply. DateColumn is an index into Columns, or -1. Statements holds one lazily
// built statement per op, dropped on Detach.
struct TUndoHistory::TTable {
    QString Name;
    QStringList Columns; // without the rowid's alias
    int DateColumn = -1;
    std::unique_ptr<TStatement> Statements[3];
};

// One logged row change. Table is an index into FTables. RowId is the new rowid for inserts and
// updates and the old one for deletes. OldRowId is set only for updates. Values holds the old
// values and stays empty for inserts.
struct TUndoHistory::TEntry {
    int Table = 0;
    int Op = kInserted;
    qint64 RowId = 0;
    qint64 OldRowId = 0;
    QVariantList Values;
};

// One undo step. Before and After are the sqlite_sequence contents around the step, restored by
// undo and redo respectively.
struct TUndoHistory::TStep {
    TUndoStepInfo Info;
    std::vector<TEntry> Entries; // as logged; applied in reverse
    TSequence Before;
    TSequence After;
};

TUndoHistory::TUndoHistory(TDatabase &database, QObject *parent)
    : QObject(parent)
    , FDb(database)
{
}

TUndoHistory::~TUndoHistory() = default;

bool TUndoHistory::recording() const
{
    // A reconnect hands out a new handle, so recording stops until Attach runs again.
    return FHandle && FDb.Connected() && FDb.Handle() == FHandle;
}

const TUndoStepInfo *TUndoHistory::NextUndo() const
{
    return FUndo.empty() ? nullptr : &FUndo.back()->Info;
}

const TUndoStepInfo *TUndoHistory::NextRedo() const
{
    return FRedo.empty() ? nullptr : &FRedo.back()->Info;
}

// The file's size and write time as one text. Any error gives an empty text, which Attach never
// treats as a match.
QString TUndoHistory::fileStamp() const
{
    std::error_code error;
    const std::filesystem::path path(FDb.FileName().toStdU16String());
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return QString();
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return QString();
    return QStringLiteral("%1/%2").arg(size).arg(time.time_since_epoch().count());
}

// ---- The log in the temporary schema ------------------------------------------

void TUndoHistory::createLog()
{
    FTables.clear();
    FLayout.clear();
    // The temporary schema and its journal stay in memory: nothing of the
    // history reaches a file, encrypted or not.
    FDb.Execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    {
        // Only tables of the main schema, skipping the engine's own sqlite_ tables.
        TStatement list(FDb,
            QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type='table' AND name "
                           "NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
        // WITHOUT ROWID tables are skipped because every log entry and every statement in apply
        // addresses rows by rowid.
        static const QRegularExpression withoutRowId(
            QStringLiteral("\\)\\s*WITHOUT\\s+ROWID"), QRegularExpression::CaseInsensitiveOption);
        while (list.Step()) {
            const QString name = list.ColumnValue(0).toString();
            if (name.compare(kDerivedTable, Qt::CaseInsensitive) == 0
                || IsTransactionWordsTable(name)
                || withoutRowId.match(list.ColumnValue(1).toString()).hasMatch())
                continue;
            FTables.emplace_back();
            FTables.back().Name = name;
        }
    }
    int widest = 0;
    for (TTable &table : FTables) {
        const std::vector<TColumnInfo> columns = FDb.Columns(table.Name);
        int keys = 0;
        for (const TColumnInfo &column : columns)
            keys += column.PrimaryKey ? 1 : 0;
        for (const TColumnInfo &column : columns) {
            // A single INTEGER primary key is the rowid's alias, already logged as rid, so it is
            // left out. For tid INTEGER PRIMARY KEY, tid is not among Columns. A composite key
            // keeps all of its columns.
            if (keys == 1 && column.PrimaryKey && column.TypeName == QLatin1String("INTEGER"))
                continue;
            // Remembers where tdate or tnext sits among the logged columns, so apply can report
            // the date of the row it reached.
            if (column.Name == QLatin1String("tdate") || column.Name == QLatin1String("tnext"))
                table.DateColumn = static_cast<int>(table.Columns.size());
            table.Columns << column.Name;
        }
        // The one log table serves every table, so it needs as many value columns as the widest
        // one.
        widest = std::max(widest, static_cast<int>(table.Columns.size()));
        // One text per table with its column list; Attach compares these to tell whether the
        // schema changed.
        FLayout << table.Name + QLatin1Char('(') + table.Columns.join(QLatin1Char(','))
                + QLatin1Char(')');
    }
    FDb.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.hl_undo_log"));
    FDb.Execute(QStringLiteral("CREATE TEMP TABLE hl_undo_log (seq INTEGER PRIMARY KEY, tbl "
                               "INTEGER, op INTEGER, rid INTEGER, orid INTEGER%1%2)")
                    .arg(widest > 0 ? QStringLiteral(",") : QString(),
                        valueColumns(widest, QStringLiteral("c"))));
    for (int index = 0; index < static_cast<int>(FTables.size()); ++index) {
        const TTable &table = FTables[index];
        const QString on = QStringLiteral("main.") + QuoteIdentifier(table.Name);
        const int n = static_cast<int>(table.Columns.size());
        const QString columns
            = n > 0 ? QLatin1Char(',') + valueColumns(n, QStringLiteral("c")) : QString();
        const QString oldValues = n > 0
            ? QLatin1Char(',') + rowValues(table.Columns, QStringLiteral("old"))
            : QString();
        // An insert logs only its rowid, since undoing it is a delete.
        FDb.Execute(QStringLiteral("CREATE TEMP TRIGGER hl_undo_%1_insert AFTER INSERT ON %2 "
                                   "BEGIN INSERT INTO hl_undo_log (tbl,op,rid) VALUES "
                                   "(%1,%3,new.rowid); END")
                        .arg(index)
                        .arg(on)
                        .arg(kInserted));
        // A delete logs every old value, since undoing it inserts the row again under its old
        // rowid.
        FDb.Execute(QStringLiteral("CREATE TEMP TRIGGER hl_undo_%1_delete AFTER DELETE ON %2 "
                                   "BEGIN INSERT INTO hl_undo_log (tbl,op,rid%3) VALUES "
                                   "(%1,%4,old.rowid%5); END")
                        .arg(index)
                        .arg(on, columns)
                        .arg(kDeleted)
                        .arg(oldValues));
        // A row written with the values it had is no change to take back.
        QStringList changed { QStringLiteral("old.rowid IS NOT new.rowid") };
        for (const QString &column : table.Columns)
            changed << QStringLiteral("old.%1 IS NOT new.%1").arg(QuoteIdentifier(column));
        // An update logs new and old rowid with the old values. Undo sets the row back by its new
        // rowid, so a changed rowid is undone as well.
        FDb.Execute(QStringLiteral("CREATE TEMP TRIGGER hl_undo_%1_update AFTER UPDATE ON %2 "
                                   "WHEN %3 BEGIN INSERT INTO hl_undo_log (tbl,op,rid,orid%4) "
                                   "VALUES (%1,%5,new.rowid,old.rowid%6); END")
                        .arg(index)
                        .arg(on, changed.join(QStringLiteral(" OR ")), columns)
                        .arg(kUpdated)
                        .arg(oldValues));
    }
}

std::vector<TUndoHistory::TEntry> TUndoHistory::takeLog()
{
    std::vector<TEntry> entries;
    {
        // Rows are read in seq order, the order the triggers fired.
        TStatement read(FDb, QStringLiteral("SELECT * FROM temp.hl_undo_log ORDER BY seq"));
        while (read.Step()) {
            TEntry entry;
            entry.Table = read.ColumnValue(1).toInt();
            entry.Op = read.ColumnValue(2).toInt();
            entry.RowId = read.ColumnValue(3).toLongLong();
            entry.OldRowId = read.ColumnValue(4).toLongLong();
            // The first five log columns are seq, tbl, op, rid and orid, so the values start at
            // column 5. Inserts carry none.
            if (entry.Op != kInserted && entry.Table >= 0
                && entry.Table < static_cast<int>(FTables.size())) {
                const int n = static_cast<int>(FTables[entry.Table].Columns.size());
                entry.Values.reserve(n);
                for (int i = 0; i < n; ++i)
                    entry.Values << read.ColumnValue(5 + i);
            }
            entries.push_back(std::move(entry));
        }
    }
    // Emptying the log after reading means the next step starts from nothing.
    if (!entries.empty())
        FDb.Execute(QStringLiteral("DELETE FROM temp.hl_undo_log"));
    return entries;
}

TUndoHistory::TSequence TUndoHistory::readSequence()
{
    TSequence sequence;
    // sqlite_sequence exists only once a table uses AUTOINCREMENT; without it the snapshot stays
    // empty.
    if (!FDb.QueryValue(QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE "
                                       "name='sqlite_sequence'"))
             .toInt())
        return sequence;
    TStatement read(
        FDb, QStringLiteral("SELECT name, seq FROM main.sqlite_sequence ORDER BY rowid"));
    while (read.Step())
        sequence.append({ read.ColumnValue(0).toString(), read.ColumnValue(1).toLongLong() });
    return sequence;
}

void TUndoHistory::writeSequence(const TSequence &sequence)
{
    // An unchanged sequence is not rewritten. Otherwise it is replaced whole, so AUTOINCREMENT
    // counters go back to what they were before or after the step.
    if (readSequence() == sequence)
        return;
    FDb.Execute(QStringLiteral("DELETE FROM main.sqlite_sequence"));
    for (const auto &[name, seq] : sequence)
        FDb.Execute(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES (:n, :s)"),
            { { QStringLiteral(":n"), name }, { QStringLiteral(":s"), seq } });
}

qint64 TUndoHistory::dataVersion()
{
    // The value moves when another connection commits to the file, which Settle uses to spot
    // outside writes.
    return FDb.QueryValue(QStringLiteral("PRAGMA data_version")).toLongLong();
}

// ---- Connection ---------------------------------------------------------------

void TUndoHistory::Attach()
{
    if (!FDb.Connected())
        return;
    // Computed before createLog replaces FLayout and before the name and stamp are cleared below.
    const bool sameFile
        = FDb.FileName() == FFileName && !FFileStamp.isEmpty() && fileStamp() == FFileStamp;
    const QStringList layout = FLayout;
    // The handle is recorded first; the catch clears it again so that End skips the log it could
    // not create.
    FHandle = FDb.Handle();
    try {
        createLog();
        FSequence = readSequence();
        FDataVersion = dataVersion();
    } catch (const TDatabaseError &) {
        // A file that cannot take the log (read-only) has no history.
        FHandle = nullptr;
        End(TUndoEnd::Failed);
        return;
    }
    // History survives only a reopen of the same unchanged file with the same tables and columns.
    // Otherwise End reports ChangedOutside for the same name and OtherFile for another. End
    // signals only when there was history to lose.
    if (!sameFile || layout != FLayout)
        End(FDb.FileName() == FFileName ? TUndoEnd::ChangedOutside : TUndoEnd::OtherFile);
    // Cleared so that a later Attach without a Detach in between never counts as the same file.
    FFileName.clear();
    FFileStamp.clear();
    FDepth = 0;
}

void TUndoHistory::Detach()
{
    if (recording()) {
        try {
            // Pending logged rows become a step, and the name and stamp are kept, so reopening the
            // unchanged file keeps its history.
            Settle();
            FFileName = FDb.FileName();
            FFileStamp = fileStamp();
        } catch (const TDatabaseError &) {
            clear();
        }
    }
    // Statements of a connection that closed under us (a new password) too.
    for (TTable &table : FTables)
        for (auto &statement : table.Statements)
            statement.reset();
    FHandle = nullptr;
}

void TUndoHistory::clear()
{
    FUndo.clear();
    FRedo.clear();
    FRowCount = 0;
    FOpen = TUndoStepInfo();
    FOpenExplicit = false;
}

void TUndoHistory::End(TUndoEnd reason)
{
    // Read before clear, so the signals fire only when steps were actually lost.
    const bool had = CanUndo() || CanRedo();
    clear();
    FFileName.clear();
    FFileStamp.clear();
    if (recording()) {
        try {
            FDb.Execute(QStringLiteral("DELETE FROM temp.hl_undo_log"));
            FSequence = readSequence();
            FDataVersion = dataVersion();
        } catch (const TDatabaseError &) {
        }
    }
    if (had) {
        emit Changed();
        emit Ended(reason);
    }
}

// ---- Steps --------------------------------------------------------------------

void TUndoHistory::BeginStep(TUndoKind kind, const QString &name)
{
    // Steps nest: only the outermost one settles and names the step. When not recording, only the
    // depth is counted, so that EndStep stays balanced.
    if (FDepth > 0 || !recording()) {
        ++FDepth;
        return;
    }
    try {
        // Rows written before this step are settled first, under the step that was open until now,
        // so they do not merge into the new one.
        Settle();
    } catch (const TDatabaseError &) {
    }
    ++FDepth;
    FOpen = TUndoStepInfo { kind, name, 0 };
    FOpenExplicit = true;
}

void TUndoHistory::EndStep()
{
    // Only the closing of the outermost step settles.
    if (FDepth == 0 || --FDepth > 0 || !recording())
        return;
    try {
        Settle();
    } catch (const TDatabaseError &) {
        End(TUndoEnd::Failed);
    }
}

bool TUndoHistory::Settle()
{
    if (!recording())
        return true;
    // false while a step is open or a transaction is running, because the logged rows are not
    // final yet.
    if (FDepth > 0 || sqlite3_get_autocommit(FDb.Handle()) == 0)
        return false;
    if (dataVersion() != FDataVersion) {
        // Another program wrote to the file: the logged rows no longer
        // describe how to get back.
        End(TUndoEnd::ChangedOutside);
        return true;
    }
    std::vector<TEntry> entries = takeLog();
    // Rows written outside any BeginStep settle under a default TUndoStepInfo.
    const TUndoStepInfo info = FOpen;
    FOpen = TUndoStepInfo();
    FOpenExplicit = false;
    if (entries.empty())
        return true;
    auto step = std::make_unique<TStep>();
    step->Info = info;
    // Count is the number of distinct transaction rows. An update followed by a delete of the same
    // row counts once.
    QSet<qint64> transactions;
    for (const TEntry &entry : entries)
        if (FTables[entry.Table].Name == QLatin1String("transactions"))
            transactions.insert(entry.RowId);
    step->Info.Count = static_cast<int>(transactions.size());
    step->Entries = std::move(entries);
    step->Before = FSequence;
    step->After = readSequence();
    FSequence = step->After;
    FDataVersion = dataVersion();
    // A new step always empties the redo stack.
    push(std::move(step), true);
    return true;
}

void TUndoHistory::push(std::unique_ptr<TStep> step, bool clearRedo)
{
    if (clearRedo) {
        for (const auto &undone : FRedo)
            FRowCount -= static_cast<qint64>(undone->Entries.size());
        FRedo.clear();
    }
    // FRowCount totals the entries of both stacks.
    FRowCount += static_cast<qint64>(step->Entries.size());
    FUndo.push_back(std::move(step));
    trim();
    emit Changed();
}

void TUndoHistory::trim()
{
    // The oldest undo steps go first until both limits hold; at least one undo step always stays
    // and redo steps are never dropped.
    while (FUndo.size() > 1
        && (static_cast<int>(FUndo.size() + FRedo.size()) > kMaxSteps || FRowCount > kMaxRows)) {
        FRowCount -= static_cast<qint64>(FUndo.front()->Entries.size());
        FUndo.pop_front();
    }
}

// ---- Undo and redo ------------------------------------------------------------

TUndoPlace TUndoHistory::Undo() { return apply(false); }

TUndoPlace TUndoHistory::Redo() { return apply(true); }

TUndoPlace TUndoHistory::apply(bool redo)
{
    TUndoPlace place;
    if (!recording())
        return place;
    try {
        // false means a step or transaction is still open, and nothing is applied.
        if (!Settle())
            return place;
    } catch (const TDatabaseError &) {
        End(TUndoEnd::Failed);
        return place;
    }
    auto &from = redo ? FRedo : FUndo;
    if (from.empty())
        return place;
    std::unique_ptr<TStep> step = std::move(from.back());
    from.pop_back();
    FRowCount -= static_cast<qint64>(step->Entries.size());

    std::vector<TEntry> captured;
    try {
        TTransactionScope scope(FDb);
        // Entries run newest first. For an insert followed by an update of the same row, the
        // update is taken back before the row is deleted.
        for (auto entry = step->Entries.rbegin(); entry != step->Entries.rend(); ++entry) {
            TTable &table = FTables.at(entry->Table);
            const int n = static_cast<int>(table.Columns.size());
            std::unique_ptr<TStatement> &statement = table.Statements[entry->Op];
            if (!statement) {
                const QString name = QStringLiteral("main.") + QuoteIdentifier(table.Name);
                QStringList columns;
                QStringList places;
                QStringList sets { QStringLiteral("rowid=?1") };
                for (int i = 0; i < n; ++i) {
                    columns << QuoteIdentifier(table.Columns[i]);
                    places << QStringLiteral("?%1").arg(i + 2);
                    sets << columns.last() + QLatin1Char('=') + places.last();
                }
                QString sql;
                // An insert is undone by deleting it, and a delete by inserting the rowid with its
                // old values. An update is undone by setting rowid and columns back where the
                // rowid is now ?n+2.
                if (entry->Op == kInserted)
                    sql = QStringLiteral("DELETE FROM %1 WHERE rowid=?1").arg(name);
                else if (entry->Op == kDeleted)
                    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(name,
                                  (QStringList { QStringLiteral("rowid") } + columns)
                                      .join(QLatin1Char(',')),
                                  (QStringList { QStringLiteral("?1") } + places)
                                      .join(QLatin1Char(',')));
                else
                    sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?%3")
                              .arg(name, sets.join(QLatin1Char(',')))
                              .arg(n + 2);
                statement = std::make_unique<TStatement>(FDb, sql);
            }
            statement->Reset();
            statement->Bind(1, entry->Op == kUpdated ? entry->OldRowId : entry->RowId);
            for (int i = 0; i < entry->Values.size(); ++i)
                statement->Bind(i + 2, entry->Values[i]);
            if (entry->Op == kUpdated)
                statement->Bind(n + 2, entry->RowId);
            statement->Execute();
        }
        writeSequence(redo ? step->After : step->Before);
        // The log triggers also record this undo's own writes, which is exactly the opposite step
        // for the other stack.
        captured = takeLog();
        scope.Commit();
    } catch (const std::exception &) {
        // The transaction took every row back: the file is as it was.
        End(TUndoEnd::Failed);
        return place;
    }

    place.Done = true;
    // The table the command was about comes first.
    const TUndoKind kind = step->Info.Kind;
    // The first table in this order with a captured row decides the place reported to the caller.
    QStringList order { QStringLiteral("transactions"), QStringLiteral("schedule"),
        QStringLiteral("categories") };
    if (kind == TUndoKind::AddCategory || kind == TUndoKind::EditCategory
        || kind == TUndoKind::DeleteCategory || kind == TUndoKind::InitialCategories)
        order.move(2, 0);
    else if (kind == TUndoKind::AddRecurring || kind == TUndoKind::EditRecurring
        || kind == TUndoKind::DeleteRecurring)
        order.move(1, 0);
    for (const QString &wanted : order) {
        for (const TEntry &entry : captured) {
            const TTable &table = FTables[entry.Table];
            if (table.Name != wanted)
                continue;
            place.Table = table.Name;
            place.RowId = entry.RowId;
            place.Exists = entry.Op != kDeleted;
            // A row that still exists gives its current date. A row that is gone gives the date
            // from its logged old values.
            if (table.DateColumn >= 0) {
                if (place.Exists)
                    place.Date
                        = FDb.QueryValue(QStringLiteral("SELECT %1 FROM main.%2 WHERE rowid=:r")
                                             .arg(QuoteIdentifier(table.Columns[table.DateColumn]),
                                                 QuoteIdentifier(table.Name)),
                            { { QStringLiteral(":r"), entry.RowId } });
                else
                    place.Date = entry.Values.value(table.DateColumn);
            }
            break;
        }
        if (!place.Table.isEmpty())
            break;
    }

    auto back = std::make_unique<TStep>();
    back->Info = step->Info;
    // The captured inverse keeps the same info and sequences, so the step can move between the
    // stacks again.
    back->Entries = std::move(captured);
    back->Before = step->Before;
    back->After = step->After;
    FRowCount += static_cast<qint64>(back->Entries.size());
    (redo ? FUndo : FRedo).push_back(std::move(back));
    FSequence = redo ? step->After : step->Before;
    // The applied writes change the data version too, so it is read again so that Settle does not
    // take them for an outside change.
    FDataVersion = dataVersion();
    emit Changed();
    return place;
}
