// SPDX-License-Identifier: GPL-3.0-or-later
// Statement rows that pay a due recurring item: which rows match which
// occurrence, and storing a row as the occurrence so that processing does not
// store the item a second time.
#include "data/schedule_import_match.h"
#include "support/budget_fixture.h"

#include <optional>

namespace {

// These are schedule kinds as written to the stype column; only the ones these tests use are
// named.
constexpr int kDaily = 0, kWeekly = 1, kMonthly = 4, kRandom = 6;

// ISO day text, used both for dates bound into schedule rows and for comparing matched days.
QString day(TDateTime date) { return DateToIsoText(date); }

struct TItem {
    int kind = kMonthly;
    int next = 0; // days from today
    double outflow = 100;
    double inflow = 0;
    std::optional<int> end = std::nullopt; // days from today
    // Written to the hold column; 1 marks a held item.
    int hold = 0;
};

// Each test starts with an expense category "Housing", under which every item added here is filed.
class ScheduleImportMatchTest : public BudgetTest {
protected:
    void SetUp() override
    {
        TCategory rent;
        rent.Name = QStringLiteral("Housing");
        rent.CategoryType = ctpExpense;
        housing = dm().AddCategory(&rent, true);
    }

    // Binds the item's offsets as ISO days from today, a missing end as NULL and the type from
    // inflow, then returns the new row's atid.
    int addItem(const TItem &item, const QString &notes = QStringLiteral("Rent"))
    {
        dm().dbConnection.Execute(
            QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, "
                           "typeid, notes, hold) VALUES (:next, :end, :kind, :in, :out, :catid, "
                           ":type, :notes, :hold)"),
            { { QStringLiteral(":next"), day(Today() + item.next) },
                { QStringLiteral(":end"), item.end ? day(Today() + *item.end) : QVariant() },
                { QStringLiteral(":kind"), item.kind }, { QStringLiteral(":in"), item.inflow },
                { QStringLiteral(":out"), item.outflow }, { QStringLiteral(":catid"), housing },
                { QStringLiteral(":type"), item.inflow > 0 ? ttIncome : ttExpense },
                { QStringLiteral(":notes"), notes }, { QStringLiteral(":hold"), item.hold } });
        return static_cast<int>(dm().dbConnection.LastInsertId());
    }

    // Builds a row that is not stored; its default notes differ from the item's "Rent", so tests
    // can see whose notes were stored.
    static std::unique_ptr<TTransaction> row(int dayOffset, double out, double in = 0,
        const QString &notes = QStringLiteral("ACME RENT"))
    {
        auto t = std::make_unique<TTransaction>();
        t->Date = Today() + dayOffset;
        t->AmountOut = out;
        t->AmountIn = in;
        t->Notes = notes;
        return t;
    }

    // The day of the occurrence each row pays, or "-".
    QStringList matchedDays(const std::vector<const TTransaction *> &rows)
    {
        const std::vector<TDueOccurrence> due = DueOccurrencesForImport(dm());
        QStringList days;
        // MatchRowsToOccurrences gives one index per row, in row order, into due. A negative
        // index, as for a null row, means that row pays nothing.
        for (const int index : MatchRowsToOccurrences(rows, due))
            days << (index < 0 ? QStringLiteral("-") : day(due[index].Day));
        return days;
    }

    QString storedNext(int atid)
    {
        return budget.Value(QStringLiteral("SELECT tnext FROM schedule WHERE atid=%1").arg(atid))
            .toString();
    }

    int storeRow(TTransaction &t, const TDueOccurrence &occurrence)
    {
        // The callback stores the transaction, and its id is returned.
        return StoreAsOccurrence(
            dm(), t, occurrence, [this](TTransaction *T) { return dm().AddTransactionToDB(T); });
    }

    int housing = 0;
};

} // namespace

// The cases set the bounds of a match. Money must flow the same way, and 4% over the amount
// matches while 6% under does not. A monthly item takes rows up to 4 days after its day and 3 days
// before, but not 5 after or 10 before. A weekly item takes a row 3 days after but not 4 before,
// and a daily item only its own day. Held items still match; random kinds, zero amounts and items
// ended before their next day do not.
TEST_F(ScheduleImportMatchTest, ARowPaysAnOccurrenceOfTheSameWayAmountAndWindow)
{
    struct Case {
        const char *name;
        TItem item;
        int rowDay;
        double out;
        double in;
        bool pays;
    };
    const Case cases[] = {
        { "monthly, due two days ago, paid yesterday", { kMonthly, -2 }, -1, 100, 0, true },
        { "4% more", { kMonthly, -2 }, -2, 104, 0, true },
        { "6% less", { kMonthly, -2 }, -2, 94, 0, false },
        { "money coming in", { kMonthly, -2 }, -2, 0, 100, false },
        { "income paid in", { kMonthly, -2, 0, 2500 }, -1, 0, 2500, true },
        { "4 days after its day", { kMonthly, -6 }, -2, 100, 0, true },
        { "5 days after its day", { kMonthly, -7 }, -2, 100, 0, false },
        { "due in 3 days, the bank took it early", { kMonthly, 3 }, 0, 100, 0, true },
        { "due in 10 days", { kMonthly, 10 }, 0, 100, 0, false },
        { "weekly, 3 days apart", { kWeekly, -5 }, -2, 100, 0, true },
        { "weekly, 4 days before", { kWeekly, -10 }, -14, 100, 0, false },
        { "daily pays only its own day", { kDaily, -3 }, -3, 100, 0, true },
        { "held, confirmed by the import", { kMonthly, -2, 100, 0, std::nullopt, 1 }, -2, 100, 0,
            true },
        { "run out before", { kMonthly, -2, 100, 0, -3 }, -2, 100, 0, false },
        { "random", { kRandom, -2 }, -2, 100, 0, false },
        { "no amount", { kMonthly, -2, 0 }, -2, 0, 0, false },
    };
    for (const Case &c : cases) {
        // Clearing the schedule leaves only this case's item due.
        budget.Sql(QStringLiteral("DELETE FROM schedule"));
        addItem(c.item);
        const auto t = row(c.rowDay, c.out, c.in);
        EXPECT_EQ(matchedDays({ t.get() }) != QStringList { QStringLiteral("-") }, c.pays)
            << c.name;
    }
}

