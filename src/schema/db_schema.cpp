// SPDX-License-Identifier: GPL-3.0-or-later
#include "schema/db_schema.h"

#include <QRegularExpression>

// Names made only of letters, digits and underscores, not starting with a digit, are used as they
// are. Any other name goes through QuoteIdentifier, so "from date" becomes "\"from date\"".
QString SqlName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch() ? name : QuoteIdentifier(name);
}

TADODBSchema::TADODBSchema(TDatabase &aDBConnection)
    : FConnection(aDBConnection)
{
}

// Each statement is added to ExecutedStatements before it runs, so a statement that throws is
// still listed.
int TADODBSchema::Execute(const QString &sql)
{
    ExecutedStatements << sql;
    return FConnection.Execute(sql);
}

void TADODBSchema::GetTableNames(QStringList &list) { list = FConnection.TableNames(); }

// The list is cleared first and then filled from the engine's column info. The type comes from
// GetFieldType, and size and precision come from the numbers in brackets of the declared type.
void TADODBSchema::GetFieldNames(const QString &aTable, TNamedList<TFieldDescription> &list)
{
    list.Clear();
    for (const TColumnInfo &column : FConnection.Columns(aTable))
        list.Add(column.Name,
            std::make_unique<TFieldDescription>(
                column.Name, GetFieldType(column), column.Size, column.Precision));
}

void TADODBSchema::GetIndexNames(const QString &aTable, TNamedList<TIndexDescription> &list)
{
    list.Clear();
    // The columns are joined with ';' and GetIndexExpression turns each ';' into ','. For example,
    // columns A and B give the Definition "A,B", the same form that indexColumns later splits.
    for (const TIndexInfo &index : FConnection.Indexes(aTable)) {
        // Indexes the engine makes for key constraints are part of the table.
        if (index.PrimaryKey)
            continue;
        auto description = std::make_unique<TIndexDescription>(
            index.Name, GetIndexExpression(index.Columns.join(QLatin1Char(';'))));
        // The name is read before the description is moved into the list, because the pointer is
        // empty after the move.
        const QString name = description->Name;
        list.Add(name, std::move(description));
    }
}

// A table already in the list is reused, and its fields and indexes are replaced by what the file
// holds. The list key is the engine's spelling of the name, while Name is stored in lower case.
void TADODBSchema::GetTableStructures(TNamedList<TTableStructure> &list)
{
    QStringList names;
    GetTableNames(names);
    for (const QString &name : names) {
        TTableStructure *table = list.Find(name);
        if (!table)
            table = list.Add(name, std::make_unique<TTableStructure>(name));
        table->Name = name.toLower();
        GetFieldNames(name, table->Fields);
        GetIndexNames(name, table->Indexes);
    }
}

QString TADODBSchema::GetIndexExpression(const QString &Fields)
{
    QString expression = Fields;
    return expression.replace(QLatin1Char(';'), QLatin1Char(','));
}

// TypeName is compared exactly against upper-case names. The AutoIncrement flag wins over any type
// name. "REAL", "FLOAT" and "DECIMAL" all give ctCurrency, and a name in no list gives ctUnknown.
TColumnType TADODBSchema::GetFieldType(const TColumnInfo &column)
{
    const QString &type = column.TypeName;
    auto is = [&type](std::initializer_list<const char *> names) {
        for (const char *name : names)
            if (type == QLatin1String(name))
                return true;
        return false;
    };
    if (column.AutoIncrement || is({ "COUNTER", "AUTOINCREMENT" }))
        return ctAutoNumber;
    if (is({ "TEXT", "VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "NTEXT", "CHARACTER", "CLOB", "MEMO",
            "STRING" }))
        return ctString;
    if (is({ "TINYINT", "SMALLINT", "BYTE", "SHORT" }))
        return ctByte;
    if (is({ "INTEGER", "INT", "LONG", "MEDIUMINT" }))
        return ctLongInteger;
    if (is({ "FLOAT", "REAL", "DOUBLE", "MONEY", "CURRENCY", "DECIMAL", "NUMERIC" }))
        return ctCurrency;
    if (is({ "DATETIME", "DATE", "TIME", "TIMESTAMP" }))
        return ctDateTime;
    return ctUnknown;
}

