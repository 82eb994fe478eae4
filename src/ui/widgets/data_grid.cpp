// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/data_grid.h"

#include "base/date_time.h"
#include "base/format_float.h"
#include "base/settings_store.h"
#include "data/data_set.h"
#include "ui/widgets/category_marker.h"
#include "ui/widgets/data_set_model.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The most rows whose texts a column's least width is measured on.
constexpr int kMeasuredRows = 500;

// Text starts this far from the cell's left edge and keeps this far from its right one.
constexpr int kTextMargin = 2;

// A plain colour value (red in the low byte) as a colour to paint.
QColor plainColor(TColor color)
{
    // Red comes from the lowest byte, then green, then blue, and bits above the third byte are
    // dropped: the default 0xCCFFCC gives red 0xCC, green 0xFF, blue 0xCC.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

} // namespace

// Draws every cell of the grid: background, text 2 pixels from the edge, the
// colour marker; the grid and its owner decide the look.
class TDataGridDelegate : public QStyledItemDelegate {
public:
    // The grid owns the delegate as its parent, and FGrid is read on every paint for the cell's
    // look.
    explicit TDataGridDelegate(TDataGrid *grid)
        : QStyledItemDelegate(grid)
        , FGrid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // The look comes from the grid, so the grid's defaults and the owner's OnCellLook decide
        // the colours, font, text and marker of this cell.
        const TCellLook look = FGrid->cellLook(index.row(), index.column(), selected);
        painter->fillRect(option.rect, look.Background);
        QRect textRect = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
        // The marker takes the right end of the cell, and the text area loses the same width so
        // that elided text never runs under it.
        if (look.HasMarker) {
            DrawCategoryMarker(*painter, option.rect, look.MarkerText, look.MarkerBackground);
            textRect.setRight(textRect.right() - CategoryMarkerWidth(option.rect));
        }
        // A look's own alignment wins; otherwise the model's is used, which right-aligns numeric
        // fields.
        const int alignment
            = look.Alignment ? int(look.Alignment) : index.data(Qt::TextAlignmentRole).toInt();
        painter->save();
        painter->setFont(look.Font);
        painter->setPen(look.Text);
        // The text is cut at the right to fit the narrowed text area.
        const QString text = QFontMetrics(look.Font).elidedText(
            look.TextOverride.isNull() ? index.data(Qt::DisplayRole).toString() : look.TextOverride,
            Qt::ElideRight, textRect.width());
        // Placed as the grid's direction says, but each text keeps its own
        // reading order: a date in a right-to-left grid stays "12 Dec 2026".
        const Qt::Alignment placement = QStyle::visualAlignment(option.direction,
            Qt::Alignment(alignment ? alignment : Qt::AlignLeft | Qt::AlignVCenter));
        painter->setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        // AlignAbsolute keeps drawText from mirroring a placement that visualAlignment has already
        // made visual.
        painter->drawText(textRect, int(placement | Qt::AlignAbsolute), text);
        // Restoring undoes the font, pen and direction set for this cell, so they do not reach the
        // next one.
        painter->restore();
    }

private:
    TDataGrid *FGrid;
};

