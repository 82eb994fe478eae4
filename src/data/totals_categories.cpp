// SPDX-License-Identifier: GPL-3.0-or-later
// The category summary of the Categories page, its detail (the transactions
// of the selected category) and the parameters of the three summary reports.
#include "base/format_float.h"
#include "data/data_module.h"
#include "data/query.h"
#include "data/totals_dates.h"
#include "data/totals_sql.h"

#include <QLocale>
#include <QScopeGuard>

namespace {

// Three sections, for positive, negative and zero values; the third is a blank, so a zero amount
// shows as an empty cell.
const QString kMoneyFormat = QStringLiteral(",0.00;-,0.00; ");
// The main window finds the year-to-date columns by this tag.
constexpr int kYearToDateTag = 100;

// The pattern "0.##" drops trailing zeros, so 12.50 gives "12.5" and 12.00 gives "12"; the filter
// compares numbers in this form.
QString filterNumberText(double value) { return FormatFloat(QStringLiteral("0.##"), value); }

} // namespace

// The summaries are built from one set of fields in grid column order. Only the Categories page
// and the reports pass withGroup, which adds groupname. The year-to-date columns get
// kYearToDateTag.
TQuery *Tdm::createCategorySummary(const QString &name, const QString &sql, bool withGroup)
{
    // dbConnection is declared after this member; only its address is kept here.
    auto *query = new TQuery(&dbConnection, name, this);
    query->SetSQL(sql);
    // Such a field stays in the data set for code to read but gets no grid column.
    auto hidden = [query](const char *field, TFieldType type, int size = 0) {
        query->AddField(QLatin1String(field), type, size)->Visible = false;
    };
    auto money = [query](const char *field, int tag = 0) {
        TField *added = query->AddField(QLatin1String(field), TFieldType::ftBCD);
        added->DisplayFormat = kMoneyFormat;
        added->Tag = tag;
        return added;
    };
    hidden("catid", TFieldType::ftInteger);
    query->AddField(QStringLiteral("ctypeid"), TFieldType::ftInteger);
    if (withGroup)
        query->AddField(QStringLiteral("groupname"), TFieldType::ftString, 31);
    query->AddField(QStringLiteral("name"), TFieldType::ftString, 31)->DisplayWidth = 50;
    hidden("backcolor", TFieldType::ftString, 31);
    // A category with no transactions comes only from the SQL's zero row, and its count shows
    // blank rather than 0.
    query->AddField(QStringLiteral("tcount"), TFieldType::ftInteger)->DisplayFormat
        = QStringLiteral("0;-0; ");
    money("inflow");
    money("outflow");
    money("inflowYTD", kYearToDateTag);
    money("outflowYTD", kYearToDateTag);
    // Only the Categories page shows the net; the reports leave it out.
    money("YTDNet", kYearToDateTag)->Visible = name == QLatin1String("quCategories");
    return query;
}

TQuery *Tdm::createCategoriesSummary()
{
    TQuery *query = createCategorySummary(
        QStringLiteral("quCategories"), TotalsSql::CategoriesWithPlans(false), /*withGroup=*/true);
    // The shown month's plan: blank where a category has none, 0.00 for a plan of nothing.
    query->AddField(QStringLiteral("budget"), TFieldType::ftBCD)->DisplayFormat
        = QStringLiteral(",0.00;-,0.00;0.00");
    for (const char *name : { "spent", "budgetleft" })
        query->AddField(QLatin1String(name), TFieldType::ftBCD)->DisplayFormat = kMoneyFormat;
    // The grid shows the category type's name instead of its stored number.
    query->FieldByName(QStringLiteral("ctypeid"))->OnGetText
        = [this](const TField &, const QVariant &value) { return GetCTypeIdName(value.toInt()); };
    query->OnFilterRecord = [this](TDataSet &D) { return quCategoriesFilterRecord(D); };
    // The detail follows the selected category.
    connect(query, &TDataSet::currentChanged, this, [this] { followSelectedCategory(); });
    // Both signals are hooked, so the detail follows a move to another row and also a reload of
    // the rows.
    connect(query, &TDataSet::layoutReset, this, [this] { followSelectedCategory(); });
    return query;
}

TQuery *Tdm::createCategoriesColorSummary()
{
    TQuery *query = createCategorySummary(QStringLiteral("quCategoriesColor"),
        TotalsSql::CategoriesColor(false), /*withGroup=*/false);
    query->FieldByName(QStringLiteral("ctypeid"))->OnGetText
        = [this](const TField &, const QVariant &value) { return GetCTypeIdName(value.toInt()); };
    return query;
}

// The report SQL maps the type to its own codes, so the text comes from GetCTypeIdNameInReport
// rather than the page's GetCTypeIdName.
TQuery *Tdm::createReportSummary(const QString &name)
{
    TQuery *query
        = createCategorySummary(name, TotalsSql::MonthlyReport(false), /*withGroup=*/true);
    query->FieldByName(QStringLiteral("ctypeid"))->OnGetText =
        [](const TField &, const QVariant &value) { return GetCTypeIdNameInReport(value.toInt()); };
    return query;
}

// No fields are declared here: they come from the query when it opens, and applyTransCatDisplay
// labels and formats them after each open.
TQuery *Tdm::createTransCat()
{
    auto *query = new TQuery(&dbConnection, QStringLiteral("quTransCat"), this);
    query->SetSQL(TotalsSql::TransCat());
    return query;
}

