// SPDX-License-Identifier: GPL-3.0-or-later
// The Overview page's charts: the twelve months of the totals chart, the
// periods of the pie, which spending gets a slice of its own, the Other, Net
// Income and overspending slices, the colours categories keep, and the page
// driven through its check boxes, radio groups and print preview.
#include "support/qtest_main.h"
#include "ui/charts/overview_charts.h"
#include "ui/main_window_fixture.h"
#include "ui/widgets/category_marker.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>

namespace {

// The calendar date every pie reading here uses. By the data rows below, the totals chart for it
// runs from 1 April 2010 up to 1 April 2011, and the current-month pie covers March 2011.
const TDateTime kMarch15 = EncodeDate(2011, 3, 15);

// A budget file with helpers to arrange categories and transactions.
struct TChartBudget {
    // Owns the budget file. dm() dereferences its dm member, so every helper in this struct works
    // on that one file.
    TBudgetFixture budget;
    Tdm &dm() { return *budget.dm; }

    // Returns what dm().AddCategory gives back, which the tests use as the category id. Type 1 is
    // used here for spending categories and 2 for income ones. The back colour defaults to
    // clWindow.
    int Category(
        const QString &name, int type, const QString &group = QString(), TColor back = clWindow)
    {
        TCategory category;
        category.Name = name;
        category.CategoryType = type;
        category.GroupName = group;
        category.BackColor = back;
        return dm().AddCategory(&category, true);
    }
    // Only ttExpense puts the amount in AmountOut. Any other type, ttIncome and ttRefund included,
    // puts it in AmountIn, so a refund of 0.5 adds to a month's inflow.
    void Add(TDateTime date, int type, int catid, double amount)
    {
        TTransaction t;
        t.Date = date;
        t.TransactionType = type;
        t.Category = catid;
        (type == ttExpense ? t.AmountOut : t.AmountIn) = amount;
        dm().AddTransactionToDB(&t);
    }
    // Expense categories "Spend 1".."Spend n", category i spending i * 10 in March 2011.
    QList<int> Spenders(int count)
    {
        // The day is 1 + i % 28, so every transaction falls in March 2011: i = 1 gives the 2nd and
        // i = 28 gives the 1st. For count 15 the amounts are 10..150 and add up to 1200.
        QList<int> ids;
        for (int i = 1; i <= count; ++i) {
            ids << Category(QStringLiteral("Spend %1").arg(i), 1);
            Add(EncodeDate(2011, 3, 1 + i % 28), ttExpense, ids.last(), i * 10.0);
        }
        return ids;
    }
    // With a default TPieChoice the tests get March 2011 by categories, cut to ten categories plus
    // Other.
    TExpensesPie Pie(TPieChoice choice = TPieChoice())
    {
        return ReadExpensesPie(dm(), kMarch15, choice, TOverviewTexts());
    }
};

// Flattens the slices in order, so QCOMPARE can check a whole pie's order at once.
QStringList labelsOf(const std::vector<TPieSlice> &slices)
{
    QStringList labels;
    for (const TPieSlice &slice : slices)
        labels << slice.Label;
    return labels;
}

// The values in slice order, the same order labelsOf gives.
QList<double> valuesOf(const std::vector<TPieSlice> &slices)
{
    QList<double> values;
    for (const TPieSlice &slice : slices)
        values << slice.Value;
    return values;
}

// The first series is cast without a check, so it must be the bar series. An empty list stands for
// a chart that shows nothing.
QList<QBarSet *> barSetsOf(QChart &chart)
{
    if (chart.series().isEmpty())
        return {};
    return static_cast<QBarSeries *>(chart.series().first())->barSets();
}

// Looks for an exact pixel match and stops at the first one found. If none matches, every pixel is
// visited.
bool hasColor(const QImage &image, const QColor &wanted)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == wanted)
                return true;
    return false;
}

} // namespace

