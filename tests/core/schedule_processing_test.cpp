// SPDX-License-Identifier: GPL-3.0-or-later
// Due occurrences of recurring transactions: which dates are offered, what
// approving stores, how the next date moves, and the count of due held items.
#include "support/budget_fixture.h"

#include <optional>

namespace {

// Kind numbers as stored in the stype column; rows of kind kRandom are never offered as due.
constexpr int kDaily = 0, kWeekly = 1, kMonthly = 4, kRandom = 6;

// A day relative to today, as the budget file stores it.
QString day(int offset) { return DateToIsoText(Today() + offset); }

// Turns offsets into the same ISO texts that offered() and storedDates() return, so expected and
// actual lists compare as strings.
QStringList days(std::initializer_list<int> offsets)
{
    QStringList list;
    for (int offset : offsets)
        list << day(offset);
    return list;
}

// Input for addRow. Dates are offsets from today so the tests do not depend on the day they run;
// hold is stored as given, 1 for a held row.
struct TRow {
    TRow(int kind, std::optional<int> next, std::optional<int> end = std::nullopt, int hold = 0,
        const QString &notes = QStringLiteral("rent"))
        : kind(kind)
        , next(next)
        , end(end)
        , hold(hold)
        , notes(notes)
    {
    }
    int kind;
    std::optional<int> next; // days from today; none: no next date
    std::optional<int> end; // days from today; none: no end
    int hold;
    QString notes;
};

class ScheduleProcessingTest : public BudgetTest {
protected:
    // Every row gets outflow 12.5, category 7 and type id 1, which
    // AnOccurrenceCarriesTheRecurringValues reads back. A missing next or end date is bound as an
    // empty QVariant, so it is stored as NULL. Returns the new atid.
    int addRow(const TRow &row)
    {
        dm().dbConnection.Execute(
            QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, "
                           "typeid, notes, hold) VALUES (:next, :end, :kind, 0, 12.5, 7, 1, "
                           ":notes, :hold)"),
            { { QStringLiteral(":next"), row.next ? day(*row.next) : QVariant() },
                { QStringLiteral(":end"), row.end ? day(*row.end) : QVariant() },
                { QStringLiteral(":kind"), row.kind }, { QStringLiteral(":notes"), row.notes },
                { QStringLiteral(":hold"), row.hold } });
        return static_cast<int>(dm().dbConnection.LastInsertId());
    }

    // The dates offered for one recurring transaction (all when atid is 0).
    QStringList offered(int atid)
    {
        QStringList dates;
        // TryProcessSchedule passes each due occurrence to the callback and returns how many there
        // were; the check below ties that count to the number of callbacks.
        const int count = dm().TryProcessSchedule(
            [&dates](std::unique_ptr<TTransaction> t) { dates << DateToIsoText(t->Date); }, atid);
        EXPECT_EQ(count, dates.size());
        return dates;
    }

    QString storedNext(int atid)
    {
        // Reads tnext from the file itself rather than from the in-memory table, so it shows what
        // approving wrote.
        return budget.Value(QStringLiteral("SELECT tnext FROM schedule WHERE atid=%1").arg(atid))
            .toString();
    }

    QStringList storedDates(int atid)
    {
        // Ordered by tid, so the dates come out in the order they were stored, which the "newest
        // first" case below depends on.
        TStatement rows(dm().dbConnection,
            QStringLiteral("SELECT tdate FROM transactions WHERE atid=:atid ORDER BY tid"));
        rows.Bind(QStringLiteral(":atid"), atid);
        QStringList dates;
        while (rows.Step())
            dates << rows.ColumnValue(0).toString();
        return dates;
    }

    // Approves the occurrences at the given positions, optionally editing the
    // first offered one before.
    void approve(std::vector<int> positions, std::function<void(TTransaction &)> edit = nullptr)
    {
        // Replaces the approval hook. The hook gets the offered occurrences, may edit the first
        // one in place, and returns the positions to store. positions and edit are captured by
        // value because the hook is called after approve() has returned.
        budget.hooks.OnApproveTransactions
            = [positions, edit](const std::vector<TTransaction *> &offered) {
                  if (edit)
                      edit(*offered.front());
                  return positions;
              };
    }
};

} // namespace

