// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/query.h"
#include "data/transaction_search.h"
#include "data/transaction_words.h"
#include "support/budget_fixture.h"

#include <gtest/gtest.h>

namespace {

// Five transactions cover the search rules. The Food category, in group Home, has an expense, a
// refund and a row with a time of day. One row has no category (catid 0), and one row starts with
// a letter beyond ASCII. The notes hold '%' and '_' to show that these are matched as plain
// letters.
class TransactionSearch : public BudgetTest {
protected:
    void SetUp() override
    {
        food = addCategory(QStringLiteral("Food"), ctpExpense);
        salary = addCategory(QStringLiteral("Salary"), ctpIncome);
        budget.Sql(QStringLiteral("UPDATE categories SET groupname='Home' WHERE name='Food'"));
        insertRow("2023-12-31", 0, 12.5, food, "Bakery 100% rye", ttExpense);
        insertRow("2024-01-01", 0, 120, food, "Plumber_visit", ttExpense);
        insertRow("2024-01-15 18:30:00", 2000, 0, salary, "January pay", ttIncome);
        insertRow("2024-01-31", 0, 112, 0, "Über taxi", ttExpense);
        insertRow("2024-02-01", 7.25, 0, food, "bakery refund", ttRefund);
    }

    // Writes a row with raw SQL, bypassing the module, with atid 0. The date text is stored as
    // given, time of day included.
    void insertRow(
        const char *tdate, double inflow, double outflow, int catid, const char *notes, int type)
    {
        dm().dbConnection.Execute(
            QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, "
                           "notes, atid) VALUES (:d, :i, :o, :c, :t, :n, 0)"),
            { { QStringLiteral(":d"), QString::fromUtf8(tdate) }, { QStringLiteral(":i"), inflow },
                { QStringLiteral(":o"), outflow }, { QStringLiteral(":c"), catid },
                { QStringLiteral(":t"), type },
                { QStringLiteral(":n"), QString::fromUtf8(notes) } });
    }
    // Returns the id of the new category, which is used as catid in the rows.
    int addCategory(const QString &name, int type)
    {
        TCategory category;
        category.Name = name;
        category.CategoryType = type;
        return dm().AddCategory(&category, true);
    }
    // Runs a search and collects the notes column in the order of the rows. Every expected list
    // below is in ascending date order.
    QStringList foundNotes(const TTransactionSearch &search)
    {
        const std::unique_ptr<TQuery> found = FindTransactions(dm(), search);
        QStringList notes;
        const int field = found->FieldIndex(QStringLiteral("notes"));
        for (int recNo = 0; recNo < found->RecordCount(); ++recNo)
            notes << found->ValueAt(recNo, field).toString();
        return notes;
    }

    int food = 0;
    int salary = 0;
};

// Builds a search where only Text is set and every other condition keeps its default.
TTransactionSearch text(const char *typed)
{
    TTransactionSearch search;
    search.Text = QString::fromUtf8(typed);
    return search;
}

} // namespace

