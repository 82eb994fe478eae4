// SPDX-License-Identifier: GPL-3.0-or-later
// The Budget window driven as a user drives it (typing into the year grid,
// Delete, Fill from last year's actuals, Copy the previous month, Same every
// month), the report "Budget against actual" and its CSV export checked
// against the arithmetic, and the ways to them from the main window.
#include "data/budget_against_actual.h"
#include "data/category_budgets.h"
#include "reports/budget_report.h"
#include "reports/report_preview.h"
#include "support/qtest_main.h"
#include "ui/dialogs/budget_window.h"
#include "ui/main_window_fixture.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QCalendarWidget>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Four categories, last year's March and April, and this year's plans:
// Food 300 every month but 250 in March, Rent 1000 in March only, Salary
// 3000 every month. March 2026: Food spends 320 with a refund of 20.
struct TPlanFixture {
    TBudgetFixture budget;
    int food = 0, rent = 0, fuel = 0, salary = 0;

    TPlanFixture()
    {
        food = Add("Food", ctpExpense, "Home");
        rent = Add("Rent", ctpExpense, "Home");
        fuel = Add("Fuel", ctpExpense, "Car");
        salary = Add("Salary", ctpIncome, "Work");
        Move(EncodeDate(2025, 3, 4), ttExpense, food, 280);
        Move(EncodeDate(2025, 3, 9), ttRefund, food, 30);
        Move(EncodeDate(2025, 3, 1), ttExpense, rent, 1000);
        Move(EncodeDate(2025, 3, 1), ttIncome, salary, 3000);
        Move(EncodeDate(2025, 4, 12), ttExpense, fuel, 60);
        Move(EncodeDate(2026, 3, 3), ttExpense, food, 120);
        Move(EncodeDate(2026, 3, 10), ttExpense, food, 200);
        Move(EncodeDate(2026, 3, 11), ttRefund, food, 20);
        Move(EncodeDate(2026, 3, 1), ttExpense, rent, 1000);
        Move(EncodeDate(2026, 3, 20), ttExpense, fuel, 45);
        Move(EncodeDate(2026, 3, 1), ttIncome, salary, 3000);
        SetEveryMonthPlan(dm(), food, 300);
        SetMonthPlan(dm(), food, 2026, 3, 250);
        SetMonthPlan(dm(), rent, 2026, 3, 1000);
        SetEveryMonthPlan(dm(), salary, 3000);
    }
    Tdm &dm() { return *budget.dm; }

    int Add(const char *name, int type, const char *group)
    {
        TCategory category;
        category.Name = QString::fromLatin1(name);
        category.CategoryType = type;
        category.GroupName = QString::fromLatin1(group);
        return dm().AddCategory(&category, true);
    }
    void Move(TDateTime date, int type, int catid, double amount)
    {
        TTransaction t;
        t.Date = date;
        t.TransactionType = type;
        t.Category = catid;
        (type == ttExpense ? t.AmountOut : t.AmountIn) = amount;
        dm().AddTransactionToDB(&t);
    }
};

// The window on 2026 with March current, shown so that keys reach it.
struct TOpenWindow {
    TfmBudget window;
    QTableWidget *grid;

    explicit TOpenWindow(Tdm &dm)
        : window(dm, 2026, 3, {})
        , grid(Child<QTableWidget>(window, "grBudget"))
    {
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("the Budget window was not shown");
    }
    // The text of a row (found by its first column) in a month's column.
    QString Cell(const QString &row, int column) const
    {
        const QTableWidgetItem *item = grid->item(RowOf(row), column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    bool Bold(const QString &row, int column) const
    {
        return grid->item(RowOf(row), column)->font().bold();
    }
    int RowOf(const QString &name) const
    {
        const auto found = grid->findItems(name, Qt::MatchExactly);
        for (const QTableWidgetItem *item : found)
            if (item->column() == TfmBudget::kNameColumn)
                return item->row();
        qFatal("no row %s", qPrintable(name));
    }
    void Select(const QString &row, int column)
    {
        grid->setCurrentCell(RowOf(row), column);
        grid->setFocus();
    }
    // Types into the current cell as a user does and ends with Enter.
    void Type(const QString &row, int column, const QString &keys)
    {
        Select(row, column);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor->objectName() == QLatin1String("edPlan"));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor's commit is queued, and the grid's refill after it.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void Click(const char *button) { Child<QPushButton>(window, button)->click(); }
};

QStringList readLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Texts the main window gives every report.
bool reportTexts(const QString &name, QString &value)
{
    for (const char *known : { "Group", "Category", "Total by group", "of" })
        if (name == QLatin1String(known)) {
            value = name;
            return true;
        }
    if (name == QLatin1String("PageN"))
        value = QStringLiteral("Page");
    return name == QLatin1String("PageN");
}

// The report's lines without the page header's first line and the footers.
QStringList reportBody(const TReportDocument &document)
{
    QStringList lines = document.Lines();
    lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("Page")); });
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

} // namespace

