// SPDX-License-Identifier: GPL-3.0-or-later
// Recurring transactions in the budget file and in the table of the
// Recurring page: records, reload, texts, search and sort.
#include "support/budget_fixture.h"

namespace {

// Kind numbers as stored in the stype column.
constexpr int kWeekly = 1, kMonthly = 4, kRandom = 6;

class ScheduleStoreTest : public BudgetTest {
protected:
    int addCategory(const QString &name, int type)
    {
        TCategory category;
        category.Name = name;
        category.CategoryType = type;
        return dm().AddCategory(&category, true);
    }

    // The amount goes to AmountOut for an expense and to AmountIn for any other type, income and
    // refund alike. Returns the atid that AddScheduleToDB gives.
    int addSchedule(int kind, TDateTime next, TDateTime end, int type, double amount, int catid,
        const QString &notes = QString(), bool hold = false)
    {
        TSchedule s;
        s.ScheduleType = kind;
        s.Date = next;
        s.EndDate = end;
        s.TransactionType = type;
        (type == ttExpense ? s.AmountOut : s.AmountIn) = amount;
        s.Category = catid;
        s.Notes = notes;
        s.Hold = hold;
        return dm().AddScheduleToDB(&s);
    }

    // Reads a raw column from the file, bypassing the in-memory table and its display formats.
    QVariant column(int atid, const char *name)
    {
        return budget.Value(QStringLiteral("SELECT %1 FROM schedule WHERE atid=%2")
                                .arg(QLatin1String(name))
                                .arg(atid));
    }

    TDataSet &table() { return *dm().tmSchedule; }
    TField &field(const char *name) { return *table().FieldByName(QLatin1String(name)); }
    // The current row of the table; the tests move it with Locate.
    int currentAtid() { return field("atid").AsInteger(); }

    // The visible rows as their notes, in order.
    QStringList visibleNotes()
    {
        // Walks rows by record number up to RecordCount, so the list follows the current search
        // and sort.
        QStringList notes;
        const int index = table().FieldIndex(QStringLiteral("notes"));
        for (int recNo = 0; recNo < table().RecordCount(); ++recNo)
            notes << table().ValueAt(recNo, index).toString();
        return notes;
    }
};

} // namespace

TEST_F(ScheduleStoreTest, RecordsRoundTripThroughTheScheduleTable)
{
    const int rent = addCategory(QStringLiteral("Rent"), ctpExpense);
    TSchedule s;
    // The half day of time is dropped in the file (2024-05-10). The outflow is kept to four
    // decimals (100.1235), the 250-character notes are cut to 200, and hold true is stored as 1.
    s.Date = EncodeDate(2024, 5, 10) + 0.5;
    s.EndDate = EncodeDate(2024, 12, 31);
    s.TransactionType = ttExpense;
    s.AmountOut = 100.123456;
    s.Category = rent;
    s.Notes = QString(250, QLatin1Char('n'));
    s.ScheduleType = kMonthly;
    s.Hold = true;
    // Cleared so the check below shows that adding sets Dirty.
    dm().Dirty = false;
    const int atid = dm().AddScheduleToDB(&s);
    ASSERT_GT(atid, 0);
    // AddScheduleToDB also writes the new id back into s.Id.
    EXPECT_EQ(s.Id, atid);
    EXPECT_TRUE(dm().Dirty);
    EXPECT_EQ(column(atid, "tnext").toString(), QStringLiteral("2024-05-10"));
    EXPECT_EQ(column(atid, "tend").toString(), QStringLiteral("2024-12-31"));
    EXPECT_EQ(column(atid, "outflow").toDouble(), 100.1235);
    EXPECT_EQ(column(atid, "notes").toString().size(), 200);
    EXPECT_EQ(column(atid, "stype").toInt(), kMonthly);
    EXPECT_EQ(column(atid, "hold").toInt(), 1);

    TSchedule read;
    std::unique_ptr<TQuery> row
        = dm().GetOneForUpdate(QStringLiteral("schedule"), QStringLiteral("atid"), atid);
    // FillSchedule can read from a given query row instead of the current table row; dates come
    // back as whole days.
    ASSERT_TRUE(dm().FillSchedule(&read, row.get()));
    EXPECT_EQ(read.Id, atid);
    EXPECT_EQ(read.Date, EncodeDate(2024, 5, 10));
    EXPECT_EQ(read.EndDate, EncodeDate(2024, 12, 31));
    EXPECT_EQ(read.ScheduleType, kMonthly);
    EXPECT_TRUE(read.Hold);
    EXPECT_EQ(read.Category, rent);
    EXPECT_EQ(read.TransactionType, ttExpense);

    // EndDate 0 means no end, which is stored as NULL.
    s.EndDate = 0;
    s.Hold = false;
    s.ScheduleType = kWeekly;
    dm().UpdateScheduleInDB(&s);
    EXPECT_TRUE(column(atid, "tend").isNull()) << "no end date is stored as no value";
    EXPECT_EQ(column(atid, "hold").toInt(), 0);
    EXPECT_EQ(column(atid, "stype").toInt(), kWeekly);

    // Updating with id 0 or an id that has no row adds no row and leaves the existing row's kind
    // as it was.
    for (const int missing : { 0, atid + 100 }) {
        TSchedule other;
        other.Id = missing;
        other.ScheduleType = kRandom;
        dm().UpdateScheduleInDB(&other);
    }
    EXPECT_EQ(budget.Value(QStringLiteral("SELECT count(*) FROM schedule")).toInt(), 1);
    EXPECT_EQ(column(atid, "stype").toInt(), kWeekly);

    // A transaction linked to the row; deleting the schedule row leaves it and its atid in place.
    budget.Sql(QStringLiteral("INSERT INTO transactions (tdate, atid) VALUES ('2024-05-10', %1)")
                   .arg(atid));
    dm().DeleteSchedule(atid);
    EXPECT_EQ(budget.Value(QStringLiteral("SELECT count(*) FROM schedule")).toInt(), 0);
    EXPECT_EQ(budget.Value(QStringLiteral("SELECT atid FROM transactions")).toInt(), atid)
        << "transactions made from it keep its id";

    // With the file closed, adding returns 0.
    dm().DBConnectionClose();
    EXPECT_EQ(dm().AddScheduleToDB(&s), 0);
}

