// SPDX-License-Identifier: GPL-3.0-or-later
// The shown period in memory: loading it into tmTransactions, the search
// filter, the sort, locating a day and restoring the last selected transaction.
#include "base/format_float.h"
#include "base/settings_store.h"
#include "data/data_module.h"

#include <QLocale>
#include <QScopeGuard>

namespace {

// Column lists are spelled out: a long-lived query keeps its fields from run to
// run, and files upgraded from older versions may order their columns differently.
const QString kPeriodSql = QStringLiteral(
    "select t.tid, t.tdate, t.inflow, t.outflow, t.catid, t.typeid, t.atid, t.notes, "
    "t.reference, t.account, t.stamp, c.name from transactions t left join categories c on "
    "c.catid=t.catid where tdate >= :from_date and tdate < :to_date\norder by tdate");

// tmTransactions' fields, in its order, as the period query names them.
constexpr std::array<const char *, 11> kMemoryFields = { "tid", "tdate", "name", "notes", "inflow",
    "outflow", "atid", "catid", "typeid", "reference", "account" };

QString lastTransactionKey(const TBudgetFile *file)
{
    return file->Alias + QStringLiteral("_LastTransaction");
}

// An amount as the search compares it: at most two decimals, no thousands separators.
QString searchNumberText(double value) { return FormatFloat(QStringLiteral("0.##"), value); }

} // namespace

TQuery *Tdm::createTransactionsQuery()
{
    // dbConnection is declared after this member; only its address is kept here.
    auto *query = new TQuery(&dbConnection, QStringLiteral("quTransactions"), this);
    query->SetSQL(kPeriodSql);
    return query;
}

void Tdm::RefreshTransactions(int tid)
{
    if (!CheckConnection())
        return;
    PrepareDataSet(quTransactions, FromDate, ToDate);
    LoadTransactionsToMemoryTable(tid);
}

void Tdm::LoadTransactionsToMemoryTable(int tid)
{
    quTransactions->DisableControls();
    tmTransactions->DisableControls();
    const auto restore = qScopeGuard([this] {
        quTransactions->EnableControls();
        if (!tmTransactions->Active())
            tmTransactions->Open();
        tmTransactions->EnableControls();
    });
    if (quTransactions->Active())
        quTransactions->Requery();
    else
        quTransactions->Open();

    if (tid == 0 && tmTransactions->Active() && !tmTransactions->IsEmpty())
        tid = tmTransactions->FieldByName(QStringLiteral("tid"))->AsInteger();

    quTransactions->First();
    tmTransactions->Close();
    const bool wasFiltered = tmTransactions->Filtered();
    tmTransactions->SetFiltered(false);
    tmTransactions->Open();

    std::array<int, kMemoryFields.size()> source {};
    for (std::size_t i = 0; i < kMemoryFields.size(); ++i)
        source[i] = quTransactions->FieldByName(QLatin1String(kMemoryFields[i]))->Index();
    const int rows = quTransactions->RecordCount();
    for (int recNo = 0; recNo < rows; ++recNo) {
        TDataSet::Row row(kMemoryFields.size());
        for (std::size_t i = 0; i < kMemoryFields.size(); ++i)
            row[i] = quTransactions->ValueAt(recNo, source[i]);
        tmTransactions->AppendRecord(std::move(row));
    }

    SortMemoryDatasetLast();
    if (wasFiltered)
        tmTransactions->SetFiltered(true);
    tmTransactions->Locate(QStringLiteral("tid"), tid);
}

bool Tdm::tmTransactionsFilterRecord(TDataSet &D)
{
    const QString &filter = Filters[veTransactions];
    if (filter.isEmpty())
        return true;
    return TestFilter(filter, D.FieldByName(QStringLiteral("name"))->AsString(),
        D.FieldByName(QStringLiteral("notes"))->AsString(),
        D.FieldByName(QStringLiteral("inflow"))->AsFloat(),
        D.FieldByName(QStringLiteral("outflow"))->AsFloat());
}

void Tdm::SetViewFilter(TViewEntity ViewEntity, const QString &sFilter)
{
    if (ViewEntity < 0 || ViewEntity >= kViewEntityCount)
        return;
    Filters[ViewEntity] = sFilter.trimmed().toLower();
    if (TDataSet *view = viewDataSet(ViewEntity))
        UpdateViewFilter(view, Filters[ViewEntity]);
}

void Tdm::UpdateViewFilter(TDataSet *D, const QString &sFilter)
{
    if (!D)
        return;
    D->DisableControls();
    const auto enable = qScopeGuard([D] { D->EnableControls(); });
    // Off and on again: every row is tested against the new text.
    D->SetFiltered(false);
    if (!sFilter.isEmpty())
        D->SetFiltered(true);
}

