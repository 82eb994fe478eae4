// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/data_module.h"
#include "support/budget_fixture.h"

#include <gtest/gtest.h>

namespace {

class ImportPatterns : public BudgetTest {
protected:
    // Counts the stored rows of catimle, so each test can compare the database with the in-memory
    // list.
    int storedCount()
    {
        return budget.Value(QStringLiteral("SELECT count(*) FROM catimle")).toInt();
    }
};

} // namespace

TEST_F(ImportPatterns, SearchFindsTheFirstLearnedTextContainedInTheNotes)
{
    // Learned text is trimmed and upper-cased. The search tests the notes case-insensitively for
    // containing each pattern in list order and returns the category of the first hit.
    dm().LearnImportPattern(QStringLiteral("  tesco "), 7);
    dm().LearnImportPattern(QStringLiteral("TESCO METRO"), 8);
    dm().LearnImportPattern(QStringLiteral("Rent"), 9);

    const struct {
        const char *notes;
        int category;
    } cases[] = {
        { "Tesco", 7 },
        { "card payment TESCO METRO london", 7 }, // the earlier, shorter pattern wins
        { "  rent march ", 9 },
        { "Tes", 0 }, // a pattern is never a part of the notes the other way round
        { "", 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(dm().SearchImportPattern(QString::fromUtf8(c.notes)), c.category) << c.notes;
}

TEST_F(ImportPatterns, AnEmptyPatternNeverMatches)
{
    // Whitespace trims to an empty pattern, which matches neither real notes nor empty notes.
    dm().LearnImportPattern(QStringLiteral("   "), 5);
    EXPECT_EQ(dm().SearchImportPattern(QStringLiteral("anything")), 0);
    EXPECT_EQ(dm().SearchImportPattern(QString()), 0);
}

TEST_F(ImportPatterns, LearningTheSameNotesAgainKeepsOnePatternWithTheLatestCategory)
{
    dm().LearnImportPattern(QStringLiteral("Corner Shop"), 3);
    // Both texts normalise to "CORNER SHOP", so the existing pattern takes the new category
    // instead of a second one being added.
    dm().LearnImportPattern(QStringLiteral("  CORNER shop"), 4);

    ASSERT_EQ(dm().CategoryImportPatterns.Count(), 1);
    EXPECT_EQ(dm().CategoryImportPatterns.Items(0)->Category, 4);
    EXPECT_EQ(storedCount(), 1);

    // Reloading from storage checks that the update reached the table as well, not just the
    // in-memory list.
    dm().LoadCategoryImportPatterns();
    ASSERT_EQ(dm().CategoryImportPatterns.Count(), 1);
    EXPECT_EQ(dm().CategoryImportPatterns.Items(0)->Pattern, QStringLiteral("CORNER SHOP"));
    EXPECT_EQ(dm().CategoryImportPatterns.Items(0)->Category, 4);
    EXPECT_EQ(dm().SearchImportPattern(QStringLiteral("corner shop 12")), 4);
}

TEST_F(ImportPatterns, AddReturnsTheExistingPatternUnchanged)
{
    TCategoryImportPattern *first = dm().AddCategoryImportPattern(0, QStringLiteral("Bakery"), 2);
    // Unlike LearnImportPattern, AddCategoryImportPattern returns the matching pattern as it is
    // and keeps its category 2. The positive Id shows the row was stored.
    TCategoryImportPattern *again = dm().AddCategoryImportPattern(0, QStringLiteral("bakery "), 6);
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->Category, 2);
    EXPECT_GT(first->Id, 0);
    EXPECT_EQ(storedCount(), 1);
}

TEST_F(ImportPatterns, LongNotesAreStoredAndFoundByTheirFirst200Characters)
{
    // 150 plus 100 characters are cut to the first 200 when stored. The full notes still contain
    // that cut pattern, so the search finds it.
    const QString longNotes = QString(150, QLatin1Char('a')) + QString(100, QLatin1Char('b'));
    dm().LearnImportPattern(longNotes, 11);
    dm().LoadCategoryImportPatterns();

    ASSERT_EQ(dm().CategoryImportPatterns.Count(), 1);
    EXPECT_EQ(dm().CategoryImportPatterns.Items(0)->Pattern.size(), 200);
    EXPECT_EQ(dm().SearchImportPattern(longNotes), 11);
    // Learning the same long text again finds the cut pattern.
    dm().LearnImportPattern(longNotes, 12);
    EXPECT_EQ(dm().CategoryImportPatterns.Count(), 1);
    EXPECT_EQ(storedCount(), 1);
}

TEST_F(ImportPatterns, LoadingReadsStoredRowsUpperCasedAndTrimmed)
{
    // The rows are written directly to the table to test loading alone. The vorder values put
    // "gas" (1) before " water board " (2).
    budget.Sql(QStringLiteral("INSERT INTO catimle (patterntype, pattern, catid, vorder) VALUES "
                              "(0, ' water board ', 21, 2), (0, 'gas', 22, 1)"));
    dm().LoadCategoryImportPatterns();

    ASSERT_EQ(dm().CategoryImportPatterns.Count(), 2);
    EXPECT_EQ(dm().CategoryImportPatterns.Items(0)->Pattern, QStringLiteral("GAS"));
    EXPECT_EQ(dm().CategoryImportPatterns.Items(1)->Pattern, QStringLiteral("WATER BOARD"));
    EXPECT_EQ(dm().SearchImportPattern(QStringLiteral("Water Board DD")), 21);
}

TEST_F(ImportPatterns, APatternOfADeletedCategoryStillAssignsItsId)
{
    TCategory category;
    category.Name = QStringLiteral("Pets");
    category.CategoryType = ctpExpense;
    const int pets = dm().AddCategory(&category, true);
    dm().LearnImportPattern(QStringLiteral("vet"), pets);
    // Deleting the category leaves its pattern in place, and the search still returns the id of
    // the deleted category.
    dm().DeleteCategory(pets);
    dm().LoadCategoryImportPatterns();
    EXPECT_EQ(dm().SearchImportPattern(QStringLiteral("VET CLINIC")), pets);
}
