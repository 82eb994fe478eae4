// SPDX-License-Identifier: GPL-3.0-or-later
// The Recurring page driven as a user drives it: due occurrences offered at
// first activation and on Process, Process as Today, held and "Random"
// items, making one from a transaction, deleting and the grid's looks.
#include "base/utilities.h"
#include "support/qtest_main.h"
#include "ui/dialogs/approve_transactions_window.h"
#include "ui/dialogs/schedule_dialog.h"
#include "ui/main_window_fixture.h"
#include "ui/ui_hooks.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/category_combo_box.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Stored schedule kind codes. Weekly items step 7 days, so a weekly item due at today-1 moves on
// to today+6.
constexpr int kDaily = 0;
constexpr int kWeekly = 1;
constexpr int kMonthly = 4;
constexpr int kRandom = 6;

// Adds one schedule row and returns AddScheduleToDB's result, which the tests use as the atid. The
// conditional picks the field that receives the amount: AmountOut for ttExpense, AmountIn for any
// other type.
int addSchedule(TMainWindowFixture &f, TDateTime next, int kind, double amount, bool hold = false,
    TDateTime end = 0, int type = ttExpense)
{
    TSchedule s;
    s.Date = next;
    s.ScheduleType = kind;
    s.TransactionType = type;
    (type == ttExpense ? s.AmountOut : s.AmountIn) = amount;
    s.Hold = hold;
    s.EndDate = end;
    return f.dm().AddScheduleToDB(&s);
}

// Reads the stored next date as text. Callers compare it with iso(), so they expect the column to
// hold ISO date text.
QString storedNext(TMainWindowFixture &f, int atid)
{
    return f.budget.Value(QStringLiteral("select tnext from schedule where atid=%1").arg(atid))
        .toString();
}

// Walks the whole transactions table and returns the sorted ISO dates. Insertion order does not
// matter, and duplicates stay: the Random test expects today twice.
QStringList storedTransactionDates(TMainWindowFixture &f)
{
    QStringList dates;
    auto rows = f.dm().GetTable(QStringLiteral("transactions"));
    for (rows->First(); !rows->Eof(); rows->Next())
        dates << DateToIsoText(rows->FieldByName(QStringLiteral("tdate"))->AsDateTime());
    dates.sort();
    return dates;
}

QString iso(TDateTime day) { return DateToIsoText(day); }

// Tab 1 is the Recurring page. Its label carries a count of due items, as in "Recurring (1)".
QString recurringTab(TMainWindowFixture &f) { return f.Child<QTabWidget>("pcMain")->tabText(1); }

// Switches to tab 1, marks the Recurring part dirty, then moves the schedule dataset to the given
// atid. A value of 0 leaves the cursor where it is. A failed QVERIFY here returns from this helper
// only, so the calling test goes on.
void showRecurringPage(TMainWindowFixture &f, int atid)
{
    f.Child<QTabWidget>("pcMain")->setCurrentIndex(1);
    f.window->MarkDirty(DirtyFlag::Recurring, true);
    if (atid > 0)
        QVERIFY(f.dm().tmSchedule->Locate(QStringLiteral("atid"), atid));
}

int currentAtid(TMainWindowFixture &f)
{
    return f.dm().tmSchedule->FieldByName(QStringLiteral("atid"))->AsInteger();
}

} // namespace

class TSchedulePageTest : public QObject {
    Q_OBJECT

private slots:
    void firstActivationOffersEveryDueOccurrenceOfAWeeklyItem();
    void processShowsTheApprovalWindowForTheCurrentItem();
    void processAsTodayAsksAndMovesTheNextDateToToday();
    void heldItemIsCountedNeverOfferedAndStoredByProcess();
    void randomItemIsNeverOfferedAndStoredBySaveAndProcess();
    void recurFromATransactionStartsAsRandomToday();
    void doubleClickEditsAndSaveAndProcessStoresAHeldItemsOccurrence();
    void quickAddCategoryFollowsTheCurrentRow();
    void deletingTheLastRowSelectsTheOneBefore();
    void cellLooksMarkDueHeldRunOutAndThisMonthsAmounts();
};

