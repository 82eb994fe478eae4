// SPDX-License-Identifier: GPL-3.0-or-later
// The totals panels: the colour scale of their shapes, the figures, hints and
// day line they show for a real budget file, their texts and netbook mode.
#include "support/budget_fixture.h"
#include "support/qtest_main.h"
#include "ui/main_window/totals_panels.h"
#include "ui/widgets/rounded_shape.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Checks the totals panels against pure helpers and against a budget fixture's data module. The
// colour rows pin CategoryChartColor. The figure tests fill a March through SQL, refresh the data
// module for that month, call the panels' Show methods, then read labels, shape brush colours and
// tooltips back by object name. init gives every test fresh panels on a new owner widget, and
// cleanup frees them. The day-line tests cover which date is shown, its label relative to today
// and the figures beside it; the last tests cover translated texts and the netbook layout.
const QColor kGreen(102, 255, 104);
// Green and red are the ends of the scale and yellow its middle; blue stays 104 throughout.
const QColor kYellow(255, 255, 104);
const QColor kRed(255, 102, 104);

// A March with income, expenses, a refund, a balance brought forward and a
// monthly recurring expense.
void arrangeMarch(TBudgetFixture &budget)
{
    // Type 1 rows are expenses, type 2 income and type 3 refunds, as the totals bear out: the 25
    // inflow of type 3 joins income and shows as Refunds on the day line.
    budget.Sql(QStringLiteral("INSERT INTO categories (catid, name, typeid) VALUES "
                              "(1, 'Food', 1), (2, 'Salary', 2)"));
    // The 28 February salary lies before the month, so it only feeds the balance brought forward.
    budget.Sql(
        QStringLiteral("INSERT INTO transactions (tdate, catid, typeid, inflow, outflow) VALUES "
                       "('2011-02-28', 2, 2, 500, 0), ('2011-03-01', 2, 2, 1000, 0), "
                       "('2011-03-05', 1, 1, 0, 550), ('2011-03-05', 1, 3, 25, 0), "
                       "('2011-03-20', 1, 1, 0, 275)"));
    // One scheduled 300 outflow due on 25 March becomes the month's expected expense.
    budget.Sql(QStringLiteral("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, "
                              "typeid, hold) VALUES ('2011-03-25', 4, 0, 300, 1, 1, 0)"));
    // Reloads categories after the direct SQL so the data module knows Food and Salary.
    budget.dm->LoadCategories();
}

void refreshMonth(Tdm &dm, TDateTime month)
{
    // Selects the month first; the two refreshes then fill the actual and expected totals that the
    // panels read.
    dm.UpdateMonth(month);
    dm.RefreshActualTotals();
    dm.RefreshExpectedTotals();
}

} // namespace

class TotalsPanelsTest : public QObject {
    Q_OBJECT

    QWidget *owner = nullptr;
    TTotalsPanels *panels = nullptr;