// Each slot runs as a Qt Test case, and a slot ending in _data supplies the rows for the slot of
// the same name.
class TOverviewChartsTest : public QObject {
    Q_OBJECT

private slots:
    void periodsCoverWholeMonths_data();
    void periodsCoverWholeMonths();
    void totalsChartShowsTwelveLabelledMonths();
    void totalsChartTakesNewFiguresInPlace();
    void topTenBesideNetIncome_data();
    void topTenBesideNetIncome();
    void overspendingShowsTheIncomePie();
    void refundsUnknownAndDeletedCategoriesAndGroups();
    void categoriesKeepTheColoursTheyAreGiven();
    void overviewPageFollowsItsControlsAndPrints();
    void valueAxisLabelsHaveTheDecimalsTheStepNeeds_data();
    void valueAxisLabelsHaveTheDecimalsTheStepNeeds();
};

// Every range is half-open and whole months: To is the first day of the month after the
// calendar's. So 31 January 2011 gives totals from 1 February 2010 to 1 February 2011.
void TOverviewChartsTest::periodsCoverWholeMonths_data()
{
    QTest::addColumn<TDateTime>("calendar");
    QTest::addColumn<int>("period"); // -1: the totals chart
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("totals") << kMarch15 << -1 << QDate(2010, 4, 1) << QDate(2011, 4, 1);
    QTest::newRow("totals, January")
        << EncodeDate(2011, 1, 31) << -1 << QDate(2010, 2, 1) << QDate(2011, 2, 1);
    QTest::newRow("current month")
        << kMarch15 << int(TPiePeriod::CurrentMonth) << QDate(2011, 3, 1) << QDate(2011, 4, 1);
    QTest::newRow("year to date") << kMarch15 << int(TPiePeriod::YearToDate) << QDate(2011, 1, 1)
                                  << QDate(2011, 4, 1);
    QTest::newRow("last 12 months")
        << kMarch15 << int(TPiePeriod::Last12Months) << QDate(2010, 4, 1) << QDate(2011, 4, 1);
    // Counting twelve months back from 31 March 2012 still lands on 1 April 2011, with the leap
    // day not shifting the start.
    QTest::newRow("last 12 months, after a leap day")
        << EncodeDate(2012, 3, 31) << int(TPiePeriod::Last12Months) << QDate(2011, 4, 1)
        << QDate(2012, 4, 1);
    QTest::newRow("last 12 months, December")
        << EncodeDate(2011, 12, 1) << int(TPiePeriod::Last12Months) << QDate(2011, 1, 1)
        << QDate(2012, 1, 1);
}

void TOverviewChartsTest::periodsCoverWholeMonths()
{
    QFETCH(TDateTime, calendar);
    QFETCH(int, period);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // A negative period selects the totals range, and any other value is cast to a TPiePeriod.
    const TDateRange range = period < 0
        ? TotalsOverviewRange(calendar)
        : ExpensesPieRange(calendar, static_cast<TPiePeriod>(period));
    QCOMPARE(ToQDate(range.From), from);
    QCOMPARE(ToQDate(range.To), to);
}

