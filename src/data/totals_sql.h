// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL texts of the totals and the summary data sets. Lines are joined by
// CR LF as the stored report layouts expect to see them.
#pragma once

#include <QString>
#include <QStringList>

namespace TotalsSql {

inline QString Lines(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")); }

// Per category: the month figures (from from_date1..3) and the year to date
// (from from_date), with one zero row per category so that every category
// is listed. ctypeid and groupname are what the three variants change.
// Per category: the month figures (from from_date1..3) and the year to date
// (from from_date), with one zero row per category so that every category
// is listed. ctypeid and groupname are what the three variants change.
// From the month figures the dates must be first days of months, as the
// category summaries always set them.
inline QString CategorySummary(const QString &outerColumns, const QString &innerColumns,
    const QString &categoryColumns, const QString &grouping, bool fromMonthTotals)
{
    const QString sums = fromMonthTotals
        ? QStringLiteral(
            ", sum(iif(t.month>=substr(:from_date1,1,7), t.tcount, 0)) as tcount, "
            "sum(iif(t.month>=substr(:from_date2,1,7), t.inflow, 0))/10000.0 AS inflow, "
            "sum(iif(t.month>=substr(:from_date3,1,7), t.outflow, 0))/10000.0 as outflow,  "
            "sum(t.inflow)/10000.0 AS inflowYTD, sum(t.outflow)/10000.0 as outflowYTD FROM "
            "month_totals t left join categories c on c.catid=t.catid where t.month >= "
            "substr(:from_date,1,7) and t.month < substr(:to_date,1,7) group by t.catid")
        : QStringLiteral(
            ", sum(iif(t.tdate>=:from_date1, 1, 0)) as tcount, "
            "sum(iif(t.tdate>=:from_date2, t.inflow, 0.00)) AS inflow, "
            "sum(iif(t.tdate>=:from_date3, t.outflow, 0.00)) as outflow,  "
            "sum(t.inflow) AS inflowYTD, sum(t.outflow) as outflowYTD FROM transactions t "
            "left join categories c on c.catid=t.catid where t.tdate >= :from_date and "
            "t.tdate < :to_date group by t.catid");
    return Lines({
        QStringLiteral("select a.catid, ") + outerColumns
            + QStringLiteral(
                ", sum(a.tcount) as tcount, sum(a.inflow) as inflow, sum(a.outflow) as outflow, "
                "sum(a.inflowYTD) as inflowYTD, sum(a.outflowYTD) as outflowYTD, "
                "sum(iif(a.ctypeid=2, 1, -1)*(a.inflowYTD-a.outflowYTD)) as YTDNet from ("),
        QStringLiteral("SELECT t.catid, ") + innerColumns + sums,
        QStringLiteral("union all"),
        QStringLiteral("select catid, ") + categoryColumns
            + QStringLiteral(", 0 as tcount, 0.0 as inflow, 0.0 as outflow, 0.0 as inflowYTD, "
                             "0.0 as outflowYTD from categories"),
        QStringLiteral(") as a"),
        grouping,
    });
}

inline QString Categories(bool fromMonthTotals)
{
    return CategorySummary(
        QStringLiteral("last(a.ctypeid) as ctypeid, last(iif(a.groupname is null, '', "
                       "a.groupname)) as groupname, last(a.name) as name, last(a.backcolor) as "
                       "backcolor"),
        QStringLiteral("last(c.typeid) as ctypeid, last(c.groupname) as groupname, last(c.name) "
                       "as name, last(c.backcolor) as backcolor"),
        QStringLiteral("typeid as ctypeid, groupname, name, backcolor"),
        QStringLiteral("group by a.catid"), fromMonthTotals);
}

// The Categories page's summary with the plan of the shown month (the
// month of from_date1: its own plan, else the every-month plan), what was
// spent of it (received, for income; refunds come back in) and what is left.
inline QString CategoriesWithPlans(bool fromMonthTotals)
{
    const QString actual
        = QStringLiteral("iif(s.ctypeid=2, s.inflow-s.outflow, s.outflow-s.inflow)");
    return Lines({
        QStringLiteral("select s.*, p.amount as budget, %1 as spent, p.amount-%1 as budgetleft "
                       "from (")
            .arg(actual),
        Categories(fromMonthTotals),
        QStringLiteral(") as s left join (select catid, ifnull(max(iif(byear>0, amount, null)), "
                       "max(iif(byear=0, amount, null))) as amount from category_budgets where "
                       "(byear=0 and bmonth=0) or (byear=cast(substr(:from_date1,1,4) as integer) "
                       "and bmonth=cast(substr(:from_date1,6,2) as integer)) group by catid) as p "
                       "on p.catid=s.catid"),
        QStringLiteral("order by s.catid"),
    });
}

inline QString CategoriesColor(bool fromMonthTotals)
{
    return CategorySummary(
        QStringLiteral(
            "last(a.ctypeid) as ctypeid, last(a.name) as name, last(a.backcolor) as backcolor"),
        QStringLiteral(
            "last(c.typeid) as ctypeid, last(c.name) as name, last(c.backcolor) as backcolor"),
        QStringLiteral("typeid as ctypeid, name, backcolor"),
        QStringLiteral("group by a.backcolor, a.catid"), fromMonthTotals);
}

// Also the text of the last-12-months summary.
inline QString MonthlyReport(bool fromMonthTotals)
{
    return CategorySummary(
        QStringLiteral("last(a.ctypeid) as ctypeid, last(a.groupname) as groupname, last(a.name) "
                       "as name, last(a.backcolor) as backcolor"),
        QStringLiteral("last(iif(c.typeid=2, 1, 2)) as ctypeid, last(c.groupname) as groupname, "
                       "last(c.name) as name, last(c.backcolor) as backcolor"),
        QStringLiteral("iif(typeid=2, 10, 20) as ctypeid, groupname, name, backcolor"),
        QStringLiteral("group by a.catid"), fromMonthTotals);
}

// The month filter goes through the date index (a category's transactions
// in a month are few; all its transactions may be many).
inline QString TransCat()
{
    return Lines({
        QStringLiteral("select * from transactions where +catid= :catid and tdate >= :from_date "
                       "and tdate < :to_date"),
        QStringLiteral("order by tdate"),
    });
}

// Month totals from from_date up to, not including, to_date, any days: whole
// months come from the month figures, the days of a month cut by either
// bound from the transactions. The columns are the sums of a month of the
// month figures and the amounts of a transaction; oneCategory narrows both
// to the category :catid.
inline QString MonthsFromMonthTotals(
    const QString &monthColumns, const QString &dayColumns, bool oneCategory)
{
    const QString monthFilter = oneCategory ? QStringLiteral("catid= :catid and ") : QString();
    // The days of one category go through the date index, as in TransCat.
    const QString dayFilter = oneCategory ? QStringLiteral("+catid= :catid and ") : QString();
    const QString firstWholeMonth
        = QStringLiteral("(CASE WHEN substr(:from_date,9,2)='01' THEN :from_date ELSE "
                         "date(:from_date,'start of month','+1 month') END)");
    const QString lastMonthStart = QStringLiteral("substr(:to_date,1,7)||'-01'");
    const QString monthYm = QStringLiteral(
        "cast(substr(month,1,4) as integer)*12+cast(substr(month,6,2) as integer)-1");
    const QString dayYm = QStringLiteral("year(tdate)*12+month(tdate)-1");
    return Lines({
        QStringLiteral("SELECT %1 as ym, %2 FROM month_totals where %3month >= "
                       "substr(:from_date,1,7) and month||'-01' >= :from_date and month < "
                       "substr(:to_date,1,7) group by month")
            .arg(monthYm, monthColumns, monthFilter),
        QStringLiteral("union all"),
        QStringLiteral("SELECT %1, %2 FROM transactions where %3tdate >= :from_date and tdate < "
                       "min(:to_date, %4)")
            .arg(dayYm, dayColumns, dayFilter, firstWholeMonth),
        QStringLiteral("union all"),
        QStringLiteral("SELECT %1, %2 FROM transactions where %3tdate >= max(%4, %5) and tdate < "
                       ":to_date")
            .arg(dayYm, dayColumns, dayFilter, firstWholeMonth, lastMonthStart),
    });
}

inline QString CategoryMonths(bool fromMonthTotals)
{
    if (fromMonthTotals)
        return Lines({
            QStringLiteral("SELECT ym, sum(amount) AS amount FROM ("),
            MonthsFromMonthTotals(QStringLiteral("sum(inflow-outflow)/10000.0 as amount"),
                QStringLiteral("inflow-outflow"), true),
            QStringLiteral(") group by ym"),
            QStringLiteral("order by ym"),
        });
    return Lines({
        QStringLiteral("SELECT year(tdate)*12+month(tdate)-1 as ym, sum(inflow-outflow) AS amount "
                       "FROM transactions where catid= :catid and tdate >= :from_date and tdate < "
                       ":to_date group by year(tdate)*12+month(tdate)-1"),
        QStringLiteral("order by ym"),
    });
}

inline QString RunTotalMonths(bool fromMonthTotals)
{
    if (fromMonthTotals)
        return Lines({
            QStringLiteral("SELECT ym, sum(inflow) AS inflow, sum(outflow) as outflow FROM ("),
            MonthsFromMonthTotals(QStringLiteral("sum(inflow)/10000.0 as inflow, "
                                                 "sum(outflow)/10000.0 as outflow"),
                QStringLiteral("inflow, outflow"), false),
            QStringLiteral(") group by ym"),
            QStringLiteral("order by ym"),
        });
    return Lines({
        QStringLiteral("SELECT year(tdate)*12+month(tdate)-1 as ym, sum(inflow) AS inflow, "
                       "sum(outflow) as outflow FROM transactions where tdate >= :from_date and "
                       "tdate < :to_date group by year(tdate)*12+month(tdate)-1"),
        QStringLiteral("order by ym"),
    });
}

// The balance of the transactions before from_date. From the month figures
// the whole months are summed as whole units (exact), and the result is 0
// rather than no value when there is nothing before the date. The month
// figures are few: reading them all beats looking each one up.
inline QString InitialRunning(bool fromMonthTotals)
{
    if (fromMonthTotals)
        return Lines({
            QStringLiteral("SELECT (SELECT total(inflow-outflow) FROM month_totals where +month < "
                           "substr(:from_date,1,7))/10000.0"),
            QStringLiteral("+ (SELECT total(inflow-outflow) FROM transactions where tdate >= "
                           "substr(:from_date,1,7)||'-01' and tdate < :from_date) as amount"),
        });
    return QStringLiteral(
        "SELECT sum(inflow-outflow) as amount FROM transactions where tdate < :from_date");
}

inline QString DayAndCategoryTotals()
{
    return QStringLiteral(
        "SELECT tdate, catid, sum(inflow) as inflow, sum(outflow) as outflow FROM transactions "
        "where tdate >= :from_date and tdate < :to_date group by tdate, catid");
}

} // namespace TotalsSql