// With an empty filter every row passes. Otherwise a row passes when its lower-cased name contains
// the filter, or, if the filter reads as a number, when inflow or outflow starts with it. Example:
// the filter "12.5" passes 12.57 but not 125; the filter "12" passes both.
bool Tdm::quCategoriesFilterRecord(TDataSet &D)
{
    const QString &filter = Filters[veCategories];
    if (filter.isEmpty())
        return true;
    if (D.FieldByName(QStringLiteral("name"))->AsString().toLower().contains(filter))
        return true;
    QLocale locale;
    // Group separators are refused, so in a locale that groups with commas, "1,5" is not a number
    // and only the name test applies.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool isNumber = false;
    const double number = locale.toDouble(filter, &isNumber);
    if (!isNumber)
        return false;
    const QString wanted = filterNumberText(number);
    for (const char *name : { "inflow", "outflow" }) {
        const TField *amount = D.FieldByName(QLatin1String(name));
        if (!amount->IsNull() && filterNumberText(amount->AsFloat()).startsWith(wanted))
            return true;
    }
    return false;
}

// A catid below 0 means keep the current category, read before the requery. The filter is off
// while the rows are fetched and is restored before locating.
void Tdm::RefreshCategories(int catid)
{
    if (!CheckConnection())
        return;
    setSummaryParameters();

    quCategories->DisableControls();
    // The guard re-enables the controls on every way out, including the early return and an
    // exception.
    const auto enable = qScopeGuard([this] { quCategories->EnableControls(); });
    const bool filtered = quCategories->Filtered();
    quCategories->SetFiltered(false);
    if (quCategories->Active()) {
        if (catid < 0 && !quCategories->IsEmpty())
            catid = quCategories->FieldByName(QStringLiteral("catid"))->AsInteger();
        quCategories->Requery();
    } else {
        quCategories->Open();
    }
    if (filtered)
        quCategories->SetFiltered(true);
    LocateCategory(catid);

    // The detail spans the same whole months as the summary's month columns.
    const TMonthRange range = WholeMonthsOf(FromDate, ToDate);
    PrepareDataSet(quTransCat, range.Start, range.End);
    RefreshTransCat(0);
}

// The month columns cover the whole shown months. Year to date starts on the 1st of January of
// FromDate's year. The last-12-months report goes back 365 days from the first shown month's 1st,
// which lands on the 1st or 2nd of that month a year earlier. Its next month start begins the
// window eleven months before the first shown month.
void Tdm::setSummaryParameters()
{
    const TMonthRange range = WholeMonthsOf(FromDate, ToDate);
    const TDateTime yearStart = EncodeDate(YearOf(FromDate), 1, 1);
    const TDateTime twelveMonthsStart = NextMonthStartOf(range.Start - 365);
    for (TQuery *summary :
        { quCategories, quCategoriesColor, quMonthlyReport, quLast12MonthsReport }) {
        for (const char *name : { "from_date1", "from_date2", "from_date3" })
            RefreshParameter(summary, QLatin1String(name), TFieldType::ftDate, range.Start);
        RefreshParameter(summary, QStringLiteral("to_date"), TFieldType::ftDate, range.End);
        RefreshParameter(summary, QStringLiteral("from_date"), TFieldType::ftDate,
            summary == quLast12MonthsReport ? twelveMonthsStart : yearStart);
    }
}

void Tdm::RefreshTransCat(int tid)
{
    if (!CheckConnection())
        return;
    quTransCat->DisableControls();
    const auto enable = qScopeGuard([this] { quTransCat->EnableControls(); });
    setTransCatCategory();
    if (quTransCat->Active())
        quTransCat->Requery();
    else
        quTransCat->Open();
    applyTransCatDisplay();
    if (tid > 0)
        quTransCat->Locate(QStringLiteral("tid"), tid);
}

// With the categories closed or empty, the parameter becomes null. A change counts when the values
// differ or only one of them is null; the result lets followSelectedCategory skip a needless
// requery.
bool Tdm::setTransCatCategory()
{
    QVariant catid;
    if (quCategories->Active() && !quCategories->IsEmpty())
        catid = quCategories->FieldByName(QStringLiteral("catid"))->Value();
    TParam &param = quTransCat->ParamByName(QStringLiteral("catid"));
    const bool changed = param.Value != catid || param.Value.isNull() != catid.isNull();
    param.DataType = TFieldType::ftInteger;
    param.Value = catid;
    return changed;
}

void Tdm::followSelectedCategory()
{
    // An unopened detail is left alone; RefreshCategories opens it with the right period.
    if (!CheckConnection() || !quTransCat->Active() || !setTransCatCategory())
        return;
    quTransCat->Requery();
}

void Tdm::applyTransCatDisplay()
{
    // FindField is used, so a column the query lacks is skipped.
    static const std::pair<const char *, int> labels[]
        = { { "tdate", 30003 }, { "notes", 30005 }, { "inflow", 30006 }, { "outflow", 30007 } };
    for (const auto &[name, id] : labels)
        if (TField *field = quTransCat->FindField(QLatin1String(name)))
            field->DisplayLabel = Text(id);
    for (const char *name : { "inflow", "outflow" })
        if (TField *field = quTransCat->FindField(QLatin1String(name)))
            field->DisplayFormat = kMoneyFormat;
}