// A weekly item due 21 days ago offers four occurrences at first activation, from today-21 up to
// today. Only the returned indices are stored, and the next date follows the last stored
// occurrence. In the third case the oldest occurrence is edited to today-10 and approved, so the
// next date becomes today-3.
void TSchedulePageTest::firstActivationOffersEveryDueOccurrenceOfAWeeklyItem()
{
    const TDateTime today = Today();
    struct Case {
        const char *name;
        // Plays the approval window on the offered occurrences.
        std::function<std::vector<int>(const std::vector<TTransaction *> &)> approve;
        QStringList stored;
        TDateTime next;
    };
    const Case cases[] = {
        { "all approved",
            [](const std::vector<TTransaction *> &) {
                return std::vector<int> { 0, 1, 2, 3 };
            },
            { iso(today - 21), iso(today - 14), iso(today - 7), iso(today) }, today + 7 },
        { "none approved", [](const std::vector<TTransaction *> &) { return std::vector<int>(); },
            {}, today - 21 },
        { "the oldest approved after moving it later",
            [today](const std::vector<TTransaction *> &offered) {
                offered[0]->Date = today - 10;
                return std::vector<int> { 0 };
            },
            { iso(today - 10) }, today - 3 },
    };
    for (const Case &c : cases) {
        // A fresh fixture for each case, so every case starts with empty tables.
        TMainWindowFixture f;
        const int atid = addSchedule(f, today - 21, kWeekly, 15);
        QStringList offered;
        // Records each offered date, then hands the decision to the case.
        f.hooks().OnApproveTransactions = [&](const std::vector<TTransaction *> &occurrences) {
            for (const TTransaction *t : occurrences)
                offered << iso(t->Date);
            return c.approve(occurrences);
        };
        f.Open();
        QCOMPARE(f.hooks().ApprovalWindows, 1);
        QVERIFY2(offered
                == QStringList({ iso(today - 21), iso(today - 14), iso(today - 7), iso(today) }),
            c.name);
        QVERIFY2(storedTransactionDates(f) == c.stored, c.name);
        QVERIFY2(storedNext(f, atid) == iso(c.next), c.name);
    }
}

// Process offers only the current item's due occurrences; the daily item stays untouched. Real
// TUiHooks are installed so the approval window actually appears, and the scope guard puts the
// fixture hooks back at the end.
void TSchedulePageTest::processShowsTheApprovalWindowForTheCurrentItem()
{
    TMainWindowFixture f;
    const TDateTime today = Today();
    const int other = addSchedule(f, today - 1, kDaily, 3);
    const int weekly = addSchedule(f, today - 14, kWeekly, 15);
    f.Open(); // nothing approved at first activation
    TUiHooks ui;
    ui.SetDataModule(&f.dm());
    InstallUserHooks(&ui);
    const auto restore = qScopeGuard([&f] { InstallUserHooks(&f.hooks()); });
    showRecurringPage(f, weekly);

    int offeredRows = -1;
    // The window lists today-14, today-7 and today. Unchecking row 2 leaves today for later, so
    // the next date becomes today.
    WhenShown<TfmApproveTransactions>([&offeredRows](TfmApproveTransactions &window) {
        auto *list = window.findChild<QTableWidget *>(QStringLiteral("lvApprove"));
        offeredRows = list->rowCount();
        // Today's occurrence is left for later.
        list->item(2, 0)->setCheckState(Qt::Unchecked);
        window.findChild<QPushButton *>(QStringLiteral("btProceed"))->click();
    });
    f.Child<QToolButton>("sbScheduleProcess")->click();

    QCOMPARE(offeredRows, 3);
    QCOMPARE(storedTransactionDates(f), QStringList({ iso(today - 14), iso(today - 7) }));
    QCOMPARE(storedNext(f, weekly), iso(today));
    QCOMPARE(storedNext(f, other), iso(today - 1));
    // The Transactions page shows the last one stored.
    QCOMPARE(f.Child<QTabWidget>("pcMain")->currentIndex(), 0);
    QCOMPARE(
        DateToIsoText(f.Rows().FieldByName(QStringLiteral("tdate"))->AsDateTime()), iso(today - 7));
}

