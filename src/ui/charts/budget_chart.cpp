// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/charts/budget_chart.h"

#include "data/category_budgets.h"
#include "ui/charts/overview_charts.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <algorithm>

std::optional<std::vector<double>> ReadPlannedExpenses(Tdm &dm, TDateTime calendarDate)
{
    std::vector<double> planned;
    bool anyPlan = false;
    const int last = MonthNumberOf(calendarDate);
    for (int month = last - 11; month <= last; ++month) {
        const TPlanAgainstActual figures = ExpensePlanAgainstActual(dm, month / 12, month % 12 + 1);
        planned.push_back(figures.HasPlan ? figures.Planned : 0);
        anyPlan = anyPlan || figures.HasPlan;
    }
    if (!anyPlan)
        return std::nullopt;
    return planned;
}

void AddPlannedExpenses(QChart &chart, const std::vector<double> &planned, const QString &name)
{
    QBarSeries *bars = nullptr;
    for (QAbstractSeries *series : chart.series())
        if ((bars = qobject_cast<QBarSeries *>(series)))
            break;
    if (!bars)
        return;
    auto *set = new QBarSet(name);
    // The colour of a plan: calmer than the red of what was spent.
    set->setColor(QColor(255, 190, 120));
    set->setBorderColor(QColor(200, 120, 40));
    for (double amount : planned)
        *set << amount;
    bars->append(set);
    double highest = 0;
    for (const QBarSet *each : bars->barSets())
        for (int i = 0; i < each->count(); ++i)
            highest = std::max(highest, each->at(i));
    for (QAbstractAxis *axis : bars->attachedAxes())
        if (auto *values = qobject_cast<QValueAxis *>(axis))
            ApplyValueAxisScale(*values, ValueAxisScale(0, highest));
}
