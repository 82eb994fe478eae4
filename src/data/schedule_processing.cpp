// SPDX-License-Identifier: GPL-3.0-or-later
// Turning recurring transactions into transactions: finding the due
// occurrences, storing approved ones and moving the next date on.
#include "base/user_hooks.h"
#include "data/data_module.h"
#include "data/query.h"
#include "data/schedule_occurrences.h"

#include <optional>

namespace {

// The stored kind of recurring transactions without dates of their own.
constexpr int kRandomKind = 6;
// A search for occurrences stops after this many in one run; the rest are
// found at the next run.
constexpr int kMaxOccurrencesPerRun = 1000;

TField *field(TDataSet &data, const char *name) { return data.FieldByName(QLatin1String(name)); }

// Builds the occurrence on day from D's current row. AutoId and AutoScheduleId link it to the
// item, so that AddScheduledTransaction can move the item's next date. The caller owns the result.
std::unique_ptr<TTransaction> occurrenceOf(TDataSet &row, TDateTime day)
{
    auto t = std::make_unique<TTransaction>();
    t->AmountIn = field(row, "inflow")->AsFloat();
    t->AmountOut = field(row, "outflow")->AsFloat();
    t->Category = field(row, "catid")->AsInteger();
    t->Date = day;
    t->TransactionType = field(row, "typeid")->AsInteger();
    t->Notes = field(row, "notes")->AsString();
    t->AutoId = field(row, "atid")->AsInteger();
    t->AutoScheduleId = field(row, "stype")->AsInteger();
    return t;
}

// Whether a row is a held recurring transaction that has come due: a next
// date before now, not run out, and not of the kind without dates.
bool isDueHeldRow(TDataSet &row, TDateTime now)
{
    // Only held rows count here, and the kind without dates never falls due.
    if (field(row, "hold")->AsInteger() <= 0 || field(row, "stype")->AsInteger() == kRandomKind)
        return false;
    const TDateTime next = field(row, "tnext")->AsDateTime();
    const TField *end = field(row, "tend");
    // The end is compared as whole days, so an item whose end falls on its next date is still due.
    // A next date of midnight today is already before now.
    return next < now && (end->IsNull() || DateOf(end->AsDateTime()) >= DateOf(next));
}

} // namespace

// Walks the item's rule from its next date. For a weekly item with next date on day 1, no end, and
// until on day 15 of a month, the pairs are (1, 8), (8, 15) and (15, 22); the next day, 22, is
// past until, so the walk stops.
std::vector<TOccurrenceDate> OccurrenceDates(
    int kind, TDateTime next, TDateTime end, TDateTime until)
{
    std::vector<TOccurrenceDate> dates;
    TDateTime day = DateOf(next);
    end = DateOf(end);
    while (static_cast<int>(dates.size()) < kMaxOccurrencesPerRun) {
        // A next date of 0 or less means no date at all, and an end of 0 means no end.
        if (day <= 0 || day > until || (end != 0 && day > end))
            break;
        // A month-end date carries a time of day; occurrences are whole days.
        const TDateTime following = DateOf(Tdm::GetNextScheduleDate(day, kind));
        // Stops when the kind has no rule, so such an item yields no occurrences.
        if (following <= 0)
            break;
        dates.push_back({ day, following });
        // Stops if the rule does not move the day forward, which would otherwise repeat the same
        // occurrence up to the cap.
        if (following == day)
            break;
        day = following;
    }
    return dates;
}

// The next date comes from the rule applied to day, not from the item's stored kind, so callers
// pass the kind of the occurrence being stored.
void MoveScheduleNextDate(Tdm &dm, int atid, int kind, TDateTime day)
{
    const TDateTime next = DateOf(Tdm::GetNextScheduleDate(day, kind));
    // The condition keeps the next date from moving backwards, whatever the
    // order in which occurrences are stored.
    if (next > 0)
        dm.dbConnection.Execute(
            QStringLiteral("UPDATE schedule SET tnext=:next WHERE atid=:atid AND tnext<:next"),
            { { QStringLiteral(":next"), DateToIsoText(next) },
                { QStringLiteral(":atid"), atid } });
}

// Returns how many occurrences were found. In try mode each is handed to ViewCallback and nothing
// is written; otherwise each is stored and D's next date is moved past it.
int Tdm::ProcessScheduleItem(
    TDataSet *D, int atid, bool TryOnly, const TScheduleItemCallback &ViewCallback)
{
    if (!D || !D->Active())
        return 0;
    // Moves D to the item only when the current row is not already it; a failed Locate stores
    // nothing.
    if (field(*D, "atid")->AsInteger() != atid || D->IsEmpty()) {
        if (!D->Locate(QStringLiteral("atid"), atid))
            return 0;
    }
    const int kind = field(*D, "stype")->AsInteger();
    // Held items and those of the kind without dates are skipped here and count 0.
    if (kind == kRandomKind || field(*D, "hold")->AsInteger() != 0)
        return 0;

    // When storing, one undo step and one database transaction cover every occurrence of the item,
    // so they are committed together.
    std::optional<TUndoStep> step;
    std::optional<TTransactionScope> scope;
    if (!TryOnly) {
        step.emplace(History, TUndoKind::ProcessRecurring);
        scope.emplace(dbConnection);
    }

    const TField *endField = field(*D, "tend");
    const std::vector<TOccurrenceDate> dates = OccurrenceDates(kind,
        field(*D, "tnext")->AsDateTime(), endField->IsNull() ? 0 : endField->AsDateTime(), Today());
    for (const TOccurrenceDate &date : dates) {
        // Ownership passes to the callback in try mode; otherwise the occurrence is freed at the
        // end of each pass.
        std::unique_ptr<TTransaction> occurrence = occurrenceOf(*D, date.Day);
        if (TryOnly) {
            if (ViewCallback)
                ViewCallback(std::move(occurrence));
        } else {
            // Also moves the stored next date, so that a later run does not
            // store the same occurrence again when D is the in-memory table.
            AddScheduledTransaction(occurrence.get());
            // Writes the next date on D's row as well, since AddScheduledTransaction updates only
            // the database.
            D->Edit();
            field(*D, "tnext")->SetValue(date.Next);
            D->Post();
            Dirty = true;
        }
    }
    if (scope)
        scope->Commit();
    // Counts every date found, including any whose storing gave no id.
    return static_cast<int>(dates.size());
}

