// SPDX-License-Identifier: GPL-3.0-or-later
// The shown period and the figures beside the transactions: actual totals of
// the whole months the period touches, the day figures, the running total
// and the expected totals of the recurring transactions.
#include "data/data_module.h"
#include "data/query.h"
#include "data/totals_dates.h"
#include "data/totals_sql.h"

#include <QScopeGuard>

// ToDate is an exclusive end. It lands on the next month's first day, and WholeMonthsOf maps
// ToDate - 1 back to this month.
void Tdm::UpdateMonth(TDateTime aDate)
{
    if (!CheckConnection())
        return;
    FromDate = MonthStartOf(aDate);
    ToDate = MonthEndOf(aDate) + 1;
}

void Tdm::UpdateDays(TDateTime aDate, TDateTime aDateEnd)
{
    if (!CheckConnection())
        return;
    FromDate = aDate;
    // An aDateEnd of 0 means the single day aDate; either way ToDate is the day after the last one
    // shown.
    ToDate = (aDateEnd == 0 ? aDate : aDateEnd) + 1;
}

void Tdm::RefreshActualTotals()
{
    if (!CheckConnection())
        return;
    RunningTotal = 0;
    NetIncome = 0;
    TotalIn = 0;
    TotalOut = 0;
    DailyTotals.Clear();
    const TMonthRange range = WholeMonthsOf(FromDate, ToDate);

    TStatement rows(dbConnection, TotalsSql::DayAndCategoryTotals());
    rows.Bind(QStringLiteral(":from_date"), DateToIsoText(range.Start));
    rows.Bind(QStringLiteral(":to_date"), DateToIsoText(range.End));
    while (rows.Step())
        addToDailyTotals(IsoTextToDateTime(rows.ColumnValue(0).toString()),
            rows.ColumnValue(1).toInt(), rows.ColumnValue(2).toDouble(),
            rows.ColumnValue(3).toDouble());
    NetIncome = TotalIn - TotalOut;
    // The running total is the balance of everything before the end of the shown months.
    RunningTotal = balanceBefore(range.End);
}

void Tdm::addToDailyTotals(TDateTime day, int catid, double inflow, double outflow)
{
    const int dayOfMonth = DayOf(day);
    TDailyTotal *total = DailyTotals.GetTotal(dayOfMonth);
    if (!total)
        total = DailyTotals.Add(dayOfMonth);
    const TCategory *category = GetCategoryById(0, catid);
    // Only an income category's inflow counts as income. For any other category, and for a catid
    // with no category, outflow is expense and inflow is refund.
    if (category && category->CategoryType == ctpIncome) {
        total->Income += inflow;
    } else {
        total->Expense += outflow;
        total->Refund += inflow;
    }
    TotalIn += inflow;
    TotalOut += outflow;
}

double Tdm::balanceBefore(TDateTime day)
{
    return dbConnection
        .QueryValue(TotalsSql::InitialRunning(FMonthTotals),
            { { QStringLiteral(":from_date"), DateToIsoText(day) } })
        .toDouble();
}

void Tdm::RefreshExpectedTotals() { GetExpectedTotals(FromDate, ExpectedIn, ExpectedOut); }

bool Tdm::GetExpectedTotals(TDateTime aDate, double &ExpectedInResult, double &ExpectedOutResult)
{
    // Without a connection this returns true and leaves both results as they were.
    if (!CheckConnection())
        return true;
    ExpectedInResult = 0;
    ExpectedOutResult = 0;
    const TDateTime monthStart = MonthStartOf(aDate);
    const TDateTime monthEnd = MonthEndOf(aDate);
    const std::unique_ptr<TQuery> schedule = GetTable(QStringLiteral("schedule"));
    const TField *next = schedule->FieldByName(QStringLiteral("tnext"));
    const TField *end = schedule->FieldByName(QStringLiteral("tend"));
    const TField *kind = schedule->FieldByName(QStringLiteral("stype"));
    const TField *inflow = schedule->FieldByName(QStringLiteral("inflow"));
    const TField *outflow = schedule->FieldByName(QStringLiteral("outflow"));
    for (schedule->First(); !schedule->Eof(); schedule->Next()) {
        // A null end becomes 0, which occurrencesInMonth reads as no end.
        const int occurrences = occurrencesInMonth(DateOf(next->AsDateTime()),
            end->IsNull() ? 0 : DateOf(end->AsDateTime()), kind->AsInteger(), monthStart, monthEnd);
        for (int i = 0; i < occurrences; ++i) {
            ExpectedInResult += inflow->AsFloat();
            ExpectedOutResult += outflow->AsFloat();
        }
    }
    return true;
}

// This walks the schedule from its next date with GetNextScheduleDate and counts the dates within
// the month, up to and including end. The walk stops past the month, past end, or when a step does
// not move forward. Example: a monthly item due on the 10th of the month before gives 1 for this
// month.
int Tdm::occurrencesInMonth(
    TDateTime next, TDateTime end, int kind, TDateTime monthStart, TDateTime monthEnd)
{
    constexpr int kRandomKind = 6;
    if (kind == kRandomKind)
        return 0;
    int count = 0;
    // Occurrences before the month (an overdue next date) are stepped over.
    for (TDateTime d = next; d <= monthEnd;) {
        if (end != 0 && d > end)
            break;
        if (d >= monthStart)
            ++count;
        // A month-end date carries the last moment of its day; the walk counts whole days.
        const TDateTime following = DateOf(GetNextScheduleDate(d, kind));
        if (d >= following || (end != 0 && d >= end))
            break;
        d = following;
    }
    return count;
}

double Tdm::GetInitialRunningTotal(TDateTime fromDate)
{
    if (!CheckConnection())
        return 0;
    RefreshParameter(quInitialRunning, QStringLiteral("from_date"), TFieldType::ftDate, fromDate);
    quInitialRunning->DisableControls();
    // The guard closes the query on every way out, so each call opens it afresh with the new
    // parameter.
    const auto close = qScopeGuard([this] {
        quInitialRunning->Close();
        quInitialRunning->EnableControls();
    });
    if (quInitialRunning->Active())
        quInitialRunning->Requery();
    else
        quInitialRunning->Open();
    if (quInitialRunning->IsEmpty())
        return 0;
    quInitialRunning->First();
    return quInitialRunning->FieldByName(QStringLiteral("amount"))->AsFloat();
}

TDateTime Tdm::GetEarliestDate()
{
    try {
        // Any exception from GetOneDate gives today instead.
        return GetOneDate(QStringLiteral("SELECT MIN(tdate) FROM transactions"));
    } catch (const std::exception &) {
        return Today();
    }
}