class TBudgetWindowTest : public QObject {
    Q_OBJECT

private slots:
    void gridShowsPlansByGroupWithTotalsAndOverridesInBold();
    void typedAmountsBecomeThatMonthsPlan();
    void fillFromLastYearAndCopyThePreviousMonth();
    void sameEveryMonthMakesTheMonthsPlanTheEveryMonthPlan();
    void reportAndCsvFollowTheArithmetic();
    void mainWindowOpensTheWindowAndTheReports();
};

void TBudgetWindowTest::gridShowsPlansByGroupWithTotalsAndOverridesInBold()
{
    TPlanFixture plans;
    TOpenWindow w(plans.dm());
    QTableWidget &grid = *w.grid;
    QStringList names;
    for (int row = 0; row < grid.rowCount(); ++row)
        names << grid.item(row, TfmBudget::kNameColumn)->text();
    QCOMPARE(names,
        (QStringList { "Expense", "Car", "Fuel", "Total Car", "Home", "Food", "Rent", "Total Home",
            "Total Expenses", "Income", "Work", "Salary", "Total Work", "Total Income" }));
    QCOMPARE(w.Cell("Food", 3), QStringLiteral("250.00"));
    QVERIFY(w.Bold("Food", 3));
    QCOMPARE(w.Cell("Food", 4), QStringLiteral("300.00"));
    QVERIFY(!w.Bold("Food", 4));
    QCOMPARE(w.Cell("Fuel", 3), QString());
    QCOMPARE(w.Cell("Food", TfmBudget::kYearColumn), QStringLiteral("3,550.00"));
    QCOMPARE(w.Cell("Total Home", 3), QStringLiteral("1,250.00"));
    QCOMPARE(w.Cell("Total Home", 4), QStringLiteral("300.00"));
    // A group without any plan has no total to show.
    QCOMPARE(w.Cell("Total Car", 3), QString());
    QCOMPARE(w.Cell("Total Expenses", 3), QStringLiteral("1,250.00"));
    QCOMPARE(w.Cell("Total Expenses", TfmBudget::kYearColumn), QStringLiteral("4,550.00"));
    QCOMPARE(w.Cell("Total Income", 12), QStringLiteral("3,000.00"));
    QCOMPARE(w.Cell("Total Income", TfmBudget::kYearColumn), QStringLiteral("36,000.00"));
    // Only a category's month cells take typing.
    QVERIFY(grid.item(w.RowOf("Food"), 5)->flags() & Qt::ItemIsEditable);
    QVERIFY(!(grid.item(w.RowOf("Food"), TfmBudget::kYearColumn)->flags() & Qt::ItemIsEditable));
    QVERIFY(!(grid.item(w.RowOf("Total Home"), 5)->flags() & Qt::ItemIsEditable));

    // Another year shows its own plans: only the every-month ones in 2027.
    Child<QSpinBox>(w.window, "seYear")->setValue(2027);
    QCOMPARE(w.Cell("Food", 3), QStringLiteral("300.00"));
    QCOMPARE(w.Cell("Rent", 3), QString());
}

