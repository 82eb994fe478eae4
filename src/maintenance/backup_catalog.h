// SPDX-License-Identifier: GPL-3.0-or-later
// Looking into backups before one is restored: the list of the current
// file's backups with their figures, a backup opened for reading and its
// transactions compared with those of the current file. A backup is never
// written: it is read through a private temporary copy, which may be
// upgraded and is thrown away afterwards.
#pragma once

#include "base/date_time.h"
#include "schema/database.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class Tdm;
class TQuery;

// What the list shows of one backup. The transaction figures are known only
// when the backup could be read (a protected one needs its password).
struct TBackupSummary {
    QString FileName;
    QDateTime Made;
    qint64 Size = 0;
    bool Readable = false;
    int TransactionCount = 0;
    TDateTime LastTransactionDate = 0; // 0 when there is none
    double RunningTotal = 0; // the balance after its last transaction
};

// When a backup was made: the time in its name, else when it was written.
QDateTime BackupTime(const QString &backupFile);

// A backup open for reading. Open copies it into a private temporary folder
// and opens the copy, so the backup's bytes stay as they are.
class TBackupReader {
public:
    TBackupReader() = default;
    ~TBackupReader();
    TBackupReader(const TBackupReader &) = delete;
    TBackupReader &operator=(const TBackupReader &) = delete;

    // Tries knownPassword first (backups share the budget file's password);
    // with askPassword the user is then asked (refusedNotice above the
    // question after a wrong one) until it opens or he cancels. False with
    // the reason in error (empty when the user cancelled).
    bool Open(const QString &backupFile, const QString &knownPassword, const QString &alias,
        const QString &refusedNotice, bool askPassword, QString *error = nullptr);
    void Close();
    bool IsOpen() const { return FDatabase.Connected(); }
    QString FileName() const { return FFileName; }
    // The password that opened it (empty for a plain backup).
    QString Password() const { return FPassword; }
    TDatabase &Database() { return FDatabase; }

    // Count, last date and running total of all its transactions.
    TBackupSummary Summary();
    // The first days of the months that hold transactions, oldest first.
    std::vector<TDateTime> Months();
    // The transactions of aDate's month by date, with their category names,
    // in the fields the main window's grid shows.
    std::unique_ptr<TQuery> MonthTransactions(TDateTime aDate);

private:
    QString FFileName;
    QString FPassword;
    std::unique_ptr<QTemporaryDir> FFolder;
    TDatabase FDatabase;
};

// The figures of a month as the main window's totals show them.
struct TMonthFigures {
    double TotalIn = 0;
    double TotalOut = 0;
    double NetIncome = 0;
    double RunningTotal = 0; // the balance at the month's end
};
TMonthFigures MonthFiguresOf(TDatabase &db, TDateTime aDate);

// The current file's backups that exist, newest first, with their figures.
// Protected ones are read with password; those it does not open stay unread.
std::vector<TBackupSummary> ListBackups(const Tdm &dm, const QString &password);
// The figures of one backup (unread when it does not open with password).
TBackupSummary SummarizeBackup(const QString &backupFile, const QString &password);

// Moves a backup to the trash and takes it off the current file's history.
bool DeleteBackup(Tdm &dm, const QString &backupFile);

// One transaction as the comparison sees it.
struct TComparedTransaction {
    int Tid = 0;
    TDateTime Date = 0;
    int Type = 0;
    int CategoryId = 0;
    QString CategoryName;
    double Inflow = 0;
    double Outflow = 0;
    QString Notes;
};

// How a transaction differs between a backup and the current file, matched
// by transaction id.
struct TTransactionDifference {
    enum TKind { OnlyInBackup, OnlyInCurrent, Changed };
    TKind Kind = OnlyInBackup;
    TComparedTransaction Backup; // unset (Tid 0) when only in the current file
    TComparedTransaction Current; // unset when only in the backup
};

// Every transaction of a database, by id.
std::vector<TComparedTransaction> ReadComparedTransactions(TDatabase &db);
// The differences by date (the backup's date where it has the row), then id.
std::vector<TTransactionDifference> CompareTransactions(
    const std::vector<TComparedTransaction> &backup,
    const std::vector<TComparedTransaction> &current);
std::vector<TTransactionDifference> CompareTransactions(TDatabase &backup, TDatabase &current);
