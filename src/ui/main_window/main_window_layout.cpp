// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window keeps between runs (placement, columns, sorts,
// splitters, grid colours, help panel, netbook mode) and the grid colours.
#include "base/settings_store.h"
#include "data/data_module.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/data_grid.h"

#include <QColorDialog>
#include <QLayout>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

namespace {

// Prefix of the placement, column, colour, help-panel and splitter keys; the netbook, maximized
// and grid sort keys are stored without it.
const QString kPath = QStringLiteral("fmMain\\");
const QString kNetbookKey = QStringLiteral("Netbook");
const QString kMaximizedKey = QStringLiteral("Maximized");

// The key is built from the grid's object name, so renaming that object leaves the colour saved
// under the old name unread.
QString alternateColorKey(const TDataGrid *grid)
{
    return kPath + grid->objectName() + QStringLiteral("_AlternateRowColor");
}

// TColor keeps red in the lowest byte, green in the next and blue in the third; for example
// 0x00336699 gives red 0x99, green 0x66 and blue 0x33. Any higher bits are dropped.
QColor plainColor(TColor color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The reverse of plainColor, through RGBColor; the alpha of the chosen colour is not kept.
TColor colorValue(const QColor &color)
{
    return RGBColor(quint8(color.red()), quint8(color.green()), quint8(color.blue()));
}

} // namespace

// ---- Restoring -------------------------------------------------------------

void TfmMain::restoreLayout()
{
    TSettingsStore *store = Storage();
    if (!store)
        return;
    // Only these three grids have a stored row colour; grCategories keeps whatever colour it has.
    for (TDataGrid *grid : { grTransactions, grSchedule, grTransCat }) {
        const QString key = alternateColorKey(grid);
        if (!store->ValueStored(key))
            continue;
        bool isNumber = false;
        // saveLayout writes the colour as a decimal string; text that does not parse as a whole
        // number leaves the grid's current colour in place.
        const qint64 value = store->ReadString(key).trimmed().toLongLong(&isNumber);
        if (isNumber)
            grid->SetAlternateRowColor(TColor(value));
    }
    // The panel is shown unless a nonzero HideHelpPanel value is stored; a missing key reads as 0.
    paHelp->setVisible(store->ReadInteger(kPath + QStringLiteral("HideHelpPanel"), 0) == 0);
    // The current values serve as defaults; both sizes are only put on the splitters later, by
    // applyCategorySplitters, when the page has a real size.
    FChart1Width = store->ReadInteger(kPath + QStringLiteral("Chart1_Width"), FChart1Width);
    FCategoriesBottomHeight = store->ReadInteger(
        kPath + QStringLiteral("paCategoriesBottom_Height"), FCategoriesBottomHeight);

    for (TDataGrid *grid : { grTransactions, grCategories, grTransCat, grSchedule }) {
        grid->LoadColumnLayout(*store, kPath + grid->objectName());
        LoadGridSort(grid);
    }
}

void TfmMain::restorePlacement()
{
    // After netbook mode, which changes how small the window may be.
    TSettingsStore *store = Storage();
    if (!store)
        return;
    // Placement: the normal position and size; Maximized is kept on its own.
    const QRect normal = geometry();
    // Each missing key falls back to the matching part of the current geometry, so a partly stored
    // placement mixes stored and current values.
    const QRect placed(store->ReadInteger(kPath + QStringLiteral("Left"), normal.x()),
        store->ReadInteger(kPath + QStringLiteral("Top"), normal.y()),
        store->ReadInteger(kPath + QStringLiteral("Width"), normal.width()),
        store->ReadInteger(kPath + QStringLiteral("Height"), normal.height()));
    // A zero or negative width or height is ignored, so a damaged entry leaves the window where it
    // is.
    if (placed != normal && placed.width() > 0 && placed.height() > 0)
        setGeometry(placed);
    // Maximized is added on top of the restored normal rectangle, so leaving the maximized state
    // returns the window to the stored placement.
    if (store->ReadBoolean(kMaximizedKey, false))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfmMain::applyCategorySplitters()
{
    // Sizes need the page's real size; they are set when it is first shown.
    if (FCategorySplittersApplied)
        return;
    // The flag is set before any work; eventFilter queues this method on every Show of the page,
    // and only the first call sets sizes and connects the signals.
    FCategorySplittersApplied = true;
    // The second pane gets the stored size and the first pane the rest. For example, panes of 600
    // and 200 (total 800) with a fixed 250 become 550 and 250. When the total is not larger than
    // the fixed size, the splitter is left as it is.
    const auto apply = [](QSplitter *splitter, int fixed) {
        const QList<int> sizes = splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (total > fixed)
            splitter->setSizes({ total - fixed, fixed });
    };
    apply(Splitter1, FCategoriesBottomHeight);
    apply(Splitter2, FChart1Width);
    // Connected only after the stored sizes are applied. From then on, each drag updates the
    // fields that saveLayout writes back.
    connect(Splitter1, &QSplitter::splitterMoved, this,
        [this] { FCategoriesBottomHeight = Splitter1->sizes().value(1); });
    connect(Splitter2, &QSplitter::splitterMoved, this,
        [this] { FChart1Width = Splitter2->sizes().value(1); });
}

void TfmMain::applySavedNetbookMode()
{
    TSettingsStore *store = Storage();
    // -1 stands for nothing stored or no store. A stored 1 turns netbook mode on; any other
    // non-negative value turns it off.
    const int saved = store ? store->ReadInteger(kNetbookKey, -1) : -1;
    if (saved >= 0) {
        ApplyNetbookMode(saved == 1);
        return;
    }
    // With no saved choice, the screen decides. On a small screen the window is first cut to the
    // available height, and its top is pulled up to 0 if it lies above the screen.
    const bool small = IsSmallScreen();
    if (small && screen()) {
        const QRect area = screen()->availableGeometry();
        if (area.height() < height())
            resize(width(), area.height());
        if (y() < 0)
            move(x(), 0);
    }
    ApplyNetbookMode(small);
}

// Only heights below 601 count, so a work area exactly 600 pixels tall is small.
bool TfmMain::IsSmallWorkArea(const QRect &workArea) { return workArea.height() < 601; }

bool TfmMain::IsSmallScreen() const
{
    return screen() && IsSmallWorkArea(screen()->availableGeometry());
}

void TfmMain::ApplyNetbookMode(bool on)
{
    FNetbookMode = on;
    FTotals->SetNetbookMode(on);
    // The smallest size follows the panels shown now, also before the
    // window is first shown, when hidden panels tell their layouts nothing.
    for (QWidget *panel : { static_cast<QWidget *>(FTotals->ActualTotals()),
             static_cast<QWidget *>(FTotals->BottomTotals()) })
        for (QWidget *widget = panel->parentWidget(); widget; widget = widget->parentWidget()) {
            // Each ancestor of both totals panels is told its size hint changed and has its layout
            // invalidated, so the window's minimum size is worked out again from the panels now
            // shown.
            widget->updateGeometry();
            if (widget->layout())
                widget->layout()->invalidate();
        }
    // Activating at once makes the new minimum size apply now rather than on a later pass of the
    // event loop.
    if (layout())
        layout()->activate();
}

// ---- Saving ------------------------------------------------------------------

void TfmMain::saveLayout()
{
    TSettingsStore *store = Storage();
    if (!store)
        return;
    TSettingsStore::TUpdateScope scope(*store);
    // While maximized, normalGeometry is the rectangle the window returns to, so the stored
    // placement is always the unmaximized one that restorePlacement expects.
    const QRect normal
        = isMaximized() && normalGeometry().isValid() ? normalGeometry() : geometry();
    store->WriteInteger(kPath + QStringLiteral("Left"), normal.x());
    store->WriteInteger(kPath + QStringLiteral("Top"), normal.y());
    store->WriteInteger(kPath + QStringLiteral("Width"), normal.width());
    store->WriteInteger(kPath + QStringLiteral("Height"), normal.height());
    for (TDataGrid *grid : { grTransactions, grCategories, grTransCat, grSchedule }) {
        grid->SaveColumnLayout(*store, kPath + grid->objectName());
        SaveGridSort(grid);
    }
    // Written as a decimal number in a string, the form restoreLayout parses with toLongLong.
    for (TDataGrid *grid : { grTransactions, grSchedule, grTransCat })
        store->WriteString(alternateColorKey(grid), QString::number(grid->AlternateRowColor()));
    store->WriteInteger(kPath + QStringLiteral("Chart1_Width"), FChart1Width);
    store->WriteInteger(
        kPath + QStringLiteral("paCategoriesBottom_Height"), FCategoriesBottomHeight);
    // Always written as 1 or 0. After the first save, applySavedNetbookMode uses this value and no
    // longer checks the screen size.
    store->WriteInteger(kNetbookKey, FNetbookMode ? 1 : 0);
    store->WriteBoolean(kMaximizedKey, isMaximized());
}

// ---- Grid sorts ------------------------------------------------------------------

void TfmMain::SaveGridSort(TDataGrid *grid)
{
    TSettingsStore *store = Storage();
    if (!store)
        return;
    // Each sort field becomes one item, a direction letter followed by the field name; for
    // example, a descending sort on a field named Amount is stored as "DAmount".
    QStringList items;
    for (const TGridSortField &field : grid->SortFields())
        items << (field.Descending ? QStringLiteral("D") : QStringLiteral("A")) + field.FieldName;
    store->WriteStringList(grid->objectName() + QStringLiteral("_sort"), items);
}

void TfmMain::LoadGridSort(TDataGrid *grid)
{
    TSettingsStore *store = Storage();
    if (!store)
        return;
    QList<TGridSortField> fields;
    for (const QString &item :
        store->ReadStringList(grid->objectName() + QStringLiteral("_sort"))) {
        if (item.isEmpty())
            continue;
        // The first character is taken as the direction, and any letter other than D reads as
        // ascending. Empty items are skipped, and an empty list leaves the grid's current sort
        // unchanged.
        fields.append({ item.mid(1), item.startsWith(QLatin1Char('D')) });
    }
    if (!fields.isEmpty())
        grid->SortBy(fields);
}

// ---- Grid colours ----------------------------------------------------------------

TDataGrid *TfmMain::GridColorTarget() const
{
    // On the Categories page the lower grid is chosen only while it has focus. Other pages, such
    // as Overview, give null, and then ChangeGridColor does nothing.
    switch (pcMain->currentIndex()) {
    case 0:
        return grTransactions;
    case 1:
        return grSchedule;
    case 2:
        return grTransCat->hasFocus() ? grTransCat : grCategories;
    default:
        return nullptr;
    }
}

void TfmMain::ChangeGridColor()
{
    TDataGrid *target = GridColorTarget();
    if (!target)
        return;
    // Custom colours: the default first, then the grids' own colours.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    QColorDialog::setCustomColor(0, plainColor(kDefaultAlternateRowColor));
    // The slot moves on for every grid, even one with the default colour, so grTransactions,
    // grSchedule and grCategories always use slots 1, 2 and 3; a default-coloured grid's slot
    // stays white.
    int slot = 1;
    for (TDataGrid *grid : { grTransactions, grSchedule, grCategories }) {
        if (grid->AlternateRowColor() != kDefaultAlternateRowColor)
            QColorDialog::setCustomColor(slot, plainColor(grid->AlternateRowColor()));
        ++slot;
    }
    // The colour is invalid when the dialog is cancelled, and then the grid keeps its colour.
    const QColor chosen = ChooseGridColor(plainColor(target->AlternateRowColor()));
    if (chosen.isValid())
        target->SetAlternateRowColor(colorValue(chosen));
}

QColor TfmMain::ChooseGridColor(const QColor &initial)
{
    return QColorDialog::getColor(initial, this);
}
