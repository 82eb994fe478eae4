// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing stored transactions one by one or by date range.
#include "data/data_module.h"
#include "data/transaction_inserter.h"
#include "schema/transaction_reference.h"

#include <QScopeGuard>

namespace {

// The stored form of a day bound.
QString dayText(TDateTime day) { return DateToIsoText(DateOf(day)); }

// Rows from day d1 to day d2, both included.
const QString kDayRangeCondition = QStringLiteral("tdate>=:d1 and tdate<:d2");

// The upper bound is the day after d2, so the range is half-open and still includes all of d2. For
// d1 = d2 = day N, the rows run from N up to but not including N + 1. Both bounds are compared as
// ISO text.
Tdm::TSqlParams dayRangeParams(TDateTime d1, TDateTime d2)
{
    return { { QStringLiteral(":d1"), dayText(d1) }, { QStringLiteral(":d2"), dayText(d2 + 1) } };
}

const QString kMoneyDisplayFormat = QStringLiteral(",0.00;-,0.00; ");

} // namespace

// The whole insert, including any undo step, is left to TTransactionInserter.
int Tdm::AddTransactionToDB(TTransaction *t) { return TTransactionInserter(*this).Add(t); }

void Tdm::UpdateTransactionInDB(TTransaction *t)
{
    // An id of 0 or less means the record was never stored, so nothing is written.
    if (!t || t->Id <= 0)
        return;
    const std::unique_ptr<TQuery> row
        = GetOneForUpdate(QStringLiteral("transactions"), QStringLiteral("tid"), t->Id);
    if (!row || row->IsEmpty())
        return;
    // The step object lives until return and so spans Edit and Post, which puts the write under
    // EditTransaction.
    const TUndoStep step(History, TUndoKind::EditTransaction);
    row->Edit();
    // false: the category name lookup column is not written into the stored row.
    FillTransactionDataset(t, row.get(), false);
    row->Post();
    // Dirty is set only after a successful Post.
    Dirty = true;
}

void Tdm::DeleteTransaction(int tId)
{
    if (!CheckConnection())
        return;
    const TUndoStep step(History, TUndoKind::DeleteTransaction);
    // tId is formatted as a number straight into the statement text.
    dbConnection.Execute(QStringLiteral("DELETE FROM transactions where tid=%1").arg(tId));
    Dirty = true;
}

void Tdm::UpdateTransactionCategory(int catid)
{
    // Works on the current row of tmTransactions. A row with no stored tid (0 or less) is changed
    // neither in memory nor in the database.
    if (!tmTransactions->Active() || tmTransactions->IsEmpty())
        return;
    const int tid = tmTransactions->FieldByName(QStringLiteral("tid"))->AsInteger();
    if (tid <= 0)
        return;
    tmTransactions->DisableControls();
    // The guard enables controls again on every way out, including an exception from Post.
    const auto enable = qScopeGuard([this] { tmTransactions->EnableControls(); });
    tmTransactions->Edit();
    tmTransactions->FieldByName(QStringLiteral("catid"))->SetValue(catid);
    tmTransactions->FieldByName(QStringLiteral("name"))->SetValue(GetCategoryNameById(0, catid));
    tmTransactions->Post();
    // The in-memory row is posted first, then the same change is written to the database by tid.
    UpdateTransactionCategoryInDB(tid, catid);
}

void Tdm::UpdateTransactionCategoryInDB(int tId, int catid)
{
    if (!CheckConnection())
        return;
    const TUndoStep step(History, TUndoKind::SetCategory);
    dbConnection.Execute(
        QStringLiteral("UPDATE transactions SET catid=%1, stamp=now() where tid=%2")
            .arg(catid)
            .arg(tId));
    Dirty = true;
}

void Tdm::DeleleTransactionsInDateRange(TDateTime d1, TDateTime d2)
{
    if (!CheckConnection())
        return;
    const TUndoStep step(History, TUndoKind::DeleteRange);
    // Both d1 and d2 are included, using the half-open bounds from dayRangeParams.
    dbConnection.Execute(QStringLiteral("DELETE FROM transactions WHERE ") + kDayRangeCondition,
        dayRangeParams(d1, d2));
    Dirty = true;
}

void Tdm::DeleteAllTransactions()
{
    if (!CheckConnection())
        return;
    const TUndoStep step(History, TUndoKind::DeleteRange);
    dbConnection.Execute(QStringLiteral("DELETE FROM transactions"));
    Dirty = true;
}

bool Tdm::GetTransactionData(int tid, TTransaction *T)
{
    if (tid <= 0 || !T)
        return false;
    // The update query is used here only to read the row; nothing is written back.
    const std::unique_ptr<TQuery> row
        = GetOneForUpdate(QStringLiteral("transactions"), QStringLiteral("tid"), tid);
    if (!row || row->IsEmpty())
        return false;
    return FillTransaction(T, row.get());
}

int Tdm::GetTransactionCount(TDateTime d1, TDateTime d2)
{
    // The empty field name makes GetOne return the first column, the count.
    return GetOne(QStringLiteral("SELECT count(*) FROM transactions WHERE ") + kDayRangeCondition,
        QString(), dayRangeParams(d1, d2))
        .toInt();
}

int Tdm::SearchTransactionReference(const QString &r)
{
    const QString reference = StoredReference(r);
    // A reference that normalizes to nothing is never looked up, and 0 means "not found".
    if (reference.isEmpty())
        return 0;
    // Earlier versions stored the text as it came, cut to the column's size.
    const QString asItCame = r.left(kReferenceLength);
    // The import asks this for every statement entry: any failure means "not found".
    try {
        // Matches either stored form and returns the first matching tid. No match gives an invalid
        // value, which converts to 0.
        return GetOne(QStringLiteral("SELECT tid from transactions where reference in "
                                     "(:reference, :as_it_came)"),
            QString(),
            { { QStringLiteral(":reference"), reference },
                { QStringLiteral(":as_it_came"), asItCame } })
            .toInt();
    } catch (...) {
        return 0;
    }
}

std::unique_ptr<TQuery> Tdm::GetTransactionView(
    TDateTime fromDate, TDateTime toDate, int CategoryId, int tid)
{
    // CategoryId 0 selects uncategorized rows (catid 0 or null); a positive id selects that
    // category; a negative id adds no category filter.
    QString categoryCondition;
    if (CategoryId == 0)
        categoryCondition = QStringLiteral(" and (t.catid=0 or t.catid is null)");
    else if (CategoryId > 0)
        categoryCondition = QStringLiteral(" and t.catid=%1").arg(CategoryId);
    auto view = std::make_unique<TQuery>(&dbConnection);
    view->SetSQL(QStringLiteral("select t.*, c.name from transactions t left join categories c on "
                                "c.catid=t.catid where tdate>=:from_day and tdate<:to_day%1 "
                                "order by t.tdate")
                     .arg(categoryCondition));
    view->ParamByName(QStringLiteral("from_day")).Value = dayText(fromDate);
    // to_day is not moved on by one day, so rows dated toDate itself fall outside, unlike in
    // dayRangeParams.
    view->ParamByName(QStringLiteral("to_day")).Value = dayText(toDate);
    view->Open();
    // The display format is set after Open, once the fields exist.
    for (const char *money : { "inflow", "outflow" })
        view->FieldByName(QLatin1String(money))->DisplayFormat = kMoneyDisplayFormat;
    if (tid > 0)
        view->Locate(QStringLiteral("tid"), tid);
    return view;
}
