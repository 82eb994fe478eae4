// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/backup_catalog.h"

#include "base/settings_store.h"
#include "base/user_hooks.h"
#include "data/data_module.h"
#include "data/query.h"
#include "data/totals_sql.h"
#include "maintenance/working_names.h"
#include "schema/application_schema.h"
#include "schema/db_schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Display format set on the inflow and outflow fields of a month's backup transactions.
const QString kMoneyFormat = QStringLiteral(",0.00;-,0.00; ");

// The same key DoBackup writes. DeleteBackup removes a trashed file's name from the list under it.
QString historyKey(const QString &alias) { return QStringLiteral("Backup\\HistoryList\\") + alias; }

// Money is stored to 4 decimals; comparing whole units never trips on binary fractions.
qint64 moneyUnits(double value) { return std::llround(value * 10000.0); }

// A null date becomes 0, so rows without a date compare equal on Date.
TDateTime dateOfText(const QVariant &value)
{
    return value.isNull() ? 0 : IsoTextToDateTime(value.toString());
}

// Tid and CategoryName are not compared: rows are paired by Tid, and the category is compared by
// id. Example: inflows of 10.00004 and 10.0 both round to 100000 units and count as equal.
bool sameTransaction(const TComparedTransaction &a, const TComparedTransaction &b)
{
    return a.Date == b.Date && a.Type == b.Type && a.CategoryId == b.CategoryId
        && moneyUnits(a.Inflow) == moneyUnits(b.Inflow)
        && moneyUnits(a.Outflow) == moneyUnits(b.Outflow) && a.Notes == b.Notes;
}

} // namespace

// The stamp in the name wins, so a copied file keeps its time. A name without a stamp, or a stamp
// QDateTime rejects, falls back to the modification time. The _n counter is ignored, so backups
// made in one second tie.
QDateTime BackupTime(const QString &backupFile)
{
    static const QRegularExpression stamp(QStringLiteral("_(\\d{8}_\\d{6})(_\\d+)?$"));
    const QFileInfo file(backupFile);
    const QRegularExpressionMatch match = stamp.match(file.completeBaseName());
    const QDateTime named = match.hasMatch()
        ? QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd_HHmmss"))
        : QDateTime();
    return named.isValid() ? named : file.lastModified();
}

// ---- TBackupReader ----------------------------------------------------------

TBackupReader::~TBackupReader() { Close(); }

// The database closes before the temporary folder is released. QTemporaryDir removes its folder by
// default, and with it the copy the engine had open.
void TBackupReader::Close()
{
    FDatabase.Close();
    FFolder.reset();
    FFileName.clear();
    FPassword.clear();
}

// On any failure the reader stays closed and the local folder object deletes the copy. A cancelled
// password prompt returns false and leaves error empty.
bool TBackupReader::Open(const QString &backupFile, const QString &knownPassword,
    const QString &alias, const QString &refusedNotice, bool askPassword, QString *error)
{
    Close();
    if (error)
        error->clear();
    if (!QFileInfo(backupFile).isFile()) {
        if (error)
            *error = QStringLiteral("Could not find file '%1'.").arg(backupFile);
        return false;
    }
    // The engine may write to what it opens (a journal, an upgrade): it only
    // ever sees a copy in a folder of our own.
    auto folder = std::make_unique<QTemporaryDir>(
        QDir::tempPath() + QStringLiteral("/hearthledger-backup-XXXXXX"));
    const QString copy = folder->filePath(QStringLiteral("backup") + kBudgetFileExtension);
    QString reason;
    // A failed copy reports its own reason, and a folder that could not be made reports the
    // folder's error.
    if (!folder->isValid() || !CopyToNewFile(backupFile, copy, &reason)) {
        if (error)
            *error = reason.isEmpty() ? folder->errorString() : reason;
        return false;
    }
    QString password = knownPassword;
    bool tried = false;
    // Retries only while the password is refused and asking is allowed. The first prompt follows a
    // failed known password without a notice. Each later prompt shows refusedNotice, since a typed
    // password failed.
    for (;;) {
        try {
            FDatabase.Open(copy, password);
            break;
        } catch (const TDatabaseError &failure) {
            if (!failure.PasswordRefused() || !askPassword) {
                if (error)
                    *error = failure.Message();
                return false;
            }
            QString entered;
            if (!UserHooks().AskDatabasePassword(
                    entered, tried ? refusedNotice : QString(), backupFile, alias))
                return false;
            password = entered;
            tried = true;
        }
    }
    // An older backup gets today's columns in the copy, so the queries fit.
    try {
        // The check alters only the temporary copy, never the backup file itself.
        TADODBSchema schema(FDatabase);
        schema.PerformCheck(TApplicationSchema());
    } catch (const std::exception &) {
        // Read as it is; a query that does not fit reports itself.
    }
    FFolder = std::move(folder);
    FFileName = backupFile;
    // The password is kept only for an encrypted database.
    FPassword = FDatabase.Encrypted() ? password : QString();
    return true;
}