TEST_F(ScheduleProcessingTest, OffersEveryDueDateUpToTodayAndNotPastTheEnd)
{
    struct Case {
        const char *name;
        TRow row;
        QStringList expected;
    };
    // For a weekly row three weeks overdue, every date up to and including today is offered. An
    // end date cuts off later dates: with end -10, -6 is past it, and an end that falls on an
    // occurrence still includes that occurrence. A next date after the end, a future date, a held
    // row, a random row, a missing next date and the unknown kind 20 all offer nothing.
    const Case cases[] = {
        { "weekly, three weeks overdue", { kWeekly, -21 }, days({ -21, -14, -7, 0 }) },
        { "end date ten days ago", { kWeekly, -20, -10 }, days({ -20, -13 }) },
        { "end date on an occurrence", { kWeekly, -14, -7 }, days({ -14, -7 }) },
        { "run out", { kWeekly, -3, -5 }, {} },
        { "due tomorrow", { kWeekly, 1 }, {} },
        { "held", { kWeekly, -1, std::nullopt, 1 }, {} },
        { "random", { kRandom, -5 }, {} },
        { "no next date", { kWeekly, std::nullopt }, {} },
        { "unknown kind", { 20, -5 }, {} },
    };
    QStringList all;
    for (const Case &c : cases) {
        const int atid = addRow(c.row);
        EXPECT_EQ(offered(atid), c.expected) << c.name;
        all << c.expected;
    }
    // atid 0 offers every row's dates, concatenated in the order the rows were added; an atid with
    // no row offers nothing.
    EXPECT_EQ(offered(0), all) << "all rows in table order";
    EXPECT_TRUE(offered(9999).isEmpty()) << "a recurring transaction that does not exist";
}

TEST_F(ScheduleProcessingTest, AnOccurrenceCarriesTheRecurringValues)
{
    const int atid = addRow({ kWeekly, 0 });
    std::vector<std::unique_ptr<TTransaction>> found;
    dm().TryProcessSchedule(
        [&found](std::unique_ptr<TTransaction> t) { found.push_back(std::move(t)); }, atid);
    ASSERT_EQ(found.size(), 1u);
    const TTransaction &t = *found.front();
    EXPECT_EQ(t.Date, Today());
    EXPECT_EQ(t.AmountOut, 12.5);
    EXPECT_EQ(t.AmountIn, 0);
    EXPECT_EQ(t.Category, 7);
    EXPECT_EQ(t.TransactionType, ttExpense);
    EXPECT_EQ(t.Notes, QStringLiteral("rent"));
    EXPECT_EQ(t.AutoId, atid);
    EXPECT_EQ(t.AutoScheduleId, kWeekly);
    // Trying only builds occurrences; neither tnext nor the transactions table changes.
    EXPECT_EQ(storedNext(atid), day(0)) << "trying stores nothing";
    EXPECT_EQ(budget.Value(QStringLiteral("SELECT count(*) FROM transactions")).toInt(), 0);
}

TEST_F(ScheduleProcessingTest, OccurrencesAreWholeDaysAndALongBacklogIsCut)
{
    // Monthly from Jan 31 goes Feb 28, then Mar 28. Each step starts from the previous date, which
    // was clamped in February, so the 31st is not restored. Each date is a whole day, with no time
    // part.
    budget.Sql(QStringLiteral("INSERT INTO schedule (tnext, stype, hold) VALUES "
                              "('2023-01-31', 4, 0)"));
    const QStringList monthly = offered(static_cast<int>(dm().dbConnection.LastInsertId()));
    ASSERT_GE(monthly.size(), 3);
    EXPECT_EQ(monthly.mid(0, 3),
        QStringList({ QStringLiteral("2023-01-31"), QStringLiteral("2023-02-28"),
            QStringLiteral("2023-03-28") }));

    // 1500 days of daily backlog are cut to 1000 occurrences, keeping the oldest: -1500 through
    // -501.
    const int daily = addRow({ kDaily, -1500 });
    const QStringList backlog = offered(daily);
    ASSERT_EQ(backlog.size(), 1000);
    EXPECT_EQ(backlog.front(), day(-1500));
    EXPECT_EQ(backlog.back(), day(-501));
}

