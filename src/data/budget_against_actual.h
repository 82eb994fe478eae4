// SPDX-License-Identifier: GPL-3.0-or-later
// The table "Budget against actual" of a month or of a whole year: what the
// printed report lays out and the CSV export writes, one line per category
// that has a plan or money moved.
#pragma once

#include "data/category_budgets.h"

#include <QString>

#include <vector>

class TDataSet;
class Tdm;

// The order of the report and of the Budget window: type, group, category name.
bool BudgetLineBefore(const TBudgetLine &a, const TBudgetLine &b);

// The lines of a month (1..12), or of the year when month is 0: the year's
// plan is the sum of its months' plans (none when no month has one), its
// actual the whole year's. Sorted by type, group and category name.
std::vector<TBudgetLine> BudgetAgainstActual(Tdm &dm, int year, int month);

// Fills data (its fields are made when it has none) with the lines: ctypeid,
// groupname, name, planned, actual and left as numbers, and plannedshown,
// leftshown and used as the texts a report prints (blank where no plan).
void FillBudgetAgainstActualTable(TDataSet &data, const std::vector<TBudgetLine> &lines);

// "2026/03" for a month, "2026" for a year, as the export's first column.
QString BudgetPeriodText(int year, int month);

// Writes the table of BudgetAgainstActual to a CSV file as the category
// summary is written. Throws TCSVExportError.
void ExportBudgetAgainstActual(Tdm &dm, const QString &fileName, int year, int month);
