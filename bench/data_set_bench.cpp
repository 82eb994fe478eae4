// SPDX-License-Identifier: GPL-3.0-or-later
// The transactions grid's table at the size of a long-kept budget: 100 000
// rows sorted, filtered by the search box, searched for an id and loaded.
#include "base/date_time.h"
#include "base/format_float.h"
#include "data/data_set.h"

#include <QLocale>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

constexpr int kRowCount = 100000;

void DefineTransactionFields(TDataSet &table)
{
    table.AddField("tid", TFieldType::ftInteger);
    table.AddField("tdate", TFieldType::ftDateTime);
    table.AddField("name", TFieldType::ftString, 31);
    table.AddField("notes", TFieldType::ftString, 200);
    table.AddField("inflow", TFieldType::ftBCD)->DisplayFormat = ",0.00;-,0.00; ";
    table.AddField("outflow", TFieldType::ftBCD)->DisplayFormat = ",0.00;-,0.00; ";
    table.AddField("atid", TFieldType::ftInteger);
    table.AddField("catid", TFieldType::ftInteger);
    table.AddField("typeid", TFieldType::ftWord);
    table.AddField("reference", TFieldType::ftString, 63);
    table.AddField("account", TFieldType::ftString, 24);
}

// Rows as the period query gives them: by date, ten years of a household's
// spending with imported bank references on most of them.
std::vector<TDataSet::Row> MakeRows()
{
    const QStringList categories = { "Groceries", "Rent", "Salary", "Car: Fuel", "Car: Repairs",
        "Utilities", "Phone", "Internet", "Dining out", "Clothing", "Health", "Insurance", "Gifts",
        "Holidays", "Books", "Garden", "Pets", "Interest", "Refunds", "Taxes" };
    const QStringList payees = { "SUPERMARKET", "Corner Shop", "Fuel Station 24", "City Power Co",
        "Mobile Operator", "Cafe Rosa", "Pharmacy", "Hardware Store", "Bookshop",
        "Online Marketplace", "Employer Ltd", "Landlord", "Vet Clinic", "Airline" };
    const QStringList words = { "weekly", "shopping", "monthly", "payment", "card", "transfer",
        "for", "the", "kids", "school", "birthday", "present", "repair", "invoice", "food" };
    std::mt19937 random(20240315);
    auto pick = [&random](const QStringList &list) {
        return list[std::uniform_int_distribution<int>(0, list.size() - 1)(random)];
    };

    std::vector<TDataSet::Row> rows;
    rows.reserve(kRowCount);
    const TDateTime firstDay = EncodeDate(2014, 1, 1);
    for (int i = 0; i < kRowCount; ++i) {
        const int category = std::uniform_int_distribution<int>(0, categories.size() - 1)(random);
        const bool income = category == 2 || category == 17 || category == 18;
        const double amount
            = std::round(std::exponential_distribution<double>(1 / 60.0)(random) * 100) / 100;
        QString notes = pick(payees);
        const int wordCount = std::uniform_int_distribution<int>(0, 6)(random);
        for (int w = 0; w < wordCount; ++w)
            notes += QLatin1Char(' ') + pick(words);
        const bool imported = i % 5 != 0;
        rows.push_back({ i + 1, firstDay + i * 3650.0 / kRowCount, categories[category], notes,
            income ? amount : 0.0, income ? 0.0 : amount, i % 17 == 0 ? i / 17 : 0, category + 1,
            income ? 2 : 1, imported ? QStringLiteral("FITID%1").arg(9000000 + i * 7) : QString(),
            QString() });
    }
    return rows;
}

std::unique_ptr<TDataSet> MakeLoadedTable()
{
    auto table = std::make_unique<TDataSet>("tmTransactions");
    DefineTransactionFields(*table);
    table->Open();
    table->DisableControls();
    for (TDataSet::Row &row : MakeRows())
        table->AppendRecord(std::move(row));
    table->EnableControls();
    return table;
}

TDataSet &SharedTable()
{
    static const std::unique_ptr<TDataSet> table = MakeLoadedTable();
    return *table;
}

// The search box's row test: the text in category name or notes, or the
// search number at the start of an amount. The number is read from the search
// text once per search, not once per row, and the joined text is lower-cased
// in a reused buffer (QString::toLower alone costs more than the rest).
struct TSearch {
    explicit TSearch(const QString &filter)
        : text(filter)
    {
        bool isNumber = false;
        const double number = QLocale().toDouble(filter, &isNumber);
        if (isNumber)
            writtenNumber = FormatFloat(QStringLiteral("0.##"), number);
    }

    bool Matches(const QString &name, const QString &notes, double inflow, double outflow) const
    {
        searched.clear();
        const QLatin1String joint("_@_");
        searched.append(name).append(joint).append(notes).append(joint);
        LowerInPlace(searched);
        if (searched.contains(text))
            return true;
        if (writtenNumber.isEmpty())
            return false;
        return FormatFloat(QStringLiteral("0.##"), inflow).startsWith(writtenNumber)
            || FormatFloat(QStringLiteral("0.##"), outflow).startsWith(writtenNumber);
    }

