// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/schedule_import_match.h"

#include "data/data_module.h"
#include "data/query.h"
#include "data/schedule_occurrences.h"
#include "model/business_model.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The widest window; narrower where the item repeats more often, so that a
// payment never sits in the windows of two neighbouring occurrences.
constexpr int kMaxWindowDays = 4;
// A payment may differ from the expected amount by up to 5%, and by at least kCent.
constexpr double kAmountTolerance = 0.05;
constexpr double kCent = 0.01;

TField *field(TDataSet &data, const char *name) { return data.FieldByName(QLatin1String(name)); }

// The window is half the gap to the next occurrence, rounded down, and clamped to 0..4 days. A
// 30-day gap gives 4, a 7-day gap gives 3 and a 1-day gap gives 0. Because of this, the windows of
// two neighbouring occurrences never overlap.
int windowDays(const TOccurrenceDate &date)
{
    const int period = static_cast<int>(std::lround(date.Next - date.Day));
    return std::clamp((period - 1) / 2, 0, kMaxWindowDays);
}

double net(double in, double out) { return in - out; }

// Counts the days between the row's date, with its time dropped, and the occurrence's day.
double dayDistance(const TTransaction &row, const TDueOccurrence &occurrence)
{
    return std::abs(DateOf(row.Date) - occurrence.Day);
}

} // namespace

// For each schedule row, lists occurrences up to today plus kMaxWindowDays. An occurrence is kept
// when its day is no later than today plus its own window. The name is the trimmed notes, or the
// category name when the notes are blank.
std::vector<TDueOccurrence> DueOccurrencesForImport(Tdm &dm, TDateTime today)
{
    std::vector<TDueOccurrence> occurrences;
    if (!dm.CheckConnection())
        return occurrences;
    std::unique_ptr<TQuery> table = dm.GetTable(QStringLiteral("schedule"));
    if (!table)
        return occurrences;
    for (table->First(); !table->Eof(); table->Next()) {
        const int kind = field(*table, "stype")->AsInteger();
        const TField *end = field(*table, "tend");
        const std::vector<TOccurrenceDate> dates
            = OccurrenceDates(kind, field(*table, "tnext")->AsDateTime(),
                end->IsNull() ? 0 : end->AsDateTime(), DateOf(today) + kMaxWindowDays);
        if (dates.empty())
            continue;
        TDueOccurrence item;
        item.ScheduleId = field(*table, "atid")->AsInteger();
        item.ScheduleKind = kind;
        item.TransactionType = field(*table, "typeid")->AsInteger();
        item.AmountIn = field(*table, "inflow")->AsFloat();
        item.AmountOut = field(*table, "outflow")->AsFloat();
        item.Category = field(*table, "catid")->AsInteger();
        item.Notes = field(*table, "notes")->AsString();
        item.Name = item.Notes.trimmed().isEmpty() ? dm.GetCategoryNameById(0, item.Category)
                                                   : item.Notes.trimmed();
        for (const TOccurrenceDate &date : dates) {
            // One item is reused, and each pushed copy carries its own Day and WindowDays.
            item.Day = date.Day;
            item.WindowDays = windowDays(date);
            if (date.Day <= DateOf(today) + item.WindowDays)
                occurrences.push_back(item);
        }
    }
    return occurrences;
}

// The expected net amount must be nonzero and the paid net amount must have the same sign. For
// example, an expected -100 has a tolerance of 5, so a paid -96 matches when it falls within the
// window.
bool RowPaysOccurrence(const TTransaction &row, const TDueOccurrence &occurrence)
{
    const double expected = net(occurrence.AmountIn, occurrence.AmountOut);
    const double paid = net(row.AmountIn, row.AmountOut);
    // An item without an amount says nothing a statement row could match.
    if (std::abs(expected) < kCent / 2 || (expected > 0) != (paid > 0))
        return false;
    const double tolerance = std::max(kCent, std::abs(expected) * kAmountTolerance);
    // The 1e-9 keeps floating-point error from rejecting a payment that lies exactly on the
    // tolerance, such as 0.21 against an expected 0.20.
    return std::abs(paid - expected) <= tolerance + 1e-9
        && dayDistance(row, occurrence) <= occurrence.WindowDays;
}