// Name, time and size come from FFileName even when the reader is not open, and Readable then
// stays false. With no rows, count gives 0, max(tdate) gives null and so date 0, and total() gives
// 0.0.
TBackupSummary TBackupReader::Summary()
{
    TBackupSummary summary;
    summary.FileName = FFileName;
    summary.Made = BackupTime(FFileName);
    summary.Size = QFileInfo(FFileName).size();
    if (!IsOpen())
        return summary;
    TStatement row(FDatabase,
        QStringLiteral("SELECT count(*), max(tdate), total(inflow-outflow) FROM transactions"));
    if (row.Step()) {
        summary.TransactionCount = row.ColumnValue(0).toInt();
        summary.LastTransactionDate = DateOf(dateOfText(row.ColumnValue(1)));
        summary.RunningTotal = row.ColumnValue(2).toDouble();
    }
    summary.Readable = true;
    return summary;
}

// The first seven characters of an ISO date are year and month. Appending -01 gives the first day
// of the month, and text that does not parse is skipped.
std::vector<TDateTime> TBackupReader::Months()
{
    std::vector<TDateTime> months;
    TStatement rows(FDatabase,
        QStringLiteral("SELECT DISTINCT substr(tdate,1,7) AS m FROM transactions WHERE tdate IS "
                       "NOT NULL ORDER BY m"));
    while (rows.Step()) {
        const QString month = rows.ColumnValue(0).toString();
        bool ok = false;
        const TDateTime first = IsoTextToDateTime(month + QStringLiteral("-01"), &ok);
        if (ok)
            months.push_back(first);
    }
    return months;
}

// The range is half-open, from the 1st to the day after the last day. Example: a month of 30 days
// gets to_date on the 1st of the next month, so every date in the month, with or without a time,
// sorts below it as text.
std::unique_ptr<TQuery> TBackupReader::MonthTransactions(TDateTime aDate)
{
    auto query = std::make_unique<TQuery>(&FDatabase, QStringLiteral("quBackupTransactions"));
    query->SetSQL(QStringLiteral(
        "select t.tid, t.tdate, t.inflow, t.outflow, t.catid, t.typeid, t.notes, c.name from "
        "transactions t left join categories c on c.catid=t.catid where tdate >= :from_date and "
        "tdate < :to_date order by tdate, tid"));
    const int year = YearOf(aDate);
    const int month = MonthOf(aDate);
    query->ParamByName(QStringLiteral("from_date")).Value
        = DateToIsoText(EncodeDate(year, month, 1));
    query->ParamByName(QStringLiteral("to_date")).Value
        = DateToIsoText(EncodeDate(year, month, DaysInMonth(year, month)) + 1);
    query->Open();
    // The money columns get the display format, and the id columns stay in the query but are
    // hidden.
    for (const char *money : { "inflow", "outflow" })
        query->FieldByName(QLatin1String(money))->DisplayFormat = kMoneyFormat;
    for (const char *hidden : { "tid", "catid", "typeid" })
        query->FieldByName(QLatin1String(hidden))->Visible = false;
    return query;
}

// Columns 2 and 3 of each day-and-category row add up to the month's inflow and outflow.
// RunningTotal comes from InitialRunning bound with the day after the month's end.
TMonthFigures MonthFiguresOf(TDatabase &db, TDateTime aDate)
{
    const int year = YearOf(aDate);
    const int month = MonthOf(aDate);
    const QString from = DateToIsoText(EncodeDate(year, month, 1));
    const QString to = DateToIsoText(EncodeDate(year, month, DaysInMonth(year, month)) + 1);
    TMonthFigures figures;
    TStatement rows(db, TotalsSql::DayAndCategoryTotals());
    rows.Bind(QStringLiteral(":from_date"), from);
    rows.Bind(QStringLiteral(":to_date"), to);
    while (rows.Step()) {
        figures.TotalIn += rows.ColumnValue(2).toDouble();
        figures.TotalOut += rows.ColumnValue(3).toDouble();
    }
    figures.NetIncome = figures.TotalIn - figures.TotalOut;
    figures.RunningTotal
        = db.QueryValue(TotalsSql::InitialRunning(false), { { QStringLiteral(":from_date"), to } })
              .toDouble();
    return figures;
}

// ---- The list ---------------------------------------------------------------

TBackupSummary SummarizeBackup(const QString &backupFile, const QString &password)
{
    // Opens without asking for a password, so an encrypted backup whose password does not fit
    // comes back with Readable false. FileName is set from the argument because the reader records
    // the name only when Open succeeds.
    TBackupReader reader;
    reader.Open(backupFile, password, QString(), QString(), false);
    TBackupSummary summary = reader.Summary();
    summary.FileName = backupFile;
    return summary;
}