void TBudgetWindowTest::typedAmountsBecomeThatMonthsPlan()
{
    TPlanFixture plans;
    Tdm &dm = plans.dm();
    TOpenWindow w(dm);

    w.Type("Food", 4, QStringLiteral("275"));
    QCOMPARE(PlannedAmount(dm, plans.food, 2026, 4), std::optional<double>(275));
    QVERIFY(HasMonthOverride(dm, plans.food, 2026, 4));
    QCOMPARE(w.Cell("Food", 4), QStringLiteral("275.00"));
    QVERIFY(w.Bold("Food", 4));
    QCOMPARE(w.Cell("Total Home", 4), QStringLiteral("275.00"));
    QCOMPARE(w.Cell("Total Expenses", TfmBudget::kYearColumn), QStringLiteral("4,525.00"));

    // The every-month amount typed again stays the every-month plan.
    w.Type("Food", 5, QStringLiteral("300"));
    QVERIFY(!HasMonthOverride(dm, plans.food, 2026, 5));
    // A category without any plan takes one for that month only.
    w.Type("Fuel", 6, QStringLiteral("50.5"));
    QCOMPARE(PlannedAmount(dm, plans.fuel, 2026, 6), std::optional<double>(50.5));
    QCOMPARE(PlannedAmount(dm, plans.fuel, 2026, 7), std::nullopt);
    QCOMPARE(w.Cell("Total Car", 6), QStringLiteral("50.50"));
    // A plan of 0 is a plan, shown apart from none.
    w.Type("Rent", 7, QStringLiteral("0"));
    QCOMPARE(PlannedAmount(dm, plans.rent, 2026, 7), std::optional<double>(0));
    QCOMPARE(w.Cell("Rent", 7), QStringLiteral("0.00"));

    // Digits typed straight onto a cell open its editor and go into it.
    w.Select("Fuel", 8);
    QTest::keyClick(w.grid, Qt::Key_6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(PlannedAmount(dm, plans.fuel, 2026, 8), std::optional<double>(60));
    QCOMPARE(w.Cell("Fuel", 8), QStringLiteral("60.00"));

    // Emptying a cell takes the month's own plan back.
    w.Type("Food", 4, QString());
    QVERIFY(!HasMonthOverride(dm, plans.food, 2026, 4));
    QCOMPARE(w.Cell("Food", 4), QStringLiteral("300.00"));
    QVERIFY(!w.Bold("Food", 4));
    // So does Delete, on every selected cell; plain cells keep their plan.
    w.Select("Food", 3);
    w.grid->setRangeSelected(
        QTableWidgetSelectionRange(w.RowOf("Food"), 2, w.RowOf("Rent"), 3), true);
    QTest::keyClick(w.grid, Qt::Key_Delete);
    QCOMPARE(w.Cell("Food", 3), QStringLiteral("300.00"));
    QCOMPARE(PlannedAmount(dm, plans.rent, 2026, 3), std::nullopt);
    QCOMPARE(EveryMonthPlan(dm, plans.food), std::optional<double>(300));
}

void TBudgetWindowTest::fillFromLastYearAndCopyThePreviousMonth()
{
    TPlanFixture plans;
    Tdm &dm = plans.dm();
    TOpenWindow w(dm);

    // Answered No, nothing changes.
    plans.budget.hooks.MessageAnswers = { MessageBoxResult::No };
    w.Click("btFillFromLastYear");
    QCOMPARE(plans.budget.hooks.Messages.size(), std::size_t(1));
    QVERIFY(plans.budget.hooks.Messages.back().Text.contains(QLatin1String("2025")));
    QCOMPARE(w.Cell("Fuel", 4), QString());

    plans.budget.hooks.MessageAnswers = { MessageBoxResult::Yes };
    w.Click("btFillFromLastYear");
    // Last March's food: 280 spent, 30 refunded.
    QCOMPARE(w.Cell("Food", 3), QStringLiteral("250.00"));
    QCOMPARE(w.Cell("Rent", 3), QStringLiteral("1,000.00"));
    QCOMPARE(w.Cell("Fuel", 4), QStringLiteral("60.00"));
    QVERIFY(w.Bold("Fuel", 4));
    // Months without last year's figures keep what they had.
    QCOMPARE(w.Cell("Food", 1), QStringLiteral("300.00"));
    QCOMPARE(w.Cell("Rent", 4), QString());

    // Copy the previous month into the current cell's month: April takes March.
    w.Select("Salary", 4);
    w.Click("btCopyPreviousMonth");
    QCOMPARE(w.Cell("Food", 4), QStringLiteral("250.00"));
    QCOMPARE(w.Cell("Rent", 4), QStringLiteral("1,000.00"));
    QCOMPARE(PlannedAmount(dm, plans.rent, 2026, 4), std::optional<double>(1000));
    // March had no fuel plan, so April keeps its own.
    QCOMPARE(w.Cell("Fuel", 4), QStringLiteral("60.00"));
    QCOMPARE(w.Cell("Total Home", 4), QStringLiteral("1,250.00"));
    // The name and total columns are no month to copy into.
    w.Select("Salary", TfmBudget::kYearColumn);
    QVERIFY(!Child<QPushButton>(w.window, "btCopyPreviousMonth")->isEnabled());
}

void TBudgetWindowTest::sameEveryMonthMakesTheMonthsPlanTheEveryMonthPlan()
{
    TPlanFixture plans;
    Tdm &dm = plans.dm();
    TOpenWindow w(dm);
    w.Select("Food", 3);
    w.Click("btSameEveryMonth");
    QCOMPARE(EveryMonthPlan(dm, plans.food), std::optional<double>(250));
    for (int month = 1; month <= 12; ++month) {
        QCOMPARE(w.Cell("Food", month), QStringLiteral("250.00"));
        QVERIFY(!w.Bold("Food", month));
    }
    QCOMPARE(w.Cell("Food", TfmBudget::kYearColumn), QStringLiteral("3,000.00"));
    // On a total row there is no category to plan.
    w.Select("Total Home", 3);
    QVERIFY(!Child<QPushButton>(w.window, "btSameEveryMonth")->isEnabled());
}

void TBudgetWindowTest::reportAndCsvFollowTheArithmetic()
{
    TPlanFixture plans;
    Tdm &dm = plans.dm();

    const QStringList month = reportBody(BuildBudgetReport(dm, 2026, 3, reportTexts));
    QCOMPARE(month,
        (QStringList { "March, 2026", "Expense", "Group: Car",
            "Category | Budget | Actual | Left | Used", "Fuel | 45.00", "Total by group: | 45.00",
            "Group: Home", "Category | Budget | Actual | Left | Used",
            "Food | 250.00 | 300.00 | -50.00 | 120 %", "Rent | 1,000.00 | 1,000.00 | 0.00 | 100 %",
            "Total by group: | 1,250.00 | 1,300.00 | -50.00",
            "Total Expenses: | 1,250.00 | 1,345.00 | -50.00", "Income", "Group: Work",
            "Category | Budget | Actual | Left | Used",
            "Salary | 3,000.00 | 3,000.00 | 0.00 | 100 %", "Total by group: | 3,000.00 | 3,000.00",
            "Total Income: | 3,000.00 | 3,000.00" }));

    // The year: twelve months of plans against the year's spending.
    const QStringList year = reportBody(BuildBudgetReport(dm, 2026, 0, reportTexts));
    QCOMPARE(year.first(), QStringLiteral("2026"));
    QVERIFY(year.contains(QStringLiteral("Food | 3,550.00 | 300.00 | 3,250.00 | 8 %")));
    QVERIFY(year.contains(QStringLiteral("Rent | 1,000.00 | 1,000.00 | 0.00 | 100 %")));
    QVERIFY(year.contains(QStringLiteral("Salary | 36,000.00 | 3,000.00 | 33,000.00 | 8 %")));

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("budget.csv"));
    ExportBudgetAgainstActual(dm, file, 2026, 3);
    QCOMPARE(readLines(file),
        (QStringList { "Year/Month,Category,Group,Type,Budget,Actual,Left",
            "2026/03,Fuel,Car,1,,45.00,", "2026/03,Food,Home,1,250.00,300.00,-50.00",
            "2026/03,Rent,Home,1,\"1,000.00\",\"1,000.00\",0.00",
            "2026/03,Salary,Work,2,\"3,000.00\",\"3,000.00\",0.00" }));
    ExportBudgetAgainstActual(dm, file, 2026, 0);
    QVERIFY(readLines(file).contains(
        QStringLiteral("2026,Food,Home,1,\"3,550.00\",300.00,\"3,250.00\"")));
}