void TOverviewChartsTest::totalsChartShowsTwelveLabelledMonths()
{
    TChartBudget b;
    const int salary = b.Category(QStringLiteral("Salary"), 2);
    const int food = b.Category(QStringLiteral("Food"), 1);
    b.Add(EncodeDate(2010, 3, 31), ttIncome, salary, 999); // the day before the range
    b.Add(EncodeDate(2010, 4, 1), ttIncome, salary, 1000);
    b.Add(EncodeDate(2010, 4, 20), ttExpense, food, 40.5);
    b.Add(EncodeDate(2010, 4, 21), ttRefund, food, 0.5);
    b.Add(EncodeDate(2011, 2, 28), ttExpense, food, 75);
    b.Add(EncodeDate(2011, 4, 1), ttIncome, salary, 999); // the day after it
    // March 2011, the calendar's month, has no transactions.

    const std::vector<TMonthTotals> months = ReadTotalsOverview(b.dm(), kMarch15);
    // There are twelve entries even though March 2011, the last of them, has no transactions.
    QCOMPARE(months.size(), std::size_t(12));
    QCOMPARE(months.front().Label, QStringLiteral("Apr,10"));
    QCOMPARE(months.back().Label, QStringLiteral("Mar,11"));
    QStringList labels;
    QList<double> inflows, outflows;
    for (const TMonthTotals &month : months) {
        labels << month.Label;
        inflows << month.Inflow;
        outflows << month.Outflow;
    }
    // removeDuplicates returning 0 shows that all twelve labels differ.
    QCOMPARE(labels.removeDuplicates(), 0);
    // April 2010 gets 1000.5, the 1000 salary plus the 0.5 refund. Both 999 amounts fall outside
    // the range. The 75 of February 2011 lands at index 10.
    QCOMPARE(inflows, (QList<double> { 1000.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    QCOMPARE(outflows, (QList<double> { 40.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 75, 0 }));

    QChart chart;
    TOverviewTexts texts;
    // The two flags switch the income and the expense bars, as the calls below show. Income comes
    // first in green and expenses second in red.
    ShowTotalsChart(chart, months, true, true, texts);
    QList<QBarSet *> sets = barSetsOf(chart);
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets[0]->label(), QStringLiteral("Income"));
    QCOMPARE(sets[0]->color(), QColor(0, 128, 0));
    QCOMPARE(sets[1]->label(), QStringLiteral("Expenses"));
    QCOMPARE(sets[1]->color(), QColor(255, 0, 0));
    QCOMPARE(sets[1]->count(), 12);
    QCOMPARE(sets[1]->at(10), 75.0);
    auto *axis = qobject_cast<QBarCategoryAxis *>(chart.axes(Qt::Horizontal).value(0));
    QVERIFY(axis);
    // The horizontal axis lists the same month labels, in order.
    QCOMPARE(axis->categories(), labels);

    // Without income only the Expenses set stays. With both flags off, the series and the axes are
    // both removed.
    ShowTotalsChart(chart, months, false, true, texts);
    sets = barSetsOf(chart);
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets[0]->label(), QStringLiteral("Expenses"));
    ShowTotalsChart(chart, months, false, false, texts);
    QVERIFY(chart.series().isEmpty());
    QVERIFY(chart.axes().isEmpty());
}

// A change of figures keeps the sets and axes (only changed bars are drawn
// again); another set of bars or other months build the chart anew.
void TOverviewChartsTest::totalsChartTakesNewFiguresInPlace()
{
    // Month holds year * 12 + month index, starting at 2011 * 12. Every month has 100 in and 40
    // out.
    std::vector<TMonthTotals> months;
    for (int month = 0; month < 12; ++month)
        months.push_back({ 2011 * 12 + month, MonthLabel(2011 * 12 + month), 100, 40 });
    const TOverviewTexts texts;
    // An extra bar set: its label, its colour, a second colour and twelve values of 50. It becomes
    // the third set, after income and expenses.
    const TExtraBars plans { QStringLiteral("Planned"), Qt::yellow, Qt::black,
        std::vector<double>(12, 50) };
    QChart chart;
    ShowTotalsChart(chart, months, true, true, texts, { plans });
    const QList<QBarSet *> sets = barSetsOf(chart);
    QCOMPARE(sets.size(), 3);
    QCOMPARE(sets[2]->label(), QStringLiteral("Planned"));
    QCOMPARE(sets[2]->color(), QColor(Qt::yellow));
    // Kept so the identity check after the redraw can prove the axis was not replaced.
    QAbstractAxis *valueAxis = chart.axes(Qt::Vertical).value(0);

    // Only a figure changes, so the sets and the axis must be the same objects afterwards.
    months[4].Outflow = 340;
    ShowTotalsChart(chart, months, true, true, texts, { plans });
    QCOMPARE(barSetsOf(chart), sets);
    QCOMPARE(chart.axes(Qt::Vertical).value(0), valueAxis);
    // Expenses are set 1. The new top bar of 340 lifts the axis maximum to 400.
    QCOMPARE(sets[1]->at(4), 340.0);
    // The value axis still holds the highest bar.
    QCOMPARE(qobject_cast<QValueAxis *>(valueAxis)->max(), 400.0);

    // Without plans, without income, over other months: built anew.
    ShowTotalsChart(chart, months, true, true, texts);
    // Leaving out the plans rebuilds the chart with just income and expenses.
    QCOMPARE(barSetsOf(chart).size(), 2);
    ShowTotalsChart(chart, months, false, true, texts);
    QCOMPARE(barSetsOf(chart).size(), 1);
    // The QPointer turns null when the set is deleted, which shows whether the chart was rebuilt.
    const QPointer<QBarSet> expensesOnly = barSetsOf(chart).value(0);
    // Each label moves one month on, so the months differ and the old set must be destroyed.
    for (TMonthTotals &month : months)
        month.Label = MonthLabel(month.Month + 1);
    ShowTotalsChart(chart, months, false, true, texts);
    QVERIFY(expensesOnly.isNull());
    auto *axis = qobject_cast<QBarCategoryAxis *>(chart.axes(Qt::Horizontal).value(0));
    QCOMPARE(axis->categories().front(), MonthLabel(2011 * 12 + 1));
}

void TOverviewChartsTest::topTenBesideNetIncome_data()
{
    // false gives ten categories plus Other, and true gives every category.
    QTest::addColumn<bool>("all");
    QTest::newRow("Top 10") << false;
    QTest::newRow("All") << true;
}

void TOverviewChartsTest::topTenBesideNetIncome()
{
    QFETCH(bool, all);
    TChartBudget b;
    b.Spenders(15); // 10 + 20 + ... + 150 = 1200
    // An income of 2000 against 1200 of spending leaves a Net Income slice of 800.
    b.Add(EncodeDate(2011, 3, 25), ttIncome, b.Category(QStringLiteral("Salary"), 2), 2000);
    // Outside the month: left out of slices and totals.
    b.Add(EncodeDate(2011, 2, 28), ttExpense, b.Category(QStringLiteral("Old"), 1), 5000);

    TPieChoice choice;
    choice.All = all;
    const TExpensesPie pie = b.Pie(choice);
    // The 5000 from February is in neither total. Since income exceeds spending, there is no
    // overspending pie.
    QCOMPARE(pie.Income, 2000.0);
    QCOMPARE(pie.Expense, 1200.0);
    QVERIFY(pie.Overspending.empty());
    QStringList labels = labelsOf(pie.Spending);
    QList<double> values = valuesOf(pie.Spending);
    // Net Income is always last here, with the value 2000 - 1200 = 800 and the clWindow colour.
    QCOMPARE(labels.takeLast(), QStringLiteral("Net Income"));
    QCOMPARE(values.takeLast(), 800.0);
    QCOMPARE(pie.Spending.back().Color, ToQColor(clWindow));
    if (all) {
        QCOMPARE(labels.size(), 15);
    } else {
        // Nine categories, biggest first, and the six smallest together.
        QCOMPARE(labels.takeLast(), QStringLiteral("Other"));
        // The six smallest, 10 to 60, sum to 210. Nine categories plus Other make ten slices
        // before Net Income.
        QCOMPARE(values.takeLast(), 10.0 + 20 + 30 + 40 + 50 + 60);
        QCOMPARE(labels.size(), 9);
    }
    // The biggest spender comes first. is_sorted over the reversed values checks that the values
    // never rise.
    QCOMPARE(labels.first(), QStringLiteral("Spend 15"));
    QCOMPARE(values.first(), 150.0);
    QVERIFY(std::is_sorted(values.rbegin(), values.rend()));
}

void TOverviewChartsTest::overspendingShowsTheIncomePie()
{
    TChartBudget b;
    // Twelve spenders of 10..120 sum to 780, which is more than the income of 500.
    b.Spenders(12); // 780 in all
    b.Add(EncodeDate(2011, 3, 25), ttIncome, b.Category(QStringLiteral("Salary"), 2), 500);

    const TExpensesPie pie = b.Pie();
    QStringList labels = labelsOf(pie.Spending);
    // Spend 12 down to Spend 3 take ten slices. Spend 1 and Spend 2 go into Other, 10 + 20 = 30.
    QCOMPARE(labels.size(), 11); // ten categories and Other
    QCOMPARE(labels.last(), QStringLiteral("Other"));
    QCOMPARE(pie.Spending.back().Value, 10.0 + 20);
    QVERIFY(!labels.contains(QStringLiteral("Net Income")));
    QCOMPARE(labelsOf(pie.Overspending), (QStringList { "Income", "Overspent" }));
    // Overspent is 780 - 500 = 280.
    QCOMPARE(valuesOf(pie.Overspending), (QList<double> { 500, 280 }));

    QChart chart;
    ShowExpensesChart(chart, pie, 400);
    // The spending pie comes first and the income pie second, and the income pie is drawn smaller.
    QCOMPARE(chart.series().size(), 2);
    auto *spending = qobject_cast<QPieSeries *>(chart.series()[0]);
    auto *income = qobject_cast<QPieSeries *>(chart.series()[1]);
    QVERIFY(spending && income);
    QVERIFY(income->pieSize() < spending->pieSize());
    // The biggest slice stands out; marks give shares, the small pie amounts.
    QVERIFY(spending->slices()[0]->isExploded());
    QVERIFY(!spending->slices()[1]->isExploded());
    // The share is 120 / 780 = 15.38 %, shown to two decimals.
    QCOMPARE(spending->slices()[0]->label(), QStringLiteral("Spend 12 15.38 %"));
    // Income pie labels carry amounts to two decimals instead of shares.
    QCOMPARE(income->slices()[1]->label(), QStringLiteral("Overspent 280.00"));
    QVERIFY(income->slices()[0]->isExploded());
}

void TOverviewChartsTest::refundsUnknownAndDeletedCategoriesAndGroups()
{
    TChartBudget b;
    // Rent and Power share the group Home, Fuel has no group, and Gifts is in Family.
    const int rent = b.Category(QStringLiteral("Rent"), 1, QStringLiteral("Home"));
    const int power = b.Category(QStringLiteral("Power"), 1, QStringLiteral("Home"));
    const int fuel = b.Category(QStringLiteral("Fuel"), 1);
    const int gifts = b.Category(QStringLiteral("Gifts"), 1, QStringLiteral("Family"));
    b.Add(EncodeDate(2011, 3, 2), ttExpense, rent, 700);
    b.Add(EncodeDate(2011, 3, 3), ttExpense, power, 80);
    b.Add(EncodeDate(2011, 3, 4), ttExpense, fuel, 60);
    // Category 0 gives the Unknown slice.
    b.Add(EncodeDate(2011, 3, 5), ttExpense, 0, 25);
    b.Add(EncodeDate(2011, 3, 6), ttExpense, gifts, 10);
    b.Add(EncodeDate(2011, 3, 7), ttRefund, gifts, 30); // more back than spent
    // Written straight into the table, this row has catid 999, which no category has, and an
    // outflow of 15. It shows up as "Category # #999".
    b.budget.Sql(QStringLiteral("INSERT INTO transactions (tdate, typeid, catid, inflow, outflow,"
                                " notes) VALUES ('2011-03-08', 1, 999, 0, 15, '')"));

    const TExpensesPie byCategory = b.Pie();
    // Slices are ordered by value: 700, 80, 60, 25, 15. Gifts, at 10 spent and 30 back, has no
    // slice.
    QCOMPARE(labelsOf(byCategory.Spending),
        (QStringList { "Rent", "Power", "Fuel", "Unknown", "Category # #999" }));
    // Without income all the spending is overspent.
    QCOMPARE(valuesOf(byCategory.Overspending), (QList<double> { 0, 860 }));

    TPieChoice groups;
    groups.Grouping = TPieGrouping::Groups;
    const TExpensesPie byGroup = b.Pie(groups);
    QCOMPARE(labelsOf(byGroup.Spending), (QStringList { "Home", "Unassigned", "Unknown" }));
    // Home is 700 + 80 = 780, Unassigned is Fuel's 60, and Unknown is 25 + 15 = 40. Family, at -20
    // net, has no slice.
    QCOMPARE(valuesOf(byGroup.Spending), (QList<double> { 780, 60, 40 }));
    QVERIFY(byGroup.Title.endsWith(QStringLiteral("by groups")));

    // Back to categories on the same data set: the columns follow the text.
    TPieChoice months;
    // All the transactions fall in March 2011, so twelve months give the same slices. Only the
    // period named in the title changes.
    months.Period = TPiePeriod::Last12Months;
    const TExpensesPie again = b.Pie(months);
    QCOMPARE(labelsOf(again.Spending), labelsOf(byCategory.Spending));
    QCOMPARE(
        again.Title, QStringLiteral("Expenses for March, 2011, Last 12 Months, by categories"));
}

void TOverviewChartsTest::categoriesKeepTheColoursTheyAreGiven()
{
    TChartBudget b;
    // Own keeps its yellow. White, like Plain with the default clWindow, gets colours from the
    // palette.
    const int own = b.Category(QStringLiteral("Own"), 1, QString(), clYellow);
    const int white = b.Category(QStringLiteral("White"), 1, QString(), clWhite);
    const int plain = b.Category(QStringLiteral("Plain"), 1);
    b.Add(EncodeDate(2011, 3, 2), ttExpense, own, 30);
    b.Add(EncodeDate(2011, 3, 3), ttExpense, white, 20);
    b.Add(EncodeDate(2011, 3, 4), ttExpense, plain, 10);
    // The palette counter starts at 4, so the first two categories without a colour take
    // GetColor(5) and GetColor(6), in slice order: White with 20, then Plain with 10.
    b.dm().MaxColorUsed = 4;

    const TExpensesPie first = b.Pie();
    QCOMPARE(first.Spending[0].Color, QColor(Qt::yellow));
    QCOMPARE(first.Spending[1].Color, ToQColor(Tdm::GetColor(5)));
    QCOMPARE(first.Spending[2].Color, ToQColor(Tdm::GetColor(6)));
    QCOMPARE(b.dm().MaxColorUsed, 6);
    // Income and Overspent take the next colours without using them up.
    QCOMPARE(first.Overspending[0].Color, ToQColor(Tdm::GetColor(7)));

    // A second reading gives each category the colour it had and takes no new palette colour.
    const TExpensesPie second = b.Pie();
    for (std::size_t i = 0; i < 3; ++i)
        QCOMPARE(second.Spending[i].Color, first.Spending[i].Color);
    QCOMPARE(b.dm().MaxColorUsed, 6);
}

void TOverviewChartsTest::overviewPageFollowsItsControlsAndPrints()
{
    // This month holds 900 of salary and 300 of food.
    TMainWindowFixture f;
    const int salary = f.AddCategory(QStringLiteral("Salary"), 2);
    const int food = f.AddCategory(QStringLiteral("Food"), 1);
    f.AddTransaction(DayOfThisMonth(1), ttIncome, salary, 900);
    f.AddTransaction(DayOfThisMonth(2), ttExpense, food, 300);
    TTestMainWindow &window = f.Open();
    auto *totals = f.Child<QChartView>("Chart2");
    QVERIFY(totals->chart()->series().isEmpty()); // drawn when the page shows
    // Index 11 is the current month, the last of the twelve.
    window.SelectPage(3);
    QList<QBarSet *> sets = barSetsOf(*totals->chart());
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets[0]->at(11), 900.0);

    // The first click turns the income bars off, leaving expenses with 300 in the current month.
    f.Child<QCheckBox>("ckIncomeChart")->click();
    sets = barSetsOf(*totals->chart());
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets[0]->at(11), 300.0);
    // Turning expenses off as well empties the chart. The second click brings them back for the
    // checks below.
    f.Child<QCheckBox>("ckExpensesChart")->click();
    QVERIFY(totals->chart()->series().isEmpty());
    f.Child<QCheckBox>("ckExpensesChart")->click();

    auto *pie = f.Child<QChartView>("PieChartExpenses");
    // Showing the second chart tab draws the pie, whose slices are Food and Net Income (900 - 300
    // = 600).
    f.Child<QTabWidget>("pcCharts")->setCurrentIndex(1);
    QCOMPARE(pie->chart()->series().size(), 1);
    auto *slices = qobject_cast<QPieSeries *>(pie->chart()->series()[0]);
    QCOMPARE(slices->count(), 2); // Food and Net Income
    // Button 1 groups the pie by groups, and button 0 goes back to categories.
    f.Child<QRadioButton>("rgCategoriesOrGroups1")->click();
    QVERIFY(pie->chart()->title().endsWith(QStringLiteral("by groups")));
    f.Child<QRadioButton>("rgCategoriesOrGroups0")->click();

    // A change to the budget file redraws the pie shown, not only a click.
    const int rent = f.AddCategory(QStringLiteral("Rent"), 1);
    f.AddTransaction(DayOfThisMonth(3), ttExpense, rent, 200);
    // Marking the overview dirty redraws the pie while it is shown. The series is looked up again
    // instead of reusing the old pointer.
    window.MarkDirty(DirtyFlag::Overview, true);
    slices = qobject_cast<QPieSeries *>(pie->chart()->series()[0]);
    QCOMPARE(slices->count(), 3); // Food, Rent and Net Income

    // The printed page shows the chart.
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        RenderChartPage(*totals, painter, page.rect());
    }
    QVERIFY(hasColor(page, QColor(255, 0, 0)));

    // The callback reads the preview's page count and then rejects the dialog, so the click
    // returns. pages stays -1 if no preview is shown.
    int pages = -1;
    WhenShown<QPrintPreviewDialog>([&pages](QPrintPreviewDialog &preview) {
        pages = preview.findChild<QPrintPreviewWidget *>()->pageCount();
        preview.reject();
    });
    f.Child<QToolButton>("sbPrintExpensesOverview")->click();
    QCOMPARE(pages, 1);
}

