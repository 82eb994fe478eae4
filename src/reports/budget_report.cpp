// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/budget_report.h"

#include "data/budget_against_actual.h"
#include "data/data_module.h"
#include "model/business_model.h"
#include "reports/report_layout.h"
#include "reports/report_preview.h"
#include "reports/report_template_reader.h"

#include <QLocale>

namespace {

// Texts of the data module's section.
const std::pair<const char *, int> kTextVariables[] = {
    { "ReportTitleBudget", 30452 },
    { "Budget", 30451 },
    { "Actual", 30455 },
    { "Left", 30456 },
    { "Used", 30457 },
};
// The ids below are passed to dm.Text; each record's ctypeid decides whether the income or the
// expense pair is used for the group heading and the group total.
constexpr int kTextIncome = 30036;
constexpr int kTextExpense = 30037;
constexpr int kTextTotalExpenses = 30463;
constexpr int kTextTotalIncome = 30464;

// A month of 0 gives the bare year number; otherwise the locale's standalone month name, then the
// year padded to four digits, so month 3 of year 5 gives "March, 0005" in an English locale.
QString periodText(int year, int month)
{
    if (month == 0)
        return QString::number(year);
    return QStringLiteral("%1, %2")
        .arg(QLocale().standaloneMonthName(month, QLocale::LongFormat))
        .arg(year, 4, 10, QLatin1Char('0'));
}

} // namespace

TReportDocument BuildBudgetReport(
    Tdm &dm, int year, int month, const TReportTextSource &texts, const QDateTime &now)
{
    TDataSet table(QStringLiteral("BudgetAgainstActual"));
    FillBudgetAgainstActualTable(table, BudgetAgainstActual(dm, year, month));
    // The field is looked up once and read again in each GetValue call, so the income test uses
    // whichever record the builder has current when a band is placed.
    const TField *type = table.FieldByName(QStringLiteral("ctypeid"));
    TReportCallbacks callbacks;
    // Names are tried in order: the fixed section texts, then the period and the two
    // ctypeid-dependent names, and last the shared texts; a null texts function returns false,
    // which leaves the item empty.
    callbacks.GetValue = [&](const QString &name, QString &value) {
        for (const auto &[variable, id] : kTextVariables)
            if (name == QLatin1String(variable)) {
                value = dm.Text(id);
                return true;
            }
        // This is read before the name tests below, so it always reads the current record's
        // ctypeid.
        const bool income = type->AsInteger() == ctpIncome;
        if (name == QLatin1String("period1"))
            value = periodText(year, month);
        else if (name == QLatin1String("ctypeidname"))
            value = dm.Text(income ? kTextIncome : kTextExpense);
        else if (name == QLatin1String("ctypetotal"))
            value = dm.Text(income ? kTextTotalIncome : kTextTotalExpenses);
        else
            return texts && texts(name, value);
        return true;
    };
    TReportDocument document
        = BuildReport(LoadReportTemplate(QStringLiteral("REP_BUDGET")), table, callbacks, now);
    // The preview and the PDF title use the same text as the first entry of kTextVariables,
    // ReportTitleBudget.
    document.title = dm.Text(kTextVariables[0].second);
    return document;
}

// The report is built with the current time, and exec blocks until the preview closes.
void ShowBudgetReport(Tdm &dm, int year, int month, const TReportTextSource &texts, QWidget *parent)
{
    TReportPreview preview(BuildBudgetReport(dm, year, month, texts), parent);
    preview.exec();
}
