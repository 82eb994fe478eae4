// SPDX-License-Identifier: GPL-3.0-or-later
// Shows a data set in an item view: one column per visible field, one row per
// visible row. The view's current row and the data set's cursor follow each
// other, and nothing is sent while the data set's controls are disabled.
#pragma once

#include "data/data_set.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QPointer>

#include <vector>

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TDataSetModel(TDataSet *dataSet, QObject *parent = nullptr);

    TDataSet *DataSet() const { return FDataSet; }
    // Couples the cursor with this selection model's current row (nullptr uncouples).
    void SetSelectionModel(QItemSelectionModel *selection);
    // The data set field shown in a column, -1 when none; the column of a field,
    // -1 when it is hidden.
    int FieldIndexOfColumn(int column) const;
    int ColumnOfField(int fieldIndex) const;
    // Sorts the data set on the column's field.
    void SortByColumn(int column, Qt::SortOrder order);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void Reset();
    void ReadColumns();
    void OnRowAboutToBeInserted(int recNo);
    void OnRowInserted();
    void OnRowAboutToBeRemoved(int recNo);
    void OnRowRemoved();
    void OnRowChanged(int recNo);
    void MoveViewToCursor();
    void OnViewCurrentChanged(const QModelIndex &current);
    bool IsNumericColumn(int column) const;

    QPointer<TDataSet> FDataSet;
    QPointer<QItemSelectionModel> FSelection;
    QMetaObject::Connection FSelectionConnection;
    std::vector<int> FColumns; // field index of each column
    int FRowCount = 0; // as the views know it
    int FCurrentColumn = 0;
    bool FFollowing = false; // one side is being moved to match the other
    bool FChanging = false; // between the two signals of an insert or removal
};