TEST_F(TransactionSearch, ConditionsFindWhatThePageSearchBoxWouldAndNarrowIt)
{
    const QString bakery = QStringLiteral("Bakery 100% rye");
    const QString plumber = QStringLiteral("Plumber_visit");
    const QString pay = QStringLiteral("January pay");
    const QString taxi = QStringLiteral("Über taxi");
    const QString refund = QStringLiteral("bakery refund");
    const QStringList all { bakery, plumber, pay, taxi, refund };
    // Takes the search by value, applies the change and returns the copy. Each case therefore
    // starts from its own fresh text("").
    auto with = [](TTransactionSearch search, auto change) {
        change(search);
        return search;
    };
    struct Case {
        const char *what;
        TTransactionSearch search;
        QStringList expected;
    };
    // The searched text joins the category name and the notes with "_@_". For example,
    // "salary_@_january pay" is the only one holding "ry_@_jan". Amounts match only at their
    // start: "12" finds 12.5 and 120 but not 112, and "2" finds only 2000. "y_1" finds nothing,
    // because the bakery notes hold "y 1".
    const Case cases[] = {
        { "no condition", text(""), all },
        { "notes, any letter case, trimmed", text("  BAKERY "), { bakery, refund } },
        { "category name", text("foo"), { bakery, plumber, refund } },
        { "inside a word", text("lumb"), { plumber } },
        { "end of one word and start of the next", text("ry 1"), { bakery } },
        { "amount beginning, never inside", text("2"), { pay } },
        { "end of a name and start of the notes", text("ry_@_jan"), { pay } },
        { "percent sign is a letter", text("100%"), { bakery } },
        { "underscore is a letter", text("r_v"), { plumber } },
        { "underscore is no wildcard", text("y_1"), {} },
        { "letters beyond ASCII in any case", text("über"), { taxi } },
        { "amount beginning", text("12"), { bakery, plumber } },
        { "amount with decimals", text("7.2"), { refund } },
        { "amount of a whole number", text("2000"), { pay } },
        { "nothing matches", text("dentist"), {} },
        { "days, both ends included, time of day ignored",
            with(text(""),
                [](TTransactionSearch &s) {
                    // Pay, at 18:30 on 15 January, and taxi, on the last day, are both inside this
                    // range. The bakery row on 31 December and the refund on 1 February are
                    // outside it.
                    s.FromDay = EncodeDate(2024, 1, 1);
                    s.ToDay = EncodeDate(2024, 1, 31);
                }),
            { plumber, pay, taxi } },
        { "only a start day",
            with(text(""), [](TTransactionSearch &s) { s.FromDay = EncodeDate(2024, 1, 31); }),
            { taxi, refund } },
        { "type", with(text(""), [](TTransactionSearch &s) { s.Type = ttRefund; }), { refund } },
        { "without a category", with(text(""), [](TTransactionSearch &s) { s.CategoryId = 0; }),
            { taxi } },
        { "category", with(text(""), [this](TTransactionSearch &s) { s.CategoryId = salary; }),
            { pay } },
        { "group", with(text(""), [](TTransactionSearch &s) { s.Group = QStringLiteral("Home"); }),
            { bakery, plumber, refund } },
        { "amount range over in and out, both ends included",
            with(text(""),
                [](TTransactionSearch &s) {
                    // Each row is tested on its inflow or its outflow. 7.25, 12.5 and 112 fall
                    // within the range. 120 and 2000 do not.
                    s.MinAmount = 7.25;
                    s.MaxAmount = 112;
                }),
            { bakery, taxi, refund } },
        { "text and conditions together",
            with(text("bakery"), [](TTransactionSearch &s) { s.Type = ttExpense; }), { bakery } },
    };
    // Through the word index and reading every transaction, the same rows.
    for (const bool useIndex : { true, false })
        for (Case c : cases) {
            // Each case runs twice, once through the word index and once by reading every row, and
            // both runs must return the same notes.
            c.search.UseWordIndex = useIndex;
            EXPECT_EQ(foundNotes(c.search).join(u'|'), c.expected.join(u'|'))
                << c.what << (useIndex ? " (index)" : " (reading all)");
        }
}

TEST_F(TransactionSearch, TotalsCountAndSumTheFoundRows)
{
    const std::unique_ptr<TQuery> found = FindTransactions(dm(), text("bakery"));
    // FoundTotals counts the rows and sums their amounts. The bakery expense and the bakery refund
    // give Out 12.5 and In 7.25.
    const TFoundTotals totals = FoundTotals(*found);
    EXPECT_EQ(totals.Count, 2);
    EXPECT_DOUBLE_EQ(totals.In, 7.25);
    EXPECT_DOUBLE_EQ(totals.Out, 12.5);
}