TDataGrid::TDataGrid(TDataSet *dataSet, const QString &name, QWidget *parent)
    : QTableView(parent)
    , FDelegate(new TDataGridDelegate(this))
    , FModel(new TDataSetModel(dataSet, this))
{
    setObjectName(name);
    setModel(FModel);
    // This must come after setModel, which creates the view's selection model.
    FModel->SetSelectionModel(selectionModel());
    setItemDelegate(FDelegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only and selects whole rows, one at a time unless SetMultiSelect widens it.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(true);
    setFrameShape(QFrame::StyledPanel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height: the font's line height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    QHeaderView *titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSortIndicatorShown(true);
    // No arrow shows until a sort is set.
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setStretchLastSection(false);
    // Double-clicks on the titles are handled in eventFilter for column auto-width.
    titles->viewport()->installEventFilter(this);
    connect(titles, &QHeaderView::sectionClicked, this, &TDataGrid::onTitleClicked);
    connect(titles, &QHeaderView::sectionResized, this,
        [this](int column, int, int newSize) { sectionResized(column, newSize); });
    // This is connected before fitColumns, so on each reset the columns are applied before they
    // are fitted (Qt calls the slots in connection order).
    connect(FModel, &QAbstractItemModel::modelReset, this, &TDataGrid::applyColumns);
    // A title in another language may need more room.
    connect(FModel, &QAbstractItemModel::modelReset, this, &TDataGrid::fitColumns);
    connect(FModel, &QAbstractItemModel::layoutChanged, this, &TDataGrid::fitColumns);
    connect(FModel, &QAbstractItemModel::headerDataChanged, this, &TDataGrid::fitColumns);
    // After the data set reloads its rows, the grid sorts it again by the title sort (see
    // resortDataSet).
    if (dataSet)
        connect(dataSet, &TDataSet::layoutReset, this, &TDataGrid::resortDataSet);
}

TDataGrid::~TDataGrid()
{
    // The model is a child too; uncouple before either goes.
    FModel->SetSelectionModel(nullptr);
}

TDataSet *TDataGrid::DataSet() const { return FModel->DataSet(); }

// ---- Columns -----------------------------------------------------------------

void TDataGrid::SetColumns(const std::vector<TGridColumn> &columns)
{
    // Setting FAppliedColumnCount to -1 makes applyColumns run even when the model's column count
    // has not changed.
    FColumns = columns;
    FAppliedColumnCount = -1;
    applyColumns();
}

void TDataGrid::applyColumns()
{
    // The header keeps its sections through a reset while their number stays;
    // a data set that defines its fields on first open changes it once.
    const int count = FModel->columnCount();
    // Nothing is applied without wanted columns or model columns, and the same count as last time
    // means the header already has them.
    if (FColumns.empty() || count == FAppliedColumnCount || count == 0)
        return;
    FAppliedColumnCount = count;
    QHeaderView *titles = horizontalHeader();
    // Every column starts hidden; only the wanted ones found below are shown again.
    for (int column = 0; column < count; ++column)
        titles->setSectionHidden(column, true);
    int visual = 0;
    for (const TGridColumn &wanted : FColumns) {
        const int column = ColumnOfField(wanted.FieldName);
        if (column < 0)
            continue;
        titles->setSectionHidden(column, false);
        // Each found field takes the next visual slot, so the columns appear in FColumns order.
        // With wanted {Date, Amount} and Date at model column 3, column 3 goes to slot 0 and
        // Amount's column to slot 1; an unknown field takes no slot.
        titles->moveSection(titles->visualIndex(column), visual++);
        if (wanted.Width > 0)
            titles->resizeSection(column, std::max(wanted.Width, minimumWidthOf(column)));
    }
    // The stretching column's width as set here becomes its least.
    const int stretch = ColumnOfField(FStretchField);
    if (stretch >= 0)
        FStretchBase = titles->sectionSize(stretch);
    fitColumns();
}

int TDataGrid::minimumWidthOf(int column) const
{
    // The designed widths were measured in a narrower font and in English: a
    // column must still show its whole title, a whole date rather than
    // "8 Dec ..." and a whole figure rather than "1,234...".
    const int field = FieldIndexOfColumn(column);
    // A column with no field has no least width.
    if (field < 0)
        return 0;
    const int title = titleWidth(column);
    const TField *data = DataSet()->Fields(field);
    QString text;
    if (data->DataType() == TFieldType::ftDate || data->DataType() == TFieldType::ftDateTime) {
        // Measured on a sample day rather than through the field's text handler,
        // which may read the current row of a data set not yet filled.
        const TDateTime widestDay = DateTimeFromQDate(QDate(2026, 12, 28));
        text = data->DisplayFormat.isEmpty() ? FormatShortDate(widestDay)
                                             : ToQDateTime(widestDay).toString(data->DisplayFormat);
    } else if (!data->DisplayFormat.isEmpty()
        && (data->DataType() == TFieldType::ftBCD || data->DataType() == TFieldType::ftCurrency
            || data->DataType() == TFieldType::ftFloat)) {
        // Household figures stay below a million.
        text = FormatFloat(data->DisplayFormat, -999999.99);
    } else if (data->OnGetText && DataSet()->RecordCount() <= kMeasuredRows) {
        // Kinds a text handler names (Income, Monthly, ...) are short words
        // that read badly cut; a long list is not measured.
        for (int row = 0; row < DataSet()->RecordCount(); ++row) {
            const QString shown = DataSet()->DisplayTextAt(row, field);
            // The widest display text among all rows is kept.
            if (fontMetrics().horizontalAdvance(shown) > fontMetrics().horizontalAdvance(text))
                text = shown;
        }
    } else {
        // Any other field needs only room for its title.
        return title;
    }
    // The margins are twice the style's focus-frame margin plus 8 pixels; a margin of 1 gives 10.
    const int cellMargins
        = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
    // The title's width is the floor.
    return std::max(title, fontMetrics().horizontalAdvance(text) + cellMargins);
}

void TDataGrid::SetStretchField(const QString &fieldName)
{
    FStretchField = fieldName;
    // The column's current width becomes its least before fitting; a field with no column leaves
    // FStretchBase as it was.
    const int stretch = ColumnOfField(fieldName);
    if (stretch >= 0)
        FStretchBase = horizontalHeader()->sectionSize(stretch);
    fitColumns();
}

int TDataGrid::ColumnsWidth() const
{
    const QHeaderView *titles = horizontalHeader();
    const int stretch = ColumnOfField(FStretchField);
    int width = 0;
    for (int column = 0; column < titles->count(); ++column)
        if (!titles->isSectionHidden(column))
            width += column == stretch ? std::max(FStretchBase, minimumWidthOf(column))
                                       : titles->sectionSize(column);
    // Both sides of the frame are added, plus room for a vertical scroll bar.
    return width + 2 * frameWidth()
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void TDataGrid::fitColumns()
{
    // FFitting stops re-entry from the sectionResized calls that its own resizes cause, and
    // nothing is fitted before applyColumns has applied columns.
    if (FFitting || !DataSet() || FAppliedColumnCount < 0)
        return;
    FFitting = true;
    QHeaderView *titles = horizontalHeader();
    const int stretch = ColumnOfField(FStretchField);
    int others = 0;
    for (int column = 0; column < titles->count(); ++column) {
        if (titles->isSectionHidden(column))
            continue;
        const int least = minimumWidthOf(column);
        if (column == stretch) {
            FStretchBase = std::max(FStretchBase, least);
            continue;
        }
        // Columns are only widened here, never narrowed.
        if (titles->sectionSize(column) < least)
            titles->resizeSection(column, least);
        others += titles->sectionSize(column);
    }
    if (stretch >= 0 && !titles->isSectionHidden(stretch))
        titles->resizeSection(stretch, std::max(FStretchBase, viewport()->width() - others));
    FFitting = false;
}

void TDataGrid::sectionResized(int column, int newSize)
{
    // Resizes made by fitColumns itself are ignored.
    if (FFitting)
        return;
    // The user's width of the stretching column is its least from now on.
    if (column == ColumnOfField(FStretchField))
        FStretchBase = newSize;
    // Refitting after a user resize lets the stretching column take up the changed room.
    fitColumns();
}

void TDataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The columns are refitted after the base class has resized the viewport, so the stretching
    // column follows the grid's width.
    fitColumns();
}

QString TDataGrid::FieldNameOfColumn(int column) const
{
    const int field = FieldIndexOfColumn(column);
    return field >= 0 ? DataSet()->Fields(field)->FieldName() : QString();
}

int TDataGrid::ColumnOfField(const QString &fieldName) const
{
    const TDataSet *data = DataSet();
    // With no data set there is no column; a field for which the model holds no column also gives
    // -1.
    return data ? FModel->ColumnOfField(data->FieldIndex(fieldName)) : -1;
}

int TDataGrid::FieldIndexOfColumn(int column) const
{
    const TDataSet *data = DataSet();
    const int field = FModel->FieldIndexOfColumn(column);
    // The model's map may name a field past the data set's current field count until the next
    // reset; such a column counts as having no field.
    return data && field >= 0 && field < data->FieldCount() ? field : -1;
}

// ---- Selection -----------------------------------------------------------------

void TDataGrid::SetMultiSelect(bool on)
{
    setSelectionMode(
        on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> TDataGrid::SelectedRecNos() const
{
    QList<int> rows;
    // Model rows are data set record numbers, so each selected row's index is its RecNo.
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    return rows;
}

// ---- Looks -----------------------------------------------------------------------

void TDataGrid::SetAlternateRowColor(TColor color)
{
    FAlternateRowColor = color;
    // The viewport is repainted so the rows take the new colour.
    viewport()->update();
}

TCellLook TDataGrid::cellLook(int row, int column, bool selected) const
{
    TCellLook look;
    look.Font = font();
    if (selected) {
        look.Background = palette().color(QPalette::Highlight);
        look.Text = palette().color(QPalette::HighlightedText);
    } else {
        look.Background
            = row % 2 ? plainColor(FAlternateRowColor) : palette().color(QPalette::Base);
        look.Text = palette().color(QPalette::Text);
    }
    const int field = FieldIndexOfColumn(column);
    // A number shown as a name (a type, a kind) reads as text.
    if (field >= 0 && DataSet()->Fields(field)->OnGetText)
        look.Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The owner is asked only about cells that map to a field and to a row the data set still
    // holds.
    if (OnCellLook && field >= 0 && row < DataSet()->RecordCount())
        OnCellLook(row, field, selected, look);
    return look;
}

QString TDataGrid::displayText(int row, int column) const
{
    // The text is read through the model, so it matches the text the delegate paints.
    return FModel->data(FModel->index(row, column), Qt::DisplayRole).toString();
}

// ---- Sorting -----------------------------------------------------------------------

void TDataGrid::onTitleClicked(int column)
{
    const QString field = FieldNameOfColumn(column);
    if (field.isEmpty())
        return;
    // The sort is descending only when the same field (in any letter case) is sorted ascending
    // now. Clicks on one title alternate the order, and a new title starts ascending.
    const bool descending = field.compare(FSortField, Qt::CaseInsensitive) == 0 && !FSortDescending;
    SortBy({ { field, descending } });
}

void TDataGrid::SortBy(const QList<TGridSortField> &fields)
{
    // Only the first field counts; if it has no column, nothing changes.
    if (fields.isEmpty() || ColumnOfField(fields.first().FieldName) < 0)
        return;
    const TGridSortField &first = fields.first();
    // The marker is set first, so the handler gets FSortField as SetSortMarker stored it, which is
    // the name read back from the column.
    SetSortMarker(first.FieldName, first.Descending);
    if (OnUserSort)
        OnUserSort(FSortField, FSortDescending);
    else
        resortDataSet();
}

void TDataGrid::SetSortMarker(const QString &fieldName, bool descending)
{
    const int column = ColumnOfField(fieldName);
    // An unknown field clears the sort field and, through column -1, the arrow.
    FSortField = column >= 0 ? FieldNameOfColumn(column) : QString();
    FSortDescending = descending;
    horizontalHeader()->setSortIndicator(
        column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

QList<TGridSortField> TDataGrid::SortFields() const
{
    // The result is empty when no sort is set and otherwise holds exactly one field.
    if (FSortField.isEmpty())
        return {};
    return { { FSortField, FSortDescending } };
}

void TDataGrid::resortDataSet()
{
    // Grids without their own sort handler keep the data set in title order,
    // also after it reloaded its rows.
    TDataSet *data = DataSet();
    // Nothing happens when the owner sorts, while already sorting, without a sort field, without
    // an open data set, or when the data set does not know the field.
    if (OnUserSort || FResorting || FSortField.isEmpty() || !data || !data->Active()
        || data->FieldIndex(FSortField) < 0)
        return;
    // FResorting makes a layoutReset that reaches this method during the sort return at once.
    FResorting = true;
    // Controls stay disabled through the sort; on an exception the catch enables them again and
    // clears the flag before rethrowing.
    data->DisableControls();
    try {
        data->SortOnFields(FSortField, false, FSortDescending);
    } catch (...) {
        data->EnableControls();
        FResorting = false;
        throw;
    }
    data->EnableControls();
    FResorting = false;
}

// ---- Column auto-width -------------------------------------------------------------

int TDataGrid::AutoSizeColumnAt(int x) const
{
    const QHeaderView *titles = horizontalHeader();
    // Past the last column this is -1, and so is the result.
    const int column = titles->logicalIndexAt(x);
    if (column < 0)
        return -1;
    const int visual = titles->visualIndex(column);
    // When x lies within 7 pixels to the right of a border, the column left of that border is
    // meant. With a border at x 100, a double-click at 104 sizes the column ending there, and one
    // at 110 sizes the column under the pointer.
    if (visual > 0 && titles->logicalIndexAt(x - 7) != column) {
        // The nearest shown column to the left of the border.
        for (int left = visual - 1; left >= 0; --left) {
            const int candidate = titles->logicalIndex(left);
            // Hidden sections are skipped; if none to the left is shown, the column under the
            // pointer is used.
            if (!titles->isSectionHidden(candidate))
                return candidate;
        }
    }
    return column;
}

int TDataGrid::titleWidth(int column) const
{
    // The header's own measure: caption, margins and the sort arrow when shown.
    return horizontalHeader()->sectionSizeHint(column);
}

void TDataGrid::AutoSizeColumn(int column)
{
    if (column < 0 || column >= FModel->columnCount())
        return;
    // The width starts from the title less the margins that are added back at the end. A title
    // hint of 60 starts at 56, and a widest text of 80 with no marker gives 80 + 4 = 84.
    int maxWidth = titleWidth(column) - 2 * kTextMargin;
    int iconWidth = 0;
    // Only visible rows are measured. rowAt gives -1 below the last row, so when the viewport has
    // empty room below the rows, measuring runs to the last model row.
    const int first = std::max(rowAt(0), 0);
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = FModel->rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        const TCellLook look = cellLook(row, column, false);
        const QString text
            = look.TextOverride.isNull() ? displayText(row, column) : look.TextOverride;
        maxWidth = std::max(maxWidth, QFontMetrics(look.Font).horizontalAdvance(text));
        if (look.HasMarker)
            iconWidth = std::max(iconWidth, CategoryMarkerWidth(QRect(0, 0, 1000, rowHeight(row))));
    }
    // The column is never made narrower than 10 pixels.
    horizontalHeader()->resizeSection(column, std::max(maxWidth + iconWidth + 2 * kTextMargin, 10));
}

// ---- Saved column layout -------------------------------------------------------------

void TDataGrid::SaveColumnLayout(TSettingsStore &store, const QString &path) const
{
    const QHeaderView *titles = horizontalHeader();
    for (int column = 0; column < FModel->columnCount(); ++column) {
        if (titles->isSectionHidden(column))
            continue;
        // There is one key per field: path P and field Amount give P\Amount_Width and
        // P\Amount_Index.
        const QString key = path + QLatin1Char('\\') + FieldNameOfColumn(column);
        const bool stretching = column == ColumnOfField(FStretchField);
        store.WriteInteger(key + QStringLiteral("_Width"),
            stretching ? FStretchBase : titles->sectionSize(column));
        store.WriteInteger(key + QStringLiteral("_Index"), titles->visualIndex(column));
    }
}

void TDataGrid::LoadColumnLayout(const TSettingsStore &store, const QString &path)
{
    // Columns are applied first, so the shown columns and their order exist before the saved
    // values change them.
    applyColumns();
    QHeaderView *titles = horizontalHeader();
    // Positions first, lowest first, so that later moves do not undo earlier ones.
    std::vector<std::pair<int, int>> positions; // visual index, column
    for (int column = 0; column < FModel->columnCount(); ++column) {
        if (titles->isSectionHidden(column))
            continue;
        const QString key = path + QLatin1Char('\\') + FieldNameOfColumn(column);
        // A missing entry reads -1 and leaves the column as it is.
        const int width = store.ReadInteger(key + QStringLiteral("_Width"), -1);
        if (width > 0)
            titles->resizeSection(column, width);
        const int index = store.ReadInteger(key + QStringLiteral("_Index"), -1);
        // Indexes outside the model's columns are dropped.
        if (index >= 0 && index < FModel->columnCount())
            positions.emplace_back(index, column);
    }
    // Pairs sort by visual index, lowest first.
    std::sort(positions.begin(), positions.end());
    for (const auto &[index, column] : positions)
        titles->moveSection(titles->visualIndex(column), index);
    const int stretch = ColumnOfField(FStretchField);
    // The loaded width of the stretching column becomes its least.
    if (stretch >= 0)
        FStretchBase = titles->sectionSize(stretch);
    fitColumns();
}

// ---- Mouse ---------------------------------------------------------------------------

void TDataGrid::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Horizontal turns go to the base class.
    if (delta == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    // One row per turn, as the arrow keys move it.
    QKeyEvent arrow(QEvent::KeyPress, delta < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    // A negative delta moves down and a positive one up, one row per wheel event whatever its
    // size.
    keyPressEvent(&arrow);
    event->accept();
}

void TDataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Other buttons, and double-clicks off the rows, get the base class's behaviour.
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    // The row is made current first, so through the model the data set's cursor is on it when the
    // signal goes out.
    if (currentIndex().row() != index.row())
        setCurrentIndex(index);
    emit DataRowDoubleClicked(index.row());
    event->accept();
}

void TDataGrid::enterEvent(QEnterEvent *event)
{
    QTableView::enterEvent(event);
    emit MouseEntered();
}

void TDataGrid::leaveEvent(QEvent *event)
{
    QTableView::leaveEvent(event);
    emit MouseLeft();
}

bool TDataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only left double-clicks on the title row are taken, and returning true keeps the header from
    // handling them further.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            AutoSizeColumn(AutoSizeColumnAt(mouse->position().toPoint().x()));
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}
