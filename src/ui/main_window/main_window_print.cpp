// SPDX-License-Identifier: GPL-3.0-or-later
// The printed reports of the main window: the transactions of the shown
// period and the category summaries, each laid out from its template over
// one data set of the data module and shown in the report preview.
#include "data/colors.h"
#include "data/data_module.h"
#include "data/query.h"
#include "data/totals_dates.h"
#include "reports/report_layout.h"
#include "reports/report_preview.h"
#include "reports/report_template_reader.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/category_marker.h"
#include "ui/widgets/search_box.h"

#include <QLocale>
#include <QPalette>

namespace {

// Texts of the window's table that reports show under a variable's name.
const std::pair<const char *, int> kWindowTextVariables[] = {
    { "Transactions", 29075 },
    { "Total", 29130 },
    { "PageN", 29131 },
    { "of", 29132 },
    { "Total by group", 29133 },
    { "Total by type", 29134 },
    { "Grand Total", 29135 },
    { "Monthly Summary", 29097 },
    { "Monthly Summary by Categories", 29096 },
    { "ReportTitleCategoriesColor", 29095 },
};

// Column titles, as the data module names its fields.
const std::pair<const char *, int> kDataTextVariables[] = {
    { "DateH", 30003 },
    { "Category", 30004 },
    { "Notes", 30005 },
    { "In", 30006 },
    { "Out", 30007 },
    { "Group", 30010 },
    { "CountN", 30012 },
    { "YTD In", 30043 },
    { "YTD Net", 30044 },
    { "YTD Out", 30045 },
};

// Builds each printed report from a named template over one data set of the data module, then
// shows it in a modal preview. The summary reports first reopen or re-run their query and sort it,
// so that the rows of a group lie together; the other reports print their data set as it stands.
// While the template is laid out, ShowReport keeps the data set in FReportData and hands two
// callbacks to the layout. GetReportValue supplies the values of named variables, and
// reportBeforePrint fills the colour shape from the current row of the colour summary.
constexpr int kTextTransactions = 29075;
constexpr int kTextYearToDate = 29078;
constexpr int kTextLast12Months = 29094;
constexpr int kTextSearchFor = 29081;
constexpr int kTextTotalsFrom = 29121;
constexpr int kTextType = 29123;
constexpr int kTextMonthlySummaryCategories = 29096;
constexpr int kTextMonthlySummary = 29097;
constexpr int kTextMonthlySummaryByColor = 29095;

// "March, 2011": the full month name, a comma and the year.
QString MonthAndYear(TDateTime date)
{
    // The year is padded with leading zeros to four digits, so year 987 prints as 0987.
    return QStringLiteral("%1, %2")
        .arg(QLocale().standaloneMonthName(MonthOf(date), QLocale::LongFormat))
        .arg(YearOf(date), 4, 10, QLatin1Char('0'));
}

// The start of the last twelve months up to date's month: the first day of
// the month after the one that holds the day 365 days before the first day
// of date's month.
TDateTime Last12MonthsStart(TDateTime date) { return NextMonthStartOf(MonthStartOf(date) - 365); }

} // namespace

void TfmMain::PrintTransactions()
{
    ShowReport(Text(kTextTransactions), QStringLiteral("REP_TRANSACTIONS"), FDm.tmTransactions);
}

void TfmMain::PrintCategories()
{
    // The categories query is printed as it stands, without the re-run and sort that the summaries
    // below get.
    ShowReport(Text(kTextMonthlySummaryCategories), QStringLiteral("REP_CATEGORIES_LITE"),
        FDm.quCategories);
}

void TfmMain::PrintSummary()
{
    // Same title and data set as PrintCategories, but laid out from a different template.
    ShowReport(Text(kTextMonthlySummaryCategories), QStringLiteral("REP_CATEGORIES_SIMPLE"),
        FDm.quCategories);
}

void TfmMain::PrintSummaryByGroup()
{
    // Rows are ordered by type, then group name, then name, after the query is re-run or opened.
    if (!prepareReportSummary(FDm.quMonthlyReport, QStringLiteral("ctypeid,groupname,name")))
        return;
    ShowReport(Text(kTextMonthlySummary), QStringLiteral("REP_CATEGORIES"), FDm.quMonthlyReport);
}

void TfmMain::PrintSummaryByGroupLast12Months()
{
    if (!prepareReportSummary(FDm.quLast12MonthsReport, QStringLiteral("ctypeid,groupname,name")))
        return;
    ShowReport(Text(kTextLast12Months), QStringLiteral("REP_CATEGORIES_12MONTHS"),
        FDm.quLast12MonthsReport);
}

void TfmMain::PrintSummaryByColor()
{
    if (!prepareReportSummary(FDm.quCategoriesColor, QStringLiteral("backcolor,name")))
        return;
    ShowReport(Text(kTextMonthlySummaryByColor), QStringLiteral("REP_CATEGORIES_GROUP"),
        FDm.quCategoriesColor);
}

