// SPDX-License-Identifier: GPL-3.0-or-later
// The recurring transaction dialog: what it shows for a record, the date
// check of "Save && Process", the end date, what it writes back and the
// question about an amount of 0.
#include "support/budget_fixture.h"
#include "support/dialog_driving.h"
#include "support/qtest_main.h"
#include "ui/dialogs/schedule_dialog.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/category_combo_box.h"
#include "ui/widgets/notes_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Stored ScheduleType code that the dialog lists as "Monthly", as the refund test checks. The
// stored codes do not follow the combo order: the unknown-kind test picks index 0 and gets code 6.
constexpr int kMonthlyKind = 4;

// Adds a category through the data module and returns what AddCategory returns. The refund test
// uses that value as the category id stored in TSchedule::Category.
int addCategory(TBudgetFixture &budget, const QString &name, int type)
{
    TCategory category;
    category.Name = name;
    category.CategoryType = type;
    return budget.dm->AddCategory(&category, true);
}

// Shows the dialog for s, lets play act on it, and returns the result.
int runDialog(TBudgetFixture &budget, TSchedule &s, const std::function<void(TfmSchedule &)> &play)
{
    // EditSchedule runs the dialog modally and blocks. A zero-delay single shot queues play to run
    // once the modal loop is running, when activeModalWidget is the dialog. If the cast fails,
    // play is skipped. Each play here ends by clicking a closing button, so EditSchedule can
    // return.
    QTimer::singleShot(0, [play] {
        auto *dialog = qobject_cast<TfmSchedule *>(QApplication::activeModalWidget());
        if (dialog)
            play(*dialog);
    });
    // Returns the code that the tests compare with TfmSchedule::mrSave, mrSaveAndProcess or
    // mrCancel.
    return TfmSchedule::EditSchedule(s, *budget.dm);
}

} // namespace

// QtTest runs each private slot as a separate test. Each test builds its own TBudgetFixture, so no
// data is shared between tests.
class TScheduleDialogTest : public QObject {
    Q_OBJECT

private slots:
    void newRecordShowsTodayExpenseUnknownCategoryDailyAndNoEnd();
    void saveAndProcessIsOnlyForDueStartDates();
    void checkingTheEndDateBringsAFutureDateBackToToday();
    void refundIsSavedAsExpenseWithItsAmountOut();
    void unknownKindIsOfferedAsMonthly();
    void amountOfZeroAsksAndNoKeepsTheDialogOpen();
    void aLargeStoredAmountIsShownAndSavedWhole();
};

// A default TSchedule shows today's date, outflow, the first category entry, "Daily" out of 15
// kinds and no end date. Because the start is today, "Save && Process" is both enabled and the
// default button.
void TScheduleDialogTest::newRecordShowsTodayExpenseUnknownCategoryDailyAndNoEnd()
{
    TBudgetFixture budget;
    addCategory(budget, QStringLiteral("Rent"), ctpExpense);
    TfmSchedule dialog(*budget.dm);
    TSchedule s;
    dialog.LoadSchedule(s);
    QCOMPARE(Child<QDateEdit>(dialog, "edDate")->date(), QDate::currentDate());
    QVERIFY(Child<QRadioButton>(dialog, "rbOutFlow")->isChecked());
    // The first category entry means no category and carries id 0, even though "Rent" exists.
    QCOMPARE(Child<TCategoryComboBox>(dialog, "cbCategory")->currentIndex(), 0);
    QCOMPARE(Child<TCategoryComboBox>(dialog, "cbCategory")->CurrentCategoryId(), 0);
    QCOMPARE(Child<QComboBox>(dialog, "cbScheduleType")->currentText(), QStringLiteral("Daily"));
    QCOMPARE(Child<QComboBox>(dialog, "cbScheduleType")->count(), 15);
    QVERIFY(!Child<QCheckBox>(dialog, "ckEndDate")->isChecked());
    // isVisibleTo is used because the dialog is never shown, so isVisible would be false whatever
    // the check box says.
    QVERIFY(!Child<QDateEdit>(dialog, "edDateEnd")->isVisibleTo(&dialog));
    QVERIFY(Child<QPushButton>(dialog, "btSaveAndProcess")->isEnabled());
    QVERIFY(Child<QPushButton>(dialog, "btSaveAndProcess")->isDefault());
}

