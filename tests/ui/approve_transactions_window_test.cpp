// SPDX-License-Identifier: GPL-3.0-or-later
// The approval window of due occurrences: its rows, Select All, editing an
// occurrence in place and what Proceed and Cancel give back.
#include "support/budget_fixture.h"
#include "support/dialog_driving.h"
#include "support/qtest_main.h"
#include "ui/dialogs/approve_transactions_window.h"
#include "ui/dialogs/transaction_dialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <memory>

namespace {

// AutoScheduleId values; the first test expects kDaily rows to read "Daily", kMonthly "Monthly"
// and kWeekly "Weekly".
constexpr int kWeekly = 1;
constexpr int kMonthly = 4;
constexpr int kDaily = 0;

// Builds a free-standing occurrence; AutoId is kind + 1 so a test can check that both recurring
// ids survive an edit. A positive inflow makes it income, anything else an expense, and category 0
// leaves the category column empty.
std::unique_ptr<TTransaction> occurrence(
    int kind, TDateTime date, double in, double out, int catid, const QString &notes)
{
    auto t = std::make_unique<TTransaction>();
    t->AutoScheduleId = kind;
    t->AutoId = kind + 1;
    t->Date = date;
    t->AmountIn = in;
    t->AmountOut = out;
    t->TransactionType = in > 0 ? ttIncome : ttExpense;
    t->Category = catid;
    t->Notes = notes;
    return t;
}

// The window gets raw pointers while owned keeps the objects, so edits the window makes in place
// are visible through owned afterwards.
std::vector<TTransaction *> pointers(const std::vector<std::unique_ptr<TTransaction>> &owned)
{
    std::vector<TTransaction *> list;
    for (const auto &t : owned)
        list.push_back(t.get());
    return list;
}

// Gathers every column of one row so a whole row compares in a single QCOMPARE.
QStringList rowTexts(QTableWidget *list, int row)
{
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column)
        texts << list->item(row, column)->text();
    return texts;
}

} // namespace

class TApproveTransactionsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void rowsAreSortedByKindWithTheirTextsAndStripes();
    void selectAllAndProceedGiveTheCheckedPositionsInListOrder();
    void doubleClickEditsTheOccurrenceInPlace();
    void cancelAndAnEmptyListApproveNothing();
};

// Rows sort by kind name and then by date, and each amount goes to the inflow or outflow column
// with a single space in the other.
void TApproveTransactionsWindowTest::rowsAreSortedByKindWithTheirTextsAndStripes()
{
    TBudgetFixture budget;
    TCategory rent;
    rent.Name = QStringLiteral("Rent");
    rent.CategoryType = ctpExpense;
    const int rentId = budget.dm->AddCategory(&rent, true);
    std::vector<std::unique_ptr<TTransaction>> owned;
    owned.push_back(occurrence(kWeekly, EncodeDate(2026, 3, 2), 0, 30, 0, QStringLiteral("Milk")));
    owned.push_back(occurrence(kMonthly, EncodeDate(2026, 3, 1), 0, 800, rentId, QString()));
    owned.push_back(occurrence(kWeekly, EncodeDate(2026, 3, 9), 0, 30, 0, QStringLiteral("Milk")));
    owned.push_back(
        occurrence(kDaily, EncodeDate(2026, 3, 5), 1234.5, 0, 0, QStringLiteral("Tip")));

    // Built without exec, so SetOccurrences fills the table at once and the rows can be read
    // straight away.
    TfmApproveTransactions window(*budget.dm);
    window.SetOccurrences(pointers(owned));
    auto *list = window.findChild<QTableWidget *>(QStringLiteral("lvApprove"));
    QVERIFY(list);
    QCOMPARE(list->rowCount(), 4);
    // Daily, Monthly, Weekly; the two weekly ones keep their date order.
    QCOMPARE(rowTexts(list, 0),
        QStringList({ QStringLiteral("Daily"), FormatShortDate(EncodeDate(2026, 3, 5)), QString(),
            QStringLiteral("1,234.50"), QStringLiteral(" "), QStringLiteral("Tip") }));
    QCOMPARE(rowTexts(list, 1),
        QStringList({ QStringLiteral("Monthly"), FormatShortDate(EncodeDate(2026, 3, 1)),
            QStringLiteral("Rent"), QStringLiteral(" "), QStringLiteral("800.00"), QString() }));
    QCOMPARE(list->item(2, 1)->text(), FormatShortDate(EncodeDate(2026, 3, 2)));
    QCOMPARE(list->item(3, 1)->text(), FormatShortDate(EncodeDate(2026, 3, 9)));

    // Every row starts checked, as does Select All; odd rows carry the stripe colour in the notes
    // column, even rows have no brush.
    for (int row = 0; row < list->rowCount(); ++row) {
        QCOMPARE(list->item(row, 0)->checkState(), Qt::Checked);
        const QBrush stripe = list->item(row, 5)->background();
        if (row % 2 == 1)
            QCOMPARE(stripe.color(), QColor(204, 255, 204));
        else
            QCOMPARE(stripe.style(), Qt::NoBrush);
    }
    QVERIFY(window.findChild<QCheckBox *>(QStringLiteral("ckSelectAll"))->isChecked());
}

