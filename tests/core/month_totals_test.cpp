// SPDX-License-Identifier: GPL-3.0-or-later
// The month figures kept beside the transactions: kept in step by every
// write, made for a file that lacks them, and giving the same balances and
// month totals as reading the transactions.
#include "data/month_totals.h"
#include "data/totals_sql.h"
#include "support/budget_fixture.h"

#include <gtest/gtest.h>

namespace {

// Fixture over a budget file seeded with eight transactions from February to May 2011. They make
// exactly seven month and category groups: (Feb, 1), (Mar, 1), (Mar, 2), (Mar, none), (Apr, 0),
// (Apr, 1) and (May, 2). A NULL category and a category id 0 with no category row are both kept
// apart from real categories.
class MonthTotalsTest : public BudgetTest {
protected:
    void SetUp() override
    {
        // Dates sit on month edges (27 Feb, 1 and 31 Mar, 1 Apr) so an off-by-one month split
        // shows. Food in March is 40.25 out and 3.1 in, which gives the range totals checked
        // below.
        budget.Sql(QStringLiteral(
            "INSERT INTO categories (catid, name, typeid) VALUES (1, 'Food', 1), (2, 'Pay', 2);"
            "INSERT INTO transactions (tdate, catid, inflow, outflow) VALUES "
            "('2011-02-27', 1, 0, 12.5), ('2011-03-01', 2, 1000, 0), ('2011-03-05', 1, 0, 40.25),"
            "('2011-03-15', 1, 3.1, 0), ('2011-03-31', NULL, 0, 9), ('2011-04-01', 0, 0, 1.75),"
            "('2011-04-20', 1, 0, 60), ('2011-05-02', 2, 1000, 0)"));
    }

    // Columns come in the same order as recounted(), so the two texts compare directly.
    QString figures()
    {
        return rows(QStringLiteral("SELECT month, catid, tcount, inflow, outflow FROM "
                                   "month_totals ORDER BY month, catid"));
    }
    // Groups the transactions by the 'YYYY-MM' prefix of tdate and category, and leaves out
    // undated rows. Sums are scaled by 10000 and rounded to integers, so 40.25 becomes 402500. The
    // stored figures must hold the same values to print the same text.
    QString recounted()
    {
        return rows(QStringLiteral(
            "SELECT substr(tdate,1,7), catid, count(*), CAST(round(total(inflow)*10000) AS "
            "INTEGER), CAST(round(total(outflow)*10000) AS INTEGER) FROM transactions WHERE tdate "
            "IS NOT NULL GROUP BY 1, 2 ORDER BY 1, 2"));
    }
    // Flattens any query on the data module's connection into text: fields joined by '|', rows by
    // newlines. A query with no rows gives an empty string.
    QString rows(const QString &sql)
    {
        TQuery query(&dm().dbConnection);
        query.SetSQL(sql);
        query.Open();
        QStringList lines;
        for (query.First(); !query.Eof(); query.Next()) {
            QStringList values;
            for (int i = 0; i < query.FieldCount(); ++i)
                values << query.Fields(i)->Value().toString();
            lines << values.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char('\n'));
    }

    // Removes the three triggers and the table, leaving a file shaped as one that never had month
    // figures.
    void dropFigures()
    {
        budget.Sql(
            QStringLiteral("DROP TRIGGER month_totals_insert; DROP TRIGGER month_totals_delete; "
                           "DROP TRIGGER month_totals_update; DROP TABLE month_totals"));
    }