    // A missing label reads as <no name>, so a failed comparison names the missing widget instead
    // of showing an empty string.
    QString text(const char *name) const
    {
        auto *label = owner->findChild<QLabel *>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
    // Brush colour of a rounded shape, or an invalid colour when the shape is absent.
    QColor color(const char *name) const
    {
        auto *shape = owner->findChild<TRoundedShape *>(QLatin1String(name));
        return shape ? shape->BrushColor() : QColor();
    }
    QString hint(const char *name) const
    {
        auto *widget = owner->findChild<QWidget *>(QLatin1String(name));
        return widget ? widget->toolTip() : QString();
    }

private slots:
    // Fresh owner and panels per test, so no figures or mode carry over.
    void init()
    {
        owner = new QWidget;
        panels = new TTotalsPanels(owner);
    }
    void cleanup()
    {
        delete panels;
        delete owner;
    }

    // When income is larger, red falls from 255 by trunc(gap * 3 / income * 153), reaching 102 at
    // a gap of a third: 800 against 1000 gives trunc(0.6 * 153) = 91, so 164. When expense is
    // larger, green falls the same way over the expense: 1000 against 900 gives trunc(0.3 * 153) =
    // 45, so 210. Larger gaps stop at full green or red, and equal sides, 0 against 0 included,
    // stay yellow.
    void colourScale_data()
    {
        QTest::addColumn<double>("expense");
        QTest::addColumn<double>("income");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("income well above") << 600.0 << 1000.0 << kGreen;
        QTest::newRow("income a little above") << 800.0 << 1000.0 << QColor(164, 255, 104);
        QTest::newRow("gap of exactly a third") << 2000.0 << 3000.0 << QColor(102, 255, 104);
        QTest::newRow("expenses a little above") << 1000.0 << 900.0 << QColor(255, 210, 104);
        QTest::newRow("expenses well above") << 1000.0 << 600.0 << kRed;
        QTest::newRow("balanced") << 250.0 << 250.0 << kYellow;
        QTest::newRow("nothing") << 0.0 << 0.0 << kYellow;
        // A negative side counts on the other side: -10 income against 0 is all expense, far past
        // a third, so full red; -100 on both sides balances to yellow.
        QTest::newRow("negative income counts as expense") << 0.0 << -10.0 << kRed;
        QTest::newRow("negative expense counts as income") << -10.0 << 0.0 << kGreen;
        QTest::newRow("both negative") << -100.0 << -100.0 << kYellow;
    }
    void colourScale()
    {
        QFETCH(double, expense);
        QFETCH(double, income);
        QFETCH(QColor, expected);
        QCOMPARE(CategoryChartColor(expense, income), expected);
    }

    void formatsAndHint()
    {
        // Two decimals, commas between thousands and a leading minus.
        QCOMPARE(FormatTotal(1234567.891), QStringLiteral("1,234,567.89"));
        QCOMPARE(FormatTotal(-1234.5), QStringLiteral("-1,234.50"));
        QCOMPARE(FormatTotal(0), QStringLiteral("0.00"));
        // The hint reads net income plus expected in minus expected out; its result of -50 shows
        // in brackets as (50.00).
        TTotalsFigures figures;
        figures.NetIncome = 1250;
        figures.ExpectedIn = 0;
        figures.ExpectedOut = 1300;
        QCOMPARE(
            ExpectedTotalHint(figures), QStringLiteral("1,250.00 + 0.00 - 1,300.00 = (50.00)"));
    }

    void startsWithZerosOnPaleGreen()
    {
        // Before anything is shown, every figure reads 0.00.
        for (const char *name : { "laIncome", "laExpenses", "laNetIncome", "laExpectedIncome",
                 "laExpectedExpense", "laExpectedTotal", "laRunningTotal", "laIncomeBottom",
                 "laNetIncomeBottom", "laExpectedTotalBottom", "laRunningTotalBottom",
                 "laTodayIncomeBottom", "laTodayNetIncomeBottom" })
            QCOMPARE(text(name), QStringLiteral("0.00"));
        // The shapes start pale green, a colour off the scale; the first Show call replaces it, as
        // the yellow in the next test shows.
        for (const char *name : { "ShapeNetIncome", "ShapeExpectedTotal", "ShapeRunningTotal",
                 "ShapeNetIncomeBottom", "ShapeExpectedTotalBottom", "ShapeRunningTotalBottom" })
            QCOMPARE(color(name), QColor(170, 255, 170));
        // The side label carries spaces and a colon; the bottom one reads plain Today until a day
        // line is shown.
        QCOMPARE(text("laDailyTotalLabel"), QStringLiteral(" Today: "));
        QCOMPARE(text("laDailyTotalLabelBottom"), QStringLiteral("Today"));
        QCOMPARE(text("laActualSidebar"), QStringLiteral("Actual"));
        QCOMPARE(text("laNetIncomeCaption"), QStringLiteral("net income:"));
        QCOMPARE(text("laRunningTotalSidebar"), QStringLiteral("Running Total:"));
    }

    void emptyFileShowsZerosOnYellow()
    {
        TBudgetFixture budget;
        // With no rows every total is 0 against 0, which the scale shows as yellow.
        refreshMonth(*budget.dm, EncodeDate(2011, 3, 1));
        panels->ShowActualTotals(*budget.dm);
        panels->ShowExpectedTotals(*budget.dm);
        for (const char *name : { "laIncome", "laNetIncome", "laExpectedTotal", "laRunningTotal",
                 "laExpensesBottom", "laRunningTotalBottom" })
            QCOMPARE(text(name), QStringLiteral("0.00"));
        for (const char *name : { "ShapeNetIncome", "ShapeExpectedTotal", "ShapeRunningTotal",
                 "ShapeNetIncomeBottom", "ShapeExpectedTotalBottom", "ShapeRunningTotalBottom" })
            QCOMPARE(color(name), kYellow);
    }

    void figuresAndColoursFollowTheData()
    {
        TBudgetFixture budget;
        arrangeMarch(budget);
        Tdm &dm = *budget.dm;
        refreshMonth(dm, EncodeDate(2011, 3, 1));
        // Expected totals are shown first; the later ShowActualTotals call still works out the
        // expected total from them.
        panels->ShowExpectedTotals(dm);
        panels->ShowActualTotals(dm);

        // In 1025 (salary and refund), out 825; 500 brought forward.
        for (const char *name : { "laIncome", "laIncomeBottom" })
            QCOMPARE(text(name), QStringLiteral("1,025.00"));
        for (const char *name : { "laExpenses", "laExpensesBottom" })
            QCOMPARE(text(name), QStringLiteral("825.00"));
        for (const char *name : { "laNetIncome", "laNetIncomeBottom" })
            QCOMPARE(text(name), QStringLiteral("200.00"));
        for (const char *name : { "laRunningTotal", "laRunningTotalBottom" })
            QCOMPARE(text(name), QStringLiteral("700.00"));
        // Expected income is 0 and expected expense 300 from the schedule, so the expected total
        // is net 200 + 0 - 300 = -100.
        for (const char *name : { "laExpectedIncome", "laExpectedIncomeBottom" })
            QCOMPARE(text(name), QStringLiteral("0.00"));
        for (const char *name : { "laExpectedExpense", "laExpectedExpenseBottom" })
            QCOMPARE(text(name), QStringLiteral("300.00"));
        for (const char *name : { "laExpectedTotal", "laExpectedTotalBottom" })
            QCOMPARE(text(name), QStringLiteral("-100.00"));

        // 255 - trunc(200 * 3 / 1025 * 153) = 166; expected 1125 out against
        // 1025 in: green 255 - trunc(100 * 3 / 1125 * 153) = 215.
        for (const char *name : { "ShapeNetIncome", "ShapeNetIncomeBottom" })
            QCOMPARE(color(name), QColor(166, 255, 104));
        for (const char *name : { "ShapeExpectedTotal", "ShapeExpectedTotalBottom" })
            QCOMPARE(color(name), QColor(255, 215, 104));
        // The running total of 700 shows full green.
        for (const char *name : { "ShapeRunningTotal", "ShapeRunningTotalBottom" })
            QCOMPARE(color(name), kGreen);

        // The hint writes the -100 total as (100.00).
        const QString expectedHint = QStringLiteral("200.00 + 0.00 - 300.00 = (100.00)");
        for (const char *name : { "laExpectedTotal", "laExpectedTotalBottom", "ShapeExpectedTotal",
                 "ShapeExpectedTotalBottom" })
            QCOMPARE(hint(name), expectedHint);

        // A big expense turns net income and the balance red.
        budget.Sql(QStringLiteral("INSERT INTO transactions (tdate, catid, typeid, inflow, "
                                  "outflow) VALUES ('2011-03-21', 1, 1, 0, 2000)"));
        // Only actual totals are refreshed: net becomes 1025 - 2825 = -1800, the balance 500 -
        // 1800 = -1300, and the expected total, worked out again from the kept expected figures,
        // -1800 + 0 - 300 = -2100.
        dm.RefreshActualTotals();
        panels->ShowActualTotals(dm);
        QCOMPARE(text("laNetIncome"), QStringLiteral("-1,800.00"));
        QCOMPARE(text("laRunningTotalBottom"), QStringLiteral("-1,300.00"));
        QCOMPARE(text("laExpectedTotal"), QStringLiteral("-2,100.00"));
        for (const char *name : { "ShapeNetIncome", "ShapeRunningTotal", "ShapeExpectedTotal",
                 "ShapeNetIncomeBottom", "ShapeRunningTotalBottom" })
            QCOMPARE(color(name), kRed);
        QCOMPARE(
            hint("ShapeExpectedTotal"), QStringLiteral("(1,800.00) + 0.00 - 300.00 = (2,100.00)"));
        // The expected figures stay until the expected totals are shown again.
        QCOMPARE(text("laExpectedExpense"), QStringLiteral("300.00"));
    }

    void dayLine_data()
    {
        // Days are compared by date alone: march5 + 0.75 against march5 + 0.25 still gives Today,
        // a day earlier gives Yesterday, and older days get their short date.
        QTest::addColumn<TDateTime>("day");
        QTest::addColumn<TDateTime>("today");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("bottomIncome");
        QTest::addColumn<QString>("bottomExpenses");
        QTest::addColumn<QString>("bottomNet");
        const TDateTime march5 = EncodeDate(2011, 3, 5);
        // The bottom income adds refunds to income, 0 + 25, and its net is 25 - 550 = -525, while
        // the line lists the three figures separately.
        QTest::newRow("today with an expense and a refund")
            << march5 + 0.75 << march5 + 0.25 << QStringLiteral(" Today: ")
            << QStringLiteral("Income: 0.00, Expenses: 550.00, Refunds: 25.00")
            << QStringLiteral("25.00") << QStringLiteral("550.00") << QStringLiteral("-525.00");
        QTest::newRow("yesterday without transactions")
            << march5 + 1 << march5 + 2 << QStringLiteral(" Yesterday: ")
            << QStringLiteral("Income: 0.00, Expenses: 0.00, Refunds: 0.00")
            << QStringLiteral("0.00") << QStringLiteral("0.00") << QStringLiteral("0.00");
        QTest::newRow("two days back with income")
            << EncodeDate(2011, 3, 1) << EncodeDate(2011, 3, 3)
            << QStringLiteral(" %1: ").arg(FormatShortDate(EncodeDate(2011, 3, 1)))
            << QStringLiteral("Income: 1,000.00, Expenses: 0.00, Refunds: 0.00")
            << QStringLiteral("1,000.00") << QStringLiteral("0.00") << QStringLiteral("1,000.00");
    }
    void dayLine()
    {
        QFETCH(TDateTime, day);
        QFETCH(TDateTime, today);
        TBudgetFixture budget;
        arrangeMarch(budget);
        refreshMonth(*budget.dm, EncodeDate(2011, 3, 1));
        // TDayFigures::From takes the day's figures from the refreshed month; once a day is shown,
        // both day labels carry the same text.
        panels->ShowDayLine(day, TDayFigures::From(*budget.dm, day), today);
        QTEST(text("laDailyTotalLabel"), "label");
        QTEST(text("laDailyTotalLabelBottom"), "label");
        QTEST(text("laDailyTotal"), "line");
        QTEST(text("laTodayIncomeBottom"), "bottomIncome");
        QTEST(text("laTodayExpensesBottom"), "bottomExpenses");
        QTEST(text("laTodayNetIncomeBottom"), "bottomNet");
    }

    void dayLineFromTheDataModuleUsesItsIncomeText()
    {
        TBudgetFixture budget;
        arrangeMarch(budget);
        Tdm &dm = *budget.dm;
        refreshMonth(dm, EncodeDate(2011, 3, 1));
        // The dm overload builds the line with the data module's income text, so translating 30036
        // there renames Income in the line.
        dm.Translate(30036, QStringLiteral("Einnahmen"));
        panels->ShowDayLine(dm, EncodeDate(2011, 3, 1));
        QCOMPARE(text("laDailyTotal"),
            QStringLiteral("Einnahmen: 1,000.00, Expenses: 0.00, Refunds: 0.00"));
    }

    void dayOfTheDayLine()
    {
        TBudgetFixture budget;
        arrangeMarch(budget);
        Tdm &dm = *budget.dm;
        const TDateTime calendar = EncodeDate(2011, 3, 17) + 0.5;
        const TDateTime single = EncodeDate(2011, 3, 9) + 0.5;
        // Before transactions are loaded the calendar date is used, with its time dropped; with
        // the flag set the single date wins, even without a table.
        QCOMPARE(DayLineDate(dm.tmTransactions, false, 0, calendar), EncodeDate(2011, 3, 17));
        QCOMPARE(DayLineDate(nullptr, true, single, calendar), EncodeDate(2011, 3, 9));

        dm.UpdateMonth(EncodeDate(2011, 3, 1));
        const int lastTid = dm.GetOne(QStringLiteral("SELECT MAX(tid) FROM transactions")).toInt();
        // Refreshed at the highest tid, the table yields 20 March, which replaces the calendar
        // date while the flag is off.
        dm.RefreshTransactions(lastTid);
        QCOMPARE(DayLineDate(dm.tmTransactions, false, 0, calendar), EncodeDate(2011, 3, 20));
        QCOMPARE(DayLineDate(dm.tmTransactions, true, single, calendar), EncodeDate(2011, 3, 9));

        // A month without transactions falls back to the calendar.
        dm.UpdateMonth(EncodeDate(2011, 6, 1));
        dm.RefreshTransactions(0);
        QCOMPARE(DayLineDate(dm.tmTransactions, false, 0, calendar), EncodeDate(2011, 3, 17));
    }

    void translatedTexts()
    {
        const TDateTime day = EncodeDate(2011, 3, 5);
        // TDayFigures holds income, expenses and refunds in that order, as the expected line
        // shows.
        panels->ShowDayLine(day, TDayFigures { 1, 2, 3 }, day);
        QVERIFY(panels->Translate(29042, QStringLiteral("Einnahmen:")));
        QVERIFY(panels->Translate(29002, QStringLiteral("Heute")));
        QVERIFY(panels->Translate(29126, QStringLiteral("Ausgaben")));
        QVERIFY(panels->Translate(29004, QStringLiteral("Ist")));
        // Translate reports false for 29003, which changes none of the checked texts.
        QVERIFY(!panels->Translate(29003, QStringLiteral("Über %s")));
        for (const char *name :
            { "laIncomeCaption", "laExpectedIncomeCaption", "laIncomeBottomCaption",
                "laExpectedIncomeBottomCaption", "laTodayIncomeBottomCaption" })
            QCOMPARE(text(name), QStringLiteral("Einnahmen:"));
        QCOMPARE(text("laActualSidebar"), QStringLiteral("Ist"));
        QCOMPARE(text("laActualBottom"), QStringLiteral("Ist"));
        // The day already shown is named again in the new language.
        QCOMPARE(text("laDailyTotalLabel"), QStringLiteral(" Heute: "));
        QCOMPARE(text("laDailyTotalLabelBottom"), QStringLiteral(" Heute: "));
        // The line's Expenses word follows 29126, but Income keeps its text: that word comes from
        // the data module, as the previous test shows.
        QCOMPARE(
            text("laDailyTotal"), QStringLiteral("Income: 1.00, Ausgaben: 2.00, Refunds: 3.00"));
    }

    void netbookModeMovesActualTotalsAndDayLineToTheBottom()
    {
        // isVisible is only true once the owner window is shown.
        owner->show();
        QVERIFY(panels->ActualTotals()->isVisible());
        QVERIFY(panels->DaySummary()->isVisible());
        QVERIFY(!panels->BottomTotals()->isVisible());
        // Netbook mode hides the side actual totals and the day summary and shows the bottom
        // strip; expected and running totals stay.
        panels->SetNetbookMode(true);
        QVERIFY(!panels->ActualTotals()->isVisible());
        QVERIFY(!panels->DaySummary()->isVisible());
        QVERIFY(panels->BottomTotals()->isVisible());
        QVERIFY(panels->ExpectedTotals()->isVisible());
        QVERIFY(panels->RunningTotal()->isVisible());
        // The day's net income is computed but never shown.
        QVERIFY(!owner->findChild<QLabel *>(QStringLiteral("laTodayNetIncomeBottom"))->isVisible());
        panels->SetNetbookMode(false);
        QVERIFY(panels->ActualTotals()->isVisible());
        QVERIFY(!panels->BottomTotals()->isVisible());
    }

    // Not a check: with HL_SNAPSHOT_DIR set, writes pictures of the panels
    // with a month's figures, in both modes, to look at.
    void snapshot()
    {
        const QString folder = qEnvironmentVariable("HL_SNAPSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("HL_SNAPSHOT_DIR not set");
        // Lays the panels out like the main window: a 237-wide sidebar whose stretch pushes the
        // totals to its bottom, and a page with a 12 by 5 table above the day summary and bottom
        // totals.
        auto *sideBar = new QWidget(owner);
        sideBar->setFixedWidth(237);
        auto *sideLayout = new QVBoxLayout(sideBar);
        sideLayout->setContentsMargins(0, 0, 0, 0);
        sideLayout->addStretch(1);
        sideLayout->addWidget(panels->ActualTotals());
        sideLayout->addWidget(panels->ExpectedTotals());
        sideLayout->addWidget(panels->RunningTotal());
        auto *page = new QWidget(owner);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        auto *grid = new QTableWidget(12, 5, page);
        pageLayout->addWidget(grid, 1);
        pageLayout->addWidget(panels->DaySummary());
        pageLayout->addWidget(panels->BottomTotals());
        auto *layout = new QHBoxLayout(owner);
        layout->addWidget(sideBar);
        layout->addWidget(page, 1);

        // In both figure sets the third value is the first minus the second: 3250 - 2874.35 =
        // 375.65, and 1200 - 2874.35 = -1674.35 for the overspent picture.
        TTotalsFigures figures { 3250.00, 2874.35, 375.65, 12480.20, 150.00, 620.00 };
        panels->ShowExpectedTotals(figures);
        panels->ShowActualTotals(figures);
        panels->ShowDayLine(
            EncodeDate(2011, 3, 14), TDayFigures { 0, 86.4, 12.5 }, EncodeDate(2011, 3, 15));
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner));
        // processEvents lets the layout follow the resize before grab; the lambda returns whether
        // the PNG was written.
        const auto save = [&](int width, const QString &name) {
            owner->resize(width, 420);
            QCoreApplication::processEvents();
            return owner->grab().save(folder + QLatin1Char('/') + name);
        };
        QVERIFY(save(704, QStringLiteral("totals_normal.png")));
        panels->SetNetbookMode(true);
        // The netbook layout is captured at 1024 and again at 704 wide.
        QVERIFY(save(1024, QStringLiteral("totals_netbook.png")));
        QVERIFY(save(704, QStringLiteral("totals_netbook_narrow.png")));
        figures = { 1200.00, 2874.35, -1674.35, -820.10, 0, 0 };
        panels->ShowExpectedTotals(figures);
        panels->ShowActualTotals(figures);
        panels->SetNetbookMode(false);
        QVERIFY(save(704, QStringLiteral("totals_overspent.png")));
    }
};

HL_QTEST_MAIN(TotalsPanelsTest)
#include "totals_panels_test.moc"