// Positions returned are indices into the vector passed in, listed in the window's row order, not
// the input order.
void TApproveTransactionsWindowTest::selectAllAndProceedGiveTheCheckedPositionsInListOrder()
{
    TBudgetFixture budget;
    std::vector<std::unique_ptr<TTransaction>> owned;
    owned.push_back(occurrence(kWeekly, EncodeDate(2026, 3, 2), 0, 30, 0, QString()));
    owned.push_back(occurrence(kMonthly, EncodeDate(2026, 3, 1), 0, 800, 0, QString()));
    owned.push_back(occurrence(kWeekly, EncodeDate(2026, 3, 9), 0, 30, 0, QString()));

    // Armed before ShowForApprove because that call blocks in the modal loop; the polling timer
    // fires inside that loop. The first click clears every row, the second checks them all again.
    WhenShown<TfmApproveTransactions>([](TfmApproveTransactions &window) {
        auto *list = window.findChild<QTableWidget *>(QStringLiteral("lvApprove"));
        auto *all = window.findChild<QCheckBox *>(QStringLiteral("ckSelectAll"));
        all->click();
        for (int row = 0; row < list->rowCount(); ++row)
            QCOMPARE(list->item(row, 0)->checkState(), Qt::Unchecked);
        all->click();
        // List order: Monthly (position 1), Weekly (0), Weekly (2); the last
        // weekly one is left for later.
        list->item(2, 0)->setCheckState(Qt::Unchecked);
        window.findChild<QPushButton *>(QStringLiteral("btProceed"))->click();
    });
    // Rows are Monthly (index 1), Weekly 2 March (index 0), Weekly 9 March (index 2); unchecking
    // row 2 leaves {1, 0}.
    const std::vector<int> approved
        = TfmApproveTransactions::ShowForApprove(pointers(owned), *budget.dm);
    QCOMPARE(approved, std::vector<int>({ 1, 0 }));
}

void TApproveTransactionsWindowTest::doubleClickEditsTheOccurrenceInPlace()
{
    TBudgetFixture budget;
    std::vector<std::unique_ptr<TTransaction>> owned;
    owned.push_back(occurrence(kWeekly, EncodeDate(2026, 3, 2), 0, 30, 0, QStringLiteral("Milk")));
    TfmApproveTransactions window(*budget.dm);
    window.SetOccurrences(pointers(owned));
    // The window must be shown and exposed so the cell has on-screen geometry for the mouse
    // events.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *list = window.findChild<QTableWidget *>(QStringLiteral("lvApprove"));

    const QDate later(2026, 3, 6);
    // Armed before the double click because the edit dialog runs modally inside the event
    // handling.
    WhenShown<TfmTransaction>([later](TfmTransaction &dialog) {
        dialog.findChild<QDateEdit *>(QStringLiteral("edDate"))->setDate(later);
        dialog.findChild<QPushButton *>(QStringLiteral("btSave"))->click();
    });
    // Column 1 is the date cell of the only row.
    const QRect cell = list->visualItemRect(list->item(0, 1));
    // A real double click is a click followed by the double-click event.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());

    // The edit reached owned[0] itself and the row text was refreshed to match.
    QCOMPARE(owned[0]->Date, DateTimeFromQDate(later));
    QCOMPARE(list->item(0, 1)->text(), FormatShortDate(DateTimeFromQDate(later)));
    // The recurring ids stay, so that storing it moves the right next date.
    QCOMPARE(owned[0]->AutoId, kWeekly + 1);
    QCOMPARE(owned[0]->AutoScheduleId, kWeekly);
    QCOMPARE(owned[0]->AmountOut, 30.0);
}

void TApproveTransactionsWindowTest::cancelAndAnEmptyListApproveNothing()
{
    // No dialog action is armed before this call, so an empty list must return without waiting on
    // a modal window.
    TBudgetFixture budget;
    QVERIFY(TfmApproveTransactions::ShowForApprove({}, *budget.dm).empty());

    std::vector<std::unique_ptr<TTransaction>> owned;
    owned.push_back(occurrence(kWeekly, EncodeDate(2026, 3, 2), 0, 30, 0, QString()));
    // Cancel gives nothing back even though every row starts checked.
    WhenShown<TfmApproveTransactions>([](TfmApproveTransactions &window) {
        window.findChild<QPushButton *>(QStringLiteral("btCancel"))->click();
    });
    QVERIFY(TfmApproveTransactions::ShowForApprove(pointers(owned), *budget.dm).empty());
}

// Expands to main: test home, offscreen platform, C locale, then this class.
HL_QTEST_MAIN(TApproveTransactionsWindowTest)
#include "approve_transactions_window_test.moc"
