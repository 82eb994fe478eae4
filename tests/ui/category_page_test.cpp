// SPDX-License-Identifier: GPL-3.0-or-later
// The Categories page driven as a user drives it: deleting categories with
// and without a replacement, moving selected transactions to another
// category, the double-click rules, the trend chart, the transaction list
// window and Tools > Delete Transactions.
#include "base/utilities.h"
#include "support/qtest_main.h"
#include "ui/dialogs/bulk_delete_dialog.h"
#include "ui/dialogs/replace_category_dialog.h"
#include "ui/main_window/transaction_view_window.h"
#include "ui/main_window_fixture.h"
#include "ui/widgets/category_combo_box.h"
#include "ui/widgets/search_box.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QValueAxis>

namespace {

// The field in the summary and category datasets that holds the category id.
const QString kCatId = QStringLiteral("catid");

// The where argument is appended as raw SQL text, so callers pass a complete condition such as
// "1=1".
int transactionCount(TMainWindowFixture &f, const QString &where)
{
    return f.budget.Value(QStringLiteral("select count(*) from transactions where ") + where)
        .toInt();
}

// True only when exactly one category row has this id.
bool categoryExists(TMainWindowFixture &f, int catid)
{
    return f.budget
               .Value(QStringLiteral("select count(*) from categories where catid=%1").arg(catid))
               .toInt()
        == 1;
}

// Shows the Categories page with catid selected in the summary.
void selectCategory(TMainWindowFixture &f, int catid)
{
    // QVERIFY returns from this helper only. A failed Locate records the failure, but the calling
    // test carries on.
    f.window->SelectPage(2);
    QVERIFY(f.dm().quCategories->Locate(kCatId, catid));
}

int currentCatId(TMainWindowFixture &f)
{
    // The id in the summary row that is current at the moment.
    return f.dm().quCategories->FieldByName(kCatId)->AsInteger();
}

void doubleClickCell(TMainWindowFixture &f, TDataGrid *grid, int row, const QString &field)
{
    // The single click makes the cell current before the double-click is sent to the same point.
    const QPoint at = f.CellCentre(grid, row, field);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TCategoryPageTest : public QObject {
    Q_OBJECT

private slots:
    void newAndEditGoThroughTheCategoryDialog();
    void deletingAnUnusedCategoryAsksByName();
    void deletingAUsedCategoryOffersAReplacement();
    void setCategoryMovesTheSelectedTransactions();
    void doubleClickOpensTheListOrTheCategoryDialog();
    void trendChartShowsSixMonthsOfSpending();
    void trendAxisLabelsShowEveryStep_data();
    void trendAxisLabelsShowEveryStep();
    void listWindowCoversTheWholeRangeAndSearches();
    void bulkDeleteOfOneDay();
    void bulkDeleteWithNothingInTheRange();
    void aFileWithoutCategoriesOffersTheDefaultSet();
};

// OnCategoryDialog stands in for the category dialog. It receives the category that would be
// edited, and returning 1 accepts it. The first part checks that New > Income offers an income
// category and that the new row becomes current in the summary.
void TCategoryPageTest::newAndEditGoThroughTheCategoryDialog()
{
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    // A transaction with category 0 gives the summary a row without a category, which the last
    // part needs.
    f.AddTransaction(DayOfThisMonth(2), ttExpense, 0, 8);
    TTestMainWindow &w = f.Open();
    selectCategory(f, food);

    // New > Income: an income category, selected in the summary.
    QList<int> offeredTypes;
    w.OnCategoryDialog = [&offeredTypes](TCategory &category) {
        offeredTypes << category.CategoryType;
        category.Name = QStringLiteral("Bonus");
        return 1;
    };
    f.Child<QAction>("Income1")->trigger();
    QCOMPARE(offeredTypes, QList<int> { ctpIncome });
    QCOMPARE(f.dm().quCategories->FieldByName(QStringLiteral("name"))->AsString(),
        QStringLiteral("Bonus"));
    const int bonus = currentCatId(f);
    QCOMPARE(f.dm().GetCategoryTypeById(0, bonus), ctpIncome);

    // Edit renames it in the file.
    w.OnCategoryDialog = [](TCategory &category) {
        category.Name = QStringLiteral("Yearly bonus");
        return 1;
    };
    f.Child<QToolButton>("btCategoryEdit")->click();
    QCOMPARE(f.budget.Value(QStringLiteral("select name from categories where catid=%1").arg(bonus))
                 .toString(),
        QStringLiteral("Yearly bonus"));

    // The row without a category cannot be edited.
    QVERIFY(f.dm().quCategories->Locate(kCatId, 0));
    f.Child<QToolButton>("btCategoryEdit")->click();
    QCOMPARE(f.hooks().MessageTexts(),
        QStringList { QStringLiteral("This category does not exist. Try to set existing category "
                                     "for transactions below") });
}

// No answer is queued for the first question, and nothing is deleted. A queued Yes deletes the
// category. Car is not used by any transaction, so no replacement dialog appears, and the next
// row, Food, becomes current.
void TCategoryPageTest::deletingAnUnusedCategoryAsksByName()
{
    TMainWindowFixture f;
    const int bank = f.AddCategory(QStringLiteral("Bank"), ctpExpense);
    const int car = f.AddCategory(QStringLiteral("Car"), ctpExpense);
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    TTestMainWindow &w = f.Open();
    selectCategory(f, car);

    // No: nothing is deleted.
    f.Child<QToolButton>("btCategoryDelete")->click();
    QCOMPARE(f.hooks().MessageTexts(), QStringList { QStringLiteral("Delete \"Car\" category?") });
    QVERIFY(categoryExists(f, car));

    // Yes: deleted, and the neighbouring row is selected.
    f.hooks().MessageAnswers.push_back(MessageBoxResult::Yes);
    f.Child<QToolButton>("btCategoryDelete")->click();
    QVERIFY(!categoryExists(f, car));
    QVERIFY(!f.window->findChild<TfmReplaceDeletingCategory *>());
    QCOMPARE(currentCatId(f), food);
    // The data module's own category list has to drop Car as well, while Bank stays.
    QVERIFY(w.DataModule().GetCategoryById(0, bank));
    QVERIFY(!w.DataModule().GetCategoryById(0, car));
}

// Food is used by two transactions and Planned only by a recurring transaction. Both still go
// through the replacement dialog before they are deleted.
void TCategoryPageTest::deletingAUsedCategoryOffersAReplacement()
{
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    const int meals = f.AddCategory(QStringLiteral("Meals"), ctpExpense);
    const int salary = f.AddCategory(QStringLiteral("Salary"), ctpIncome);
    const int planned = f.AddCategory(QStringLiteral("Planned"), ctpExpense);
    f.AddTransaction(DayOfThisMonth(3), ttExpense, food, 10);
    f.AddTransaction(DayOfThisMonth(4), ttExpense, food, 20);
    TSchedule recurring;
    recurring.Date = DayOfThisMonth(5);
    recurring.TransactionType = ttExpense;
    recurring.Category = planned;
    recurring.AmountOut = 5;
    recurring.ScheduleType = 6;
    QVERIFY(f.dm().AddScheduleToDB(&recurring) > 0);
    f.Open();

    // The picker lists the expense categories; the category itself cannot
    // be its own replacement; cancelling deletes nothing.
    selectCategory(f, food);
    // The picker starts on "Unknown" (id 0), which is allowed as a replacement. Salary is an
    // income category and is not offered. Choosing Food itself disables Replace.
    WhenShown<TfmReplaceDeletingCategory>([&](TfmReplaceDeletingCategory &dialog) {
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("laCategoryToBeDeleted"))->text(),
            QStringLiteral("Food"));
        TCategoryComboBox *picker = dialog.Picker();
        QCOMPARE(picker->CurrentCategoryId(), 0);
        QCOMPARE(picker->findData(salary, TCategoryComboBox::IdRole), -1);
        auto *replace = dialog.findChild<QPushButton *>(QStringLiteral("btReplace"));
        QVERIFY(replace->isEnabled());
        picker->SelectCategoryId(food);
        QVERIFY(!replace->isEnabled());
        dialog.reject();
    });
    f.Child<QToolButton>("btCategoryDelete")->click();
    QVERIFY(categoryExists(f, food));
    QCOMPARE(transactionCount(f, QStringLiteral("catid=%1").arg(food)), 2);