TEST_F(ScheduleProcessingTest, ApprovingStoresTheChosenOccurrencesAndMovesTheNextDateOn)
{
    // A weekly recurring transaction three weeks overdue offers 4 occurrences.
    struct Case {
        const char *name;
        std::vector<int> approved;
        std::function<void(TTransaction &)> edit;
        QStringList stored;
        int next; // days from today
        QStringList offeredAfter;
    };
    // The next date ends one week after the latest stored occurrence. Approving only position 1
    // (-14) moves it to -7, so -21 is never offered again. Storing 3, 2, 1, 0 in that order keeps
    // that order in the table, yet next still ends at +7 because an earlier date does not move it
    // back. An occurrence edited to +3 moves next to +10.
    const Case cases[] = {
        { "all", { 0, 1, 2, 3 }, nullptr, days({ -21, -14, -7, 0 }), 7, {} },
        { "none", {}, nullptr, {}, -21, days({ -21, -14, -7, 0 }) },
        { "the oldest", { 0 }, nullptr, days({ -21 }), -14, days({ -14, -7, 0 }) },
        { "a later one skips the earlier for good", { 1 }, nullptr, days({ -14 }), -7,
            days({ -7, 0 }) },
        { "newest first never moves it back", { 3, 2, 1, 0 }, nullptr, days({ 0, -7, -14, -21 }), 7,
            {} },
        { "edited to a later date", { 0 },
            [](TTransaction &t) {
                t.Date = Today() + 3;
                t.AmountOut = 99;
            },
            days({ 3 }), 10, {} },
    };
    for (const Case &c : cases) {
        // Each case gets a fresh row, because approving changes tnext.
        const int atid = addRow({ kWeekly, -21 });
        approve(c.approved, c.edit);
        const int lastId = dm().ApproveScheduledTransactions(atid);
        EXPECT_EQ(storedDates(atid), c.stored) << c.name;
        EXPECT_EQ(storedNext(atid), day(c.next)) << c.name;
        EXPECT_EQ(offered(atid), c.offeredAfter) << c.name;
        // The return value is 0 when nothing is stored; otherwise it is expected to be the highest
        // tid, the last transaction added.
        if (c.stored.isEmpty()) {
            EXPECT_EQ(lastId, 0) << c.name;
        } else {
            EXPECT_EQ(lastId, budget.Value(QStringLiteral("SELECT max(tid) FROM transactions")))
                << c.name;
        }
    }
    // Only the edited case stores on day +3, so this reads the amount that the hook set.
    EXPECT_EQ(dm().dbConnection
                  .QueryValue(QStringLiteral("SELECT outflow FROM transactions WHERE tdate=:d"),
                      { { QStringLiteral(":d"), day(3) } })
                  .toDouble(),
        99)
        << "the edited amount is stored";
}

TEST_F(ScheduleProcessingTest, NothingDueShowsNoApprovalWindow)
{
    addRow({ kWeekly, 2 });
    addRow({ kWeekly, -1, std::nullopt, 1 });
    addRow({ kRandom, -5 });
    approve({ 0 });
    // None of the three rows is due, so no approval window opens and the hook's position 0 stores
    // nothing.
    EXPECT_EQ(dm().ApproveScheduledTransactions(0), 0);
    EXPECT_EQ(budget.hooks.ApprovalWindows, 0);
    EXPECT_EQ(budget.Value(QStringLiteral("SELECT count(*) FROM transactions")).toInt(), 0);
}

TEST_F(ScheduleProcessingTest, AddScheduledTransactionStoresAWholeNextDay)
{
    budget.Sql(QStringLiteral("INSERT INTO schedule (tnext, stype, hold) VALUES "
                              "('2023-01-31', 4, 0)"));
    TTransaction t;
    t.Date = EncodeDate(2023, 1, 31);
    t.TransactionType = ttExpense;
    t.AmountOut = 5;
    t.AutoId = static_cast<int>(dm().dbConnection.LastInsertId());
    t.AutoScheduleId = kMonthly;
    // Cleared first so the check below shows that AddScheduledTransaction sets Dirty itself.
    dm().Dirty = false;
    EXPECT_GT(dm().AddScheduledTransaction(&t), 0);
    // Monthly from Jan 31 stores Feb 28 as a date without a time part.
    EXPECT_EQ(storedNext(t.AutoId), QStringLiteral("2023-02-28"));
    EXPECT_TRUE(dm().Dirty);

    // With the file closed, all three calls return 0, and TryProcessSchedule is not expected to
    // call the null callback.
    dm().DBConnectionClose();
    EXPECT_EQ(dm().AddScheduledTransaction(&t), 0);
    EXPECT_EQ(dm().TryProcessSchedule(nullptr, 0), 0);
    EXPECT_EQ(dm().ApproveScheduledTransactions(0), 0);
}

