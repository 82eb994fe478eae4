// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/category_combo_box.h"

#include "data/category_list.h"
#include "data/data_module.h"
#include "ui/widgets/category_marker.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The name is drawn this many pixels in from the left edge, both in the list and in the closed
// box.
constexpr int kTextIndent = 2;

// Draws an entry as the picker shows it: the name 2 pixels from the left and,
// for a category with its own colours, the marker at the right end.
void drawEntry(QPainter &painter, const QRect &rect, const QString &text, const QColor &textColor,
    const QModelIndex &index)
{
    painter.setPen(textColor);
    const QRect textRect = rect.adjusted(kTextIndent, 0, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    // Only entries that LoadList flagged get a marker, drawn in their stored text and back
    // colours.
    if (index.data(TCategoryComboBox::HasMarkerRole).toBool())
        DrawCategoryMarker(painter, rect,
            index.data(TCategoryComboBox::TextColorRole).value<QColor>(),
            index.data(TCategoryComboBox::BackColorRole).value<QColor>());
}

// The delegate paints the drop-down rows through drawEntry, so the list looks like the closed box.
// FBox supplies the row height.
class TCategoryItemDelegate : public QStyledItemDelegate {
public:
    explicit TCategoryItemDelegate(TCategoryComboBox *box)
        : QStyledItemDelegate(box)
        , FBox(box)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        // The delegate fills its own background instead of the style's, using Highlight for the
        // selected row and Base otherwise.
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        // Saving and restoring keeps the pen and font changes of one row from leaking into the
        // next.
        painter->save();
        painter->fillRect(
            option.rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
        painter->setFont(option.font);
        drawEntry(*painter, option.rect, index.data(Qt::DisplayRole).toString(),
            palette.color(selected ? QPalette::HighlightedText : QPalette::Text), index);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The set row height, unless the font needs more.
        size.setHeight(std::max(FBox->ItemHeight(), option.fontMetrics.height() + 2));
        return size;
    }

private:
    TCategoryComboBox *FBox;
};

} // namespace

TCategoryComboBox::TCategoryComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    // The delegate is parented to the box, which owns it.
    setItemDelegate(new TCategoryItemDelegate(this));
    // A list that drops down below the box, as many rows as maxVisibleItems.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // activated fires only on a choice by the user, not on setCurrentIndex, so refills never emit
    // addNewRequested or categoryChosen.
    connect(this, &QComboBox::activated, this, &TCategoryComboBox::onActivated);
}

void TCategoryComboBox::LoadList(const TCategoryList *list, int aType)
{
    FCategoryType = aType;
    // The box is cleared before the null check, so a null list leaves it empty with the type
    // recorded.
    clear();
    if (!list)
        return;
    for (int i = 0; i < list->Count(); ++i) {
        const TCategory *category = list->Objects(i);
        // An entry without a category object gets id 0. addItem stores the id under Qt::UserRole,
        // which is IdRole.
        const int id = category ? category->Id : 0;
        addItem(list->Strings(i), id);
        const int row = count() - 1;
        // The special entries (unknown, "Add new...") never carry a marker.
        if (category && id > 0 && HasOwnColors(*category)) {
            setItemData(row, true, HasMarkerRole);
            setItemData(row, ToQColor(category->Color, palette()), TextColorRole);
            setItemData(row, ToQColor(category->BackColor, palette()), BackColorRole);
        }
    }
    // Nothing is selected after a fill; ResetCategories decides the selection.
    setCurrentIndex(-1);
}

void TCategoryComboBox::ResetCategories(Tdm &dm, int aType, int newId, int defaultItem)
{
    // The old selection is read before LoadList clears the box, and only when newId is 0.
    const int remembered = (newId == 0 && currentIndex() >= 0) ? CurrentCategoryId() : 0;
    LoadList(dm.GetCategoryList(aType), aType);
    // A newId of 1 or more wins; any other newId falls back to the remembered id. Both are matched
    // by id in the new list, and 0 or a negative newId selects nothing here.
    const int wanted = newId >= 1 ? newId : remembered;
    if (wanted >= 1)
        SelectCategoryId(wanted);
    // The fallback applies when no id matched: defaultItem 5 in a three-entry list selects index
    // 0, and a negative defaultItem leaves nothing selected.
    if (currentIndex() < 0 && defaultItem >= 0 && count() > 0)
        setCurrentIndex(defaultItem < count() ? defaultItem : 0);
}