TEST_F(ScheduleStoreTest, ReloadFillsTheTableAndKeepsTheSelection)
{
    const int rent = addCategory(QStringLiteral("Rent"), ctpExpense);
    // The weekly row ends before its next date, the random row points at category 999, which does
    // not exist, and the raw insert has no next date and no category.
    const int weekly = addSchedule(kWeekly, EncodeDate(2024, 5, 17), EncodeDate(2024, 5, 10),
        ttExpense, 10.123456, rent, QStringLiteral("flat"));
    const int random = addSchedule(kRandom, EncodeDate(2024, 1, 1), EncodeDate(2024, 2, 1),
        ttIncome, 5, 999, QStringLiteral("gift"));
    budget.Sql(QStringLiteral("INSERT INTO schedule (stype, typeid, notes) VALUES (1, 1, 'new')"));
    const int undated = static_cast<int>(dm().dbConnection.LastInsertId());

    dm().Dirty = false;
    // Loads every row and makes the row with the given atid current.
    dm().LoadrecurringToMemoryTable(random);
    ASSERT_EQ(table().RecordCount(), 3);
    // Loading into memory changes nothing in the file.
    EXPECT_FALSE(dm().Dirty);
    EXPECT_EQ(currentAtid(), random);

    ASSERT_TRUE(table().Locate(QStringLiteral("atid"), weekly));
    EXPECT_EQ(field("name").AsString(), QStringLiteral("Rent"));
    // The in-memory outflow is rounded to four decimals as in the file.
    EXPECT_EQ(field("outflow").AsFloat(), 10.1235);
    EXPECT_EQ(field("tend").AsDateTime(), EncodeDate(2024, 5, 10));
    EXPECT_EQ(field("catid").AsInteger(), rent);
    ASSERT_TRUE(table().Locate(QStringLiteral("atid"), random));
    // The random row had an end date stored, yet the table shows none.
    EXPECT_TRUE(field("tend").IsNull()) << "a random item has no end date";
    // The row with a missing category is still listed (3 rows), with an empty name.
    EXPECT_TRUE(field("name").AsString().isEmpty()) << "a category that does not exist";
    ASSERT_TRUE(table().Locate(QStringLiteral("atid"), undated));
    EXPECT_EQ(field("tnext").AsDateTime(), Today()) << "no next date shows as today";

    // The current row at this point is the undated one, placed there by the last Locate.
    dm().RefreshRecurring(0);
    EXPECT_EQ(currentAtid(), undated) << "0 keeps the current row";

    dm().DBConnectionClose();
    // With the file closed, the table keeps its 3 rows.
    dm().RefreshRecurring(0);
    EXPECT_EQ(table().RecordCount(), 3) << "nothing happens without a budget file";
}