void TOverviewChartsTest::valueAxisLabelsHaveTheDecimalsTheStepNeeds_data()
{
    // Each row gives the bounds in and the tick labels expected, space-joined.
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("labels");
    // With no range at all, a default of 0 to 1 in steps of 0.2 is expected.
    QTest::newRow("nothing") << 0.0 << 0.0 << "0.0 0.2 0.4 0.6 0.8 1.0";
    QTest::newRow("below one") << 0.0 << 1.1 << "0.0 0.5 1.0 1.5";
    QTest::newRow("cents") << 0.0 << 0.03 << "0.00 0.01 0.02 0.03";
    // 0.004 is below a cent, so the top rounds up to 0.01.
    QTest::newRow("below a cent") << 0.0 << 0.004 << "0.00 0.01";
    QTest::newRow("single digits") << 0.0 << 7.0 << "0 2 4 6 8";
    QTest::newRow("bound on a step") << 0.0 << 50.0 << "0 10 20 30 40 50";
    QTest::newRow("thousands") << 0.0 << 1234.0 << "0 500 1000 1500";
    // With a step of 50, the range widens outward to -50 and 150.
    QTest::newRow("below zero") << -35.0 << 120.0 << "-50 0 50 100 150";
    // A single negative value still gets a range that ends at 0.
    QTest::newRow("one negative value") << -3.0 << -3.0 << "-3 -2 -1 0";
    // Swapped bounds give the same scale as 0 to 1.1.
    QTest::newRow("bounds swapped") << 1.1 << 0.0 << "0.0 0.5 1.0 1.5";
}

void TOverviewChartsTest::valueAxisLabelsHaveTheDecimalsTheStepNeeds()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, labels);
    const TValueAxisScale scale = ValueAxisScale(low, high);
    QStringList shown;
    // The tick spacing follows from the scale. For "thousands" that is (1500 - 0) / 3 = 500.
    const double step = (scale.Max - scale.Min) / (scale.TickCount - 1);
    for (int tick = 0; tick < scale.TickCount; ++tick)
        shown << QString::asprintf(qPrintable(scale.LabelFormat()), scale.Min + tick * step);
    QCOMPARE(shown.join(QLatin1Char(' ')), labels);

    // The axis takes the scale as it is.
    QValueAxis axis;
    // The axis must take the min, max, tick count and format unchanged.
    ApplyValueAxisScale(axis, scale);
    QCOMPARE(axis.min(), scale.Min);
    QCOMPARE(axis.max(), scale.Max);
    QCOMPARE(axis.tickCount(), scale.TickCount);
    QCOMPARE(axis.labelFormat(), scale.LabelFormat());
}

HL_QTEST_MAIN(TOverviewChartsTest)
#include "overview_charts_test.moc"