// "Save && Process" is enabled only when the start is today or earlier and, with an end date
// checked, the end is not before the start. The default button follows that state:
// btSaveAndProcess when enabled, btSave otherwise.
void TScheduleDialogTest::saveAndProcessIsOnlyForDueStartDates()
{
    TBudgetFixture budget;
    TfmSchedule dialog(*budget.dm);
    TSchedule s;
    dialog.LoadSchedule(s);
    auto *start = Child<QDateEdit>(dialog, "edDate");
    auto *end = Child<QDateEdit>(dialog, "edDateEnd");
    auto *hasEnd = Child<QCheckBox>(dialog, "ckEndDate");
    auto *process = Child<QPushButton>(dialog, "btSaveAndProcess");
    auto *save = Child<QPushButton>(dialog, "btSave");
    const QDate today = QDate::currentDate();

    struct Case {
        const char *name;
        QDate start;
        bool withEnd;
        QDate end;
        bool enabled;
    };
    // For example, a start of today-3 with an end of today-4 disables processing, while an end on
    // the start day itself keeps it enabled.
    const Case cases[] = {
        { "start today", today, false, today, true },
        { "start in the past", today.addDays(-30), false, today, true },
        { "start tomorrow", today.addDays(1), false, today, false },
        { "end before start", today.addDays(-3), true, today.addDays(-4), false },
        { "end on the start day", today.addDays(-3), true, today.addDays(-3), true },
    };
    for (const Case &c : cases) {
        // The end settings are set before the start, so the state read below reflects the whole
        // case.
        hasEnd->setChecked(c.withEnd);
        end->setDate(c.end);
        start->setDate(c.start);
        QVERIFY2(process->isEnabled() == c.enabled, c.name);
        QVERIFY2(process->isDefault() == c.enabled, c.name);
        QVERIFY2(save->isDefault() == !c.enabled, c.name);
    }

    // "Today" brings a future start back and enables processing again.
    hasEnd->setChecked(false);
    // A start ten days ahead disables processing. SpeedButton1 ("Today") resets the start to today
    // and enables it again.
    start->setDate(today.addDays(10));
    QVERIFY(!process->isEnabled());
    QTest::mouseClick(Child<QToolButton>(dialog, "SpeedButton1"), Qt::LeftButton);
    QCOMPARE(start->date(), today);
    QVERIFY(process->isEnabled());
}

// Checking the end date replaces a future end with today, but keeps a past one. SaveSchedule
// writes the end date and leaves the start date alone.
void TScheduleDialogTest::checkingTheEndDateBringsAFutureDateBackToToday()
{
    TBudgetFixture budget;
    TfmSchedule dialog(*budget.dm);
    TSchedule s;
    s.Date = Today() - 40;
    dialog.LoadSchedule(s);
    // The dialog is shown so that isVisible and the mouse clicks below act on real widgets.
    dialog.show();
    auto *hasEnd = Child<QCheckBox>(dialog, "ckEndDate");
    auto *end = Child<QDateEdit>(dialog, "edDateEnd");
    end->setDate(QDate::currentDate().addDays(20));
    // Clicks near the left edge at mid-height, where the check indicator sits.
    QTest::mouseClick(hasEnd, Qt::LeftButton, {}, QPoint(4, hasEnd->height() / 2));
    QVERIFY(hasEnd->isChecked());
    QVERIFY(end->isVisible());
    QCOMPARE(end->date(), QDate::currentDate());
    // A past end date is kept when the box is checked again.
    end->setDate(QDate::currentDate().addDays(-5));
    // Unchecking hides the end date; the second click checks it again with the -5 date kept.
    QTest::mouseClick(hasEnd, Qt::LeftButton, {}, QPoint(4, hasEnd->height() / 2));
    QVERIFY(!end->isVisible());
    QTest::mouseClick(hasEnd, Qt::LeftButton, {}, QPoint(4, hasEnd->height() / 2));
    QCOMPARE(end->date(), QDate::currentDate().addDays(-5));

    dialog.SaveSchedule(s);
    QCOMPARE(s.EndDate, Today() - 5);
    QCOMPARE(s.Date, Today() - 40);
}

