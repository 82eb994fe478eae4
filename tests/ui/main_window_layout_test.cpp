// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window keeps between runs, netbook mode, the grid colours,
// its texts, and the keyboard and mouse wheel.
#include "support/qtest_main.h"
#include "ui/main_window_fixture.h"
#include "ui/widgets/search_box.h"

#include <QColorDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Builds the settings key for a grid's alternate row colour; "grTransactions" gives
// fmMain\grTransactions_AlternateRowColor, since the literal's "\\" is a single backslash.
QString alternateColorKey(const char *grid)
{
    return QStringLiteral("fmMain\\%1_AlternateRowColor").arg(QString::fromLatin1(grid));
}

// Sends one wheel event to the centre of target with only a vertical angle delta; 120 is one
// notch, and a negative delta turns the wheel toward the user.
void turnWheel(QWidget *target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

class TMainWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void layoutIsKeptBetweenRuns();
    void savedSortEntriesAndColoursAreRead_data();
    void savedSortEntriesAndColoursAreRead();
    void netbookModeIsDetectedOnceThenKept();
    void gridColourFollowsThePage();
    void keyboardAndWheelReachTheRightControl();
    void textsReachEveryControl();
};

void TMainWindowLayoutTest::layoutIsKeptBetweenRuns()
{
    TMainWindowFixture f;
    TTestMainWindow &w = f.Open();
    // The notes column is sized by hand to 222, a width the window would not pick itself, so
    // reading it back after a reopen proves the width was stored.
    QHeaderView *titles = w.TransactionsGrid()->horizontalHeader();
    const int notes = w.TransactionsGrid()->ColumnOfField(QStringLiteral("notes"));
    titles->resizeSection(notes, 222);
    w.GridColor = QColor(255, 200, 200);
    // ChooseGridColor returns GridColor, so this trigger gives the transactions grid that colour
    // without showing a dialog.
    f.Child<QAction>("GridColor1")->trigger();
    w.ApplyNetbookMode(true);
    // An explicit geometry leaves the window unmaximised, which is why Maximized is read back as
    // false after it closes.
    w.setGeometry(QRect(40, 30, 720, 560));
    QCOMPARE(w.geometry().size(), QSize(720, 560));
    // The help panel's close button writes at once.
    f.Child<QToolButton>("sbClose")->click();
    // HideHelpPanel is stored as 1 as soon as the panel is closed, without waiting for the window
    // to close.
    QCOMPARE(f.Storage().ReadInteger(QStringLiteral("fmMain\\HideHelpPanel")), 1);
    QVERIFY(!f.Child<QWidget>("paHelp")->isVisible());
    // The mode is written only when the window closes.
    QCOMPARE(f.Storage().ReadInteger(QStringLiteral("Netbook")), 0);
    // Closing destroys the window, and it is then that the colours, the netbook mode, the column
    // widths and the geometry are written.
    f.Close();

    // Colours are stored as the decimal text of RGBColor. The schedule grid was never changed, so
    // it stores the default.
    QCOMPARE(f.Storage().ReadString(alternateColorKey("grTransactions")),
        QString::number(RGBColor(255, 200, 200)));
    QCOMPARE(f.Storage().ReadString(alternateColorKey("grSchedule")),
        QString::number(kDefaultAlternateRowColor));
    QCOMPARE(f.Storage().ReadInteger(QStringLiteral("Netbook")), 1);
    // The default passed is true, so a missing value would fail the check instead of passing by
    // chance.
    QCOMPARE(f.Storage().ReadBoolean(QStringLiteral("Maximized"), true), false);

    // A second window on the same settings reads back everything written above.
    TTestMainWindow &again = f.Open();
    QCOMPARE(again.TransactionsGrid()->horizontalHeader()->sectionSize(notes), 222);
    QCOMPARE(again.TransactionsGrid()->AlternateRowColor(), RGBColor(255, 200, 200));
    QVERIFY(again.IsNetbookMode());
    QVERIFY(!f.Child<QWidget>("paHelp")->isVisible());
    QCOMPARE(again.geometry().size(), QSize(720, 560));
}

// An entry is a sort letter followed by a field name. The first row puts an empty entry before
// "Dtdate", so an empty entry does not stop a later one from being applied.
void TMainWindowLayoutTest::savedSortEntriesAndColoursAreRead_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::newRow("D: descending") << QStringList { "", "Dtdate" } << Qt::DescendingOrder;
    QTest::newRow("A: ascending") << QStringList { "Atdate" } << Qt::AscendingOrder;
    QTest::newRow("any other letter: ascending") << QStringList { "xtdate" } << Qt::AscendingOrder;
}

