// SPDX-License-Identifier: GPL-3.0-or-later
// Stable multi-field sort. The sort keys are read out of the cells once, so
// that comparing two rows neither converts nor allocates.
#include "data/data_set.h"
#include "data/data_set_private.h"

#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <numeric>
#include <stdexcept>

namespace {

// The keys of one field for every stored row; a null cell is marked and
// sorts before every value.
class TSortColumn {
public:
    TSortColumn(const TField &field, const std::vector<TDataSet::Impl::Record> &records,
        Qt::CaseSensitivity caseSensitivity);

    int Compare(int a, int b) const;

private:
    template <typename T> static int Order(const T &x, const T &y)
    {
        return x < y ? -1 : (y < x ? 1 : 0);
    }

    TValueKind FKind;
    Qt::CaseSensitivity FCaseSensitivity;
    std::vector<char> FNull;
    std::vector<qint64> FIntegers;
    std::vector<double> FNumbers;
    std::vector<const QString *> FTexts;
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
    case TValueKind::Other: {
        FTexts.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const QVariant &cell = records[i].values[index];
            if (FNull[i])
                FTexts[i] = nullptr;
            else if (cell.typeId() == QMetaType::QString)
                FTexts[i] = static_cast<const QString *>(cell.constData());
            else
                FTexts[i] = &FConvertedTexts.emplace_back(cell.toString());
        }
        FKind = TValueKind::Text;
        break;
    }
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
    return FTexts[a]->compare(*FTexts[b], FCaseSensitivity);
}

std::vector<const TField *> sortFields(const TDataSet &dataSet, const QString &fieldNames)
{
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    std::vector<const TField *> fields;
    for (const QString &name : fieldNames.split(separators, Qt::SkipEmptyParts)) {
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

    std::vector<int> order(d->records.size());
    std::iota(order.begin(), order.end(), 0);
    // Descending reverses each comparison; equal rows keep their order either way.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const TSortColumn &column : columns) {
            const int result = column.Compare(a, b);
            if (result != 0)
                return descending ? result > 0 : result < 0;
        }
        return false;
    });

    const int currentPosition = d->currentPosition();
    int newCurrentPosition = -1;
    std::vector<Impl::Record> sorted;
    sorted.reserve(d->records.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == currentPosition)
            newCurrentPosition = static_cast<int>(i);
        sorted.push_back(std::move(d->records[order[i]]));
    }
    d->records.swap(sorted);
    RebuildVisible(newCurrentPosition);
    NotifyReset();
}