// A refund is loaded as an outflow and its AmountIn is shown as the amount. Saving turns it into
// ttExpense, moves 25 into AmountOut and sets AmountIn to 0. Category, kind, notes, hold and Id
// are kept.
void TScheduleDialogTest::refundIsSavedAsExpenseWithItsAmountOut()
{
    TBudgetFixture budget;
    const int shop = addCategory(budget, QStringLiteral("Shop"), ctpExpense);
    TSchedule s;
    s.Id = 7;
    s.TransactionType = ttRefund;
    s.AmountIn = 25;
    s.Category = shop;
    s.ScheduleType = kMonthlyKind;
    s.Date = Today() - 3;
    s.Notes = QStringLiteral("Cashback");
    s.Hold = true;
    const int result = runDialog(budget, s, [](TfmSchedule &dialog) {
        QVERIFY(Child<QRadioButton>(dialog, "rbOutFlow")->isChecked());
        QCOMPARE(Child<TCalcEdit>(dialog, "edAmount")->value(), 25.0);
        QCOMPARE(
            Child<QComboBox>(dialog, "cbScheduleType")->currentText(), QStringLiteral("Monthly"));
        QVERIFY(Child<QCheckBox>(dialog, "ckScheduleHold")->isChecked());
        Child<QPushButton>(dialog, "btSave")->click();
    });
    QCOMPARE(result, int(TfmSchedule::mrSave));
    QCOMPARE(s.TransactionType, ttExpense);
    QCOMPARE(s.AmountOut, 25.0);
    QCOMPARE(s.AmountIn, 0.0);
    QCOMPARE(s.Category, shop);
    QCOMPARE(s.ScheduleType, kMonthlyKind);
    QCOMPARE(s.Notes, QStringLiteral("Cashback"));
    QVERIFY(s.Hold);
    QCOMPARE(s.Id, 7);

    // Cancel leaves the record as it was.
    s.Date = Today() - 3;
    // Choosing inflow and then cancelling must leave the saved ttExpense in place.
    const int cancelled = runDialog(budget, s, [](TfmSchedule &dialog) {
        Child<QRadioButton>(dialog, "rbInFlow")->click();
        Child<QPushButton>(dialog, "btCancel")->click();
    });
    QCOMPARE(cancelled, int(TfmSchedule::mrCancel));
    QCOMPARE(s.TransactionType, ttExpense);
    QCOMPARE(s.Date, Today() - 3);
}

// Stored kind 42 is not one of the listed kinds, so the dialog offers "Monthly". Choosing index 0
// then saves code 6.
void TScheduleDialogTest::unknownKindIsOfferedAsMonthly()
{
    TBudgetFixture budget;
    TfmSchedule dialog(*budget.dm);
    TSchedule s;
    s.ScheduleType = 42;
    dialog.LoadSchedule(s);
    QCOMPARE(Child<QComboBox>(dialog, "cbScheduleType")->currentText(), QStringLiteral("Monthly"));
    Child<QComboBox>(dialog, "cbScheduleType")->setCurrentIndex(0);
    dialog.SaveSchedule(s);
    QCOMPARE(s.ScheduleType, 6); // "Random"
}

// With an amount of 0, "Save && Process" asks a question. The queued answers are used in order: No
// keeps the dialog open, and Yes on the second click closes it with mrSaveAndProcess. Two messages
// are recorded.
void TScheduleDialogTest::amountOfZeroAsksAndNoKeepsTheDialogOpen()
{
    TBudgetFixture budget;
    TSchedule s;
    bool stillOpenAfterNo = false;
    budget.hooks.MessageAnswers = { MessageBoxResult::No, MessageBoxResult::Yes };
    const int result = runDialog(budget, s, [&](TfmSchedule &dialog) {
        Child<QPushButton>(dialog, "btSaveAndProcess")->click();
        // Read between the two clicks, so it shows the state right after the No answer.
        stillOpenAfterNo = dialog.isVisible();
        Child<QPushButton>(dialog, "btSaveAndProcess")->click();
    });
    QVERIFY(stillOpenAfterNo);
    QCOMPARE(result, int(TfmSchedule::mrSaveAndProcess));
    QCOMPARE(budget.hooks.Messages.size(), std::size_t(2));
    QCOMPARE(budget.hooks.Messages[0].Text,
        QStringLiteral("The recurring amount was not set. Continue?"));
    QCOMPARE(budget.hooks.Messages[0].Flags,
        MessageBoxFlags::YesNo | MessageBoxFlags::IconWarning | MessageBoxFlags::DefaultButton2);

    // A set amount is saved without a question.
    budget.hooks.Messages.clear();
    const int saved = runDialog(budget, s, [](TfmSchedule &dialog) {
        Child<TCalcEdit>(dialog, "edAmount")->setValue(9.5);
        Child<QPushButton>(dialog, "btSave")->click();
    });
    QCOMPARE(saved, int(TfmSchedule::mrSave));
    QVERIFY(budget.hooks.Messages.empty());
    QCOMPARE(s.AmountOut, 9.5);
}

// Defines main for this test class. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
HL_QTEST_MAIN(TScheduleDialogTest)
#include "schedule_dialog_test.moc"

// An amount longer than 14 characters, stored by an import, survives an edit.
void TScheduleDialogTest::aLargeStoredAmountIsShownAndSavedWhole()
{
    // 1234567890123.45 has 16 characters. The amount box must show the full text, and SaveSchedule
    // must return the identical double.
    TBudgetFixture budget;
    TfmSchedule dialog(*budget.dm);
    TSchedule s;
    s.TransactionType = ttIncome;
    s.AmountIn = 1234567890123.45;
    s.ScheduleType = kMonthlyKind;
    dialog.LoadSchedule(s);
    QCOMPARE(Child<TCalcEdit>(dialog, "edAmount")->text(), QStringLiteral("1234567890123.45"));
    dialog.SaveSchedule(s);
    QCOMPARE(s.AmountIn, 1234567890123.45);
}
