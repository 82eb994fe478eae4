// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the main window and the bulk-delete window shows whole in
// English, German, Russian and Arabic, at the default size and maximised on a
// laptop's screen, and the grids fill their width when there is room.
#include "base/application_identity.h"
#include "i18n/translator.h"
#include "support/test_environment.h"
#include "ui/dialogs/bulk_delete_dialog.h"
#include "ui/main_window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// What does not show whole in a window: each entry names the control and its text.
QStringList cutTexts(QWidget &window)
{
    QStringList cut;
    // A widget counts as shown only if it is visible with the window and some part of it is
    // actually on screen, so a control on a hidden page or scrolled out of sight is skipped by the
    // checks that use this.
    const auto shown = [&window](QWidget *widget) {
        return widget->isVisibleTo(&window) && !widget->visibleRegion().isEmpty();
    };
    // Wrapping labels and rich text are skipped because a single-line width says nothing about
    // them; for the rest the text's advance in the label's own font must fit the contents
    // rectangle, e.g. 130 px of text in a 120 px wide label is reported.
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!shown(label) || label->wordWrap() || label->text().isEmpty()
            || Qt::mightBeRichText(label->text()))
            continue;
        if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            cut << QStringLiteral("label %1 \"%2\"").arg(label->objectName(), label->text());
    }
    // Buttons are filtered by visibility to the window, not by the shown check, so a button that
    // is visible but has no part on screen is still reported below rather than skipped.
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty())
            continue;
        // The cast gives null for ordinary push buttons, which go straight to the width check.
        auto *tool = qobject_cast<QToolButton *>(button);
        // A tool button without its text beside the icon names it in its tip.
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            // Only icon-only buttons on a tool bar must carry a tip equal to their text without
            // the mnemonic ampersand, e.g. text "&Delete" needs the tip "Delete"; icon-only
            // buttons elsewhere are not checked.
            if (qobject_cast<QToolBar *>(tool->parentWidget())
                && tool->toolTip() != tool->text().remove(QLatin1Char('&')))
                cut << QStringLiteral("tip of %1 \"%2\"").arg(tool->objectName(), tool->text());
            // An icon-only button draws no text, so it never gets the width check.
            continue;
        }
        // A tool bar's overflow hides what does not fit.
        if (!shown(button) || button->sizeHint().width() > button->width())
            cut << QStringLiteral("button %1 \"%2\"").arg(button->objectName(), button->text());
    }
    // For each shown grid every visible column is checked for its title and, where formatted, its
    // cells; the right edge of all columns is then compared with the viewport.
    for (TDataGrid *grid : window.findChildren<TDataGrid *>()) {
        if (!shown(grid))
            continue;
        QHeaderView *titles = grid->horizontalHeader();
        // Holds the largest right edge of any visible section in header coordinates.
        int right = 0;
        for (int column = 0; column < titles->count(); ++column) {
            if (titles->isSectionHidden(column))
                continue;
            const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
            // The section size hint is the width the header needs for the whole title, so a hint
            // above the actual size means the title is cut.
            if (titles->sectionSizeHint(column) > titles->sectionSize(column))
                cut << QStringLiteral("title %1 \"%2\"").arg(grid->objectName(), title);
            // e.g. a section starting at 400 with size 150 ends at 550; with a 520 px viewport the
            // grid is reported after the loop.
            right = std::max(right, titles->sectionPosition(column) + titles->sectionSize(column));
            // Figures and kinds (Income, Monthly) show whole; names may end in "...".
            const TField *field = grid->DataSet()->Fields(grid->FieldIndexOfColumn(column));
            // Columns whose field has neither a display format nor a get-text handler are allowed
            // to end in "..." and get no cell check.
            if (field->DisplayFormat.isEmpty() && !field->OnGetText)
                continue;
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                const QString text
                    = grid->model()->data(grid->model()->index(row, column)).toString();
                // The 6 px stand for the cell's margins: a 95 px figure needs 101 px and is
                // reported in a 100 px column.
                if (grid->fontMetrics().horizontalAdvance(text) + 6 > titles->sectionSize(column))
                    cut << QStringLiteral("cell %1 \"%2\"").arg(grid->objectName(), text);
            }
        }
        // Checked once after all columns, so each grid gives at most one such line.
        if (right > grid->viewport()->width())
            cut << QStringLiteral("columns of %1 past its right edge").arg(grid->objectName());
    }
    for (QChartView *view : window.findChildren<QChartView *>()) {
        if (!shown(view))
            continue;
        for (QAbstractAxis *axis : view->chart()->axes(Qt::Horizontal)) {
            auto *months = qobject_cast<QBarCategoryAxis *>(axis);
            // Only category axes with unrotated labels are checked; an empty axis is skipped,
            // which also keeps the division below away from zero.
            if (!months || months->count() == 0 || months->labelsAngle() != 0)
                continue;
            // Each category gets an equal share of the plot width, e.g. 12 months on a 600 px plot
            // leave 50 px per label.
            const qreal room = view->chart()->plotArea().width() / months->count();
            for (const QString &month : months->categories())
                if (QFontMetricsF(months->labelsFont()).horizontalAdvance(month) > room)
                    cut << QStringLiteral("axis of %1 \"%2\"").arg(view->objectName(), month);
        }
    }
    return cut;
}

