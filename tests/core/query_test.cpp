// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/query.h"
#include "schema/application_schema.h"
#include "schema/db_schema.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a new database file in a temp folder, opened and brought to the application
// schema. It is then filled with one category and three transactions: a bread outflow with a
// stamp, a milk outflow on 1 December, and an income on 31 December whose catid 0 matches no
// category.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = MakeTempFolder(QStringLiteral("query")) + QStringLiteral("/b.hlgf");
        TDatabase::CreateEmptyFile(path);
        database.Open(path, QString());
        // The schema check creates the tables that the inserts below rely on.
        TADODBSchema(database).PerformCheck(TApplicationSchema());
        database.Execute(
            QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Food', 1);"
                           "INSERT INTO transactions (tdate, outflow, catid, typeid, notes, stamp)"
                           " VALUES ('2026-11-30', 12.5, 1, 1, 'bread', '2026-11-30 08:00:00');"
                           "INSERT INTO transactions (tdate, outflow, catid, typeid, notes)"
                           " VALUES ('2026-12-01', 3.25, 1, 1, 'milk');"
                           "INSERT INTO transactions (tdate, inflow, catid, typeid, notes)"
                           " VALUES ('2026-12-31', 1000, 0, 2, 'pay')"));
    }
    TDatabase database;
};

} // namespace

// Only parameters outside single, double or bracket quotes and outside -- comments count. Each
// name is listed once, in first-seen order with case ignored, so ":From_Date" adds nothing.
TEST(QueryParameters, AreListedInOrderOutsideQuotesAndComments)
{
    EXPECT_EQ(TQuery::ParameterNames(QStringLiteral(
                  "select ':not' from t -- :comment\n where a >= :from_date and b < :to_date"
                  " and c = :From_Date and d = \"x:y\" and e = [z:w]")),
        (QStringList { QStringLiteral("from_date"), QStringLiteral("to_date") }));
}

