// SPDX-License-Identifier: GPL-3.0-or-later
#include "schema/application_schema.h"
#include "schema/db_schema.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace {

// Each instance creates an empty budget file in its own temp folder and keeps it open in database.
struct OpenFile {
    TDatabase database;
    OpenFile()
    {
        const QString path = MakeTempFolder(QStringLiteral("schema")) + QStringLiteral("/b.hlgf");
        TDatabase::CreateEmptyFile(path);
        database.Open(path, QString());
    }
    QStringList check()
    {
        // A new TADODBSchema for each call, so ExecutedStatements lists only the statements from
        // this check.
        TADODBSchema schema(database);
        schema.PerformCheck(TApplicationSchema());
        return schema.ExecutedStatements;
    }
    QVariant value(const QString &sql) { return database.QueryValue(sql); }
};

// Column names in the order the file declares them.
QStringList columnNames(TDatabase &database, const QString &table)
{
    QStringList names;
    for (const TColumnInfo &column : database.Columns(table))
        names << column.Name;
    return names;
}

} // namespace

TEST(ApplicationSchema, DescribesTheFiveTables)
{
    const TApplicationSchema schema;
    // Five tables with 6, 10, 11, 5 and 5 fields. Each starts with an autonumber field, and no
    // index definition holds a comma, so each declared index has one column; there are 9 in total.
    ASSERT_EQ(schema.Tables.Count(), 5);
    const char *names[]
        = { "categories", "schedule", "transactions", "catimle", "category_budgets" };
    const int columns[] = { 6, 10, 11, 5, 5 };
    int indexes = 0;
    for (int i = 0; i < 5; ++i) {
        const TTableStructure *table = schema.Tables.Objects(i);
        EXPECT_EQ(table->Name, QLatin1String(names[i]));
        EXPECT_EQ(table->Fields.Count(), columns[i]);
        EXPECT_EQ(table->Fields.Objects(0)->FieldType, ctAutoNumber);
        for (const auto &[name, index] : table->Indexes)
            EXPECT_FALSE(index->Definition.contains(QLatin1Char(','))) << name.toStdString();
        indexes += table->Indexes.Count();
    }
    EXPECT_EQ(indexes, 9);
}

TEST(SchemaModel, NamesAreStoredAndFoundInLowerCase)
{
    // Table, field and index names, and index definitions, are lowercased when added, and Find
    // matches any case.
    TSchema schema;
    auto *table = schema.AddTable(std::make_unique<TTableStructure>(QStringLiteral("Ledger")));
    table->AddField(QStringLiteral("TDate"), ctDateTime);
    table->AddIndex(QStringLiteral("ByDate"), QStringLiteral("TDate,CatId"));
    EXPECT_EQ(schema.Tables.Names(0), QStringLiteral("ledger"));
    EXPECT_EQ(table->Fields.Objects(0)->Name, QStringLiteral("tdate"));
    EXPECT_EQ(
        table->Indexes.Find(QStringLiteral("BYDATE"))->Definition, QStringLiteral("tdate,catid"));
    EXPECT_NE(schema.Tables.Find(QStringLiteral("LEDGER")), nullptr);
    EXPECT_EQ(schema.Tables.Find(QStringLiteral("other")), nullptr);
}

