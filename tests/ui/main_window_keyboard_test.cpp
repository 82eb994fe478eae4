// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's keyboard: editing keys stay with the grid while printable
// keys type into the search box, and the menu shortcuts.
#include "support/qtest_main.h"
#include "ui/main_window_fixture.h"
#include "ui/widgets/search_box.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

namespace {

// A key as the X server sends it: the key code with the text it carries,
// each of press and release going to the control that has the focus then.
void pressAndRelease(int key, const QString &text)
{
    // The press is sent to whichever widget has the focus at that moment, so a key that the grid
    // hands on to the search box can move the focus before the release is sent.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    // The focus widget is looked up again, so the release reaches the search box when the press
    // moved the focus there, as a real key release would.
    QApplication::sendEvent(QApplication::focusWidget(), &release);
}

} // namespace

// Each slot builds its own TMainWindowFixture, so every case starts on a fresh budget file and a
// newly opened window.
class TMainWindowKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void editingKeysStayWithTheGrid_data();
    void editingKeysStayWithTheGrid();
    void deleteKeyWithItsControlTextDeletesTheRow();
    void menuCommandsHaveTheDesktopsShortcuts();
    void pageShortcutsSwitchPages();
};

// Each row pairs a key code with the text X11 attaches to it; typing is true only where the key
// must move the focus to the search box and appear there.
void TMainWindowKeyboardTest::editingKeysStayWithTheGrid_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typing");
    // The texts are those X11 gives these keys.
    const struct {
        const char *name;
        int key;
        QString text;
        bool typing;
    } keys[] = {
        { "Delete", Qt::Key_Delete, QStringLiteral("\x7f"), false },
        { "Backspace", Qt::Key_Backspace, QStringLiteral("\b"), false },
        { "Insert", Qt::Key_Insert, QString(), false },
        { "Return", Qt::Key_Return, QStringLiteral("\r"), false },
        { "keypad Enter", Qt::Key_Enter, QStringLiteral("\r"), false },
        { "Escape", Qt::Key_Escape, QStringLiteral("\x1b"), false },
        { "Up", Qt::Key_Up, QString(), false },
        { "Right", Qt::Key_Right, QString(), false },
        { "Home", Qt::Key_Home, QString(), false },
        { "End", Qt::Key_End, QString(), false },
        { "PageDown", Qt::Key_PageDown, QString(), false },
        { "F5", Qt::Key_F5, QString(), false },
        { "letter", Qt::Key_A, QStringLiteral("a"), true },
        { "space", Qt::Key_Space, QStringLiteral(" "), true },
        { "accented letter", Qt::Key_Eacute, QStringLiteral("\u00e9"), true },
    };
    // Each row is named after its key, so a failure reports which key went wrong.
    for (const auto &k : keys)
        QTest::newRow(k.name) << k.key << k.text << k.typing;
}

void TMainWindowKeyboardTest::editingKeysStayWithTheGrid()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, typing);
    // A single transaction gives the grid a current row, so Delete, Return and the arrow keys have
    // something to act on.
    TMainWindowFixture f;
    f.AddTransaction(DayOfThisMonth(1), ttExpense, 0, 4, QStringLiteral("Tea"));
    TTestMainWindow &w = f.Open();
    w.activateWindow();
    // The window must be active for setFocus to make the grid the application's focus widget;
    // without it the QCOMPARE below would fail.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    TDataGrid *grid = f.Grid();
    auto *search = f.Child<TSearchBox>("edSearchTransactions");
    grid->setFocus();
    QCOMPARE(QApplication::focusWidget(), grid);
    // A No answer is queued because Delete asks before deleting: the question is answered at once,
    // and the row is kept.
    f.hooks().MessageAnswers = { MessageBoxResult::No };

    pressAndRelease(key, text);
    if (typing) {
        QCOMPARE(QApplication::focusWidget(), search);
        // The box holds exactly the key's text, so that key replaced the placeholder instead of
        // being added after it.
        QCOMPARE(search->text(), text);
    } else {
        QCOMPARE(QApplication::focusWidget(), grid);
        // The placeholder still showing proves that no text reached the box.
        QVERIFY(search->IsPlaceholderShown());
    }
}

// Delete arrives with the control text X11 gives it, and that text must not be taken as typing.
void TMainWindowKeyboardTest::deleteKeyWithItsControlTextDeletesTheRow()
{
    TMainWindowFixture f;
    const int kept = f.AddTransaction(DayOfThisMonth(1), ttExpense, 0, 4, QStringLiteral("Tea"));
    const int gone = f.AddTransaction(DayOfThisMonth(2), ttExpense, 0, 9, QStringLiteral("Cake"));
    TTestMainWindow &w = f.Open();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    TDataGrid *grid = f.Grid();
    grid->setFocus();
    QCOMPARE(QApplication::focusWidget(), grid);
    // Locate makes the second transaction current, so the deletion acts on it and not on the
    // first.
    f.Rows().Locate(QStringLiteral("tid"), gone);

    f.hooks().MessageAnswers = { MessageBoxResult::Yes };
    pressAndRelease(Qt::Key_Delete, QStringLiteral("\x7f"));
    // Exactly one question was asked, with this wording.
    QCOMPARE(f.hooks().MessageTexts(),
        QStringList { QStringLiteral("Delete selected transaction(s)?") });
    QCOMPARE(f.ShownTids(), QList<int> { kept });
    // A row count of 1 in the table shows the transaction left the database, not only the grid.
    QCOMPARE(f.budget.Value(QStringLiteral("select count(*) from transactions")).toInt(), 1);
}

