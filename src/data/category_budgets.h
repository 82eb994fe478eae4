// SPDX-License-Identifier: GPL-3.0-or-later
// Category budgets: a planned amount per category and month. A category may
// have one plan for every month and overrides for single months; both live in
// the table category_budgets of the budget file (year = month = 0 for the
// every-month plan). Actuals come from the month figures, so refunds reduce
// spending exactly as in the category summaries.
#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class Tdm;

// A category's plan for a month: its override for that month if it has one,
// else its every-month plan, else none.
std::optional<double> PlannedAmount(Tdm &dm, int categoryId, int year, int month);
// The every-month plan (nullopt removes it).
std::optional<double> EveryMonthPlan(Tdm &dm, int categoryId);
void SetEveryMonthPlan(Tdm &dm, int categoryId, std::optional<double> amount);
// The plan of one month only (nullopt removes the override, the every-month plan applies again).
void SetMonthPlan(Tdm &dm, int categoryId, int year, int month, std::optional<double> amount);
// Whether the month has an override of its own (for showing it apart).
bool HasMonthOverride(Tdm &dm, int categoryId, int year, int month);

struct TBudgetLine {
    int CategoryId = 0; // 0: transactions without a category
    QString CategoryName;
    int CategoryType = 0; // as TCategory::CategoryType (expense / income)
    int GroupId = 0; // the category's group (0: none)
    QString GroupName;
    std::optional<double> Planned; // none: no plan this month
    double Actual = 0; // spent (expense: out minus refunds) or received (income), >= 0 normally
    // What is left of the plan: Planned - Actual (0 when no plan).
    double Left() const { return Planned ? *Planned - Actual : 0; }
    // How much of the plan is used, 0..; 0 when no plan or plan 0 with nothing spent
    // (infinity for a plan of 0 with something spent).
    double UsedShare() const;
};
// Every category (expense and income) with its plan and actual for one month,
// grouped and ordered as the Categories page orders them.
std::vector<TBudgetLine> BudgetMonth(Tdm &dm, int year, int month);
// Same for each month of a year: index 0..11 = January..December.
std::vector<std::vector<TBudgetLine>> BudgetYear(Tdm &dm, int year);
// What is left of the month's plans for expenses (sum over expense categories with a plan of
// Left()), and whether any plan exists.
std::optional<double> ExpensePlanLeft(Tdm &dm, int year, int month);
// Planned and actual expense totals for one month (for the Overview chart; planned counts only
// categories with a plan).
struct TPlanAgainstActual {
    double Planned = 0;
    double Actual = 0;
    bool HasPlan = false;
};
TPlanAgainstActual ExpensePlanAgainstActual(Tdm &dm, int year, int month);
// The Budget window's commands: each is one undo step if undo covers it.
// Month plans of `year` = actuals of year-1, same month.
void FillPlansFromLastYearsActuals(Tdm &dm, int year);
void CopyPlansFromPreviousMonth(Tdm &dm, int year, int month);
// That month's plan becomes the every-month plan, overrides of that category removed.
void MakePlanEveryMonth(Tdm &dm, int categoryId, int year, int month);

// The Categories page's edit of a month's plan, one undo step: a category's
// first plan becomes its every-month plan; later ones are the month's own
// (an amount equal to the every-month plan drops the month's own). No amount
// removes the month's own plan, or, where the month shows the every-month
// plan, that plan.
void SetShownMonthPlan(Tdm &dm, int categoryId, int year, int month, std::optional<double> amount);

// For the category store, inside its own transaction and undo step: a
// replaced category's plans go to its replacement (each month planning what
// both planned together); a deleted category's plans go with it.
void MoveCategoryPlans(Tdm &dm, int fromId, int toId);
void DeleteCategoryPlans(Tdm &dm, int categoryId);
