// SPDX-License-Identifier: GPL-3.0-or-later
#include "schema/database.h"

#include "base/private_files.h"
#include "schema/engine_stop.h"
#include "schema/sql_functions.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <sqlite3.h>

namespace {

// sqlite3_open_v2 takes its file name in UTF-8.
QByteArray utf8Path(const QString &fileName) { return fileName.toUtf8(); }

// Runs SQL that must succeed on a raw handle (used before the object owns it).
int execOn(sqlite3 *handle, const char *sql)
{
    // This returns the engine's result code without throwing, so callers choose whether a failure
    // raises.
    return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
}

// Moves source over destination in one rename and makes it last.
void renameOver(const QString &source, const QString &destination)
{
    // The error_code overload reports failure instead of throwing, and the failure is turned into
    // a TDatabaseError with SQLITE_IOERR.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(source.toStdU16String()),
        std::filesystem::path(destination.toStdU16String()), error);
    if (error)
        throw TDatabaseError(QString::fromStdString(error.message()), SQLITE_IOERR);
    // Syncing the folder makes the renamed entry itself survive a crash, not only the file's
    // contents.
    SyncFolder(QFileInfo(destination).absolutePath());
}

// A written copy is trusted only once it opens with its password, is
// encrypted exactly when it has one and passes the engine's check.
void checkReadable(const QString &fileName, const QString &password)
{
    // The copy is checked on a connection of its own, which closes when this function returns.
    TDatabase copy;
    copy.Open(fileName, password);
    const QString result = copy.QueryValue(QStringLiteral("PRAGMA quick_check")).toString();
    // The check fails when a copy meant to be plain turned out encrypted, when a copy meant to
    // have a password is plain, or when quick_check reports anything but "ok".
    if (copy.Encrypted() == password.isEmpty() || result != QLatin1String("ok"))
        throw TDatabaseError(
            QStringLiteral("The new form of the budget file did not read back: %1").arg(result),
            SQLITE_CORRUPT);
}

} // namespace

// ---- TDatabaseError --------------------------------------------------------

TDatabaseError::TDatabaseError(
    const QString &message, int code, int extendedCode, bool passwordRefused)
    : std::runtime_error(message.toStdString())
    , FMessage(message)
    , FCode(code)
    , FExtendedCode(extendedCode)
    , FPasswordRefused(passwordRefused)
{
}

// Inner double quotes are doubled. For example, a"b becomes "a""b".
QString QuoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// ---- TStatement ------------------------------------------------------------

TStatement::TStatement(TDatabase &database, const QString &sql)
    : FDatabase(database)
{
    if (!database.Connected())
        throw TDatabaseError(QStringLiteral("The budget file is not open."), SQLITE_MISUSE);
    const QByteArray text = sql.toUtf8();
    // Only the first statement of the text is compiled, because no tail pointer is asked for.
    const int rc = sqlite3_prepare_v2(
        database.Handle(), text.constData(), static_cast<int>(text.size()), &FStatement, nullptr);
    // When prepare fails, RaiseLastError throws and the destructor does not run. FStatement is
    // then left null.
    if (rc != SQLITE_OK)
        database.RaiseLastError(rc);
}

// sqlite3_finalize accepts a null statement.
TStatement::~TStatement() { sqlite3_finalize(FStatement); }

void TStatement::raise(int code) const { FDatabase.RaiseLastError(code); }

bool TStatement::HasParameter(const QString &name) const
{
    // "date" and ":date" name the same parameter. Index 0 means the statement has no such
    // parameter.
    const QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    return sqlite3_bind_parameter_index(FStatement, key.toUtf8().constData()) > 0;
}

int TStatement::ParameterCount() const { return sqlite3_bind_parameter_count(FStatement); }

void TStatement::Bind(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    // Bind by name throws SQLITE_RANGE for a name the SQL lacks, unlike HasParameter, which only
    // reports it.
    const int index = sqlite3_bind_parameter_index(FStatement, key.toUtf8().constData());
    if (index <= 0)
        throw TDatabaseError(QStringLiteral("Parameter %1 not found.").arg(key), SQLITE_RANGE);
    Bind(index, value);
}