TEST_F(ScheduleStoreTest, TextsOfTheRecurringList)
{
    struct Case {
        const char *name;
        int kind;
        int type;
        TDateTime end;
        bool hold;
        QString typeText, kindText, nextText, endText, holdText;
    };
    const TDateTime next = EncodeDate(2024, 5, 17);
    const QString nextText = FormatShortDate(next);
    const TDateTime may10 = EncodeDate(2024, 5, 10);
    // A row whose end is before its next date shows no next date, only the end. A row ending on
    // its next date shows both, and a random row shows neither. Kind 20 shows "Type #20", while
    // refund has no type text. Only held rows show the hold mark.
    const Case cases[] = {
        { "weekly expense", kWeekly, ttExpense, 0, false, QStringLiteral("Expense"),
            QStringLiteral("Weekly"), nextText, {}, {} },
        { "run out", kWeekly, ttExpense, may10, false, QStringLiteral("Expense"),
            QStringLiteral("Weekly"), {}, FormatShortDate(may10), {} },
        { "ends on its next date", kMonthly, ttIncome, next, false, QStringLiteral("Income"),
            QStringLiteral("Monthly"), nextText, nextText, {} },
        { "random", kRandom, ttIncome, 0, false, QStringLiteral("Income"), QStringLiteral("Random"),
            {}, {}, {} },
        { "unknown kind refund", 20, ttRefund, 0, false, {}, QStringLiteral("Type #20"), nextText,
            {}, {} },
        { "held", kWeekly, ttExpense, 0, true, QStringLiteral("Expense"), QStringLiteral("Weekly"),
            nextText, {}, QStringLiteral("\u0426") },
    };
    std::vector<int> ids;
    for (const Case &c : cases)
        ids.push_back(addSchedule(c.kind, next, c.end, c.type, 1, 0, QString(), c.hold));
    dm().RefreshRecurring(0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Case &c = cases[i];
        ASSERT_TRUE(table().Locate(QStringLiteral("atid"), ids[i])) << c.name;
        EXPECT_EQ(field("typeid").DisplayText(), c.typeText) << c.name;
        EXPECT_EQ(field("stype").DisplayText(), c.kindText) << c.name;
        EXPECT_EQ(field("tnext").DisplayText(), c.nextText) << c.name;
        EXPECT_EQ(field("tend").DisplayText(), c.endText) << c.name;
        EXPECT_EQ(field("hold").DisplayText(), c.holdText) << c.name;
    }
}

TEST_F(ScheduleStoreTest, SearchAndSortStayInForceAcrossReloads)
{
    const int rent = addCategory(QStringLiteral("Rent"), ctpExpense);
    const int food = addCategory(QStringLiteral("Food"), ctpExpense);
    const int salary = addCategory(QStringLiteral("Salary"), ctpIncome);
    const TDateTime day = EncodeDate(2024, 5, 1);
    addSchedule(kMonthly, day, 0, ttExpense, 50.25, food, QStringLiteral("shop"));
    addSchedule(kMonthly, day, 0, ttExpense, 500, rent, QStringLiteral("flat"));
    addSchedule(kMonthly, day, 0, ttIncome, 2000, salary, QStringLiteral("pay"));
    dm().RefreshRecurring(0);

    // The search trims spaces, ignores case and matches the category name.
    dm().SetViewFilter(Tdm::veSchedule, QStringLiteral(" FOOD "));
    EXPECT_EQ(visibleNotes(), QStringList({ QStringLiteral("shop") })) << "category name";
    // "50" matches 50.25 and 500 but not 2000.
    dm().SetViewFilter(Tdm::veSchedule, QStringLiteral("50"));
    EXPECT_EQ(visibleNotes(), QStringList({ QStringLiteral("shop"), QStringLiteral("flat") }))
        << "amounts starting with the number";

    // true puts the largest outflow first.
    dm().SortMemoryDatasetRecurring(QStringLiteral("outflow"), true);
    EXPECT_EQ(visibleNotes(), QStringList({ QStringLiteral("flat"), QStringLiteral("shop") }));

    // This row's amount, 150, does not start with 50, yet it is listed after the reload; its notes
    // begin with "50".
    const int club = addSchedule(kMonthly, day, 0, ttExpense, 150, rent, QStringLiteral("50 club"));
    // Reloading keeps both the search and the sort, and makes the new row current.
    dm().LoadrecurringToMemoryTable(club);
    EXPECT_EQ(visibleNotes(),
        QStringList({ QStringLiteral("flat"), QStringLiteral("50 club"), QStringLiteral("shop") }));
    EXPECT_EQ(currentAtid(), club);

    dm().SetViewFilter(Tdm::veSchedule, QString());
    EXPECT_EQ(table().RecordCount(), 4);
    // An empty column clears the sort, so the reload shows rows in insertion order.
    dm().SortMemoryDatasetRecurring(QString(), false);
    EXPECT_TRUE(dm().SortMemoryDatasetRecurringBy.isEmpty());
    dm().RefreshRecurring(0);
    EXPECT_EQ(visibleNotes(),
        QStringList({ QStringLiteral("shop"), QStringLiteral("flat"), QStringLiteral("pay"),
            QStringLiteral("50 club") }))
        << "no sort: table order";
}

