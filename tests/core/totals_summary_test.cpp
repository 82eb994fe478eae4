// SPDX-License-Identifier: GPL-3.0-or-later
// The category summaries, their search filter, the transactions of the
// selected category and the month totals of the charts.
#include "support/budget_fixture.h"

#include <gtest/gtest.h>

namespace {

class SummaryTest : public BudgetTest {
protected:
    void SetUp() override
    {
        // Food and Garden share group Home, Books has no group, and only Salary has type 2.
        budget.Sql(QStringLiteral(
            "INSERT INTO categories (catid, name, typeid, groupname, backcolor) VALUES "
            "(1, 'Food', 1, 'Home', 'clRed'), (2, 'Salary', 2, 'Work', ''), "
            "(3, 'Books', 1, NULL, ''), (4, 'Garden', 1, 'Home', 'clRed')"));
        dm().LoadCategories();
        add("2010-12-31", 1, 0, 999); // before the year: only in the last twelve months
        add("2011-01-10", 1, 0, 30);
        add("2011-03-05", 1, 0, 40);
        add("2011-03-06", 1, 10, 0);
        add("2011-04-01", 1, 0, 500); // after the period
        add("2011-02-01", 2, 1000, 0);
        add("2011-03-01", 2, 1000, 0);
        add("2011-03-20", 3, 0, 15);
        add("2011-03-21", 99, 0, 3); // a deleted category
        // Any day of March 2011 selects that month. The month columns then cover March, and the
        // year-to-date columns run from 1 January to March, so the 2010 and April rows fall
        // outside both.
        dm().UpdateMonth(EncodeDate(2011, 3, 10));
    }

    void add(const char *day, int catid, double inflow, double outflow)
    {
        // Type 2 for any inflow, else 1, matching the income and expense types of the categories.
        dm().dbConnection.Execute(
            QStringLiteral("INSERT INTO transactions (tdate, catid, typeid, inflow, outflow) "
                           "VALUES (:d, :c, :t, :i, :o)"),
            { { QStringLiteral(":d"), QString::fromLatin1(day) }, { QStringLiteral(":c"), catid },
                { QStringLiteral(":t"), inflow > 0 ? 2 : 1 }, { QStringLiteral(":i"), inflow },
                { QStringLiteral(":o"), outflow } });
    }

    // The row of catid in a summary made current; fails the test when absent.
    TDataSet &row(TDataSet *summary, int catid)
    {
        // Locate moves the current record. The returned reference is the summary itself, so a
        // later row() call on it moves the same cursor, and earlier references then read the new
        // row.
        EXPECT_TRUE(summary->Locate(QStringLiteral("catid"), catid)) << "catid " << catid;
        return *summary;
    }

