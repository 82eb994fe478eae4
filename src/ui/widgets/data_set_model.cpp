// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/data_set_model.h"

#include "data/data_set.h"

TDataSetModel::TDataSetModel(TDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , FDataSet(dataSet)
{
    // Columns are read even without a data set, which leaves none; with one, rows count only while
    // it is active.
    ReadColumns();
    if (!dataSet)
        return;
    FRowCount = dataSet->Active() ? dataSet->RecordCount() : 0;
    // A layout reset makes the model read its columns and rows again in full.
    connect(dataSet, &TDataSet::layoutReset, this, &TDataSetModel::Reset);
    connect(dataSet, &TDataSet::destroyed, this, &TDataSetModel::Reset);
    // The data set's insert and remove signals come in pairs, which map onto Qt's begin and end
    // calls below.
    connect(dataSet, &TDataSet::rowAboutToBeInserted, this, &TDataSetModel::OnRowAboutToBeInserted);
    connect(dataSet, &TDataSet::rowInserted, this, &TDataSetModel::OnRowInserted);
    connect(dataSet, &TDataSet::rowAboutToBeRemoved, this, &TDataSetModel::OnRowAboutToBeRemoved);
    connect(dataSet, &TDataSet::rowRemoved, this, &TDataSetModel::OnRowRemoved);
    connect(dataSet, &TDataSet::rowChanged, this, &TDataSetModel::OnRowChanged);
    // When the data set's cursor moves, the view's current row moves with it.
    connect(dataSet, &TDataSet::currentChanged, this, &TDataSetModel::MoveViewToCursor);
}

void TDataSetModel::SetSelectionModel(QItemSelectionModel *selection)
{
    // The old connection is dropped first, and a null selection model only uncouples.
    disconnect(FSelectionConnection);
    FSelection = selection;
    if (!selection)
        return;
    FSelectionConnection = connect(selection, &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &current) { OnViewCurrentChanged(current); });
    // A newly coupled view starts on the data set's current row.
    MoveViewToCursor();
}

int TDataSetModel::FieldIndexOfColumn(int column) const
{
    // Columns out of range have no field and give -1.
    return column >= 0 && column < static_cast<int>(FColumns.size()) ? FColumns[column] : -1;
}

int TDataSetModel::ColumnOfField(int fieldIndex) const
{
    for (std::size_t column = 0; column < FColumns.size(); ++column)
        if (FColumns[column] == fieldIndex)
            return static_cast<int>(column);
    return -1;
}

void TDataSetModel::SortByColumn(int column, Qt::SortOrder order)
{
    const int fieldIndex = FieldIndexOfColumn(column);
    if (!FDataSet || fieldIndex < 0)
        return;
    FDataSet->SortOnFields(
        FDataSet->Fields(fieldIndex)->FieldName(), false, order == Qt::DescendingOrder);
}

void TDataSetModel::sort(int column, Qt::SortOrder order) { SortByColumn(column, order); }

// ---- Model ------------------------------------------------------------------

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: no index has children.
    return parent.isValid() ? 0 : FRowCount;
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    // While controls are disabled the data set may hold fewer rows than the
    // views know of; those read as empty until the reset.
    if (!FDataSet || !index.isValid() || index.row() >= FDataSet->RecordCount()
        || index.column() >= static_cast<int>(FColumns.size()))
        return QVariant();
    const int fieldIndex = FColumns[index.column()];
    // Columns read before fields were dropped may name a field past the data set's field count.
    if (fieldIndex >= FDataSet->FieldCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return FDataSet->DisplayTextAt(index.row(), fieldIndex);
    case Qt::EditRole:
        return FDataSet->ValueAt(index.row(), fieldIndex);
    case Qt::TextAlignmentRole:
        // Numeric fields are right-aligned and all others left-aligned, both centred vertically.
        return static_cast<int>(
            (IsNumericColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int fieldIndex = FieldIndexOfColumn(section);
    if (!FDataSet || fieldIndex < 0 || fieldIndex >= FDataSet->FieldCount())
        return QVariant();
    return FDataSet->Fields(fieldIndex)->DisplayName();
}

bool TDataSetModel::IsNumericColumn(int column) const
{
    switch (FDataSet->Fields(FColumns[column])->DataType()) {
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftSmallint:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return true;
    default:
        return false;
    }
}

// ---- Following the data set ------------------------------------------------

void TDataSetModel::ReadColumns()
{
    // Column i shows field FColumns[i], and only visible fields count: fields 0, 1 and 2 with
    // field 1 invisible give {0, 2}, so column 1 shows field 2.
    FColumns.clear();
    if (!FDataSet)
        return;
    for (int i = 0; i < FDataSet->FieldCount(); ++i)
        if (FDataSet->Fields(i)->Visible)
            FColumns.push_back(i);
}

void TDataSetModel::Reset()
{
    beginResetModel();
    ReadColumns();
    FRowCount = FDataSet && FDataSet->Active() ? FDataSet->RecordCount() : 0;
    // FChanging is cleared, so an insert or remove that has begun cannot keep the view from moving
    // the cursor after the reset.
    FChanging = false;
    endResetModel();
    // This runs after endResetModel, which clears the view's current index, so the view goes back
    // to the cursor.
    MoveViewToCursor();
}

void TDataSetModel::OnRowAboutToBeInserted(int recNo)
{
    FChanging = true;
    // FChanging stays set until the matching end call, so the selection model's current-index
    // moves in between do not move the data set.
    beginInsertRows(QModelIndex(), recNo, recNo);
}

void TDataSetModel::OnRowInserted()
{
    // The count grows before endInsertRows, so rowCount agrees with the view about the new row.
    ++FRowCount;
    endInsertRows();
    FChanging = false;
}

void TDataSetModel::OnRowAboutToBeRemoved(int recNo)
{
    FChanging = true;
    beginRemoveRows(QModelIndex(), recNo, recNo);
}

void TDataSetModel::OnRowRemoved()
{
    --FRowCount;
    endRemoveRows();
    FChanging = false;
}

void TDataSetModel::OnRowChanged(int recNo)
{
    if (recNo >= 0 && recNo < FRowCount && !FColumns.empty())
        emit dataChanged(index(recNo, 0), index(recNo, columnCount() - 1));
}

void TDataSetModel::MoveViewToCursor()
{
    if (!FSelection || !FDataSet || FFollowing || FColumns.empty())
        return;
    const int recNo = FDataSet->RecNo();
    if (recNo < 0 || recNo >= FRowCount)
        return;
    const QModelIndex target
        = index(recNo, std::min(FCurrentColumn, static_cast<int>(FColumns.size()) - 1));
    if (FSelection->currentIndex() == target)
        return;
    FFollowing = true;
    // FFollowing is set across the call, so the currentChanged it emits is not passed back to the
    // data set.
    FSelection->setCurrentIndex(
        target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FFollowing = false;
}

void TDataSetModel::OnViewCurrentChanged(const QModelIndex &current)
{
    if (!current.isValid() || current.model() != this)
        return;
    // The column is remembered even when the row does not move.
    FCurrentColumn = current.column();
    // The selection model also moves its current index while rows come and
    // go; the data set moves the cursor itself then.
    if (FFollowing || FChanging || !FDataSet || FDataSet->ControlsDisabled()
        || current.row() == FDataSet->RecNo())
        return;
    FFollowing = true;
    FDataSet->SetRecNo(current.row());
    FFollowing = false;
    // A pending edit that could not be posted keeps the cursor where it was.
    if (FDataSet->RecNo() != current.row())
        MoveViewToCursor();
}
