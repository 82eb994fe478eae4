// SPDX-License-Identifier: GPL-3.0-or-later
// The Overview page: the totals chart follows its check boxes and the lazy
// refresh, the expenses pie its three radio groups; each chart has a print
// preview.
#include "data/data_module.h"
#include "ui/charts/overview_charts.h"
#include "ui/main_window/budget_commands.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_text_ids.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Text ids of the charts that the window's code uses nowhere else.
constexpr int kByCategories = 29079;
constexpr int kByGroups = 29080;
constexpr int kCategoryNumber = 29085;
constexpr int kExpensesFor = 29092;
constexpr int kOther = 29104;
constexpr int kUnassigned = 29124;
constexpr int kOverspent = 29141;
constexpr int kUnknownCategory = 30020; // of the data module

int checkedIndex(const QList<QRadioButton *> &items)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return int(i);
    return 0;
}

} // namespace

void TfmMain::connectOverviewPage()
{
    // Dragging a rectangle zooms into the months; a right click zooms out.
    Chart2->setRubberBand(QChartView::RectangleRubberBand);
    for (QCheckBox *box : { ckIncomeChart, ckExpensesChart })
        connect(box, &QCheckBox::clicked, this, &TfmMain::ShowTotalsOverview);
    for (const QList<QRadioButton *> *group :
        { &FMonthOrYTDItems, &FCategoriesOrGroupsItems, &FTop10OrAllItems })
        for (QRadioButton *item : *group)
            connect(item, &QRadioButton::clicked, this, &TfmMain::ShowExpensesPie);
    connect(sbPrintOverview, &QToolButton::clicked, this, [this] { printChartPreview(Chart2); });
    connect(sbPrintExpensesOverview, &QToolButton::clicked, this,
        [this] { printChartPreview(PieChartExpenses); });
    // An empty page would look broken: the pie is drawn when first shown.
    connect(pcCharts, &QTabWidget::currentChanged, this, [this] {
        if (pcCharts->currentWidget() == tsExpenses && !FExpensesPieBuilt)
            ShowExpensesPie();
    });
}

TOverviewTexts TfmMain::overviewTexts() const
{
    using namespace MainText;
    TOverviewTexts texts;
    texts.Income = Text(Income);
    texts.Expenses = Text(Expenses);
    texts.ExpensesFor = Text(kExpensesFor);
    texts.YearToDate = Text(YearToDate);
    texts.Last12Months = Text(Last12Months);
    texts.ByCategories = Text(kByCategories);
    texts.ByGroups = Text(kByGroups);
    texts.Unknown = FDm.Text(kUnknownCategory);
    texts.Unassigned = Text(kUnassigned);
    texts.CategoryNumber = Text(kCategoryNumber);
    texts.Other = Text(kOther);
    texts.NetIncome = Text(NetIncome);
    texts.Overspent = Text(kOverspent);
    return texts;
}

void TfmMain::ShowTotalsOverview()
{
    if (!FDm.CheckConnection())
        return;
    const std::vector<TMonthTotals> months = ReadTotalsOverview(FDm, CalendarDate());
    QChart &chart = *Chart2->chart();
    if (chart.isZoomed())
        chart.zoomReset();
    const bool expenses = ckExpensesChart->isChecked();
    ShowTotalsChart(chart, months, ckIncomeChart->isChecked(), expenses, overviewTexts(),
        expenses ? PlannedExpensesBars(FDm, CalendarDate()) : std::vector<TExtraBars> {});
}

void TfmMain::ShowExpensesPie()
{
    if (!FDm.CheckConnection())
        return;
    TPieChoice choice;
    choice.Period = static_cast<TPiePeriod>(checkedIndex(FMonthOrYTDItems));
    choice.Grouping = static_cast<TPieGrouping>(checkedIndex(FCategoriesOrGroupsItems));
    choice.All = checkedIndex(FTop10OrAllItems) == 1;
    const TExpensesPie pie = ReadExpensesPie(FDm, CalendarDate(), choice, overviewTexts());
    const QSize sheet = tsExpenses->size();
    ShowExpensesChart(*PieChartExpenses->chart(), pie, std::min(sheet.width(), sheet.height()));
    FExpensesPieBuilt = true;
}

void TfmMain::printChartPreview(QChartView *chart)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("ChartPrintPreview"));
    // The dialog's own size shows the page too small to judge.
    preview.resize(size() * 0.9);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [chart](QPrinter *target) {
        QPainter painter(target);
        RenderChartPage(*chart, painter, painter.viewport());
    });
    preview.exec();
}