    // Confirmed: the transactions move to the replacement, which is selected.
    WhenShown<TfmReplaceDeletingCategory>([&](TfmReplaceDeletingCategory &dialog) {
        dialog.Picker()->SelectCategoryId(meals);
        dialog.findChild<QPushButton *>(QStringLiteral("btReplace"))->click();
    });
    f.Child<QToolButton>("btCategoryDelete")->click();
    QVERIFY(!categoryExists(f, food));
    QCOMPARE(transactionCount(f, QStringLiteral("catid=%1").arg(meals)), 2);
    QCOMPARE(currentCatId(f), meals);
    // A confirmed replacement deletes the category without any further question or message.
    QVERIFY(f.hooks().Messages.empty());

    // Used only by a recurring transaction: still a replacement, here none.
    selectCategory(f, planned);
    // Replace with the picker left on "Unknown" moves the schedule row to catid 0 before Planned
    // is deleted.
    WhenShown<TfmReplaceDeletingCategory>([](TfmReplaceDeletingCategory &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("btReplace"))->click();
    });
    f.Child<QToolButton>("btCategoryDelete")->click();
    QVERIFY(!categoryExists(f, planned));
    QCOMPARE(f.budget.Value(QStringLiteral("select catid from schedule")).toInt(), 0);
    QVERIFY(f.hooks().Messages.empty());

    // "Add new..." in the picker makes the replacement on the spot.
    f.window->OnCategoryDialog = [](TCategory &category) {
        category.Name = QStringLiteral("Snacks");
        return 1;
    };
    selectCategory(f, meals);
    // The popup is opened and closed first, and then the last row is made current and activated by
    // hand, in the same way as a pick from the list. The hook creates Snacks, and the picker has
    // to show it before Replace is pressed.
    WhenShown<TfmReplaceDeletingCategory>([](TfmReplaceDeletingCategory &dialog) {
        TCategoryComboBox *picker = dialog.Picker();
        picker->showPopup();
        picker->hidePopup();
        const int last = picker->count() - 1;
        picker->setCurrentIndex(last);
        emit picker->activated(last);
        QCOMPARE(picker->currentText(), QStringLiteral("Snacks"));
        dialog.findChild<QPushButton *>(QStringLiteral("btReplace"))->click();
    });
    f.Child<QToolButton>("btCategoryDelete")->click();
    QVERIFY(!categoryExists(f, meals));
    // The two transactions that moved from Food to Meals now belong to Snacks.
    QCOMPARE(transactionCount(
                 f, QStringLiteral("catid=(select catid from categories where name='Snacks')")),
        2);
}

