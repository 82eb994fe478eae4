// SPDX-License-Identifier: GPL-3.0-or-later
// Storage of TDataSet, shared by its source files.
#pragma once

#include "data/data_set.h"

#include <vector>

// Fast reads of stored cells, which Coerce has given one storage type per
// field kind: int, qlonglong, bool, double or QString (null = invalid).
enum class TValueKind { Integer, Number, Text, Other };

TValueKind ValueKindOf(TFieldType type);

inline qint64 StoredInteger(const QVariant &cell)
{
    switch (cell.typeId()) {
    case QMetaType::Int:
        return *static_cast<const int *>(cell.constData());
    case QMetaType::LongLong:
        return *static_cast<const qlonglong *>(cell.constData());
    case QMetaType::Bool:
        return *static_cast<const bool *>(cell.constData()) ? 1 : 0;
    default:
        return cell.toLongLong();
    }
}

inline double StoredNumber(const QVariant &cell)
{
    if (cell.typeId() == QMetaType::Double)
        return *static_cast<const double *>(cell.constData());
    return cell.toDouble();
}

struct TDataSet::Impl {
    struct Record {
        TBookmark bookmark = 0;
        Row values;
        bool visible = true; // the record filter's last verdict
    };

    std::vector<Record> records; // in the data set's order
    std::vector<int> visible; // positions in records of the visible rows, ascending
    int current = -1; // index into visible
    bool eof = false;
    bool bof = false;
    TBookmark nextBookmark = 1;

    Row editBuffer;
    bool appending = false; // dsInsert: append at the end, else insert before the current row
    const Row *readRow = nullptr; // the row the fields read during a filter test or display
    bool opening = false; // InternalOpen is loading rows
    bool changedWhileDisabled = false;

    int currentPosition() const { return current >= 0 ? visible[current] : -1; }
    int visibleIndexOf(int position) const;
    int positionOfBookmark(TBookmark bookmark) const;
    std::vector<int> positionsInStorageOrder() const;
};

// Points the field accessors at one row for the lifetime of the scope.
class TReadRowScope {
public:
    TReadRowScope(TDataSet::Impl &impl, const TDataSet::Row *row)
        : FImpl(impl)
        , FSaved(impl.readRow)
    {
        impl.readRow = row;
    }
    ~TReadRowScope() { FImpl.readRow = FSaved; }
    TReadRowScope(const TReadRowScope &) = delete;
    TReadRowScope &operator=(const TReadRowScope &) = delete;

private:
    TDataSet::Impl &FImpl;
    const TDataSet::Row *FSaved;
};
