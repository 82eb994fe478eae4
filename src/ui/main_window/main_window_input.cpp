// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard and mouse wheel in the main window: typing in a grid searches,
// Ctrl+F goes to the page's search box, the wheel moves a grid's current row,
// the Delete key deletes.
#include "data/data_module.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/data_grid.h"
#include "ui/widgets/search_box.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTabWidget>
#include <QWheelEvent>

#include <algorithm>

bool TfmMain::eventFilter(QObject *watched, QEvent *event)
{
    auto *grid = qobject_cast<TDataGrid *>(watched);
    if (grid && event->type() == QEvent::KeyPress
        && redirectTypingToSearch(grid, static_cast<QKeyEvent *>(event)))
        return true;
    if (grid && event->type() == QEvent::KeyRelease)
        gridKeyReleased(grid, static_cast<QKeyEvent *>(event));
    if (watched == tsTransactionsByCategory && event->type() == QEvent::Show)
        QMetaObject::invokeMethod(this, &TfmMain::applyCategorySplitters, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

namespace {

// Only printable text is typing. Editing and function keys stay with the
// grid, whatever control character they carry (X11 gives Delete "\x7f").
bool IsTyping(const QKeyEvent &event)
{
    if (event.key() >= Qt::Key_Escape && event.key() <= Qt::Key_Direction_R)
        return false;
    // Ctrl+Alt is AltGr on some systems, which does type.
    const Qt::KeyboardModifiers mods = event.modifiers();
    if ((mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier))
        return false;
    const QString typed = event.text();
    return !typed.isEmpty()
        && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

bool TfmMain::redirectTypingToSearch(QObject *watched, QKeyEvent *event)
{
    if (!IsTyping(*event))
        return false;
    const QString typed = event->text();
    TSearchBox *target = nullptr;
    const int page = pcMain->currentIndex();
    if (page == 0 && watched == grTransactions)
        target = edSearchTransactions;
    else if (page == 1 && watched == grSchedule)
        target = edSearchSchedule;
    else if (page == 2 && watched == grCategories)
        target = edSearchCategories;
    if (!target)
        return false;
    target->setFocus();
    target->ShowActiveLook();
    QKeyEvent typedKey(QEvent::KeyPress, event->key(), event->modifiers(), typed);
    QApplication::sendEvent(target, &typedKey);
    return true;
}

void TfmMain::gridKeyReleased(TDataGrid *grid, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete || event->isAutoRepeat())
        return;
    if (grid == grTransactions)
        DeleteTransaction();
    else if (grid == grTransCat && FDm.CheckConnection())
        DeleteSelectedTransactions(grTransCat);
    else if (grid == grSchedule)
        DeleteRecurring();
}

void TfmMain::focusSearchBox()
{
    switch (pcMain->currentIndex()) {
    case 0:
        edSearchTransactions->setFocus();
        break;
    case 1:
        edSearchSchedule->setFocus();
        break;
    case 2:
        edSearchCategories->setFocus();
        break;
    default:
        break;
    }
}

TDataGrid *TfmMain::FindGridUnderMouse() const
{
    const auto under = [](TDataGrid *grid) {
        return grid->isVisible() && grid->rect().contains(grid->mapFromGlobal(QCursor::pos()));
    };
    switch (pcMain->currentIndex()) {
    case 0:
        return under(grTransactions) ? grTransactions : nullptr;
    case 1:
        return under(grSchedule) ? grSchedule : nullptr;
    case 2:
        if (under(grCategories))
            return grCategories;
        return under(grTransCat) ? grTransCat : nullptr;
    default:
        return nullptr;
    }
}

void TfmMain::wheelEvent(QWheelEvent *event)
{
    // A turn that no control took moves the row of the grid under the pointer.
    gridUnderMouse = FindGridUnderMouse();
    const int delta = event->angleDelta().y();
    if (!gridUnderMouse || delta == 0) {
        QMainWindow::wheelEvent(event);
        return;
    }
    if (!gridUnderMouse->hasFocus())
        gridUnderMouse->setFocus();
    QKeyEvent arrow(QEvent::KeyPress, delta < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(gridUnderMouse, &arrow);
    event->accept();
}
