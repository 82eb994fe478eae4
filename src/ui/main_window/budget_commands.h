// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's ways to the category budgets: the Budget window (Tools
// menu and the Categories page's tool bar), the report "Budget against
// actual" (the Categories page's report menu) and the planned expenses on
// the Overview page's totals chart.
#pragma once

#include "base/date_time.h"
#include "ui/charts/overview_charts.h"

#include <vector>

class QMenu;
class QToolBar;
class TfmMain;
class Tdm;

// Opens the Budget window on the shown month's year; afterwards every view
// is brought up to date.
void OpenBudgetWindow(TfmMain &window);
// The report of the shown month, or of its whole year.
void PrintBudgetReport(TfmMain &window, bool wholeYear);
// Adds "Budget..." to menu, keeping its text in the program's language.
void AddBudgetMenuItem(TfmMain &window, QMenu *menu);
// Adds the two reports to a menu of reports.
void AddBudgetReportItems(TfmMain &window, QMenu *menu);
// Adds the button that opens the Budget window to a tool bar.
void AddBudgetToolButton(TfmMain &window, QToolBar *bar);
// The planned expenses of the twelve months ending with the calendar's month
// as bars for the totals chart; none when no month has a plan.
std::vector<TExtraBars> PlannedExpensesBars(Tdm &dm, TDateTime calendarDate);
