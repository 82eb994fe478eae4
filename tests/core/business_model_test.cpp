// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/parsed_statement.h"
#include "model/business_model.h"

#include <gtest/gtest.h>

// Add(5) appends a new item even when day 5 already has one, so Count() becomes 2. The GetTotal*
// lookups use only the first item added for that day, which gives 12.5 and not 12.5 + 99 = 111.5.
// A day with no item gives nullptr from GetTotal and 0 from the amount getters.
TEST(DailyTotals, LooksUpTheFirstItemOfADay)
{
    TDailyTotals totals;
    EXPECT_EQ(totals.GetTotal(5), nullptr);
    EXPECT_EQ(totals.GetTotalExpense(5), 0);

    TDailyTotal *first = totals.Add(5);
    first->Expense = 12.5;
    first->Income = 100;
    first->Refund = 3;
    totals.Add(5)->Expense = 99;
    EXPECT_EQ(totals.Count(), 2);
    EXPECT_EQ(totals.GetTotal(5), first);
    EXPECT_EQ(totals.GetTotalExpense(5), 12.5);
    EXPECT_EQ(totals.GetTotalIncome(5), 100);
    EXPECT_EQ(totals.GetTotalRefund(5), 3);
    EXPECT_EQ(totals.GetTotalIncome(6), 0);
}

TEST(CategoryImportPatterns, AddAndInsertGiveEmptyPatterns)
{
    TCategoryImportPatterns patterns;
    TCategoryImportPattern *added = patterns.Add();
    added->Pattern = QStringLiteral("GROCER");
    TCategoryImportPattern *inserted = patterns.Insert(0);
    ASSERT_EQ(patterns.Count(), 2);
    EXPECT_EQ(patterns.Items(0), inserted);
    EXPECT_EQ(patterns.Items(1), added);
    // A pattern made by Insert starts with PatternType 1 and with Id 0, Category 0 and an empty
    // Pattern.
    EXPECT_EQ(inserted->PatternType, 1);
    EXPECT_EQ(inserted->Id, 0);
    EXPECT_EQ(inserted->Category, 0);
    EXPECT_TRUE(inserted->Pattern.isEmpty());
}

TEST(Records, StartEmpty)
{
    const TTransaction transaction;
    EXPECT_EQ(transaction.Id, 0);
    EXPECT_EQ(transaction.ParsedTransaction, nullptr);
    const TSchedule schedule;
    EXPECT_FALSE(schedule.Hold);
    EXPECT_EQ(schedule.EndDate, 0);
    const TCategory category;
    EXPECT_EQ(category.Color, clWindowText);
    EXPECT_EQ(category.BackColor, clWindow);
}

// Run under AddressSanitizer: a leak or a double free fails the test run.
TEST(Records, ATransactionFreesItsStatementEntryAScheduleDoesNot)
{
    {
        // The transaction goes out of scope owning a heap entry; the sanitizer run fails if it is
        // not freed exactly once.
        TTransaction transaction;
        transaction.ParsedTransaction = new TParsedTransaction();
    }
    TParsedTransaction entry;
    {
        TSchedule schedule;
        schedule.ParsedTransaction = &entry;
    }
    entry.SetMemo(QStringLiteral("still alive"));
    EXPECT_EQ(entry.Memo(), QStringLiteral("still alive"));
}
