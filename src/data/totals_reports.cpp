// SPDX-License-Identifier: GPL-3.0-or-later
// The data sets the charts read (month totals, the balance before a month,
// the expenses pie), the choice of the summaries' source (the file's month
// figures or the transactions) and the translatable labels of every column.
#include "data/data_module.h"
#include "data/month_totals.h"
#include "data/query.h"
#include "data/totals_sql.h"

namespace {

const QString kMoneyFormat = QStringLiteral(",0.00;-,0.00; ");

TField *addMoneyField(TQuery *query, const char *name)
{
    TField *field = query->AddField(QLatin1String(name), TFieldType::ftBCD);
    field->DisplayFormat = kMoneyFormat;
    return field;
}

} // namespace

TQuery *Tdm::createSummaryQuery(const QString &name, const QString &sql)
{
    // dbConnection is declared after this member; only its address is kept here.
    auto *query = new TQuery(&dbConnection, name, this);
    query->SetSQL(sql);
    return query;
}

// The charts walk the months in order; a grouped query alone gives no order.
TQuery *Tdm::createCategoryMonths()
{
    TQuery *query = createSummaryQuery(
        QStringLiteral("quCategoriesReport"), TotalsSql::CategoryMonths(false));
    query->AddField(QStringLiteral("ym"), TFieldType::ftInteger);
    addMoneyField(query, "amount");
    return query;
}

TQuery *Tdm::createRunTotalMonths()
{
    TQuery *query
        = createSummaryQuery(QStringLiteral("quRunTotalReport"), TotalsSql::RunTotalMonths(false));
    query->AddField(QStringLiteral("ym"), TFieldType::ftInteger);
    addMoneyField(query, "inflow");
    addMoneyField(query, "outflow");
    return query;
}

TQuery *Tdm::createInitialRunning()
{
    TQuery *query
        = createSummaryQuery(QStringLiteral("quInitialRunning"), TotalsSql::InitialRunning(false));
    addMoneyField(query, "amount");
    return query;
}

void Tdm::prepareMonthTotals()
{
    const bool available = PrepareMonthTotals(dbConnection);
    if (available == FMonthTotals)
        return;
    FMonthTotals = available;
    quCategories->SetSQL(TotalsSql::CategoriesWithPlans(available));
    quCategoriesColor->SetSQL(TotalsSql::CategoriesColor(available));
    quMonthlyReport->SetSQL(TotalsSql::MonthlyReport(available));
    quLast12MonthsReport->SetSQL(TotalsSql::MonthlyReport(available));
    quCategoriesReport->SetSQL(TotalsSql::CategoryMonths(available));
    quRunTotalReport->SetSQL(TotalsSql::RunTotalMonths(available));
    quInitialRunning->SetSQL(TotalsSql::InitialRunning(available));
}

void Tdm::applyTotalsTexts()
{
    static const std::pair<const char *, int> labels[] = { { "ctypeid", 30011 },
        { "groupname", 30010 }, { "name", 30004 }, { "tcount", 30012 }, { "inflow", 30006 },
        { "outflow", 30007 }, { "inflowYTD", 30043 }, { "outflowYTD", 30045 }, { "YTDNet", 30044 },
        { "ym", 30008 }, { "budget", 30400 }, { "spent", 30401 }, { "budgetleft", 30402 } };
    for (TQuery *query : { quCategories, quCategoriesColor, quMonthlyReport, quLast12MonthsReport,
             quCategoriesReport, quRunTotalReport })
        for (const auto &[name, id] : labels)
            if (TField *field = query->FindField(QLatin1String(name)))
                field->DisplayLabel = Text(id);
    applyTransCatDisplay();
}
