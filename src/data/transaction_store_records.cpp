// SPDX-License-Identifier: GPL-3.0-or-later
// Transaction records and rows: reading a row into a record, writing a record
// into a row, filling a record from the quick-add values and repairing its type.
// Recurring transactions use the same helpers with their own id and date columns.
#include "data/data_module.h"
#include "schema/transaction_reference.h"

namespace {

// Notes longer than this are cut when written to a row; a read returns whatever is stored.
constexpr int kMaxNotesLength = 200;

} // namespace

// Reads the current row of d. The id and date column names depend on whether t is a TSchedule.
// FixTransactionType then turns a stored type other than expense, income or refund into one of
// those.
bool Tdm::FillBaseTransaction(TBaseTransaction *t, TDataSet *d)
{
    if (!d || !t)
        return false;
    t->Id = d->FieldByName(GetIdField(t))->AsInteger();
    t->Date = d->FieldByName(GetDateField(t))->AsDateTime();
    t->TransactionType = d->FieldByName(QStringLiteral("typeid"))->AsInteger();
    t->AmountOut = d->FieldByName(QStringLiteral("outflow"))->AsFloat();
    t->AmountIn = d->FieldByName(QStringLiteral("inflow"))->AsFloat();
    t->Category = d->FieldByName(QStringLiteral("catid"))->AsInteger();
    t->Notes = d->FieldByName(QStringLiteral("notes"))->AsString();
    FixTransactionType(t);
    return true;
}

bool Tdm::FillTransaction(TBaseTransaction *t, TDataSet *d)
{
    // A null dataset means the current row of the in-memory table tmTransactions.
    if (!d)
        d = tmTransactions;
    if (!FillBaseTransaction(t, d))
        return false;
    // Only a TTransaction carries AutoId and Reference; other records get the base fields only.
    if (auto *transaction = dynamic_cast<TTransaction *>(t)) {
        transaction->AutoId = d->FieldByName(QStringLiteral("atid"))->AsInteger();
        transaction->Reference = d->FieldByName(QStringLiteral("reference"))->AsString();
    }
    return true;
}

// Writes t into the current row of d, which the caller must already have in edit or insert state.
// The date is cut to the day, and with UpdateLookupFields the name column gets the category's
// name.
bool Tdm::FillBaseTransactionDataset(TBaseTransaction *t, TDataSet *d, bool UpdateLookupFields)
{
    if (!d || !t)
        return false;
    d->FieldByName(GetDateField(t))->SetValue(DateOf(t->Date));
    d->FieldByName(QStringLiteral("inflow"))->SetValue(t->AmountIn);
    d->FieldByName(QStringLiteral("outflow"))->SetValue(t->AmountOut);
    d->FieldByName(QStringLiteral("catid"))->SetValue(t->Category);
    d->FieldByName(QStringLiteral("notes"))->SetValue(t->Notes.left(kMaxNotesLength));
    d->FieldByName(QStringLiteral("typeid"))->SetValue(t->TransactionType);
    if (UpdateLookupFields)
        d->FieldByName(QStringLiteral("name"))->SetValue(GetCategoryNameById(0, t->Category));
    return true;
}

bool Tdm::FillTransactionDataset(TTransaction *t, TDataSet *d, bool UpdateLookupFields)
{
    if (!FillBaseTransactionDataset(t, d, UpdateLookupFields))
        return false;
    d->FieldByName(QStringLiteral("atid"))->SetValue(t->AutoId);
    // The reference is stored in the normalized form that StoredReference gives, the same form
    // SearchTransactionReference looks for.
    d->FieldByName(QStringLiteral("reference"))->SetValue(StoredReference(t->Reference));
    // The in-memory table has no time stamp; the table rows do.
    if (TField *stamp = d->FindField(QStringLiteral("stamp")))
        stamp->SetValue(Now());
    return true;
}

// The amount goes to one side only: income and refund fill AmountIn, every other type fills
// AmountOut. For example, ttRefund with 12.5 gives AmountIn 12.5 and AmountOut 0. The category
// comes from aCategoryIndex through GetCategoryId.
void Tdm::AssignTransaction(TBaseTransaction *t, TDateTime aDate, int aType, int aCategoryIndex,
    double anAmount, const QString &aNotes)
{
    t->Date = aDate;
    t->TransactionType = aType;
    t->Category = GetCategoryId(aType, aCategoryIndex);
    t->AmountIn = 0;
    t->AmountOut = 0;
    if (aType == ttIncome || aType == ttRefund)
        t->AmountIn = anAmount;
    else
        t->AmountOut = anAmount;
    t->Notes = aNotes;
}

void Tdm::FixTransactionType(TBaseTransaction *T)
{
    if (!T)
        return;
    const int type = T->TransactionType;
    if (type == ttExpense || type == ttIncome || type == ttRefund)
        return;
    // True when more came in than went out: in 10, out 4 gives true.
    const bool moneyIn = T->AmountIn - T->AmountOut > 0;
    if (const TCategory *category = GetCategoryById(0, T->Category)) {
        T->TransactionType = category->CategoryType;
        // Money coming in on an expense category is a refund.
        if (moneyIn && category->CategoryType == ctpExpense)
            T->TransactionType = ttRefund;
    } else {
        // With no known category, the type follows the sign alone.
        T->TransactionType = moneyIn ? ttIncome : ttExpense;
    }
    // When both sides are set, they are netted onto the side the type points to. For example,
    // income with in 10 and out 4 ends as in 6 and out 0.
    if (T->AmountIn == 0 || T->AmountOut == 0)
        return;
    if (T->TransactionType == ttIncome || T->TransactionType == ttRefund) {
        T->AmountIn -= T->AmountOut;
        T->AmountOut = 0;
    } else {
        T->AmountOut -= T->AmountIn;
        T->AmountIn = 0;
    }
}

// Display text for the typeid column. Only expense and income have a text; refund, other values
// and null show empty.
QString Tdm::tmTransactionstypeidGetText(const TField &, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.toInt()) {
    case ttExpense:
        return Text(30037);
    case ttIncome:
        return Text(30036);
    default:
        return QString();
    }
}