// Five expense transactions in Food on days 1 to 5, each with an amount equal to its day. The grid
// lists them in the order they were added.
void TCategoryPageTest::setCategoryMovesTheSelectedTransactions()
{
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    const int car = f.AddCategory(QStringLiteral("Car"), ctpExpense);
    f.AddCategory(QStringLiteral("Salary"), ctpIncome);
    QList<int> tids;
    for (int day = 1; day <= 5; ++day)
        tids << f.AddTransaction(DayOfThisMonth(day), ttExpense, food, day);
    TTestMainWindow &w = f.Open();
    selectCategory(f, food);
    TDataGrid *grid = w.TransCatGrid();
    TDataSet *rows = f.dm().quTransCat;
    const int tidField = rows->FieldIndex(QStringLiteral("tid"));
    QList<int> shown;
    for (int row = 0; row < rows->RecordCount(); ++row)
        shown << rows->ValueAt(row, tidField).toInt();
    QCOMPARE(shown, tids);

    // The menu offers the other expense categories and "Add a new category".
    auto *menu = f.Child<QMenu>("pmSetCategory");
    // aboutToShow is emitted by hand so the menu fills its entries without being shown. It offers
    // the other expense categories: Food is the current one and Salary is income.
    emit menu->aboutToShow();
    QStringList offered;
    for (QAction *item : menu->actions())
        if (!item->isSeparator())
            offered << item->text();
    QCOMPARE(offered, (QStringList { QStringLiteral("Car"), QStringLiteral("Add New Category") }));

    // Rows 1 to 3 selected, the current one the last of them.
    rows->SetRecNo(3);
    grid->clearSelection();
    for (int row = 1; row <= 3; ++row)
        grid->selectionModel()->select(
            grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    menu->actions().first()->trigger();

    // Only tids[1] to tids[3] move to Car. The first and the last stay in Food.
    for (int i = 0; i < tids.size(); ++i)
        QCOMPARE(
            f.budget
                .Value(QStringLiteral("select catid from transactions where tid=%1").arg(tids[i]))
                .toInt(),
            i >= 1 && i <= 3 ? car : food);
    // The rows left the category: the former neighbour is current.
    QCOMPARE(currentCatId(f), food);
    // Food keeps two transactions, and the current row is tids[4], the one after the moved block.
    QCOMPARE(rows->RecordCount(), 2);
    QCOMPARE(rows->FieldByName(QStringLiteral("tid"))->AsInteger(), tids[4]);
}

// Which cell is double-clicked decides what opens. The count column opens the transaction list for
// the current month, so the caption runs from the 1st to the last day. For example, February of a
// leap year gives the 1st to the 29th.
void TCategoryPageTest::doubleClickOpensTheListOrTheCategoryDialog()
{
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    f.AddTransaction(DayOfThisMonth(2), ttExpense, food, 7);
    f.AddTransaction(DayOfThisMonth(3), ttExpense, 0, 8);
    TTestMainWindow &w = f.Open();
    selectCategory(f, food);
    TDataGrid *grid = w.CategoriesGrid();
    TDataSet *summary = f.dm().quCategories;
    const int foodRow = summary->RecNo();

    QStringList captions;
    const auto closeList = [&captions](TfmTransactionView &view) {
        captions << view.windowTitle();
        view.accept();
    };
    // The handler records the caption and closes the list window so the test can continue.
    WhenShown<TfmTransactionView>(closeList);
    doubleClickCell(f, grid, foodRow, QStringLiteral("tcount"));
    const TDateTime today = Today();
    const TDateTime first = EncodeDate(YearOf(today), MonthOf(today), 1);
    QCOMPARE(captions.value(0),
        QStringLiteral("Food %1 - %2")
            .arg(FormatShortDate(first),
                FormatShortDate(first + DaysInMonth(YearOf(today), MonthOf(today)) - 1)));

    // A year-to-date column opens the year up to the calendar's month.
    WhenShown<TfmTransactionView>(closeList);
    // The year-to-date column starts the list on 1 January of the current year.
    doubleClickCell(f, grid, foodRow, QStringLiteral("inflowYTD"));
    QVERIFY(captions.value(1).startsWith(
        QStringLiteral("Food %1 - ").arg(FormatShortDate(EncodeDate(YearOf(today), 1, 1)))));

    // The name: edits a category; on the row without one, adds a new one.
    QList<QString> dialogs;
    // Returning 0 declines, so nothing is saved. The hook only records the name of the category it
    // was given.
    w.OnCategoryDialog = [&dialogs](TCategory &category) {
        dialogs << category.Name;
        return 0;
    };
    doubleClickCell(f, grid, foodRow, QStringLiteral("name"));
    QVERIFY(summary->Locate(kCatId, 0));
    doubleClickCell(f, grid, summary->RecNo(), QStringLiteral("name"));
    // The Food row passes Food to be edited. The row without a category passes an unnamed new
    // category.
    QCOMPARE(dialogs, (QList<QString> { QStringLiteral("Food"), QString() }));
}

// The chart covers the current month and the five months before it, oldest first. Here that gives
// 0, 0, 0, 50 (two months ago), 0, and 42 (30 + 12 this month). The transaction from six months
// ago falls outside this window.
void TCategoryPageTest::trendChartShowsSixMonthsOfSpending()
{
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense, RGBColor(255, 0, 0));
    f.AddTransaction(DayOfThisMonth(1), ttExpense, food, 30);
    f.AddTransaction(DayOfThisMonth(2), ttExpense, food, 12);
    f.AddTransaction(AddMonthsKeepDay(-2, DayOfThisMonth(1)), ttExpense, food, 50);
    // Older than six months: not shown.
    f.AddTransaction(AddMonthsKeepDay(-6, DayOfThisMonth(1)), ttExpense, food, 99);
    TTestMainWindow &w = f.Open();
    selectCategory(f, food);

    QChart *chart = w.findChild<QChartView *>(QStringLiteral("Chart1"))->chart();
    // The category's line is the top one.
    QCOMPARE(chart->series().size(), 2);
    auto *line = qobject_cast<QLineSeries *>(chart->series().last());
    QVERIFY(line);
    QList<qreal> values;
    for (const QPointF &point : line->points())
        values << point.y();
    QCOMPARE(values, (QList<qreal> { 0, 0, 0, 50, 0, 42 }));
    // The line takes the category's background colour.
    QCOMPARE(line->color(), QColor(255, 0, 0));
}