// For ctString the size goes into the declaration: Name with Size 31 gives "Name TEXT(31)".
// ctUnknown falls through to TEXT(10).
QString TADODBSchema::GetFieldClause(const TFieldDescription &aFieldDesc)
{
    const QString name = SqlName(aFieldDesc.Name) + QLatin1Char(' ');
    switch (aFieldDesc.FieldType) {
    case ctAutoNumber:
        // The engine's auto-number is an INTEGER primary key that never reuses ids.
        return name + QStringLiteral("INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT");
    case ctLongInteger:
        return name + QStringLiteral("INTEGER");
    case ctByte:
        return name + QStringLiteral("TINYINT");
    case ctNumber:
        return name + QStringLiteral("FLOAT");
    case ctCurrency:
        return name + QStringLiteral("MONEY");
    case ctString:
        return name + QStringLiteral("TEXT(%1)").arg(aFieldDesc.Size);
    case ctDateTime:
        return name + QStringLiteral("DATETIME");
    case ctUnknown:
        break;
    }
    return name + QStringLiteral("TEXT(10)");
}

// The result is the name followed by the definition in brackets, for example "Idx (A,B)".
QString TADODBSchema::GetIndexClause(const TIndexDescription &aIndexDesc)
{
    return SqlName(aIndexDesc.Name) + QStringLiteral(" (") + aIndexDesc.Definition
        + QLatin1Char(')');
}

namespace {

// The definition is split on commas, empty parts are dropped, and each column is trimmed and
// passed through SqlName. So " A, B ," gives "A,B".
QString indexColumns(const QString &definition)
{
    QStringList columns;
    for (const QString &column : definition.split(QLatin1Char(','), Qt::SkipEmptyParts))
        columns << SqlName(column.trimmed());
    return columns.join(QLatin1Char(','));
}

QString createIndexStatement(const QString &table, const TIndexDescription &index)
{
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(SqlName(index.Name), SqlName(table), indexColumns(index.Definition));
}

} // namespace

// Returns false when there are no fields or when any statement throws. The table and its indexes
// are not in one transaction, so an index failure leaves the table created.
bool TADODBSchema::CreateTable(const TTableStructure &t)
{
    if (t.Fields.Count() == 0)
        return false;
    QStringList clauses;
    for (const auto &[name, field] : t.Fields)
        clauses << GetFieldClause(*field);
    try {
        Execute(QStringLiteral("CREATE TABLE %1 (%2)")
                    .arg(SqlName(t.Name), clauses.join(QLatin1Char(','))));
        for (const auto &[name, index] : t.Indexes)
            Execute(createIndexStatement(t.Name, *index));
    } catch (const TDatabaseError &) {
        return false;
    }
    return true;
}

void TADODBSchema::AddDBField(const QString &aTableName, const TFieldDescription &fd)
{
    // A key column cannot be added to an existing table in place.
    if (fd.FieldType == ctAutoNumber)
        return rebuildTable(aTableName, fd);
    // Other types are added in place with the same clause CREATE TABLE would use.
    Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                .arg(SqlName(aTableName), GetFieldClause(fd)));
}

void TADODBSchema::AdjustDBField(const QString &aTableName, const TFieldDescription &fd)
{
    rebuildTable(aTableName, fd);
}