    // Lower-cases ASCII letters directly and leaves any other text to
    // QString::toLower, so the result is the same as toLower's.
    static void LowerInPlace(QString &text)
    {
        char16_t *unit = reinterpret_cast<char16_t *>(text.data());
        for (const char16_t *end = unit + text.size(); unit != end; ++unit) {
            if (*unit >= 0x80) {
                text = std::move(text).toLower();
                return;
            }
            if (*unit >= u'A' && *unit <= u'Z')
                *unit += u'a' - u'A';
        }
    }

    QString text;
    QString writtenNumber; // empty when the search text is no number
    mutable QString searched;
};

void BM_SortOnDateAndName(benchmark::State &state)
{
    TDataSet &table = SharedTable();
    for (auto _ : state) {
        state.PauseTiming();
        table.SortOnFields("notes"); // out of date order again
        state.ResumeTiming();
        table.SortOnFields("tdate;name");
    }
    state.SetItemsProcessed(state.iterations() * kRowCount);
}
BENCHMARK(BM_SortOnDateAndName)->Unit(benchmark::kMillisecond);

void BM_SortOnNotesDescending(benchmark::State &state)
{
    TDataSet &table = SharedTable();
    for (auto _ : state) {
        state.PauseTiming();
        table.SortOnFields("tid"); // the load order
        state.ResumeTiming();
        table.SortOnFields("notes", false, true);
    }
    state.SetItemsProcessed(state.iterations() * kRowCount);
}
BENCHMARK(BM_SortOnNotesDescending)->Unit(benchmark::kMillisecond);

// Switching the filter off and on tests every row again, as a new search text does.
void SearchFilter(benchmark::State &state, const QString &filter)
{
    TDataSet &table = SharedTable();
    const TField *name = table.FieldByName("name");
    const TField *notes = table.FieldByName("notes");
    const TField *inflow = table.FieldByName("inflow");
    const TField *outflow = table.FieldByName("outflow");
    const TSearch search(filter);
    table.OnFilterRecord = [&](TDataSet &) {
        return search.Matches(
            name->AsString(), notes->AsString(), inflow->AsFloat(), outflow->AsFloat());
    };
    int shown = 0;
    for (auto _ : state) {
        table.DisableControls();
        table.SetFiltered(false);
        table.SetFiltered(true);
        table.EnableControls();
        shown = table.RecordCount();
    }
    table.SetFiltered(false);
    table.OnFilterRecord = nullptr;
    state.counters["shown"] = shown;
    state.SetItemsProcessed(state.iterations() * kRowCount);
}

void BM_FilterByText(benchmark::State &state) { SearchFilter(state, "food"); }
BENCHMARK(BM_FilterByText)->Unit(benchmark::kMillisecond);

void BM_FilterByAmount(benchmark::State &state) { SearchFilter(state, "12"); }
BENCHMARK(BM_FilterByAmount)->Unit(benchmark::kMillisecond);

// The data set's own share of a filter pass: the handler only reads the fields.
void BM_FilterFieldReadsOnly(benchmark::State &state)
{
    TDataSet &table = SharedTable();
    const TField *name = table.FieldByName("name");
    const TField *notes = table.FieldByName("notes");
    const TField *inflow = table.FieldByName("inflow");
    const TField *outflow = table.FieldByName("outflow");
    table.OnFilterRecord = [&](TDataSet &) {
        return name->AsString().size() + notes->AsString().size() > 30
            || inflow->AsFloat() > outflow->AsFloat();
    };
    for (auto _ : state) {
        table.SetFiltered(false);
        table.SetFiltered(true);
    }
    table.SetFiltered(false);
    table.OnFilterRecord = nullptr;
    state.SetItemsProcessed(state.iterations() * kRowCount);
}
BENCHMARK(BM_FilterFieldReadsOnly)->Unit(benchmark::kMillisecond);

void BM_LocateTid(benchmark::State &state)
{
    TDataSet &table = SharedTable();
    table.SortOnFields("tid");
    int target = kRowCount - 10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Locate("tid", target));
        target = target == kRowCount - 10 ? kRowCount - 11 : kRowCount - 10;
    }
}
BENCHMARK(BM_LocateTid)->Unit(benchmark::kMillisecond);

void BM_LoadAllRows(benchmark::State &state)
{
    TDataSet table("tmTransactions");
    DefineTransactionFields(table);
    const std::vector<TDataSet::Row> rows = MakeRows();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TDataSet::Row> copies = rows;
        table.Close();
        state.ResumeTiming();
        table.DisableControls();
        table.Open();
        for (TDataSet::Row &row : copies)
            table.AppendRecord(std::move(row));
        table.EnableControls();
    }
    state.SetItemsProcessed(state.iterations() * kRowCount);
}
BENCHMARK(BM_LoadAllRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
