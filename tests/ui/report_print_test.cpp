// SPDX-License-Identifier: GPL-3.0-or-later
// The print commands of the main window: each report opens in the preview
// laid out over its data set, with the window's variables, and the data
// set's grid stays still while the preview is open.
#include "base/utilities.h"
#include "data/colors.h"
#include "reports/report_preview.h"
#include "support/qtest_main.h"
#include "ui/main_window_fixture.h"
#include "ui/widgets/category_marker.h"
#include "ui/widgets/search_box.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QToolButton>

namespace {

// What RunReport caught while the preview was open: whether a preview came up at all, whether the
// watched data set had its controls disabled at that moment, and a copy of the shown document.
struct TShownReport {
    bool shown = false;
    bool controlsDisabled = false;
    TReportDocument document;
    // The report's lines without the first (title with date and time) and the
    // page footers.
    QStringList Body() const
    {
        // Page footers are removed first, so the line dropped next is the title. The emptiness
        // check keeps removeFirst off an empty list when nothing was shown.
        QStringList lines = document.Lines();
        lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("Page ")); });
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }
};

// Runs a command and takes the report its preview shows, closing the preview.
TShownReport RunReport(const std::function<void()> &command, TDataSet *watched)
{
    // The command is expected to block while its modal preview runs. The timer fires every 5 ms
    // inside that modal event loop, records what the preview holds and rejects it, which lets the
    // command return. When no preview comes up, the command returns at once and shown stays false.
    TShownReport result;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *preview = qobject_cast<TReportPreview *>(QApplication::activeModalWidget());
        // Ticks that come before the preview exists, or while another modal widget is up, do
        // nothing.
        if (!preview)
            return;
        result.shown = true;
        // Read while the preview is still open; the tests compare it with the state after the
        // command returns.
        result.controlsDisabled = watched->ControlsDisabled();
        result.document = preview->Document();
        preview->reject();
    });
    timer.start();
    command();
    // Stopped so it cannot close a later window after this run.
    timer.stop();
    return result;
}

// Finds the action by object name inside the named menu. If the action is missing, QVERIFY records
// the failure and returns from this helper, not from the calling test.
void TriggerMenuItem(TMainWindowFixture &f, const char *menu, const char *item)
{
    QAction *action = f.Child<QMenu>(menu)->findChild<QAction *>(QString::fromLatin1(item));
    QVERIFY(action);
    action->trigger();
}

// A day in the middle of March 2011, the month the reports then show.
const TDateTime kMarch2011 = EncodeDate(2011, 3, 15);

// Categories with transactions in March 2011 (the shown month), earlier in
// 2011 and in the twelve months before.
struct TCategoryBudget {
    // Category ids returned by AddCategory, used for the transactions below.
    int salary, bonus, rent, food, fuel;

    explicit TCategoryBudget(TMainWindowFixture &f)
    {
        // sky must be filled before the categories that use it are added.
        TextToColor(QStringLiteral("clSkyBlue"), sky);
        salary = Add(f, "Salary", ctpIncome, "Work", clWindow);
        bonus = Add(f, "Bonus", ctpIncome, "Work", clWindow);
        rent = Add(f, "Rent", ctpExpense, "Home", sky);
        food = Add(f, "Food", ctpExpense, "Home", clWindow);
        fuel = Add(f, "Fuel", ctpExpense, "Car", sky);
        // Worked figures for March 2011: income is 3,000 from Salary, and expenses are 1,200 +
        // 80.25 + 19.75 = 1,300 over four transactions. Year to date adds February's salary and
        // January's fuel: in 6,000, out 1,350, net 4,650.
        f.AddTransaction(EncodeDate(2011, 3, 1), ttIncome, salary, 3000);
        f.AddTransaction(EncodeDate(2011, 2, 1), ttIncome, salary, 3000);
        f.AddTransaction(EncodeDate(2011, 3, 2), ttExpense, rent, 1200);
        f.AddTransaction(EncodeDate(2011, 3, 3), ttExpense, food, 80.25);
        f.AddTransaction(EncodeDate(2011, 3, 9), ttExpense, food, 19.75);
        f.AddTransaction(EncodeDate(2011, 1, 20), ttExpense, fuel, 50);
        // Within the last twelve months but not this year, and before them.
        f.AddTransaction(EncodeDate(2010, 5, 3), ttIncome, bonus, 500);
        // March 31, 2010 lies just before the twelve months that start in April 2010, so only the
        // 500 of May counts there.
        f.AddTransaction(EncodeDate(2010, 3, 31), ttIncome, bonus, 7777);
    }