void TStatement::Bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // Both a null and an invalid QVariant bind SQL NULL.
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(FStatement, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(FStatement, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::SChar:
            rc = sqlite3_bind_int64(FStatement, index, value.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(
                FStatement, index, static_cast<sqlite3_int64>(value.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(FStatement, index, value.toDouble());
            break;
        case QMetaType::QDate: {
            // Dates are stored as text that sorts chronologically and that the engine's date
            // functions read. Date-times keep whole seconds without a time zone.
            const QByteArray text = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because the buffer
            // is freed at the end of this case.
            rc = sqlite3_bind_text(FStatement, index, text.constData(),
                static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray text
                = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(FStatement, index, text.constData(),
                static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(FStatement, index, bytes.constData(),
                static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Other types, QString among them, are bound as their text.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(FStatement, index, text.constData(),
                static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    // On a failed bind, raise throws with the connection's message.
    if (rc != SQLITE_OK)
        raise(rc);
}

// This returns true while rows come and false when the statement is done. Any other result resets
// the statement and throws.
bool TStatement::Step()
{
    const int rc = sqlite3_step(FStatement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(FStatement);
    raise(rc);
}

int TStatement::Execute()
{
    // The statement runs to the end and its rows are discarded. The count is the engine's number
    // of rows changed by the last completed INSERT, UPDATE or DELETE on this connection.
    while (Step()) { }
    return sqlite3_changes(FDatabase.Handle());
}

// Rewinding and clearing every binding to NULL lets the statement be run again with fresh values.
void TStatement::Reset()
{
    sqlite3_reset(FStatement);
    sqlite3_clear_bindings(FStatement);
}

int TStatement::ColumnCount() const { return sqlite3_column_count(FStatement); }

QString TStatement::ColumnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(FStatement, column));
}

QString TStatement::ColumnDeclaredType(int column) const
{
    // An expression column has no declared type, and then an empty string is returned.
    const char *type = sqlite3_column_decltype(FStatement, column);
    return type ? QString::fromUtf8(type) : QString();
}

QVariant TStatement::ColumnValue(int column) const
{
    // The type comes from the value's storage class in this row, not from the column's declared
    // type. Integers come back as qint64, and NULL as an invalid QVariant.
    switch (sqlite3_column_type(FStatement, column)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(FStatement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(FStatement, column);
    case SQLITE_TEXT: {
        // By length: a text may hold NUL characters.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(FStatement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(FStatement, column));
    }
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(FStatement, column);
        return QByteArray(
            static_cast<const char *>(data), sqlite3_column_bytes(FStatement, column));
    }
    default:
        return QVariant();
    }
}

// ---- TDatabase -------------------------------------------------------------

TDatabase::TDatabase() = default;

TDatabase::~TDatabase() { Close(); }

void TDatabase::RaiseLastError(int code) const
{
    // With a connection, its own last message is used; without one, the engine's generic text for
    // the code.
    const QString message = FHandle ? QString::fromUtf8(sqlite3_errmsg(FHandle))
                                    : QString::fromUtf8(sqlite3_errstr(code));
    const int extended = FHandle ? sqlite3_extended_errcode(FHandle) : code;
    // The low byte is the primary code. For example, SQLITE_IOERR_READ (266) is reported as code
    // 10 with extended code 266.
    throw TDatabaseError(message, code & 0xFF, extended);
}

bool TDatabase::IsPlainDatabaseFile(const QString &fileName)
{
    // An empty file is a new database that has no pages yet.
    const TFileForm form = InspectFile(fileName);
    // An empty file also counts as plain, since nothing in it says otherwise.
    return form == TFileForm::Plain || form == TFileForm::Empty;
}

int TDatabase::EncryptedPageSize()
{
    static const int size = [] {
        // The smallest page the engine allows, when it does not tell.
        int pageSize = 512;
        sqlite3 *db = nullptr;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(db, "PRAGMA cipher_default_page_size", -1, &statement, nullptr)
                == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0)
            pageSize = sqlite3_column_int(statement, 0);
        // Finalize and close also accept the nulls left when opening or preparing failed.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return pageSize;
    }();
    return size;
}

TFileForm TDatabase::InspectFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return TFileForm::Unreadable;
    const qint64 size = file.size();
    if (size == 0)
        return TFileForm::Empty;
    const QByteArray header = file.read(20);
    // A plain database begins with the 16-byte "SQLite format 3" header and its closing NUL.
    if (header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return TFileForm::Plain;
    const QByteArray oldEngine("\x00\x01\x00\x00", 4);
    // Files that begin with the old engine's signatures are refused rather than handed to this
    // engine.
    if (header.startsWith(oldEngine + "Standard Jet DB")
        || header.startsWith(oldEngine + "Standard ACE DB"))
        return TFileForm::OldFormat;
    // The engine writes encrypted files in whole pages; a file cut short in
    // the middle of one may still be mended by its journal.
    if (size % EncryptedPageSize() != 0
        && !QFileInfo::exists(fileName + QStringLiteral("-journal")))
        return TFileForm::NotWholePages;
    // A file in no known form might be encrypted. Only opening it with the key can tell.
    return TFileForm::MaybeEncrypted;
}

void TDatabase::openHandle(const QString &fileName, const QString &password)
{
    const bool plain = IsPlainDatabaseFile(fileName);
    // A password given with a plain or empty file is not used as a key, so such a file stays
    // plain.
    const bool encrypted = !password.isEmpty() && !plain;
    sqlite3 *handle = nullptr;
    // Attached files (compaction, password changes) are created through this
    // handle too; a missing budget file is refused before we get here.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(utf8Path(fileName).constData(), &handle, flags, nullptr);
    if (rc == SQLITE_OK && encrypted) {
        const QByteArray key = password.toUtf8();
        // The key must be set before the first read, so that page 1 is decrypted with it.
        rc = sqlite3_key(handle, key.constData(), static_cast<int>(key.size()));
    }
    // Reading the schema is what tells a refused password or a damaged file.
    if (rc == SQLITE_OK)
        rc = execOn(handle, "SELECT count(*) FROM sqlite_master");
    if (rc != SQLITE_OK) {
        const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle))
                                       : QString::fromUtf8(sqlite3_errstr(rc));
        const int extended = handle ? sqlite3_extended_errcode(handle) : rc;
        // The engine may hand back a handle even when opening fails, so it is closed before
        // throwing.
        sqlite3_close(handle);
        // Only a file without the plain header can be one whose key was wrong.
        const bool passwordRefused = (rc & 0xFF) == SQLITE_NOTADB && !plain;
        throw TDatabaseError(message, rc & 0xFF, extended, passwordRefused);
    }
    // A connection waits up to 3 seconds for another connection's lock before the engine reports
    // SQLITE_BUSY.
    sqlite3_busy_timeout(handle, 3000);
    // With extended codes off, calls return primary codes. RaiseLastError still asks for the
    // extended code separately.
    sqlite3_extended_result_codes(handle, 0);
    RegisterSqlFunctions(handle);
    // A long command on a thread of its own stops here when the user cancels it.
    sqlite3_progress_handler(handle, 1000, EngineStopHandler, nullptr);
    // 16 MiB of pages: a month's rows and the summaries stay decrypted
    // between the reads of one screen (the default holds 2 MiB).
    execOn(handle, "PRAGMA cache_size = -16384");
    // The fields are set only once everything above has succeeded, so a throw leaves the object
    // closed.
    FHandle = handle;
    FFileName = fileName;
    // The password is kept only for an encrypted file. CompactInto keys its copy with it.
    FPassword = encrypted ? password : QString();
    FEncrypted = encrypted;
}

void TDatabase::Open(const QString &fileName, const QString &password, bool acceptEmptyFile)
{
    // Closing first means a failed Open leaves no connection behind.
    Close();
    // A missing file is refused here, because the open flags would otherwise create it.
    if (!QFileInfo(fileName).isFile())
        throw TDatabaseError(
            QStringLiteral("Could not find file '%1'.").arg(fileName), SQLITE_CANTOPEN);
    // Refused here, the engine never gets to write to them.
    switch (InspectFile(fileName)) {
    case TFileForm::Empty:
        if (!acceptEmptyFile)
            throw TDatabaseError(
                QStringLiteral("The file '%1' is empty.").arg(fileName), SQLITE_NOTADB);
        break;
    case TFileForm::OldFormat:
        throw TDatabaseError(
            QStringLiteral("The file '%1' is a database of the old format.").arg(fileName),
            SQLITE_NOTADB);
    case TFileForm::NotWholePages:
        throw TDatabaseError(
            QStringLiteral("The file '%1' is not a budget file, or it is damaged.").arg(fileName),
            SQLITE_NOTADB);
    // Plain, possibly encrypted and unreadable files are left for the engine to open or refuse.
    default:
        break;
    }
    openHandle(fileName, password);
}

void TDatabase::Close()
{
    if (!FHandle)
        return;
    // sqlite3_close_v2 closes even while statements are still open, freeing the connection once
    // the last of them is finalized.
    sqlite3_close_v2(FHandle);
    FHandle = nullptr;
    FFileName.clear();
    FPassword.clear();
    FEncrypted = false;
}

int TDatabase::Execute(const QString &sql)
{
    if (!FHandle)
        throw TDatabaseError(QStringLiteral("The budget file is not open."), SQLITE_MISUSE);
    // sqlite3_exec runs every statement in the text in turn. The result is the change count after
    // the last one.
    const int rc = execOn(FHandle, sql.toUtf8().constData());
    if (rc != SQLITE_OK)
        RaiseLastError(rc);
    return sqlite3_changes(FHandle);
}

int TDatabase::Execute(
    const QString &sql, const std::vector<std::pair<QString, QVariant>> &parameters)
{
    // The SQL is prepared anew on each call, and only its first statement runs.
    TStatement statement(*this, sql);
    for (const auto &[name, value] : parameters)
        statement.Bind(name, value);
    return statement.Execute();
}

QVariant TDatabase::QueryValue(
    const QString &sql, const std::vector<std::pair<QString, QVariant>> &parameters)
{
    TStatement statement(*this, sql);
    for (const auto &[name, value] : parameters)
        statement.Bind(name, value);
    // This returns the first column of the first row, or an invalid QVariant when there is no row.
    return statement.Step() ? statement.ColumnValue(0) : QVariant();
}

// Both LastInsertId and Changes report 0 while no file is open.
qint64 TDatabase::LastInsertId() const { return FHandle ? sqlite3_last_insert_rowid(FHandle) : 0; }

int TDatabase::Changes() const { return FHandle ? sqlite3_changes(FHandle) : 0; }

// ---- Catalog ---------------------------------------------------------------

QStringList TDatabase::TableNames() const
{
    QStringList names;
    // The engine's internal tables, whose names begin with "sqlite_", are left out. The ESCAPE
    // makes the underscore literal. Ordering by rowid lists the tables in the order they were
    // created.
    TStatement statement(const_cast<TDatabase &>(*this),
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (statement.Step())
        names << statement.ColumnValue(0).toString();
    return names;
}

bool TDatabase::TableExists(const QString &table) const
{
    // The comparison ignores case, as the engine does with table names.
    return TableNames().contains(table, Qt::CaseInsensitive);
}

std::vector<TColumnInfo> TDatabase::Columns(const QString &table) const
{
    auto &self = const_cast<TDatabase &>(*this);
    const QString tableSql
        = self.QueryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND "
                                         "lower(name)=lower(:name)"),
                  { { QStringLiteral(":name"), table } })
              .toString();
    static const QRegularExpression autoIncrement(
        QStringLiteral("\\bAUTOINCREMENT\\b"), QRegularExpression::CaseInsensitiveOption);
    const bool tableHasAutoIncrement = autoIncrement.match(tableSql).hasMatch();

    static const QRegularExpression typePattern(
        QStringLiteral(R"(^\s*([^(]*?)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"));
    std::vector<TColumnInfo> columns;
    TStatement statement(self, QStringLiteral("PRAGMA table_info(%1)").arg(QuoteIdentifier(table)));
    while (statement.Step()) {
        TColumnInfo column;
        column.Name = statement.ColumnValue(1).toString();
        column.DeclaredType = statement.ColumnValue(2).toString();
        column.NotNull = statement.ColumnValue(3).toInt() != 0;
        // Column 5 is the column's position in the primary key, or 0 when it is not part of it.
        column.PrimaryKey = statement.ColumnValue(5).toInt() != 0;
        const QRegularExpressionMatch match = typePattern.match(column.DeclaredType);
        column.TypeName = (match.hasMatch() ? match.captured(1) : column.DeclaredType).toUpper();
        column.Size = match.captured(2).toInt();
        column.Precision = match.captured(3).toInt();
        // Only an INTEGER primary key in a table whose SQL contains AUTOINCREMENT is marked as
        // auto-incrementing.
        column.AutoIncrement = column.PrimaryKey && column.TypeName == QLatin1String("INTEGER")
            && tableHasAutoIncrement;
        columns.push_back(column);
    }
    return columns;
}

std::vector<TIndexInfo> TDatabase::Indexes(const QString &table) const
{
    auto &self = const_cast<TDatabase &>(*this);
    std::vector<TIndexInfo> indexes;
    {
        // The list statement is finalized at the end of its block, before the index_info
        // statements run.
        TStatement list(self, QStringLiteral("PRAGMA index_list(%1)").arg(QuoteIdentifier(table)));
        while (list.Step()) {
            TIndexInfo index;
            index.Name = list.ColumnValue(1).toString();
            index.Unique = list.ColumnValue(2).toInt() != 0;
            // Any origin other than "c" (made by CREATE INDEX) marks an index the engine made for
            // a constraint.
            index.PrimaryKey = list.ColumnValue(3).toString() != QLatin1String("c");
            indexes.push_back(index);
        }
    }
    for (TIndexInfo &index : indexes) {
        TStatement info(
            self, QStringLiteral("PRAGMA index_info(%1)").arg(QuoteIdentifier(index.Name)));
        while (info.Step())
            index.Columns << info.ColumnValue(2).toString();
    }
    return indexes;
}

// ---- Whole-file operations -------------------------------------------------

namespace {

// The engine makes its files with the rights the umask leaves; a file made
// here first is its owner's alone from the start, and so are its journals,
// which the engine gives the rights of their database.
void createPrivateFile(const QString &fileName)
{
    QString reason;
    if (!CreatePrivateFile(fileName, &reason))
        throw TDatabaseError(QStringLiteral("%1: %2").arg(fileName, reason), SQLITE_CANTOPEN);
}

} // namespace

void TDatabase::CreateEmptyFile(const QString &fileName)
{
    // An existing file is never overwritten.
    if (QFileInfo::exists(fileName))
        throw TDatabaseError(
            QStringLiteral("Database '%1' already exists.").arg(fileName), SQLITE_CANTOPEN);
    createPrivateFile(fileName);
    TDatabase database;
    // The file is opened without a password, so the new database is plain.
    database.openHandle(fileName, QString());
    // Writing the header now makes the file a recognisable database at once.
    database.Execute(
        QStringLiteral("PRAGMA user_version = 0; CREATE TABLE hl_init(x); DROP TABLE hl_init"));
}

void TDatabase::exportTo(const QString &destination, const QString &password) const
{
    auto &self = const_cast<TDatabase &>(*this);
    // Creating the file first gives the copy its owner-only rights before the engine writes to it.
    if (!QFileInfo::exists(destination))
        createPrivateFile(destination);
    // ATTACH with an empty key gives a plain copy; any other key encrypts the copy with that key.
    self.Execute(QStringLiteral("ATTACH DATABASE :file AS hl_export KEY :key"),
        { { QStringLiteral(":file"), destination }, { QStringLiteral(":key"), password } });
    try {
        // sqlcipher_export copies the whole schema and data of the main database into the attached
        // one.
        self.QueryValue(QStringLiteral("SELECT sqlcipher_export('hl_export')"));
    } catch (...) {
        try {
            // Detach errors are swallowed so that the original export error is the one rethrown.
            self.Execute(QStringLiteral("DETACH DATABASE hl_export"));
        } catch (const TDatabaseError &) {
        }
        throw;
    }
    self.Execute(QStringLiteral("DETACH DATABASE hl_export"));
}

void TDatabase::CompactInto(const QString &destination) const
{
    if (!FHandle)
        throw TDatabaseError(QStringLiteral("The budget file is not open."), SQLITE_MISUSE);
    // The destination must not exist beforehand, so removing it after a failure never deletes a
    // file this call did not create.
    if (QFileInfo::exists(destination))
        throw TDatabaseError(
            QStringLiteral("Database '%1' already exists.").arg(destination), SQLITE_CANTOPEN);
    try {
        exportTo(destination, FPassword);
    } catch (...) {
        // On failure the partial copy is removed before the error goes on.
        QFile::remove(destination);
        throw;
    }
}

void TDatabase::SetPassword(const QString &newPassword)
{
    if (!FHandle)
        throw TDatabaseError(QStringLiteral("The budget file is not open."), SQLITE_MISUSE);
    // A plain file that is to stay plain needs nothing done.
    if (!FEncrypted && newPassword.isEmpty())
        return;
    // Setting, changing and removing all write the complete new form first and
    // check that it opens; only then does it take the old file's place, in one
    // rename. Re-keying in place may report success and leave the old key.
    const QString fileName = FFileName;
    const QString workingName = fileName + QStringLiteral(".hlnew");
    // A working copy left by an earlier attempt is removed, together with its journal, before the
    // new one is written.
    RemoveWithJournal(workingName);
    try {
        // data_version changes only when another connection commits. Comparing it before the
        // export and under the exclusive lock shows whether the copy missed someone else's change.
        const QVariant version = QueryValue(QStringLiteral("PRAGMA data_version"));
        exportTo(workingName, newPassword);
        checkReadable(workingName, newPassword);
        // Nobody may be reading or writing the old file while it is replaced:
        // they would go on with a file that is no longer the budget file.
        Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        try {
            if (QueryValue(QStringLiteral("PRAGMA data_version")) != version)
                throw TDatabaseError(
                    QStringLiteral("Another program changed the budget file meanwhile."),
                    SQLITE_BUSY);
            // The rename happens while the exclusive transaction is still open on the old file.
            renameOver(workingName, fileName);
        } catch (...) {
            // The rollback's own result is ignored, so the original error is the one that
            // propagates.
            execOn(FHandle, "ROLLBACK");
            throw;
        }
    } catch (...) {
        // On any failure only the working copy is deleted, and the budget file is left as it was.
        RemoveWithJournal(workingName);
        throw;
    }
    // The open connection still refers to the replaced file. Closing it ends its transaction, and
    // reopening by name reaches the new file with the new key; an empty password opens it as
    // plain.
    Close();
    openHandle(fileName, newPassword);
}

// ---- TTransactionScope -----------------------------------------------------

TTransactionScope::TTransactionScope(TDatabase &database)
    : FDatabase(database)
{
    // The transaction starts when the scope is made. If BEGIN fails, the constructor throws and
    // there is no scope to roll back.
    FDatabase.Execute(QStringLiteral("BEGIN"));
}

TTransactionScope::~TTransactionScope()
{
    // A committed scope, or one whose database was closed meanwhile, has nothing to roll back.
    if (FDone || !FDatabase.Connected())
        return;
    try {
        // Rollback errors are swallowed because a destructor must not throw.
        FDatabase.Execute(QStringLiteral("ROLLBACK"));
    } catch (const TDatabaseError &) {
    }
}

void TTransactionScope::Commit()
{
    // FDone is set only after COMMIT succeeds. If COMMIT throws, the destructor still rolls back.
    FDatabase.Execute(QStringLiteral("COMMIT"));
    FDone = true;
}