    static QVariant value(TDataSet &D, const char *field)
    {
        return D.FieldByName(QLatin1String(field))->Value();
    }
    static QString text(TDataSet &D, const char *field)
    {
        return D.FieldByName(QLatin1String(field))->DisplayText();
    }
};

TEST_F(SummaryTest, CategorySummaryHasMonthAndYearToDateColumnsForEveryCategory)
{
    // The argument is the catid to select after the refresh.
    dm().RefreshCategories(2);
    TQuery *summary = dm().quCategories;
    ASSERT_TRUE(summary->Active());
    EXPECT_EQ(value(*summary, "catid").toInt(), 2); // the requested row is selected
    // Category 99 has no row in categories but shows because a transaction uses it.
    EXPECT_EQ(summary->RecordCount(), 5); // four categories and the deleted one

    struct Expected {
        int catid;
        const char *type, *group, *name;
        int count;
        double in, out, inYtd, outYtd, net;
    };
    // Food: month count 2 (5 and 6 March), in 10, out 40; year-to-date out is 30 + 40 = 70 and net
    // is 70 - 10 = 60. Salary: year-to-date in is 1000 + 1000 = 2000. The net is positive for both
    // the expense and the income category.
    const Expected rows[] = {
        { 1, "Expense", "Home", "Food", 2, 10, 40, 10, 70, 60 },
        { 2, "Income", "Work", "Salary", 1, 1000, 0, 2000, 0, 2000 },
        { 3, "Expense", "", "Books", 1, 0, 15, 0, 15, 15 },
        { 4, "Expense", "Home", "Garden", 0, 0, 0, 0, 0, 0 },
        { 99, "", "", "", 1, 0, 3, 0, 3, 3 },
    };
    for (const Expected &e : rows) {
        TDataSet &r = row(summary, e.catid);
        SCOPED_TRACE(e.catid);
        EXPECT_EQ(text(r, "ctypeid"), QLatin1String(e.type));
        EXPECT_EQ(value(r, "groupname").toString(), QLatin1String(e.group));
        EXPECT_EQ(value(r, "name").toString(), QLatin1String(e.name));
        EXPECT_EQ(value(r, "tcount").toInt(), e.count);
        EXPECT_DOUBLE_EQ(value(r, "inflow").toDouble(), e.in);
        EXPECT_DOUBLE_EQ(value(r, "outflow").toDouble(), e.out);
        EXPECT_DOUBLE_EQ(value(r, "inflowYTD").toDouble(), e.inYtd);
        EXPECT_DOUBLE_EQ(value(r, "outflowYTD").toDouble(), e.outYtd);
        EXPECT_DOUBLE_EQ(value(r, "YTDNet").toDouble(), e.net);
    }
    // A category without transactions shows a blank count and blank amounts.
    TDataSet &garden = row(summary, 4);
    // These blank checks run before row(summary, 2) moves the cursor, since garden is the same
    // data set.
    EXPECT_EQ(text(garden, "tcount").trimmed(), QString());
    EXPECT_EQ(text(garden, "inflowYTD").trimmed(), QString());
    // Amounts show a thousands separator and two decimals.
    EXPECT_EQ(text(row(summary, 2), "inflowYTD"), QStringLiteral("2,000.00"));
}

TEST_F(SummaryTest, SummaryColumnsCarryTheirLabelsFormatsAndTags)
{
    const TQuery *summary = dm().quCategories;
    struct Column {
        const char *name, *label;
        int tag;
        bool visible;
    };
    // Tag 100 is set only on the three year-to-date columns.
    const Column columns[] = { { "catid", "catid", 0, false }, { "ctypeid", "Type", 0, true },
        { "groupname", "Group", 0, true }, { "name", "Category", 0, true },
        { "backcolor", "backcolor", 0, false }, { "tcount", "Count", 0, true },
        { "inflow", "In", 0, true }, { "outflow", "Out", 0, true },
        { "inflowYTD", "YTD In", 100, true }, { "outflowYTD", "YTD Out", 100, true },
        { "YTDNet", "YTD Net", 100, true }, { "budget", "Budget", 0, true },
        { "spent", "Spent", 0, true }, { "budgetleft", "Left", 0, true } };
    ASSERT_EQ(summary->FieldCount(), static_cast<int>(std::size(columns)));
    for (const Column &c : columns) {
        const TField *field = summary->FieldByName(QLatin1String(c.name));
        EXPECT_EQ(field->DisplayName(), QLatin1String(c.label));
        EXPECT_EQ(field->Tag, c.tag) << c.name;
        EXPECT_EQ(field->Visible, c.visible) << c.name;
    }
    EXPECT_EQ(summary->FieldByName(QStringLiteral("name"))->DisplayWidth, 50);
    EXPECT_FALSE(dm().quMonthlyReport->FieldByName(QStringLiteral("YTDNet"))->Visible);
    // The colour summary has no group column at all, unlike the category summary.
    EXPECT_EQ(dm().quCategoriesColor->FindField(QStringLiteral("groupname")), nullptr);
}

TEST_F(SummaryTest, ReportSummariesCodeTheTypesAndCoverTheirOwnYears)
{
    dm().RefreshCategories(-1);
    TQuery *monthly = dm().quMonthlyReport;
    monthly->Open();
    // The monthly report holds numeric codes in ctypeid, 20 for the expense and 10 for the income
    // category, and displays them as the type names.
    EXPECT_EQ(value(row(monthly, 1), "ctypeid").toInt(), 20);
    EXPECT_EQ(text(row(monthly, 1), "ctypeid"), QStringLiteral("Expense"));
    EXPECT_EQ(value(row(monthly, 2), "ctypeid").toInt(), 10);
    EXPECT_EQ(text(row(monthly, 2), "ctypeid"), QStringLiteral("Income"));
    EXPECT_EQ(value(row(monthly, 99), "ctypeid").toInt(), 2);
    EXPECT_DOUBLE_EQ(value(row(monthly, 1), "outflowYTD").toDouble(), 70);

    // For March 2011 the last twelve months start on 1 April 2010.
    EXPECT_EQ(dm().quLast12MonthsReport->ParamByName(QStringLiteral("from_date")).Value.toDouble(),
        EncodeDate(2010, 4, 1));
    dm().quLast12MonthsReport->Open();
    // From 1 April 2010, Food's outflow takes in 999 on 31 December 2010 together with 30 and 40
    // of 2011, 999 + 30 + 40 = 1069, while the 500 of April 2011 stays out. The month column keeps
    // March's 40.
    EXPECT_DOUBLE_EQ(value(row(dm().quLast12MonthsReport, 1), "outflowYTD").toDouble(), 1069);
    EXPECT_DOUBLE_EQ(value(row(dm().quLast12MonthsReport, 1), "outflow").toDouble(), 40);

    TQuery *byColor = dm().quCategoriesColor;
    byColor->Open();
    // Five rows again, the deleted category included, and Garden keeps its colour.
    EXPECT_EQ(byColor->RecordCount(), 5);
    EXPECT_EQ(value(row(byColor, 4), "backcolor").toString(), QStringLiteral("clRed"));
    EXPECT_DOUBLE_EQ(value(row(byColor, 3), "outflow").toDouble(), 15);
}

TEST_F(SummaryTest, SearchKeepsMatchingNamesAndAmountsAcrossReloads)
{
    budget.Sql(QStringLiteral("INSERT INTO categories (catid, name, typeid) VALUES "
                              "(10, 'Gas 50', 1), (11, 'A', 1), (12, 'B', 1), (13, 'C', 1), "
                              "(14, 'D', 1), (15, 'E', 1)"));
    add("2011-03-02", 11, 50, 0);
    add("2011-03-02", 12, 0, 50.25);
    add("2011-03-02", 13, 0, 500);
    add("2011-03-02", 14, 0, 5);
    add("2011-03-02", 15, 0, 150);
    dm().LoadCategories();
    dm().RefreshCategories(-1);

    // The filter's blanks are trimmed. "50" keeps "Gas 50" by name, and A, B and C by amounts 50,
    // 50.25 and 500. It does not keep D with 5 or E with 150, so an amount is kept when it begins
    // with the number typed.
    dm().SetViewFilter(Tdm::veCategories, QStringLiteral(" 50 "));
    QStringList names;
    auto visibleNames = [this] {
        QStringList shown;
        TQuery *summary = dm().quCategories;
        for (summary->First(); !summary->Eof(); summary->Next())
            shown << summary->FieldByName(QStringLiteral("name"))->AsString();
        shown.sort();
        return shown.join(QLatin1Char(','));
    };
    EXPECT_EQ(visibleNames(), QStringLiteral("A,B,C,Gas 50"));
    // The filter stays in force after a reload.
    dm().RefreshCategories(-1);
    EXPECT_EQ(visibleNames(), QStringLiteral("A,B,C,Gas 50"));
    dm().SetViewFilter(Tdm::veCategories, QStringLiteral("FOO"));
    // A text filter matches names regardless of case, so "FOO" finds Food.
    EXPECT_EQ(visibleNames(), QStringLiteral("Food"));
}

TEST_F(SummaryTest, TransactionsOfTheSelectedCategoryFollowTheSelection)
{
    dm().RefreshCategories(1);
    TQuery *detail = dm().quTransCat;
    ASSERT_TRUE(detail->Active());
    // The detail lists Food's March transactions only, the earliest first.
    ASSERT_EQ(detail->RecordCount(), 2);
    EXPECT_EQ(detail->FieldByName(QStringLiteral("tdate"))->AsDateTime(), EncodeDate(2011, 3, 5));
    EXPECT_EQ(detail->FieldByName(QStringLiteral("inflow"))->DisplayLabel, QStringLiteral("In"));

    ASSERT_TRUE(dm().quCategories->Locate(QStringLiteral("catid"), 2));
    // Moving the summary's cursor to Salary reloads the detail with its one March transaction.
    ASSERT_EQ(detail->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(detail->FieldByName(QStringLiteral("inflow"))->AsFloat(), 1000);

    dm().quCategories->Locate(QStringLiteral("catid"), 1);
    // Moving to the last record first shows that RefreshTransCat itself positions on the given
    // tid.
    detail->Last();
    const int firstTid
        = dm().dbConnection
              .QueryValue(QStringLiteral("SELECT tid FROM transactions WHERE tdate='2011-03-05'"))
              .toInt();
    dm().RefreshTransCat(firstTid);
    EXPECT_EQ(detail->FieldByName(QStringLiteral("tid"))->AsInteger(), firstTid);
}

TEST_F(SummaryTest, MonthTotalsComeInMonthOrder)
{
    TQuery *overview = dm().quRunTotalReport;
    // The transaction on 1 April 2011 is not counted, so the end date is exclusive and no later
    // month appears.
    Tdm::PrepareDataSet(overview, EncodeDate(2010, 4, 1), EncodeDate(2011, 4, 1));
    overview->Open();
    // Months are numbered year * 12 + month - 1, so March 2011 is 24134. Its inflow is 1000 + 10
    // and its outflow 40 + 15 + 3 = 58, the deleted category counted too. Months without
    // transactions, April to November 2010, give no row.
    QStringList months;
    for (overview->First(); !overview->Eof(); overview->Next())
        months << QStringLiteral("%1:%2/%3")
                      .arg(overview->FieldByName(QStringLiteral("ym"))->AsInteger())
                      .arg(overview->FieldByName(QStringLiteral("inflow"))->AsFloat())
                      .arg(overview->FieldByName(QStringLiteral("outflow"))->AsFloat());
    // January 2011 is month 24132.
    EXPECT_EQ(months.join(QLatin1Char(' ')),
        QStringLiteral("24131:0/999 24132:0/30 24133:1000/0 24134:1010/58"));

    // Food's amount per month is inflow minus outflow: -999, -30, then 10 - 40 = -30 in March, and
    // -500 in April. February has no Food transaction and no row, and the end date of 1 May takes
    // April in.
    TQuery *category = dm().quCategoriesReport;
    category->ParamByName(QStringLiteral("catid")).Value = 1;
    Tdm::PrepareDataSet(category, EncodeDate(2010, 10, 1), EncodeDate(2011, 5, 1));
    category->Open();
    QStringList amounts;
    for (category->First(); !category->Eof(); category->Next())
        amounts << QString::number(category->FieldByName(QStringLiteral("amount"))->AsFloat());
    EXPECT_EQ(amounts.join(QLatin1Char(' ')), QStringLiteral("-999 -30 -30 -500"));
}

} // namespace