bool TfmMain::prepareReportSummary(TQuery *query, const QString &sortFields)
{
    // Returns false, and nothing is printed, when no budget file is connected or the query is
    // missing.
    if (!FDm.CheckConnection() || !query)
        return false;
    // An open query is re-run so that it reflects the latest data; a closed query is opened.
    if (query->Active())
        Tdm::RequeryDataset(query);
    else
        query->Open();
    // A re-run gives the rows in the query's order again, so the sort that
    // makes the report's groups is applied every time.
    query->SortOnFields(sortFields);
    return true;
}

void TfmMain::ShowReport(const QString &description, const QString &resourceName, TDataSet *dataSet)
{
    if (!FDm.CheckConnection() || !dataSet)
        return;
    TControlsDisabled disabled(*dataSet);
    // FReportData lets GetReportValue read the current row of the data set being laid out. It is
    // cleared once layout ends, before the preview opens, and also on an exception before that
    // exception is rethrown, so it never outlives this call.
    FReportData = dataSet;
    TReportCallbacks callbacks;
    callbacks.GetValue
        = [this](const QString &name, QString &value) { return GetReportValue(name, value); };
    callbacks.BeforePrint
        = [this](const TReportItem &item, TLaidItem &laid) { reportBeforePrint(item, laid); };
    try {
        TReportDocument document
            = BuildReport(LoadReportTemplate(resourceName), *dataSet, callbacks);
        document.title = description;
        FReportData = nullptr;
        TReportPreview preview(std::move(document), this);
        // The document is moved into the preview, which runs modally.
        preview.exec();
    } catch (...) {
        FReportData = nullptr;
        throw;
    }
}

void TfmMain::reportBeforePrint(const TReportItem &item, TLaidItem &laid)
{
    // Only the item named ColorShape is coloured, and only while the colour summary query is open.
    if (item.name != QLatin1String("ColorShape") || !FDm.quCategoriesColor->Active())
        return;
    const TField *backcolor = FDm.quCategoriesColor->FindField(QStringLiteral("backcolor"));
    const QString text = backcolor ? backcolor->AsString() : QString();
    // A missing backcolor field or empty text leaves the window colour.
    TColor color = clWindow;
    if (!text.isEmpty())
        TextToColor(text, color);
    // ToQColor resolves the colour against this window's palette.
    laid.fill = ToQColor(color, palette());
}

bool TfmMain::GetReportValue(const QString &name, QString &value)
{
    // Names are looked up in order: window texts first, then the data module's column titles, then
    // the computed names below. An unknown name returns false and leaves value unchanged.
    for (const auto &[variable, id] : kWindowTextVariables)
        if (name == QLatin1String(variable)) {
            value = Text(id);
            return true;
        }
    for (const auto &[variable, id] : kDataTextVariables)
        if (name == QLatin1String(variable)) {
            value = FDm.Text(id);
            return true;
        }
    const TDateTime month = CalendarDate();
    if (name == QLatin1String("period")) {
        // Example: a shown day prints as its short date, and a month prints as "March, 2011". A
        // search for rent then appends the search-for text followed by "rent" in quotes.
        value = DoubleClickDay ? FormatShortDate(DoubleClickDate) : MonthAndYear(month);
        const QString search = edSearchTransactions->SearchText();
        if (!search.isEmpty())
            value += QStringLiteral(", %1 \"%2\"").arg(Text(kTextSearchFor), search);
    } else if (name == QLatin1String("period1")) {
        value = MonthAndYear(month);
    } else if (name == QLatin1String("period2")) {
        // Example: with the calendar in March 2011 this gives "March, 2011, " followed by the
        // totals-from text and "April, 2010". 1 March 2011 less 365 days is 1 March 2010, and the
        // next month begins on 1 April 2010.
        value = QStringLiteral("%1, %2 %3")
                    .arg(MonthAndYear(month), Text(kTextTotalsFrom),
                        MonthAndYear(Last12MonthsStart(month)));
    } else if (name == QLatin1String("ctypeidname")) {
        // The type comes from the current row of the data set being laid out; with no such data
        // set, or no ctypeid field, type 0 is named.
        const TField *type
            = FReportData ? FReportData->FindField(QStringLiteral("ctypeid")) : nullptr;
        value = QStringLiteral("%1: %2").arg(
            Text(kTextType), Tdm::GetCTypeIdNameInReport(type ? type->AsInteger() : 0));
    } else if (name == QLatin1String("ReportTitleCategoriesYTD")) {
        value = QStringLiteral("%1 ( %2)")
                    .arg(Text(kTextMonthlySummaryCategories), Text(kTextYearToDate));
    } else if (name == QLatin1String("ReportTitleCategoriesLast12")) {
        value = QStringLiteral("%1 ( %2)")
                    .arg(Text(kTextMonthlySummaryCategories), Text(kTextLast12Months));
    } else {
        return false;
    }
    return true;
}
