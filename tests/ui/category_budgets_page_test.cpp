// SPDX-License-Identifier: GPL-3.0-or-later
// Plans on the Categories page: the Budget cell edited in place with the
// number box, the Spent and Left columns with their bar, the group totals
// and the side bar's budget left.
#include "data/category_budgets.h"
#include "support/qtest_main.h"
#include "ui/main_window/transaction_view_window.h"
#include "ui/main_window_fixture.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/totals_figures.h"

#include <QLabel>
#include <QTimer>

namespace {

const QString kCatId = QStringLiteral("catid");

double field(TMainWindowFixture &f, const char *name)
{
    return f.dm().quCategories->FieldByName(QLatin1String(name))->AsFloat();
}

TCalcEdit *budgetBox(TTestMainWindow &w)
{
    return w.findChild<TCalcEdit *>(QStringLiteral("edCategoryBudget"));
}

// Types text into the Budget cell's box (opened by F2) and presses key.
void typePlan(TTestMainWindow &w, const QString &text, Qt::Key key = Qt::Key_Return)
{
    TDataGrid *grid = w.CategoriesGrid();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    TCalcEdit *box = budgetBox(w);
    QVERIFY(box && box->isVisible());
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
    QTest::keyClick(box, key);
    QCoreApplication::processEvents();
}

// The colour of the bar at the bottom of a row's Left cell.
QColor barAt(TDataGrid *grid, int row)
{
    const QModelIndex index
        = grid->model()->index(row, grid->ColumnOfField(QStringLiteral("budgetleft")));
    grid->scrollTo(index);
    const QRect cell = grid->visualRect(index);
    const QImage image = grid->viewport()->grab().toImage();
    return image.pixelColor(cell.left() + 5, cell.bottom() - 2);
}

} // namespace

class TCategoryBudgetsPageTest : public QObject {
    Q_OBJECT

private slots:
    void budgetCellIsEditedInPlace();
    void barTurnsFromGreenToAmberToRed();
};

void TCategoryBudgetsPageTest::budgetCellIsEditedInPlace()
{
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    f.AddCategory(QStringLiteral("Salary"), ctpIncome);
    f.AddTransaction(DayOfThisMonth(2), ttExpense, food, 80);
    f.AddTransaction(DayOfThisMonth(3), ttRefund, food, 10);
    TTestMainWindow &w = f.Open();
    w.SelectPage(2);
    QVERIFY(f.dm().quCategories->Locate(kCatId, food));
    const TDateTime today = Today();
    const int year = YearOf(today), month = MonthOf(today);
    auto *sideBar = w.findChild<QWidget *>(QStringLiteral("paBudgetLeft"));
    QVERIFY(sideBar);
    QVERIFY(!sideBar->isVisible()); // no plan yet

    // A double-click on the Budget cell opens the number box, not the list window.
    int lists = 0;
    QTimer::singleShot(0, &w, [&lists] {
        if (auto *view = qobject_cast<TfmTransactionView *>(QApplication::activeModalWidget())) {
            ++lists;
            view->reject();
        }
    });
    TDataGrid *grid = w.CategoriesGrid();
    const QPoint cell = f.CellCentre(grid, f.dm().quCategories->RecNo(), QStringLiteral("budget"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QVERIFY(budgetBox(w) && budgetBox(w)->isVisible());
    QTest::keyClicks(budgetBox(w), QStringLiteral("100"));
    QTest::keyClick(budgetBox(w), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(lists, 0);
    QVERIFY(!budgetBox(w)); // gone with its edit

    // The first plan holds for every month; spent is net of the refund.
    QCOMPARE(EveryMonthPlan(f.dm(), food), std::optional<double>(100));
    QCOMPARE(f.dm().quCategories->FieldByName(kCatId)->AsInteger(), food);
    QCOMPARE(field(f, "budget"), 100.0);
    QCOMPARE(field(f, "spent"), 70.0);
    QCOMPARE(field(f, "budgetleft"), 30.0);
    QVERIFY(sideBar->isVisible());
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("laBudgetLeft"))->text(), FormatTotal(30));
    auto *groups = w.findChild<QLabel *>(QStringLiteral("laBudgetGroups"));
    QVERIFY(groups->isVisible());
    QCOMPARE(groups->text(), QStringLiteral("No group: budget 100.00, spent 70.00, left 30.00"));

    // A later edit is the shown month's own plan; Escape leaves the plan as it was.
    typePlan(w, QStringLiteral("60"));
    QVERIFY(HasMonthOverride(f.dm(), food, year, month));
    QCOMPARE(EveryMonthPlan(f.dm(), food), std::optional<double>(100));
    QCOMPARE(field(f, "budgetleft"), -10.0);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("laBudgetLeft"))->text(), FormatTotal(-10));
    typePlan(w, QStringLiteral("5"), Qt::Key_Escape);
    QCOMPARE(PlannedAmount(f.dm(), food, year, month), std::optional<double>(60));

    // An empty box removes the month's own plan, then the every-month one.
    typePlan(w, QString());
    QCOMPARE(PlannedAmount(f.dm(), food, year, month), std::optional<double>(100));
    typePlan(w, QString());
    QCOMPARE(PlannedAmount(f.dm(), food, year, month), std::nullopt);
    QVERIFY(f.dm().quCategories->FieldByName(QStringLiteral("budget"))->IsNull());
    QVERIFY(!sideBar->isVisible());
    QVERIFY(!groups->isVisible());

    // The row without a category takes no plan.
    f.AddTransaction(DayOfThisMonth(4), ttExpense, 0, 3);
    f.dm().RefreshCategories(0);
    QVERIFY(f.dm().quCategories->Locate(kCatId, 0));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    QVERIFY(!budgetBox(w));
}

void TCategoryBudgetsPageTest::barTurnsFromGreenToAmberToRed()
{
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    const int rent = f.AddCategory(QStringLiteral("Rent"), ctpExpense);
    const int fun = f.AddCategory(QStringLiteral("Fun"), ctpExpense);
    f.AddTransaction(DayOfThisMonth(2), ttExpense, food, 50);
    f.AddTransaction(DayOfThisMonth(2), ttExpense, rent, 90);
    f.AddTransaction(DayOfThisMonth(2), ttExpense, fun, 120);
    const int salary = f.AddCategory(QStringLiteral("Salary"), ctpIncome);
    f.AddTransaction(DayOfThisMonth(2), ttIncome, salary, 120);
    for (int id : { food, rent, fun, salary })
        SetEveryMonthPlan(f.dm(), id, 100);
    TTestMainWindow &w = f.Open();
    w.SelectPage(2);
    TDataGrid *grid = w.CategoriesGrid();
    TDataSet *summary = f.dm().quCategories;
    auto rowOf = [summary](int catid) {
        for (int row = 0; row < summary->RecordCount(); ++row)
            if (summary->ValueAt(row, summary->FieldIndex(kCatId)).toInt() == catid)
                return row;
        return -1;
    };
    QCOMPARE(barAt(grid, rowOf(food)), QColor(0x8B, 0xC3, 0x4A));
    QCOMPARE(barAt(grid, rowOf(rent)), QColor(0xF2, 0xB8, 0x4B));
    QCOMPARE(barAt(grid, rowOf(fun)), QColor(0xE5, 0x73, 0x73));
    // Receiving more than planned is no warning.
    QCOMPARE(barAt(grid, rowOf(salary)), QColor(0x8B, 0xC3, 0x4A));
}

HL_QTEST_MAIN(TCategoryBudgetsPageTest)
#include "category_budgets_page_test.moc"