TEST_F(ScheduleStoreTest, RecordsFromTheDialogAndFromATransaction)
{
    const int rent = addCategory(QStringLiteral("Rent"), ctpExpense);
    // AssignSchedule takes a category position in the expense list, not a category id.
    const int rentPosition = dm().GetCategoryIndex(ttExpense, rent);
    struct Case {
        int type;
        double in, out;
    };
    for (const Case &c :
        { Case { ttExpense, 0, 40 }, Case { ttIncome, 40, 0 }, Case { ttRefund, 40, 0 } }) {
        TSchedule s;
        s.AmountIn = s.AmountOut = 7;
        // Kind position 7 maps to kMonthly. The 40 goes to AmountOut for an expense and to
        // AmountIn for income and refund, and the other side, preset to 7, is set to 0.
        dm().AssignSchedule(&s, EncodeDate(2024, 6, 1), EncodeDate(2024, 9, 1), c.type, 7,
            rentPosition, 40, QStringLiteral("n"), true);
        EXPECT_EQ(s.ScheduleType, kMonthly) << "picker position 7";
        EXPECT_EQ(s.AmountIn, c.in) << c.type;
        EXPECT_EQ(s.AmountOut, c.out) << c.type;
        EXPECT_EQ(s.Date, EncodeDate(2024, 6, 1));
        EXPECT_EQ(s.EndDate, EncodeDate(2024, 9, 1));
        EXPECT_TRUE(s.Hold);
        EXPECT_EQ(s.Notes, QStringLiteral("n"));
        // For a refund the expense position still gives rent; the income case is not checked,
        // because rentPosition comes from the expense list.
        if (c.type != ttIncome) {
            EXPECT_EQ(s.Category, rent);
        }
    }

    TTransaction t;
    t.Date = EncodeDate(2024, 4, 3);
    t.TransactionType = ttExpense;
    t.AmountOut = 12;
    t.Category = rent;
    t.Notes = QStringLiteral("bus");
    TSchedule s;
    s.Id = 5;
    s.EndDate = EncodeDate(2025, 1, 1);
    s.Hold = true;
    s.ScheduleType = kWeekly;
    // Id is kept. The end date, hold and kind are reset (0, false, kRandom), and the date, amount,
    // category and notes come from the transaction.
    dm().FillScheduleFromTransaction(&t, &s);
    EXPECT_EQ(s.Id, 5);
    EXPECT_EQ(s.Date, t.Date);
    EXPECT_EQ(s.EndDate, 0);
    EXPECT_FALSE(s.Hold);
    EXPECT_EQ(s.ScheduleType, kRandom);
    EXPECT_EQ(s.AmountOut, 12);
    EXPECT_EQ(s.Category, rent);
    EXPECT_EQ(s.Notes, QStringLiteral("bus"));
}

TEST_F(ScheduleStoreTest, ColumnsCarryTheirLabelsInTheCurrentLanguage)
{
    // The atid column is hidden from the grid.
    EXPECT_FALSE(field("atid").Visible);
    EXPECT_EQ(field("tnext").DisplayLabel, QStringLiteral("Next Date"));
    EXPECT_EQ(field("stype").DisplayLabel, QStringLiteral("Schedule"));
    EXPECT_EQ(field("hold").DisplayLabel, QStringLiteral("Hold"));
    EXPECT_EQ(field("inflow").DisplayFormat, QStringLiteral(",0.00;-,0.00; "));
    // A label already on the table follows a later Translate without a reload.
    dm().Translate(30041, QStringLiteral("Prochaine date"));
    EXPECT_EQ(field("tnext").DisplayLabel, QStringLiteral("Prochaine date"));
}