    static int Add(
        TMainWindowFixture &f, const char *name, int type, const char *group, TColor back)
    {
        TCategory category;
        category.Name = QString::fromLatin1(name);
        category.CategoryType = type;
        category.GroupName = QString::fromLatin1(group);
        category.BackColor = back;
        return f.dm().AddCategory(&category, true);
    }
    TColor sky = 0;
};

// Opens the window on March 2011 with the Categories page shown.
TTestMainWindow &OpenOnMarch2011Categories(TMainWindowFixture &f)
{
    TTestMainWindow &w = f.Open();
    f.Child<QCalendarWidget>("mcActivityCalendar")->setSelectedDate(ToQDate(kMarch2011));
    w.SelectPage(2);
    return w;
}

} // namespace

class TReportPrintTest : public QObject {
    Q_OBJECT

private slots:
    void transactionsReportShowsTheSearchAndTheSingleDay();
    void noReportWithoutABudgetFile();
    void categoriesReportsListEveryCategoryWithTotals();
    void summaryByGroupBreaksByTypeAndGroup();
    void last12MonthsReportCoversTheTwelveMonths();
    void summaryByColorStartsAGroupPerColourWithItsSample();
};

// The search bread matches both Bread notes but not Cinema, so the total out is 3.20 + 1,234.50 =
// 1,237.70. After the search is cleared and March 2 is activated, Cinema's 12 joins Bread maker
// for 1,246.50.
void TReportPrintTest::transactionsReportShowsTheSearchAndTheSingleDay()
{
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    f.AddTransaction(EncodeDate(2011, 3, 1), ttExpense, food, 3.2, QStringLiteral("Bread rolls"));
    f.AddTransaction(
        EncodeDate(2011, 3, 2), ttExpense, food, 1234.5, QStringLiteral("Bread maker"));
    f.AddTransaction(EncodeDate(2011, 3, 2), ttExpense, 0, 12, QStringLiteral("Cinema"));
    TTestMainWindow &w = f.Open();
    auto *calendar = f.Child<QCalendarWidget>("mcActivityCalendar");
    calendar->setSelectedDate(ToQDate(kMarch2011));
    auto *search = f.Child<TSearchBox>("edSearchTransactions");
    search->setFocus();
    // Selecting all first makes the typed text replace whatever the box held.
    search->selectAll();
    QTest::keyClicks(search, QStringLiteral("bread"));

    auto print = [&] { f.Child<QToolButton>("sbPrintTransactions")->click(); };
    TShownReport report = RunReport(print, f.dm().tmTransactions);
    QVERIFY(report.shown);
    // The transactions set's controls were off during the preview and must be back on once it
    // closes.
    QVERIFY(report.controlsDisabled);
    QVERIFY(!f.dm().tmTransactions->ControlsDisabled());
    QCOMPARE(report.document.title, QStringLiteral("Transactions"));
    const QString day1 = FormatShortDate(EncodeDate(2011, 3, 1));
    const QString day2 = FormatShortDate(EncodeDate(2011, 3, 2));
    QCOMPARE(report.Body(),
        (QStringList { "March, 2011, search for \"bread\"", "Date | Category | Notes | In | Out",
            day1 + " | Food | Bread rolls | 3.20", day2 + " | Food | Bread maker | 1,234.50",
            "Total: | 0.00 | 1,237.70" }));
    QVERIFY(report.document.Lines().contains(QStringLiteral("Page 1 of 1")));

    // One day shown: its date instead of the month.
    w.ClearSearchTransactionsTextBox();
    calendar->setSelectedDate(ToQDate(EncodeDate(2011, 3, 2)));
    // The test relies on the activated signal to switch the window to single-day mode, as the next
    // check confirms.
    emit calendar->activated(ToQDate(EncodeDate(2011, 3, 2)));
    QVERIFY(w.IsSingleDayMode());
    report = RunReport(print, f.dm().tmTransactions);
    QCOMPARE(report.Body().mid(0, 1), QStringList { day2 });
    QCOMPARE(report.Body().last(), QStringLiteral("Total: | 0.00 | 1,246.50"));
}

// With the connection closed, none of the six print commands may show a preview. They are called
// directly, not through buttons or menus.
void TReportPrintTest::noReportWithoutABudgetFile()
{
    TMainWindowFixture f;
    TTestMainWindow &w = f.Open();
    f.dm().DBConnectionClose();
    for (const auto &command : std::initializer_list<std::function<void()>> {
             [&] { w.PrintTransactions(); }, [&] { w.PrintCategories(); },
             [&] { w.PrintSummary(); }, [&] { w.PrintSummaryByGroup(); },
             [&] { w.PrintSummaryByGroupLast12Months(); }, [&] { w.PrintSummaryByColor(); } })
        QVERIFY(!RunReport(command, f.dm().tmTransactions).shown);
}