// Process as Today asks first. No leaves the next date at today+10 and shows no approval window.
// Yes offers a single occurrence dated today, stores it, and moves the next date one monthly step
// past today.
void TSchedulePageTest::processAsTodayAsksAndMovesTheNextDateToToday()
{
    TMainWindowFixture f;
    const TDateTime today = Today();
    const int atid = addSchedule(f, today + 10, kMonthly, 99);
    f.Open();
    showRecurringPage(f, atid);
    QStringList offered;
    f.hooks().OnApproveTransactions = [&offered](const std::vector<TTransaction *> &occurrences) {
        for (const TTransaction *t : occurrences)
            offered << iso(t->Date);
        return std::vector<int> { 0 };
    };

    f.Child<QToolButton>("sbScheduleProcessToday")->click(); // answered No
    QCOMPARE(f.hooks().MessageTexts(),
        QStringList { QStringLiteral("Set next schedule as today and process?") });
    QCOMPARE(f.hooks().Messages[0].Flags, MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion);
    QCOMPARE(storedNext(f, atid), iso(today + 10));
    QCOMPARE(f.hooks().ApprovalWindows, 0);

    f.hooks().MessageAnswers = { MessageBoxResult::Yes };
    f.Child<QToolButton>("sbScheduleProcessToday")->click();
    QCOMPARE(offered, QStringList { iso(today) });
    QCOMPARE(storedTransactionDates(f), QStringList { iso(today) });
    // The expected date comes from the same GetNextScheduleDate, so the test does not depend on
    // month lengths.
    QCOMPARE(storedNext(f, atid), iso(DateOf(Tdm::GetNextScheduleDate(today, kMonthly))));
}

// Held items never reach the approval window at startup. Only the due one counts in the tab label,
// which shows "(1)". Process on the item that is not yet due does nothing and stays on the
// Recurring page.
void TSchedulePageTest::heldItemIsCountedNeverOfferedAndStoredByProcess()
{
    TMainWindowFixture f;
    const TDateTime today = Today();
    const int due = addSchedule(f, today - 1, kWeekly, 40, true);
    const int ahead = addSchedule(f, today + 3, kWeekly, 50, true);
    f.Open();
    QCOMPARE(f.hooks().ApprovalWindows, 0);
    QCOMPARE(recurringTab(f), QStringLiteral("Recurring (1)"));

    // Not yet due: nothing happens.
    showRecurringPage(f, ahead);
    f.Child<QToolButton>("sbScheduleProcess")->click();
    QVERIFY(storedTransactionDates(f).isEmpty());
    QCOMPARE(storedNext(f, ahead), iso(today + 3));
    QCOMPARE(f.Child<QTabWidget>("pcMain")->currentIndex(), 1);

    // Due: its one occurrence is stored without the approval window.
    showRecurringPage(f, due);
    // Process on the due held item stores today-1 directly and moves the next date to today+6. The
    // count leaves the label, and the view switches to Transactions with the new row, whose atid
    // is the schedule's.
    f.Child<QToolButton>("sbScheduleProcess")->click();
    QCOMPARE(f.hooks().ApprovalWindows, 0);
    QCOMPARE(storedTransactionDates(f), QStringList { iso(today - 1) });
    QCOMPARE(storedNext(f, due), iso(today + 6));
    QCOMPARE(recurringTab(f), QStringLiteral("Recurring"));
    QCOMPARE(f.Child<QTabWidget>("pcMain")->currentIndex(), 0);
    QCOMPARE(f.Rows().FieldByName(QStringLiteral("atid"))->AsInteger(), due);
}

