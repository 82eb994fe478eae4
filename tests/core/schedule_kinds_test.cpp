// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/data_module.h"

#include <gtest/gtest.h>

namespace {

// Kind numbers as the tests pass them to GetNextScheduleDate; other values used below, such as 15
// and -1, serve only as kinds that have no step.
constexpr int kDaily = 0, kSemiMonthly = 3, kMonthly = 4, kYearly = 5, kRandom = 6, kTwoMonths = 7,
              kHalfYear = 10;

// Feeds each result back in as the next start, so any drift builds up over the steps; each date is
// kept as month-day text so a whole run compares as one string.
QStringList walk(TDateTime from, int kind, int steps)
{
    QStringList dates;
    for (int i = 0; i < steps; ++i) {
        from = Tdm::GetNextScheduleDate(from, kind);
        dates << ToQDate(from).toString(QStringLiteral("MM-dd"));
    }
    return dates;
}

} // namespace

TEST(ScheduleKinds, SemiMonthlyMovesByHalfAMonth)
{
    // From the 1st the dates alternate between the 1st and the 15th or 16th. From the 15th they
    // drift earlier each month, 01-15 to 01-30 to 02-14 and on to 05-13, so the step does not hold
    // on to the starting day of the month.
    EXPECT_EQ(walk(EncodeDate(2023, 1, 1), kSemiMonthly, 8).join(QLatin1Char(' ')),
        QStringLiteral("01-16 02-01 02-15 03-01 03-16 04-01 04-16 05-01"));
    EXPECT_EQ(walk(EncodeDate(2023, 1, 15), kSemiMonthly, 8).join(QLatin1Char(' ')),
        QStringLiteral("01-30 02-14 02-28 03-14 03-29 04-13 04-28 05-13"));
    // In leap-year 2024, Feb 15 moves to Mar 1, and a step across the year end, Dec 20 to Jan 4,
    // is expected to work the same way.
    EXPECT_EQ(
        Tdm::GetNextScheduleDate(EncodeDate(2024, 2, 15), kSemiMonthly), EncodeDate(2024, 3, 1));
    EXPECT_EQ(
        Tdm::GetNextScheduleDate(EncodeDate(2023, 12, 20), kSemiMonthly), EncodeDate(2024, 1, 4));
}

TEST(ScheduleKinds, MonthAndYearKindsKeepTheDayOrTakeTheMonthEnd)
{
    struct Case {
        TDateTime from;
        int kind;
        TDateTime expected;
    };
    // Month, two-month and half-year steps that land past a short month's end take its last day
    // plus kLastMillisecondOfDay, leap day included. Yearly and daily steps give a whole day: Feb
    // 29 2012 goes to Feb 28 2013, and 18:00 on Dec 31 (0.75 of a day) goes to midnight Jan 1.
    // Random and the kinds 15 and -1 give 0.
    const Case cases[] = {
        { EncodeDate(2023, 1, 31), kMonthly, EncodeDate(2023, 2, 28) + kLastMillisecondOfDay },
        { EncodeDate(2023, 12, 31), kTwoMonths, EncodeDate(2024, 2, 29) + kLastMillisecondOfDay },
        { EncodeDate(2023, 8, 31), kHalfYear, EncodeDate(2024, 2, 29) + kLastMillisecondOfDay },
        { EncodeDate(2012, 2, 29), kYearly, EncodeDate(2013, 2, 28) },
        { EncodeDate(2013, 2, 28), kYearly, EncodeDate(2014, 2, 28) },
        { EncodeDate(2023, 12, 31) + 0.75, kDaily, EncodeDate(2024, 1, 1) },
        { EncodeDate(2023, 5, 5), kRandom, 0 },
        { EncodeDate(2023, 5, 5), 15, 0 },
        { EncodeDate(2023, 5, 5), -1, 0 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Tdm::GetNextScheduleDate(c.from, c.kind), c.expected)
            << "kind " << c.kind << " from " << DateToIsoText(c.from).toStdString();
}

TEST(ScheduleKinds, PositionsNumbersAndNames)
{
    Tdm dm;
    dm.LoadScheduleTypes();
    // Positions in the list run 0 to 14, and position 0 is Random.
    ASSERT_EQ(dm.ScheduleTypes.size(), 15);
    EXPECT_EQ(dm.ScheduleTypes.first(), QStringLiteral("Random"));
    EXPECT_EQ(dm.ScheduleTypes.last(), QStringLiteral("Every half-year"));
    // Each position maps to an id and back to the same position.
    for (int index = 0; index < 15; ++index)
        EXPECT_EQ(dm.GetScheduleIndexById(dm.GetScheduleIdByIndex(index)), index);
    // A position outside 0..14 falls back to the Random id. An unknown id has position -1, and its
    // name is "#" followed by the number.
    EXPECT_EQ(dm.GetScheduleIdByIndex(15), kRandom);
    EXPECT_EQ(dm.GetScheduleIdByIndex(-1), kRandom);
    EXPECT_EQ(dm.GetScheduleIndexById(15), -1);
    EXPECT_EQ(dm.GetScheduleNameById(20), QStringLiteral("#20"));
    EXPECT_EQ(dm.GetScheduleNameById(kMonthly), QStringLiteral("Monthly"));
    EXPECT_EQ(dm.GetScheduleNameByIndex(-1), QString());

    // The monthly name is expected to stay English after this first Translate call and to change
    // only after the second one below.
    dm.Translate(30028, QStringLiteral("Monatlich"));
    EXPECT_EQ(dm.GetScheduleNameById(kMonthly), QStringLiteral("Monthly"));
    dm.Translate(30035, QStringLiteral("Halbj\u00e4hrlich"));
    EXPECT_EQ(dm.GetScheduleNameById(kMonthly), QStringLiteral("Monatlich"));
}