TEST_F(QueryTest, LoadsTypedFieldsAndReRunsWithNewParameters)
{
    TQuery query(&database);
    query.SetSQL(
        QStringLiteral("select t.*, c.name from transactions t left join categories c"
                       " on c.catid=t.catid where tdate >= :from_date and tdate < :to_date\n"
                       "order by tdate"));
    // Params is already filled from the SQL text, before Open.
    ASSERT_EQ(query.Params().size(), 2u);
    query.ParamByName(QStringLiteral("from_date")).DataType = TFieldType::ftDate;
    query.ParamByName(QStringLiteral("from_date")).Value = EncodeDate(2026, 12, 1);
    // ParamByName finds a parameter with or without its leading colon.
    query.ParamByName(QStringLiteral(":to_date")).DataType = TFieldType::ftDate;
    query.ParamByName(QStringLiteral(":to_date")).Value = EncodeDate(2027, 1, 1);
    query.Open();

    // The first day is in, the day after the last is out.
    ASSERT_EQ(query.RecordCount(), 2);
    // These column types follow the table's declared columns, such as BCD for outflow and a size
    // of 200 for notes.
    EXPECT_EQ(query.FieldByName(QStringLiteral("tid"))->DataType(), TFieldType::ftInteger);
    EXPECT_EQ(query.FieldByName(QStringLiteral("tdate"))->DataType(), TFieldType::ftDateTime);
    EXPECT_EQ(query.FieldByName(QStringLiteral("outflow"))->DataType(), TFieldType::ftBCD);
    EXPECT_EQ(query.FieldByName(QStringLiteral("typeid"))->DataType(), TFieldType::ftWord);
    EXPECT_EQ(query.FieldByName(QStringLiteral("notes"))->Size(), 200);
    EXPECT_EQ(query.FieldByName(QStringLiteral("tdate"))->AsDateTime(), EncodeDate(2026, 12, 1));
    EXPECT_EQ(query.FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Food"));
    query.Last();
    // The last row is the income whose catid 0 has no category, so the left-joined name is null.
    EXPECT_TRUE(query.FieldByName(QStringLiteral("name"))->IsNull());
    EXPECT_EQ(query.FieldByName(QStringLiteral("inflow"))->AsFloat(), 1000);

    // Display settings survive a re-run.
    query.FieldByName(QStringLiteral("notes"))->DisplayLabel = QStringLiteral("Notes");
    query.ParamByName(QStringLiteral("from_date")).Value = EncodeDate(2026, 11, 1);
    // Requery reruns with from_date moved to 1 November, which brings the bread row in: 3 rows.
    query.Requery();
    EXPECT_EQ(query.RecordCount(), 3);
    EXPECT_EQ(query.FieldByName(QStringLiteral("notes"))->DisplayLabel, QStringLiteral("Notes"));
    // The stamp was inserted as the text "2026-11-30 08:00:00" and must read back as a date-time.
    EXPECT_EQ(query.FieldByName(QStringLiteral("stamp"))->AsDateTime(),
        EncodeDateTime(2026, 11, 30, 8, 0, 0));
}

// The second Open swaps the columns, so fields must be matched by name rather than by the first
// run's order; tid reads 1, not "bread".
TEST_F(QueryTest, AReRunMatchesColumnsToFieldsByName)
{
    TQuery query(&database);
    query.SetSQL(QStringLiteral("SELECT notes, tid FROM transactions ORDER BY tid"));
    query.Open();
    query.SetSQL(QStringLiteral("SELECT tid, notes FROM transactions ORDER BY tid"));
    query.Open();
    EXPECT_EQ(query.FieldByName(QStringLiteral("tid"))->AsInteger(), 1);
    EXPECT_EQ(query.FieldByName(QStringLiteral("notes"))->AsString(), QStringLiteral("bread"));
}

// Aggregates have no declared column type, so their types come from the values: count gives 3, sum
// gives 12.5 + 3.25 = 15.75, and max(tdate) reads back as a date.
TEST_F(QueryTest, ExpressionColumnsTakeTheirTypeFromTheValues)
{
    TQuery query(&database);
    query.SetSQL(QStringLiteral(
        "select count(*) as n, sum(outflow) as total, max(tdate) as lastdate, t.catid, c.catid"
        " from transactions t left join categories c on c.catid = t.catid"));
    query.Open();
    EXPECT_EQ(query.FieldByName(QStringLiteral("n"))->AsInteger(), 3);
    EXPECT_DOUBLE_EQ(query.FieldByName(QStringLiteral("total"))->AsFloat(), 15.75);
    EXPECT_EQ(
        query.FieldByName(QStringLiteral("lastdate"))->AsDateTime(), EncodeDate(2026, 12, 31));
    // A second column of the same name is kept under another name.
    EXPECT_NE(query.FindField(QStringLiteral("catid_1")), nullptr);
}

TEST_F(QueryTest, PostsAndDeletesThroughTheUpdateTable)
{
    TQuery query(&database);
    // tid=0 matches no row, which gives an empty set to append to; SetUpdateTable names the table
    // and key that Post and Delete write through.
    query.SetSQL(QStringLiteral("SELECT * FROM transactions WHERE tid=0"));
    query.SetUpdateTable(QStringLiteral("transactions"), QStringLiteral("tid"));
    query.Open();
    EXPECT_TRUE(query.IsEmpty());
    query.Append();
    query.FieldByName(QStringLiteral("tdate"))->SetValue(EncodeDate(2026, 12, 24));
    query.FieldByName(QStringLiteral("outflow"))->SetValue(9.87654);
    query.FieldByName(QStringLiteral("notes"))->SetValue(QStringLiteral("it's a 'gift'"));
    query.FieldByName(QStringLiteral("stamp"))->SetValue(EncodeDateTime(2026, 12, 24, 18, 30, 5));
    query.Post();
    // After Post the new key is read back: 4, following the three fixture rows.
    EXPECT_EQ(query.FieldByName(QStringLiteral("tid"))->AsInteger(), 4);
    // The stored text shows the date as ISO text, the outflow kept to four decimals (9.87654
    // becomes 9.8765), the quotes kept, and the stamp to the second.
    EXPECT_EQ(
        database.QueryValue(QStringLiteral("SELECT tdate||'|'||outflow||'|'||notes||'|'||stamp"
                                           " FROM transactions WHERE tid=4")),
        QVariant(QStringLiteral("2026-12-24|9.8765|it's a 'gift'|2026-12-24 18:30:05")));

    query.Edit();
    query.FieldByName(QStringLiteral("notes"))->SetValue(QStringLiteral("changed"));
    query.Post();
    EXPECT_EQ(database.QueryValue(QStringLiteral("SELECT notes FROM transactions WHERE tid=4")),
        QVariant(QStringLiteral("changed")));

    // Delete removes the row by its key, leaving the three fixture rows.
    query.Delete();
    EXPECT_TRUE(
        database.QueryValue(QStringLiteral("SELECT tid FROM transactions WHERE tid=4")).isNull());
    EXPECT_EQ(database.QueryValue(QStringLiteral("SELECT count(*) FROM transactions")).toInt(), 3);
}

// Without SetUpdateTable, Post throws std::logic_error, and Cancel restores the loaded "bread". A
// query opened after the database is closed throws TDatabaseError and stays inactive.
TEST_F(QueryTest, AFailedWriteLeavesTheRowUnchanged)
{
    TQuery readOnly(&database);
    readOnly.SetSQL(QStringLiteral("SELECT * FROM transactions"));
    readOnly.Open();
    readOnly.Edit();
    readOnly.FieldByName(QStringLiteral("notes"))->SetValue(QStringLiteral("x"));
    EXPECT_THROW(readOnly.Post(), std::logic_error);
    readOnly.Cancel();
    EXPECT_EQ(readOnly.FieldByName(QStringLiteral("notes"))->AsString(), QStringLiteral("bread"));

    TQuery closed(&database);
    closed.SetSQL(QStringLiteral("SELECT * FROM transactions"));
    database.Close();
    EXPECT_THROW(closed.Open(), TDatabaseError);
    EXPECT_FALSE(closed.Active());
}
