// SPDX-License-Identifier: GPL-3.0-or-later
// The shown period: the side bar calendar chooses a month, or a single day by
// a double-click.
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/data_grid.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QTabWidget>

TDateTime TfmMain::CalendarDate() const
{
    return DateTimeFromQDate(mcActivityCalendar->selectedDate());
}

void TfmMain::setCalendarDate(TDateTime date)
{
    FSettingCalendar = true;
    mcActivityCalendar->setSelectedDate(ToQDate(date));
    FSettingCalendar = false;
}

void TfmMain::UpdatePeriodBounds()
{
    const TDateTime date = CalendarDate();
    const int year = YearOf(date);
    const int month = MonthOf(date);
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
    const int day = std::min(selected.day(), DaysInMonth(year, month));
    setCalendarDate(EncodeDate(year, month, day));
    calendarClick();
}

void TfmMain::calendarClick()
{
    FCalendarTag = 0;
    const TDateTime date = CalendarDate();
    const int month = YearMonthNumber(date);
    if (month != currentMonth) {
        FCalendarTag = 1;
        currentMonth = month;
        ChangeMonth();
    } else if (DoubleClickDay) {
        DoubleClickDate = date;
        // One day: from the date to the same date.
        FDm.UpdateDays(date, 0);
        MarkDirty(DirtyFlag::All, true);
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
    if (date != DoubleClickDate) {
        DoubleClickDay = false;
        DoubleClickDate = date;
    }
    DoubleClickDay = !DoubleClickDay;
    if (!DoubleClickDay) {
        FDm.UpdateMonth(date);
        MarkDirty(DirtyFlag::Transactions, true);
        grTransactions->clearSelection();
        FDm.LocateDate(date);
    } else {
        FDm.UpdateDays(date, 0);
        MarkDirty(DirtyFlag::Transactions, true);
        ShowDayLine();
    }
    UpdateCalendarCursor();
}

void TfmMain::ChangeMonth()
{
    UpdatePeriodBounds();
    FDm.UpdateMonth(CalendarDate());
    DoubleClickDay = false;
    UpdateCalendarCursor();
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
    if (pcMain->currentIndex() == 2 || YearMonthNumber(date) == YearMonthNumber(CalendarDate()))
        return;
    DateUpdateCallback(date);
}
