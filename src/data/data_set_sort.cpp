// SPDX-License-Identifier: GPL-3.0-or-later
// Stable multi-field sort. The sort keys are read out of the cells once, so
// that comparing two rows neither converts nor allocates; rows are ordered
// through small entries that carry a summary of the first key in place.
#include "data/data_set.h"
#include "data/data_set_private.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <functional>
#include <stdexcept>

namespace {

constexpr qsizetype kUnitsPerChunk = 4;

// Four UTF-16 units of a text from unit `first` on, packed so that comparing
// the numbers orders as comparing the units; missing units count as 0.
quint64 PackedUnits(QStringView text, qsizetype first)
{
    quint64 packed = 0;
    for (qsizetype i = first; i < first + kUnitsPerChunk; ++i)
        packed = (packed << 16) | (i < text.size() ? text[i].unicode() : 0u);
    return packed;
}

template <typename T> int Order(const T &x, const T &y) { return x < y ? -1 : (y < x ? 1 : 0); }

// The keys of one field for every stored row; a null cell sorts before every
// value.
class TSortColumn {
public:
    TSortColumn(const TField &field, const std::vector<TDataSet::Impl::Record> &records,
        Qt::CaseSensitivity caseSensitivity);

    int Compare(int a, int b) const;
    // A summary of a row's key: a smaller summary means a smaller key, equal
    // summaries say nothing.
    quint64 OrderKey(int row) const;

    // Texts compared unit by unit can also be ordered chunk by chunk.
    bool OrdersByChunks() const
    {
        return FKind == TValueKind::Text && FCaseSensitivity == Qt::CaseSensitive;
    }
    quint64 Chunk(int row, int level) const
    {
        return FNull[row] ? 0 : PackedUnits(FTexts[row], level * kUnitsPerChunk);
    }
    qsizetype Length(int row) const { return FNull[row] ? -1 : FTexts[row].size(); }

private:
    TValueKind FKind;
    Qt::CaseSensitivity FCaseSensitivity;
    std::vector<char> FNull;
    std::vector<qint64> FIntegers;
    std::vector<double> FNumbers;
    std::vector<QStringView> FTexts;
    std::deque<QString> FConvertedTexts; // texts of cells that hold no QString
};

TSortColumn::TSortColumn(const TField &field, const std::vector<TDataSet::Impl::Record> &records,
    Qt::CaseSensitivity caseSensitivity)
    : FKind(ValueKindOf(field.DataType()))
    , FCaseSensitivity(caseSensitivity)
{
    const int index = field.Index();
    const std::size_t count = records.size();
    FNull.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        FNull[i] = !records[i].values[index].isValid();

    switch (FKind) {
    case TValueKind::Integer:
        FIntegers.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            FIntegers[i] = FNull[i] ? 0 : StoredInteger(records[i].values[index]);
        break;
    case TValueKind::Number:
        FNumbers.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            FNumbers[i] = FNull[i] ? 0.0 : StoredNumber(records[i].values[index]);
        break;
    case TValueKind::Text:
    case TValueKind::Other:
        FTexts.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (FNull[i])
                continue;
            const QVariant &cell = records[i].values[index];
            FTexts[i] = cell.typeId() == QMetaType::QString
                ? *static_cast<const QString *>(cell.constData())
                : FConvertedTexts.emplace_back(cell.toString());
        }
        FKind = TValueKind::Text;
        break;
    }
}

int TSortColumn::Compare(int a, int b) const
{
    if (FNull[a] || FNull[b])
        return Order(!FNull[a], !FNull[b]);
    switch (FKind) {
    case TValueKind::Integer:
        return Order(FIntegers[a], FIntegers[b]);
    case TValueKind::Number:
        return Order(FNumbers[a], FNumbers[b]);
    case TValueKind::Text:
    case TValueKind::Other:
        break;
    }
    return FTexts[a].compare(FTexts[b], FCaseSensitivity);
}

quint64 TSortColumn::OrderKey(int row) const
{
    constexpr quint64 kSignBit = quint64(1) << 63;
    if (FNull[row])
        return 0;
    switch (FKind) {
    case TValueKind::Integer:
        return static_cast<quint64>(FIntegers[row]) ^ kSignBit;
    case TValueKind::Number: {
        // IEEE bits ordered as the numbers: negatives flipped, positives above them.
        const double number = FNumbers[row] == 0 ? 0.0 : FNumbers[row];
        const quint64 bits = std::bit_cast<quint64>(number);
        return bits & kSignBit ? ~bits : bits | kSignBit;
    }
    case TValueKind::Text:
    case TValueKind::Other:
        break;
    }
    // Case-folded order is not unit order: no summary then.
    return OrdersByChunks() ? Chunk(row, 0) : 0;
}

struct TSortEntry {
    quint64 key;
    int position;
    bool ends; // chunk sorting: the text ends within the present chunk
};

class TRowSorter {
public:
    TRowSorter(const std::vector<TSortColumn> &columns, bool descending)
        : FColumns(columns)
        , FDescending(descending)
    {
    }