// A new item saved with combo index 0 is stored as kRandom, and "Save && Process" stores one
// transaction dated today with outflow 12.5. Process stores another dated today. After reopening,
// nothing is offered and the tab shows no count.
void TSchedulePageTest::randomItemIsNeverOfferedAndStoredBySaveAndProcess()
{
    TMainWindowFixture f;
    const TDateTime today = Today();
    f.Open();
    f.Child<QTabWidget>("pcMain")->setCurrentIndex(1);
    WhenShown<TfmSchedule>([](TfmSchedule &dialog) {
        dialog.findChild<QComboBox *>(QStringLiteral("cbScheduleType"))->setCurrentIndex(0);
        dialog.findChild<TCalcEdit *>(QStringLiteral("edAmount"))->setValue(12.5);
        dialog.findChild<QPushButton *>(QStringLiteral("btSaveAndProcess"))->click();
    });
    f.Child<QToolButton>("sbNewSchedule")->click();

    QCOMPARE(f.budget.Value(QStringLiteral("select count(*) from schedule")).toInt(), 1);
    const int atid = f.budget.Value(QStringLiteral("select atid from schedule")).toInt();
    QCOMPARE(f.budget.Value(QStringLiteral("select stype from schedule")).toInt(), kRandom);
    QCOMPARE(storedTransactionDates(f), QStringList { iso(today) });
    QCOMPARE(f.Child<QTabWidget>("pcMain")->currentIndex(), 0);
    QCOMPARE(f.Rows().FieldByName(QStringLiteral("atid"))->AsInteger(), atid);
    QCOMPARE(f.Rows().FieldByName(QStringLiteral("outflow"))->AsFloat(), 12.5);

    // Process stores one dated today as well; the next start offers nothing.
    showRecurringPage(f, atid);
    f.Child<QToolButton>("sbScheduleProcess")->click();
    QCOMPARE(storedTransactionDates(f), QStringList({ iso(today), iso(today) }));
    // Close and Open repeat the first activation.
    f.Close();
    f.Open();
    QCOMPARE(f.hooks().ApprovalWindows, 0);
    QCOMPARE(recurringTab(f), QStringLiteral("Recurring"));
}

// Making a schedule from a transaction dated a month ago starts the dialog as "Random" on today's
// date, not the transaction's date. Index 7 saves kMonthly. Category, amount and notes are copied.
// The next date is today, and no transaction is added.
void TSchedulePageTest::recurFromATransactionStartsAsRandomToday()
{
    TMainWindowFixture f;
    const TDateTime today = Today();
    const TDateTime lastMonth = AddMonthsKeepDay(-1, today);
    const int shop = f.AddCategory(QStringLiteral("Shop"), ctpExpense);
    const int tid = f.AddTransaction(lastMonth, ttExpense, shop, 70, QStringLiteral("Gym"));
    TTestMainWindow &w = f.Open();
    // Points the Transactions page at lastMonth before the row is located and made current.
    w.DateUpdateCallback(lastMonth);
    QVERIFY(f.Rows().Locate(QStringLiteral("tid"), tid));

    QString shownKind;
    QDate shownDate;
    WhenShown<TfmSchedule>([&](TfmSchedule &dialog) {
        auto *kind = dialog.findChild<QComboBox *>(QStringLiteral("cbScheduleType"));
        shownKind = kind->currentText();
        shownDate = dialog.findChild<QDateEdit *>(QStringLiteral("edDate"))->date();
        kind->setCurrentIndex(7); // Monthly
        dialog.findChild<QPushButton *>(QStringLiteral("btSave"))->click();
    });
    f.Child<QToolButton>("sbMakeRecurring")->click();

    QCOMPARE(shownKind, QStringLiteral("Random"));
    QCOMPARE(shownDate, QDate::currentDate());
    TSchedule stored;
    // Fills the record from the schedule dataset's current row.
    QVERIFY(f.dm().FillSchedule(&stored));
    QCOMPARE(stored.ScheduleType, kMonthly);
    QCOMPARE(DateOf(stored.Date), today);
    QCOMPARE(stored.Category, shop);
    QCOMPARE(stored.AmountOut, 70.0);
    QCOMPARE(stored.Notes, QStringLiteral("Gym"));
    QCOMPARE(storedNext(f, stored.Id), iso(today));
    QCOMPARE(storedTransactionDates(f), QStringList { iso(lastMonth) });
}

