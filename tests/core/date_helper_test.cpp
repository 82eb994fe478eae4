// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/date_helper.h"

#include <gtest/gtest.h>

// The order argument is both input and output. ConvertDate tries the given order first and then
// the default ones. On success it writes the date and the order that fitted, and on failure it
// changes neither. For example, "31.12.2010" under m/d/y gives month 31, which fails, so d/m/y is
// tried and fits. An unknown order starts from the default list, so "03/04/2010" reads as m/d/y.
TEST(DateHelper, ConvertDateTriesTheExpectedOrderFirstThenTheOthers)
{
    struct Case {
        const char *text;
        const char *startOrder;
        TDateTime date; // 0: no order fits
        const char *fittedOrder;
    };
    const Case cases[] = {
        { "31.12.2010", "m/d/y", EncodeDate(2010, 12, 31), "d/m/y" },
        { "2010-12-31", "m/d/y", EncodeDate(2010, 12, 31), "y/m/d" },
        { "12/31/2010 10:30:00", "m/d/y", EncodeDate(2010, 12, 31), "m/d/y" },
        { "5 Mar 2011", "m/d/y", EncodeDate(2011, 3, 5), "d/m/y" },
        { "1/ 5'10", "m/d/y", EncodeDate(2010, 1, 5), "m/d/y" },
        { "1/ 5'10", "d/m/y", EncodeDate(2010, 5, 1), "d/m/y" },
        { "03/04/2010", "D/M/Y", EncodeDate(2010, 4, 3), "d/m/y" }, // letter case does not matter
        { "03/04/2010", "no such order", EncodeDate(2010, 3, 4), "m/d/y" },
        { "2010/JANU/7", "y/m/d", EncodeDate(2010, 1, 7), "y/m/d" },
        { "12/2010", "m/d/y", 0, "" },
        { "02/30/2011", "m/d/y", 0, "" },
        { "31/02/2020", "d/m/y", 0, "" },
        { "20231301", "y/m/d", 0, "" },
        { "1//5/10", "m/d/y", 0, "" },
        { "0/0/10", "m/d/y", 0, "" },
        { "5/-3/10", "d/m/y", 0, "" },
        { "", "m/d/y", 0, "" },
        { "99999999999/1/1", "m/d/y", 0, "" },
        { "1/1/10000", "m/d/y", 0, "" },
    };
    for (const Case &c : cases) {
        // The date starts at -1, so the test can see whether a failed conversion wrote to it.
        TDateTime date = -1;
        // The order is copied into a QString because ConvertDate overwrites it on success.
        QString order = c.startOrder;
        const bool converted = TDateHelper::ConvertDate(QString(c.text), date, order);
        EXPECT_EQ(converted, c.date != 0) << c.text;
        if (c.date != 0) {
            EXPECT_EQ(date, c.date) << c.text;
            EXPECT_EQ(order, c.fittedOrder) << c.text;
        } else {
            EXPECT_EQ(date, -1) << c.text; // untouched on failure
            EXPECT_EQ(order, c.startOrder) << c.text;
        }
    }
}

TEST(DateHelper, TwoDigitYearsPivotAtFifty)
{
    // Years of up to two digits pivot at 50: 0 to 49 become 2000 to 2049 and 50 to 99 become 1950
    // to 1999. Three digits are taken as written, so 100 stays 100.
    const std::pair<const char *, int> cases[] = { { "1/1/10", 2010 }, { "1/1/49", 2049 },
        { "1/1/50", 1950 }, { "1/1/0", 2000 }, { "1/1/99", 1999 }, { "1/1/100", 100 } };
    for (const auto &[text, year] : cases) {
        TDateTime date = 0;
        QString order = "m/d/y";
        ASSERT_TRUE(TDateHelper::ConvertDate(QString(text), date, order)) << text;
        EXPECT_EQ(YearOf(date), year) << text;
    }
}

TEST(DateHelper, LocateMonthFindsPartsOfTheLocaleMonthNames)
{
    // A month is found when the text, ignoring case, starts one of the locale month names. "Ma"
    // gives 3 because March is met before May. "Sept" is longer than the short name and still
    // matches. Empty text and text that starts no name give 0.
    const std::pair<const char *, int> cases[] = { { "Jan", 1 }, { "JANU", 1 }, { "jan", 1 },
        { "Ma", 3 }, { "december", 12 }, { "Sept", 9 }, { "", 0 }, { "xyz", 0 }, { "13", 0 } };
    for (const auto &[text, month] : cases)
        EXPECT_EQ(TDateHelper::LocateMonth(QString(text)), month) << text;
}

TEST(DateHelper, OrdersAndSeparatorsAreFixedLists)
{
    EXPECT_EQ(TDateHelper::GetDefaultDateFormats(), QStringList({ "m/d/y", "d/m/y", "y/m/d" }));
    // A negative index clamps to the first order, while an index past the end gives an empty
    // string instead.
    EXPECT_EQ(TDateHelper::GetDateFormatByIndex(-3), "m/d/y");
    EXPECT_EQ(TDateHelper::GetDateFormatByIndex(1), "d/m/y");
    EXPECT_EQ(TDateHelper::GetDateFormatByIndex(3), "");
    // The C locale writes dates without a separator of its own.
    EXPECT_EQ(TDateHelper::GetDateSeparators(), QStringList({ "/", "-", ".", "'" }));
}