int TCategoryComboBox::CategoryIdAt(int index) const
{
    // An out-of-range index, including -1 for no selection, reads as 0, the same as the unknown
    // category.
    if (index < 0 || index >= count())
        return 0;
    return itemData(index, IdRole).toInt();
}

int TCategoryComboBox::CurrentCategoryId() const { return CategoryIdAt(currentIndex()); }

bool TCategoryComboBox::SelectCategoryId(int id)
{
    // findData returns the first match, so duplicate ids select the earliest entry.
    const int index = findData(id, IdRole);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

bool TCategoryComboBox::IsAddNewIndex(int index) const
{
    // The entry must be last and carry id -1 to count as "Add new...".
    return index >= 0 && index == count() - 1 && CategoryIdAt(index) == -1;
}

bool TCategoryComboBox::IsRealCategorySelected() const
{
    const int index = currentIndex();
    // The test goes by position, not id: with 5 entries, only indices 1 to 3 count.
    return index > 0 && index < count() - 1;
}

void TCategoryComboBox::RestoreIndexBeforeChoice()
{
    // -1 is "nothing was selected": restoring it keeps "Add new..." from
    // staying selected, where it would read as category -1.
    if (FLastFirstItemIndex >= -1 && FLastFirstItemIndex < count())
        setCurrentIndex(FLastFirstItemIndex);
}

void TCategoryComboBox::SetItemHeight(int height)
{
    FItemHeight = height;
    // doItemsLayout makes the list ask the delegate's sizeHint again, so the new height applies at
    // once.
    if (view())
        view()->doItemsLayout();
}

void TCategoryComboBox::showPopup()
{
    // This records the entry in place before the list opens, for RestoreIndexBeforeChoice.
    FLastFirstItemIndex = currentIndex();
    // The dropped-down list is half as wide again as the box.
    view()->setMinimumWidth(width() * 15 / 10);
    QComboBox::showPopup();
}

void TCategoryComboBox::keyPressEvent(QKeyEvent *event)
{
    // The index is recorded on every key press, even one that changes nothing.
    FLastFirstItemIndex = currentIndex();
    const QString typed = event->text();
    // Ctrl and Alt combinations are left to the base class as shortcuts.
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (FDropDownOnTyping && printable && count() > 0) {
        // The list drops down and the view jumps to an entry matching the typed text; the key is
        // consumed.
        showPopup();
        view()->keyboardSearch(typed);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TCategoryComboBox::wheelEvent(QWheelEvent *event)
{
    FLastFirstItemIndex = currentIndex();
    QComboBox::wheelEvent(event);
}

// The style draws the frame and arrow with the text and icon removed, and drawEntry then draws the
// entry, so the marker shows in the closed box too.
void TCategoryComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString text = option.currentText;
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With nothing selected, only the empty frame is drawn.
    if (currentIndex() < 0)
        return;
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The row is centred in the edit field: a 22-pixel field with an item height of 15 and a font
    // height of 13 gives a 15-pixel row 3 pixels down.
    const int rowHeight = std::min(field.height(), std::max(FItemHeight, fontMetrics().height()));
    const QRect row(
        field.x(), field.y() + (field.height() - rowHeight) / 2, field.width(), rowHeight);
    painter.setFont(font());
    // The text uses ButtonText from the disabled colour group while the box is disabled.
    drawEntry(painter, row, text,
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText),
        model()->index(currentIndex(), modelColumn(), rootModelIndex()));
}

void TCategoryComboBox::onActivated(int index)
{
    // addNewRequested comes before categoryChosen, so the add flow runs first.
    if (IsAddNewIndex(index))
        emit addNewRequested();
    emit categoryChosen(index);
}
