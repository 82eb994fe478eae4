// SPDX-License-Identifier: GPL-3.0-or-later
// Planned against actual expenses on the Overview page's totals chart: a bar
// of the month's planned expenses beside its actual expenses, for the twelve
// months the chart shows, when any of them has a plan.
#pragma once

#include "base/date_time.h"
#include "ui/charts/overview_charts.h"

#include <QString>

#include <optional>
#include <vector>

class QChart;
class Tdm;

// The planned expenses of the twelve months ending with the calendar's
// month, oldest first; none when no month has a plan.
std::optional<std::vector<double>> ReadPlannedExpenses(Tdm &dm, TDateTime calendarDate);
// The plans as a bar set of the totals chart, named name.
TExtraBars PlannedBars(const std::vector<double> &planned, const QString &name);
// Adds the plans as a bar set named name to the chart's bar series (as
// ShowTotalsChart makes it) and widens its value axis to hold them. Nothing
// when the chart has no bar series.
void AddPlannedExpenses(QChart &chart, const std::vector<double> &planned, const QString &name);
