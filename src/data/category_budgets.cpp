// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/category_budgets.h"

#include "data/data_module.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using TParams = std::vector<std::pair<QString, QVariant>>;

// Text id of the name given to the line that gathers flows of no known category.
constexpr int kUnknownCategoryText = 30020;

// Money is stored to four decimals, as every amount of the file.
double stored(double amount) { return std::round(amount * 10000) / 10000; }

// Four-digit year and two-digit month, zero-padded, so comparing as text against the month column
// and date prefixes follows time order.
QString monthText(int year, int month)
{
    return QStringLiteral("%1-%2")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'));
}

// Year and month of the row, (0, 0) for the every-month plan.
using TPeriod = std::pair<int, int>;

// One category's rows: the (0, 0) row as EveryMonth, every other row keyed by its year and month.
// For prefers the month's own amount, then EveryMonth, else none.
struct TCategoryPlans {
    std::optional<double> EveryMonth;
    QMap<TPeriod, double> Months;
    std::optional<double> For(int year, int month) const
    {
        const auto found = Months.constFind({ year, month });
        return found != Months.constEnd() ? std::optional<double>(*found) : EveryMonth;
    }
};

// where is appended to a fixed SELECT and params are bound by name, so callers choose which rows
// come back; a row counts as the every-month plan only when both year and month are 0.
QHash<int, TCategoryPlans> readPlans(Tdm &dm, const QString &where, const TParams &params)
{
    QHash<int, TCategoryPlans> plans;
    TStatement statement(dm.dbConnection,
        QStringLiteral("SELECT catid, byear, bmonth, amount FROM category_budgets WHERE ") + where);
    for (const auto &[name, value] : params)
        statement.Bind(name, value);
    while (statement.Step()) {
        // operator[] makes an empty entry on a category's first row.
        TCategoryPlans &plan = plans[statement.ColumnValue(0).toInt()];
        const int year = statement.ColumnValue(1).toInt();
        const int month = statement.ColumnValue(2).toInt();
        const double amount = statement.ColumnValue(3).toDouble();
        if (year == 0 && month == 0)
            plan.EveryMonth = amount;
        else
            plan.Months.insert({ year, month }, amount);
    }
    return plans;
}

// Delete then insert keeps at most one row per category, year and month; no amount leaves just the
// delete, removing that plan. Amounts are rounded to four decimals. No transaction of its own:
// commands wrap several calls in one.
void writePlan(Tdm &dm, int categoryId, int year, int month, std::optional<double> amount)
{
    const TParams key { { QStringLiteral(":catid"), categoryId },
        { QStringLiteral(":byear"), year }, { QStringLiteral(":bmonth"), month } };
    dm.dbConnection.Execute(QStringLiteral("DELETE FROM category_budgets WHERE catid=:catid AND "
                                           "byear=:byear AND bmonth=:bmonth"),
        key);
    if (amount) {
        TParams row = key;
        row.emplace_back(QStringLiteral(":amount"), stored(*amount));
        dm.dbConnection.Execute(QStringLiteral("INSERT INTO category_budgets (catid, byear, "
                                               "bmonth, amount) VALUES (:catid, :byear, :bmonth, "
                                               ":amount)"),
            row);
    }
    dm.Dirty = true;
}

// Inflow and outflow of each category in the months from first (year * 12 +
// month - 1) on, count months; keyed by month offset, then catid.
struct TFlows {
    double In = 0;
    double Out = 0;
};
using TMonthFlows = std::vector<QHash<int, TFlows>>;