// Reads the schedule table fresh from the database, not the in-memory table, and never writes.
// atid above 0 limits the run to that one item.
int Tdm::TryProcessSchedule(const TScheduleItemCallback &ViewCallback, int atid)
{
    if (!CheckConnection())
        return 0;
    std::unique_ptr<TQuery> table = GetTable(QStringLiteral("schedule"));
    if (!table)
        return 0;
    if (atid > 0)
        return ProcessScheduleItem(table.get(), atid, true, ViewCallback);
    int total = 0;
    for (table->First(); !table->Eof(); table->Next())
        total += ProcessScheduleItem(
            table.get(), field(*table, "atid")->AsInteger(), true, ViewCallback);
    return total;
}

// Stores t, then moves its item's next date past t's date. When AddTransactionToDB gives 0 or
// less, that value is returned and the item is left as it was.
int Tdm::AddScheduledTransaction(TTransaction *t)
{
    if (!t || !CheckConnection())
        return 0;
    const TUndoStep step(History, TUndoKind::ApproveDue);
    const int id = AddTransactionToDB(t);
    if (id <= 0)
        return id;
    MoveScheduleNextDate(*this, t->AutoId, t->AutoScheduleId, t->Date);
    Dirty = true;
    return id;
}

// Copies an item's fields into t and links t to the item through AutoId.
void Tdm::FillTransactionFromSchedule(TSchedule *s, TTransaction *t)
{
    t->Date = s->Date;
    t->AutoId = s->Id;
    t->TransactionType = s->TransactionType;
    t->AmountIn = s->AmountIn;
    t->AmountOut = s->AmountOut;
    t->Category = s->Category;
    t->Notes = s->Notes;
}

// Counts held items that have come due across the in-memory table, then puts the current row back.
// Controls are off during the walk so that views do not follow the cursor.
int Tdm::getDueScheduleCount()
{
    if (!CheckConnection() || !tmSchedule || !tmSchedule->Active() || tmSchedule->IsEmpty())
        return 0;
    const TDateTime now = Now();
    int count = 0;
    tmSchedule->DisableControls();
    const TDataSet::TBookmark current = tmSchedule->Bookmark();
    for (tmSchedule->First(); !tmSchedule->Eof(); tmSchedule->Next())
        if (isDueHeldRow(*tmSchedule, now))
            ++count;
    tmSchedule->GotoBookmark(current);
    tmSchedule->EnableControls();
    return count;
}

// Stores every due occurrence of every item in D; with no D, the in-memory table is used. The
// filter is switched off so that hidden items are processed too.
int Tdm::ProcessSchedule(TDataSet *D)
{
    if (!D)
        D = tmSchedule;
    if (!D || !CheckConnection())
        return 0;
    if (!D->Active())
        D->Open();
    const TUndoStep step(History, TUndoKind::ProcessRecurring);
    int total = 0;
    const bool filtered = D->Filtered();
    D->DisableControls();
    const TDataSet::TBookmark current = D->Bookmark();
    try {
        D->SetFiltered(false);
        for (D->First(); !D->Eof(); D->Next())
            total += ProcessScheduleItem(D, field(*D, "atid")->AsInteger(), false, nullptr);
    } catch (...) {
        D->SetFiltered(filtered);
        D->GotoBookmark(current);
        D->EnableControls();
        throw;
    }
    D->SetFiltered(filtered);
    D->GotoBookmark(current);
    D->EnableControls();
    return total;
}

// Gathers the offered occurrences in try mode and lets UserHooks choose which to store. All the
// chosen ones are stored in one database transaction. Returns the id of the last one stored, or 0
// when none was offered, chosen or stored.
int Tdm::ApproveScheduledTransactions(int atid)
{
    std::vector<std::unique_ptr<TTransaction>> offered;
    TryProcessSchedule(
        [&offered](std::unique_ptr<TTransaction> t) { offered.push_back(std::move(t)); }, atid);
    if (offered.empty())
        return 0;
    std::vector<TTransaction *> shown;
    // offered keeps ownership until the function returns; shown only lends the pointers.
    for (const auto &t : offered)
        shown.push_back(t.get());
    const std::vector<int> approved = UserHooks().ApproveTransactions(shown);
    if (approved.empty())
        return 0;

    int lastId = 0;
    const TUndoStep step(History, TUndoKind::ApproveDue);
    TTransactionScope scope(dbConnection);
    for (const int index : approved) {
        // Indices the hook returns outside the offered list are ignored.
        if (index < 0 || index >= static_cast<int>(shown.size()))
            continue;
        const int id = AddScheduledTransaction(shown[index]);
        if (id > 0)
            lastId = id;
    }
    scope.Commit();
    return lastId;
}
