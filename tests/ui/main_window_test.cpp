// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as a user drives it: the quick-add panel, editing,
// deleting, searching and sorting the transactions, the calendar's month and
// single-day mode, the totals, the category menus and the first activation.
#include "base/utilities.h"
#include "support/qtest_main.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/main_window/main_window_text_ids.h"
#include "ui/main_window_fixture.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/category_combo_box.h"
#include "ui/widgets/notes_edit.h"
#include "ui/widgets/rounded_shape.h"
#include "ui/widgets/search_box.h"
#include "ui/widgets/totals_figures.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The exact question the quick-add panel asks before storing a zero amount.
const QString kAmountNotSet = QStringLiteral("The transaction amount was not set. Continue?");

QString labelText(TMainWindowFixture &f, const char *name) { return f.Child<QLabel>(name)->text(); }

QColor shapeColor(TMainWindowFixture &f, const char *name)
{
    return f.Child<TRoundedShape>(name)->BrushColor();
}

// Selecting everything first makes the typed text replace the current value instead of being added
// to it.
void typeAmount(TCalcEdit *amount, const QString &text)
{
    amount->setFocus();
    amount->selectAll();
    QTest::keyClicks(amount, text);
}

// Returns an empty string for a tid the grid does not show, so a QCOMPARE on it fails instead of
// reading row -1.
QString shownField(TMainWindowFixture &f, int tid, const char *field)
{
    const int row = f.GridRowOfTid(tid);
    return row < 0 ? QString()
                   : f.Rows().DisplayTextAt(row, f.Rows().FieldIndex(QString::fromLatin1(field)));
}

// Clicks the title of a grid column.
void clickTitle(TDataGrid *grid, const QString &field)
{
    QHeaderView *titles = grid->horizontalHeader();
    const int column = grid->ColumnOfField(field);
    // sectionViewportPosition accounts for horizontal scrolling, and the point is in the header
    // viewport's coordinates, which is where mouseClick sends it.
    const QPoint centre(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
        titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, centre);
}

} // namespace

// Each slot builds its own fixture and window, so categories, transactions and message answers
// never carry over from one test to the next.
class TMainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void quickAddStoresWithEnterAndUpdatesTheTotals();
    void quickAddOfZeroAsksFirst();
    void doubleClickOnARowEditsAndOnTheTitleSizesTheColumn();
    void deletingTheLastRowLandsOnTheOneBefore();
    void searchBoxFiltersByTextAndByAmount();
    void titleClickSortsKeepingIdOrderAndTheSortIsKept();
    void calendarChangesMonthAndSwitchesToOneDayAndBack();
    void singleDayModeIsNamedAboveTheGridWithAWayBack();
    void changeCategoryMenuOffersTheRowsTypeAndMovesTheRow();
    void categoryMenusShowAnAmpersandAsItIs();
    void addingACategoryFromTheQuickAddBox();
    void hiddenPagesRefreshWhenShown();
    void firstActivationApprovesRestoresAndChecksForUpdates();
};