TEST_F(ScheduleProcessingTest, DueCountCountsHeldItemsThatHaveComeDue)
{
    // Held rows count when their next date is today or earlier and not past their end: yesterday,
    // today, and one ending on its own due day make 3. A held row due tomorrow, a run-out one, a
    // held random one and the regular row do not count.
    addRow({ kWeekly, -1, std::nullopt, 1, QStringLiteral("gym") });
    addRow({ kWeekly, 0, std::nullopt, 1 });
    addRow({ kWeekly, -2, -2, 1 });
    addRow({ kWeekly, 1, std::nullopt, 1 }); // not yet due
    addRow({ kWeekly, -1, -3, 1 }); // run out
    addRow({ kRandom, -1, std::nullopt, 1 });
    const int regular = addRow({ kWeekly, -1 });
    dm().RefreshRecurring(0);
    // The current row is put on the regular row so the test can show that counting does not move
    // it.
    ASSERT_TRUE(dm().tmSchedule->Locate(QStringLiteral("atid"), regular));

    EXPECT_EQ(dm().getDueScheduleCount(), 3);
    EXPECT_EQ(dm().tmSchedule->FieldByName(QStringLiteral("atid"))->AsInteger(), regular)
        << "the current row is kept";
    // The search ignores case: "GYM" matches the notes "gym".
    dm().SetViewFilter(Tdm::veSchedule, QStringLiteral("GYM"));
    EXPECT_EQ(dm().getDueScheduleCount(), 1) << "only rows passing the search count";

    dm().DBConnectionClose();
    EXPECT_EQ(dm().getDueScheduleCount(), 0);
}

TEST_F(ScheduleProcessingTest, HeldAndRandomItemsAreStoredOnlyOnDemand)
{
    const int held = addRow({ kWeekly, -1, std::nullopt, 1 });
    const int random = addRow({ kRandom, -5 });
    // Held and random rows never reach the approval window.
    EXPECT_EQ(dm().ApproveScheduledTransactions(0), 0);
    EXPECT_EQ(budget.hooks.ApprovalWindows, 0);

    // On demand the item becomes one transaction of its own values.
    dm().RefreshRecurring(0);
    for (const int atid : { held, random }) {
        ASSERT_TRUE(dm().tmSchedule->Locate(QStringLiteral("atid"), atid));
        TSchedule s;
        ASSERT_TRUE(dm().FillSchedule(&s));
        TTransaction t;
        // Preset to show that FillTransactionFromSchedule leaves the field unchanged.
        t.AutoScheduleId = 42;
        dm().FillTransactionFromSchedule(&s, &t);
        EXPECT_EQ(t.AutoId, atid);
        EXPECT_EQ(t.Date, s.Date);
        EXPECT_EQ(t.AmountOut, 12.5);
        EXPECT_EQ(t.Category, 7);
        EXPECT_EQ(t.Notes, QStringLiteral("rent"));
        EXPECT_EQ(t.AutoScheduleId, 42) << "left as it was";
        // Storing the filled transaction adds exactly one transaction linked to that atid.
        EXPECT_GT(dm().AddTransactionToDB(&t), 0);
        EXPECT_EQ(storedDates(atid).size(), 1);
    }
}

TEST_F(ScheduleProcessingTest, ProcessScheduleStoresEachDueOccurrenceOnce)
{
    const int weekly = addRow({ kWeekly, -14 });
    const int later = addRow({ kMonthly, 5, std::nullopt, 0, QStringLiteral("insurance") });
    dm().RefreshRecurring(0);
    // The search hides the weekly row, so the test can show that ProcessSchedule still stores it
    // and puts the search back afterwards.
    dm().SetViewFilter(Tdm::veSchedule, QStringLiteral("insurance"));
    ASSERT_EQ(dm().tmSchedule->RecordCount(), 1);

    // The weekly row 14 days overdue stores -14, -7 and 0, and next moves to +7; the monthly row
    // due in 5 days stores nothing.
    EXPECT_EQ(dm().ProcessSchedule(), 3);
    EXPECT_EQ(storedDates(weekly), days({ -14, -7, 0 }));
    EXPECT_EQ(storedNext(weekly), day(7));
    EXPECT_EQ(dm().tmSchedule->RecordCount(), 1) << "the search filter is back on";
    EXPECT_EQ(dm().tmSchedule->FieldByName(QStringLiteral("atid"))->AsInteger(), later);

    // Stored occurrences have moved tnext on, so neither a repeat run nor a reload stores them
    // twice.
    EXPECT_EQ(dm().ProcessSchedule(), 0) << "a second run finds nothing new";
    dm().RefreshRecurring(0);
    EXPECT_EQ(dm().ProcessSchedule(), 0) << "nor after a reload";
    EXPECT_EQ(storedDates(weekly).size(), 3);
}