// Names are reversed first, so that the name listed later comes first. stable_sort by Made, newest
// first, keeps that order among equal times, such as two backups of the same second.
std::vector<TBackupSummary> ListBackups(const Tdm &dm, const QString &password)
{
    std::vector<TBackupSummary> list;
    // The history is oldest first; backups of the same second keep its order.
    const QStringList history = dm.ExistingBackups();
    for (auto name = history.crbegin(); name != history.crend(); ++name)
        list.push_back(SummarizeBackup(*name, password));
    std::stable_sort(list.begin(), list.end(),
        [](const TBackupSummary &a, const TBackupSummary &b) { return a.Made > b.Made; });
    return list;
}

// Returns false, and leaves the history alone, when the file is missing or cannot be moved to the
// trash. Only the current budget's list is edited.
bool DeleteBackup(Tdm &dm, const QString &backupFile)
{
    if (!QFileInfo(backupFile).isFile() || !MoveToTrash(backupFile))
        return false;
    if (dm.CurrentBudgetFile) {
        const QString key = historyKey(dm.CurrentBudgetFile->Alias);
        QStringList history = dm.Storage()->ReadStringList(key);
        if (history.removeAll(backupFile) > 0)
            dm.Storage()->WriteStringList(key, history);
    }
    return true;
}

// ---- The comparison ---------------------------------------------------------

std::vector<TComparedTransaction> ReadComparedTransactions(TDatabase &db)
{
    std::vector<TComparedTransaction> rows;
    // Rows come in tid order. The left join leaves CategoryName empty for a category id with no
    // category.
    TStatement statement(db,
        QStringLiteral("select t.tid, t.tdate, t.typeid, t.catid, c.name, t.inflow, t.outflow, "
                       "t.notes from transactions t left join categories c on c.catid=t.catid "
                       "order by t.tid"));
    while (statement.Step()) {
        TComparedTransaction row;
        row.Tid = statement.ColumnValue(0).toInt();
        row.Date = dateOfText(statement.ColumnValue(1));
        row.Type = statement.ColumnValue(2).toInt();
        row.CategoryId = statement.ColumnValue(3).toInt();
        row.CategoryName = statement.ColumnValue(4).toString();
        row.Inflow = statement.ColumnValue(5).toDouble();
        row.Outflow = statement.ColumnValue(6).toDouble();
        row.Notes = statement.ColumnValue(7).toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

// Pairs rows by Tid through a map of current rows, erasing each matched entry so that the map ends
// with the rows found only in current. Example: tid 7 only in the backup gives OnlyInBackup, and
// tid 9 in both with other notes gives Changed.
std::vector<TTransactionDifference> CompareTransactions(
    const std::vector<TComparedTransaction> &backup,
    const std::vector<TComparedTransaction> &current)
{
    // For a duplicate Tid in current, emplace keeps the first row and the others are never
    // compared.
    std::map<int, const TComparedTransaction *> now;
    for (const TComparedTransaction &row : current)
        now.emplace(row.Tid, &row);
    std::vector<TTransactionDifference> differences;
    for (const TComparedTransaction &row : backup) {
        const auto match = now.find(row.Tid);
        if (match == now.end()) {
            differences.push_back({ TTransactionDifference::OnlyInBackup, row, {} });
            continue;
        }
        if (!sameTransaction(row, *match->second))
            differences.push_back({ TTransactionDifference::Changed, row, *match->second });
        now.erase(match);
    }
    // Map order adds these by Tid before the final sort.
    for (const auto &[tid, row] : now)
        differences.push_back({ TTransactionDifference::OnlyInCurrent, {}, *row });
    const auto shown = [](const TTransactionDifference &d) -> const TComparedTransaction & {
        return d.Kind == TTransactionDifference::OnlyInCurrent ? d.Current : d.Backup;
    };
    // The sort key is date then tid of the row shown: the current row for OnlyInCurrent, otherwise
    // the backup row. Equal keys keep the order they were added in.
    std::stable_sort(differences.begin(), differences.end(),
        [&shown](const TTransactionDifference &a, const TTransactionDifference &b) {
            const TComparedTransaction &x = shown(a);
            const TComparedTransaction &y = shown(b);
            return std::pair(x.Date, x.Tid) < std::pair(y.Date, y.Tid);
        });
    return differences;
}

// Both tables are read whole into memory before pairing.
std::vector<TTransactionDifference> CompareTransactions(TDatabase &backup, TDatabase &current)
{
    return CompareTransactions(ReadComparedTransactions(backup), ReadComparedTransactions(current));
}
