// SPDX-License-Identifier: GPL-3.0-or-later
// The fifteen schedule kinds of recurring transactions: their stored numbers,
// picker order, texts and next-date rules.
#include "base/utilities.h"
#include "data/data_module.h"

#include <array>

namespace {

// Stored number of each picker position.
constexpr std::array<int, 15> kIdOfIndex = { 6, 0, 1, 2, 3, 12, 11, 4, 13, 14, 5, 7, 8, 9, 10 };
// Picker position of each stored number.
constexpr std::array<int, 15> kIndexOfId = { 1, 2, 3, 4, 7, 10, 0, 11, 12, 13, 14, 6, 5, 8, 9 };
// Text id of the first kind; the others follow in picker order.
constexpr int kFirstKindText = 30021;

// Stored numbers of the kinds. kIdOfIndex and kIndexOfId map between these and picker order; for
// example, picker position 0 holds skRandom (6), so the text with id kFirstKindText names that
// kind.
enum ScheduleKind {
    skDaily = 0,
    skWeekly = 1,
    skBiWeekly = 2,
    skSemiMonthly = 3,
    skMonthly = 4,
    skYearly = 5,
    skRandom = 6,
    skTwoMonths = 7,
    skThreeMonths = 8,
    skFourMonths = 9,
    skHalfYear = 10,
    skFourWeeks = 11,
    skThreeWeeks = 12,
    skFiveWeeks = 13,
    skSixWeeks = 14,
};

// Moves a day forward by half its month's length, rounded down. In a 31-day month the half is 15,
// so day 10 gives day 25 of the same month, and day 20 gives 20 + 15 - 31 = day 4 of the next
// month. In a 28-day month the half is 14, so day 28 gives day 14 of the next month.
TDateTime semiMonthlyAfter(TDateTime day)
{
    const QDate date = ToQDate(day);
    const int length = date.daysInMonth();
    const int half = length / 2;
    if (date.day() <= half)
        return EncodeDate(date.year(), date.month(), date.day() + half);
    const QDate next = date.addMonths(1);
    const int nextDay = date.day() + half - length;
    // A day just past the half lands exactly on the month's length. In a 31-day month, day 16
    // gives 16 + 15 - 31 = 0, which is taken as day 1 of the next month.
    return EncodeDate(next.year(), next.month(), nextDay == 0 ? 1 : nextDay);
}

// Keeps month and day one year on. When that day does not exist next year, as with a leap day, the
// month's last day is used instead.
TDateTime yearlyAfter(TDateTime day)
{
    const QDate date = ToQDate(day);
    const int year = date.year() + 1;
    if (QDate::isValid(year, date.month(), date.day()))
        return EncodeDate(year, date.month(), date.day());
    return EncodeDate(year, date.month(), DaysInMonth(year, date.month()));
}

} // namespace

// Loads one text per kind in picker order. The name look-ups below read ScheduleTypes, so this
// must run before them.
void Tdm::LoadScheduleTypes()
{
    ScheduleTypes.clear();
    for (int index = 0; index < static_cast<int>(kIdOfIndex.size()); ++index)
        ScheduleTypes << Text(kFirstKindText + index);
}

int Tdm::GetScheduleIdByIndex(int Index) const
{
    // An index outside the picker falls back to the kind without dates (6).
    if (Index < 0 || Index >= static_cast<int>(kIdOfIndex.size()))
        return skRandom;
    return kIdOfIndex[Index];
}

int Tdm::GetScheduleIndexById(int id) const
{
    // -1 marks a stored number that is no kind; GetScheduleNameById and the table's kind text test
    // for it.
    if (id < 0 || id >= static_cast<int>(kIndexOfId.size()))
        return -1;
    return kIndexOfId[id];
}

QString Tdm::GetScheduleNameByIndex(int Index) const { return ScheduleTypes.value(Index); }

QString Tdm::GetScheduleNameById(int Id) const
{
    const int index = GetScheduleIndexById(Id);
    // An unknown kind is shown by its number, for example 20 gives "#20".
    if (index < 0)
        return QStringLiteral("#") + QString::number(Id);
    return GetScheduleNameByIndex(index);
}

// Drops the time of day first. Returns 0 for the kind without dates and for unknown kinds;
// OccurrenceDates and MoveScheduleNextDate read 0 as "no next date".
TDateTime Tdm::GetNextScheduleDate(TDateTime date1, int ScheduleType)
{
    const TDateTime day = DateOf(date1);
    switch (ScheduleType) {
    case skDaily:
        return day + 1;
    case skWeekly:
        return day + 7;
    case skBiWeekly:
        return day + 14;
    case skThreeWeeks:
        return day + 21;
    case skFourWeeks:
        return day + 28;
    case skFiveWeeks:
        return day + 35;
    case skSixWeeks:
        return day + 42;
    case skSemiMonthly:
        return semiMonthlyAfter(day);
    case skMonthly:
        return AddMonthsKeepDay(1, day);
    case skTwoMonths:
        return AddMonthsKeepDay(2, day);
    case skThreeMonths:
        return AddMonthsKeepDay(3, day);
    case skFourMonths:
        return AddMonthsKeepDay(4, day);
    case skHalfYear:
        return AddMonthsKeepDay(6, day);
    case skYearly:
        return yearlyAfter(day);
    default:
        return 0;
    }
}
