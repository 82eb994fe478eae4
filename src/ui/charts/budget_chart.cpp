// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/charts/budget_chart.h"

#include "data/category_budgets.h"
#include "model/business_model.h"
#include "ui/charts/overview_charts.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>

#include <algorithm>

// Months are counted as year*12 + month - 1. With the calendar in March 2024, last is 24290 and
// the window starts at 24279 (April 2023). firstYear is 2023, and each month reads years[0] or
// years[1] by its year's offset.
std::optional<std::vector<double>> ReadPlannedExpenses(Tdm &dm, TDateTime calendarDate)
{
    std::vector<double> planned;
    bool anyPlan = false;
    const int last = MonthNumberOf(calendarDate);
    // The twelve months lie in at most two years, each read in one pass.
    std::vector<std::vector<TBudgetLine>> years[2];
    const int firstYear = (last - 11) / 12;
    for (int month = last - 11; month <= last; ++month) {
        auto &year = years[month / 12 - firstYear];
        // Each year is read on first use only, and its lines are indexed by month % 12.
        if (year.empty())
            year = BudgetYear(dm, month / 12);
        double sum = 0;
        for (const TBudgetLine &line : year[std::size_t(month % 12)])
            if (line.CategoryType == ctpExpense && line.Planned) {
                sum += *line.Planned;
                anyPlan = true;
            }
        planned.push_back(sum);
    }
    if (!anyPlan)
        return std::nullopt;
    return planned;
}

TExtraBars PlannedBars(const std::vector<double> &planned, const QString &name)
{
    // The colour of a plan: calmer than the red of what was spent.
    return { name, QColor(255, 190, 120), QColor(200, 120, 40), planned };
}

void AddPlannedExpenses(QChart &chart, const std::vector<double> &planned, const QString &name)
{
    // The first bar series found is used; ShowTotalsChart builds exactly one.
    QBarSeries *bars = nullptr;
    for (QAbstractSeries *series : chart.series())
        if ((bars = qobject_cast<QBarSeries *>(series)))
            break;
    if (!bars)
        return;
    const TExtraBars plans = PlannedBars(planned, name);
    auto *set = new QBarSet(name);
    set->setColor(plans.Color);
    set->setBorderColor(plans.BorderColor);
    for (double amount : planned)
        *set << amount;
    bars->append(set);
    // The axis is rescaled over every set, plans included. When everything is 0, ValueAxisScale
    // still gives a range of 0 to 1.
    double highest = 0;
    for (const QBarSet *each : bars->barSets())
        for (int i = 0; i < each->count(); ++i)
            highest = std::max(highest, each->at(i));
    for (QAbstractAxis *axis : bars->attachedAxes())
        if (auto *values = qobject_cast<QValueAxis *>(axis))
            ApplyValueAxisScale(*values, ValueAxisScale(0, highest));
}