void TReportPrintTest::categoriesReportsListEveryCategoryWithTotals()
{
    TMainWindowFixture f;
    TCategoryBudget budget(f);
    OpenOnMarch2011Categories(f);

    // The lite report watches quCategories, the data set whose controls must be disabled during
    // the preview.
    const TShownReport lite = RunReport(
        [&] { f.Child<QToolButton>("sbPrintCategories")->click(); }, f.dm().quCategories);
    QVERIFY(lite.shown);
    QVERIFY(lite.controlsDisabled);
    QVERIFY(!f.dm().quCategories->ControlsDisabled());
    QCOMPARE(lite.document.title, QStringLiteral("Monthly Summary - Categories"));
    QStringList body = lite.Body();
    QCOMPARE(body.takeFirst(), QStringLiteral("March, 2011"));
    QCOMPARE(body.takeFirst(), QStringLiteral("Category | Group | Count | In | Out"));
    // Row order is not checked: once the period and column titles are taken off, the rows are
    // sorted. Bonus and Fuel had nothing in March, so only their name and group print. The total
    // count of 4 is Salary 1 + Rent 1 + Food 2.
    body.sort();
    QCOMPARE(body,
        (QStringList { "Bonus | Work", "Food | Home | 2 | 100.00", "Fuel | Car",
            "Rent | Home | 1 | 1,200.00", "Salary | Work | 1 | 3,000.00",
            "Total: | 4 | 3,000.00 | 1,300.00" }));

    const TShownReport simple = RunReport(
        [&] { TriggerMenuItem(f, "pmCategoryReports", "MonthlySummary1"); }, f.dm().quCategories);
    QVERIFY(simple.shown);
    // The simple report adds year-to-date in, out and net: Salary has 3,000 + 3,000 = 6,000, and
    // Fuel has only its January 50 out.
    QVERIFY(simple.Body().contains(
        QStringLiteral("Salary | Work | 1 | 3,000.00 | 6,000.00 | 6,000.00")));
    QVERIFY(simple.Body().contains(QStringLiteral("Fuel | Car | 50.00 | -50.00")));
    QVERIFY(simple.Body().contains(
        QStringLiteral("Total: | 4 | 3,000.00 | 1,300.00 | 6,000.00 | 1,350.00 | 4,650.00")));
    // The grid's pop-up Summary prints the same report.
    const TShownReport popup = RunReport(
        [&] { TriggerMenuItem(f, "pmCategoriesGrid", "Summary1"); }, f.dm().quCategories);
    QCOMPARE(popup.Body(), simple.Body());
}

void TReportPrintTest::summaryByGroupBreaksByTypeAndGroup()
{
    TMainWindowFixture f;
    TCategoryBudget budget(f);
    OpenOnMarch2011Categories(f);
    const TShownReport report
        = RunReport([&] { TriggerMenuItem(f, "pmCategoryReports", "CategoriesSummary1"); },
            f.dm().quMonthlyReport);
    QVERIFY(report.shown);
    QVERIFY(report.controlsDisabled);
    // The first line is the title, with date and time after the first separator, so only the part
    // before it is compared.
    QCOMPARE(report.document.Lines().first().section(QLatin1String(" | "), 0, 0),
        QStringLiteral("Monthly Summary - Categories ( Year To Date)"));
    // Each group repeats the column titles after its group header. Car's total has count 0 because
    // Fuel's only transaction is in January, yet its YTD out of 50 makes the expense type's YTD
    // out 1,300 + 50 = 1,350.
    const QString titles
        = QStringLiteral("Category | In | Out | Count | YTD In | YTD Out | YTD Net");
    // Income (code 10) before expenses (20), groups and names in order.
    QCOMPARE(report.Body(),
        (QStringList { "March, 2011", "Type: Income", "Group: Work", titles, "Bonus",
            "Salary | 3,000.00 | 1 | 6,000.00 | 6,000.00",
            "Total by group: | 3,000.00 | 0.00 | 1 | 6,000.00 | 0.00 | 6,000.00",
            "Total by type: | 3,000.00 | 0.00 | 1 | 6,000.00 | 0.00 | 6,000.00", "Type: Expense",
            "Group: Car", titles, "Fuel | 50.00 | -50.00",
            "Total by group: | 0.00 | 0.00 | 0 | 0.00 | 50.00 | -50.00", "Group: Home", titles,
            "Food | 100.00 | 2 | 100.00 | -100.00", "Rent | 1,200.00 | 1 | 1,200.00 | -1,200.00",
            "Total by group: | 0.00 | 1,300.00 | 3 | 0.00 | 1,300.00 | -1,300.00",
            "Total by type: | 0.00 | 1,300.00 | 3 | 0.00 | 1,350.00 | -1,350.00",
            "Grand total: | 3,000.00 | 1,300.00 | 4 | 6,000.00 | 1,350.00 | 4,650.00" }));
    // The grid's pop-up prints the same; a second print re-runs and sorts again.
    const TShownReport again
        = RunReport([&] { TriggerMenuItem(f, "pmCategoriesGrid", "MonthlyYTDSummary1"); },
            f.dm().quMonthlyReport);
    QCOMPARE(again.Body(), report.Body());
}

