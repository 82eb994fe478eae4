// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/charts/overview_charts.h"

#include "base/format_float.h"
#include "data/data_module.h"
#include "data/query.h"
#include "ui/widgets/category_marker.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFont>
#include <QLegendMarker>
#include <QLocale>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Slice marks and legend texts share this pattern, so both show an amount the same way.
const QString kValueFormat = QStringLiteral(",0.00;-,0.00");
// Slices below this share of their pie show no mark beside them.
constexpr double kSmallestMarkedShare = 0.03;

// Binds the range to the query's parameters, then re-runs a query that is already open instead of
// opening it a second time.
void runQuery(TQuery &query, const TDateRange &range)
{
    Tdm::PrepareDataSet(&query, range.From, range.To);
    if (query.Active())
        Tdm::RequeryDataset(&query);
    else
        query.Open();
}

// removeAllSeries deletes the series, but removeAxis only hands the axis back, so each axis is
// deleted here.
void clearChart(QChart &chart)
{
    chart.removeAllSeries();
    for (QAbstractAxis *axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

QBarSet *barSet(const QString &title, const QColor &color)
{
    auto *set = new QBarSet(title);
    set->setColor(color);
    set->setBorderColor(Qt::black);
    return set;
}

// Hands out the colour table's entries after the last one used.
class TColorCounter {
public:
    // Starts from the highest colour number already used. Each Next takes the following entry, so
    // the first Next of TColorCounter(5) gives entry 6.
    explicit TColorCounter(int last)
        : FLast(last)
    {
    }
    QColor Next() { return ToQColor(Tdm::GetColor(++FLast)); }
    int Last() const { return FLast; }

private:
    int FLast;
};

// White or the window colour: a slice in it would not stand out from the page.
bool IsBlankColor(TColor color)
{
    if (color == clWindow)
        return true;
    // Values carrying all kSystemColor bits are never taken as white. Any other value is white
    // when its low 24 bits equal clWhite, whatever the bits above them.
    return (color & kSystemColor) != kSystemColor && (color & 0xFFFFFFu) == clWhite;
}

// The category's own colour wins, then its stored default. When both are blank, a fresh colour is
// taken and written back into BackColorDefault, so the next call for the same category returns
// that colour.
QColor categoryColor(TCategory &category, TColorCounter &colors)
{
    if (!IsBlankColor(category.BackColor))
        return ToQColor(category.BackColor);
    if (!IsBlankColor(category.BackColorDefault))
        return ToQColor(category.BackColorDefault);
    const QColor color = colors.Next();
    category.BackColorDefault = RGBColor(color.red(), color.green(), color.blue());
    return color;
}

TPieSlice categorySlice(
    Tdm &dm, TDataSet &rows, TColorCounter &colors, const TOverviewTexts &texts, double value)
{
    // A catid of zero or below gets the unknown label and a fresh colour. A catid with no matching
    // category is labelled with texts.CategoryNumber followed by " #42", for catid 42.
    const int catid = rows.FieldByName(QStringLiteral("catid"))->AsInteger();
    if (catid <= 0)
        return { texts.Unknown, colors.Next(), value };
    if (TCategory *category = dm.GetCategoryById(0, catid))
        return { category->Name, categoryColor(*category, colors), value };
    return { texts.CategoryNumber + QStringLiteral(" #") + QString::number(catid), colors.Next(),
        value };
}

TPieSlice groupSlice(
    TDataSet &rows, TColorCounter &colors, const TOverviewTexts &texts, double value)
{
    // A null group name, as the left join yields when no category matches, reads as unknown. An
    // empty name reads as unassigned.
    const TField *group = rows.FieldByName(QStringLiteral("groupname"));
    QString label;
    if (group->IsNull())
        label = texts.Unknown;
    else
        label = group->AsString().isEmpty() ? texts.Unassigned : group->AsString();
    return { label, colors.Next(), value };
}

// Marks use the total of all slices of this pie, so the percentages add up to about 100. The
// largest slice is pulled out; on a tie the first one stays, since only a strictly larger value
// replaces it.
QPieSeries *newPie(
    const QString &name, const std::vector<TPieSlice> &slices, double pieSize, bool valueMarks)
{
    auto *series = new QPieSeries;
    series->setName(name);
    series->setPieSize(pieSize);
    double total = 0;
    for (const TPieSlice &slice : slices)
        total += slice.Value;
    QPieSlice *biggest = nullptr;
    for (const TPieSlice &slice : slices) {
        QPieSlice *item = series->append(PieSliceMark(slice, total, valueMarks), slice.Value);
        item->setColor(slice.Color);
        item->setBorderColor(QColor(64, 64, 64));
        // Marks of thin slices would pile up on each other; the legend names them.
        item->setLabelVisible(total > 0 && slice.Value / total >= kSmallestMarkedShare);
        item->setLabelBrush(Qt::black);
        item->setLabelArmLengthFactor(0.12);
        if (!biggest || slice.Value > biggest->value())
            biggest = item;
    }
    if (biggest) {
        biggest->setExploded(true);
        biggest->setExplodeDistanceFactor(0.3);
    }
    return series;
}

// The pie's size as a share of the plot for a radius in pixels.
double pieShare(QChart &chart, int radius, int sheetSize)
{
    // Before the chart is laid out, its plot area can be tiny. A side under 50 pixels is then
    // replaced by 80% of the sheet size. For example, radius 100 on a 400-pixel side gives 0.5,
    // and the result is kept between 0.1 and 0.9.
    const QRectF plot = chart.plotArea();
    double side = std::min(plot.width(), plot.height());
    if (side < 50)
        side = sheetSize * 0.8;
    return std::clamp(2.0 * radius / std::max(side, 1.0), 0.1, 0.9);
}

} // namespace

// ---- Months ---------------------------------------------------------------------

int MonthNumberOf(TDateTime date) { return YearOf(date) * 12 + MonthOf(date) - 1; }

// Month numbers turn back into dates by division: 24290 gives year 24290 / 12 = 2024 and month
// 24290 % 12 + 1 = 3, on day 1.
TDateTime MonthNumberStart(int month) { return EncodeDate(month / 12, month % 12 + 1, 1); }

QString MonthLabel(int month)
{
    const int year = month / 12;
    // The year is padded to two digits, so month 24290 gives the short name of March, a comma and
    // "24", and 2005 gives "05".
    return QLocale().monthName(month % 12 + 1, QLocale::ShortFormat) + QLatin1Char(',')
        + QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

void FitCategoryLabels(QBarCategoryAxis &axis, qreal width)
{
    if (axis.count() == 0)
        return;
    // The widest label plus 4 pixels is compared with the width each category gets. For example,
    // 12 months in 600 pixels give 50 pixels each, so a 48-pixel label turns upright.
    const QFontMetricsF metrics(axis.labelsFont());
    qreal widest = 0;
    for (const QString &label : axis.categories())
        widest = std::max(widest, metrics.horizontalAdvance(label));
    // The axis keeps a little space between neighbouring labels.
    axis.setLabelsAngle(widest + 4 > width / axis.count() ? -90 : 0);
}

// ---- Totals overview ------------------------------------------------------------

TDateRange TotalsOverviewRange(TDateTime calendarDate)
{
    const int last = MonthNumberOf(calendarDate);
    // Starts on the first day of the month eleven before the calendar's month and ends on the
    // first day of the month after it.
    return { MonthNumberStart(last - 11), MonthNumberStart(last + 1) };
}

std::vector<TMonthTotals> TakeMonthTotals(TDataSet &monthTotals, int lastMonth)
{
    // Rows are consumed in step with the months, so they must come in ascending ym order, numbered
    // as MonthNumberOf does, within the twelve months. A month without a row keeps zero totals.
    const TField *ym = monthTotals.FieldByName(QStringLiteral("ym"));
    const TField *inflow = monthTotals.FieldByName(QStringLiteral("inflow"));
    const TField *outflow = monthTotals.FieldByName(QStringLiteral("outflow"));
    std::vector<TMonthTotals> months;
    for (int month = lastMonth - 11; month <= lastMonth; ++month) {
        TMonthTotals entry { month, MonthLabel(month) };
        // IsEmpty is checked first, so ym is never read on an empty dataset.
        if (!monthTotals.IsEmpty() && !monthTotals.Eof() && ym->AsInteger() == month) {
            entry.Inflow = inflow->AsFloat();
            entry.Outflow = outflow->AsFloat();
            // Next on the last row only marks the end.
            monthTotals.Next();
        }
        months.push_back(entry);
    }
    return months;
}

namespace {

// The value axis of the chart's months, or null.
QValueAxis *valueAxisOf(QChart &chart)
{
    return qobject_cast<QValueAxis *>(chart.axes(Qt::Vertical).value(0));
}

// Gives the sets of the chart's bar series the values when it shows sets of
// those names over those months already; false when it must be built anew.
bool updateTotalsChart(QChart &chart, const QStringList &months, const QStringList &names,
    const std::vector<const std::vector<double> *> &values, const TValueAxisScale &scale)
{
    // The chart is reused only when it holds exactly one bar series, a category axis with the same
    // month labels, a value axis, and sets whose labels and lengths match names and months in
    // order. Any difference returns false before anything is changed.
    const QList<QAbstractSeries *> series = chart.series();
    auto *bars = series.size() == 1 ? qobject_cast<QBarSeries *>(series.front()) : nullptr;
    auto *monthAxis = qobject_cast<QBarCategoryAxis *>(chart.axes(Qt::Horizontal).value(0));
    QValueAxis *valueAxis = valueAxisOf(chart);
    if (!bars || !monthAxis || !valueAxis || monthAxis->categories() != months)
        return false;
    const QList<QBarSet *> sets = bars->barSets();
    if (sets.size() != names.size())
        return false;
    for (qsizetype i = 0; i < sets.size(); ++i)
        if (sets[i]->label() != names[i] || sets[i]->count() != months.size())
            return false;
    for (qsizetype i = 0; i < sets.size(); ++i)
        for (qsizetype month = 0; month < months.size(); ++month) {
            // values[i] belongs to set i, because names and values were built in the same order as
            // the existing sets.
            const double value = (*values[std::size_t(i)])[std::size_t(month)];
            // An unchanged bar is not drawn again.
            if (sets[i]->at(month) != value)
                sets[i]->replace(month, value);
        }
    // The scale is applied again only when some part of it differs.
    if (valueAxis->min() != scale.Min || valueAxis->max() != scale.Max
        || valueAxis->tickCount() != scale.TickCount
        || valueAxis->labelFormat() != scale.LabelFormat())
        ApplyValueAxisScale(*valueAxis, scale);
    return true;
}

} // namespace

void ShowTotalsChart(QChart &chart, const std::vector<TMonthTotals> &months, bool income,
    bool expenses, const TOverviewTexts &texts, const std::vector<TExtraBars> &extra)
{
    // With neither flow chosen, the chart is emptied, axes included.
    if (!income && !expenses) {
        clearChart(chart);
        return;
    }
    QStringList labels;
    std::vector<double> inflows;
    std::vector<double> outflows;
    double highest = 0;
    for (const TMonthTotals &month : months) {
        labels << month.Label;
        inflows.push_back(month.Inflow);
        outflows.push_back(month.Outflow);
        // Only the chosen flows set the top of the axis. For example, with income hidden, an
        // inflow of 5000 beside an outflow of 3000 gives 3000.
        highest = std::max({ highest, income ? month.Inflow : 0, expenses ? month.Outflow : 0 });
    }
    QStringList names;
    std::vector<const std::vector<double> *> values;
    if (income) {
        names << texts.Income;
        values.push_back(&inflows);
    }
    if (expenses) {
        names << texts.Expenses;
        values.push_back(&outflows);
    }
    for (const TExtraBars &bars : extra) {
        // Extra sets whose length differs from the months are skipped here and again below, so
        // names, values and sets keep the same order.
        if (bars.Values.size() != months.size())
            continue;
        names << bars.Name;
        values.push_back(&bars.Values);
        for (double value : bars.Values)
            highest = std::max(highest, value);
    }
    const TValueAxisScale scale = ValueAxisScale(0, highest);
    // When the chart already shows these sets over these months, only the values and the axis
    // change. Otherwise the chart is rebuilt from empty.
    if (updateTotalsChart(chart, labels, names, values, scale))
        return;

    clearChart(chart);
    auto *series = new QBarSeries;
    if (income)
        series->append(barSet(texts.Income, QColor(0, 128, 0)));
    if (expenses)
        series->append(barSet(texts.Expenses, QColor(255, 0, 0)));
    for (const TExtraBars &bars : extra) {
        if (bars.Values.size() != months.size())
            continue;
        auto *set = new QBarSet(bars.Name);
        set->setColor(bars.Color);
        set->setBorderColor(bars.BorderColor);
        series->append(set);
    }
    // Set i is filled from values[i], since sets were appended in the order the names were
    // collected.
    const QList<QBarSet *> sets = series->barSets();
    for (qsizetype i = 0; i < sets.size(); ++i)
        for (double value : *values[std::size_t(i)])
            *sets[i] << value;
    series->setLabelsVisible(false);
    chart.addSeries(series);

    auto *monthAxis = new QBarCategoryAxis;
    monthAxis->append(labels);
    monthAxis->setGridLineVisible(false);
    chart.addAxis(monthAxis, Qt::AlignBottom);
    series->attachAxis(monthAxis);
    // Labels too wide for their month stand upright instead of being cut.
    QObject::connect(&chart, &QChart::plotAreaChanged, monthAxis,
        [monthAxis](const QRectF &area) { FitCategoryLabels(*monthAxis, area.width()); });
    // Fitted once now, because the signal fires only on later changes of the plot area.
    FitCategoryLabels(*monthAxis, chart.plotArea().width());
    auto *valueAxis = new QValueAxis;
    ApplyValueAxisScale(*valueAxis, scale);
    valueAxis->setGridLineColor(QColor(224, 224, 224));
    // Thousands separators and the decimal sign as the user writes them.
    chart.setLocalizeNumbers(true);
    chart.addAxis(valueAxis, Qt::AlignLeft);
    series->attachAxis(valueAxis);
}

std::vector<TMonthTotals> ReadTotalsOverview(Tdm &dm, TDateTime calendarDate)
{
    // The query belongs to the data module. runQuery binds it to the twelve months, and First puts
    // it on its first row, where TakeMonthTotals starts reading.
    TQuery &query = *dm.quRunTotalReport;
    const TControlsDisabled quiet(query);
    runQuery(query, TotalsOverviewRange(calendarDate));
    query.First();
    return TakeMonthTotals(query, MonthNumberOf(calendarDate));
}

// ---- Expenses overview ----------------------------------------------------------

TDateRange ExpensesPieRange(TDateTime calendarDate, TPiePeriod period)
{
    // Every period ends on the first day of the month after the calendar's month.
    const TDateTime monthStart = MonthNumberStart(MonthNumberOf(calendarDate));
    const TDateTime end = MonthNumberStart(MonthNumberOf(calendarDate) + 1);
    switch (period) {
    case TPiePeriod::YearToDate:
        return { EncodeDate(YearOf(calendarDate), 1, 1), end };
    // For example, for a calendar date in March 2024, 365 days before 1 March falls in March 2023,
    // so the range starts on 1 April 2023: twelve whole months.
    case TPiePeriod::Last12Months:
        // The month after the one that holds the day 365 days earlier.
        return { MonthNumberStart(MonthNumberOf(monthStart - 365) + 1), end };
    // The current month falls through to the range from monthStart.
    case TPiePeriod::CurrentMonth:
        break;
    }
    return { monthStart, end };
}

QString ExpensesPieTitle(
    TDateTime calendarDate, const TPieChoice &choice, const TOverviewTexts &texts)
{
    const QString separator = QStringLiteral(", ");
    // The title is texts.ExpensesFor, then, for example, "March, 2024", then the period unless it
    // is the current month, then the grouping.
    QString title = texts.ExpensesFor + QLatin1Char(' ')
        + QLocale().monthName(MonthOf(calendarDate), QLocale::LongFormat) + separator
        + QString::number(YearOf(calendarDate));
    if (choice.Period == TPiePeriod::YearToDate)
        title += separator + texts.YearToDate;
    else if (choice.Period == TPiePeriod::Last12Months)
        title += separator + texts.Last12Months;
    title += separator
        + (choice.Grouping == TPieGrouping::Groups ? texts.ByGroups : texts.ByCategories);
    return title;
}

QString ExpensesPieSql(TPieGrouping grouping)
{
    // Rows of typeid 2 are left out, as ReadExpensesPie counts them as income. inflow-outflow is
    // negative for spending, which BuildExpensesPie negates. The left join keeps transactions
    // without a matching category, under a null group name.
    if (grouping == TPieGrouping::Groups)
        return QStringLiteral(
            "SELECT c.groupname, sum(t.inflow-t.outflow) AS expense FROM transactions t left "
            "join categories c on c.catid=t.catid where t.typeid<>2 and t.tdate >= :from_date "
            "and t.tdate < :to_date group by c.groupname");
    return QStringLiteral(
        "SELECT t.catid, sum(t.inflow-t.outflow) AS expense FROM transactions t where "
        "t.typeid<>2 and t.tdate >= :from_date and t.tdate < :to_date group by t.catid");
}

TExpensesPie BuildExpensesPie(Tdm &dm, TDataSet &rows, const TPieChoice &choice, double income,
    double expense, const TOverviewTexts &texts)
{
    TExpensesPie pie;
    pie.SpendingName = texts.Expenses;
    pie.OverspendingName = texts.Income;
    pie.Income = income;
    pie.Expense = expense;
    TColorCounter colors(dm.MaxColorUsed);
    // Beside a net income slice only nine spenders are shown on their own.
    const int limit = income > expense ? 9 : 10;
    int shown = 0;
    double other = 0;
    for (rows.First(); !rows.IsEmpty() && !rows.Eof(); rows.Next()) {
        const double value = -rows.FieldByName(QStringLiteral("expense"))->AsFloat();
        // Refunds that outweigh the spending leave nothing to show.
        if (value > 0) {
            TPieSlice slice = choice.Grouping == TPieGrouping::Groups
                ? groupSlice(rows, colors, texts, value)
                : categorySlice(dm, rows, colors, texts, value);
            if (choice.All || shown < limit)
                pie.Spending.push_back(slice);
            else
                other += value;
            // Every positive row counts toward the limit, including those merged into Other.
            ++shown;
        }
    }
    // Only the colours used by slices are recorded. The colours taken below for Other and the
    // overspending pie are handed out again on the next pie.
    dm.MaxColorUsed = colors.Last();
    if (other != 0)
        pie.Spending.push_back({ texts.Other, colors.Next(), other });
    // For example, income 3000 against expense 2000 adds a net income slice of 1000 in the window
    // colour. Income 2000 against expense 2500 instead makes a second pie of 2000 income and 500
    // overspent. Equal amounts add neither.
    if (income > expense)
        pie.Spending.push_back({ texts.NetIncome, ToQColor(clWindow), income - expense });
    if (expense > income) {
        pie.Overspending.push_back({ texts.Income, colors.Next(), income });
        pie.Overspending.push_back({ texts.Overspent, colors.Next(), expense - income });
    }
    return pie;
}

TExpensesPie ReadExpensesPie(
    Tdm &dm, TDateTime calendarDate, const TPieChoice &choice, const TOverviewTexts &texts)
{
    TQuery &query = *dm.quExpensesPieChart;
    const TControlsDisabled quiet(query);
    // Closed first, so the SQL and fields can be replaced below.
    query.Close();
    const TDateRange range = ExpensesPieRange(calendarDate, choice.Period);

    double income = 0;
    double expense = 0;
    // Typeid 2 rows sum into income and all other rows into expense. Expense is negated so
    // spending reads as positive. Both totals stay zero when the query cannot be prepared or
    // returns no row.
    if (const std::unique_ptr<TQuery> totals = dm.GetDataSetPrepare(
            QStringLiteral("SELECT sum(iif(typeid=2,inflow-outflow,0.00)) as income, "
                           "sum(iif(typeid=2,0.00,inflow-outflow)) AS expense FROM transactions "
                           "t where tdate >= :from_date and tdate < :to_date"),
            range.From, range.To);
        totals && !totals->IsEmpty()) {
        income = totals->Fields(0)->AsFloat();
        expense = -totals->Fields(1)->AsFloat();
    }

    // The two groupings give different columns: the old ones must go.
    query.SetSQL(ExpensesPieSql(choice.Grouping));
    query.ClearFields();
    runQuery(query, range);
    query.SortOnFields(QStringLiteral("expense"));
    query.First();
    TExpensesPie pie = BuildExpensesPie(dm, query, choice, income, expense, texts);
    pie.Title = ExpensesPieTitle(calendarDate, choice, texts);
    return pie;
}

// Without values, the mark shows the share of the total: 250 of 1000 gives "25 %", and a zero
// total gives "0 %".
QString PieSliceMark(const TPieSlice &slice, double total, bool withValue)
{
    if (withValue)
        return slice.Label + QLatin1Char(' ') + FormatFloat(kValueFormat, slice.Value);
    const double percent = total > 0 ? slice.Value * 100 / total : 0;
    return slice.Label + QLatin1Char(' ') + FormatFloat(QStringLiteral("##0.##"), percent)
        + QStringLiteral(" %");
}

// The amount comes first, then two spaces, then the label, so amounts start the legend lines.
QString PieLegendText(const TPieSlice &slice)
{
    return FormatFloat(kValueFormat, slice.Value) + QStringLiteral("  ") + slice.Label;
}

void ShowExpensesChart(QChart &chart, const TExpensesPie &pie, int sheetSize)
{
    clearChart(chart);
    chart.setTitle(pie.Title);
    QFont titleFont = chart.titleFont();
    titleFont.setBold(true);
    chart.setTitleFont(titleFont);
    chart.legend()->setAlignment(Qt::AlignRight);
    QPieSeries *spending
        = newPie(pie.SpendingName, pie.Spending, pieShare(chart, sheetSize / 6, sheetSize), false);
    chart.addSeries(spending);
    const QList<QLegendMarker *> markers = chart.legend()->markers(spending);
    // Markers are relabelled in slice order, and only as far as both lists reach.
    for (qsizetype i = 0; i < markers.size() && i < qsizetype(pie.Spending.size()); ++i)
        markers[i]->setLabel(PieLegendText(pie.Spending[std::size_t(i)]));
    if (pie.Overspending.empty())
        return;
    // With a second pie, the spending pie moves left to 0.4 of the width and the small pie sits at
    // the upper right.
    spending->setHorizontalPosition(0.4);
    QPieSeries *overspending = newPie(
        pie.OverspendingName, pie.Overspending, pieShare(chart, sheetSize / 10, sheetSize), true);
    overspending->setHorizontalPosition(0.78);
    overspending->setVerticalPosition(0.26);
    chart.addSeries(overspending);
    // The legend lists the spending only.
    for (QLegendMarker *marker : chart.legend()->markers(overspending))
        marker->setVisible(false);
}

// ---- Value axes ------------------------------------------------------------------

QString TValueAxisScale::LabelFormat() const { return QStringLiteral("%.%1f").arg(Decimals); }

// The step is 1, 2 or 5 times a power of ten, the smallest such at or above the rough step. For
// example, 0 to 4321 with maxSteps 5 gives rough 864.2, power 100, fraction 8.642, so step 1000:
// Min 0, Max 5000, 6 ticks, 0 decimals.
TValueAxisScale ValueAxisScale(double low, double high, int maxSteps)
{
    constexpr double kCent = 0.01;
    if (low > high)
        std::swap(low, high);
    // A single value is widened to include zero, and 0 alone becomes 0 to 1, so log10 never sees a
    // zero range.
    if (low == high) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
        if (low == high)
            high = 1;
    }
    // A maxSteps below 1 is treated as 1.
    const double rough = (high - low) / std::max(maxSteps, 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    double step = power * (fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10);
    // Steps never go below one cent. For example, 0 to 0.02 over 5 steps gives rough 0.004,
    // rounded up to 0.005, then raised to 0.01.
    step = std::max(step, kCent);
    // The slack keeps a bound that is a whole number of steps from gaining one.
    constexpr double kSlack = 1e-9;
    TValueAxisScale scale;
    const double first = std::floor(low / step + kSlack);
    const double last = std::ceil(high / step - kSlack);
    scale.Min = first * step;
    scale.Max = last * step;
    // Both bounds carry a tick, so 0 to 5000 in steps of 1000 gives 6 ticks.
    scale.TickCount = int(std::lround(last - first)) + 1;
    // Decimals follow the step: 0.01 gives ceil(2 - slack) = 2, and 0.5 gives 1.
    scale.Decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - kSlack));
    return scale;
}

void ApplyValueAxisScale(QValueAxis &axis, const TValueAxisScale &scale)
{
    // Fixed ticks make the axis draw exactly TickCount ticks over the range.
    axis.setTickType(QValueAxis::TicksFixed);
    axis.setRange(scale.Min, scale.Max);
    axis.setTickCount(scale.TickCount);
    axis.setLabelFormat(scale.LabelFormat());
}

// The visible area of the view is scaled to the page, keeping its proportions, centred across and
// aligned to the top. For example, an 800x400 view on a 1000x1000 page is drawn at 1000x500 from
// the page's top.
void RenderChartPage(QChartView &view, QPainter &painter, const QRect &page)
{
    const QRect source = view.viewport()->rect();
    // An empty view or page draws nothing, which also keeps the scaling away from zero sizes.
    if (source.isEmpty() || page.isEmpty())
        return;
    const QSizeF fitted = QSizeF(source.size()).scaled(QSizeF(page.size()), Qt::KeepAspectRatio);
    const QRectF target(page.left() + (page.width() - fitted.width()) / 2, page.top(),
        fitted.width(), fitted.height());
    view.render(&painter, target, source, Qt::IgnoreAspectRatio);
}
