// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/budget_against_actual.h"

#include "base/format_float.h"
#include "data/csv_export.h"
#include "data/data_module.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Heading texts of the CSV columns, looked up through dm.Text in ExportBudgetAgainstActual.
enum TextId {
    idYearMonth = 30008,
    idCategory = 30004,
    idGroup = 30010,
    idType = 30011,
    idBudget = 30451,
    idActual = 30455,
    idLeft = 30456,
};

// Used for the plan and left amounts of both the table and the CSV, so the two show the same text.
const QString kAmountFormat = QStringLiteral(",0.00;-,0.00;0.00");

// A line is kept for a plan, even one of 0, or for any money moved.
bool movedOrPlanned(const TBudgetLine &line) { return line.Planned || line.Actual != 0; }

// Sums the month lines per category in first-seen order: plans Jan 100, Feb none and Mar 50 give
// 150; when no month plans, the sum stays none.
std::vector<TBudgetLine> wholeYear(Tdm &dm, int year)
{
    std::vector<TBudgetLine> lines;
    QHash<int, std::size_t> byCategory;
    for (const std::vector<TBudgetLine> &month : BudgetYear(dm, year))
        for (const TBudgetLine &line : month) {
            auto found = byCategory.constFind(line.CategoryId);
            if (found == byCategory.constEnd()) {
                // The index is stored rather than a reference, because push_back may move the
                // elements.
                found = byCategory.insert(line.CategoryId, lines.size());
                TBudgetLine first = line;
                // The copy keeps the category's names and type but starts from zero, so its own
                // month is added just below like the others.
                first.Planned.reset();
                first.Actual = 0;
                lines.push_back(first);
            }
            TBudgetLine &sum = lines[*found];
            if (line.Planned)
                sum.Planned = sum.Planned.value_or(0) + *line.Planned;
            sum.Actual += line.Actual;
        }
    return lines;
}

} // namespace

bool BudgetLineBefore(const TBudgetLine &a, const TBudgetLine &b)
{
    // Type compares as a number and group by plain string order; only the category name compares
    // by the locale.
    if (a.CategoryType != b.CategoryType)
        return a.CategoryType < b.CategoryType;
    if (a.GroupName != b.GroupName)
        return a.GroupName < b.GroupName;
    return a.CategoryName.localeAwareCompare(b.CategoryName) < 0;
}

std::vector<TBudgetLine> BudgetAgainstActual(Tdm &dm, int year, int month)
{
    std::vector<TBudgetLine> lines
        = month == 0 ? wholeYear(dm, year) : BudgetMonth(dm, year, month);
    // Filtering before sorting keeps the sort to the lines the report shows.
    std::erase_if(lines, [](const TBudgetLine &line) { return !movedOrPlanned(line); });
    // The report starts a group whenever type or group changes, so each must
    // come in one run.
    std::stable_sort(lines.begin(), lines.end(), BudgetLineBefore);
    return lines;
}

void FillBudgetAgainstActualTable(TDataSet &data, const std::vector<TBudgetLine> &lines)
{
    // Fields are made only on the first fill; AppendRecord's nine values must match this order.
    if (data.FieldCount() == 0) {
        data.AddField(QStringLiteral("ctypeid"), TFieldType::ftInteger);
        data.AddField(QStringLiteral("groupname"), TFieldType::ftString, 255);
        data.AddField(QStringLiteral("name"), TFieldType::ftString, 255);
        data.AddField(QStringLiteral("planned"), TFieldType::ftFloat);
        data.AddField(QStringLiteral("actual"), TFieldType::ftFloat);
        data.AddField(QStringLiteral("left"), TFieldType::ftFloat);
        data.AddField(QStringLiteral("plannedshown"), TFieldType::ftString, 40);
        data.AddField(QStringLiteral("leftshown"), TFieldType::ftString, 40);
        data.AddField(QStringLiteral("used"), TFieldType::ftString, 20);
    }
    if (!data.Active())
        data.Open();
    // Rows of an earlier fill are removed, so each call replaces the table.
    data.EmptyTable();
    for (const TBudgetLine &line : lines) {
        // A plan of 0 is a plan: it prints as 0.00, a missing one as blank.
        const QString planned
            = line.Planned ? FormatFloat(kAmountFormat, *line.Planned) : QString();
        const QString left = line.Planned ? FormatFloat(kAmountFormat, line.Left()) : QString();
        // The used share shows only for a plan above 0, rounded to whole percent: a share of 0.756
        // prints "76 %".
        const QString used = line.Planned && *line.Planned > 0
            ? QStringLiteral("%1 %").arg(std::lround(line.UsedShare() * 100))
            : QString();
        data.AppendRecord({ line.CategoryType, line.GroupName, line.CategoryName,
            line.Planned ? QVariant(*line.Planned) : QVariant(), line.Actual, line.Left(), planned,
            left, used });
    }
    // Puts the cursor on the first line before a report reads the table.
    data.First();
}

QString BudgetPeriodText(int year, int month)
{
    // Zero-padded: year 2026 and month 3 give "2026/03", and year 5 gives "0005".
    const QString yearText = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    return month == 0 ? yearText
                      : QStringLiteral("%1/%2").arg(yearText).arg(month, 2, 10, QLatin1Char('0'));
}

void ExportBudgetAgainstActual(Tdm &dm, const QString &fileName, int year, int month)
{
    TCSVExportFile file(fileName);
    file.WriteLine({ dm.Text(idYearMonth), dm.Text(idCategory), dm.Text(idGroup), dm.Text(idType),
        dm.Text(idBudget), dm.Text(idActual), dm.Text(idLeft) });
    // Computed once, since every row has the same period.
    const QString period = Tdm::PrepareCSVValue(BudgetPeriodText(year, month));
    // A spreadsheet reads a plan of 0 apart from none only when 0 is written.
    auto planAmount = [](std::optional<double> value) {
        return value ? Tdm::PrepareCSVValue(FormatFloat(kAmountFormat, *value)) : QString();
    };
    for (const TBudgetLine &line : BudgetAgainstActual(dm, year, month))
        file.WriteLine({ period, Tdm::PrepareCSVValue(line.CategoryName),
            Tdm::PrepareCSVValue(line.GroupName), QString::number(line.CategoryType),
            planAmount(line.Planned), Tdm::PrepareCSVValue(FormatCSVAmount(line.Actual)),
            planAmount(line.Planned ? std::optional<double>(line.Left()) : std::nullopt) });
    file.Close();
}