void TReportPrintTest::last12MonthsReportCoversTheTwelveMonths()
{
    TMainWindowFixture f;
    TCategoryBudget budget(f);
    OpenOnMarch2011Categories(f);
    const TShownReport report
        = RunReport([&] { TriggerMenuItem(f, "pmCategoryReports", "SummarybyGrouplast12months1"); },
            f.dm().quLast12MonthsReport);
    QVERIFY(report.shown);
    QCOMPARE(report.document.title, QStringLiteral("Last 12 Months"));
    QCOMPARE(report.document.Lines().first().section(QLatin1String(" | "), 0, 0),
        QStringLiteral("Monthly Summary - Categories ( Last 12 Months)"));
    const QStringList body = report.Body();
    // Twelve months back from March 2011 begin in April 2010, which the period line names.
    QCOMPARE(body.first(), QStringLiteral("March, 2011, totals from April, 2010"));
    // The bonus of May 2010 counts, the one of March 2010 does not.
    QVERIFY(body.contains(QStringLiteral("Bonus | 500.00 | 500.00")));
    // Work's YTD in is the two salaries of 2011 plus the May 2010 bonus: 6,000 + 500 = 6,500. The
    // grand net is 6,500 - 1,350 = 5,150.
    QVERIFY(body.contains(
        QStringLiteral("Total by group: | 3,000.00 | 0.00 | 1 | 6,500.00 | 0.00 | 6,500.00")));
    QVERIFY(body.contains(
        QStringLiteral("Grand Total: | 3,000.00 | 1,300.00 | 4 | 6,500.00 | 1,350.00 | 5,150.00")));
    // One total for each of the two types.
    QCOMPARE(body.filter(QStringLiteral("Total by type:")).size(), 2);
}

void TReportPrintTest::summaryByColorStartsAGroupPerColourWithItsSample()
{
    TMainWindowFixture f;
    TCategoryBudget budget(f);
    OpenOnMarch2011Categories(f);
    const TShownReport report
        = RunReport([&] { TriggerMenuItem(f, "pmCategoryReports", "SummarybyColor1"); },
            f.dm().quCategoriesColor);
    QVERIFY(report.shown);
    QCOMPARE(
        report.document.title, QStringLiteral("Monthly Summary - Categories grouped by Color"));
    // Sky blue holds Fuel and Rent: out is 1,200 in March and 1,250 year to date with Fuel's
    // January 50. The window colour holds Bonus, Food and Salary: in 3,000, out 100, count 3, and
    // YTD net 6,000 - 100 = 5,900. Each colour group repeats the column titles.
    const QString titles
        = QStringLiteral("Category | In | Out | Count | YTD In | YTD Out | YTD Net");
    // "clSkyBlue" sorts before "clWindow": sky blue first.
    QCOMPARE(report.Body(),
        (QStringList { "March, 2011", titles, "Fuel | 50.00 | -50.00",
            "Rent | 1,200.00 | 1 | 1,200.00 | -1,200.00",
            "Total by group: | 0.00 | 1,200.00 | 1 | 0.00 | 1,250.00 | -1,250.00", titles, "Bonus",
            "Food | 100.00 | 2 | 100.00 | -100.00", "Salary | 3,000.00 | 1 | 6,000.00 | 6,000.00",
            "Total by group: | 3,000.00 | 100.00 | 3 | 6,000.00 | 100.00 | 5,900.00",
            "Grand Total: | 3,000.00 | 1,300.00 | 4 | 6,000.00 | 1,350.00 | 4,650.00" }));
    // Collects, in layout order, the fill of every item named ColorShape on the first page. There
    // is one sample per colour group: sky blue first, then the window colour, which is resolved
    // against the window's palette.
    QList<QColor> samples;
    for (const TLaidItem &item : report.document.pages[0].items)
        if (item.name == QLatin1String("ColorShape"))
            samples << item.fill;
    QCOMPARE(
        samples, (QList<QColor> { ToQColor(budget.sky), ToQColor(clWindow, f.window->palette()) }));
}

HL_QTEST_MAIN(TReportPrintTest)
#include "report_print_test.moc"
