// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/transaction_view_window.h"

#include "data/data_module.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_text_ids.h"
#include "ui/widgets/data_grid.h"
#include "ui/widgets/dialog_helpers.h"
#include "ui/widgets/search_box.h"
#include "ui/widgets/tool_icons.h"
#include "ui/widgets/transaction_columns.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows the transactions of one category, or of all categories, over a day, a month or the year up
// to a month, in a modal dialog over the main window. ShowTransactionView builds the dialog on the
// stack and calls Open, which picks the date range, queries the data module, and only then creates
// the grid. A failed or empty query skips exec. The search box, the edit and delete buttons, and
// double-clicks all go through the main window and the data module, and a successful change
// triggers refresh, which requeries while keeping the current row. Texts come from FTexts through
// Translate and applyTexts.
enum TextId {
    idCaption = 25001,
    idEdit = 25002,
    idDelete = 25003,
    idClose = 25004,
    idUndefinedCategory = 25005,
};

// The key field read before a requery and located again after it.
const QString kTid = QStringLiteral("tid");

} // namespace

TfmTransactionView::TfmTransactionView(TfmMain &main, QWidget *parent)
    : QDialog(parent)
    , FMain(main)
    , FTexts({
          { idCaption, QStringLiteral("Transactions") },
          { idEdit, QStringLiteral("Edit") },
          { idDelete, QStringLiteral("Delete") },
          { idClose, QStringLiteral("Close") },
          { idUndefinedCategory, QStringLiteral("Undefined Category") },
      })
{
    // The grid is not built here; Open inserts it into this layout between the tool bar and the
    // button row.
    setObjectName(QStringLiteral("fmTransactionView"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    btTransactionEdit = NamedWidget<QToolButton>(bar, "btTransactionEdit");
    btTransactionEdit->setIcon(ToolIcon(TToolIcon::Edit));
    btTransactionDelete = NamedWidget<QToolButton>(bar, "btTransactionDelete");
    btTransactionDelete->setIcon(ToolIcon(TToolIcon::Delete));
    // The search box takes its placeholder text from the main window's texts, not from FTexts.
    edSearchTransactions = new TSearchBox(main.Text(MainText::Search), bar);
    edSearchTransactions->setObjectName(QStringLiteral("edSearchTransactions"));
    edSearchTransactions->setFixedWidth(120);
    for (QToolButton *button : { btTransactionEdit, btTransactionDelete }) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        bar->addWidget(button);
    }
    bar->addSeparator();
    bar->addWidget(edSearchTransactions);
    connect(btTransactionEdit, &QToolButton::clicked, this, &TfmTransactionView::editClicked);
    connect(btTransactionDelete, &QToolButton::clicked, this, &TfmTransactionView::deleteClicked);
    connect(
        edSearchTransactions, &TSearchBox::SearchChanged, this, &TfmTransactionView::searchChanged);

    btClose = NamedWidget<QPushButton>(this, "btClose");
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(bar);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 0, 6, 0);
    bottom->addStretch();
    bottom->addWidget(btClose);
    layout->addLayout(bottom);
    resize(675, 410);

    // At this point FData is empty, so the title falls back to the generic caption.
    applyTexts();
    RegisterWithTranslator(this);
}

// The translator registration is dropped before the grid is deleted.
TfmTransactionView::~TfmTransactionView()
{
    UnregisterFromTranslator(this);
    // The grid goes before the rows it shows.
    delete grTransactionsView;
    grTransactionsView = nullptr;
}

void TfmTransactionView::ShowTransactionView(
    TfmMain &main, int viewRange, int CategoryId, TDateTime aDate)
{
    // Parented to the main window, and destroyed when this function returns, whether or not it was
    // shown.
    TfmTransactionView window(main, &main);
    if (!window.Open(viewRange, CategoryId, aDate))
        return;
    window.exec();
}