// Builds a copy of the table in which fd's definition replaces the column of the same name,
// compared without case, or is added at the end when no column matches. The copied list names
// every old column, including the replaced one, so it keeps its values; an added column is not
// copied.
void TADODBSchema::rebuildTable(const QString &aTableName, const TFieldDescription &fd)
{
    const std::vector<TColumnInfo> columns = FConnection.Columns(aTableName);
    QStringList definitions;
    QStringList copied;
    bool found = false;
    for (const TColumnInfo &column : columns) {
        copied << SqlName(column.Name);
        if (column.Name.compare(fd.Name, Qt::CaseInsensitive) == 0) {
            definitions << GetFieldClause(fd);
            found = true;
            continue;
        }
        // Only the declared type, the primary key with its auto-increment and NOT NULL are carried
        // over for the other columns.
        QString definition = SqlName(column.Name) + QLatin1Char(' ') + column.DeclaredType;
        if (column.PrimaryKey)
            definition += column.AutoIncrement
                ? QStringLiteral(" CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT")
                : QStringLiteral(" PRIMARY KEY");
        if (column.NotNull)
            definition += QStringLiteral(" NOT NULL");
        definitions << definition;
    }
    if (!found)
        definitions << GetFieldClause(fd);

    // The index SQL is read before the table is dropped, because DROP TABLE removes the table's
    // indexes. Engine-made key indexes have no SQL text and are skipped.
    QStringList indexStatements;
    {
        TStatement statement(FConnection,
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND "
                           "lower(tbl_name)=lower(:table) AND sql IS NOT NULL"));
        statement.Bind(QStringLiteral(":table"), aTableName);
        while (statement.Step())
            indexStatements << statement.ColumnValue(0).toString();
    }
    // sqlite_sequence exists only once an AUTOINCREMENT table has been made, so it is checked for
    // before it is read.
    const bool hasSequence = !FConnection
                                  .QueryValue(QStringLiteral("SELECT name FROM sqlite_master "
                                                             "WHERE name='sqlite_sequence'"))
                                  .isNull();
    // The table's counter is saved because dropping the table removes its sqlite_sequence row.
    const QVariant sequence = hasSequence
        ? FConnection.QueryValue(
            QStringLiteral("SELECT seq FROM sqlite_sequence WHERE lower(name)=lower(:table)"),
            { { QStringLiteral(":table"), aTableName } })
        : QVariant();

    const QString table = SqlName(aTableName);
    // The new table is built under the name "hl_rebuild_" plus the table name, then renamed to the
    // old name.
    const QString temporary = SqlName(QStringLiteral("hl_rebuild_") + aTableName);
    // If any step below throws, the scope's destructor rolls back and the old table stays as it
    // was.
    TTransactionScope transaction(FConnection);
    Execute(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(temporary, definitions.join(QLatin1Char(','))));
    Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                .arg(temporary, copied.join(QLatin1Char(',')), table));
    Execute(QStringLiteral("DROP TABLE %1").arg(table));
    Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temporary, table));
    for (const QString &statement : indexStatements)
        Execute(statement);
    // max keeps the higher of the new counter and the saved one, so ids given out before the
    // rebuild are not handed out again. The UPDATE changes nothing when the new table has no
    // counter row.
    if (!sequence.isNull())
        FConnection.Execute(QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq, :seq) WHERE "
                                           "lower(name)=lower(:table)"),
            { { QStringLiteral(":seq"), sequence }, { QStringLiteral(":table"), aTableName } });
    transaction.Commit();
}

// With recreate, the old index is dropped first and any error from that, such as the index not
// existing, is ignored before the index is made again.
void TADODBSchema::AddDBIndex(const QString &aTableName, const TIndexDescription &id, bool recreate)
{
    if (recreate) {
        try {
            DropDBIndex(aTableName, id.Name);
        } catch (const TDatabaseError &) {
        }
    }
    Execute(createIndexStatement(aTableName, id));
}

void TADODBSchema::DropDBIndex(const QString &aTableName, const TIndexDescription &id)
{
    DropDBIndex(aTableName, id.Name);
}

// The index named "primarykey", in any case, is never dropped.
void TADODBSchema::DropDBIndex(const QString &, const QString &aIndexName)
{
    if (aIndexName.toLower() == QLatin1String("primarykey"))
        return;
    // Index names are unique in the whole file, so the table is not needed.
    Execute(QStringLiteral("DROP INDEX %1").arg(SqlName(aIndexName)));
}

// Every non-key index found in the file for each schema table is dropped, and PerformCheck then
// makes them again from the schema.
void TADODBSchema::Reindex(const TSchema &Schema)
{
    for (const auto &[name, table] : Schema.Tables) {
        TNamedList<TIndexDescription> indexes;
        GetIndexNames(table->Name, indexes);
        for (const auto &[indexName, index] : indexes)
            DropDBIndex(table->Name, *index);
    }
    PerformCheck(Schema);
}

// Brings the file up to the schema. A missing table is created, missing fields and indexes are
// added, changed fields are rebuilt and changed indexes are replaced. Tables, fields and indexes
// in the file that the schema lacks are left alone.
void TADODBSchema::PerformCheck(const TSchema &Schema)
{
    TNamedList<TTableStructure> fileTables;
    GetTableStructures(fileTables);
    for (const auto &[tableName, table] : Schema.Tables) {
        const TTableStructure *existing = fileTables.Find(table->Name);
        if (!existing) {
            CreateTable(*table);
            continue;
        }
        for (const auto &[fieldName, field] : table->Fields) {
            const TFieldDescription *present = existing->Fields.Find(field->Name);
            if (!present) {
                AddDBField(table->Name, *field);
                continue;
            }
            // A string field with Size 50 in the schema and TEXT(31) in the file is rebuilt. Size
            // differences of other types do not count.
            const bool changed = field->FieldType != present->FieldType
                || (field->FieldType == ctString && field->Size != present->Size);
            if (changed)
                AdjustDBField(table->Name, *field);
        }
        for (const auto &[indexName, index] : table->Indexes) {
            const TIndexDescription *present = existing->Indexes.Find(index->Name);
            if (!present)
                AddDBIndex(table->Name, *index, false);
            else if (present->Definition.toLower() != index->Definition.toLower())
                AddDBIndex(table->Name, *index, true);
        }
    }
}
