// SPDX-License-Identifier: GPL-3.0-or-later
// The Edit menu: its place, the names and states of Undo and Redo as the
// history changes, the views after an undo, and the reason a history ended
// said in the status area.
#include "support/qtest_main.h"
#include "ui/main_window_fixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>

class TMainWindowUndoTest : public QObject {
    Q_OBJECT

private slots:
    void editMenuNamesTheStepAndIsEnabledOnlyWithOne();
    void undoBringsTheViewsToTheChange();
    void theEndOfTheHistoryIsSaidInTheStatusArea();
};

void TMainWindowUndoTest::editMenuNamesTheStepAndIsEnabledOnlyWithOne()
{
    TMainWindowFixture f;
    TTestMainWindow &window = f.Open();
    QMenu *edit = f.Child<QMenu>("Edit1");
    QAction *undo = f.Child<QAction>("mnUndo");
    QAction *redo = f.Child<QAction>("mnRedo");
    const QList<QAction *> menus = window.menuBar()->actions();
    QCOMPARE(menus.indexOf(edit->menuAction()),
        menus.indexOf(f.Child<QMenu>("File1")->menuAction()) + 1);
    QCOMPARE(edit->title(), QStringLiteral("&Edit"));
    QCOMPARE(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(redo->shortcuts(),
        (QList<QKeySequence> { QKeySequence(QStringLiteral("Ctrl+Y")),
            QKeySequence(QStringLiteral("Ctrl+Shift+Z")) }));

    struct State {
        QString undo, redo;
        bool undoEnabled, redoEnabled;
    };
    const auto check = [&](const State &s, int line) {
        QVERIFY2(undo->text() == s.undo,
            qPrintable(QStringLiteral("%1: %2").arg(line).arg(undo->text())));
        QVERIFY2(redo->text() == s.redo,
            qPrintable(QStringLiteral("%1: %2").arg(line).arg(redo->text())));
        QVERIFY2(undo->isEnabled() == s.undoEnabled, qPrintable(QString::number(line)));
        QVERIFY2(redo->isEnabled() == s.redoEnabled, qPrintable(QString::number(line)));
    };
    check({ QStringLiteral("&Undo"), QStringLiteral("&Redo"), false, false }, __LINE__);

    // An ampersand of a name is shown, not taken for a mnemonic.
    const int food = f.AddCategory(QStringLiteral("Food & Drink"), ctpExpense);
    check({ QStringLiteral("&Undo Add Category Food && Drink"), QStringLiteral("&Redo"), true,
              false },
        __LINE__);
    f.AddTransaction(DayOfThisMonth(3), ttExpense, food, 4);
    check({ QStringLiteral("&Undo Add Transaction"), QStringLiteral("&Redo"), true, false },
        __LINE__);
    undo->trigger();
    check({ QStringLiteral("&Undo Add Category Food && Drink"),
              QStringLiteral("&Redo Add Transaction"), true, true },
        __LINE__);
    undo->trigger();
    check({ QStringLiteral("&Undo"), QStringLiteral("&Redo Add Category Food && Drink"), false,
              true },
        __LINE__);
    redo->trigger();
    // A new change leaves nothing to redo.
    f.AddTransaction(DayOfThisMonth(4), ttExpense, food, 5);
    check({ QStringLiteral("&Undo Add Transaction"), QStringLiteral("&Redo"), true, false },
        __LINE__);
}

void TMainWindowUndoTest::undoBringsTheViewsToTheChange()
{
    TMainWindowFixture f;
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    const TDateTime earlier = DayOfThisMonth(10) - 62; // two months back
    const int old = f.AddTransaction(earlier, ttExpense, food, 42, QStringLiteral("old"));
    f.AddTransaction(DayOfThisMonth(2), ttExpense, food, 1);
    TTestMainWindow &window = f.Open();
    auto *pages = f.Child<QTabWidget>("pcMain");

    // The deleted row comes back in its month, selected, on the transactions page.
    f.dm().DeleteTransaction(old);
    pages->setCurrentIndex(2);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pages->currentIndex(), 0);
    QVERIFY(f.dm().FromDate <= earlier && earlier < f.dm().ToDate);
    QVERIFY(f.ShownTids().contains(old));
    QCOMPARE(f.CurrentTid(), old);

    // Undoing a category's deletion shows it on the categories page, in the lists again.
    const int travel = f.AddCategory(QStringLiteral("Travel"), ctpExpense);
    f.dm().DeleteCategory(travel);
    QVERIFY(!f.dm().GetCategoryById(0, travel));
    f.Child<QAction>("mnUndo")->trigger();
    QCOMPARE(pages->currentIndex(), 2);
    QVERIFY(f.dm().GetCategoryById(0, travel));
    QCOMPARE(f.dm().quCategories->FieldByName(QStringLiteral("catid"))->AsInteger(), travel);
}

void TMainWindowUndoTest::theEndOfTheHistoryIsSaidInTheStatusArea()
{
    TMainWindowFixture f;
    TTestMainWindow &window = f.Open();
    f.AddTransaction(DayOfThisMonth(1), ttExpense, 0, 5);
    f.Child<QAction>("Compact1")->trigger();
    QVERIFY(f.dm().CheckConnection());
    QVERIFY(!f.Child<QAction>("mnUndo")->isEnabled());
    QVERIFY(window.statusBar()->isVisible());
    QCOMPARE(window.statusBar()->currentMessage(),
        QStringLiteral("The undo history ended: the budget file was compacted."));
    // Said once: a later end with nothing to undo says nothing.
    window.statusBar()->clearMessage();
    QVERIFY(!window.statusBar()->isVisible());
    f.Child<QAction>("Compact1")->trigger();
    QVERIFY(window.statusBar()->currentMessage().isEmpty());
}

HL_QTEST_MAIN(TMainWindowUndoTest)
#include "main_window_undo_test.moc"
