// SPDX-License-Identifier: GPL-3.0-or-later
// The small query helpers that every store uses: one value of a query, one
// row for update, a whole table, and the period parameters of a query.
#include "data/data_module.h"

namespace {

// A value read back as a date: a day number or a stored ISO text.
TDateTime dateTimeOf(const QVariant &value)
{
    // An invalid or null value gives 0, so a caller cannot tell a missing result from a stored day
    // number of 0.
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const TDateTime result = IsoTextToDateTime(value.toString(), &ok);
        return ok ? result : 0;
    }
    return value.toDouble();
}

// The table and column names go into the text as given, and only Id is formatted as a number. For
// example, ("transactions", "tid", 7) gives "SELECT * FROM transactions WHERE tid=7".
QString selectRowSql(const QString &aTable, const QString &IdName, int Id)
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2=%3").arg(aTable, IdName).arg(Id);
}

} // namespace

// Binds each pair by name, opens the query and reads only the first row. The result is the value
// of aFieldName, or of the first column when aFieldName is empty. An invalid QVariant means no
// connection, no rows or no columns.
QVariant Tdm::GetOne(const QString &sql, const QString &aFieldName, const TSqlParams &params)
{
    if (!CheckConnection())
        return QVariant();
    TQuery query(&dbConnection);
    query.SetSQL(sql);
    // Each name must match a placeholder in sql exactly as written, colon included, such as ":d1".
    for (const auto &[name, value] : params)
        query.ParamByName(name).Value = value;
    query.Open();
    if (query.IsEmpty() || query.FieldCount() == 0)
        return QVariant();
    const TField *field = aFieldName.isEmpty() ? query.Fields(0) : query.FieldByName(aFieldName);
    return field->Value();
}

// Any miss comes back as 0 through dateTimeOf.
TDateTime Tdm::GetOneDate(const QString &sql, const QString &aFieldName, const TSqlParams &params)
{
    return dateTimeOf(GetOne(sql, aFieldName, params));
}

QVariant Tdm::GetOneField(
    const QString &aTable, const QString &IdName, int Id, const QString &aFieldName)
{
    return GetOne(selectRowSql(aTable, IdName, Id), aFieldName);
}

TDateTime Tdm::GetOneDateField(
    const QString &aTable, const QString &IdName, int Id, const QString &aFieldName)
{
    return GetOneDate(selectRowSql(aTable, IdName, Id), aFieldName);
}

// Returns an open query set to write back to aTable keyed by IdName, and the caller owns it.
// nullptr means only that there is no connection. An Id with no row still returns an open query,
// so callers must test IsEmpty before editing.
std::unique_ptr<TQuery> Tdm::GetOneForUpdate(const QString &aTable, const QString &IdName, int Id)
{
    if (!CheckConnection())
        return nullptr;
    auto query = std::make_unique<TQuery>(&dbConnection);
    query->SetSQL(selectRowSql(aTable, IdName, Id));
    query->SetUpdateTable(aTable, IdName);
    query->Open();
    query->First();
    return query;
}

std::unique_ptr<TQuery> Tdm::GetTable(const QString &aTable)
{
    if (!CheckConnection())
        return nullptr;
    auto query = std::make_unique<TQuery>(&dbConnection);
    // Controls are disabled before Open and are not enabled again here.
    query->SetSQL(QStringLiteral("SELECT * FROM %1").arg(aTable));
    query->DisableControls();
    query->Open();
    return query;
}

// Both date parameters are set before Open, so the first fetch already uses them. A sql without
// from_date or to_date simply leaves that parameter unset.
std::unique_ptr<TQuery> Tdm::GetDataSetPrepare(
    const QString &sql, TDateTime fromDate, TDateTime toDate)
{
    if (!CheckConnection())
        return nullptr;
    auto query = std::make_unique<TQuery>(&dbConnection);
    query->SetSQL(sql);
    PrepareDataSet(query.get(), fromDate, toDate);
    query->Open();
    return query;
}

QVariant Tdm::GetOnePrepare(
    const QString &sql, TDateTime fromDate, TDateTime toDate, const QString &aFieldName)
{
    // The query is owned here and released on return, after its value has been copied out.
    const std::unique_ptr<TQuery> query = GetDataSetPrepare(sql, fromDate, toDate);
    if (!query || query->IsEmpty() || query->FieldCount() == 0)
        return QVariant();
    return (aFieldName.isEmpty() ? query->Fields(0) : query->FieldByName(aFieldName))->Value();
}

double Tdm::GetOnePrepareDouble(
    const QString &sql, TDateTime fromDate, TDateTime toDate, const QString &aFieldName)
{
    // A miss gives an invalid QVariant, which converts to 0.0.
    return GetOnePrepare(sql, fromDate, toDate, aFieldName).toDouble();
}

// Returns true when either parameter received a new value. Both dates are cut to the day before
// comparing, so two times on the same day count as equal.
bool Tdm::PrepareDataSet(TQuery *D, TDateTime fromDate, TDateTime toDate)
{
    if (!D)
        return false;
    // Both parameters are set even when the first one changed.
    const bool fromChanged = RefreshParameter(
        D, QStringLiteral("from_date"), TFieldType::ftDate, QVariant(DateOf(fromDate)));
    const bool toChanged = RefreshParameter(
        D, QStringLiteral("to_date"), TFieldType::ftDate, QVariant(DateOf(toDate)));
    return fromChanged || toChanged;
}

bool Tdm::RefreshParameter(
    TQuery *D, const QString &ParamName, TFieldType ParamType, const QVariant &ParamValue)
{
    TParam *param = D ? D->FindParam(ParamName) : nullptr;
    // Only an existing parameter is touched. An equal value leaves both its DataType and Value as
    // they were.
    if (!param || param->Value == ParamValue)
        return false;
    param->DataType = ParamType;
    param->Value = ParamValue;
    return true;
}

void Tdm::RequeryDataset(TDataSet *D)
{
    // A dataset that is not a TQuery is left unchanged.
    if (auto *query = qobject_cast<TQuery *>(D))
        query->Requery();
}

QString Tdm::GetIdField(const TBaseTransaction *t)
{
    // A TSchedule row is keyed by atid; every other transaction by tid.
    return dynamic_cast<const TSchedule *>(t) ? QStringLiteral("atid") : QStringLiteral("tid");
}

QString Tdm::GetDateField(const TBaseTransaction *t)
{
    // A TSchedule is dated by its next run, tnext; every other transaction by tdate.
    return dynamic_cast<const TSchedule *>(t) ? QStringLiteral("tnext") : QStringLiteral("tdate");
}