void TMainWindowTest::quickAddStoresWithEnterAndUpdatesTheTotals()
{
    TMainWindowFixture f;
    const int salary = f.AddCategory(QStringLiteral("Salary"), ctpIncome);
    const int groceries = f.AddCategory(QStringLiteral("Groceries"), ctpExpense);
    f.AddTransaction(DayOfThisMonth(1), ttIncome, salary, 1000);
    TTestMainWindow &w = f.Open();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // At opening the month holds only the 1000 income, and the net income shape shows its green
    // start colour (102, 255, 104).
    QCOMPARE(labelText(f, "laIncome"), QStringLiteral("1,000.00"));
    QCOMPARE(shapeColor(f, "ShapeNetIncome"), QColor(102, 255, 104));

    auto *box = f.Child<TCategoryComboBox>("cbCategory");
    auto *notes = f.Child<TNotesEdit>("edNotes");
    auto *amount = f.Child<TCalcEdit>("edAmount");
    // SelectCategoryId returns false when the id is not in the box, so the setup is checked before
    // typing.
    QVERIFY(box->SelectCategoryId(groceries));
    notes->setPlainText(QStringLiteral("Bread"));
    typeAmount(amount, QStringLiteral("800"));
    // Return in the amount box stores the transaction without the Add button being clicked.
    QTest::keyClick(amount, Qt::Key_Return);

    QCOMPARE(f.Rows().RecordCount(), 2);
    // The new transaction becomes the grid's current row, so CurrentTid finds it.
    const int tid = f.CurrentTid();
    QCOMPARE(shownField(f, tid, "name"), QStringLiteral("Groceries"));
    QCOMPARE(shownField(f, tid, "notes"), QStringLiteral("Bread"));
    QCOMPARE(shownField(f, tid, "outflow"), QStringLiteral("800.00"));
    // The panel is ready for the next one: amount and notes cleared, type,
    // category and date kept, the focus back on the category box.
    QCOMPARE(amount->value(), 0.0);
    QVERIFY(notes->toPlainText().isEmpty());
    QCOMPARE(box->CurrentCategoryId(), groceries);
    QCOMPARE(QApplication::focusWidget(), box);
    // Income 1000, expenses 800: the net income shape turns from green to
    // 255 - trunc(200 * 3 / 1000 * 153) red.
    QCOMPARE(labelText(f, "laExpenses"), QStringLiteral("800.00"));
    QCOMPARE(labelText(f, "laNetIncome"), QStringLiteral("200.00"));
    // The net income is 200 of 1000: 200 * 3 / 1000 = 0.6, times 153 = 91.8, truncated to 91, and
    // 255 - 91 gives 164 for the red channel.
    QCOMPARE(shapeColor(f, "ShapeNetIncome"), QColor(164, 255, 104));
    QVERIFY(labelText(f, "laDailyTotal").contains(QStringLiteral("Expenses: 800.00")));
}

void TMainWindowTest::quickAddOfZeroAsksFirst()
{
    TMainWindowFixture f;
    f.Open();
    auto *notes = f.Child<TNotesEdit>("edNotes");
    auto *amount = f.Child<TCalcEdit>("edAmount");
    notes->setPlainText(QStringLiteral("Forgot the amount"));
    typeAmount(amount, QStringLiteral("0"));
    QTest::keyClick(amount, Qt::Key_Return); // answered No, the default
    // Exactly one question is asked: Yes/No, a warning icon, and the second button (No) as the
    // default.
    QCOMPARE(f.hooks().Messages.size(), std::size_t(1));
    QCOMPARE(f.hooks().Messages[0].Text, kAmountNotSet);
    QCOMPARE(f.hooks().Messages[0].Flags,
        MessageBoxFlags::YesNo | MessageBoxFlags::IconWarning | MessageBoxFlags::DefaultButton2);
    // Nothing is stored and the notes are kept, so the user can enter the amount and try again.
    QCOMPARE(f.Rows().RecordCount(), 0);
    QCOMPARE(notes->toPlainText(), QStringLiteral("Forgot the amount"));

    // With Yes queued, the same Return stores the transaction with a zero amount.
    f.hooks().MessageAnswers = { MessageBoxResult::Yes };
    QTest::keyClick(amount, Qt::Key_Return);
    QCOMPARE(f.Rows().RecordCount(), 1);
    QCOMPARE(shownField(f, f.CurrentTid(), "notes"), QStringLiteral("Forgot the amount"));
}

