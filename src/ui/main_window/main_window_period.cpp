// SPDX-License-Identifier: GPL-3.0-or-later
// The shown period: the side bar calendar chooses a month, or a single day by
// a double-click, which a line above the Transactions grid then names.
#include "base/utilities.h"
#include "data/data_module.h"
#include "i18n/locale_ids.h"
#include "i18n/translator.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_text_ids.h"
#include "ui/widgets/data_grid.h"
#include "ui/widgets/date_box.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

// Turns the side-bar calendar's selection into the period the data module loads: a whole month, or
// one day while DoubleClickDay is set. Moves made in code go through setCalendarDate, whose
// FSettingCalendar flag makes the calendar's own signal handlers step aside, and then call
// calendarClick. calendarClick alone decides between changing month, changing the shown day and
// just locating a row. calendarDoubleClick and showWholeMonth switch single-day mode on and off,
// and showSingleDayBar keeps the yellow bar and its label in step with that mode. currentSDate and
// currentEDate, set by UpdatePeriodBounds, bound the shown month, and the Recurring grid's looks
// read them too.
TDateTime TfmMain::CalendarDate() const
{
    return DateTimeFromQDate(mcActivityCalendar->selectedDate());
}

void TfmMain::setCalendarDate(TDateTime date)
{
    // The flag is raised only around this call, so calendarSelectionChanged and
    // calendarPageChanged ignore any signals the calendar sends while its selection is set here;
    // callers then run calendarClick themselves.
    FSettingCalendar = true;
    mcActivityCalendar->setSelectedDate(ToQDate(date));
    FSettingCalendar = false;
}

void TfmMain::UpdatePeriodBounds()
{
    const TDateTime date = CalendarDate();
    const int year = YearOf(date);
    const int month = MonthOf(date);
    // Example: any day in February 2024 gives 1 February to 29 February 2024, because DaysInMonth
    // counts the leap day.
    currentSDate = EncodeDate(year, month, 1);
    currentEDate = EncodeDate(year, month, DaysInMonth(year, month));
}

void TfmMain::UpdateCalendarCursor()
{
    if (DoubleClickDay)
        mcActivityCalendar->setCursor(Qt::PointingHandCursor);
    else
        mcActivityCalendar->unsetCursor();
}

void TfmMain::calendarSelectionChanged()
{
    // A mouse click on a day is handled by the click itself.
    if (FSettingCalendar || QApplication::mouseButtons() != Qt::NoButton)
        return;
    // Keyboard moves arrive here with no mouse button held, and they take the same path as a
    // click.
    calendarClick();
}

void TfmMain::calendarPageChanged(int year, int month)
{
    // The arrows move the selected day into the month they show.
    if (FSettingCalendar)
        return;
    const QDate selected = mcActivityCalendar->selectedDate();
    if (selected.year() == year && selected.month() == month)
        return;
    // Example: 31 January, with the arrow moved to February 2023, gives day min(31, 28) = 28, so
    // the selection becomes 28 February 2023.
    const int day = std::min(selected.day(), DaysInMonth(year, month));
    // setCalendarDate silences the selection signal this causes, so calendarClick below runs only
    // once.
    setCalendarDate(EncodeDate(year, month, day));
    calendarClick();
}

void TfmMain::calendarClick()
{
    // FCalendarTag is 1 only when this click changed the month. calendarDoubleClick reads it, so a
    // double click whose first click switched the month does not also enter single-day mode.
    FCalendarTag = 0;
    const TDateTime date = CalendarDate();
    const int month = YearMonthNumber(date);
    if (month != currentMonth) {
        FCalendarTag = 1;
        currentMonth = month;
        ChangeMonth();
    } else if (DoubleClickDay) {
        // In single-day mode, a click on another day of the same month shows that day instead.
        DoubleClickDate = date;
        // One day: from the date to the same date.
        FDm.UpdateDays(date, 0);
        MarkDirty(DirtyFlag::All, true);
        showSingleDayBar();
    } else {
        FDm.LocateDate(date);
    }
    edDate->setDate(ToQDate(date));
}

