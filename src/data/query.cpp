// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/query.h"

#include "data/storage_value.h"
#include "schema/database.h"

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

// The pattern takes the leading words, made of letters and spaces, and an optional "(digits". For
// example, "VARCHAR(31)" gives ftString with size 31, and "NUMERIC(10,2)" gives ftBCD with size 0.
// A type containing other characters, such as "INT8", does not match, so it gives ftUnknown.
TFieldType FieldTypeForDeclaredType(const QString &declaredType, int &size)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([A-Za-z ]*?)\s*(?:\(\s*(\d+).*)?$)"));
    const QRegularExpressionMatch match = pattern.match(declaredType);
    const QString type = match.captured(1).toUpper();
    // size is reset so that only text types report a length.
    size = 0;
    if (type.isEmpty())
        return TFieldType::ftUnknown;
    if (type == QLatin1String("INTEGER") || type == QLatin1String("INT")
        || type == QLatin1String("COUNTER") || type == QLatin1String("LONG"))
        return TFieldType::ftInteger;
    if (type == QLatin1String("TINYINT") || type == QLatin1String("BYTE")
        || type == QLatin1String("SMALLINT"))
        return TFieldType::ftWord;
    if (type == QLatin1String("BIGINT"))
        return TFieldType::ftLargeint;
    if (type == QLatin1String("MONEY") || type == QLatin1String("CURRENCY")
        || type == QLatin1String("DECIMAL") || type == QLatin1String("NUMERIC"))
        return TFieldType::ftBCD;
    if (type == QLatin1String("FLOAT") || type == QLatin1String("REAL")
        || type == QLatin1String("DOUBLE"))
        return TFieldType::ftFloat;
    if (type == QLatin1String("DATETIME") || type == QLatin1String("DATE")
        || type == QLatin1String("TIMESTAMP"))
        return TFieldType::ftDateTime;
    // Substring tests cover variants such as VARCHAR, NCHAR and LONGTEXT.
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT"))
        || type == QLatin1String("MEMO") || type == QLatin1String("CLOB")) {
        size = match.captured(2).toInt();
        return TFieldType::ftString;
    }
    return TFieldType::ftUnknown;
}

namespace {

// When the declared type says nothing, the field type is chosen from the first row's value;
// anything that is not an integer or a double becomes text.
TFieldType fieldTypeForValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return TFieldType::ftLargeint;
    case QMetaType::Double:
        return TFieldType::ftFloat;
    default:
        return TFieldType::ftString;
    }
}

} // namespace

TQuery::TQuery(TDatabase *connection, const QString &name, QObject *parent)
    : TDataSet(name, parent)
    , FConnection(connection)
{
}

// Scans the text once. It skips quoted strings, [bracketed] names and -- comments, and collects
// :name tokens. For example, "WHERE d >= :from AND x = :FROM AND y < :To" gives ["from", "To"],
// because repeats that differ only in case are dropped. An unclosed quote or comment ends the
// scan.
QStringList TQuery::ParameterNames(const QString &sql)
{
    QStringList names;
    const qsizetype length = sql.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            i = sql.indexOf(close, i + 1);
            if (i < 0)
                break;
        } else if (c == QLatin1Char('-') && i + 1 < length && sql[i + 1] == QLatin1Char('-')) {
            // The loop's ++i then moves past the newline.
            i = sql.indexOf(QLatin1Char('\n'), i);
            if (i < 0)
                break;
        } else if (c == QLatin1Char(':') && i + 1 < length
            && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            qsizetype end = i + 1;
            while (end < length && (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
            // Set to the last character of the name so that the loop's ++i resumes just after it.
            i = end - 1;
        }
    }
    return names;
}

// Rebuilds the parameter list. A parameter still in the text keeps its earlier value and type,
// matched case-insensitively; parameters no longer used are dropped.
void TQuery::SetSQL(const QString &sql)
{
    Close();
    FSQL = sql;
    std::vector<TParam> params;
    for (const QString &name : ParameterNames(sql)) {
        TParam param;
        param.Name = name;
        if (const TParam *old = FindParam(name))
            param = *old;
        params.push_back(param);
    }
    FParams = std::move(params);
}

TParam *TQuery::FindParam(const QString &name)
{
    // Accepts a name with or without the leading colon.
    const QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    for (TParam &param : FParams)
        if (param.Name.compare(key, Qt::CaseInsensitive) == 0)
            return &param;
    return nullptr;
}

TParam &TQuery::ParamByName(const QString &name)
{
    if (TParam *param = FindParam(name))
        return *param;
    throw std::invalid_argument("Parameter '" + name.toStdString() + "' not found");
}

void TQuery::Requery()
{
    Close();
    Open();
}

void TQuery::SetUpdateTable(const QString &table, const QString &keyField)
{
    FUpdateTable = table;
    FKeyField = keyField;
    // Clears the cached column names so that updatableFields reads them again from the new table.
    FTableColumns.clear();
}