void TMainWindowTest::doubleClickOnARowEditsAndOnTheTitleSizesTheColumn()
{
    TMainWindowFixture f;
    const int groceries = f.AddCategory(QStringLiteral("Groceries"), ctpExpense);
    const int first = f.AddTransaction(DayOfThisMonth(1), ttExpense, groceries, 10, "Milk");
    const int second = f.AddTransaction(DayOfThisMonth(2), ttExpense, groceries, 5, "Eggs");
    TTestMainWindow &w = f.Open();
    TDataGrid *grid = f.Grid();

    // The handler must be registered before the double-click, because the dialog is modal and
    // would otherwise block the test. It sets the amount to 20 and saves.
    WhenShown<TfmTransaction>([](TfmTransaction &dialog) {
        dialog.findChild<TCalcEdit *>(QStringLiteral("edAmount"))->setValue(20);
        dialog.findChild<QPushButton *>(QStringLiteral("btSave"))->click();
    });
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
        f.CellCentre(grid, f.GridRowOfTid(first), QStringLiteral("notes")));

    // The grid, the database and the totals all reflect the edit: 20 + 5 = 25 of expenses.
    QCOMPARE(shownField(f, first, "outflow"), QStringLiteral("20.00"));
    QCOMPARE(
        f.budget.Value(QStringLiteral("select outflow from transactions where tid=%1").arg(first))
            .toDouble(),
        20.0);
    QCOMPARE(f.CurrentTid(), first);
    QCOMPARE(labelText(f, "laExpenses"), QStringLiteral("25.00"));

    // A double-click on the title row opens no dialog: it fits the column
    // to its widest visible text.
    int dialogs = 0;
    // Every 5 ms the guard closes any modal window and counts it, so an unexpected dialog from a
    // title double-click is recorded and cannot hang the test.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&dialogs] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ++dialogs;
            modal->close();
        }
    });
    guard.start(5);
    QHeaderView *titles = grid->horizontalHeader();
    const int name = grid->ColumnOfField(QStringLiteral("name"));
    const int notes = grid->ColumnOfField(QStringLiteral("notes"));
    const auto doubleClickTitle = [titles](int x) {
        QTest::mouseDClick(titles->viewport(), Qt::LeftButton, {}, QPoint(x, titles->height() / 2));
        // Waiting 20 ms processes events, giving the 5 ms guard time to fire after the
        // double-click.
        QTest::qWait(20);
    };
    const auto fits = [&](int column, const QStringList &texts) {
        // The column fits when it is at least 4 pixels wider than the larger of its title's hint
        // minus 4 and its widest text; for "Groceries" of advance w this means at least max(hint -
        // 4, w) + 4.
        int widest = titles->sectionSizeHint(column) - 4;
        for (const QString &text : texts)
            widest = std::max(widest, grid->fontMetrics().horizontalAdvance(text));
        return titles->sectionSize(column) >= widest + 4;
    };
    // Narrowed to 40 so that fitting must widen the column.
    titles->resizeSection(notes, 40);
    // 20 pixels into a 40-pixel section is well away from both of its borders, so the notes column
    // itself is the one fitted.
    doubleClickTitle(titles->sectionViewportPosition(notes) + 20);
    QCOMPARE(dialogs, 0);
    QVERIFY(fits(notes, { QStringLiteral("Milk"), QStringLiteral("Eggs") }));
    // Just right of a border it is the column left of the border that fits.
    titles->resizeSection(name, 15);
    const int notesWidth = titles->sectionSize(notes);
    // 3 pixels right of the border between name and notes still counts as that border, so the name
    // column is fitted and notes stays as it was.
    doubleClickTitle(titles->sectionViewportPosition(notes) + 3);
    QVERIFY(fits(name, { QStringLiteral("Groceries") }));
    QCOMPARE(titles->sectionSize(notes), notesWidth);
    Q_UNUSED(second);
    Q_UNUSED(w);
}

void TMainWindowTest::deletingTheLastRowLandsOnTheOneBefore()
{
    TMainWindowFixture f;
    const int a = f.AddTransaction(DayOfThisMonth(1), ttExpense, 0, 1);
    const int b = f.AddTransaction(DayOfThisMonth(2), ttExpense, 0, 2);
    const int c = f.AddTransaction(DayOfThisMonth(3), ttExpense, 0, 3);
    f.Open();
    TDataGrid *grid = f.Grid();
    // The row of c is clicked, the last row of the grid as the days run 1 to 3.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
        f.CellCentre(grid, f.GridRowOfTid(c), QStringLiteral("notes")));
    QCOMPARE(f.CurrentTid(), c);

    // No keeps everything; the Delete key asks too.
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(f.hooks().MessageTexts(),
        QStringList { QStringLiteral("Delete selected transaction(s)?") });
    QCOMPARE(f.ShownTids(), (QList<int> { a, b, c }));

    f.hooks().MessageAnswers = { MessageBoxResult::Yes };
    // With Yes queued, the toolbar button deletes the current row c.
    f.Child<QToolButton>("sbDeleteTransaction")->click();
    QCOMPARE(f.ShownTids(), (QList<int> { a, b }));
    // c was the last row, so the cursor moves back to b, and the grid's current index follows the
    // data cursor.
    QCOMPARE(f.CurrentTid(), b);
    QCOMPARE(grid->currentIndex().row(), f.GridRowOfTid(b));
    // Only 1 + 2 = 3 of expenses remain.
    QCOMPARE(labelText(f, "laExpenses"), QStringLiteral("3.00"));

    // A middle row hands the cursor to the next one.
    f.hooks().MessageAnswers = { MessageBoxResult::Yes };
    // a is the first row, so deleting it moves the cursor forward to b.
    f.Rows().Locate(QStringLiteral("tid"), a);
    f.Child<QToolButton>("sbDeleteTransaction")->click();
    QCOMPARE(f.ShownTids(), QList<int> { b });
    QCOMPARE(f.CurrentTid(), b);
}