// Rent 40 days overdue has two due occurrences a month apart. Of the two rows near the first, the
// one a day after it wins over the one three days after, which pays nothing. A row on the second
// occurrence's day pays that one, and a null row pays none.
TEST_F(ScheduleImportMatchTest, EachOccurrenceIsPaidOnceAndTheClosestRowPaysIt)
{
    // Monthly rent two months overdue: two occurrences.
    const TDateTime first = Today() - 40;
    const TDateTime second = DateOf(Tdm::GetNextScheduleDate(first, kMonthly));
    addItem({ kMonthly, -40 });
    const auto far = row(-40 + 3, 100);
    const auto near = row(-40 + 1, 100);
    const auto nextMonth = row(static_cast<int>(second - Today()), 100);
    const auto matchedOtherwise = row(-40, 100);
    EXPECT_EQ(matchedDays({ far.get(), near.get(), nextMonth.get(), nullptr }),
        QStringList({ QStringLiteral("-"), day(first), day(second), QStringLiteral("-") }));
    // A row on the exact day pays the first occurrence when no other row competes.
    EXPECT_EQ(matchedDays({ matchedOtherwise.get(), nullptr }),
        QStringList({ day(first), QStringLiteral("-") }));
}

// The stored row has empty notes, so the item's notes fill in. The next date then moves one period
// past the occurrence day, so schedule processing offers and stores nothing, and the transaction
// count stays at one.
TEST_F(ScheduleImportMatchTest, AStoredRowIsTheOccurrenceAndProcessingDoesNotStoreItAgain)
{
    const int atid = addItem({ kMonthly, -2 });
    const auto t = row(-1, 100.5, 0, QString());
    const std::vector<TDueOccurrence> due = DueOccurrencesForImport(dm());
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].Name, QStringLiteral("Rent"));

    const int id = storeRow(*t, due[0]);
    ASSERT_GT(id, 0);
    EXPECT_EQ(budget
                  .Value(QStringLiteral("SELECT atid || ' ' || catid || ' ' || notes || ' ' || "
                                        "tdate || ' ' || outflow FROM transactions WHERE tid=%1")
                             .arg(id))
                  .toString(),
        QStringLiteral("%1 %2 Rent %3 100.5").arg(atid).arg(housing).arg(day(Today() - 1)))
        << "the row's date and amount, the item's category and notes";
    // The next date follows the occurrence's day, not the day the bank paid.
    EXPECT_EQ(storedNext(atid), day(DateOf(Tdm::GetNextScheduleDate(Today() - 2, kMonthly))));

    int offered = 0;
    // The callback counts each transaction TryProcessSchedule hands over; none should come.
    dm().TryProcessSchedule([&offered](std::unique_ptr<TTransaction>) { ++offered; }, 0);
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(dm().ProcessSchedule(nullptr), 0);
    EXPECT_EQ(budget.Value(QStringLiteral("SELECT count(*) FROM transactions")).toInt(), 1);
    EXPECT_TRUE(DueOccurrencesForImport(dm()).empty()) << "a second import finds nothing due";
}

// A row with its own category and notes keeps them. Paid today for an occurrence due in 3 days, it
// moves the next date one month past that due day, not past today.
TEST_F(ScheduleImportMatchTest, ARowKeepsItsOwnCategoryAndNotesAndAnEarlyPaymentMovesTheDateOn)
{
    TCategory other;
    other.Name = QStringLiteral("Bills");
    other.CategoryType = ctpExpense;
    const int bills = dm().AddCategory(&other, true);
    const int atid = addItem({ kMonthly, 3 });
    const auto t = row(0, 100);
    t->Category = bills;
    const std::vector<TDueOccurrence> due = DueOccurrencesForImport(dm());
    ASSERT_EQ(due.size(), 1u);
    const int id = storeRow(*t, due[0]);
    EXPECT_EQ(budget
                  .Value(QStringLiteral("SELECT catid || ' ' || notes FROM transactions "
                                        "WHERE tid=%1")
                             .arg(id))
                  .toString(),
        QStringLiteral("%1 ACME RENT").arg(bills));
    EXPECT_EQ(storedNext(atid), day(DateOf(Tdm::GetNextScheduleDate(Today() + 3, kMonthly))));

    // Storing an older occurrence afterwards never moves the date back.
    TDueOccurrence older = due[0];
    older.Day = Today() - 27;
    const auto late = row(-27, 100);
    storeRow(*late, older);
    EXPECT_EQ(storedNext(atid), day(DateOf(Tdm::GetNextScheduleDate(Today() + 3, kMonthly))));
}