// A grid leaves no empty room right of its columns.
bool fillsItsWidth(TDataGrid *grid)
{
    QHeaderView *titles = grid->horizontalHeader();
    // The header's length is the sum of its visible sections; e.g. 480 px of columns in a 500 px
    // viewport leave 20 px empty and fail.
    return titles->length() >= grid->viewport()->width();
}

void settle()
{
    // Five rounds of event processing with short waits let relayouts, resizes and repaints after a
    // language switch or page change finish before anything is measured.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

} // namespace

class TWindowTextFitTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowShowsWholeTexts_data();
    void mainWindowShowsWholeTexts();
    void bulkDeleteTitleShowsWhole_data();
    void bulkDeleteTitleShowsWhole();
};

void TWindowTextFitTest::mainWindowShowsWholeTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("maximised");
    // Each of the four languages runs at the default size and maximised, giving eight rows.
    for (const char *language : { "en", "de-de", "ru", "ar-sy" }) {
        QTest::addRow("%s default size", language) << QString::fromLatin1(language) << false;
        QTest::addRow("%s maximised", language) << QString::fromLatin1(language) << true;
    }
}

void TWindowTextFitTest::mainWindowShowsWholeTexts()
{
    QFETCH(QString, language);
    QFETCH(bool, maximised);
    TMainWindowFixture f;
    // A long name with "&" and six-figure amounts make the widest names and figures the grids must
    // show.
    const int food = f.AddCategory(QStringLiteral("Food & Drink"), ctpExpense);
    const int salary = f.AddCategory(QStringLiteral("Salary"), ctpIncome);
    // Three days of this month each get one expense and one income, so the lists hold several
    // rows.
    for (int day = 1; day <= 3; ++day) {
        f.AddTransaction(DayOfThisMonth(day), ttExpense, food, 123456.78, QStringLiteral("Shop"));
        f.AddTransaction(DayOfThisMonth(day), ttIncome, salary, 234567.89);
    }
    TSchedule recurring;
    recurring.Date = Today() + 10;
    recurring.TransactionType = ttExpense;
    recurring.Category = food;
    recurring.AmountOut = 123456.78;
    recurring.ScheduleType = 4; // monthly
    f.dm().AddScheduleToDB(&recurring);
    // The longest kinds: income, at random.
    TSchedule random;
    random.Date = Today() + 20;
    random.TransactionType = ttIncome;
    random.Category = salary;
    random.AmountIn = 234567.89;
    random.ScheduleType = 6;
    f.dm().AddScheduleToDB(&random);
    TTestMainWindow &w = f.Open();
    // Made in English, then switched: the window keeps its size.
    w.SwitchLanguage(language);
    if (maximised)
        w.showMaximized();
    settle();

    auto *charts = f.Child<QTabWidget>("pcCharts");
    QStringList cut;
    // Four pages are visited; the last one has two chart tabs and the others one, so each page is
    // measured once per chart.
    for (int page = 0; page < 4; ++page) {
        w.SelectPage(page);
        for (int chart = 0; chart < (page == 3 ? 2 : 1); ++chart) {
            charts->setCurrentIndex(chart);
            settle();
            cut << cutTexts(w);
        }
        // The width check runs only when maximised and only on the first three pages, and never
        // for TransCatGrid.
        if (maximised && page < 3) {
            for (TDataGrid *grid : w.findChildren<TDataGrid *>())
                if (grid->isVisible() && grid != w.TransCatGrid() && !fillsItsWidth(grid))
                    cut << QStringLiteral("room right of %1").arg(grid->objectName());
        }
    }
    // A control cut on several pages or charts would be listed once per visit, so duplicates are
    // dropped.
    cut.removeDuplicates();
    // All pages are gathered first, so one failed run names every cut text, one per line.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
}

void TWindowTextFitTest::bulkDeleteTitleShowsWhole_data()
{
    QTest::addColumn<QString>("language");
    for (const char *language : { "en", "de-de", "ru", "ar-sy" })
        QTest::newRow(language) << QString::fromLatin1(language);
}

void TWindowTextFitTest::bulkDeleteTitleShowsWhole()
{
    QFETCH(QString, language);
    TBudgetFixture budget;
    // The language is set before the dialog is made, so its title is built in that language.
    GetTranslator()->SetLanguage(language);
    TfmBulkDelete dialog;
    dialog.show();
    // The dialog's width is only settled once it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The title bar holds the title in a bold face beside the icon and buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    // Room for the icon and buttons is taken as four title-bar heights: with a 24 px metric, a 300
    // px title needs 396 px and fits a 400 px dialog.
    const int buttons = 4 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QVERIFY2(QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + buttons <= dialog.width(),
        qPrintable(dialog.windowTitle()));
}

// A laptop's screen rather than the offscreen platform's 800 x 600.
int main(int argc, char **argv)
{
    SetUpTestHome();
    // The offscreen platform reads the screen from this file; it must exist before QApplication is
    // made below.
    const QString config = TestHomePath() + QStringLiteral("/screen.json");
    QFile file(config);
    // Without the screen file the run ends with code 1 before any test runs.
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({ "screens": [ { "name": "laptop", "x": 0, "y": 0, "width": 1366,
        "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })");
    file.close();
    // The platform plugin is chosen when QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    // The C locale keeps number and date formatting independent of the machine running the test.
    QLocale::setDefault(QLocale::c());
    QApplication application(argc, argv);
    SetApplicationIdentity();
    TWindowTextFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_text_fit_test.moc"