// Months are numbered year * 12 + month - 1, so first = Y * 12 + 10 with count 3 covers November
// and December of Y and January of Y + 1, last / 12 giving Y + 1.
TMonthFlows readFlows(Tdm &dm, int first, int count)
{
    TMonthFlows flows(count);
    const int last = first + count - 1;
    const QString from = monthText(first / 12, first % 12 + 1);
    const QString to = monthText(last / 12, last % 12 + 1);
    // The month figures hold what the summaries show; without them (a file
    // that cannot take them) the transactions are read.
    const bool figures = dm.dbConnection.TableExists(QStringLiteral("month_totals"));
    TStatement statement(dm.dbConnection,
        figures ? QStringLiteral("SELECT month, catid, sum(inflow)/10000.0, sum(outflow)/10000.0 "
                                 "FROM month_totals WHERE month >= :from AND month <= :to GROUP "
                                 "BY month, catid")
                : QStringLiteral("SELECT substr(tdate,1,7), catid, sum(inflow), sum(outflow) FROM "
                                 "transactions WHERE tdate >= :from AND tdate < :to||'-32' GROUP "
                                 "BY 1, 2"));
    statement.Bind(QStringLiteral(":from"), from);
    statement.Bind(QStringLiteral(":to"), to);
    while (statement.Step()) {
        const QString month = statement.ColumnValue(0).toString();
        // Turns the year-month key back into an offset from first; rows outside the range are
        // skipped.
        const int index = month.left(4).toInt() * 12 + month.mid(5, 2).toInt() - 1 - first;
        if (index < 0 || index >= count)
            continue;
        TFlows &sum = flows[index][statement.ColumnValue(1).toInt()];
        sum.In += statement.ColumnValue(2).toDouble();
        sum.Out += statement.ColumnValue(3).toDouble();
    }
    return flows;
}

struct TCategoryRow {
    int Id = 0;
    QString Name;
    int Type = 0;
    QString Group;
};