void TfmMain::calendarDoubleClick()
{
    if (FCalendarTag != 0)
        return;
    const TDateTime date = CalendarDate();
    // A double click on a different day starts single-day mode for that day instead of leaving it.
    if (date != DoubleClickDate) {
        DoubleClickDay = false;
        DoubleClickDate = date;
    }
    // A second double click on the day already shown returns to the whole month.
    if (DoubleClickDay) {
        showWholeMonth();
        return;
    }
    DoubleClickDay = true;
    FDm.UpdateDays(date, 0);
    MarkDirty(DirtyFlag::Transactions, true);
    ShowDayLine();
    UpdateCalendarCursor();
    showSingleDayBar();
}

void TfmMain::showWholeMonth()
{
    if (!DoubleClickDay)
        return;
    DoubleClickDay = false;
    const TDateTime date = CalendarDate();
    FDm.UpdateMonth(date);
    MarkDirty(DirtyFlag::Transactions, true);
    grTransactions->clearSelection();
    FDm.LocateDate(date);
    UpdateCalendarCursor();
    showSingleDayBar();
}

QWidget *TfmMain::buildSingleDayBar()
{
    paSingleDay = new QWidget(tsAllTransactions);
    paSingleDay->setObjectName(QStringLiteral("paSingleDay"));
    paSingleDay->setAutoFillBackground(true);
    QPalette look = paSingleDay->palette();
    look.setColor(QPalette::Window, QColor(255, 248, 204));
    paSingleDay->setPalette(look);
    auto *row = new QHBoxLayout(paSingleDay);
    row->setContentsMargins(6, 2, 2, 2);
    laSingleDay = new QLabel(paSingleDay);
    laSingleDay->setObjectName(QStringLiteral("laSingleDay"));
    QFont bold = laSingleDay->font();
    bold.setBold(true);
    laSingleDay->setFont(bold);
    btShowWholeMonth = new QToolButton(paSingleDay);
    btShowWholeMonth->setObjectName(QStringLiteral("btShowWholeMonth"));
    btShowWholeMonth->setAutoRaise(true);
    // It reads as a link back to the month.
    btShowWholeMonth->setStyleSheet(QStringLiteral(
        "QToolButton { color: palette(link); text-decoration: underline; border: none; }"));
    btShowWholeMonth->setCursor(Qt::PointingHandCursor);
    row->addWidget(laSingleDay);
    row->addWidget(btShowWholeMonth);
    row->addStretch(1);
    connect(btShowWholeMonth, &QToolButton::clicked, this, &TfmMain::showWholeMonth);
    // The label holds the formatted day, so it is rebuilt through showSingleDayBar whenever the
    // OnlyDay text is bound again.
    bindText(MainText::OnlyDay, [this](const QString &) { showSingleDayBar(); });
    bindText(MainText::ShowWholeMonth, btShowWholeMonth);
    paSingleDay->hide();
    return paSingleDay;
}

void TfmMain::showSingleDayBar()
{
    paSingleDay->setVisible(DoubleClickDay);
    if (!DoubleClickDay)
        return;
    // The day in the program's language; the user's own locale where it
    // speaks that language, so that the order of day and month is theirs.
    const QString language = GetTranslator()->Language().section(QLatin1Char('-'), 0, 0);
    const QLocale locale = LanguageCodeOf(QLocale()).compare(language, Qt::CaseInsensitive) == 0
        ? QLocale()
        : TDateBox::LanguageLocale();
    const QString day = locale.toString(ToQDate(DoubleClickDate), QLocale::LongFormat);
    laSingleDay->setText(FormatText(Text(MainText::OnlyDay), { day }));
}

void TfmMain::ChangeMonth()
{
    // The bounds are set first, then the month's data is loaded, then single-day mode is dropped,
    // so the bar and cursor hide before all views are refreshed.
    UpdatePeriodBounds();
    FDm.UpdateMonth(CalendarDate());
    DoubleClickDay = false;
    UpdateCalendarCursor();
    showSingleDayBar();
    MarkDirty(DirtyFlag::All, true);
    grTransactions->clearSelection();
    FDm.LocateDate(CalendarDate());
}

void TfmMain::DateUpdateCallback(TDateTime aDate)
{
    setCalendarDate(aDate);
    calendarClick();
}

void TfmMain::MoveCalendarToDate(TDateTime date)
{
    // Nothing happens while page 2 is shown, or when the date falls in the month already shown; in
    // both cases the shown period and day stay as they are.
    if (pcMain->currentIndex() == 2 || YearMonthNumber(date) == YearMonthNumber(CalendarDate()))
        return;
    DateUpdateCallback(date);
}
