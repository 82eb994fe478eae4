// SPDX-License-Identifier: GPL-3.0-or-later
// The printed report "Budget against actual" of a month or of a year, laid
// out from its template over the table of data/budget_against_actual.h.
#pragma once

#include "reports/report_document.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;
class Tdm;

// Texts a report shares with the program's other reports (PageN, of, Group,
// Category, Total by group, ...): false for a name it does not know.
using TReportTextSource = std::function<bool(const QString &name, QString &value)>;

// month 1..12, or 0 for the whole year.
TReportDocument BuildBudgetReport(Tdm &dm, int year, int month, const TReportTextSource &texts,
    const QDateTime &now = QDateTime::currentDateTime());
// Builds the report and shows it in the report preview (print, PDF, HTML, RTF).
void ShowBudgetReport(
    Tdm &dm, int year, int month, const TReportTextSource &texts, QWidget *parent);