// The range depends on viewRange. For a day in month 3, vrMonth gives day 1 of month 3 to its last
// day, and vrYearToMonth gives day 1 of month 1 to the same last day. Any other value gives the
// single day of aDate.
bool TfmTransactionView::Open(int viewRange, int CategoryId, TDateTime aDate)
{
    const int year = YearOf(aDate);
    const int month = MonthOf(aDate);
    const TDateTime endOfMonth = EncodeDate(year, month, DaysInMonth(year, month));
    switch (viewRange) {
    case vrMonth:
        FFromDate = EncodeDate(year, month, 1);
        FToDate = endOfMonth;
        break;
    case vrYearToMonth:
        FFromDate = EncodeDate(year, 1, 1);
        FToDate = endOfMonth;
        break;
    default:
        FFromDate = DateOf(aDate);
        FToDate = DateOf(aDate);
        break;
    }
    FCategoryId = CategoryId;
    updateCaption();

    Tdm &dm = FMain.DataModule();
    // A query that throws leaves FData empty, so Open returns false and no dialog appears.
    try {
        // The end is exclusive: the day after the last day.
        FData = dm.GetTransactionView(FFromDate, FToDate + 1, CategoryId, 0);
    } catch (const std::exception &) {
        FData.reset();
    }
    if (!FData || !FData->Active())
        return false;
    LabelTransactionFields(*FData, dm);
    // Each record is tested through filterRecord against the current search string.
    FData->OnFilterRecord = [this](TDataSet &) { return filterRecord(); };
    // The view opens on the last transaction in the range.
    FData->Last();

    grTransactionsView = new TDataGrid(FData.get(), QStringLiteral("grTransactionsView"), this);
    grTransactionsView->SetColumns({ { QStringLiteral("tdate"), 74 },
        { QStringLiteral("name"), 176 }, { QStringLiteral("inflow"), 58 },
        { QStringLiteral("outflow"), 59 }, { QStringLiteral("notes"), 113 } });
    grTransactionsView->horizontalHeader()->setStretchLastSection(true);
    connect(grTransactionsView, &TDataGrid::DataRowDoubleClicked, this,
        &TfmTransactionView::rowDoubleClicked);
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // Index 1 places the grid after the tool bar, and stretch 1 gives it all the spare height.
    layout->insertWidget(1, grTransactionsView, 1);
    edSearchTransactions->ShowPlaceholderLook();
    return true;
}

// A negative id names all transactions, 0 the undefined category, and any other id is looked up by
// name; the title reads "name from - to".
void TfmTransactionView::updateCaption()
{
    QString name;
    if (FCategoryId < 0)
        name = FMain.Text(MainText::Transactions);
    else if (FCategoryId == 0)
        name = FTexts[idUndefinedCategory];
    else
        name = FMain.DataModule().GetCategoryNameById(0, FCategoryId);
    setWindowTitle(QStringLiteral("%1 %2 - %3")
                       .arg(name, FormatShortDate(FFromDate), FormatShortDate(FToDate)));
}

// An empty search keeps every record; otherwise the data module's TestFilter decides from the
// current record's name, notes, inflow and outflow.
bool TfmTransactionView::filterRecord()
{
    if (FSearchString.isEmpty())
        return true;
    TQuery &D = *FData;
    return Tdm::TestFilter(FSearchString, D.FieldByName(QStringLiteral("name"))->AsString(),
        D.FieldByName(QStringLiteral("notes"))->AsString(),
        D.FieldByName(QStringLiteral("inflow"))->AsFloat(),
        D.FieldByName(QStringLiteral("outflow"))->AsFloat());
}

void TfmTransactionView::searchChanged(const QString &text)
{
    if (!FData || !FMain.DataModule().CheckConnection())
        return;
    // Stored trimmed and lowercased, so "  Rent " becomes "rent" before the filter is applied.
    FSearchString = text.trimmed().toLower();
    FMain.DataModule().UpdateViewFilter(FData.get(), FSearchString);
}

void TfmTransactionView::editClicked()
{
    // Refreshes only when the edit reports 1; any other result leaves the rows as they are.
    if (FData && FMain.DataModule().CheckConnection()
        && FMain.EditCurrentTransaction(FData.get()) == 1)
        refresh();
}

void TfmTransactionView::deleteClicked()
{
    if (grTransactionsView && FMain.DataModule().CheckConnection()
        && FMain.DeleteSelectedTransactions(grTransactionsView) == 1)
        refresh();
}

void TfmTransactionView::rowDoubleClicked(int recNo)
{
    // Unlike edit and delete, any nonzero result refreshes.
    if (FMain.DataModule().CheckConnection()
        && FMain.EditTransactionByDoubleClick(grTransactionsView, recNo) != 0)
        refresh();
}

void TfmTransactionView::refresh()
{
    if (!FData)
        return;
    // Controls are disabled so the grid does not redraw at each step of the requery and locate.
    FData->DisableControls();
    // An empty view gives 0, so no locate is attempted after the requery.
    const int tid = FData->IsEmpty() ? 0 : FData->FieldByName(kTid)->AsInteger();
    Tdm::RequeryDataset(FData.get());
    if (tid > 0)
        FData->Locate(kTid, tid);
    FData->EnableControls();
}

void TfmTransactionView::Translate(quint16 iKey, const QString &value)
{
    // Texts are reapplied only when FTexts.Set accepts the key.
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmTransactionView::applyTexts()
{
    btTransactionEdit->setText(FTexts[idEdit]);
    btTransactionDelete->setText(FTexts[idDelete]);
    btClose->setText(FTexts[idClose]);
    // Once data is open, the title shows the category and range instead of the generic caption.
    if (FData)
        updateCaption();
    else
        setWindowTitle(FTexts[idCaption]);
}