// A double-click opens the edit dialog. btSave changes only the item: no transaction is stored and
// the cursor stays put. "Save && Process" on the held item due at today-2 stores that occurrence
// without an approval window and moves the next date to today+5.
void TSchedulePageTest::doubleClickEditsAndSaveAndProcessStoresAHeldItemsOccurrence()
{
    TMainWindowFixture f;
    const TDateTime today = Today();
    const int atid = addSchedule(f, today - 2, kWeekly, 40, true);
    f.Open();
    showRecurringPage(f, atid);
    TDataGrid *grid = f.window->ScheduleGrid();
    const QPoint cell = f.CellCentre(grid, f.dm().tmSchedule->RecNo(), QStringLiteral("notes"));

    // Saving changes the item only.
    WhenShown<TfmSchedule>([](TfmSchedule &dialog) {
        dialog.findChild<TCalcEdit *>(QStringLiteral("edAmount"))->setValue(45);
        dialog.findChild<QPushButton *>(QStringLiteral("btSave"))->click();
    });
    // The single click selects the cell before the double-click opens the editor.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(f.budget.Value(QStringLiteral("select outflow from schedule")).toDouble(), 45.0);
    QVERIFY(storedTransactionDates(f).isEmpty());
    QCOMPARE(currentAtid(f), atid);

    // "Save && Process" stores the held item's due occurrence and moves it on.
    WhenShown<TfmSchedule>([](TfmSchedule &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("btSaveAndProcess"))->click();
    });
    f.Child<QToolButton>("sbEditSchedule")->click();
    QCOMPARE(f.hooks().ApprovalWindows, 0);
    QCOMPARE(storedTransactionDates(f), QStringList { iso(today - 2) });
    QCOMPARE(storedNext(f, atid), iso(today + 5));
    QCOMPARE(f.Child<QTabWidget>("pcMain")->currentIndex(), 0);
    QCOMPARE(f.Rows().FieldByName(QStringLiteral("outflow"))->AsFloat(), 45.0);
}

// The quick-add category box follows the current row's category for expense items. Moving to an
// income item leaves the box on the expense category, but still moves the quCategories cursor to
// salary.
void TSchedulePageTest::quickAddCategoryFollowsTheCurrentRow()
{
    TMainWindowFixture f;
    const int rent = f.AddCategory(QStringLiteral("Rent"), ctpExpense);
    const int salary = f.AddCategory(QStringLiteral("Salary"), ctpIncome);
    const int rentItem = addSchedule(f, Today() + 3, kMonthly, 800);
    const int salaryItem = addSchedule(f, Today() + 3, kMonthly, 2000, false, 0, ttIncome);
    // Categories are set by SQL, because addSchedule does not set one.
    f.budget.Sql(
        QStringLiteral("update schedule set catid=%1 where atid=%2").arg(rent).arg(rentItem));
    f.budget.Sql(
        QStringLiteral("update schedule set catid=%1 where atid=%2").arg(salary).arg(salaryItem));
    f.Open();
    auto *box = f.Child<TCategoryComboBox>("cbCategory");
    // Visiting salary first makes the move to rent a real change of row.
    showRecurringPage(f, salaryItem);
    showRecurringPage(f, rentItem);
    QCOMPARE(box->CurrentCategoryId(), rent);
    // An income item leaves the expense box alone but still moves the summary.
    showRecurringPage(f, salaryItem);
    QCOMPARE(box->CurrentCategoryId(), rent);
    QCOMPARE(f.dm().quCategories->FieldByName(QStringLiteral("catid"))->AsInteger(), salary);
}

