// SPDX-License-Identifier: GPL-3.0-or-later
// A small owner of one SQLCipher connection: open with a password, execute,
// prepared statements with named parameters, transactions, the catalog and
// the whole-file operations (create, compact, set/change/remove password).
// Every engine error is raised as TDatabaseError with the engine's message.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class TDatabaseError : public std::runtime_error {
public:
    TDatabaseError(
        const QString &message, int code, int extendedCode = 0, bool passwordRefused = false);

    QString Message() const { return FMessage; }
    int Code() const { return FCode; }
    int ExtendedCode() const { return FExtendedCode; }
    // The file is encrypted and the password did not open it.
    bool PasswordRefused() const { return FPasswordRefused; }

private:
    QString FMessage;
    int FCode;
    int FExtendedCode;
    bool FPasswordRefused;
};

class TDatabase;

// What a file's size and first bytes tell before any password is tried.
enum class TFileForm {
    Unreadable, // left to the engine to report
    Empty,
    Plain, // the header of an unencrypted database
    OldFormat, // a database of the old engine (.mdb)
    NotWholePages, // neither plain nor whole encrypted pages: no budget file, or damaged
    MaybeEncrypted, // whole pages that only the right password can tell from damage
};

// A prepared statement. Parameters are named (":from_date") or numbered from 1.
// QDate binds as 'YYYY-MM-DD', QDateTime as 'YYYY-MM-DD HH:MM:SS', bool as 0/1.
class TStatement {
public:
    TStatement(TDatabase &database, const QString &sql);
    ~TStatement();
    TStatement(const TStatement &) = delete;
    TStatement &operator=(const TStatement &) = delete;

    void Bind(const QString &name, const QVariant &value); // name with or without ':'
    void Bind(int index, const QVariant &value);
    bool HasParameter(const QString &name) const;
    int ParameterCount() const;

    // Runs one step; true while it gives a row.
    bool Step();
    // Runs to the end; the number of rows changed.
    int Execute();
    void Reset();

    int ColumnCount() const;
    QString ColumnName(int column) const;
    QString ColumnDeclaredType(int column) const; // empty for expressions
    QVariant ColumnValue(int column) const; // qint64, double, QString, QByteArray or null

private:
    [[noreturn]] void raise(int code) const;
    TDatabase &FDatabase;
    sqlite3_stmt *FStatement = nullptr;
};

struct TColumnInfo {
    QString Name;
    QString DeclaredType; // as declared, e.g. "TEXT(31)"
    QString TypeName; // the declared type without its size, upper case: "TEXT"
    int Size = 0; // the size in brackets, 0 when none
    int Precision = 0; // the second number in brackets, 0 when none
    bool PrimaryKey = false;
    bool AutoIncrement = false;
    bool NotNull = false;
};

struct TIndexInfo {
    QString Name;
    QStringList Columns; // in key order
    bool Unique = false;
    bool PrimaryKey = false; // made by the engine for a primary key or unique constraint
};

class TDatabase {
public:
    TDatabase();
    ~TDatabase();
    TDatabase(const TDatabase &) = delete;
    TDatabase &operator=(const TDatabase &) = delete;

    // Opens a budget file. A plain file opens whatever the password; an
    // encrypted one needs its password, else TDatabaseError::PasswordRefused().
    // A file that does not exist is not created; an empty one is opened (as a
    // new plain database) only with acceptEmptyFile. Files InspectFile finds
    // to be no budget file are refused without trying the password.
    void Open(const QString &fileName, const QString &password, bool acceptEmptyFile = false);
    void Close();
    bool Connected() const { return FHandle != nullptr; }
    QString FileName() const { return FFileName; }
    bool Encrypted() const { return FEncrypted; }

    // Runs one or more statements without result rows; the rows changed by the last.
    int Execute(const QString &sql);
    // Runs one statement with named parameters.
    int Execute(const QString &sql, const std::vector<std::pair<QString, QVariant>> &parameters);
    // The first column of the first row, or null when there is no row.
    QVariant QueryValue(
        const QString &sql, const std::vector<std::pair<QString, QVariant>> &parameters = {});
    qint64 LastInsertId() const;
    int Changes() const;

    // Catalog.
    QStringList TableNames() const; // user tables, engine tables excluded
    bool TableExists(const QString &table) const;
    std::vector<TColumnInfo> Columns(const QString &table) const;
    std::vector<TIndexInfo> Indexes(const QString &table) const;

    // Whole-file operations.
    // A new empty unprotected budget file; fails when the file exists.
    static void CreateEmptyFile(const QString &fileName);
    // Compacts the open file into destination, which must not exist yet; the
    // copy keeps this file's password.
    void CompactInto(const QString &destination) const;
    // Protects, re-protects or unprotects the open file (empty = no password).
    // The file is replaced only once its new form is complete; the connection
    // stays open on the new form.
    void SetPassword(const QString &newPassword);

    // True when the file starts with the header of an unencrypted database.
    static bool IsPlainDatabaseFile(const QString &fileName);
    static TFileForm InspectFile(const QString &fileName);
    // The page size of the encrypted files the engine makes.
    static int EncryptedPageSize();

    sqlite3 *Handle() const { return FHandle; }
    [[noreturn]] void RaiseLastError(int code) const;

private:
    void exportTo(const QString &destination, const QString &password) const;
    void openHandle(const QString &fileName, const QString &password);

    sqlite3 *FHandle = nullptr;
    QString FFileName;
    QString FPassword;
    bool FEncrypted = false;
};

// Begins a transaction; Commit() keeps it, the destructor rolls back otherwise.
class TTransactionScope {
public:
    explicit TTransactionScope(TDatabase &database);
    ~TTransactionScope();
    TTransactionScope(const TTransactionScope &) = delete;
    TTransactionScope &operator=(const TTransactionScope &) = delete;
    void Commit();

private:
    TDatabase &FDatabase;
    bool FDone = false;
};

// Quotes an identifier for SQL text ("name" with inner quotes doubled).
QString QuoteIdentifier(const QString &name);