TEST(SchemaClauses, FollowTheColumnTypes)
{
    struct Case {
        TFieldDescription field;
        const char *clause;
    };
    // Each column type has a fixed SQL type; a string uses its size, and ctUnknown falls back to
    // TEXT(10).
    const Case cases[] = {
        { { QStringLiteral("catid"), ctAutoNumber },
            "catid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT" },
        { { QStringLiteral("atid"), ctLongInteger }, "atid INTEGER" },
        { { QStringLiteral("hold"), ctByte }, "hold TINYINT" },
        { { QStringLiteral("rate"), ctNumber }, "rate FLOAT" },
        { { QStringLiteral("inflow"), ctCurrency }, "inflow MONEY" },
        { { QStringLiteral("name"), ctString, 31 }, "name TEXT(31)" },
        { { QStringLiteral("tdate"), ctDateTime }, "tdate DATETIME" },
        { { QStringLiteral("odd"), ctUnknown }, "odd TEXT(10)" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TADODBSchema::GetFieldClause(c.field), QLatin1String(c.clause));
    EXPECT_EQ(TADODBSchema::GetIndexClause({ QStringLiteral("catid"), QStringLiteral("catid") }),
        QStringLiteral("catid (catid)"));
    // A ';' list of columns becomes a ',' list.
    EXPECT_EQ(TADODBSchema::GetIndexExpression(QStringLiteral("catid;tdate")),
        QStringLiteral("catid,tdate"));
}

TEST(SchemaCheck, NewFileGetsEveryTableAndASecondCheckRunsNothing)
{
    OpenFile file;
    const QStringList statements = file.check();
    // One CREATE TABLE for each of the 5 tables and one CREATE INDEX for each of the 9 indexes;
    // each table's indexes follow its CREATE TABLE, as statement 1 shows.
    EXPECT_EQ(statements.size(), 5 + 9);
    EXPECT_EQ(statements.value(0),
        QStringLiteral("CREATE TABLE categories (catid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY "
                       "AUTOINCREMENT,name TEXT(31),typeid TINYINT,color TEXT(31),backcolor "
                       "TEXT(31),groupname TEXT(31))"));
    EXPECT_EQ(
        statements.value(1), QStringLiteral("CREATE INDEX groupname ON categories (groupname)"));

    // Tables are created in the order the schema lists them.
    EXPECT_EQ(file.database.TableNames(),
        (QStringList { QStringLiteral("categories"), QStringLiteral("schedule"),
            QStringLiteral("transactions"), QStringLiteral("catimle"),
            QStringLiteral("category_budgets") }));
    const int columns[] = { 6, 10, 11, 5, 5 };
    int indexes = 0;
    for (int i = 0; i < 5; ++i) {
        const QString table = file.database.TableNames().at(i);
        EXPECT_EQ(static_cast<int>(file.database.Columns(table).size()), columns[i]);
        EXPECT_TRUE(file.database.Columns(table).front().AutoIncrement);
        indexes += static_cast<int>(file.database.Indexes(table).size());
    }
    EXPECT_EQ(indexes, 9);

    // A file that already matches the schema needs no statements.
    EXPECT_TRUE(file.check().isEmpty());
}

TEST(SchemaCheck, OlderFileIsUpgradedWithEveryRowIntact)
{
    OpenFile file;
    // The file differs from the schema in several ways. Categories has a capital letter, a name
    // only 20 wide and an extra legacy column. Transactions lacks stamp and has a two-column catid
    // index. There is an extras table the schema does not know. Tid 2 is deleted and its row added
    // again as tid 3.
    file.database.Execute(QStringLiteral(
        "CREATE TABLE Categories (catid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT,"
        " name TEXT(20), typeid TINYINT, color TEXT(31), backcolor TEXT(31), groupname TEXT(31),"
        " legacy TEXT(5));"
        "CREATE INDEX groupname ON Categories (groupname);"
        "CREATE TABLE transactions (tid INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT,"
        " TDate DATETIME, inflow MONEY, outflow MONEY, catid INTEGER, typeid TINYINT, atid INTEGER,"
        " notes TEXT(200), reference TEXT(63), account TEXT(24));"
        "CREATE INDEX catid ON transactions (catid, tdate);"
        "CREATE INDEX tdate ON transactions (tdate);"
        "CREATE TABLE extras (x TEXT(3));"
        "INSERT INTO Categories (name, typeid, legacy) VALUES ('Groceries and household', 1, "
        "'keep');"
        "INSERT INTO Categories (name, typeid) VALUES ('Salary', 2);"
        "INSERT INTO transactions (tdate, outflow, catid, typeid, notes) VALUES ('2026-01-05', "
        "12.5, 1, 1, 'milk');"
        "INSERT INTO transactions (tdate, inflow, catid, typeid, notes) VALUES ('2026-01-31', "
        "2000, 2, 2, 'pay');"
        "DELETE FROM transactions WHERE tid = 2;"
        "INSERT INTO transactions (tdate, inflow, catid, typeid, notes) VALUES ('2026-01-31', "
        "2000, 2, 2, 'pay');"
        "INSERT INTO extras VALUES ('abc')"));

    const QStringList statements = file.check();
    // The missing column and its index are added, and the two-column catid index is replaced by a
    // one-column one.
    EXPECT_TRUE(
        statements.contains(QStringLiteral("ALTER TABLE transactions ADD COLUMN stamp DATETIME")));
    EXPECT_TRUE(statements.contains(QStringLiteral("CREATE INDEX stamp ON transactions (stamp)")));
    EXPECT_TRUE(statements.contains(QStringLiteral("DROP INDEX catid")));
    EXPECT_TRUE(statements.contains(QStringLiteral("CREATE INDEX catid ON transactions (catid)")));
    // An older file gets the category plans' table, empty.
    EXPECT_TRUE(file.database.TableExists(QStringLiteral("category_budgets")));
    EXPECT_EQ(file.value(QStringLiteral("SELECT count(*) FROM category_budgets")).toInt(), 0);

    // The category name is now 31 characters wide; rows, ids and the extra column stay.
    for (const TColumnInfo &column : file.database.Columns(QStringLiteral("categories"))) {
        if (column.Name == QLatin1String("name")) {
            EXPECT_EQ(column.DeclaredType, QStringLiteral("TEXT(31)"));
        }
    }
    // The extra column is kept, and it stays last.
    EXPECT_EQ(
        columnNames(file.database, QStringLiteral("categories")).last(), QStringLiteral("legacy"));
    EXPECT_EQ(file.value(QStringLiteral(
                             "SELECT group_concat(catid||':'||name||':'||ifnull(legacy,''), '|') "
                             "FROM categories"))
                  .toString(),
        QStringLiteral("1:Groceries and household:keep|2:Salary:"));
    // Ids keep their gap (1 and 3), so rows are not renumbered.
    EXPECT_EQ(
        file.value(QStringLiteral("SELECT group_concat(tid||':'||notes, '|') FROM transactions"))
            .toString(),
        QStringLiteral("1:milk|3:pay"));
    EXPECT_EQ(file.value(QStringLiteral("SELECT x FROM extras")).toString(), QStringLiteral("abc"));
    EXPECT_EQ(file.database.Indexes(QStringLiteral("categories")).size(), 1u);
    // After the upgrade, every index on transactions is named after its single column.
    for (const TIndexInfo &index : file.database.Indexes(QStringLiteral("transactions"))) {
        EXPECT_EQ(index.Columns.join(QLatin1Char(',')).toLower(), index.Name)
            << index.Name.toStdString();
    }
    EXPECT_EQ(file.database.Indexes(QStringLiteral("transactions")).size(), 6u);

    // New rows go on numbering after the highest id ever given.
    file.database.Execute(QStringLiteral("INSERT INTO categories (name) VALUES ('Rent')"));
    EXPECT_EQ(file.database.LastInsertId(), 3);
    EXPECT_TRUE(file.check().isEmpty());
}

TEST(SchemaCheck, ATableThatCannotBeCreatedIsSkipped)
{
    OpenFile file;
    TSchema schema;
    // The broken table's index names a column it does not have, and the empty table has no fields.
    auto *broken = schema.AddTable(std::make_unique<TTableStructure>(QStringLiteral("broken")));
    broken->AddField(QStringLiteral("a"), ctLongInteger);
    broken->AddIndex(QStringLiteral("bad"), QStringLiteral("no_such_column"));
    auto *empty = schema.AddTable(std::make_unique<TTableStructure>(QStringLiteral("empty")));
    (void)empty;
    auto *fine = schema.AddTable(std::make_unique<TTableStructure>(QStringLiteral("fine")));
    fine->AddField(QStringLiteral("b"), ctString, 5);

    TADODBSchema check(file.database);
    // The check is expected not to throw: the fine table is still created, and the empty one is
    // not.
    EXPECT_NO_THROW(check.PerformCheck(schema));
    EXPECT_TRUE(file.database.TableExists(QStringLiteral("fine")));
    EXPECT_FALSE(file.database.TableExists(QStringLiteral("empty")));
}

TEST(SchemaCheck, AFailingIndexStopsTheCheckWithTheEngineMessage)
{
    OpenFile file;
    // Index names are unique across the file: one on another table blocks ours.
    file.database.Execute(
        QStringLiteral("CREATE TABLE other (stamp TEXT); CREATE INDEX stamp ON other (stamp);"
                       "CREATE TABLE transactions (tid INTEGER PRIMARY KEY, tdate DATETIME)"));
    // The check throws TDatabaseError naming stamp. Catimle comes after transactions in schema
    // order and is never created, which shows the check stopped there.
    try {
        file.check();
        FAIL() << "the check should stop";
    } catch (const TDatabaseError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("stamp"))) << error.what();
    }
    EXPECT_FALSE(file.database.TableExists(QStringLiteral("catimle")));
}

TEST(SchemaCheck, ReindexRecreatesTheDeclaredIndexes)
{
    OpenFile file;
    file.check();
    // An index that the schema does not declare.
    file.database.Execute(QStringLiteral("CREATE INDEX spare ON transactions (notes)"));
    TADODBSchema schema(file.database);
    // Reindex drops the undeclared index and leaves the 6 declared ones, so a later check finds
    // nothing to do.
    schema.Reindex(TApplicationSchema());
    EXPECT_EQ(file.database.Indexes(QStringLiteral("transactions")).size(), 6u);
    EXPECT_TRUE(file.check().isEmpty());
}