void TMainWindowLayoutTest::savedSortEntriesAndColoursAreRead()
{
    QFETCH(QStringList, entries);
    QFETCH(Qt::SortOrder, order);
    TMainWindowFixture f;
    // Days 1 and 2 make ascending and descending order give different lists.
    const int early = f.AddTransaction(DayOfThisMonth(1), ttExpense, 0, 1);
    const int late = f.AddTransaction(DayOfThisMonth(2), ttExpense, 0, 2);
    f.Storage().WriteStringList(QStringLiteral("grTransactions_sort"), entries);
    // A colour that is no number leaves the grid's colour as it is.
    f.Storage().WriteString(alternateColorKey("grTransactions"), QStringLiteral("pale"));
    // A number is read as a colour: "255" gives TColor(255) on the category transactions grid.
    f.Storage().WriteString(alternateColorKey("grTransCat"), QStringLiteral("255"));
    TTestMainWindow &w = f.Open();
    QHeaderView *titles = w.TransactionsGrid()->horizontalHeader();
    QCOMPARE(titles->sortIndicatorSection(),
        w.TransactionsGrid()->ColumnOfField(QStringLiteral("tdate")));
    QCOMPARE(titles->sortIndicatorOrder(), order);
    QCOMPARE(f.ShownTids(),
        order == Qt::DescendingOrder ? (QList<int> { late, early }) : (QList<int> { early, late }));
    // The transactions grid keeps the default because "pale" is not a number.
    QCOMPARE(w.TransactionsGrid()->AlternateRowColor(), kDefaultAlternateRowColor);
    QCOMPARE(w.TransCatGrid()->AlternateRowColor(), TColor(255));
}

void TMainWindowLayoutTest::netbookModeIsDetectedOnceThenKept()
{
    // The work area limit is exclusive of 601: a height of 600 counts as small and 601 does not,
    // at the same width of 1024.
    QVERIFY(TfmMain::IsSmallWorkArea(QRect(0, 0, 1024, 600)));
    QVERIFY(!TfmMain::IsSmallWorkArea(QRect(0, 0, 1024, 601)));

    // -1 removes the saved value so that the mode follows IsSmallScreen; 0 and 1 set it directly.
    for (const int saved : { -1, 0, 1 }) {
        TMainWindowFixture f;
        if (saved < 0)
            f.Storage().DeleteValue(QStringLiteral("Netbook"));
        else
            f.Storage().WriteInteger(QStringLiteral("Netbook"), saved);
        TTestMainWindow &w = f.Open();
        const bool on = saved < 0 ? w.IsSmallScreen() : saved == 1;
        QCOMPARE(w.IsNetbookMode(), on);
        // Netbook mode shows the bottom totals panel and hides the actual-totals panel and the day
        // summary; normal mode does the reverse.
        QCOMPARE(f.Child<QWidget>("paBottomTotals")->isVisible(), on);
        QCOMPARE(f.Child<QWidget>("paActualTotals")->isVisible(), !on);
        QCOMPARE(f.Child<QWidget>("paDaySummary")->isVisible(), !on);
        // When the mode was detected, the window must also fit in the height of the screen's
        // available area.
        if (saved < 0 && on)
            QVERIFY(w.height() <= w.screen()->availableGeometry().height());

        // The View menu's item turns the mode over and shows it.
        auto *view = f.Child<QMenu>("View1");
        f.Child<QAction>("Netbook1")->trigger();
        // Emitting aboutToShow lets the View menu set the item's check mark, as it would when
        // opened.
        emit view->aboutToShow();
        QCOMPARE(w.IsNetbookMode(), !on);
        QCOMPARE(f.Child<QAction>("Netbook1")->isChecked(), !on);
    }
}

void TMainWindowLayoutTest::gridColourFollowsThePage()
{
    TMainWindowFixture f;
    TTestMainWindow &w = f.Open();
    const QColor pink(255, 192, 203);
    w.GridColor = pink;

    // Page 1 is the page with the schedule grid, so the command colours that grid.
    w.SelectPage(1);
    f.Child<QAction>("GridColor1")->trigger();
    QCOMPARE(w.ScheduleGrid()->AlternateRowColor(), RGBColor(255, 192, 203));
    // The dialog is offered the grid's current colour, which for an untouched grid is the default
    // (204, 255, 204).
    QCOMPARE(w.OfferedGridColor, QColor(204, 255, 204));
    // The dialog offers the default first and the grids' own colours after it.
    QCOMPARE(QColorDialog::customColor(0), QColor(204, 255, 204));
    w.SelectPage(0);
    // The transactions grid's pop-up command changes the same colour as the menu command does.
    f.Child<QAction>("pmTransBackground")->trigger();
    // Custom slot 2 now holds pink, the colour the schedule grid was given on page 1.
    QCOMPARE(QColorDialog::customColor(2), pink);
    QCOMPARE(w.TransactionsGrid()->AlternateRowColor(), RGBColor(255, 192, 203));

    // On the Categories page the lower grid when it has the focus, else the upper one.
    w.SelectPage(2);
    // Activation is needed so that setFocus really moves the focus, which GridColorTarget reads.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.GridColor = QColor(10, 20, 30);
    w.TransCatGrid()->setFocus();
    QCOMPARE(w.GridColorTarget(), w.TransCatGrid());
    f.Child<QAction>("GridColor1")->trigger();
    QCOMPARE(w.TransCatGrid()->AlternateRowColor(), RGBColor(10, 20, 30));
    w.CategoriesGrid()->setFocus();
    QCOMPARE(w.GridColorTarget(), w.CategoriesGrid());

    // The Overview page has no grid: nothing is asked.
    w.SelectPage(3);
    // OfferedGridColor is reset to invalid, so any call to ChooseGridColor would make it valid
    // again.
    w.OfferedGridColor = QColor();
    f.Child<QAction>("GridColor1")->trigger();
    QVERIFY(!w.OfferedGridColor.isValid());
}

