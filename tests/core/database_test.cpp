// SPDX-License-Identifier: GPL-3.0-or-later
#include "schema/database.h"
#include "support/test_environment.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Builds a path inside a folder from MakeTempFolder but creates no file, so the missing-file test
// and the compact destination both start from a path that does not exist yet.
QString newFilePath(const QString &name = QStringLiteral("budget.hlgf"))
{
    return MakeTempFolder(QStringLiteral("db")) + QLatin1Char('/') + name;
}

// A plain file with one table and two rows.
QString makeFileWithRows()
{
    // CreateEmptyFile makes the file; Open with an empty password then connects to it as a plain
    // file.
    const QString path = newFilePath();
    TDatabase::CreateEmptyFile(path);
    TDatabase database;
    database.Open(path, QString());
    // One Execute call runs all three statements. Because of AUTOINCREMENT, the rows get nid 1 and
    // 2, and later tests expect the next insert to get 3.
    database.Execute(QStringLiteral(
        "CREATE TABLE notes (nid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT, body "
        "TEXT(50));"
        "INSERT INTO notes (body) VALUES ('first'); INSERT INTO notes (body) VALUES ('second')"));
    return path;
}

int rowCount(TDatabase &database)
{
    // QueryValue gives the first column of the first row as a QVariant, so count(*) comes back as
    // a single number.
    return database.QueryValue(QStringLiteral("SELECT count(*) FROM notes")).toInt();
}

} // namespace

TEST(Database, CreatesAPlainFileThatOpensWithAnyPassword)
{
    const QString path = makeFileWithRows();
    EXPECT_TRUE(TDatabase::IsPlainDatabaseFile(path));
    // CreateEmptyFile refuses a path that already exists by throwing, rather than overwriting the
    // rows.
    EXPECT_THROW(TDatabase::CreateEmptyFile(path), TDatabaseError);

    TDatabase database;
    // A plain file ignores whatever password is passed, so a password left over from another file
    // does not stop it opening.
    database.Open(path, QStringLiteral("remembered from another file"));
    EXPECT_TRUE(database.Connected());
    EXPECT_FALSE(database.Encrypted());
    EXPECT_EQ(rowCount(database), 2);
    // Close must reset Connected, since a later Open on the same object depends on that state.
    database.Close();
    EXPECT_FALSE(database.Connected());
}