    // Month totals of a range read from a data set with the given text: the
    // month number and its amounts (for one category when catid > 0).
    QString monthTotals(const QString &sql, TDateTime from, TDateTime to, int catid = 0)
    {
        TQuery query(&dm().dbConnection);
        query.SetSQL(sql);
        // The month number field comes first, so each printed month starts with it and consecutive
        // months give consecutive numbers.
        query.AddField(QStringLiteral("ym"), TFieldType::ftInteger);
        const QStringList amounts = catid > 0
            ? QStringList { QStringLiteral("amount") }
            : QStringList { QStringLiteral("inflow"), QStringLiteral("outflow") };
        for (const QString &amount : amounts)
            query.AddField(amount, TFieldType::ftFloat);
        // Only the category query takes a catid parameter, so it is set only when a category is
        // asked for.
        if (catid > 0)
            query.ParamByName(QStringLiteral("catid")).Value = catid;
        Tdm::PrepareDataSet(&query, from, to);
        query.Open();
        QStringList months;
        for (query.First(); !query.Eof(); query.Next()) {
            QStringList values;
            for (int i = 0; i < query.FieldCount(); ++i)
                values << QString::number(query.Fields(i)->AsFloat());
            months << values.join(QLatin1Char('/'));
        }
        return months.join(QLatin1Char(' '));
    }
};

TEST_F(MonthTotalsTest, EveryWriteKeepsTheFiguresInStep)
{
    // Seven rows means SetUp's inserts went through the insert trigger once per group, not once
    // per transaction.
    ASSERT_EQ(budget.Value(QStringLiteral("SELECT count(*) FROM month_totals")).toInt(), 7);
    EXPECT_EQ(figures(), recounted());
    // The writes follow different trigger paths. One changes an amount. One moves a row to a new
    // month. Others change a category to and from NULL, or change no amount at all. There is a
    // delete, and an insert with a time of day and a NULL inflow together with an undated row.
    // Then a dated row becomes undated, and finally a multi-row delete.
    const char *const writes[] = {
        "UPDATE transactions SET outflow = 41 WHERE tdate = '2011-03-05'",
        "UPDATE transactions SET tdate = '2011-06-30' WHERE tdate = '2011-03-15'",
        "UPDATE transactions SET catid = 2 WHERE catid IS NULL",
        "UPDATE transactions SET catid = NULL WHERE tdate = '2011-04-20'",
        "UPDATE transactions SET notes = 'only a note'",
        "DELETE FROM transactions WHERE tdate = '2011-02-27'",
        "INSERT INTO transactions (tdate, catid, inflow, outflow) VALUES "
        "('2011-03-02 10:30:00', 1, NULL, 5), (NULL, 1, 0, 99)",
        "UPDATE transactions SET tdate = NULL WHERE tdate = '2011-05-02'",
        "DELETE FROM transactions WHERE catid = 1",
    };
    for (const char *write : writes) {
        budget.Sql(QLatin1String(write));
        // The failing statement is printed with the mismatch so the broken trigger path is named.
        EXPECT_EQ(figures(), recounted()) << write;
    }
    // Emptied months and categories are gone: March of Pay, April of 0 and of none.
    EXPECT_EQ(figures().count(QLatin1Char('\n')), 2);
}

// The insert after the drop is seen by no trigger. CheckDatabase must rebuild the figures from the
// transactions, the 9 March row included. The later delete shows that the triggers are back too.
TEST_F(MonthTotalsTest, AFileWithoutFiguresGetsThemWhenOpened)
{
    dropFigures();
    budget.Sql(QStringLiteral("INSERT INTO transactions (tdate, catid, inflow, outflow) VALUES "
                              "('2011-03-09', 1, 0, 7)"));
    dm().CheckDatabase();
    EXPECT_EQ(figures(), recounted());
    budget.Sql(QStringLiteral("DELETE FROM transactions WHERE tdate = '2011-03-09'"));
    EXPECT_EQ(figures(), recounted());
}

TEST_F(MonthTotalsTest, FiguresTravelWithAProtectedCopyOfTheFile)
{
    // Even after a password is set on the connection, a later insert must still update the
    // figures.
    dm().dbConnection.SetPassword(QStringLiteral("secret"));
    budget.Sql(QStringLiteral("INSERT INTO transactions (tdate, catid, inflow, outflow) VALUES "
                              "('2011-03-09', 1, 0, 7)"));
    EXPECT_EQ(figures(), recounted());
}

TEST_F(MonthTotalsTest, MonthTotalsOfAnyRangeMatchTheTransactions)
{
    // The ranges compare the figure-based query text (true) with the transaction-based one
    // (false), for run totals and for Food alone. The last range starts and ends on the same day
    // and so holds nothing.
    const std::pair<TDateTime, TDateTime> ranges[] = {
        { EncodeDate(2011, 2, 1), EncodeDate(2011, 6, 1) }, // whole months
        { EncodeDate(2011, 3, 5), EncodeDate(2011, 4, 21) }, // cut at both ends
        { EncodeDate(2011, 3, 1), EncodeDate(2011, 3, 16) }, // one month, its first half
        { EncodeDate(2011, 3, 6), EncodeDate(2011, 3, 31) }, // inside one month
        { EncodeDate(2011, 3, 31), EncodeDate(2011, 5, 1) },
        { EncodeDate(2011, 4, 1), EncodeDate(2011, 4, 1) }, // empty
    };
    for (const auto &[from, to] : ranges) {
        const QString trace = DateToIsoText(from) + QStringLiteral("..") + DateToIsoText(to);
        EXPECT_EQ(monthTotals(TotalsSql::RunTotalMonths(true), from, to).toStdString(),
            monthTotals(TotalsSql::RunTotalMonths(false), from, to).toStdString())
            << trace.toStdString();
        EXPECT_EQ(monthTotals(TotalsSql::CategoryMonths(true), from, to, 1).toStdString(),
            monthTotals(TotalsSql::CategoryMonths(false), from, to, 1).toStdString())
            << trace.toStdString();
        // The opening balance must equal the net of everything dated before `to`. For 21 Apr that
        // is 1000 - 12.5 - 40.25 + 3.1 - 9 - 1.75 - 60 = 879.6.
        EXPECT_DOUBLE_EQ(dm().GetInitialRunningTotal(to),
            budget
                .Value(QStringLiteral("SELECT sum(inflow-outflow) FROM transactions WHERE tdate "
                                      "< '%1'")
                           .arg(DateToIsoText(to)))
                .toDouble())
            << trace.toStdString();
    }
    // From 5 Mar to 21 Apr, the 1 Mar pay falls outside. March keeps 3.1 in and 40.25 + 9 = 49.25
    // out. April gets 1.75 + 60 = 61.75 out, so uncategorised and category 0 rows both count.
    EXPECT_EQ(monthTotals(
                  TotalsSql::RunTotalMonths(true), EncodeDate(2011, 3, 5), EncodeDate(2011, 4, 21)),
        QStringLiteral("24134/3.1/49.25 24135/0/61.75"));
}

TEST_F(MonthTotalsTest, AFileThatCannotTakeFiguresIsReadDirectly)
{
    // The balance and Food's year-to-date outflow are taken first with the figures present and
    // March 2011 as the month.
    dm().UpdateMonth(EncodeDate(2011, 3, 1));
    dm().RefreshActualTotals();
    dm().RefreshCategories(1);
    const double balance = dm().RunningTotal;
    const double foodYearToDate
        = dm().quCategories->FieldByName(QStringLiteral("outflowYTD"))->AsFloat();

    dropFigures();
    // With query_only set the file cannot be written, so the figures cannot be made again.
    // PrepareMonthTotals must report false, and CheckDatabase must go on.
    budget.Sql(QStringLiteral("PRAGMA query_only = 1"));
    EXPECT_FALSE(PrepareMonthTotals(dm().dbConnection));
    dm().CheckDatabase();
    dm().RefreshActualTotals();
    dm().RefreshCategories(1);
    EXPECT_DOUBLE_EQ(dm().RunningTotal, balance);
    EXPECT_DOUBLE_EQ(
        dm().quCategories->FieldByName(QStringLiteral("outflowYTD"))->AsFloat(), foodYearToDate);
    // Food's outflow up to March is 12.5 in February plus 40.25 in March; April's 60 is beyond the
    // month.
    EXPECT_DOUBLE_EQ(foodYearToDate, 52.75);
}

} // namespace