// Delete asks first, and the fixture's default answer keeps all three rows. Deleting the last row
// (c) after Yes leaves the cursor on b, with the grid row matching RecNo, while a is still
// present.
void TSchedulePageTest::deletingTheLastRowSelectsTheOneBefore()
{
    TMainWindowFixture f;
    const TDateTime later = Today() + 5;
    const int a = addSchedule(f, later, kMonthly, 1);
    const int b = addSchedule(f, later, kMonthly, 2);
    const int c = addSchedule(f, later, kMonthly, 3);
    f.Open();
    showRecurringPage(f, c);
    TDataGrid *grid = f.window->ScheduleGrid();

    // No keeps it; the Delete key asks too.
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(f.hooks().MessageTexts(), QStringList { QStringLiteral("Delete selected item?") });
    QCOMPARE(f.dm().tmSchedule->RecordCount(), 3);

    f.hooks().MessageAnswers = { MessageBoxResult::Yes };
    f.Child<QToolButton>("sbDeleteSchedule")->click();
    QCOMPARE(f.dm().tmSchedule->RecordCount(), 2);
    QCOMPARE(currentAtid(f), b);
    QCOMPARE(grid->currentIndex().row(), f.dm().tmSchedule->RecNo());
    QVERIFY(f.dm().tmSchedule->Locate(QStringLiteral("atid"), a));
}

// Checks how grid cells are drawn. A due held row gets magenta in unselected cells, and in "hold"
// even when selected. A run-out row gets gray text when unselected and no yellow. This month's
// amounts show yellow for an expense outflow and green for an income inflow. An item due next
// month gets no yellow.
void TSchedulePageTest::cellLooksMarkDueHeldRunOutAndThisMonthsAmounts()
{
    TMainWindowFixture f;
    const TDateTime today = Today();
    // The first day of the month after today, so the "later" item falls outside this month.
    const TDateTime nextMonth = AddMonthsKeepDay(1, EncodeDate(YearOf(today), MonthOf(today), 1));
    const int dueHeld = addSchedule(f, today - 1, kWeekly, 10, true);
    const int runOut = addSchedule(f, today - 1, kWeekly, 20, false, today - 5);
    const int expense = addSchedule(f, today, kMonthly, 30);
    const int income = addSchedule(f, today, kMonthly, 40, false, 0, ttIncome);
    const int later = addSchedule(f, nextMonth, kMonthly, 50);
    f.Open();
    showRecurringPage(f, 0);
    TDataGrid *grid = f.window->ScheduleGrid();
    TDataSet &rows = *f.dm().tmSchedule;
    // Finds a row's record number by scanning the atid column, then asks the grid's OnCellLook for
    // the look of that field in the selected or unselected state.
    const auto look = [&](int atid, const char *field, bool selected) {
        const int atidField = rows.FieldIndex(QStringLiteral("atid"));
        int recNo = 0;
        while (rows.ValueAt(recNo, atidField).toInt() != atid)
            ++recNo;
        TCellLook result;
        grid->OnCellLook(recNo, rows.FieldIndex(QString::fromLatin1(field)), selected, result);
        return result;
    };
    const QColor magenta(255, 0, 255);
    QCOMPARE(look(dueHeld, "notes", false).Background, magenta);
    QCOMPARE(look(dueHeld, "hold", true).Background, magenta);
    QVERIFY(look(dueHeld, "notes", true).Background != magenta);
    QCOMPARE(look(runOut, "name", false).Text, QColor(Qt::gray));
    QVERIFY(look(runOut, "name", true).Text != QColor(Qt::gray));
    QVERIFY(look(runOut, "outflow", false).Background != QColor(255, 255, 0));
    QCOMPARE(look(expense, "outflow", false).Background, QColor(255, 255, 0));
    QCOMPARE(look(expense, "outflow", true).Background, QColor(255, 255, 0));
    QVERIFY(look(expense, "inflow", false).Background != QColor(255, 255, 0));
    QCOMPARE(look(income, "inflow", false).Background, QColor(0, 255, 0));
    QVERIFY(look(later, "outflow", false).Background != QColor(255, 255, 0));
}

// Defines main for this test class. The moc include follows because the Q_OBJECT class is declared
// in this .cpp file.
HL_QTEST_MAIN(TSchedulePageTest)
#include "schedule_page_test.moc"