// Pairs rows and occurrences one to one. The result gives, for each row, the index of its
// occurrence, or -1 when none matches.
std::vector<int> MatchRowsToOccurrences(
    const std::vector<const TTransaction *> &rows, const std::vector<TDueOccurrence> &occurrences)
{
    std::vector<int> matched(rows.size(), -1);
    if (occurrences.empty())
        return matched;
    // Occurrences by day, so that each row looks only at its few days.
    std::vector<int> byDay(occurrences.size());
    for (size_t i = 0; i < byDay.size(); ++i)
        byDay[i] = static_cast<int>(i);
    std::sort(byDay.begin(), byDay.end(),
        [&](int a, int b) { return occurrences[a].Day < occurrences[b].Day; });

    // (days apart, amount apart, occurrence, row): the closest pairs first.
    std::vector<std::tuple<double, double, int, int>> pairs;
    for (size_t r = 0; r < rows.size(); ++r) {
        const TTransaction *row = rows[r];
        if (!row)
            continue;
        // Candidates lie within kMaxWindowDays on either side of the row's day; RowPaysOccurrence
        // then narrows this to each occurrence's own window.
        const TDateTime from = DateOf(row->Date) - kMaxWindowDays;
        auto it = std::lower_bound(byDay.begin(), byDay.end(), from,
            [&](int index, TDateTime day) { return occurrences[index].Day < day; });
        for (; it != byDay.end() && occurrences[*it].Day <= from + 2 * kMaxWindowDays; ++it) {
            const TDueOccurrence &occurrence = occurrences[*it];
            if (!RowPaysOccurrence(*row, occurrence))
                continue;
            const double amountApart = std::abs(net(row->AmountIn, row->AmountOut)
                - net(occurrence.AmountIn, occurrence.AmountOut));
            pairs.emplace_back(
                dayDistance(*row, occurrence), amountApart, *it, static_cast<int>(r));
        }
    }
    // Tuples sort by days apart, then amount apart, then occurrence index, then row index. Greedy
    // taking therefore gives the closest pairs first, and each row and occurrence is used at most
    // once.
    std::sort(pairs.begin(), pairs.end());
    std::vector<bool> taken(occurrences.size(), false);
    for (const auto &[days, amount, occurrence, row] : pairs) {
        if (taken[occurrence] || matched[row] >= 0)
            continue;
        taken[occurrence] = true;
        matched[row] = occurrence;
    }
    return matched;
}

// Category and type are taken together, and only when the row has no category. Notes are taken
// only when the row's notes are blank. The schedule link is always set.
void TakeOccurrence(TTransaction &row, const TDueOccurrence &occurrence)
{
    if (row.Category <= 0) {
        row.Category = occurrence.Category;
        row.TransactionType = occurrence.TransactionType;
    }
    if (row.Notes.trimmed().isEmpty())
        row.Notes = occurrence.Notes;
    row.AutoId = occurrence.ScheduleId;
    row.AutoScheduleId = occurrence.ScheduleKind;
}

int StoreAsOccurrence(Tdm &dm, TTransaction &row, const TDueOccurrence &occurrence,
    const std::function<int(TTransaction *)> &store)
{
    TakeOccurrence(row, occurrence);
    const int id = store(&row);
    // A non-positive id means nothing was stored, so the schedule is left unchanged and that id is
    // returned as it is.
    if (id <= 0)
        return id;
    MoveScheduleNextDate(dm, occurrence.ScheduleId, occurrence.ScheduleKind, occurrence.Day);
    dm.Dirty = true;
    return id;
}