void TMainWindowLayoutTest::keyboardAndWheelReachTheRightControl()
{
    TMainWindowFixture f;
    for (int day = 1; day <= 3; ++day)
        f.AddTransaction(DayOfThisMonth(day), ttExpense, 0, day);
    TTestMainWindow &w = f.Open();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    TDataGrid *grid = w.TransactionsGrid();

    // The wheel moves the current row one at a time instead of scrolling.
    f.Rows().First();
    turnWheel(grid->viewport(), -120);
    QCOMPARE(f.Rows().RecNo(), 1);
    turnWheel(grid->viewport(), -120);
    turnWheel(grid->viewport(), 120);
    QCOMPARE(f.Rows().RecNo(), 1);

    // Ctrl+F goes to the search box of the page; the Overview page has none.
    grid->setFocus();
    // The shortcut is sent to the window while the grid has the focus, and it lands in the
    // transactions search box.
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), f.Child<TSearchBox>("edSearchTransactions"));
    w.SelectPage(1);
    w.ScheduleGrid()->setFocus();
    // A printable key in the schedule grid types into the schedule's own search box.
    QTest::keyClicks(w.ScheduleGrid(), QStringLiteral("r"));
    QCOMPARE(QApplication::focusWidget(), f.Child<TSearchBox>("edSearchSchedule"));
    QCOMPARE(f.Child<TSearchBox>("edSearchSchedule")->text(), QStringLiteral("r"));
    w.SelectPage(3);
    QWidget *before = QApplication::focusWidget();
    // Page 3 has no search box, so Ctrl+F leaves the focus where it was.
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), before);
    // A grid of another page does not redirect typing.
    w.SelectPage(0);
    // The schedule grid gets the focus while page 0 is shown, so its keys must not reach the
    // transactions search box.
    w.ScheduleGrid()->setFocus();
    QTest::keyClicks(w.ScheduleGrid(), QStringLiteral("x"));
    QVERIFY(f.Child<TSearchBox>("edSearchTransactions")->IsPlaceholderShown());
}

void TMainWindowLayoutTest::textsReachEveryControl()
{
    TMainWindowFixture f;
    TTestMainWindow &w = f.Open();
    // Each Translate sets the text of one id, and every control that uses the id picks it up: this
    // one reaches both New buttons and both New menu items.
    w.Translate(29045, QStringLiteral("Neu"));
    QCOMPARE(f.Child<QToolButton>("sbNewTransaction")->text(), QStringLiteral("Neu"));
    QCOMPARE(f.Child<QToolButton>("sbNewSchedule")->text(), QStringLiteral("Neu"));
    QCOMPARE(f.Child<QAction>("pmTransNew")->text(), QStringLiteral("Neu"));
    QCOMPARE(f.Child<QAction>("pmCategoriesNew")->text(), QStringLiteral("Neu"));
    // The search box shows its placeholder as its text, so the translated placeholder is what
    // text() returns.
    w.Translate(29129, QStringLiteral("Suchen..."));
    QCOMPARE(f.Child<TSearchBox>("edSearchCategories")->text(), QStringLiteral("Suchen..."));
    w.Translate(29019, QStringLiteral("Datum"));
    // The date label adds a colon after the translated text.
    QCOMPARE(f.Child<QLabel>("laDate")->text(), QStringLiteral("Datum:"));
    w.Translate(29003, QStringLiteral("Info %s"));
    // "%s" in the translated text is replaced by the program's name.
    QCOMPARE(f.Child<QAction>("About1")->text(), QStringLiteral("Info Hearthledger Lite"));
    w.Translate(29055, QStringLiteral("Wiederkehrend"));
    QCOMPARE(f.Child<QTabWidget>("pcMain")->tabText(1), QStringLiteral("Wiederkehrend"));
    w.Translate(29093, QStringLiteral("Halt"));
    TDataGrid *schedule = w.ScheduleGrid();
    // Grid column titles come from the model's horizontal header data, so the check reads the
    // title of the hold column there.
    QCOMPARE(schedule->model()
                 ->headerData(schedule->ColumnOfField(QStringLiteral("hold")), Qt::Horizontal)
                 .toString(),
        QStringLiteral("Halt"));
    // Texts of the totals panels pass through as well; unknown ids change nothing.
    w.Translate(29004, QStringLiteral("Ist"));
    QCOMPARE(f.Child<QLabel>("laActualSidebar")->text(), QStringLiteral("Ist"));
    // An id that no control uses is not stored, so Text returns an empty string for it.
    w.Translate(29999, QStringLiteral("nothing"));
    QCOMPARE(w.Text(29999), QString());
}

HL_QTEST_MAIN(TMainWindowLayoutTest)
#include "main_window_layout_test.moc"