void TCategoryPageTest::trendAxisLabelsShowEveryStep_data()
{
    // amounts[i] is spent i months before the current month.
    QTest::addColumn<QList<double>>("amounts"); // spent this month and the months before
    QTest::newRow("nothing spent") << QList<double> {};
    QTest::newRow("small amounts") << QList<double> { 1.1, 0.3, 0.5 };
    QTest::newRow("cents") << QList<double> { 0.02, 0.01 };
    QTest::newRow("large amounts") << QList<double> { 1234, 560 };
}

// Every tick label has to read back as its own value. For the cents row, min 0, max 0.02 and three
// ticks give step 0.01, and a format with no decimals would print "0" three times. The axis must
// also reach the largest amount, and it needs at least two ticks even when nothing was spent.
void TCategoryPageTest::trendAxisLabelsShowEveryStep()
{
    QFETCH(QList<double>, amounts);
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    for (int month = 0; month < amounts.size(); ++month)
        f.AddTransaction(
            AddMonthsKeepDay(-month, DayOfThisMonth(1)), ttExpense, food, amounts[month]);
    TTestMainWindow &w = f.Open();
    selectCategory(f, food);

    QChart *chart = w.findChild<QChartView *>(QStringLiteral("Chart1"))->chart();
    const QList<QAbstractAxis *> axes = chart->axes(Qt::Vertical);
    QCOMPARE(axes.size(), 1);
    auto *axis = qobject_cast<QValueAxis *>(axes.first());
    QVERIFY(axis);
    QVERIFY(axis->tickCount() >= 2);
    // Each label reads back as its tick's value, so no two labels are alike.
    QStringList labels;
    // With n ticks there are n - 1 equal steps between min and max.
    const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
    for (int tick = 0; tick < axis->tickCount(); ++tick) {
        const double value = axis->min() + tick * step;
        labels << QString::asprintf(qPrintable(axis->labelFormat()), value);
        QVERIFY2(qAbs(labels.last().toDouble() - value) < 1e-9, qPrintable(labels.join(' ')));
    }
    for (const double amount : amounts)
        QVERIFY(axis->max() >= amount);
}

