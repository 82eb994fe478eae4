// SPDX-License-Identifier: GPL-3.0-or-later
// The plan of the shown month on the Categories page: the Budget, Spent and
// Left columns of the category summary (Left with a bar that turns from green
// to amber to red as the plan is used up), the Budget cell edited in place
// with the number box (double-click or F2), a line of totals per group under
// the grid, and the side bar's "budget left" figure.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class TDataGrid;
class Tdm;

// The share of a plan used up from which a bar turns amber, and red.
constexpr double kBudgetAmberShare = 0.8;
constexpr double kBudgetRedShare = 1.0;

// Sets the budget columns up on grid (which shows dm.quCategories) and
// returns a widget holding the grid above the line of group totals, for the
// page's layout. planChanged runs after each plan the page changed.
QWidget *InstallCategoryBudgets(
    Tdm &dm, TDataGrid *grid, std::function<void()> planChanged, QWidget *parent);
// paBudgetLeft on the side bar: what is left of the shown month's expense
// plans, hidden while no expense category has a plan.
class TBudgetLeftPanel : public QWidget {
    Q_OBJECT

public:
    explicit TBudgetLeftPanel(QWidget *parent = nullptr);
    void ShowBudgetLeft(Tdm &dm);

private:
    QLabel *laBudgetLeftCaption;
    QLabel *laBudgetLeft;
};
