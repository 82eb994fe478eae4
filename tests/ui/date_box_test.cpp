// SPDX-License-Identifier: GPL-3.0-or-later
// The date box takes a date typed whole, in the order of the program's date
// format, as a user types it.
#include "base/date_time.h"
#include "support/qtest_main.h"
#include "ui/widgets/date_box.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QVBoxLayout>

class TDateBoxTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test row and restores the program's format, so one row's format does not
    // carry into the next.
    void cleanup() { SetShortDateFormat(QStringLiteral("dd/MM/yyyy")); }

    void takesADateTypedWhole_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected"); // before: the date stays as it was
        const QDate march14(2026, 3, 14);
        const QDate before(2001, 2, 3);
        // Adds a data row, turning the Latin-1 literals into QStrings.
        const auto row = [](const char *name, const char *format, const char *typed, QDate date) {
            QTest::newRow(name) << QString::fromLatin1(format) << QString::fromLatin1(typed)
                                << date;
        };
        row("de digits", "dd.MM.yyyy", "14032026", march14);
        row("de dots", "dd.MM.yyyy", "14.03.2026", march14);
        // The two-digit year 26 and one-digit month 3 are read as 2026 and 03.
        row("de short", "dd.MM.yyyy", "14.3.26", march14);
        row("en-US slashes", "M/d/yyyy", "3/14/2026", march14);
        // Digits with no separators are split in the format's field order: M/d/yyyy reads 03142026
        // as month 03, day 14, year 2026.
        row("en-US digits", "M/d/yyyy", "03142026", march14);
        row("year first", "yyyy-MM-dd", "2026-03-14", march14);
        row("year first digits", "yyyy-MM-dd", "20260314", march14);
        // The 31st of February does not exist, so the box keeps its earlier date.
        row("no such day", "dd.MM.yyyy", "31.02.2026", before);
        row("letters", "dd.MM.yyyy", "14 March", before);
    }

    void takesADateTypedWhole()
    {
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        SetShortDateFormat(format);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *other = new QLineEdit(&window);
        auto *box = new TDateBox(&window);
        layout->addWidget(other);
        layout->addWidget(box);
        // The start date equals before, so rows that must be rejected compare equal to it.
        box->setDate(QDate(2001, 2, 3));
        window.show();
        window.activateWindow();
        // Focus and key events only reach widgets of an active window, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        // Tabbing in, as a user does, and typing the date.
        QTest::keyClick(other, Qt::Key_Tab);
        QVERIFY(box->hasFocus());
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->date(), expected);
        // The text is rewritten in the format, so "14.3.26" shows as "14.03.2026".
        QCOMPARE(box->text(), expected.toString(format));
    }

    // Day names that are whole words become one letter rather than being cut.
    void calendarDayNamesFitTheirColumns_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("format");
        QTest::newRow("en") << "en_US" << int(QCalendarWidget::ShortDayNames);
        QTest::newRow("de") << "de_DE" << int(QCalendarWidget::ShortDayNames);
        QTest::newRow("ru") << "ru_RU" << int(QCalendarWidget::ShortDayNames);
        QTest::newRow("ar") << "ar_SY" << int(QCalendarWidget::SingleLetterDayNames);
    }

    void calendarDayNamesFitTheirColumns()
    {
        QFETCH(QString, locale);
        QFETCH(int, format);
        QCalendarWidget calendar;
        // Sets the calendar's locale and chooses its day-name header; Arabic names get single
        // letters while the other three keep short names.
        TDateBox::SetCalendarLocale(calendar, QLocale(locale));
        QCOMPARE(int(calendar.horizontalHeaderFormat()), format);
        QCOMPARE(calendar.locale(), QLocale(locale));
    }
};

HL_QTEST_MAIN(TDateBoxTest)
#include "date_box_test.moc"