void TMainWindowKeyboardTest::menuCommandsHaveTheDesktopsShortcuts()
{
    TMainWindowFixture f;
    TTestMainWindow &w = f.Open();
    // Takes the desktop's first binding for a standard key; it is empty where the platform names
    // none, and the isEmpty check in the loop catches that.
    const auto standard
        = [](QKeySequence::StandardKey key) { return QKeySequence::keyBindings(key).value(0); };
    const std::pair<const char *, QKeySequence> expected[] = {
        { "mnNewTransaction", standard(QKeySequence::New) },
        { "mnOpenManager", standard(QKeySequence::Open) },
        { "ImportfromaBankStatement1", QKeySequence(Qt::CTRL | Qt::Key_I) },
        { "ExporttoCSV1", QKeySequence(Qt::CTRL | Qt::Key_E) },
        { "mnPrint", standard(QKeySequence::Print) },
        { "acFind", standard(QKeySequence::Find) },
        // Ctrl+Q where the desktop names no key for quitting.
        { "Exit1",
            QKeySequence::keyBindings(QKeySequence::Quit)
                .value(0, QKeySequence(Qt::CTRL | Qt::Key_Q)) },
        { "Documentation1", standard(QKeySequence::HelpContents) },
        { "Transactions1", QKeySequence(Qt::CTRL | Qt::Key_1) },
        { "Schedule1", QKeySequence(Qt::CTRL | Qt::Key_2) },
        { "Categories1", QKeySequence(Qt::CTRL | Qt::Key_3) },
        { "Overview1", QKeySequence(Qt::CTRL | Qt::Key_4) },
    };
    QWidget *search = f.Child<QWidget>("edSearchTransactions");
    for (const auto &[name, key] : expected) {
        // An empty sequence would compare equal to an action that has no shortcut at all.
        QVERIFY2(!key.isEmpty(), name);
        auto *action = w.findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY2(action, name);
        // On a mismatch the message gives the action's actual shortcut and its object name.
        QVERIFY2(action->shortcut() == key, qPrintable(action->shortcut().toString() + " " + name));
        // Shown in a menu of the menu bar.
        bool inMenuBar = false;
        // associatedObjects lists every menu the action was added to; it is enough for one of them
        // to be a top-level menu of the menu bar.
        for (QObject *holder : action->associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(holder))
                inMenuBar |= w.menuBar()->actions().contains(menu->menuAction());
        QVERIFY2(inMenuBar, name);
        // Neither the grid nor the search box keeps the key for itself.
        for (QWidget *control : { static_cast<QWidget *>(f.Grid()), search }) {
            // A ShortcutOverride that a widget accepts makes Qt give the key to that widget, and
            // the menu action never fires. The event starts out ignored, so only the control
            // itself can accept it.
            QKeyEvent probe(QEvent::ShortcutOverride, key[0].key(), key[0].keyboardModifiers());
            probe.ignore();
            QApplication::sendEvent(control, &probe);
            QVERIFY2(!probe.isAccepted(), qPrintable(key.toString() + " " + control->objectName()));
        }
    }

    // No key serves two commands.
    QMap<QKeySequence, QString> owners;
    // Every action of the window is checked, including those in no menu; owners remembers the
    // first action seen for each key sequence.
    for (QAction *action : w.findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts()) {
            QVERIFY2(!owners.contains(key),
                qPrintable(
                    key.toString() + ": " + owners.value(key) + ", " + action->objectName()));
            owners.insert(key, action->objectName());
        }
    }
}

// Ctrl+1 to Ctrl+4 select pages 0 to 3 from wherever the focus is.
void TMainWindowKeyboardTest::pageShortcutsSwitchPages()
{
    TMainWindowFixture f;
    TTestMainWindow &w = f.Open();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *pages = f.Child<QTabWidget>("pcMain");
    f.Grid()->setFocus();
    // Key_1 + page gives Ctrl+3, Ctrl+4, Ctrl+2 and then Ctrl+1. The order leaves the first page
    // and returns to it last, so Ctrl+F below acts on the Transactions page.
    for (const int page : { 2, 3, 1, 0 }) {
        // Each click goes to the current focus widget, because changing page can move the focus
        // away from the grid.
        QTest::keyClick(
            QApplication::focusWidget(), Qt::Key(Qt::Key_1 + page), Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), page);
    }
    // Ctrl+F goes to the search box of the page shown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), f.Child<QWidget>("edSearchTransactions"));
}

HL_QTEST_MAIN(TMainWindowKeyboardTest)
#include "main_window_keyboard_test.moc"
