// SPDX-License-Identifier: GPL-3.0-or-later
// Compares a budget file with its expected schema and brings it up to it:
// missing tables are created, missing columns added, columns of another type
// or text size altered, missing or different indexes (re)created. Nothing is
// ever removed from a file.
#pragma once

#include "schema/database.h"
#include "schema/schema_model.h"

#include <QStringList>

class TDBSchema {
public:
    virtual ~TDBSchema() = default;

    virtual int Execute(const QString &sql) = 0;
    virtual void GetTableNames(QStringList &list) = 0;
    virtual void GetTableStructures(TNamedList<TTableStructure> &list) = 0;
    virtual void GetFieldNames(const QString &aTable, TNamedList<TFieldDescription> &list) = 0;
    virtual void GetIndexNames(const QString &aTable, TNamedList<TIndexDescription> &list) = 0;
    virtual void PerformCheck(const TSchema &Schema) = 0;
    virtual void AddDBField(const QString &aTableName, const TFieldDescription &fd) = 0;
    virtual void AdjustDBField(const QString &aTableName, const TFieldDescription &fd) = 0;
    virtual void AddDBIndex(const QString &aTableName, const TIndexDescription &id, bool recreate)
        = 0;
};

class TADODBSchema : public TDBSchema {
public:
    explicit TADODBSchema(TDatabase &aDBConnection);

    TDatabase &DBConnection() const { return FConnection; }

    int Execute(const QString &sql) override;
    void GetTableNames(QStringList &list) override;
    void GetTableStructures(TNamedList<TTableStructure> &list) override;
    void GetFieldNames(const QString &aTable, TNamedList<TFieldDescription> &list) override;
    void GetIndexNames(const QString &aTable, TNamedList<TIndexDescription> &list) override;
    void PerformCheck(const TSchema &Schema) override;
    void AddDBField(const QString &aTableName, const TFieldDescription &fd) override;
    void AdjustDBField(const QString &aTableName, const TFieldDescription &fd) override;
    void AddDBIndex(const QString &aTableName, const TIndexDescription &id, bool recreate) override;

    static QString GetIndexExpression(const QString &Fields);
    static TColumnType GetFieldType(const TColumnInfo &column);
    static QString GetFieldClause(const TFieldDescription &aFieldDesc);
    static QString GetIndexClause(const TIndexDescription &aIndexDesc);

    bool CreateTable(const TTableStructure &t);
    void DropDBIndex(const QString &aTableName, const TIndexDescription &id);
    void DropDBIndex(const QString &aTableName, const QString &aIndexName);
    void Reindex(const TSchema &Schema);

    // Every statement run through Execute, in order (for diagnostics and tests).
    QStringList ExecutedStatements;

private:
    // The engine cannot alter a column in place: the table is rebuilt with the
    // column's new definition (added when absent) and every row copied.
    void rebuildTable(const QString &aTableName, const TFieldDescription &fd);

    TDatabase &FConnection;
};

// A name as it stands in SQL text: plain identifiers as they are, others quoted.
QString SqlName(const QString &name);
