// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/fitting_layouts.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace {

// A dynamic property marking a tool tip that fit() set itself. It can later clear that tip without
// touching tips set elsewhere.
const char *const kFitTip = "hlFitTip";

class TToolBarFitter : public QObject {
public:
    explicit TToolBarFitter(QToolBar *bar)
        : QObject(bar)
        , FBar(bar)
    {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Resize brings new room, LayoutRequest follows a change to the buttons, and Show covers
        // the first display. Returning false lets the bar still handle every event.
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest
            || event->type() == QEvent::Show)
            fit();
        return false;
    }

private:
    QList<QToolButton *> buttons() const
    {
        QList<QToolButton *> found;
        // Only visible actions shown as a tool button with text take part. Separators and other
        // widgets are skipped.
        for (QAction *action : FBar->actions())
            if (auto *button = qobject_cast<QToolButton *>(FBar->widgetForAction(action)))
                if (action->isVisible() && !button->text().isEmpty())
                    found << button;
        return found;
    }

    void fit()
    {
        // Changing button styles below sends events back through this filter. The flag makes any
        // call during fitting return at once.
        if (FFitting)
            return;
        const QList<QToolButton *> all = buttons();
        // The key joins the bar's width and the button texts. For example, width 400 with "Open"
        // and "Save" gives "400\nOpen\nSave".
        QString key = QString::number(FBar->width());
        for (QToolButton *button : all)
            key += QLatin1Char('\n') + button->text();
        // Changing the buttons asks for a new layout: nothing to do when
        // neither the room nor the texts changed since.
        if (key == FKey)
            return;
        FFitting = true;
        // Every pass starts with all texts shown, so texts come back when the bar gets wider.
        for (QToolButton *button : all)
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Walks from the last button to the first. It turns one button to icon-only at a time
        // until the bar's size hint fits its width or no buttons are left, so earlier buttons keep
        // their texts longest.
        for (auto it = all.crbegin(); it != all.crend() && FBar->sizeHint().width() > FBar->width();
             ++it)
            (*it)->setToolButtonStyle(Qt::ToolButtonIconOnly);
        for (QToolButton *button : all) {
            const bool iconOnly = button->toolButtonStyle() == Qt::ToolButtonIconOnly;
            // A tip is added only when the button had none or its tip came from here. For example,
            // "&Save" gives the tip "Save". Tips set elsewhere stay.
            if (iconOnly && (button->toolTip().isEmpty() || button->property(kFitTip).toBool())) {
                button->setToolTip(button->text().remove(QLatin1Char('&')));
                button->setProperty(kFitTip, true);
            } else if (!iconOnly && button->property(kFitTip).toBool()) {
                button->setToolTip(QString());
                button->setProperty(kFitTip, false);
            }
        }
        // The key is stored after the change, so the layout request the change caused returns
        // early.
        FKey = key;
        FFitting = false;
    }

    QToolBar *FBar;
    QString FKey;
    bool FFitting = false;
};

class TTitleKeeper : public QObject {
public:
    explicit TTitleKeeper(QWidget *window)
        : QObject(window)
        , FWindow(window)
    {
        window->installEventFilter(this);
        // Fitting at once gives the window its width before it is first shown.
        fit();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::FontChange
            || event->type() == QEvent::Show)
            fit();
        return false;
    }

private:
    void fit()
    {
        const int width = TitleBarWidth(FWindow, FWindow->windowTitle());
        // A window of fixed size takes its width from its layout.
        if (QLayout *layout = FWindow->layout()) {
            // The strut is added to the end of the layout only once. Later calls only resize it.
            if (!FStrut) {
                FStrut = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
                layout->addItem(FStrut);
            }
            const QMargins margins = layout->contentsMargins();
            // The strut is the title width less the horizontal margins, and zero high, so the
            // layout's minimum width with margins reaches the title width. For example, width 300
            // with margins 10 and 10 gives a strut of 280.
            FStrut->changeSize(std::max(0, width - margins.left() - margins.right()), 0,
                QSizePolicy::Minimum, QSizePolicy::Minimum);
            // Invalidating makes the layout recompute with the new strut. A fixed-size dialog then
            // resizes to it.
            layout->invalidate();
        } else {
            // Without a layout only the minimum width changes, and it never shrinks for a shorter
            // title.
            FWindow->setMinimumWidth(std::max(FWindow->minimumWidth(), width));
        }
    }

    QWidget *FWindow;
    QSpacerItem *FStrut = nullptr;
};

} // namespace

// The fitter is a child of the bar, so the bar deletes it.
void FitToolBarToWidth(QToolBar *bar) { new TToolBarFitter(bar); }

void KeepTitleWhole(QWidget *window) { new TTitleKeeper(window); }

int TitleBarWidth(const QWidget *window, const QString &title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    // Room for the icon, three buttons and the frame beside the title, and
    // for a window manager's title font a little larger than the program's.
    const int buttons = 6 * window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // For example, a bold title 200 pixels wide with a title bar height of 20 gives 200 * 5 / 4 +
    // 6 * 20 = 370.
    return QFontMetrics(bold).horizontalAdvance(title) * 5 / 4 + buttons;
}

// ---- Flow layout ---------------------------------------------------------------

TFlowLayout::TFlowLayout(QWidget *parent)
    : QLayout(parent)
{
}

TFlowLayout::~TFlowLayout()
{
    // The layout owns its items. takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem *item) { FItems.append(item); }

QLayoutItem *TFlowLayout::takeAt(int index)
{
    // An index out of range gives nullptr, as QLayout expects.
    return index >= 0 && index < FItems.size() ? FItems.takeAt(index) : nullptr;
}

// Measures without placing anything. A zero-height rect at the origin makes the result the height
// alone.
int TFlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize TFlowLayout::sizeHint() const
{
    // All in one row.
    const QMargins margins = contentsMargins();
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : FItems) {
        if (item->isEmpty())
            continue;
        // Spacing goes only between items. For example, widths 50 and 60 with spacing 6 give 116.
        width += item->sizeHint().width() + (width > 0 ? spacing() : 0);
        height = std::max(height, item->sizeHint().height());
    }
    return QSize(width, height)
        + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TFlowLayout::minimumSize() const
{
    // The widest item alone in its row.
    QSize size;
    for (const QLayoutItem *item : FItems)
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TFlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // A negative spacing is treated as zero.
    const int gap = std::max(spacing(), 0);
    const bool rightToLeft = parentWidget() && parentWidget()->isRightToLeft();
    int x = 0;
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : FItems) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // A row wraps only when it already holds an item, so an item wider than the area sits
        // alone in its row.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        if (place) {
            // Right to left mirrors x from the right edge. For example, an area from x 0 with
            // width 200 and an item 50 wide at x 0 gives a left of 150.
            const int left = rightToLeft ? area.right() + 1 - x - size.width() : area.x() + x;
            item->setGeometry(QRect(QPoint(left, y), size));
        }
        x += size.width() + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    // The height is measured from rect's top: the last row's bottom plus the bottom margin. The
    // top margin is already in y through area.y().
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}