TEST_F(TransactionSearch, OnlyTheLatestRowsAreLoadedWhileTheTotalsCountAllFound)
{
    TTransactionSearch search = text("");
    // Only the latest two rows by date are loaded, but the totals cover all five: In = 2000 + 7.25
    // and Out = 12.5 + 120 + 112 = 244.5.
    search.MaxRows = 2;
    const auto found = std::make_unique<TQuery>(&dm().dbConnection, QStringLiteral("quFound"));
    TFoundTotals totals = RunTransactionSearch(dm(), *found, search);
    EXPECT_EQ(totals.Count, 5);
    EXPECT_DOUBLE_EQ(totals.In, 2007.25);
    EXPECT_DOUBLE_EQ(totals.Out, 244.5);
    const int notes = found->FieldIndex(QStringLiteral("notes"));
    ASSERT_EQ(found->RecordCount(), 2);
    EXPECT_EQ(found->ValueAt(0, notes).toString(), QStringLiteral("Über taxi"));
    EXPECT_EQ(found->ValueAt(1, notes).toString(), QStringLiteral("bakery refund"));

    // The text is tested in the query, so the limit and the totals follow it.
    search.Text = QStringLiteral("foo");
    // "foo" matches the three Food rows. Out is 12.5 + 120 = 132.5, since the refund has only
    // inflow. The two latest are plumber and the refund.
    totals = RunTransactionSearch(dm(), *found, search);
    EXPECT_EQ(totals.Count, 3);
    EXPECT_DOUBLE_EQ(totals.Out, 132.5);
    ASSERT_EQ(found->RecordCount(), 2);
    EXPECT_EQ(found->ValueAt(0, notes).toString(), QStringLiteral("Plumber_visit"));
}

TEST_F(TransactionSearch, AnIndexBuiltInStepsGoesOnAfterReopeningAndKeepsRowsChangedMeanwhile)
{
    TDatabase &db = dm().dbConnection;
    // Each step indexes at most two rows. The progress is kept in transaction_words_progress,
    // which survives the restart below.
    EXPECT_EQ(StepTransactionWords(db, 2), TWordsState::Building); // made, still empty
    EXPECT_EQ(StepTransactionWords(db, 2), TWordsState::Building); // the first two rows
    // Bakery is among the rows already indexed, so this change must reach the index later through
    // the pending list.
    budget.Sql(QStringLiteral("UPDATE transactions SET notes='Electrician' WHERE notes LIKE "
                              "'Bakery 100%'"));
    budget.Restart();
    TDatabase &reopened = dm().dbConnection;
    EXPECT_GT(
        budget.Value(QStringLiteral("SELECT last FROM transaction_words_progress")).toInt(), 0);
    // This row lies past the progress mark, so the remaining steps index it.
    insertRow("2024-03-01", 0, 80, food, "Plumber again", ttExpense);
    int steps = 0;
    TWordsState state = TWordsState::Building;
    while (state == TWordsState::Building && steps < 10) {
        state = StepTransactionWords(reopened, 2);
        ++steps;
    }
    EXPECT_EQ(state, TWordsState::Ready);
    EXPECT_EQ(steps, 3); // four rows left, then the end with the rows changed meanwhile
    EXPECT_EQ(budget.Value(QStringLiteral("SELECT count(*) FROM transaction_words_pending")), 0);
    EXPECT_EQ(foundNotes(text("electric")), QStringList { QStringLiteral("Electrician") });
    EXPECT_EQ(foundNotes(text("plumb")),
        (QStringList { QStringLiteral("Plumber_visit"), QStringLiteral("Plumber again") }));
}