// Binds every parameter, runs the statement and appends each result row. A date-typed parameter
// with a numeric value is bound as storage text rather than as a number.
void TQuery::InternalOpen()
{
    if (!FConnection || !FConnection->Connected())
        throw TDatabaseError(QStringLiteral("The budget file is not open."), 21);
    TStatement statement(*FConnection, FSQL);
    for (const TParam &param : FParams) {
        QVariant value = param.Value;
        const bool isDate
            = param.DataType == TFieldType::ftDate || param.DataType == TFieldType::ftDateTime;
        if (isDate && !value.isNull() && value.canConvert<double>())
            value = DateTimeToStorageText(value.toDouble());
        statement.Bind(param.Name, value);
    }

    const int columns = statement.ColumnCount();
    // Fields are defined only on the first open; later runs reuse them, so their display settings
    // survive Requery.
    const bool defineFields = FieldCount() == 0;
    // The first row is fetched before fields are defined so that its values can type columns whose
    // declared type says nothing.
    bool hasRow = statement.Step();
    // Columns are matched to fields by name, so a re-run still fills the right
    // fields when a file holds its columns in another order.
    std::vector<int> fieldOfColumn(columns, -1);
    QStringList used;
    for (int column = 0; column < columns; ++column) {
        QString name = statement.ColumnName(column);
        // A second column of the same name gets a suffix, as joins often produce.
        for (int n = 1; used.contains(name, Qt::CaseInsensitive); ++n)
            name = statement.ColumnName(column) + QStringLiteral("_%1").arg(n);
        used << name;
        if (defineFields) {
            int size = 0;
            TFieldType type = FieldTypeForDeclaredType(statement.ColumnDeclaredType(column), size);
            if (type == TFieldType::ftUnknown)
                type = hasRow ? fieldTypeForValue(statement.ColumnValue(column))
                              : TFieldType::ftString;
            AddField(name, type, size);
        }
        // On a later run a column with no matching field gets -1 and is skipped below.
        fieldOfColumn[column] = FieldIndex(name);
    }

    const int fieldCount = FieldCount();
    while (hasRow) {
        // Fields that no column fills keep the Row's default values.
        Row row(fieldCount);
        for (int column = 0; column < columns; ++column)
            if (fieldOfColumn[column] >= 0)
                row[fieldOfColumn[column]]
                    = Fields(fieldOfColumn[column])->Coerce(statement.ColumnValue(column));
        AppendRecord(std::move(row));
        hasRow = statement.Step();
    }
}

QVariant TQuery::storageValue(const TField &field, const QVariant &value) const
{
    return StorageValue(field, value);
}

// Null stays null, and dates become storage text. BCD and currency values are rounded to four
// decimals, so 1.23456 becomes 1.2346.
QVariant StorageValue(const TField &field, const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    switch (field.DataType()) {
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
        return DateTimeToStorageText(value.toDouble());
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency:
        return std::round(value.toDouble() * 10000.0) / 10000.0;
    default:
        return value;
    }
}

// The table's columns are read once per SetUpdateTable call. Query fields missing from the table,
// such as computed or joined columns, are never written.
QStringList TQuery::updatableFields()
{
    if (FTableColumns.isEmpty())
        for (const TColumnInfo &column : FConnection->Columns(FUpdateTable))
            FTableColumns << column.Name;
    QStringList fields;
    for (int i = 0; i < FieldCount(); ++i)
        if (FTableColumns.contains(Fields(i)->FieldName(), Qt::CaseInsensitive))
            fields << Fields(i)->FieldName();
    return fields;
}

void TQuery::InternalPost(Row &row, bool inserting)
{
    if (FUpdateTable.isEmpty())
        throw std::logic_error("This data set cannot be changed");
    if (!FConnection || !FConnection->Connected())
        throw TDatabaseError(QStringLiteral("The budget file is not open."), 21);
    const int keyIndex = FieldIndex(FKeyField);
    QStringList names;
    QStringList placeholders;
    std::vector<std::pair<QString, QVariant>> values;
    for (const QString &name : updatableFields()) {
        const int index = FieldIndex(name);
        // The key is never set by an UPDATE because it is used in the WHERE clause. On insert it
        // is left out when null, so the database assigns it.
        if (index == keyIndex && (inserting ? row[index].isNull() : true))
            continue;
        // Placeholders are numbered by position, as :p0, :p1 and so on.
        const QString placeholder = QStringLiteral(":p%1").arg(values.size());
        names << QuoteIdentifier(name);
        placeholders << placeholder;
        values.emplace_back(placeholder, storageValue(*Fields(index), row[index]));
    }
    const QString table = QuoteIdentifier(FUpdateTable);
    if (inserting) {
        const QString sql = names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, names.join(QLatin1Char(',')), placeholders.join(QLatin1Char(',')));
        FConnection->Execute(sql, values);
        // The new row's key is read back so that later edits of the same row update it.
        if (keyIndex >= 0)
            row[keyIndex] = Fields(keyIndex)->Coerce(FConnection->LastInsertId());
        return;
    }
    if (keyIndex < 0)
        throw std::logic_error("The update key is not a field of this data set");
    QStringList assignments;
    for (int i = 0; i < names.size(); ++i)
        assignments << names[i] + QLatin1Char('=') + placeholders[i];
    // With no columns to set, no statement is run.
    if (assignments.isEmpty())
        return;
    // The key is bound as it is held in the row, without storageValue conversion.
    values.emplace_back(QStringLiteral(":key"), row[keyIndex]);
    FConnection->Execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3=:key")
            .arg(table, assignments.join(QLatin1Char(',')), QuoteIdentifier(FKeyField)),
        values);
}

// Deletes the table row whose key equals the row's key field.
void TQuery::InternalDelete(const Row &row)
{
    if (FUpdateTable.isEmpty())
        throw std::logic_error("This data set cannot be changed");
    const int keyIndex = FieldIndex(FKeyField);
    if (keyIndex < 0)
        throw std::logic_error("The update key is not a field of this data set");
    FConnection->Execute(QStringLiteral("DELETE FROM %1 WHERE %2=:key")
                             .arg(QuoteIdentifier(FUpdateTable), QuoteIdentifier(FKeyField)),
        { { QStringLiteral(":key"), row[keyIndex] } });
}