TEST(Database, MissingOrDamagedFilesRaiseTheEngineMessage)
{
    TDatabase database;
    try {
        database.Open(newFilePath(QStringLiteral("missing.hlgf")), QString());
        FAIL() << "a missing file must not open";
    } catch (const TDatabaseError &error) {
        // A missing file is not reported as a wrong password, and the message names the file so
        // the user can see which path failed.
        EXPECT_FALSE(error.PasswordRefused());
        EXPECT_TRUE(error.Message().contains(QStringLiteral("missing.hlgf")));
    }
    // A failed Open leaves the object disconnected rather than half open.
    EXPECT_FALSE(database.Connected());

    const QString junk = newFilePath(QStringLiteral("junk.hlgf"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 copies of one byte give no valid database header, so Open has to throw on such a file
    // and must not create a new database there.
    file.write(QByteArray(4096, '\x5a'));
    file.close();
    EXPECT_THROW(database.Open(junk, QString()), TDatabaseError);
    EXPECT_FALSE(database.Connected());
}

TEST(Database, ErrorsCarryTheEngineMessage)
{
    TDatabase database;
    database.Open(makeFileWithRows(), QString());
    try {
        database.Execute(QStringLiteral("SELECT nothing FROM nowhere"));
        FAIL();
    } catch (const TDatabaseError &error) {
        // The message is the engine's own text, passed on unchanged.
        EXPECT_EQ(error.Message(), QStringLiteral("no such table: nowhere"));
    }
    // Constructing a TStatement prepares the SQL at once, so a syntax error throws in the
    // constructor before any Step.
    EXPECT_THROW(TStatement(database, QStringLiteral("SELEC 1")), TDatabaseError);
}

TEST(Database, NamedParametersBindTypedValues)
{
    TDatabase database;
    database.Open(makeFileWithRows(), QString());
    // Outside text is bound, so quotes in it are just characters.
    database.Execute(QStringLiteral("INSERT INTO notes (body) VALUES (:body)"),
        { { QStringLiteral(":body"), QStringLiteral("it's 'quoted'; DROP TABLE notes") } });
    // The counter continues after the two seeded rows, so the bound insert gets id 3.
    EXPECT_EQ(database.LastInsertId(), 3);
    // The name is given here without its colon, and Bind accepts either form; the same holds for
    // "stamp" below.
    EXPECT_EQ(database.QueryValue(QStringLiteral("SELECT body FROM notes WHERE nid=:id"),
                  { { QStringLiteral("id"), 3 } }),
        QVariant(QStringLiteral("it's 'quoted'; DROP TABLE notes")));

    TStatement statement(database, QStringLiteral("SELECT :d, :stamp, :flag, :none, :amount"));
    // The value checks below show how each type is stored. A date becomes ISO text, a date-time
    // becomes "yyyy-MM-dd hh:mm:ss" text, true becomes the integer 1, an invalid QVariant becomes
    // SQL NULL, and a double stays a real.
    statement.Bind(QStringLiteral(":d"), QDate(2026, 1, 31));
    statement.Bind(QStringLiteral("stamp"), QDateTime(QDate(2026, 1, 31), QTime(7, 8, 9)));
    statement.Bind(QStringLiteral(":flag"), true);
    statement.Bind(QStringLiteral(":none"), QVariant());
    statement.Bind(QStringLiteral(":amount"), 12.3456);
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.ColumnValue(0), QVariant(QStringLiteral("2026-01-31")));
    EXPECT_EQ(statement.ColumnValue(1), QVariant(QStringLiteral("2026-01-31 07:08:09")));
    EXPECT_EQ(statement.ColumnValue(2).toLongLong(), 1);
    EXPECT_TRUE(statement.ColumnValue(3).isNull());
    EXPECT_DOUBLE_EQ(statement.ColumnValue(4).toDouble(), 12.3456);
    // Binding a name that the statement does not contain throws instead of being ignored.
    EXPECT_THROW(statement.Bind(QStringLiteral(":absent"), 1), TDatabaseError);
}

TEST(Database, TransactionScopeRollsBackUnlessCommitted)
{
    TDatabase database;
    database.Open(makeFileWithRows(), QString());
    {
        // If the scope is left without Commit, its destructor rolls back, so deleting all rows
        // still leaves 2.
        TTransactionScope transaction(database);
        database.Execute(QStringLiteral("DELETE FROM notes"));
    }
    EXPECT_EQ(rowCount(database), 2);
    {
        TTransactionScope transaction(database);
        database.Execute(QStringLiteral("DELETE FROM notes WHERE nid=1"));
        // Only a committed scope keeps its change: deleting nid 1 leaves 1 row.
        transaction.Commit();
    }
    EXPECT_EQ(rowCount(database), 1);
}

TEST(Database, RegisteredFunctionsWork)
{
    TDatabase database;
    database.Open(makeFileWithRows(), QString());
    auto value = [&](const char *sql) { return database.QueryValue(QString::fromLatin1(sql)); };
    EXPECT_EQ(value("SELECT iif(1>0, 'yes', 'no')").toString(), QStringLiteral("yes"));
    // A NULL condition counts as false, so iif takes the third argument.
    EXPECT_EQ(value("SELECT iif(NULL, 'yes', 'no')").toString(), QStringLiteral("no"));
    // year and month accept a date as text, with or without a time part, or as a day number. Text
    // that is no date gives NULL instead of an error.
    EXPECT_EQ(value("SELECT year('2011-05-17')").toInt(), 2011);
    EXPECT_EQ(value("SELECT month('2011-05-17 10:00:00')").toInt(), 5);
    EXPECT_EQ(value("SELECT month(40680)").toInt(), 5); // a day number: 17 May 2011
    EXPECT_TRUE(value("SELECT year('not a date')").isNull());
    // last returns the value of the final row in the order the subquery feeds it, and NULL when
    // there are no rows at all.
    EXPECT_EQ(value("SELECT last(body) FROM (SELECT body FROM notes ORDER BY nid)").toString(),
        QStringLiteral("second"));
    EXPECT_TRUE(value("SELECT last(body) FROM notes WHERE 0").isNull());
    const QString now = value("SELECT now()").toString();
    // now() returns text of 19 characters, the length of "yyyy-MM-dd hh:mm:ss".
    EXPECT_EQ(now.size(), 19);
    EXPECT_EQ(now.left(4).toInt(), QDate::currentDate().year());
}

TEST(Database, CatalogReportsTablesColumnsAndIndexes)
{
    TDatabase database;
    database.Open(makeFileWithRows(), QString());
    database.Execute(QStringLiteral("CREATE INDEX body2 ON notes (body, nid)"));
    // AUTOINCREMENT makes SQLite create sqlite_sequence, yet TableNames lists only notes, so
    // engine tables are left out.
    EXPECT_EQ(database.TableNames(), QStringList { QStringLiteral("notes") });
    // The table name is matched without regard to letter case.
    EXPECT_TRUE(database.TableExists(QStringLiteral("NOTES")));

    const std::vector<TColumnInfo> columns = database.Columns(QStringLiteral("notes"));
    ASSERT_EQ(columns.size(), 2u);
    // Columns come back in declared order. The TEXT(50) declaration is split into a TypeName of
    // "TEXT" and a Size of 50.
    EXPECT_TRUE(columns[0].AutoIncrement);
    EXPECT_EQ(columns[1].TypeName, QStringLiteral("TEXT"));
    EXPECT_EQ(columns[1].Size, 50);

    const std::vector<TIndexInfo> indexes = database.Indexes(QStringLiteral("notes"));
    // Only the index created explicitly is reported; the INTEGER PRIMARY KEY adds no index entry
    // of its own.
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(indexes[0].Columns, (QStringList { QStringLiteral("body"), QStringLiteral("nid") }));
}

TEST(Database, CompactKeepsRowsAndRefusesAnExistingDestination)
{
    TDatabase database;
    database.Open(makeFileWithRows(), QString());
    const QString destination = newFilePath(QStringLiteral("compact.hlgf"));
    // CompactInto writes the rows into a new file and throws if the destination already exists, so
    // the second call must fail.
    database.CompactInto(destination);
    EXPECT_THROW(database.CompactInto(destination), TDatabaseError);

    TDatabase copy;
    copy.Open(destination, QString());
    EXPECT_EQ(rowCount(copy), 2);
    // Auto-numbers go on where the original left off.
    copy.Execute(QStringLiteral("INSERT INTO notes (body) VALUES ('third')"));
    EXPECT_EQ(copy.LastInsertId(), 3);
}

TEST(DatabasePassword, ProtectedFileOpensOnlyWithItsPassword)
{
    const QString path = makeFileWithRows();
    TDatabase database;
    database.Open(path, QString());
    // SetPassword encrypts the open file, and the connection stays usable afterwards with the same
    // rows.
    database.SetPassword(QStringLiteral("s3cret"));
    EXPECT_TRUE(database.Encrypted());
    EXPECT_EQ(rowCount(database), 2);
    database.Close();
    EXPECT_FALSE(TDatabase::IsPlainDatabaseFile(path));
    // Re-encrypting uses a ".hlnew" working file, which must be gone once the password is set.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".hlnew")));

    // An empty password, one that differs only in letter case, and an unrelated one are all
    // refused. Each is reported as PasswordRefused, not as a damaged file.
    for (const QString &wrong : { QString(), QStringLiteral("S3cret"), QStringLiteral("guess") }) {
        try {
            database.Open(path, wrong);
            FAIL() << "opened with " << wrong.toStdString();
        } catch (const TDatabaseError &error) {
            EXPECT_TRUE(error.PasswordRefused());
        }
    }
    database.Open(path, QStringLiteral("s3cret"));
    EXPECT_EQ(rowCount(database), 2);

    // Changing it replaces the file; the old password stops working.
    database.SetPassword(QStringLiteral("n\u00e9w p\u00e4ss"));
    database.Close();
    EXPECT_THROW(database.Open(path, QStringLiteral("s3cret")), TDatabaseError);
    // Passwords containing non-ASCII characters work both when set and when opening.
    database.Open(path, QStringLiteral("n\u00e9w p\u00e4ss"));
    EXPECT_EQ(rowCount(database), 2);

    // A compacted copy of a protected file stays protected.
    const QString copyPath = newFilePath(QStringLiteral("copy.hlgf"));
    database.CompactInto(copyPath);
    TDatabase copy;
    // CompactInto carries the key over, so the copy still needs the password.
    EXPECT_THROW(copy.Open(copyPath, QString()), TDatabaseError);
    copy.Open(copyPath, QStringLiteral("n\u00e9w p\u00e4ss"));
    EXPECT_EQ(rowCount(copy), 2);
}

TEST(DatabasePassword, RemovedPasswordLeavesAFileTheSqliteToolOpens)
{
    const QString path = makeFileWithRows();
    TDatabase database;
    database.Open(path, QString());
    database.SetPassword(QStringLiteral("s3cret"));
    // An empty password removes the encryption, leaving a plain file that IsPlainDatabaseFile
    // recognises again.
    database.SetPassword(QString());
    EXPECT_FALSE(database.Encrypted());
    EXPECT_EQ(rowCount(database), 2);
    database.Close();
    EXPECT_TRUE(TDatabase::IsPlainDatabaseFile(path));

    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // The external check runs only when the sqlite3 tool can be found on the PATH; otherwise the
    // test is skipped.
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "the sqlite3 tool is not installed";
    QProcess tool;
    tool.start(sqlite3, { path, QStringLiteral("SELECT body FROM notes ORDER BY nid") });
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), 0);
    // The tool prints one line per row in nid order, which proves a standard SQLite reader can
    // open the file without a key.
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), QStringLiteral("first\nsecond\n"));
}