TEST_F(TransactionSearch, RowsWrittenAfterTheIndexWasBuiltAreFoundByTheirNewNotes)
{
    // The first search builds the index, which the next check confirms by the table's presence.
    ASSERT_EQ(foundNotes(text("plumber")), QStringList { QStringLiteral("Plumber_visit") });
    ASSERT_EQ(budget.Value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                          "name='transaction_words'")),
        1);
    // Written as another program would: only the triggers know.
    insertRow("2024-03-01", 0, 80, food, "Plumber again", ttExpense);
    budget.Sql(
        QStringLiteral("UPDATE transactions SET notes='Electrician' WHERE notes='Plumber_visit'"));
    // Amounts are indexed as well: after the change, 99.5 finds the taxi and the old 112 finds
    // nothing.
    budget.Sql(QStringLiteral("UPDATE transactions SET outflow=99.5 WHERE notes='Über taxi'"));
    EXPECT_EQ(foundNotes(text("plumber")), QStringList { QStringLiteral("Plumber again") });
    EXPECT_EQ(foundNotes(text("electric")), QStringList { QStringLiteral("Electrician") });
    EXPECT_EQ(foundNotes(text("99.5")), QStringList { QStringLiteral("Über taxi") });
    EXPECT_EQ(foundNotes(text("112")), QStringList {});

    // An index that missed changes while its trigger was gone is built again.
    budget.Sql(QStringLiteral("DROP TRIGGER transaction_words_update"));
    budget.Sql(QStringLiteral("UPDATE transactions SET notes='Roofer' WHERE notes='Electrician'"));
    // Without the update trigger, "Roofer" could only be found if the search noticed the missing
    // trigger and built the index again first.
    EXPECT_EQ(foundNotes(text("roofer")), QStringList { QStringLiteral("Roofer") });
}

TEST_F(TransactionSearch, ASearchRunsAgainIntoTheSameRows)
{
    const std::unique_ptr<TQuery> found = FindTransactions(dm(), text("bakery"));
    const int notes = found->FieldIndex(QStringLiteral("notes"));
    // The second search replaces the rows of the same query.
    RunTransactionSearch(dm(), *found, text("taxi"));
    ASSERT_EQ(found->RecordCount(), 1);
    EXPECT_EQ(found->ValueAt(0, notes).toString(), QStringLiteral("Über taxi"));
    // The inflow column keeps the display label the module gives it, even after the search runs
    // again.
    EXPECT_EQ(found->FieldByName(QStringLiteral("inflow"))->DisplayLabel, dm().Text(30006));
}

TEST_F(TransactionSearch, UndoAndRedoOnAFileWithTheIndexKeepItsFindingsRight)
{
    // The word searched for does not matter; the search only makes the index exist.
    foundNotes(text("x"));
    // Opened again, the undo history meets the index among the file's tables.
    budget.Restart();
    TTransaction t;
    t.Date = EncodeDate(2024, 4, 1);
    t.TransactionType = ttExpense;
    t.Category = food;
    t.AmountOut = 31;
    t.Notes = QStringLiteral("Chimney sweep");
    ASSERT_GT(dm().AddTransactionToDB(&t), 0);
    EXPECT_EQ(foundNotes(text("sweep")), QStringList { t.Notes });
    // Undo removes the row and its words, and redo brings both back.
    ASSERT_TRUE(dm().UndoLastStep().Done);
    EXPECT_EQ(foundNotes(text("sweep")), QStringList {});
    ASSERT_TRUE(dm().RedoLastStep().Done);
    EXPECT_EQ(foundNotes(text("sweep")), QStringList { t.Notes });
    // After redo, the history holds exactly the one add step again.
    EXPECT_EQ(dm().History.UndoCount(), 1);
}

TEST_F(TransactionSearch, CompactionAndAPasswordCarryTheIndexAlong)
{
    foundNotes(text("x"));
    // The index must survive compaction followed by InitData, and then a password change followed
    // by LoadDatabase. Rows added after both steps are still found through the triggers.
    ASSERT_TRUE(dm().CompactDatabase());
    dm().InitData();
    EXPECT_EQ(foundNotes(text("plumb")), QStringList { QStringLiteral("Plumber_visit") });
    ASSERT_TRUE(dm().SetDBPassword(QStringLiteral("secret")));
    dm().LoadDatabase();
    insertRow("2024-03-01", 0, 80, food, "Plumber again", ttExpense);
    EXPECT_EQ(foundNotes(text("plumb")),
        (QStringList { QStringLiteral("Plumber_visit"), QStringLiteral("Plumber again") }));
    EXPECT_EQ(budget.Value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE "
                                          "'transaction_words%' AND type IN ('table','trigger')")),
        4 + 4); // the index, its four tables of its own, the pending list and two triggers
}
