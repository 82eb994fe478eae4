// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing recurring transactions: rows of the schedule table and
// of the in-memory table to records and back, and filling records from the
// recurring dialog or from a transaction.
#include "data/data_module.h"
#include "data/query.h"

namespace {

constexpr int kRandomKind = 6;

TField *field(TDataSet &data, const char *name) { return data.FieldByName(QLatin1String(name)); }

} // namespace

// Asks for the row with atid 0, into which the new item is appended. The database gives the new
// atid, which is read back after Post into t->Id and returned.
int Tdm::AddScheduleToDB(TSchedule *t)
{
    if (!t || !CheckConnection())
        return 0;
    std::unique_ptr<TQuery> row
        = GetOneForUpdate(QStringLiteral("schedule"), QStringLiteral("atid"), 0);
    const TUndoStep step(History, TUndoKind::AddRecurring);
    row->Append();
    FillScheduleDataset(t, row.get());
    row->Post();
    t->Id = field(*row, "atid")->AsInteger();
    Dirty = true;
    return t->Id;
}

// Does nothing when t has no id or no stored row has it.
void Tdm::UpdateScheduleInDB(TSchedule *t)
{
    if (!t || t->Id <= 0 || !CheckConnection())
        return;
    std::unique_ptr<TQuery> row
        = GetOneForUpdate(QStringLiteral("schedule"), QStringLiteral("atid"), t->Id);
    if (!row || row->IsEmpty())
        return;
    const TUndoStep step(History, TUndoKind::EditRecurring);
    row->Edit();
    FillScheduleDataset(t, row.get());
    row->Post();
    Dirty = true;
}

// Removes the item by id and marks the file changed, whether or not a row matched.
void Tdm::DeleteSchedule(int atId)
{
    const TUndoStep step(History, TUndoKind::DeleteRecurring);
    dbConnection.Execute(QStringLiteral("DELETE FROM schedule WHERE atid=:atid"),
        { { QStringLiteral(":atid"), atId } });
    Dirty = true;
}

// Reads the current row of d, or of the in-memory table when d is null. The shared fields come
// first; the item-only fields are filled only when t really is a TSchedule. A null end becomes 0.
bool Tdm::FillSchedule(TBaseTransaction *t, TDataSet *d)
{
    if (!d)
        d = tmSchedule;
    if (!FillBaseTransaction(t, d))
        return false;
    if (auto *s = dynamic_cast<TSchedule *>(t)) {
        s->ScheduleType = field(*d, "stype")->AsInteger();
        s->Hold = field(*d, "hold")->AsInteger() > 0;
        const TField *end = field(*d, "tend");
        s->EndDate = end->IsNull() ? 0 : end->AsDateTime();
    }
    return true;
}

// The inverse of FillSchedule: an EndDate of 0 clears tend to null, and any other end is written
// as a whole day. Hold is stored as 1 or 0.
bool Tdm::FillScheduleDataset(TSchedule *t, TDataSet *d)
{
    if (!d)
        d = tmSchedule;
    if (!t || !FillBaseTransactionDataset(t, d, false))
        return false;
    field(*d, "stype")->SetValue(t->ScheduleType);
    field(*d, "hold")->SetValue(t->Hold ? 1 : 0);
    if (t->EndDate != 0)
        field(*d, "tend")->SetValue(DateOf(t->EndDate));
    else
        field(*d, "tend")->Clear();
    return true;
}

// aScheduleType and aCategoryIndex are picker positions and are turned into stored ids. The amount
// goes to inflow for income and refunds and to outflow for every other type; the other side is set
// to 0.
void Tdm::AssignSchedule(TSchedule *t, TDateTime aDate, TDateTime anEndDate, int aType,
    int aScheduleType, int aCategoryIndex, double anAmount, const QString &aNotes, bool aHold)
{
    t->Date = aDate;
    t->EndDate = anEndDate;
    t->TransactionType = aType;
    t->ScheduleType = GetScheduleIdByIndex(aScheduleType);
    t->Category = GetCategoryId(aType, aCategoryIndex);
    t->AmountIn = 0;
    t->AmountOut = 0;
    if (aType == ttIncome || aType == ttRefund)
        t->AmountIn = anAmount;
    else
        t->AmountOut = anAmount;
    t->Notes = aNotes;
    t->Hold = aHold;
}

// Makes an item that is not held and has no end from a transaction, keeping its date, type,
// amounts, category and notes.
void Tdm::FillScheduleFromTransaction(TBaseTransaction *t, TSchedule *s)
{
    s->Date = t->Date;
    s->EndDate = 0;
    s->TransactionType = t->TransactionType;
    s->AmountIn = t->AmountIn;
    s->AmountOut = t->AmountOut;
    s->Category = t->Category;
    s->Notes = t->Notes;
    s->Hold = false;
    // New items start as the kind without dates, so they produce no occurrences until a kind is
    // chosen.
    s->ScheduleType = kRandomKind;
}