    void Sort(std::vector<TSortEntry> &entries) const
    {
        if (FColumns.front().OrdersByChunks())
            SortByChunks(entries);
        else
            SortByComparison(entries);
    }

private:
    // Descending reverses each comparison; equal rows keep their order either way.
    bool Before(int result) const { return FDescending ? result > 0 : result < 0; }

    int CompareFrom(std::size_t firstColumn, int a, int b) const
    {
        for (std::size_t column = firstColumn; column < FColumns.size(); ++column)
            if (const int result = FColumns[column].Compare(a, b))
                return result;
        return 0;
    }

    void SortByComparison(std::vector<TSortEntry> &entries) const
    {
        for (TSortEntry &entry : entries)
            entry.key = FColumns.front().OrderKey(entry.position);
        std::stable_sort(entries.begin(), entries.end(), [this](const auto &a, const auto &b) {
            if (a.key != b.key)
                return Before(Order(a.key, b.key));
            return Before(CompareFrom(0, a.position, b.position));
        });
    }

    void SortByChunks(std::vector<TSortEntry> &entries) const;

    const std::vector<TSortColumn> &FColumns;
    bool FDescending;
};

// Orders by the first text four units at a time, so that each text is read a
// few times in all instead of at every comparison. Texts that share all
// units so far are ordered by the next chunk; a text that ends comes before
// the longer ones it begins (a null before everything), as in unit order.
void TRowSorter::SortByChunks(std::vector<TSortEntry> &entries) const
{
    const TSortColumn &text = FColumns.front();
    const auto keyBefore = [this](const TSortEntry &a, const TSortEntry &b) {
        if (a.key != b.key)
            return Before(Order(a.key, b.key));
        return Before(Order(!a.ends, !b.ends));
    };
    const auto endedBefore = [this, &text](const TSortEntry &a, const TSortEntry &b) {
        const qsizetype lengthA = text.Length(a.position);
        const qsizetype lengthB = text.Length(b.position);
        if (lengthA != lengthB)
            return Before(Order(lengthA, lengthB));
        return Before(CompareFrom(1, a.position, b.position));
    };
    const auto sameGroup = [](const TSortEntry &a, const TSortEntry &b) {
        return a.key == b.key && a.ends == b.ends;
    };

    struct TRange {
        std::ptrdiff_t begin;
        std::ptrdiff_t end;
        int level;
    };
    std::vector<TRange> pending { { 0, static_cast<std::ptrdiff_t>(entries.size()), 0 } };
    while (!pending.empty()) {
        const TRange range = pending.back();
        pending.pop_back();
        const auto first = entries.begin() + range.begin;
        const auto last = entries.begin() + range.end;
        const qsizetype covered = kUnitsPerChunk * (range.level + 1);
        for (auto entry = first; entry != last; ++entry) {
            entry->key = text.Chunk(entry->position, range.level);
            entry->ends = text.Length(entry->position) <= covered;
        }
        const bool uniform = std::adjacent_find(first, last, std::not_fn(sameGroup)) == last;
        if (!uniform)
            std::stable_sort(first, last, keyBefore);
        for (auto group = first; group != last;) {
            const auto groupEnd = std::find_if_not(
                group + 1, last, [&](const TSortEntry &entry) { return sameGroup(*group, entry); });
            if (groupEnd - group > 1) {
                if (group->ends)
                    std::stable_sort(group, groupEnd, endedBefore);
                else
                    pending.push_back(
                        { group - entries.begin(), groupEnd - entries.begin(), range.level + 1 });
            }
            group = groupEnd;
        }
    }
}

// A plain split on either separator: a regular expression's JIT scans past the
// end of the text, which memory checkers report on every sort.
std::vector<const TField *> sortFields(const TDataSet &dataSet, const QString &fieldNames)
{
    std::vector<const TField *> fields;
    const QString list = QString(fieldNames).replace(u',', u';');
    for (const QString &name : list.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty())
            continue;
        const TField *field = dataSet.FindField(trimmed);
        if (!field)
            throw std::invalid_argument("Cannot sort on unknown field '" + trimmed.toStdString()
                + "' of " + dataSet.objectName().toStdString());
        fields.push_back(field);
    }
    return fields;
}

} // namespace

void TDataSet::SortOnFields(const QString &fieldNames, bool caseInsensitive, bool descending)
{
    const std::vector<const TField *> fields = sortFields(*this, fieldNames);
    if (fields.empty() || !Active() || !CheckBrowseMode())
        return;

    const Qt::CaseSensitivity caseSensitivity
        = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    std::vector<TSortColumn> columns;
    columns.reserve(fields.size());
    for (const TField *field : fields)
        columns.emplace_back(*field, d->records, caseSensitivity);

    std::vector<TSortEntry> order(d->records.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i].position = static_cast<int>(i);
    TRowSorter(columns, descending).Sort(order);

    const int currentPosition = d->currentPosition();
    int newCurrentPosition = -1;
    std::vector<Impl::Record> sorted;
    sorted.reserve(d->records.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].position == currentPosition)
            newCurrentPosition = static_cast<int>(i);
        sorted.push_back(std::move(d->records[order[i].position]));
    }
    d->records.swap(sorted);
    RebuildVisible(newCurrentPosition);
    NotifyReset();
}
