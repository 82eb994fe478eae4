// SPDX-License-Identifier: GPL-3.0-or-later
// The Edit menu: undo and redo of the steps of the open budget file,
// showing the user where a step took effect, and finding in all transactions.
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/main_window/find_transactions_command.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/dialog_helpers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// Text ids passed to FDm.Text for the Edit menu and its items.
constexpr int kEditMenuText = 30200;
constexpr int kUndoNamedText = 30201;
constexpr int kRedoNamedText = 30202;
constexpr int kUndoText = 30203;
constexpr int kRedoText = 30204;
constexpr int kFindInAllText = 30500;
// How long the reason a history ended stays in the status area.
constexpr int kEndNoticeMs = 15000;

} // namespace

// Builds the Edit menu and places it just before the View menu, so View1 must already exist. The
// item texts start empty; updateEditMenu fills them in now and again whenever the history changes.
void TfmMain::buildEditMenu()
{
    Edit1 = new QMenu(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    menuBar()->insertMenu(View1->menuAction(), Edit1);
    mnUndo = Edit1->addAction(QString());
    mnUndo->setObjectName(QStringLiteral("mnUndo"));
    mnUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnRedo = Edit1->addAction(QString());
    mnRedo->setObjectName(QStringLiteral("mnRedo"));
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    mnRedo->setShortcuts(
        { QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) });
    Edit1->addSeparator();
    QAction *findAll = Edit1->addAction(QString());
    findAll->setObjectName(QStringLiteral("mnFindInAllTransactions"));
    findAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    connect(findAll, &QAction::triggered, this, [this] { ShowFindTransactions(*this); });
    connect(mnUndo, &QAction::triggered, this, [this] { takeUndoStep(false); });
    connect(mnRedo, &QAction::triggered, this, [this] { takeUndoStep(true); });
    // Changes recorded outside a command become a step before the menu shows.
    connect(Edit1, &QMenu::aboutToShow, this, [this] {
        FDm.History.Settle();
        updateEditMenu();
    });
    connect(&FDm.History, &TUndoHistory::Changed, this, &TfmMain::updateEditMenu);
    connect(&FDm.History, &TUndoHistory::Ended, this, &TfmMain::showUndoEnd);
    updateEditMenu();
}

void TfmMain::updateEditMenu()
{
    // Returns early when the history signals a change before the menu has been built.
    if (!Edit1)
        return;
    Edit1->setTitle(FDm.Text(kEditMenuText));
    const TUndoStepInfo *undo = FDm.History.NextUndo();
    const TUndoStepInfo *redo = FDm.History.NextRedo();
    // With a step available, the item is labelled with the step's name. Otherwise it gets the
    // plain Undo or Redo text.
    mnUndo->setText(undo
            ? FormatText(FDm.Text(kUndoNamedText), { MenuLabel(FDm.UndoStepName(*undo)) })
            : FDm.Text(kUndoText));
    mnRedo->setText(redo
            ? FormatText(FDm.Text(kRedoNamedText), { MenuLabel(FDm.UndoStepName(*redo)) })
            : FDm.Text(kRedoText));
    // The find item is not kept in a member, so it is looked up by its object name.
    if (auto *findAll = Edit1->findChild<QAction *>(QStringLiteral("mnFindInAllTransactions"))) {
        findAll->setText(FDm.Text(kFindInAllText));
        findAll->setEnabled(FDm.CheckConnection());
    }
    mnUndo->setEnabled(undo && FDm.CheckConnection());
    mnRedo->setEnabled(redo && FDm.CheckConnection());
}

void TfmMain::takeUndoStep(bool redo)
{
    // A dialog may hold records of the file as they are now.
    if (!FDm.CheckConnection() || QApplication::activeModalWidget())
        return;
    // When the history reports nothing done, nothing is refreshed and the view does not move.
    const TUndoPlace place = redo ? FDm.RedoLastStep() : FDm.UndoLastStep();
    if (!place.Done)
        return;
    // Undo or redo may change any table, so every combo is refreshed and every view is marked
    // dirty before the views move to the affected row.
    RefreshAllCombos(nullptr, 0);
    MarkDirty(DirtyFlag::All, true, true);
    showUndoPlace(place);
}

void TfmMain::showUndoPlace(const TUndoPlace &place)
{
    // The calendar only moves when the step's date parses to a positive value. Pages 0, 1 and 2
    // hold transactions, recurring items and categories.
    const TDateTime date = IsoTextToDateTime(place.Date.toString());
    const int id = static_cast<int>(place.RowId);
    if (place.Table == QLatin1String("transactions")) {
        SelectPage(0);
        if (date > 0)
            MoveCalendarToDate(date);
        // When the step removed the row, only the page and the date change; there is no row to
        // locate.
        if (place.Exists)
            FDm.tmTransactions->Locate(QStringLiteral("tid"), id);
    } else if (place.Table == QLatin1String("schedule")) {
        SelectPage(1);
        if (place.Exists)
            FDm.tmSchedule->Locate(QStringLiteral("atid"), id);
    } else if (place.Table == QLatin1String("categories")) {
        SelectPage(2);
        if (place.Exists)
            FDm.LocateCategory(id);
    }
}

void TfmMain::showUndoEnd(TUndoEnd reason)
{
    QStatusBar *status = statusBar();
    // The status area shows only while it has something to say.
    if (!status->property("hlHidesWhenEmpty").toBool()) {
        status->setProperty("hlHidesWhenEmpty", true);
        connect(status, &QStatusBar::messageChanged, status,
            [status](const QString &message) { status->setVisible(!message.isEmpty()); });
    }
    status->show();
    status->showMessage(FDm.UndoEndText(reason), kEndNoticeMs);
    updateEditMenu();
}