// Six transactions around January 2024. The one at Jan 31 + 0.75 still falls in January and the
// one on Feb 1 does not. Category 0 and a null catid, inserted straight through SQL, both count as
// an undefined category.
void TCategoryPageTest::listWindowCoversTheWholeRangeAndSearches()
{
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    const TDateTime jan31 = EncodeDate(2024, 1, 31);
    f.AddTransaction(EncodeDate(2024, 1, 1), ttExpense, food, 12.5, QStringLiteral("bread"));
    f.AddTransaction(jan31 + 0.75, ttExpense, food, 125, QStringLiteral("party"));
    f.AddTransaction(EncodeDate(2024, 1, 15), ttExpense, food, 1.2, QStringLiteral("salt"));
    f.AddTransaction(EncodeDate(2024, 2, 1), ttExpense, food, 12, QStringLiteral("next month"));
    f.AddTransaction(EncodeDate(2024, 1, 20), ttExpense, 0, 4, QStringLiteral("no category"));
    f.budget.Sql(QStringLiteral("insert into transactions (tdate, typeid, outflow, inflow, notes) "
                                "values ('2024-01-21', 1, 6, 0, 'null category')"));
    TTestMainWindow &w = f.Open();

    {
        TfmTransactionView view(w);
        // A January view of Food covers bread, party and salt, which is 3 rows.
        QVERIFY(view.Open(TfmTransactionView::vrMonth, food, EncodeDate(2024, 1, 10)));
        QCOMPARE(view.DataSet()->RecordCount(), 3);
        QVERIFY(view.windowTitle().startsWith(QStringLiteral("Food ")));
        // The cursor starts on the last row: the month's last day.
        QCOMPARE(view.DataSet()->FieldByName(QStringLiteral("notes"))->AsString(),
            QStringLiteral("party"));

        auto *search = view.findChild<TSearchBox *>(QStringLiteral("edSearchTransactions"));
        search->setFocus();
        search->ShowActiveLook();
        // The search is trimmed to "12". It matches 12.5 and 125, but not 1.2, and "next month"
        // lies outside the range.
        search->setText(QStringLiteral(" 12 "));
        QCOMPARE(view.DataSet()->RecordCount(), 2);
        // The search ignores letter case: "SALT" finds "salt".
        search->setText(QStringLiteral("SALT"));
        QCOMPARE(view.DataSet()->RecordCount(), 1);
        search->setText(QString());
        QCOMPARE(view.DataSet()->RecordCount(), 3);
    }
    {
        TfmTransactionView view(w);
        // Category 0 collects both the uncategorised transaction and the null one.
        QVERIFY(view.Open(TfmTransactionView::vrMonth, 0, EncodeDate(2024, 1, 10)));
        QCOMPARE(view.DataSet()->RecordCount(), 2);
        QVERIFY(view.windowTitle().startsWith(QStringLiteral("Undefined Category ")));
    }
    {
        TfmTransactionView view(w);
        // Category -1 with vrYearToMonth covers every category from 1 January to the end of
        // February. 2024 is a leap year, so the range ends on the 29th and holds all six
        // transactions.
        QVERIFY(view.Open(TfmTransactionView::vrYearToMonth, -1, EncodeDate(2024, 2, 10)));
        QCOMPARE(view.DataSet()->RecordCount(), 6);
        QCOMPARE(view.FromDate(), EncodeDate(2024, 1, 1));
        QCOMPARE(view.ToDate(), EncodeDate(2024, 2, 29));
        QVERIFY(view.windowTitle().startsWith(QStringLiteral("Transactions ")));
    }
}

