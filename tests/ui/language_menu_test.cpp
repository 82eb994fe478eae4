// SPDX-License-Identifier: GPL-3.0-or-later
// Settings > Language in the main window: the list of languages, the switch
// that re-translates every open window and reloads the translated names, a
// language file in the data folder, and the right-to-left layout.
#include "base/settings_store.h"
#include "base/utilities.h"
#include "i18n/translator.h"
#include "support/qtest_main.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/main_window_fixture.h"
#include "ui/widgets/category_combo_box.h"

#include <QCalendarWidget>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTextLayout>
#include <QToolButton>

namespace {

// Language codes the program is expected to have built in. The first test compares the menu's
// tooltips against this set, plus any code a data-folder file adds.
const QStringList kBuiltInLanguages = { "ar-sy", "da-dk", "de-de", "el-gr", "en", "es", "et-ee",
    "fr-ca", "fr-fr", "he-il", "hr", "hr-hr", "hu-hu", "id-id", "it-it", "lt-lt", "lv-lv", "nb-no",
    "nl", "pl-pl", "pt", "pt-br", "ro-ro", "ru", "tr-tr", "uk", "zh-cn" };

QMenu *languageMenu(TMainWindowFixture &f) { return f.Child<QMenu>("mnLanguage"); }

// Opens Settings > Language as the user does; its language items.
QList<QAction *> openLanguageMenu(TMainWindowFixture &f)
{
    // Emitting aboutToShow fills the menu the way opening it would, but nothing is drawn. The
    // first test shows that every emission rebuilds the list rather than adding to it.
    QMenu *menu = languageMenu(f);
    emit menu->aboutToShow();
    QList<QAction *> items;
    // Separators and the add/edit translation entry are left out, so the list holds only language
    // items. Each item carries its language code in its tooltip.
    for (QAction *item : menu->actions())
        if (!item->isSeparator() && item->objectName() != QLatin1String("mnAddEditTranslation"))
            items << item;
    return items;
}

// Clicks the item of language code in Settings > Language.
void chooseLanguage(TMainWindowFixture &f, const QString &code)
{
    // The item is matched by tooltip, the language code, not by its caption. Captions are
    // localized and carry direction marks, so they make a poor key.
    for (QAction *item : openLanguageMenu(f)) {
        if (item->toolTip() == code) {
            // Triggering runs the same slot as a user's click, including storing the choice and
            // re-translating.
            item->trigger();
            return;
        }
    }
    // Reached only when no item's tooltip equals the code, for example a code that is neither
    // built in nor given by a file in the data folder.
    QFAIL(qPrintable(QStringLiteral("no menu item for ") + code));
}

// The File menu title is the text the language files written in these tests set. It shows whether
// a file's text was applied.
QString fileMenuTitle(TMainWindowFixture &f) { return f.Child<QMenu>("File1")->title(); }
QString viewMenuTitle(TMainWindowFixture &f) { return f.Child<QMenu>("View1")->title(); }

QString storedLanguage(TMainWindowFixture &f)
{
    // The language switch writes the chosen code under this key. The tests read it back to see
    // whether a switch was stored.
    return f.Storage().ReadString(QStringLiteral("language"));
}

// The last entry of the quick-add category box: "Add New..." in the
// language of the data module's texts.
QString addNewEntry(TMainWindowFixture &f)
{
    auto *box = f.Child<TCategoryComboBox>("cbCategory");
    // The last item is the "Add new..." entry, whose text comes from the data module. With an
    // empty box the index is -1, and QComboBox returns an empty string.
    return box->itemText(box->count() - 1);
}

void writeLanguageFile(const QString &folder, const QString &name, const QByteArray &content)
{
    // The file is closed when the QFile goes out of scope at the end of this helper. Its bytes are
    // therefore on disk before the caller opens the window.
    QFile file(QDir(folder).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes are written unchanged, so tests can place a byte order mark, CRLF line ends or
    // invalid UTF-8 in the file.
    file.write(content);
}

// The pixels of text in a line of the given direction, cut to the ink.
QImage rendered(const QString &text, Qt::LayoutDirection direction, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // 800 pixels keeps each caption on one line. The 820x80 image leaves a 10-pixel margin for the
    // drawing offset.
    line.setLineWidth(800);
    layout.endLayout();
    QImage image(820, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    // A right-to-left line is aligned to the right end of its 800-pixel width, a left-to-right one
    // to the left end. The raw images would differ even for identical glyphs.
    layout.draw(&painter, QPointF(10, 10));
    painter.end();
    QRect ink;
    // Every pixel that is not white widens the rectangle, so the result is the bounding box of the
    // ink. Cropping to it removes the alignment offset, leaving only glyph order and mirroring to
    // compare.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != QColor(Qt::white).rgb())
                ink |= QRect(x, y, 1, 1);
    return image.copy(ink);
}

} // namespace

// Each private slot is a test function run by Qt Test in declaration order. cleanup runs after
// every one of them.
class TLanguageMenuTest : public QObject {
    Q_OBJECT

private slots:
    // The right-to-left tests change the layout direction of the whole application. Without this
    // reset, the next test would start mirrored.
    void cleanup() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }

    void menuListsEveryLanguageOnceSortedAndChecksTheCurrent();
    void switchingToGermanAndBackRetranslatesEveryOpenWindow();
    void overviewChartsFollowTheLanguageAtOnce();
    void singleDayLineNamesTheDayInTheLanguage();
    void choosingTheCurrentLanguageChangesNothing();
    void dataFolderFileWinsAndMissingIdsKeepTheirTexts();
    void arabicAndHebrewLayTheProgramOutRightToLeft();
    void rightToLeftMenuShowsEachCaptionInItsOwnOrder();
    void calendarsNameMonthsInTheProgramLanguage();
    void unusableLanguageFileAtStartLeavesTheBuiltInLanguage_data();
    void unusableLanguageFileAtStartLeavesTheBuiltInLanguage();
    void windowMadeAfterTheLanguageFileWentBadKeepsItsOwnTexts();
};

void TLanguageMenuTest::menuListsEveryLanguageOnceSortedAndChecksTheCurrent()
{
    TMainWindowFixture f;
    // A file in the data folder adds a language that is not built in.
    writeLanguageFile(f.dm().DataFolder, "de-ch.lng", "[TfmMain]\n29031=Datei\n");
    f.Open();

    QList<QAction *> items = openLanguageMenu(f);
    // Opening it again rebuilds the list rather than adding to it.
    items = openLanguageMenu(f);
    QCOMPARE(languageMenu(f)->actions().first()->objectName(), QString("mnAddEditTranslation"));

    QStringList codes, captions, checked;
    for (QAction *item : items) {
        codes << item->toolTip();
        // Without the marks that keep right-to-left names in place.
        captions << item->text().remove(QChar(0x200E)).remove(QChar(0x2066)).remove(QChar(0x2069));
        if (item->isChecked())
            checked << item->toolTip();
    }
    QStringList expected = kBuiltInLanguages;
    expected << "de-ch";
    // Set equality alone would pass with duplicates. Here 27 built-in codes plus de-ch give 28,
    // while an appended second build would give 56 codes with the same set, so the size check is
    // needed too.
    QCOMPARE(
        QSet<QString>(codes.begin(), codes.end()), QSet<QString>(expected.begin(), expected.end()));
    QCOMPARE(codes.size(), expected.size());
    QStringList sorted = captions;
    // The menu must be sorted case-insensitively by caption, not by code. For example, "de -
    // Deutsch ( Schweiz )" must sort after "de - Deutsch ( Deutschland )".
    std::sort(sorted.begin(), sorted.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(captions, sorted);
    QVERIFY(captions.contains("de - Deutsch ( Deutschland )"));
    QVERIFY(captions.contains("de - Deutsch ( Schweiz )"));
    QVERIFY(captions.contains("es - español"));
    QVERIFY(captions.contains("pt - português"));
    const QString arabic = items[codes.indexOf("ar-sy")]->text();
    // The raw Arabic caption must start with a left-to-right isolate and contain a left-to-right
    // mark, so its Latin parts keep their order inside a right-to-left menu.
    QVERIFY(arabic.startsWith(QChar(0x2066)) && arabic.contains(QChar(0x200E)));
    // The fixture starts in English, so exactly one item is checked.
    QCOMPARE(checked, QStringList { "en" });

    chooseLanguage(f, "de-ch");
    checked.clear();
    for (QAction *item : openLanguageMenu(f))
        if (item->isChecked())
            checked << item->toolTip();
    // Choosing another language must move the check, not add a second one.
    QCOMPARE(checked, QStringList { "de-ch" });
}

void TLanguageMenuTest::switchingToGermanAndBackRetranslatesEveryOpenWindow()
{
    TMainWindowFixture f;
    f.Open();
    // The dialog is created and shown before the switch. This proves that windows already open are
    // re-translated, not only the ones made afterwards.
    TfmTransaction dialog(f.dm(), f.window.get());
    dialog.show();
    QCOMPARE(fileMenuTitle(f), QString("File"));
    QCOMPARE(dialog.windowTitle(), QString("Transaction"));

    chooseLanguage(f, "de-de");
    QCOMPARE(fileMenuTitle(f), QString("Datei"));
    QCOMPARE(languageMenu(f)->title(), QString("Sprache"));
    QCOMPARE(dialog.windowTitle(), QString("Buchung"));
    QCOMPARE(storedLanguage(f), QString("de-de"));
    // Names that come from the data module's texts are reloaded.
    QCOMPARE(addNewEntry(f), QString("Neu hinzufügen..."));
    QCOMPARE(f.dm().ScheduleTypes.value(2), QString("Wöchentlich"));
    // Long names of the transaction types are shown whole.
    QCoreApplication::processEvents();
    for (const char *name : { "rbOutFlow", "rbInFlow", "rbRefund" }) {
        auto *button = f.Child<QRadioButton>(name);
        // A width below the size hint would mean the translated caption is cut off.
        QVERIFY2(button->width() >= button->sizeHint().width(), name);
    }

    // Switching back must restore every English text, in the windows and in the data module, and
    // store "en".
    chooseLanguage(f, "en");
    QCOMPARE(fileMenuTitle(f), QString("File"));
    QCOMPARE(languageMenu(f)->title(), QString("Language"));
    QCOMPARE(dialog.windowTitle(), QString("Transaction"));
    QCOMPARE(storedLanguage(f), QString("en"));
    QCOMPARE(addNewEntry(f), QString("Add new..."));
    QCOMPARE(f.dm().ScheduleTypes.value(2), QString("Weekly"));
}

void TLanguageMenuTest::overviewChartsFollowTheLanguageAtOnce()
{
    TMainWindowFixture f;
    // One income of 900 and one expense of 300 this month. The pie legend's net income is then 900
    // - 300 = 600.
    const int salary = f.AddCategory(QStringLiteral("Salary"), ctpIncome);
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    f.AddTransaction(DayOfThisMonth(1), ttIncome, salary, 900);
    f.AddTransaction(DayOfThisMonth(2), ttExpense, food, 300);
    // Opens the page that holds the charts.
    f.Open().SelectPage(3);
    const auto legend = [&f](const char *chart) {
        QStringList labels;
        for (QLegendMarker *marker : f.Child<QChartView>(chart)->chart()->legend()->markers())
            labels << marker->label();
        return labels;
    };
    auto *charts = f.Child<QTabWidget>("pcCharts");
    charts->setCurrentIndex(1);
    QCOMPARE(legend("PieChartExpenses"), (QStringList { "300.00  Food", "600.00  Net Income" }));
    charts->setCurrentIndex(0);
    QCOMPARE(legend("Chart2"), (QStringList { "Income", "Expenses" }));

    chooseLanguage(f, "de-de");
    // The bar chart's legend changes without the page or tab being reselected.
    QCOMPARE(legend("Chart2"), (QStringList { "Einnahmen", "Ausgaben" }));
    charts->setCurrentIndex(1);
    // Only the program's own label is translated. "Food" is a user's category name and stays as
    // written.
    QCOMPARE(legend("PieChartExpenses"), (QStringList { "300.00  Food", "600.00  Saldo" }));
}

void TLanguageMenuTest::singleDayLineNamesTheDayInTheLanguage()
{
    TMainWindowFixture f;
    f.Open();
    const QDate day = ToQDate(DayOfThisMonth(2));
    // Activating a day shows the single-day line for it. The switch that follows must rebuild that
    // line in German, month name included.
    emit f.Child<QCalendarWidget>("mcActivityCalendar")->activated(day);
    chooseLanguage(f, "de-de");
    const QString line = f.Child<QLabel>("laSingleDay")->text();
    QVERIFY2(
        line.startsWith("Nur ") && line.contains(QLocale(QLocale::German).monthName(day.month())),
        qPrintable(line));
    QCOMPARE(f.Child<QToolButton>("btShowWholeMonth")->text(), QString("Ganzen Monat anzeigen"));
}

void TLanguageMenuTest::choosingTheCurrentLanguageChangesNothing()
{
    TMainWindowFixture f;
    f.Open();
    // A category written behind the data module's back shows only once the
    // categories are reloaded.
    f.budget.Sql("INSERT INTO categories (name, typeid) VALUES ('Garden', 1)");

    // Both calls leave the stored language empty and the categories unreloaded, as the checks
    // below show.
    f.window->SwitchLanguage(GetTranslator()->Language());
    f.window->SwitchLanguage(QString());
    QCOMPARE(storedLanguage(f), QString());
    QVERIFY(!f.dm().CategoriesExpense.Names().contains("Garden"));

    f.window->SwitchLanguage("de-de");
    // A real switch reloads the category lists, and the row written behind the data module's back
    // now appears.
    QVERIFY(f.dm().CategoriesExpense.Names().contains("Garden"));
}

void TLanguageMenuTest::dataFolderFileWinsAndMissingIdsKeepTheirTexts()
{
    TMainWindowFixture f;
    // de-de is also built in. This file, with a byte order mark and CRLF line ends, must take
    // precedence and still be parsed.
    writeLanguageFile(f.dm().DataFolder, "de-de.lng", "\xEF\xBB\xBF[TfmMain]\r\n29031=Akten\r\n");
    f.Open();

    chooseLanguage(f, "de-de");
    QCOMPARE(fileMenuTitle(f), QString("Akten"));
    // Not in the file: the English text stays.
    QCOMPARE(viewMenuTitle(f), QString("View"));
}

void TLanguageMenuTest::arabicAndHebrewLayTheProgramOutRightToLeft()
{
    // The cases alternate between right-to-left and left-to-right, so each switch changes the
    // direction both ways.
    const struct {
        const char *code;
        Qt::LayoutDirection direction;
    } cases[] = {
        { "ar-sy", Qt::RightToLeft },
        { "de-de", Qt::LeftToRight },
        { "he-il", Qt::RightToLeft },
        { "en", Qt::LeftToRight },
    };
    TMainWindowFixture f;
    f.Open();
    for (const auto &c : cases) {
        f.window->SwitchLanguage(QString::fromLatin1(c.code));
        QCOMPARE(QGuiApplication::layoutDirection(), c.direction);
        // Both the application default and the already open main window must follow the switch.
        QCOMPARE(f.window->layoutDirection(), c.direction);
    }
    f.Close();

    // A program started in Arabic opens right to left.
    GetTranslator()->SetLanguage("ar-sy");
    // Resetting the application direction makes the window's right-to-left layout come from the
    // language chosen at start, not from the loop above.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    f.Open();
    QCOMPARE(f.window->layoutDirection(), Qt::RightToLeft);
}

void TLanguageMenuTest::rightToLeftMenuShowsEachCaptionInItsOwnOrder()
{
    TMainWindowFixture f;
    f.Open();
    f.window->SwitchLanguage(QStringLiteral("ar-sy"));
    // Each caption looks in the right-to-left menu as it does left to right:
    // brackets neither mirrored nor moved to the other end. Isolated, it does
    // so also where the desktop draws the menu.
    const QFont font = languageMenu(f)->font();
    QStringList misplaced;
    for (QAction *item : openLanguageMenu(f)) {
        const QString text = item->text();
        // Both renderings must be identical, and the caption must be wrapped in isolate marks. The
        // tooltips of failing items are collected, so a failure names every bad language at once.
        if (rendered(text, Qt::RightToLeft, font) != rendered(text, Qt::LeftToRight, font)
            || !text.startsWith(QChar(0x2066)) || !text.endsWith(QChar(0x2069)))
            misplaced << item->toolTip();
    }
    QCOMPARE(misplaced, QStringList());
}

void TLanguageMenuTest::calendarsNameMonthsInTheProgramLanguage()
{
    TMainWindowFixture f;
    f.Open();
    auto monthShown = [](QCalendarWidget *calendar) {
        // Qt's calendar widget shows the month name in its internal tool button of this name.
        return calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"))
            ->text();
    };
    // Both the activity calendar and the date edit's popup calendar are checked.
    QList<QCalendarWidget *> calendars { f.Child<QCalendarWidget>("mcActivityCalendar"),
        f.Child<QDateEdit>("edDate")->calendarWidget() };
    const struct {
        const char *code;
        QLocale::Language language;
    } cases[]
        = { { "de-de", QLocale::German }, { "ru", QLocale::Russian }, { "en", QLocale::English } };
    for (const auto &c : cases) {
        f.window->SwitchLanguage(QString::fromLatin1(c.code));
        for (QCalendarWidget *calendar : calendars) {
            const QLocale language(c.language);
            const int month = calendar->monthShown();
            // Languages such as Russian have separate formatted and standalone month names, and
            // the calendar may use either, so both are accepted.
            QVERIFY2(QStringList({ language.monthName(month), language.standaloneMonthName(month) })
                         .contains(monthShown(calendar)),
                qPrintable(QString::fromLatin1(c.code) + QLatin1Char(' ') + monthShown(calendar)));
        }
    }
}

void TLanguageMenuTest::unusableLanguageFileAtStartLeavesTheBuiltInLanguage_data()
{
    QTest::addColumn<bool>("readable");
    // The flag tells the test whether to write an unreadable-text file (true) or a link whose read
    // fails (false).
    QTest::newRow("not UTF-8") << true;
    // Reading the memory of a process at address 0 fails with an I/O error
    // whoever runs the test.
    QTest::newRow("read error") << false;
}

void TLanguageMenuTest::unusableLanguageFileAtStartLeavesTheBuiltInLanguage()
{
    QFETCH(bool, readable);
    // The start of the program, with German chosen in an earlier session and
    // the data folder's German file broken since.
    UseFreshHome();
    // Forces a new translator, so it reads the stored language as a fresh start would.
    DestroyTranslator();
    const QString dataFolder = GetDocumentsFolder() + kDataFolderName;
    QVERIFY(QDir().mkpath(dataFolder));
    const QString broken = dataFolder + QStringLiteral("/de-de.lng");
    if (readable)
        writeLanguageFile(dataFolder, "de-de.lng", "[TfmMain]\n29031=Dat\xC3\n");
    else
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), broken));
    TSettingsStore(TSettingsStore::DefaultFilePath())
        .WriteString(QStringLiteral("language"), QStringLiteral("de-de"));
    {
        TScriptedHooks hooks;
        Tdm dm(TDataModuleOptions { QString(), false });
        QVERIFY(dm.DataModuleCreate());
        TTestMainWindow window(dm);

        // Exactly one message, naming the broken file's path, so the user learns which file
        // failed.
        QCOMPARE(hooks.MessageTexts().size(), 1);
        QVERIFY2(hooks.Messages[0].Text.contains(broken), qPrintable(hooks.Messages[0].Text));
        // The translator falls back to its untranslated language instead of keeping a partial
        // German.
        QCOMPARE(GetTranslator()->Language(), kNoTranslationLanguage);
        // The start went on: the budget file is open, the texts are English.
        QVERIFY(dm.CheckConnection());
        QCOMPARE(Child<QMenu>(window, "File1")->title(), QString("File"));
        QCOMPARE(dm.Text(30001), QString("Add new..."));
        TfmTransaction dialog(dm, &window);
        QCOMPARE(dialog.windowTitle(), QString("Transaction"));
    }
    // Dropped again so the next test does not inherit this translator.
    DestroyTranslator();
}

void TLanguageMenuTest::windowMadeAfterTheLanguageFileWentBadKeepsItsOwnTexts()
{
    TMainWindowFixture f;
    writeLanguageFile(f.dm().DataFolder, "de-ch.lng", "[TfmMain]\n29031=Datei\n");
    // The translator loads the valid file first; the file is then broken before any window exists.
    GetTranslator()->SetLanguage(QStringLiteral("de-ch"));
    writeLanguageFile(f.dm().DataFolder, "de-ch.lng", "[TfmMain]\n29031=Dat\xC3\n");

    f.Open();
    // The window made after the file went bad shows its English text.
    QCOMPARE(fileMenuTitle(f), QString("File"));
    // It is still translated when the language changes.
    chooseLanguage(f, "de-de");
    // A later switch to the built-in German still translates the window.
    QCOMPARE(fileMenuTitle(f), QString("Datei"));
}

HL_QTEST_MAIN(TLanguageMenuTest)
#include "language_menu_test.moc"
