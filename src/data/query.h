// SPDX-License-Identifier: GPL-3.0-or-later
// A data set filled from an SQL query with named parameters (":from_date").
// Re-running keeps the fields and their display settings. With an update
// table, appended, edited and deleted rows are written to that table.
#pragma once

#include "data/data_set.h"

class TDatabase;

struct TParam {
    QString Name; // without the colon
    QVariant Value;
    TFieldType DataType = TFieldType::ftUnknown; // ftDate/ftDateTime bind a TDateTime as a date
};

class TQuery : public TDataSet {
    Q_OBJECT

public:
    explicit TQuery(TDatabase *connection = nullptr, const QString &name = QString(),
        QObject *parent = nullptr);

    void SetConnection(TDatabase *connection) { FConnection = connection; }
    TDatabase *Connection() const { return FConnection; }

    // Setting the text closes the data set and lists its parameters.
    void SetSQL(const QString &sql);
    const QString &SQL() const { return FSQL; }

    std::vector<TParam> &Params() { return FParams; }
    TParam *FindParam(const QString &name);
    TParam &ParamByName(const QString &name); // throws std::invalid_argument when absent

    // Runs the query again with the present parameter values.
    void Requery();

    // Rows posted or deleted are written to this table, keyed by keyField; a
    // new row's auto-number is read back into keyField.
    void SetUpdateTable(const QString &table, const QString &keyField);

    // The parameter names of an SQL text in order of first use, without colons;
    // text inside quotes and comments is skipped.
    static QStringList ParameterNames(const QString &sql);

protected:
    void InternalOpen() override;
    void InternalPost(Row &row, bool inserting) override;
    void InternalDelete(const Row &row) override;

private:
    QVariant storageValue(const TField &field, const QVariant &value) const;
    QStringList updatableFields();

    TDatabase *FConnection;
    QString FSQL;
    std::vector<TParam> FParams;
    QString FUpdateTable;
    QString FKeyField;
    QStringList FTableColumns;
};

// The data set field type for a column's declared type ("TEXT(31)", "MONEY", ...);
// ftUnknown when the declared type says nothing. size receives a text length.
TFieldType FieldTypeForDeclaredType(const QString &declaredType, int &size);