// Four transactions: one late on the day before, two on the day itself (the second at + 0.99), and
// one on the day after. The dialog proposes the earliest date, without its time part, up to 31
// December of that year. A range of the day alone deletes exactly the two on that day.
void TCategoryPageTest::bulkDeleteOfOneDay()
{
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    const TDateTime day = EncodeDate(2023, 5, 10);
    f.AddTransaction(day - 1 + 0.9, ttExpense, food, 1);
    f.AddTransaction(day, ttExpense, food, 2);
    f.AddTransaction(day + 0.99, ttExpense, food, 3);
    f.AddTransaction(day + 1, ttExpense, food, 4);
    f.Open();

    WhenShown<TfmBulkDelete>([&](TfmBulkDelete &dialog) {
        // Proposed: the earliest day to the end of its year.
        QCOMPARE(dialog.FromDate(), day - 1);
        QCOMPARE(dialog.ToDate(), EncodeDate(2023, 12, 31));
        dialog.findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))->setDate(ToQDate(day));
        dialog.findChild<QDateEdit *>(QStringLiteral("DateTimePicker2"))->setDate(ToQDate(day));
        dialog.findChild<QPushButton *>(QStringLiteral("btDelete"))->click();
    });
    // The first Yes confirms deleting the two transactions. The second answer, No, declines the
    // backup.
    f.hooks().MessageAnswers = { MessageBoxResult::Yes, MessageBoxResult::No };
    f.Child<QAction>("DeleteAllTransactions1")->trigger();

    const QString shown = FormatShortDate(day);
    QCOMPARE(f.hooks().MessageTexts(),
        (QStringList { QStringLiteral("Delete 2 transactions between %1 and %1?").arg(shown),
            QStringLiteral("Do the backup before deleting transactions?") }));
    QCOMPARE(transactionCount(f, QStringLiteral("1=1")), 2);
    QCOMPARE(transactionCount(f, QStringLiteral("tdate='2023-05-10'")), 0);
}