void TMainWindowTest::searchBoxFiltersByTextAndByAmount()
{
    TMainWindowFixture f;
    const int fuel = f.AddCategory(QStringLiteral("Fuel"), ctpExpense);
    // The amounts 3.2, 45.1 and 12 share no digits in a row, so each amount search matches one
    // transaction only.
    const int bread = f.AddTransaction(DayOfThisMonth(1), ttExpense, 0, 3.2, "Bread rolls");
    const int petrol = f.AddTransaction(DayOfThisMonth(2), ttExpense, fuel, 45.1, "Station");
    const int cinema = f.AddTransaction(DayOfThisMonth(3), ttExpense, 0, 12, "Cinema");
    TTestMainWindow &w = f.Open();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    TDataGrid *grid = f.Grid();
    auto *search = f.Child<TSearchBox>("edSearchTransactions");
    // An empty box shows the placeholder "Search..." in italics.
    QVERIFY(search->IsPlaceholderShown());
    QCOMPARE(search->text(), QStringLiteral("Search..."));
    QVERIFY(search->font().italic());

    // Typing in the grid types into the search box.
    grid->setFocus();
    // The first key moves the focus from the grid to the box. "BRE" matches the notes "Bread
    // rolls" regardless of case, and the italics are gone once real text is there.
    QTest::keyClicks(grid, QStringLiteral("BRE"));
    QCOMPARE(QApplication::focusWidget(), search);
    QCOMPARE(search->text(), QStringLiteral("BRE"));
    QVERIFY(!search->font().italic());
    QCOMPARE(f.ShownTids(), QList<int> { bread });

    const auto searchFor = [&](const QString &text) {
        search->selectAll();
        QTest::keyClicks(search, text);
    };
    // The amount is searched as well as the text.
    searchFor(QStringLiteral("45.1"));
    QCOMPARE(f.ShownTids(), QList<int> { petrol });
    // "fuel" matches the category name, since the notes of that transaction read "Station".
    searchFor(QStringLiteral("fuel"));
    QCOMPARE(f.ShownTids(), QList<int> { petrol });
    searchFor(QStringLiteral("12"));
    QCOMPARE(f.ShownTids(), QList<int> { cinema });

    // Down goes to the grid; clearing the box there brings the placeholder back.
    QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), grid);
    w.ClearSearchTransactionsTextBox();
    QVERIFY(search->IsPlaceholderShown());
    QCOMPARE(f.ShownTids(), (QList<int> { bread, petrol, cinema }));

    // Control keys in the grid stay there.
    QTest::keyClick(grid, Qt::Key_Backspace);
    QTest::keyClick(grid, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), grid);
    QVERIFY(search->IsPlaceholderShown());

    // A new transaction that the search would hide clears the search.
    grid->setFocus();
    // The filter now shows only the cinema row, and the new transaction "Coffee" would be hidden
    // by it.
    QTest::keyClicks(grid, QStringLiteral("cinema"));
    QCOMPARE(f.ShownTids(), QList<int> { cinema });
    f.Child<TNotesEdit>("edNotes")->setPlainText(QStringLiteral("Coffee"));
    f.Child<TCalcEdit>("edAmount")->setValue(2.5);
    f.Child<QPushButton>("btAddTransaction")->click();
    // Either an empty box or the placeholder is accepted; both mean the filter is off, which is
    // why all four rows are counted.
    QVERIFY(search->text().isEmpty() || search->IsPlaceholderShown());
    QCOMPARE(f.Rows().RecordCount(), 4);
    QCOMPARE(shownField(f, f.CurrentTid(), "notes"), QStringLiteral("Coffee"));
}