namespace {

// Lower-cases text; plain ASCII (nearly every name and note) without the
// general case mapping, which dominates a filter pass over many rows.
QString lowerText(const QString &text)
{
    QString lowered(text.size(), Qt::Uninitialized);
    QChar *out = lowered.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 128)
            return text.toLower();
        out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return lowered;
}

// The search text read as a number, worked out once per search text.
struct TNumberFilter {
    QString filter;
    QString decimalPoint;
    bool isNumber = false;
    QString wanted;
};

const TNumberFilter &numberFilter(const QString &sfilter)
{
    static TNumberFilter cached;
    QLocale locale;
    if (cached.filter == sfilter && cached.decimalPoint == locale.decimalPoint() && !cached.filter.isNull())
        return cached;
    cached.filter = sfilter;
    cached.decimalPoint = locale.decimalPoint();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    const double number = locale.toDouble(sfilter, &cached.isNumber);
    cached.wanted = cached.isNumber ? searchNumberText(number) : QString();
    return cached;
}

} // namespace

bool Tdm::TestFilter(const QString &sfilter, const QString &name, const QString &notes,
    double inflow, double outflow)
{
    if (sfilter.isEmpty())
        return true;
    // The joints let a search match the end of a name or the start of the notes.
    const QString joint = QStringLiteral("_@_");
    const QString searched = lowerText(name + joint + notes) + joint;
    if (searched.contains(sfilter))
        return true;
    const TNumberFilter &number = numberFilter(sfilter);
    if (!number.isNumber)
        return false;
    return searchNumberText(inflow).startsWith(number.wanted)
        || searchNumberText(outflow).startsWith(number.wanted);
}

void Tdm::SortMemoryDataset(const QString &fieldname, bool sortorder)
{
    SortMemoryDatasetBy = fieldname;
    SortMemoryDatasetOrder = sortorder;
    if (!fieldname.isEmpty())
        tmTransactions->SortOnFields(fieldname, false, sortorder);
}

void Tdm::SortMemoryDatasetLast()
{
    SortMemoryDataset(SortMemoryDatasetBy, SortMemoryDatasetOrder);
}

bool Tdm::LocateDate(TDateTime aDate)
{
    if (!CheckConnection() || !tmTransactions->Active())
        return false;
    tmTransactions->DisableControls();
    const auto enable = qScopeGuard([this] { tmTransactions->EnableControls(); });
    const TDateTime day = DateOf(aDate);
    const int dateField = tmTransactions->FieldIndex(QStringLiteral("tdate"));
    for (int recNo = 0; recNo < tmTransactions->RecordCount(); ++recNo) {
        const QVariant value = tmTransactions->ValueAt(recNo, dateField);
        if (value.isValid() && DateOf(value.toDouble()) == day) {
            tmTransactions->SetRecNo(recNo);
            return true;
        }
    }
    return false;
}

int Tdm::GetNeighbor(TDataSet *D, const QString &aField)
{
    if (!D || !D->Active() || D->IsEmpty())
        return 0;
    D->Next();
    if (!D->Eof())
        return D->FieldByName(aField)->AsInteger();
    // No next row: the cursor stayed on the starting row.
    D->Prior();
    if (D->Bof())
        return 0;
    return D->FieldByName(aField)->AsInteger();
}

void Tdm::RestoreLastTransactionId(const TDateUpdateCallback &DateUpdateCallback)
{
    if (!tmTransactions->Active())
        return;
    tmTransactions->DisableControls();
    const auto enable = qScopeGuard([this] { tmTransactions->EnableControls(); });
    const int lastTid
        = CurrentBudgetFile ? Storage()->ReadInteger(lastTransactionKey(CurrentBudgetFile), 0) : 0;
    if (lastTid > 0 && tmTransactions->Locate(QStringLiteral("tid"), lastTid))
        return;
    if (LocateDate(Today()))
        return;
    tmTransactions->Last();
    const TDateTime lastDate
        = DateOf(GetOneDate(QStringLiteral("SELECT MAX(tdate) as lastdate FROM transactions")));
    if (lastDate > 0 && DateUpdateCallback) {
        DateUpdateCallback(lastDate);
        LocateDate(lastDate);
    }
}

TDataSet *Tdm::viewDataSet(TViewEntity ViewEntity)
{
    switch (ViewEntity) {
    case veTransactions:
        return tmTransactions;
    case veCategories:
        return quCategories;
    case veTransCat:
        return quTransCat;
    case veSchedule:
        return tmSchedule;
    case veTransactionsView:
        break;
    }
    return nullptr;
}