// Reads every category, then orders them; stable_sort keeps the query's order for rows equal on
// all keys, and Type is compared by its numeric value.
std::vector<TCategoryRow> readCategories(Tdm &dm)
{
    std::vector<TCategoryRow> rows;
    TStatement statement(
        dm.dbConnection, QStringLiteral("SELECT catid, name, typeid, groupname FROM categories"));
    while (statement.Step())
        rows.push_back({ statement.ColumnValue(0).toInt(), statement.ColumnValue(1).toString(),
            statement.ColumnValue(2).toInt(), statement.ColumnValue(3).toString() });
    // Groups by name (categories without one last), expenses before income,
    // then the names.
    std::stable_sort(rows.begin(), rows.end(), [](const TCategoryRow &a, const TCategoryRow &b) {
        if (a.Group.isEmpty() != b.Group.isEmpty())
            return b.Group.isEmpty();
        if (const int c = a.Group.compare(b.Group, Qt::CaseInsensitive))
            return c < 0;
        if (a.Type != b.Type)
            return a.Type < b.Type;
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

// Spent for an expense category (refunds come back in), received for income.
double actualOf(int type, const TFlows &flows)
{
    // Can go negative: an expense with 100 out and 120 refunded in gives -20.
    return type == ctpIncome ? flows.In - flows.Out : flows.Out - flows.In;
}

// Always returns count month vectors, empty when there is no connection, so BudgetMonth can take
// front(). Categories, plans and flows are each read once for the whole range.
std::vector<std::vector<TBudgetLine>> budgetMonths(Tdm &dm, int first, int count)
{
    std::vector<std::vector<TBudgetLine>> months(count);
    if (!dm.CheckConnection())
        return months;
    const std::vector<TCategoryRow> categories = readCategories(dm);
    const int last = first + count - 1;
    // The every-month rows are asked for apart from the range, since (0, 0) maps to offset -1.
    const QHash<int, TCategoryPlans> plans = readPlans(dm,
        QStringLiteral("(byear=0 AND bmonth=0) OR (byear*12+bmonth-1 BETWEEN :first AND :last)"),
        { { QStringLiteral(":first"), first }, { QStringLiteral(":last"), last } });
    const TMonthFlows flows = readFlows(dm, first, count);
    // 1-based position of the group in dm.CategoryGroups, matched case-insensitively; 0 when not
    // found, the same as no group.
    auto groupId = [&dm](const QString &name) {
        for (int i = 0; i < dm.CategoryGroups.size(); ++i)
            if (dm.CategoryGroups[i].compare(name, Qt::CaseInsensitive) == 0)
                return i + 1;
        return 0;
    };
    // Ids of existing categories; flows under any other catid, 0 included, go to the unknown line.
    QHash<int, bool> known;
    for (const TCategoryRow &category : categories)
        known.insert(category.Id, true);
    for (int i = 0; i < count; ++i) {
        const int ym = first + i;
        std::vector<TBudgetLine> &lines = months[i];
        lines.reserve(categories.size() + 1);
        for (const TCategoryRow &category : categories) {
            TBudgetLine line;
            line.CategoryId = category.Id;
            line.CategoryName = category.Name;
            line.CategoryType = category.Type;
            line.GroupName = category.Group;
            line.GroupId = category.Group.isEmpty() ? 0 : groupId(category.Group);
            // A category with no plan rows keeps Planned empty.
            if (const auto plan = plans.constFind(category.Id); plan != plans.constEnd())
                line.Planned = plan->For(ym / 12, ym % 12 + 1);
            // value() gives zero flows when the category had no transactions that month.
            line.Actual = actualOf(category.Type, flows[i].value(category.Id));
            lines.push_back(line);
        }
        // Transactions without a category, or of one deleted since, count as
        // the summaries count them: as unknown spending, with no plan.
        TFlows unknown;
        bool any = false;
        for (auto flow = flows[i].constBegin(); flow != flows[i].constEnd(); ++flow)
            if (!known.contains(flow.key())) {
                unknown.In += flow->In;
                unknown.Out += flow->Out;
                any = true;
            }
        // Appended after every category, with CategoryId and GroupId 0 and no plan, and only when
        // such flows exist.
        if (any) {
            TBudgetLine line;
            line.CategoryName = dm.Text(kUnknownCategoryText);
            line.CategoryType = ctpExpense;
            line.Actual = actualOf(ctpExpense, unknown);
            lines.push_back(line);
        }
    }
    return months;
}

// Holds a TUndoStep of kind Change on dm.History for as long as a command's local lives, so each
// command's writes are made inside it.
class TPlanStep {
public:
    explicit TPlanStep(Tdm &dm)
        : FStep(dm.History, TUndoKind::Change)
    {
    }

private:
    TUndoStep FStep;
};

} // namespace

// Example: a plan of 200 with 150 spent gives 0.75; refunds beyond spending (Actual below 0) give
// 0 rather than a negative share.
double TBudgetLine::UsedShare() const
{
    if (!Planned)
        return 0;
    if (*Planned <= 0)
        return Actual > 0 ? std::numeric_limits<double>::infinity() : 0;
    return std::max(0.0, Actual / *Planned);
}

// Reads only the category's every-month row and its row for that month; nullopt without a
// connection or when neither exists.
std::optional<double> PlannedAmount(Tdm &dm, int categoryId, int year, int month)
{
    if (!dm.CheckConnection())
        return std::nullopt;
    const QHash<int, TCategoryPlans> plans = readPlans(dm,
        QStringLiteral("catid=:catid AND ((byear=0 AND bmonth=0) OR (byear=:byear AND "
                       "bmonth=:bmonth))"),
        { { QStringLiteral(":catid"), categoryId }, { QStringLiteral(":byear"), year },
            { QStringLiteral(":bmonth"), month } });
    const auto found = plans.constFind(categoryId);
    return found == plans.constEnd() ? std::nullopt : found->For(year, month);
}

// No row gives a null QVariant and so nullopt.
std::optional<double> EveryMonthPlan(Tdm &dm, int categoryId)
{
    if (!dm.CheckConnection())
        return std::nullopt;
    const QVariant value = dm.dbConnection.QueryValue(
        QStringLiteral("SELECT amount FROM category_budgets WHERE catid=:catid AND byear=0 AND "
                       "bmonth=0"),
        { { QStringLiteral(":catid"), categoryId } });
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

// Year and month 0 address the every-month row; no amount deletes it.
void SetEveryMonthPlan(Tdm &dm, int categoryId, std::optional<double> amount)
{
    if (!dm.CheckConnection())
        return;
    const TPlanStep step(dm);
    writePlan(dm, categoryId, 0, 0, amount);
}

// The range check keeps this path from writing the (0, 0) every-month row.
void SetMonthPlan(Tdm &dm, int categoryId, int year, int month, std::optional<double> amount)
{
    if (!dm.CheckConnection() || month < 1 || month > 12 || year < 1)
        return;
    const TPlanStep step(dm);
    writePlan(dm, categoryId, year, month, amount);
}

// year < 1 answers false, so the every-month row is never reported as an override; the month
// itself is not range-checked.
bool HasMonthOverride(Tdm &dm, int categoryId, int year, int month)
{
    if (!dm.CheckConnection() || year < 1)
        return false;
    return !dm.dbConnection
                .QueryValue(QStringLiteral("SELECT 1 FROM category_budgets WHERE catid=:catid AND "
                                           "byear=:byear AND bmonth=:bmonth"),
                    { { QStringLiteral(":catid"), categoryId }, { QStringLiteral(":byear"), year },
                        { QStringLiteral(":bmonth"), month } })
                .isNull();
}

// One month at offset year * 12 + month - 1; budgetMonths always gives at least that one vector.
std::vector<TBudgetLine> BudgetMonth(Tdm &dm, int year, int month)
{
    return std::move(budgetMonths(dm, year * 12 + month - 1, 1).front());
}

std::vector<std::vector<TBudgetLine>> BudgetYear(Tdm &dm, int year)
{
    // year * 12 is January's offset.
    return budgetMonths(dm, year * 12, 12);
}

// nullopt when no expense line has a plan; the unknown line never has one, so it never counts.
// Negative when plans are overspent.
std::optional<double> ExpensePlanLeft(Tdm &dm, int year, int month)
{
    std::optional<double> left;
    for (const TBudgetLine &line : BudgetMonth(dm, year, month))
        if (line.CategoryType == ctpExpense && line.Planned)
            left = left.value_or(0) + line.Left();
    return left;
}

// Actual sums every expense line, the unknown line included, while Planned sums only lines with a
// plan.
TPlanAgainstActual ExpensePlanAgainstActual(Tdm &dm, int year, int month)
{
    TPlanAgainstActual result;
    for (const TBudgetLine &line : BudgetMonth(dm, year, month)) {
        if (line.CategoryType != ctpExpense)
            continue;
        result.Actual += line.Actual;
        if (line.Planned) {
            result.Planned += *line.Planned;
            result.HasPlan = true;
        }
    }
    return result;
}

// The previous year is read before the undo step and transaction begin. Each category with a
// non-zero actual in a month gets that month's override, clamped at 0; months with zero actual
// keep whatever they had, and the unknown line is skipped through its CategoryId 0.
void FillPlansFromLastYearsActuals(Tdm &dm, int year)
{
    if (!dm.CheckConnection())
        return;
    const std::vector<std::vector<TBudgetLine>> last = BudgetYear(dm, year - 1);
    const TPlanStep step(dm);
    TTransactionScope transaction(dm.dbConnection);
    for (int month = 1; month <= 12; ++month)
        for (const TBudgetLine &line : last[month - 1])
            if (line.CategoryId > 0 && line.Actual != 0)
                writePlan(dm, line.CategoryId, year, month, std::max(0.0, line.Actual));
    transaction.Commit();
}

void CopyPlansFromPreviousMonth(Tdm &dm, int year, int month)
{
    if (!dm.CheckConnection())
        return;
    // Offset of the month before: for January, year * 12 - 1 yields previous / 12 = year - 1 and
    // previous % 12 + 1 = 12, December.
    const int previous = year * 12 + month - 2;
    const QHash<int, TCategoryPlans> plans = readPlans(dm,
        QStringLiteral("(byear=0 AND bmonth=0) OR (byear=:y1 AND bmonth=:m1) OR (byear=:y2 AND "
                       "bmonth=:m2)"),
        { { QStringLiteral(":y1"), previous / 12 }, { QStringLiteral(":m1"), previous % 12 + 1 },
            { QStringLiteral(":y2"), year }, { QStringLiteral(":m2"), month } });
    const TPlanStep step(dm);
    TTransactionScope transaction(dm.dbConnection);
    // Only categories with some row among those read appear. A previous month without a plan
    // leaves this month alone, and a month already showing the same amount is skipped.
    for (auto plan = plans.constBegin(); plan != plans.constEnd(); ++plan) {
        const std::optional<double> before = plan->For(previous / 12, previous % 12 + 1);
        if (!before || plan->For(year, month) == before)
            continue;
        // Where the every-month plan gives the same, no override is needed.
        writePlan(dm, plan.key(), year, month, plan->EveryMonth == before ? std::nullopt : before);
    }
    transaction.Commit();
}

// The shown amount is read before every row of the category, every-month plan and overrides alike,
// is deleted; when the month had no plan, the category ends up with none at all.
void MakePlanEveryMonth(Tdm &dm, int categoryId, int year, int month)
{
    if (!dm.CheckConnection())
        return;
    const std::optional<double> plan = PlannedAmount(dm, categoryId, year, month);
    const TPlanStep step(dm);
    TTransactionScope transaction(dm.dbConnection);
    dm.dbConnection.Execute(QStringLiteral("DELETE FROM category_budgets WHERE catid=:catid"),
        { { QStringLiteral(":catid"), categoryId } });
    writePlan(dm, categoryId, 0, 0, plan);
    transaction.Commit();
}

// The undo step begins before the reads. Example: with an every-month plan of 100, entering
// 100.00001 rounds to 100 at four decimals and removes the month's own row instead of writing one;
// a category with overrides but no every-month plan gets another override.
void SetShownMonthPlan(Tdm &dm, int categoryId, int year, int month, std::optional<double> amount)
{
    if (!dm.CheckConnection() || month < 1 || month > 12 || year < 1)
        return;
    const TPlanStep step(dm);
    const std::optional<double> everyMonth = EveryMonthPlan(dm, categoryId);
    const bool own = HasMonthOverride(dm, categoryId, year, month);
    // No amount deletes the month's own row when it has one, otherwise the every-month row.
    if (!amount) {
        writePlan(dm, categoryId, own ? year : 0, own ? month : 0, std::nullopt);
        return;
    }
    const bool first = !everyMonth
        && dm.dbConnection
               .QueryValue(QStringLiteral("SELECT 1 FROM category_budgets WHERE catid=:catid"),
                   { { QStringLiteral(":catid"), categoryId } })
               .isNull();
    if (first)
        writePlan(dm, categoryId, 0, 0, amount);
    else if (everyMonth && stored(*everyMonth) == stored(*amount))
        writePlan(dm, categoryId, year, month, std::nullopt);
    else
        writePlan(dm, categoryId, year, month, amount);
}

// No replacement, or the same category, means the plans are simply deleted. Nothing changes when
// the replaced category has no rows, so the replacement's plans stay as they were.
void MoveCategoryPlans(Tdm &dm, int fromId, int toId)
{
    if (toId <= 0 || toId == fromId) {
        DeleteCategoryPlans(dm, fromId);
        return;
    }
    const QHash<int, TCategoryPlans> plans = readPlans(dm, QStringLiteral("catid IN (:from, :to)"),
        { { QStringLiteral(":from"), fromId }, { QStringLiteral(":to"), toId } });
    if (!plans.contains(fromId))
        return;
    const TCategoryPlans from = plans.value(fromId);
    const TCategoryPlans to = plans.value(toId);
    // The replacement plans for each month what both planned together.
    auto sum = [](std::optional<double> a, std::optional<double> b) -> std::optional<double> {
        if (!a && !b)
            return std::nullopt;
        return a.value_or(0) + b.value_or(0);
    };
    TCategoryPlans merged;
    merged.EveryMonth = sum(from.EveryMonth, to.EveryMonth);
    // Each period comes from one side's overrides, so at least one For gives a value and *sum is
    // defined; a period in both lists is inserted twice with the same value. Example: from plans
    // 50 every month, to plans 30 for one month only; merged gives 50 every month and 80 for that
    // month.
    QList<TPeriod> periods = from.Months.keys() + to.Months.keys();
    for (const TPeriod &period : periods)
        merged.Months.insert(period,
            *sum(from.For(period.first, period.second), to.For(period.first, period.second)));
    // Both categories' rows are removed before the merged plans are written under toId; no
    // transaction or undo step is opened here.
    dm.dbConnection.Execute(
        QStringLiteral("DELETE FROM category_budgets WHERE catid IN (:from, :to)"),
        { { QStringLiteral(":from"), fromId }, { QStringLiteral(":to"), toId } });
    writePlan(dm, toId, 0, 0, merged.EveryMonth);
    for (auto month = merged.Months.constBegin(); month != merged.Months.constEnd(); ++month)
        writePlan(dm, toId, month.key().first, month.key().second, *month);
}

// Removes every row of the category, the every-month plan included, with no connection check or
// undo step here.
void DeleteCategoryPlans(Tdm &dm, int categoryId)
{
    dm.dbConnection.Execute(QStringLiteral("DELETE FROM category_budgets WHERE catid=:catid"),
        { { QStringLiteral(":catid"), categoryId } });
}
