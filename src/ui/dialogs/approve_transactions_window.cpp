// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/approve_transactions_window.h"

#include "base/date_time.h"
#include "base/format_float.h"
#include "data/data_module.h"
#include "ui/dialogs/transaction_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Keys under which the language file's section replaces the texts; FTexts holds the English
// defaults.
enum TextId {
    idCaption = 11001,
    idProceed = 11002,
    idCancel = 11003,
    idSelectAll = 11004,
    idSchedule = 11005,
    idDate = 11006,
    idCategory = 11007,
    idIn = 11008,
    idOut = 11009,
    idNotes = 11010,
};

// The order fixes both the header labels and the texts array in showRow. kColumnCount comes last,
// so it equals the number of columns, six.
enum Column { colSchedule, colDate, colCategory, colIn, colOut, colNotes, kColumnCount };

const QString kAmountFormat = QStringLiteral(",0.00;-,0.00; ");
// Filled into every cell of rows 1, 3, 5 and so on, giving alternating light-green bands.
const QColor kOddRowColor(204, 255, 204);
constexpr int kBottomPanelHeight = 38;

} // namespace

TfmApproveTransactions::TfmApproveTransactions(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , FDm(dm)
    , FTexts({
          { idCaption, QStringLiteral("Approve Scheduled Transactions") },
          { idProceed, QStringLiteral("Proceed") },
          { idCancel, QStringLiteral("Cancel") },
          { idSelectAll, QStringLiteral("Select All") },
          { idSchedule, QStringLiteral("Schedule") },
          { idDate, QStringLiteral("Date") },
          { idCategory, QStringLiteral("Category") },
          { idIn, QStringLiteral("In") },
          { idOut, QStringLiteral("Out") },
          { idNotes, QStringLiteral("Notes") },
      })
{
    setObjectName(QStringLiteral("fmApproveTransactions"));
    buildControls();
    applyTexts();
    RegisterWithTranslator(this);
}

TfmApproveTransactions::~TfmApproveTransactions() { UnregisterFromTranslator(this); }

void TfmApproveTransactions::buildControls()
{
    // The table starts with no rows; SetOccurrences sets the count. A double-click anywhere on a
    // row opens that row for editing.
    lvApprove = new QTableWidget(0, kColumnCount, this);
    lvApprove->setObjectName(QStringLiteral("lvApprove"));
    lvApprove->setShowGrid(true);
    lvApprove->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvApprove->setSelectionMode(QAbstractItemView::SingleSelection);
    lvApprove->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvApprove->verticalHeader()->setVisible(false);
    lvApprove->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lvApprove->horizontalHeader()->setHighlightSections(false);
    lvApprove->horizontalHeader()->setStretchLastSection(true);
    connect(
        lvApprove, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { EditRow(row); });

    ckSelectAll = new QCheckBox(this);
    ckSelectAll->setObjectName(QStringLiteral("ckSelectAll"));
    // Connected to clicked rather than toggled, so the setChecked call in SetOccurrences does not
    // uncheck or recheck every row.
    connect(ckSelectAll, &QCheckBox::clicked, this, &TfmApproveTransactions::selectAllClicked);
    btProceed = new QPushButton(this);
    btProceed->setObjectName(QStringLiteral("btProceed"));
    btProceed->setDefault(true);
    btCancel = new QPushButton(this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // With auto-default off, Enter goes to Proceed and not to Cancel.
    btCancel->setAutoDefault(false);
    connect(btProceed, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("paBottom"));
    bottom->setFixedHeight(kBottomPanelHeight);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(8, 0, 8, 0);
    bottomRow->addWidget(ckSelectAll);
    bottomRow->addStretch();
    bottomRow->addWidget(btProceed);
    bottomRow->addWidget(btCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(lvApprove, 1);
    layout->addWidget(bottom);
    resize(562, 294);
}

// No window opens for an empty list. A cancel also returns an empty list, but edits already made
// through EditRow stay in the caller's transactions, because they are changed in place.
std::vector<int> TfmApproveTransactions::ShowForApprove(
    const std::vector<TTransaction *> &occurrences, Tdm &dm, QWidget *parent)
{
    if (occurrences.empty())
        return {};
    TfmApproveTransactions window(dm, parent);
    window.SetOccurrences(occurrences);
    window.btProceed->setFocus();
    if (window.exec() != QDialog::Accepted)
        return {};
    return window.CheckedPositions();
}

void TfmApproveTransactions::SetOccurrences(const std::vector<TTransaction *> &occurrences)
{
    // Each row keeps its index into occurrences, so that after sorting the checked rows can still
    // be reported in the caller's numbering.
    FRows.clear();
    for (int position = 0; position < static_cast<int>(occurrences.size()); ++position)
        FRows.emplace_back(occurrences[position], position);
    // Stable sort, case-insensitive by schedule name, which keeps the input order within one
    // schedule. For example, rent(0), gym(1), Rent(2) become gym(1), rent(0), Rent(2).
    std::stable_sort(FRows.begin(), FRows.end(), [this](const auto &a, const auto &b) {
        return FDm.GetScheduleNameById(a.first->AutoScheduleId)
                   .compare(FDm.GetScheduleNameById(b.first->AutoScheduleId), Qt::CaseInsensitive)
            < 0;
    });

    // Repaints are held off while the rows are filled and then turned back on after the columns
    // are sized.
    lvApprove->setUpdatesEnabled(false);
    lvApprove->setRowCount(static_cast<int>(FRows.size()));
    for (int row = 0; row < lvApprove->rowCount(); ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            // Every cell gets an item, so showRow, CheckedPositions and selectAllClicked can call
            // item() without finding a null.
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (column == colIn || column == colOut)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (row % 2 == 1)
                item->setBackground(kOddRowColor);
            lvApprove->setItem(row, column, item);
        }
        // Only the schedule cell carries a check box. Every row starts checked, so Proceed with no
        // changes approves all of them.
        QTableWidgetItem *first = lvApprove->item(row, colSchedule);
        first->setFlags(first->flags() | Qt::ItemIsUserCheckable);
        first->setCheckState(Qt::Checked);
        showRow(row);
    }
    lvApprove->resizeColumnsToContents();
    lvApprove->setUpdatesEnabled(true);
    ckSelectAll->setChecked(true);
}

void TfmApproveTransactions::showRow(int row)
{
    // at() throws for a row outside FRows.
    const TTransaction &t = *FRows.at(row).first;
    const QString texts[kColumnCount] = {
        FDm.GetScheduleNameById(t.AutoScheduleId),
        FormatShortDate(t.Date),
        FDm.GetCategoryNameById(0, t.Category),
        FormatFloat(kAmountFormat, t.AmountIn),
        FormatFloat(kAmountFormat, t.AmountOut),
        t.Notes,
    };
    for (int column = 0; column < kColumnCount; ++column)
        lvApprove->item(row, column)->setText(texts[column]);
}

// Positions come out in the sorted display order, not in ascending order.
std::vector<int> TfmApproveTransactions::CheckedPositions() const
{
    std::vector<int> positions;
    for (int row = 0; row < lvApprove->rowCount(); ++row)
        if (lvApprove->item(row, colSchedule)->checkState() == Qt::Checked)
            positions.push_back(FRows.at(row).second);
    return positions;
}

void TfmApproveTransactions::EditRow(int row)
{
    if (row < 0 || row >= static_cast<int>(FRows.size()))
        return;
    // The row is redrawn only when EditTransaction returns true.
    if (TfmTransaction::EditTransaction(*FRows.at(row).first, FDm, this))
        showRow(row);
}

void TfmApproveTransactions::selectAllClicked(bool checked)
{
    // Sets every row to the box's new state, whatever the rows held before.
    for (int row = 0; row < lvApprove->rowCount(); ++row)
        lvApprove->item(row, colSchedule)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfmApproveTransactions::Translate(quint16 iKey, const QString &value)
{
    // Set reports whether the key was one of this window's texts; only then are the texts applied
    // again.
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmApproveTransactions::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    btProceed->setText(FTexts[idProceed]);
    btCancel->setText(FTexts[idCancel]);
    ckSelectAll->setText(FTexts[idSelectAll]);
    lvApprove->setHorizontalHeaderLabels({ FTexts[idSchedule], FTexts[idDate], FTexts[idCategory],
        FTexts[idIn], FTexts[idOut], FTexts[idNotes] });
    // The header items only exist once the labels have been set, so the alignment is applied
    // afterwards. It matches the right-aligned In and Out cells.
    lvApprove->horizontalHeaderItem(colIn)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lvApprove->horizontalHeaderItem(colOut)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}
