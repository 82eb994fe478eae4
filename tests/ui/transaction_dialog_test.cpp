// SPDX-License-Identifier: GPL-3.0-or-later
// The transaction dialog on a started data module: opening on a record,
// changing it, saving and cancelling, the amount question and "Add new...".
#include "support/budget_fixture.h"
#include "support/dialog_driving.h"
#include "support/qtest_main.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/calculator_popup.h"
#include "ui/widgets/category_combo_box.h"
#include "ui/widgets/notes_edit.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Tests TfmTransaction, the transaction dialog, against a fresh TBudgetFixture data module. Each
// test starts with three categories, two expense and one income, added through addCategory, which
// returns the id that AddCategory hands back. A test either builds a dialog and calls
// LoadTransaction, or queues a handler with WhenShown and then runs the modal
// TfmTransaction::EditTransaction, which returns true on save and false on cancel and writes into
// the record passed in. SetHost is static, so the host callbacks are cleared in both init and
// cleanup. Message boxes go to the fixture's scripted hooks: MessageAnswers supplies their answers
// and Messages records what was asked.
int addCategory(Tdm &dm, const QString &name, int type, TColor back = clWindow)
{
    TCategory category;
    category.Name = name;
    category.CategoryType = type;
    category.BackColor = back;
    return dm.AddCategory(&category, true);
}

// Looks up, by object name, the dialog's child widgets that the tests drive. The pointers belong
// to the dialog and are valid only while that dialog lives; this struct owns none of them.
struct TControls {
    explicit TControls(QWidget &d)
        : expense(Child<QRadioButton>(d, "rbOutFlow"))
        , income(Child<QRadioButton>(d, "rbInFlow"))
        , refund(Child<QRadioButton>(d, "rbRefund"))
        , date(Child<QDateEdit>(d, "edDate"))
        , category(Child<TCategoryComboBox>(d, "cbCategory"))
        , notes(Child<TNotesEdit>(d, "edNotes"))
        , amount(Child<TCalcEdit>(d, "edAmount"))
        , save(Child<QPushButton>(d, "btSave"))
        , cancel(Child<QPushButton>(d, "btCancel"))
    {
    }
    QRadioButton *expense, *income, *refund;
    QDateEdit *date;
    TCategoryComboBox *category;
    TNotesEdit *notes;
    TCalcEdit *amount;
    QPushButton *save, *cancel;
};

} // namespace

class TTransactionDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function, so every test gets a new data module. The
    // three ids depend only on the order in which the categories are added here.
    void init()
    {
        budget = std::make_unique<TBudgetFixture>();
        Tdm &dm = *budget->dm;
        groceriesId = addCategory(dm, QStringLiteral("Groceries"), ctpExpense, clYellow);
        rentId = addCategory(dm, QStringLiteral("Rent"), ctpExpense);
        salaryId = addCategory(dm, QStringLiteral("Salary"), ctpIncome);
        // Starts each test with no host callbacks, whatever an earlier test or the fixture set.
        TfmTransaction::SetHost({});
    }
    void cleanup()
    {
        // Clears the host before the fixture goes. Several tests install lambdas that capture
        // their locals by reference, such as dm or refreshedWith, and those locals are gone once
        // the test returns.
        TfmTransaction::SetHost({});
        budget.reset();
    }

    // Each row gives a stored type, AmountIn, AmountOut and category name, followed by the
    // expected checked radio button, category text and amount text. In "imported on income,
    // netted", type 0 with 30 in and 10 out in Salary opens as income showing 30 − 10 = 20.00. A
    // record with no category and money out opens as an expense on "Unknown". An expense filed
    // under the income category Salary leaves the category box with empty text.
    void opensOnTheRecord_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("shownCategory");
        QTest::addColumn<QString>("shownAmount");
        QTest::newRow("refund") << 3 << 12.5 << 0.0 << "Groceries"
                                << "rbRefund"
                                << "Groceries"
                                << "12.50";
        QTest::newRow("expense") << 1 << 0.0 << 8.2 << "Rent"
                                 << "rbOutFlow"
                                 << "Rent"
                                 << "8.20";
        QTest::newRow("imported on income, netted") << 0 << 30.0 << 10.0 << "Salary"
                                                    << "rbInFlow"
                                                    << "Salary"
                                                    << "20.00";
        QTest::newRow("imported without category, money out") << 0 << 0.0 << 4.0 << ""
                                                              << "rbOutFlow"
                                                              << "Unknown"
                                                              << "4.00";
        QTest::newRow("category of the other type") << 1 << 0.0 << 1.0 << "Salary"
                                                    << "rbOutFlow"
                                                    << ""
                                                    << "1.00";
    }
    void opensOnTheRecord()
    {
        QFETCH(int, type);
        QFETCH(double, in);
        QFETCH(double, out);
        QFETCH(QString, category);
        QFETCH(QString, checked);
        QFETCH(QString, shownCategory);
        QFETCH(QString, shownAmount);
        TTransaction t;
        t.TransactionType = type;
        t.AmountIn = in;
        t.AmountOut = out;
        // idOf turns the empty name into 0.
        t.Category = idOf(category);
        t.Date = EncodeDate(2024, 3, 9);
        t.Notes = QStringLiteral("weekly shop");
        TfmTransaction dialog(*budget->dm);
        dialog.LoadTransaction(t);
        TControls c(dialog);
        // The row names the expected radio button by its object name.
        QVERIFY(Child<QRadioButton>(dialog, checked.toLatin1())->isChecked());
        QCOMPARE(c.category->currentText(), shownCategory);
        QCOMPARE(c.amount->text(), shownAmount);
        QCOMPARE(c.date->date(), QDate(2024, 3, 9));
        QCOMPARE(c.notes->notes(), QStringLiteral("weekly shop"));
    }

    // A default-constructed record opens as an expense dated today, on the first category entry
    // "Unknown", with amount 0.00 and no notes.
    void newRecordOpensAsExpenseOfToday()
    {
        TTransaction t;
        TfmTransaction dialog(*budget->dm);
        dialog.LoadTransaction(t);
        TControls c(dialog);
        QVERIFY(c.expense->isChecked());
        QCOMPARE(c.date->date(), QDate::currentDate());
        QCOMPARE(c.category->currentIndex(), 0);
        QCOMPARE(c.category->currentText(), QStringLiteral("Unknown"));
        QCOMPARE(c.amount->text(), QStringLiteral("0.00"));
        QVERIFY(c.notes->notes().isEmpty());
    }

    // Year 1200 lies outside the range the date edit accepts, and the dialog shows today instead.
    void dateThePickerRefusesBecomesToday()
    {
        TTransaction t;
        t.TransactionType = ttExpense;
        t.Date = EncodeDate(1200, 1, 1);
        TfmTransaction dialog(*budget->dm);
        dialog.LoadTransaction(t);
        QCOMPARE(TControls(dialog).date->date(), QDate::currentDate());
    }

    // Saving without touching anything must return every field, including Id, AutoId,
    // AutoScheduleId and Reference, which no control shows.
    void savingUnchangedKeepsTheRecord()
    {
        TTransaction t;
        fillRefund(t);
        // The handler is queued before the call because EditTransaction only returns after the
        // handler has closed the dialog.
        WhenShown<TfmTransaction>([](TfmTransaction &d) { TControls(d).save->click(); });
        QVERIFY(TfmTransaction::EditTransaction(t, *budget->dm));
        QCOMPARE(t.TransactionType, int(ttRefund));
        QCOMPARE(t.AmountIn, 12.5);
        QCOMPARE(t.AmountOut, 0.0);
        QCOMPARE(t.Category, groceriesId);
        QCOMPARE(t.Date, EncodeDate(2024, 3, 9));
        QCOMPARE(t.Notes, QStringLiteral("returned bottles"));
        QCOMPARE(t.Id, 41);
        QCOMPARE(t.AutoId, 7);
        QCOMPARE(t.AutoScheduleId, 3);
        QCOMPARE(t.Reference, QStringLiteral("REF-1"));
    }

    // Each control is changed, and each change must reach the record. Id and Reference must
    // survive the save.
    void savingWritesEveryChange()
    {
        TTransaction t;
        fillRefund(t);
        WhenShown<TfmTransaction>([this](TfmTransaction &d) {
            TControls c(d);
            QTest::mouseClick(c.income, Qt::LeftButton);
            QVERIFY(c.category->SelectCategoryId(salaryId));
            c.date->setDate(QDate(2024, 4, 1));
            c.notes->setPlainText(QStringLiteral("April pay"));
            c.amount->setValue(1500.255);
            c.save->click();
        });
        QVERIFY(TfmTransaction::EditTransaction(t, *budget->dm));
        QCOMPARE(t.TransactionType, int(ttIncome));
        QCOMPARE(t.Category, salaryId);
        QCOMPARE(t.Date, EncodeDate(2024, 4, 1));
        QCOMPARE(t.Notes, QStringLiteral("April pay"));
        // setValue(1500.255) is saved as 1500.26, so the amount is rounded to two decimals.
        QCOMPARE(t.AmountIn, 1500.26);
        QCOMPARE(t.AmountOut, 0.0);
        QCOMPARE(t.Id, 41);
        QCOMPARE(t.Reference, QStringLiteral("REF-1"));
    }

    // Switching from expense to income moves the 60 from AmountOut to AmountIn. Rent is not in the
    // income list, so the box falls back to that list's first entry.
    void expenseToIncomeMovesTheAmount()
    {
        TTransaction t;
        t.TransactionType = ttExpense;
        t.AmountOut = 60;
        t.Category = rentId;
        t.Date = EncodeDate(2024, 3, 1);
        WhenShown<TfmTransaction>([](TfmTransaction &d) {
            QTest::mouseClick(TControls(d).income, Qt::LeftButton);
            TControls(d).save->click();
        });
        QVERIFY(TfmTransaction::EditTransaction(t, *budget->dm));
        QCOMPARE(t.TransactionType, int(ttIncome));
        QCOMPARE(t.AmountIn, 60.0);
        QCOMPARE(t.AmountOut, 0.0);
        QCOMPARE(t.Category, 0); // the first income entry: unknown
    }

    void cancelLeavesTheRecord()
    {
        TTransaction t;
        fillRefund(t);
        WhenShown<TfmTransaction>([](TfmTransaction &d) {
            TControls c(d);
            QTest::mouseClick(c.expense, Qt::LeftButton);
            c.amount->setValue(99);
            c.notes->setPlainText(QStringLiteral("changed"));
            c.cancel->click();
        });
        QVERIFY(!TfmTransaction::EditTransaction(t, *budget->dm));
        QCOMPARE(t.TransactionType, int(ttRefund));
        QCOMPARE(t.AmountIn, 12.5);
        QCOMPARE(t.AmountOut, 0.0);
        QCOMPARE(t.Category, groceriesId);
        QCOMPARE(t.Notes, QStringLiteral("returned bottles"));
    }

    // The type is left at its default while both amounts are set. The dialog is cancelled, yet the
    // record comes back as income with 30 − 10 = 20 in and 0 out, so this normalising happens
    // however the dialog closes.
    void cancelStillRepairsTheType()
    {
        TTransaction t;
        t.AmountIn = 30;
        t.AmountOut = 10;
        t.Category = salaryId;
        WhenShown<TfmTransaction>([](TfmTransaction &d) { TControls(d).cancel->click(); });
        QVERIFY(!TfmTransaction::EditTransaction(t, *budget->dm));
        QCOMPARE(t.TransactionType, int(ttIncome));
        QCOMPARE(t.AmountIn, 20.0);
        QCOMPARE(t.AmountOut, 0.0);
    }

    // Saving with amount 0 asks a question. The answers are used in order: No keeps the dialog
    // open, then Yes saves an expense of 0. The question uses a warning icon, Yes/No buttons and
    // the second button, No, as the default.
    void amountZeroNeedsAYes()
    {
        TScriptedHooks &hooks = budget->hooks;
        TTransaction t;
        hooks.MessageAnswers = { MessageBoxResult::No, MessageBoxResult::Yes };
        bool stayedOpen = false;
        WhenShown<TfmTransaction>([&](TfmTransaction &d) {
            TControls c(d);
            c.save->click();
            // Checked between the two clicks. The dialog is still visible and still has QDialog's
            // initial Rejected result, so the No answer neither closed nor accepted it.
            stayedOpen = d.isVisible() && d.result() == QDialog::Rejected;
            c.save->click();
        });
        QVERIFY(TfmTransaction::EditTransaction(t, *budget->dm));
        QVERIFY(stayedOpen);
        QCOMPARE(hooks.MessageTexts(),
            QStringList(2, QStringLiteral("The transaction amount was not set. Continue?")));
        QCOMPARE(hooks.Messages.front().Flags,
            MessageBoxFlags::IconWarning | MessageBoxFlags::YesNo
                | MessageBoxFlags::DefaultButton2);
        QCOMPARE(t.AmountOut, 0.0);
        QCOMPARE(t.TransactionType, int(ttExpense));
    }

    // The first Return in the amount box, with amount 0 and the question answered No, moves focus
    // to the category box instead of saving. Typing 7 and * then hands over to the calculator
    // popup, where 6 and Return give 7 × 6 = 42 and the dialog stays open. A final Return saves 42
    // without asking, because the amount is no longer 0.
    void enterInTheAmountSavesOrMovesToTheCategory()
    {
        TScriptedHooks &hooks = budget->hooks;
        TTransaction t;
        bool focusOnCategory = false;
        WhenShown<TfmTransaction>([&](TfmTransaction &d) {
            TControls c(d);
            // Keyboard focus, and so hasFocus, only counts inside the active window.
            d.activateWindow();
            c.amount->setFocus();
            QTest::keyClick(c.amount, Qt::Key_Return); // amount 0, answered No
            focusOnCategory = d.isVisible() && c.category->hasFocus();
            c.amount->setFocus();
            c.amount->selectAll();
            QTest::keyClicks(c.amount, QStringLiteral("7*"));
            QTest::keyClicks(c.amount->calculator(), QStringLiteral("6"));
            QTest::keyClick(c.amount->calculator(), Qt::Key_Return); // computes, no saving
            QVERIFY(d.isVisible());
            QTest::keyClick(c.amount, Qt::Key_Return);
        });
        QVERIFY(TfmTransaction::EditTransaction(t, *budget->dm));
        QVERIFY(focusOnCategory);
        QCOMPARE(hooks.Messages.size(), size_t(1)); // asked once, not again by the default button
        QCOMPARE(t.AmountOut, 42.0);
    }

    // SetHost takes three callbacks in this order: the amount question, adding a category and a
    // refresh. A host amount question that returns true lets the save go on. It is called once
    // with the amount 0.0, and no message box is recorded.
    void hostQuestionReplacesTheBuiltInOne()
    {
        QList<double> asked;
        TfmTransaction::SetHost({ [&](double amount) {
                                     asked << amount;
                                     return true;
                                 },
            nullptr, nullptr });
        TTransaction t;
        WhenShown<TfmTransaction>([](TfmTransaction &d) { TControls(d).save->click(); });
        QVERIFY(TfmTransaction::EditTransaction(t, *budget->dm));
        QCOMPARE(asked, QList<double> { 0.0 });
        QVERIFY(budget->hooks.Messages.empty());
    }

    // Each type's category list keeps its own selection. Refund shares the expense categories, so
    // Rent stays selected. The first switch to income lands on "Unknown"; after Salary is picked
    // there, expense brings back Rent and income brings back Salary. DialogType reports the type
    // currently chosen.
    void typeButtonsRememberTheCategoryOfEachList()
    {
        TTransaction t;
        t.TransactionType = ttExpense;
        t.Category = rentId;
        TfmTransaction dialog(*budget->dm);
        dialog.LoadTransaction(t);
        dialog.show();
        TControls c(dialog);
        QTest::mouseClick(c.refund, Qt::LeftButton);
        QCOMPARE(c.category->currentText(), QStringLiteral("Rent"));
        QCOMPARE(dialog.DialogType(), int(ttRefund));
        QTest::mouseClick(c.income, Qt::LeftButton);
        QCOMPARE(c.category->currentText(), QStringLiteral("Unknown")); // first time: first entry
        QVERIFY(c.category->SelectCategoryId(salaryId));
        QTest::mouseClick(c.expense, Qt::LeftButton);
        QCOMPARE(c.category->currentText(), QStringLiteral("Rent"));
        QTest::mouseClick(c.income, Qt::LeftButton);
        QCOMPARE(c.category->currentText(), QStringLiteral("Salary"));
    }

    // Key_End moves the category box to its last entry, which calls the host's add-category
    // callback with the category type of the current list. The callback answers -1 here, and the
    // box goes back to Groceries.
    void addNewCancelledRestoresTheCategory()
    {
        QList<int> types;
        TfmTransaction::SetHost({ nullptr,
            [&](int type) {
                types << type;
                return -1;
            },
            nullptr });
        TTransaction t;
        t.TransactionType = ttRefund;
        t.AmountIn = 5;
        t.Category = groceriesId;
        TfmTransaction dialog(*budget->dm);
        dialog.LoadTransaction(t);
        dialog.show();
        TCategoryComboBox *box = TControls(dialog).category;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);
        QCOMPARE(types, QList<int> { ctpExpense }); // a refund adds an expense category
        QCOMPARE(box->CurrentCategoryId(), groceriesId);
    }

    // The callback really adds "Books" and returns its id. The box selects it and then holds five
    // entries: Unknown, Groceries, Rent, Books and the adding entry at the end. Saving stores the
    // new id, and the refresh callback receives that same id.
    void addNewSelectsTheNewCategory()
    {
        Tdm &dm = *budget->dm;
        int refreshedWith = 0;
        TfmTransaction::SetHost({ nullptr,
            [&](int type) { return addCategory(dm, QStringLiteral("Books"), type, clAqua); },
            [&](int id) { refreshedWith = id; } });
        TTransaction t;
        t.TransactionType = ttExpense;
        t.AmountOut = 12;
        t.Category = rentId;
        WhenShown<TfmTransaction>([](TfmTransaction &d) {
            TCategoryComboBox *box = TControls(d).category;
            box->setFocus();
            QTest::keyClick(box, Qt::Key_End);
            QCOMPARE(box->currentText(), QStringLiteral("Books"));
            QCOMPARE(box->count(), 5);
            TControls(d).save->click();
        });
        QVERIFY(TfmTransaction::EditTransaction(t, dm));
        QCOMPARE(dm.GetCategoryNameById(0, t.Category), QStringLiteral("Books"));
        QCOMPARE(refreshedWith, t.Category);
    }

    // Notes loaded from a record keep all 250 characters. Typing 205 characters into cleared notes
    // stops at 198.
    void notesTakeAtMost198TypedCharacters()
    {
        TTransaction t;
        t.TransactionType = ttExpense;
        t.Notes = QString(250, QLatin1Char('n')); // from elsewhere: kept whole
        TfmTransaction dialog(*budget->dm);
        dialog.LoadTransaction(t);
        TNotesEdit *notes = TControls(dialog).notes;
        QCOMPARE(notes->notes().size(), 250);
        notes->clear();
        QTest::keyClicks(notes, QString(205, QLatin1Char('x')));
        QCOMPARE(notes->notes().size(), 198);
    }

    // Typing stops at 14 characters as in the other amount boxes; an amount
    // stored longer than that still shows and saves whole, and takes no more.
    void amountTakesAtMost14TypedCharacters()
    {
        // The stored amount, 1234567890123.45, is 16 characters long and so over the typing limit.
        TTransaction t;
        fillRefund(t);
        t.AmountIn = 1234567890123.45;
        QString shown, afterTyping;
        WhenShown<TfmTransaction>([&](TfmTransaction &d) {
            TCalcEdit *amount = TControls(d).amount;
            shown = amount->text();
            amount->setFocus();
            // Moves the cursor to the start without selecting anything, so the keystroke would
            // insert rather than replace. The text is already over 14 characters, so the 9 is
            // refused and the text stays as it was.
            amount->home(false);
            QTest::keyClick(amount, Qt::Key_9);
            afterTyping = amount->text();
            // Sets the stored value again before saving, so the save writes exactly that amount.
            amount->setValue(1234567890123.45);
            TControls(d).save->click();
        });
        QVERIFY(TfmTransaction::EditTransaction(t, *budget->dm));
        QCOMPARE(shown, QStringLiteral("1234567890123.45"));
        QCOMPARE(afterTyping, shown);
        QCOMPARE(t.AmountIn, 1234567890123.45);

        // A fresh dialog with typing over a selection. Of the 16 digits typed, only the first 14
        // are kept.
        TfmTransaction dialog(*budget->dm);
        dialog.show();
        // Keystrokes reach the amount box only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        TCalcEdit *amount = TControls(dialog).amount;
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("1234567890123456"));
        QCOMPARE(amount->text(), QStringLiteral("12345678901234"));
    }

    // Translate replaces one text by its numeric id. The checks show which control or title each
    // id passed here changes.
    void textsFollowTheLanguage()
    {
        TfmTransaction dialog(*budget->dm);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Transaction"));
        QCOMPARE(TControls(dialog).refund->text(), QStringLiteral("&Refund"));
        dialog.Translate(28006, QStringLiteral("&Speichern"));
        dialog.Translate(28001, QStringLiteral("Buchung"));
        QCOMPARE(TControls(dialog).save->text(), QStringLiteral("&Speichern"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Buchung"));
    }

    // Not a check: writes pictures of the dialog when HL_SCREENSHOT_DIR is set.
    void screenshot()
    {
        // Screenshots are written only when HL_SCREENSHOT_DIR is set; otherwise the test is
        // skipped.
        const QString folder = qEnvironmentVariable("HL_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("HL_SCREENSHOT_DIR not set");
        Tdm &dm = *budget->dm;
        // Adds five more expense categories so the opened list has more rows, one of them with its
        // own background colour.
        for (const char *name : { "Dining out", "Fuel", "Household", "Insurance", "Utilities" })
            addCategory(dm, QString::fromLatin1(name), ctpExpense,
                QByteArray(name) == "Fuel" ? RGBColor(0xFF, 0xA0, 0x7A) : clWindow);
        TTransaction t;
        t.TransactionType = ttExpense;
        t.Category = groceriesId;
        t.AmountOut = 86.4;
        t.Date = Today();
        t.Notes = QStringLiteral("Weekly shop at the market, bread and vegetables");
        TfmTransaction dialog(dm);
        dialog.LoadTransaction(t);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.grab().save(QDir(folder).filePath(QStringLiteral("transaction_dialog.png")));
        TControls c(dialog);
        c.category->showPopup();
        // Gives the popup time to appear before it is grabbed.
        QTest::qWait(200);
        QWidget *list = c.category->view()->window();
        // The canvas is enlarged by the popup's size so the popup fits when it hangs past the
        // dialog's edge. mapFromGlobal gives the popup's offset relative to the dialog.
        QPixmap both(dialog.width() + list->width(), dialog.height() + list->height());
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawPixmap(0, 0, dialog.grab());
        const QPoint at = dialog.mapFromGlobal(list->mapToGlobal(QPoint(0, 0)));
        painter.drawPixmap(at, list->grab());
        painter.end();
        both.save(QDir(folder).filePath(QStringLiteral("transaction_dialog_list.png")));
        c.category->hidePopup();
        c.amount->setFocus();
        // The + key opens the calculator popup from the amount box.
        QTest::keyClick(c.amount, '+');
        QTest::qWait(200);
        QWidget *calculator = c.amount->calculator();
        QPixmap withCalculator(dialog.width() + 80, dialog.height() + calculator->height());
        withCalculator.fill(Qt::white);
        QPainter painter2(&withCalculator);
        painter2.drawPixmap(0, 0, dialog.grab());
        painter2.drawPixmap(
            dialog.mapFromGlobal(calculator->mapToGlobal(QPoint(0, 0))), calculator->grab());
        painter2.end();
        withCalculator.save(QDir(folder).filePath(QStringLiteral("transaction_dialog_calc.png")));
        // HL_SCREENSHOT_HOLD, in seconds, keeps the windows on screen for that long before the
        // test ends.
        const int hold = qEnvironmentVariableIntValue("HL_SCREENSHOT_HOLD");
        if (hold > 0)
            QTest::qWait(hold * 1000);
        calculator->close();
    }

private:
    // Maps a data-row name to the id that init stored. Any other name, including the empty one,
    // gives 0.
    int idOf(const QString &name) const
    {
        if (name == QLatin1String("Groceries"))
            return groceriesId;
        if (name == QLatin1String("Rent"))
            return rentId;
        if (name == QLatin1String("Salary"))
            return salaryId;
        return 0;
    }

    // A refund of 12.5 in Groceries. Its Id, AutoId, AutoScheduleId and Reference are not zero, so
    // a test can see whether the dialog keeps fields it does not show.
    void fillRefund(TTransaction &t) const
    {
        t.Id = 41;
        t.AutoId = 7;
        t.AutoScheduleId = 3;
        t.Reference = QStringLiteral("REF-1");
        t.TransactionType = ttRefund;
        t.AmountIn = 12.5;
        t.Category = groceriesId;
        t.Date = EncodeDate(2024, 3, 9);
        t.Notes = QStringLiteral("returned bottles");
    }

    // Recreated by init for every test. The three ids below are set there.
    std::unique_ptr<TBudgetFixture> budget;
    int groceriesId = 0;
    int rentId = 0;
    int salaryId = 0;
};

HL_QTEST_MAIN(TTransactionDialogTest)
#include "transaction_dialog_test.moc"