void TMainWindowTest::titleClickSortsKeepingIdOrderAndTheSortIsKept()
{
    TMainWindowFixture f;
    const int apples = f.AddCategory(QStringLiteral("Apples"), ctpExpense);
    const int books = f.AddCategory(QStringLiteral("Books"), ctpExpense);
    // Dates run against the ids so that a sort by date would differ.
    const int t1 = f.AddTransaction(DayOfThisMonth(4), ttExpense, books, 1);
    const int t2 = f.AddTransaction(DayOfThisMonth(3), ttExpense, apples, 2);
    const int t3 = f.AddTransaction(DayOfThisMonth(2), ttExpense, books, 3);
    const int t4 = f.AddTransaction(DayOfThisMonth(1), ttExpense, apples, 4);
    f.Open();
    TDataGrid *grid = f.Grid();
    // The default order is by date, so the ids appear reversed: t4 on day 1 up to t1 on day 4.
    QCOMPARE(f.ShownTids(), (QList<int> { t4, t3, t2, t1 }));

    clickTitle(grid, QStringLiteral("name"));
    // Ascending by name gives Apples (t2, t4) then Books (t1, t3); rows with equal names keep
    // ascending id order.
    QCOMPARE(f.ShownTids(), (QList<int> { t2, t4, t1, t3 }));
    QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(),
        grid->ColumnOfField(QStringLiteral("name")));
    QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(grid, QStringLiteral("name"));
    // Descending gives Books (t3, t1) then Apples (t4, t2): ties now run by id in descending order
    // too.
    QCOMPARE(f.ShownTids(), (QList<int> { t3, t1, t4, t2 }));
    QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // The sort survives a refresh and the next start.
    f.window->MarkDirty(DirtyFlag::Transactions, true);
    QCOMPARE(f.ShownTids(), (QList<int> { t3, t1, t4, t2 }));
    f.Close();
    // The sort is stored as one entry: "D" for descending followed by the field name.
    QCOMPARE(f.Storage().ReadStringList(QStringLiteral("grTransactions_sort")),
        QStringList { QStringLiteral("Dname") });
    f.Open();
    QCOMPARE(f.ShownTids(), (QList<int> { t3, t1, t4, t2 }));
    QCOMPARE(f.Grid()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TMainWindowTest::calendarChangesMonthAndSwitchesToOneDayAndBack()
{
    TMainWindowFixture f;
    const int salary = f.AddCategory(QStringLiteral("Salary"), ctpIncome);
    const int first = f.AddTransaction(DayOfThisMonth(1), ttExpense, 0, 10);
    const int second = f.AddTransaction(DayOfThisMonth(2), ttExpense, 0, 30);
    // The 15th of the previous month, a date that the window does not show when it opens.
    const TDateTime lastMonth15 = AddMonthsKeepDay(-1, DayOfThisMonth(15));
    const int earlier = f.AddTransaction(lastMonth15, ttIncome, salary, 100);
    TTestMainWindow &w = f.Open();
    auto *calendar = f.Child<QCalendarWidget>("mcActivityCalendar");
    auto *date = f.Child<QDateEdit>("edDate");
    QCOMPARE(f.ShownTids(), (QList<int> { first, second }));
    QCOMPARE(labelText(f, "laExpenses"), QStringLiteral("40.00"));

    // Selecting a date in another month reloads that month's rows, totals and net income shape.
    calendar->setSelectedDate(ToQDate(lastMonth15));
    QCOMPARE(f.ShownTids(), QList<int> { earlier });
    QCOMPARE(labelText(f, "laIncome"), QStringLiteral("100.00"));
    QCOMPARE(labelText(f, "laExpenses"), QStringLiteral("0.00"));
    // Income with no expenses shows the same green as the start.
    QCOMPARE(shapeColor(f, "ShapeNetIncome"), QColor(102, 255, 104));
    // The date field of the quick-add panel follows the calendar.
    QCOMPARE(date->date(), ToQDate(lastMonth15));

    // Back to this month; a click on the 2nd moves to its first row.
    calendar->setSelectedDate(ToQDate(DayOfThisMonth(2)));
    QCOMPARE(f.ShownTids(), (QList<int> { first, second }));
    // clicked is emitted as a click on the 2nd would emit it, and the cursor moves to that day's
    // first row.
    emit calendar->clicked(ToQDate(DayOfThisMonth(2)));
    QCOMPARE(f.CurrentTid(), second);

    // A double-click shows that day alone, with the hand over the calendar.
    emit calendar->activated(ToQDate(DayOfThisMonth(2)));
    QVERIFY(w.IsSingleDayMode());
    QCOMPARE(f.ShownTids(), QList<int> { second });
    QCOMPARE(calendar->cursor().shape(), Qt::PointingHandCursor);
    // The daily total lists income, expenses and refunds for the single day only.
    QCOMPARE(labelText(f, "laDailyTotal"),
        QStringLiteral("Income: 0.00, Expenses: 30.00, Refunds: 0.00"));
    // Another day in single-day mode shows that day.
    calendar->setSelectedDate(ToQDate(DayOfThisMonth(1)));
    QCOMPARE(f.ShownTids(), QList<int> { first });
    // A double-click on the same day brings the month back.
    emit calendar->activated(ToQDate(DayOfThisMonth(1)));
    QVERIFY(!w.IsSingleDayMode());
    QCOMPARE(f.ShownTids(), (QList<int> { first, second }));
    QCOMPARE(f.CurrentTid(), first);
    QCOMPARE(calendar->cursor().shape(), Qt::ArrowCursor);
}

void TMainWindowTest::singleDayModeIsNamedAboveTheGridWithAWayBack()
{
    TMainWindowFixture f;
    const int first = f.AddTransaction(DayOfThisMonth(1), ttExpense, 0, 10);
    const int second = f.AddTransaction(DayOfThisMonth(2), ttExpense, 0, 30);
    TTestMainWindow &w = f.Open();
    auto *calendar = f.Child<QCalendarWidget>("mcActivityCalendar");
    QWidget *bar = f.Child<QWidget>("paSingleDay");
    // The single-day bar stays hidden in month mode.
    QVERIFY(!bar->isVisible());

    const QDate day = ToQDate(DayOfThisMonth(2));
    emit calendar->activated(day);
    QVERIFY(bar->isVisible());
    const QString label = labelText(f, "laSingleDay");
    const QLocale english(QLocale::English);
    // The parts are checked separately against English names, so their order within the label is
    // not tested.
    for (const QString &part : { QStringLiteral("Only "), english.monthName(day.month()),
             QString::number(day.day()), QString::number(day.year()) })
        QVERIFY2(label.contains(part), qPrintable(label));
    // Another day in single-day mode names that day.
    calendar->setSelectedDate(day.addDays(-1));
    // The label for the new day also contains its weekday name.
    QVERIFY(labelText(f, "laSingleDay").contains(english.dayName(day.addDays(-1).dayOfWeek())));

    // The button ends single-day mode, hides the bar and restores the arrow cursor.
    f.Child<QToolButton>("btShowWholeMonth")->click();
    QVERIFY(!w.IsSingleDayMode());
    QVERIFY(!bar->isVisible());
    QCOMPARE(f.ShownTids(), (QList<int> { first, second }));
    QCOMPARE(calendar->cursor().shape(), Qt::ArrowCursor);

    // Another month ends single-day mode too.
    emit calendar->activated(day);
    QVERIFY(bar->isVisible());
    // Moving to the previous month hides the bar, ending single-day mode.
    calendar->setSelectedDate(day.addMonths(-1));
    QVERIFY(!bar->isVisible());
}

void TMainWindowTest::changeCategoryMenuOffersTheRowsTypeAndMovesTheRow()
{
    TMainWindowFixture f;
    // Fuel gets clRed as its back colour, while Food keeps the default.
    const int fuel = f.AddCategory(QStringLiteral("Fuel"), ctpExpense, clRed);
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    f.AddCategory(QStringLiteral("Salary"), ctpIncome);
    // A refund of Food: the menu should offer expense categories, not the income category Salary.
    const int tid = f.AddTransaction(DayOfThisMonth(1), ttRefund, food, 5);
    f.Open();
    auto *popup = f.Child<QMenu>("pmTransCategory");
    // Emitting aboutToShow fills the Change Category submenu as opening the pop-up would.
    emit popup->aboutToShow();
    auto *sub = f.Child<QMenu>("ChangeCategoryTo1");
    QStringList items;
    for (QAction *item : sub->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    // A refund takes the expense list; the marked category has an image.
    QCOMPARE(items,
        (QStringList { QStringLiteral("Food"), QStringLiteral("Fuel"), QStringLiteral("-"),
            QStringLiteral("Add New Category") }));
    // Fuel, with its red back colour, has an icon; Food, with the default colour, has none.
    QVERIFY(!sub->actions().at(1)->icon().isNull());
    QVERIFY(sub->actions().at(0)->icon().isNull());

    // Triggering Fuel moves the row to it both in the grid and in the database.
    sub->actions().at(1)->trigger();
    QCOMPARE(shownField(f, tid, "name"), QStringLiteral("Fuel"));
    QCOMPARE(f.budget.Value(QStringLiteral("select catid from transactions where tid=%1").arg(tid))
                 .toInt(),
        fuel);
}

void TMainWindowTest::categoryMenusShowAnAmpersandAsItIs()
{
    TMainWindowFixture f;
    const QString name = QStringLiteral("Food & Drink");
    f.AddCategory(name, ctpExpense);
    const int rent = f.AddCategory(QStringLiteral("Rent"), ctpExpense);
    const int tid = f.AddTransaction(DayOfThisMonth(1), ttExpense, rent, 5);
    TTestMainWindow &w = f.Open();
    // The menu draws an item's text with "&&" as a plain "&" and a single
    // "&" as the underline of the next letter; the text without its
    // underlines is the icon text.
    const auto checkItem = [&](const char *menuName) {
        QMenu *menu = f.Child<QMenu>(menuName);
        emit menu->aboutToShow();
        for (QAction *item : menu->actions()) {
            if (item->text().contains(QStringLiteral("Drink"))) {
                QCOMPARE(item->iconText(), name);
                QCOMPARE(item->data().toString(), name);
                return;
            }
        }
        // QFAIL inside the lambda only returns from the lambda, which is why the caller checks
        // currentTestFailed afterwards.
        QFAIL(menuName);
    };
    // Opening the transactions pop-up fills its Change Category submenu before that submenu is
    // checked.
    emit f.Child<QMenu>("pmTransCategory")->aboutToShow();
    checkItem("ChangeCategoryTo1");
    if (QTest::currentTestFailed())
        return;
    // Matching on data finds the item by the category's real name, whatever escaping its text
    // carries.
    for (QAction *item : f.Child<QMenu>("ChangeCategoryTo1")->actions())
        if (item->data().toString() == name)
            item->trigger();
    QCOMPARE(shownField(f, tid, "name"), name);

    // The Categories page's menus for the transactions of the selected category.
    w.SelectPage(2);
    // Rent is made the selected category, so the Categories page's menus act on its transactions.
    QVERIFY(f.dm().quCategories->Locate(QStringLiteral("catid"), rent));
    checkItem("pmTransCatChangeCategory");
    checkItem("pmSetCategory");
}

void TMainWindowTest::addingACategoryFromTheQuickAddBox()
{
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    TTestMainWindow &w = f.Open();
    auto *box = f.Child<TCategoryComboBox>("cbCategory");
    // The popup is opened and closed before the last item is picked, then activated is emitted,
    // because setCurrentIndex alone does not emit it.
    const auto chooseAddNew = [box] {
        box->showPopup();
        box->hidePopup();
        const int last = box->count() - 1;
        box->setCurrentIndex(last);
        emit box->activated(last);
    };
    QVERIFY(box->SelectCategoryId(food));

    // Cancelling the category dialog selects the category chosen before.
    int dialogs = 0;
    // Returning 0 means the dialog was cancelled.
    w.OnCategoryDialog = [&dialogs](TCategory &) {
        ++dialogs;
        return 0;
    };
    chooseAddNew();
    QCOMPARE(dialogs, 1);
    QCOMPARE(box->CurrentCategoryId(), food);

    // An income category made while Expense is chosen switches the panel
    // to Income with the new category selected.
    w.OnCategoryDialog = [](TCategory &category) {
        category.Name = QStringLiteral("Bonus");
        category.CategoryType = ctpIncome;
        return 1;
    };
    chooseAddNew();
    QVERIFY(f.Child<QRadioButton>("rbInFlow")->isChecked());
    QCOMPARE(box->currentText(), QStringLiteral("Bonus"));
    QCOMPARE(w.SelectedTransactionType(), ttIncome);

    // The box's pop-up menu edits only real categories.
    auto *menu = f.Child<QMenu>("pmCategoryEdit");
    emit menu->aboutToShow();
    QVERIFY(f.Child<QAction>("mnCategoryEditEdit")->isEnabled());
    // Index 0 is not a real category, so editing and deleting are both disabled.
    box->setCurrentIndex(0);
    emit menu->aboutToShow();
    QVERIFY(!f.Child<QAction>("mnCategoryEditEdit")->isEnabled());
    QVERIFY(!f.Child<QAction>("mnCategoryEditDelete")->isEnabled());

    // Tools > Categories Setup adds default categories and refills the box.
    f.hooks().OnInitialCategories = [](const std::function<bool(const QString &)> &,
                                        const std::function<int(TCategory &)> &add) {
        TCategory pets;
        pets.Name = QStringLiteral("Pets");
        pets.CategoryType = ctpIncome;
        return add(pets) > 0;
    };
    f.Child<QAction>("mnCategoriesSetup")->trigger();
    // Found at an index above 0, which shows the box was refilled from the database.
    QVERIFY(box->findText(QStringLiteral("Pets")) > 0);
}

void TMainWindowTest::hiddenPagesRefreshWhenShown()
{
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    TTestMainWindow &w = f.Open();
    // A freshly opened window has no pending refresh of the Categories page.
    QCOMPARE(w.DirtyFlags() & DirtyFlag::Categories, 0);

    // A new transaction leaves the Categories page to catch up later.
    f.Child<TCategoryComboBox>("cbCategory")->SelectCategoryId(food);
    f.Child<TCalcEdit>("edAmount")->setValue(7);
    f.Child<QPushButton>("btAddTransaction")->click();
    // The Categories page is hidden, so it is only marked for refresh and not reloaded yet.
    QVERIFY(w.DirtyFlags() & DirtyFlag::Categories);
    w.SelectPage(2);
    // Showing the page clears the flag, and its summary already holds the new 7 of outflow for
    // Food.
    QCOMPARE(w.DirtyFlags() & DirtyFlag::Categories, 0);
    TDataSet *summary = f.dm().quCategories;
    QVERIFY(summary->Locate(QStringLiteral("catid"), food));
    QCOMPARE(summary->FieldByName(QStringLiteral("outflow"))->AsFloat(), 7.0);
    // The Categories page shows the add-transaction sheet.
    QVERIFY(f.Child<QWidget>("tsAddTransaction")->isVisible());

    // The Recurring page shows the add-recurring sheet; its tab counts due items.
    w.SelectPage(1);
    QVERIFY(f.Child<QWidget>("tsAddSchedule")->isVisible());
    auto *tabs = f.Child<QTabWidget>("pcMain");
    QCOMPARE(tabs->tabText(1), QStringLiteral("Recurring"));
    TSchedule held;
    held.Date = Today();
    held.TransactionType = ttExpense;
    held.AmountOut = 9;
    held.ScheduleType = 4; // monthly
    // A held schedule dated today still counts in the tab's due count, which becomes "Recurring
    // (1)" after the refresh.
    held.Hold = true;
    f.dm().AddScheduleToDB(&held);
    w.MarkDirty(DirtyFlag::Recurring, true);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Recurring (1)"));
}

void TMainWindowTest::firstActivationApprovesRestoresAndChecksForUpdates()
{
    // Launch counts 10 and 11 lie either side of the point where the update check starts; only 11
    // runs it.
    for (const int launches : { 10, 11 }) {
        TMainWindowFixture f;
        TSchedule due;
        due.Date = Today();
        due.TransactionType = ttExpense;
        due.AmountOut = 42;
        due.ScheduleType = 4; // monthly
        f.dm().AddScheduleToDB(&due);
        // Every occurrence is approved by returning the index of each one.
        f.hooks().OnApproveTransactions = [](const std::vector<TTransaction *> &occurrences) {
            std::vector<int> all;
            for (std::size_t i = 0; i < occurrences.size(); ++i)
                all.push_back(int(i));
            return all;
        };
        f.dm().LaunchCounter = launches;
        TTestMainWindow &w = f.Open();
        // The approval window appears exactly once, on the first activation.
        QCOMPARE(f.hooks().ApprovalWindows, 1);
        // The approved occurrence is stored and current.
        QCOMPARE(f.budget.Value(QStringLiteral("select count(*) from transactions")).toInt(), 1);
        QCOMPARE(shownField(f, f.CurrentTid(), "outflow"), QStringLiteral("42.00"));
        // At a count of 11 the start runs one silent check with atstart set.
        const QList<std::pair<bool, bool>> atStart = launches > 10
            ? QList<std::pair<bool, bool>> { { true, true } }
            : QList<std::pair<bool, bool>> {};
        QCOMPARE(w.UpdateChecks, atStart);
        // Closing the window runs one more silent check, this time with atstart false.
        w.close();
        const QList<std::pair<bool, bool>> atClose = launches > 10
            ? QList<std::pair<bool, bool>> { { true, true }, { true, false } }
            : QList<std::pair<bool, bool>> {};
        QCOMPARE(w.UpdateChecks, atClose);
        // The menu command checks by hand at any count.
        f.Child<QAction>("Checkforupdates1")->trigger();
        // The menu command runs a check that is neither silent nor at start.
        QCOMPARE(w.UpdateChecks.last(), (std::pair<bool, bool> { false, false }));
    }
}

HL_QTEST_MAIN(TMainWindowTest)
#include "main_window_test.moc"