void TBudgetWindowTest::mainWindowOpensTheWindowAndTheReports()
{
    TMainWindowFixture f;
    TTestMainWindow &window = f.Open();
    f.Child<QCalendarWidget>("mcActivityCalendar")->setSelectedDate(QDate(2026, 3, 15));
    TCategory food;
    food.Name = QStringLiteral("Food");
    food.CategoryType = ctpExpense;
    const int foodId = f.dm().AddCategory(&food, true);
    f.AddTransaction(EncodeDate(2026, 3, 2), ttExpense, foodId, 80);

    // Tools > Budget... opens the window on the shown month; a plan typed
    // there shows on the Overview page once the window closes.
    bool shown = false;
    WhenShown<TfmBudget>([&](TfmBudget &budget) {
        shown = true;
        QCOMPARE(budget.Year(), 2026);
        QCOMPARE(budget.CurrentMonth(), 3);
        SetMonthPlan(f.dm(), foodId, 2026, 3, 100);
        budget.accept();
    });
    f.Child<QAction>("mnBudget")->trigger();
    QVERIFY(shown);
    window.SelectPage(3);
    const QChart *chart = f.Child<QChartView>("Chart2")->chart();
    QBarSeries *bars = nullptr;
    for (QAbstractSeries *series : chart->series())
        if (!bars)
            bars = qobject_cast<QBarSeries *>(series);
    QVERIFY(bars);
    const QList<QBarSet *> sets = bars->barSets();
    QCOMPARE(sets.last()->label(), QStringLiteral("Planned Expenses"));
    QCOMPARE(sets.last()->at(11), 100.0);
    QCOMPARE(sets.last()->at(10), 0.0);

    // The same window from the Categories page's tool bar.
    window.SelectPage(2);
    shown = false;
    WhenShown<TfmBudget>([&](TfmBudget &budget) {
        shown = true;
        budget.reject();
    });
    f.Child<QToolButton>("sbBudget")->click();
    QVERIFY(shown);

    // The month's report from the Categories page's report menu.
    TReportDocument document;
    WhenShown<TReportPreview>([&](TReportPreview &preview) {
        document = preview.Document();
        preview.reject();
    });
    f.Child<QAction>("BudgetAgainstActualMonth1")->trigger();
    QCOMPARE(document.title, QStringLiteral("Budget against Actual"));
    QVERIFY(document.Lines().contains(QStringLiteral("Food | 100.00 | 80.00 | 20.00 | 80 %")));
}

HL_QTEST_MAIN(TBudgetWindowTest)
#include "budget_window_test.moc"