// In an empty file the proposed range runs from today to the end of the year. Accepting it finds
// nothing and shows a message instead of a delete question.
void TCategoryPageTest::bulkDeleteWithNothingInTheRange()
{
    TMainWindowFixture f;
    f.Open();
    const TDateTime today = Today();
    WhenShown<TfmBulkDelete>([&](TfmBulkDelete &dialog) {
        QCOMPARE(dialog.FromDate(), today);
        QCOMPARE(dialog.ToDate(), EncodeDate(YearOf(today), 12, 31));
        dialog.accept();
    });
    f.Child<QAction>("DeleteAllTransactions1")->trigger();
    QCOMPARE(f.hooks().MessageTexts(),
        QStringList {
            QStringLiteral("No transactions found between %1 and %2.")
                .arg(FormatShortDate(today), FormatShortDate(EncodeDate(YearOf(today), 12, 31))) });
}

// OnInitialCategories replaces the offer of the default set. This handler adds a single Pets
// expense category through the supplied add callback and reports success when the returned id is
// positive.
void TCategoryPageTest::aFileWithoutCategoriesOffersTheDefaultSet()
{
    int offers = 0;
    const auto addPets = [&offers](const std::function<bool(const QString &)> &,
                             const std::function<int(TCategory &)> &add) {
        ++offers;
        TCategory pets;
        pets.Name = QStringLiteral("Pets");
        pets.CategoryType = ctpExpense;
        return add(pets) > 0;
    };
    {
        TMainWindowFixture f;
        f.hooks().OnInitialCategories = addPets;
        f.Open();
        // A file with no categories makes one offer when it opens, and Pets then appears in the
        // category picker after its first entry.
        QCOMPARE(offers, 1);
        QVERIFY(f.Child<TCategoryComboBox>("cbCategory")->findText(QStringLiteral("Pets")) > 0);
    }
    {
        TMainWindowFixture f;
        f.AddCategory(QStringLiteral("Food"), ctpExpense);
        f.hooks().OnInitialCategories = addPets;
        f.Open();
        // A file that already has a category makes no offer, so the count stays at 1.
        QCOMPARE(offers, 1);
    }
}

HL_QTEST_MAIN(TCategoryPageTest)
#include "category_page_test.moc"
