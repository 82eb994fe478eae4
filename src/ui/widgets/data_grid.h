// SPDX-License-Identifier: GPL-3.0-or-later
// The grid of the main window's pages: a table view over one data set showing
// the columns it is given, sorting by a title click with the sort arrow in the
// title, alternate row colours, column auto-width on a title double-click,
// cell looks the owner decides, and a mouse wheel that moves the current row
// as the arrow keys do.
#pragma once

#include "model/color.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QTableView>

#include <functional>
#include <vector>

class TDataSet;
class TDataGridDelegate;
class TDataSetModel;
class TSettingsStore;

struct TGridColumn {
    QString FieldName;
    int Width = 0; // pixels; 0 leaves the view's default
};

// How one cell is drawn. The grid fills in its defaults; the owner's look
// handler may change any part.
struct TCellLook {
    QFont Font;
    QColor Text;
    QColor Background;
    // Replace the data set's text and the column's alignment when set.
    QString TextOverride;
    Qt::Alignment Alignment = {};
    // A colour marker at the right edge of the cell (category colours).
    bool HasMarker = false;
    QColor MarkerText;
    QColor MarkerBackground;
};

struct TGridSortField {
    QString FieldName;
    bool Descending = false;
};

// The default alternate row colour, a pale green.
constexpr TColor kDefaultAlternateRowColor = 0xCCFFCC;

class TDataGrid : public QTableView {
    Q_OBJECT

public:
    TDataGrid(TDataSet *dataSet, const QString &name, QWidget *parent = nullptr);
    ~TDataGrid() override;

    TDataSet *DataSet() const;
    TDataSetModel *Model() const { return FModel; }

    // Shows these fields in this order; every other field is hidden.
    void SetColumns(const std::vector<TGridColumn> &columns);
    QString FieldNameOfColumn(int column) const;
    // The model column of a field, -1 when it is not shown.
    int ColumnOfField(const QString &fieldName) const;
    // The data set field index of a model column, -1 when none.
    int FieldIndexOfColumn(int column) const;

    void SetMultiSelect(bool on);
    // Rows selected, in the order of the selection (data set positions).
    QList<int> SelectedRecNos() const;
    int SelectedCount() const { return SelectedRecNos().size(); }

    TColor AlternateRowColor() const { return FAlternateRowColor; }
    void SetAlternateRowColor(TColor color);

    // A title click sorts by that column, one column at a time. Without a
    // handler the data set itself is sorted (and sorted again whenever it
    // reloads its rows); a handler sorts as it likes. Either way the grid then
    // shows the sort arrow.
    std::function<void(const QString &fieldName, bool descending)> OnUserSort;
    QList<TGridSortField> SortFields() const;
    // Sorts as a title click would (the first field; the grid sorts one column).
    void SortBy(const QList<TGridSortField> &fields);
    // Shows the sort arrow without sorting.
    void SetSortMarker(const QString &fieldName, bool descending);

    // Decides the look of a cell: recNo and fieldIndex address the data set,
    // selected is true for cells of selected rows.
    std::function<void(int recNo, int fieldIndex, bool selected, TCellLook &look)> OnCellLook;

    // Sizes a column to its title and the widest visible cell.
    void AutoSizeColumn(int column);
    // The column a title double-click at x sizes: the one under the pointer,
    // or the one left of it when x lies just right of a border.
    int AutoSizeColumnAt(int x) const;

    // The field whose column takes the room the others leave, so that the
    // columns fill the grid's width; the user's width for it is its least.
    void SetStretchField(const QString &fieldName);
    // The width the shown columns need (the stretching one at its least),
    // with the frame and a vertical scroll bar.
    int ColumnsWidth() const;

    // Column widths and order under path (one key per field).
    void SaveColumnLayout(TSettingsStore &store, const QString &path) const;
    void LoadColumnLayout(const TSettingsStore &store, const QString &path);

signals:
    void MouseEntered();
    void MouseLeft();
    // A double-click on a data row (never the title row).
    void DataRowDoubleClicked(int recNo);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TDataGridDelegate;
    void applyColumns();
    // The narrowest a column may start at, so its values are not cut.
    int minimumWidthOf(int column) const;
    void onTitleClicked(int column);
    void resortDataSet();
    TCellLook cellLook(int row, int column, bool selected) const;
    QString displayText(int row, int column) const;
    int titleWidth(int column) const;
    // Widens columns below their least width and lets the stretching one fill the rest.
    void fitColumns();
    void sectionResized(int column, int newSize);

    TDataGridDelegate *FDelegate;
    TDataSetModel *FModel;
    std::vector<TGridColumn> FColumns;
    int FAppliedColumnCount = -1;
    QString FStretchField;
    int FStretchBase = 0; // the stretching column's width without the room it took
    bool FFitting = false;
    TColor FAlternateRowColor = kDefaultAlternateRowColor;
    QString FSortField;
    bool FSortDescending = false;
    bool FResorting = false;
};
