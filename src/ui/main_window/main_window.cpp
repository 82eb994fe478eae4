// SPDX-License-Identifier: GPL-3.0-or-later
// Creation, first activation and closing of the main window.
#include "ui/main_window/main_window.h"

#include "base/settings_store.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/dialogs/update_windows.h"
#include "ui/main_window/main_window_text_ids.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/data_grid.h"
#include "ui/widgets/dialog_helpers.h"
#include "ui/widgets/search_box.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

// The order matters: the menus, side bar and pages must exist before applyTexts and the calendar
// calls. The recurring table, expected totals and month are loaded only when the data module
// reports a connection. Every view is then marked dirty and refreshed, hidden pages included,
// before the saved layout and size are applied.
TfmMain::TfmMain(Tdm &dm, QWidget *parent)
    : QMainWindow(parent)
    , FDm(dm)
    , FTexts(MainWindowDefaultTexts())
{
    setObjectName(QStringLiteral("fmMain"));
    // A compact font, as the side bar is laid out for one.
    QFont compact = font();
    compact.setPointSizeF(8);
    setFont(compact);
    FTotals = std::make_unique<TTotalsPanels>(this);
    buildMenus();
    buildEditMenu();
    auto *client = new QWidget(this);
    auto *row = new QHBoxLayout(client);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    row->addWidget(buildSideBar());
    buildPages();
    row->addWidget(pcMain, 1);
    setCentralWidget(client);
    buildPopupMenus();
    applyTexts();
    RegisterWithTranslator(this);
    pcMain->setCurrentIndex(0);
    pcAdd->setCurrentIndex(0);
    setCalendarDate(Now());
    edDate->setDate(ToQDate(Today()));
    // currentMonth is read back from the calendar after setCalendarDate, so it and the period
    // bounds follow the date the calendar actually took.
    currentMonth = YearMonthNumber(CalendarDate());
    UpdatePeriodBounds();
    if (FDm.CheckConnection()) {
        FDm.LoadrecurringToMemoryTable(0);
        ShowExpectedTotals();
        FDm.UpdateMonth(Now());
    }
    DoubleClickDay = false;
    DoubleClickDate = 0;
    rbClicked(rbOutFlow);
    MarkDirty(DirtyFlag::All, true, true);
    restoreLayout();
    // The window is sized after restoreLayout, so restored splitters and columns count in the
    // designed width; restorePlacement runs later and can still move or resize the window.
    resizeToDesignedSize();
    pcCharts->setCurrentIndex(0);
    UpdateWindowTitle();
    applySavedNetbookMode();
    restorePlacement();
    installTransactionDialogHost();
    connect(&FDm, &Tdm::AnotherInstanceStarted, this, &TfmMain::bringToFront);
}

QSize TfmMain::designedSize() const
{
    // Wide enough for every page's tool bar and every grid's columns in this
    // font and language, as far as the screen allows.
    int widest = 0;
    for (QToolBar *bar : { ToolBar2, ToolBar4, ToolBar1 })
        widest = std::max(widest, bar->sizeHint().width());
    for (TDataGrid *grid : { grTransactions, grSchedule, grCategories })
        widest = std::max(widest, grid->ColumnsWidth());
    // The width is the side bar plus the widest tool bar or grid plus 24, but never below 704; for
    // example, a 180 side bar and a 600 grid give 804. The height is always 594 before the screen
    // bound.
    QSize size = QSize(std::max(704, paSideBar->width() + widest + 24), 594);
    if (screen())
        size = size.boundedTo(screen()->availableGeometry().size());
    // The screen's work area is applied before minimumSizeHint, so the minimum size wins when the
    // two conflict.
    return size.expandedTo(minimumSizeHint());
}

void TfmMain::resizeToDesignedSize()
{
    resize(designedSize());
    CenterOnScreen(this);
}

TfmMain::~TfmMain()
{
    UnregisterFromTranslator(this);
    // Passing a default host detaches the transaction dialog from this window before it goes.
    TfmTransaction::SetHost(TTransactionDialogHost());
    // The grids go with the window; the data sets stay with the data module.
    for (TDataSet *data : { FDm.tmTransactions, FDm.tmSchedule })
        if (data)
            disconnect(data, nullptr, this, nullptr);
}

TSettingsStore *TfmMain::Storage() const { return FDm.Storage(); }

void TfmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The first activation runs once the window is on screen.
    if (ActiveFirstTime)
        QTimer::singleShot(0, this, &TfmMain::FormActivate);
}

void TfmMain::FormActivate()
{
    // Each show while ActiveFirstTime is still set queues another call, so this guard lets only
    // the first one run.
    if (!ActiveFirstTime)
        return;
    ActiveFirstTime = false;
    CheckEmptyCategories();
    if (FDm.CheckConnection()) {
        const int tid = ApproveScheduledTransactions(0);
        // A positive id is the last transaction the approval created; every view is refreshed and
        // the grid's cursor moves to it.
        if (tid > 0) {
            MarkDirty(DirtyFlag::All, true);
            FDm.tmTransactions->Locate(QStringLiteral("tid"), tid);
        }
    }
    // The callback moves the calendar to the date of the restored transaction.
    FDm.RestoreLastTransactionId([this](TDateTime date) { DateUpdateCallback(date); });
    // The update check runs only after more than ten launches, silently at start; closing uses the
    // same threshold with atstart false.
    if (FDm.LaunchCounter > 10)
        CheckForUpdate(true, true);
}

int TfmMain::ApproveScheduledTransactions(int atid)
{
    return FDm.ApproveScheduledTransactions(atid);
}

void TfmMain::closeEvent(QCloseEvent *event)
{
    // Closing is never refused.
    FormCloseQuery();
    event->accept();
}

void TfmMain::FormCloseQuery()
{
    saveLayout();
    if (FDm.LaunchCounter > 10)
        CheckForUpdate(true, false);
}

void TfmMain::CheckForUpdate(bool silent, bool atstart) { RunUpdateCheck(silent, atstart); }

void TfmMain::RunUpdateCheck(bool silent, bool atstart)
{
    // Without a settings store, no check runs.
    if (TSettingsStore *store = Storage())
        ::RunUpdateCheck(this, *store, silent, atstart);
}

void TfmMain::TerminateApplication() { QCoreApplication::exit(0); }

void TfmMain::bringToFront()
{
    // A minimized window is restored first, since raise and activateWindow alone leave it
    // minimized; this runs when another instance starts.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}
