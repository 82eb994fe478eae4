// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/backup_browser_window.h"

#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "data/query.h"
#include "ui/widgets/data_grid.h"
#include "ui/widgets/dialog_helpers.h"
#include "ui/widgets/file_name_edit.h"
#include "ui/widgets/totals_figures.h"
#include "ui/widgets/transaction_columns.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Lists the backups in a tree, and the current row drives the rest of the window:
// listSelectionChanged opens that file with FReader through ShowBackup, which fills the month
// combo, shows the newest month's transactions and totals in grTransactions and lbTotals, and
// fills the comparison with the current database. FFilling is raised around every change the code
// makes to the tree or the combo, so those changes do not reopen a backup or reload a month.
// Restore only records the reader's file in FChosen and accepts, so the caller does the restoring.
// Delete asks first, closes the reader, removes the file and reloads the list.
enum TextId {
    idCaption = 30550,
    idMade = 30551,
    idSize = 30552,
    idTransactions = 30553,
    idLastTransaction = 30554,
    idRunningTotal = 30555,
    idOpenFile = 30556,
    idRestore = 30557,
    idDelete = 30558,
    idClose = 30559,
    idComparison = 30560,
    idOnlyInBackup = 30561,
    idOnlyInCurrent = 30562,
    idChanged = 30563,
    idComparisonSummary = 30564,
    idNow = 30565,
    idAskDelete = 30566,
    idNotDeleted = 30567,
    idProtected = 30568,
    idIncome = 30569,
    idExpenses = 30570,
    idNetIncome = 30571,
    idNotRead = 30572,
    idChange = 30573,
    idNoBackups = 30574,
};

// The data module's text after a refused password.
constexpr int kPasswordRefused = 30074;

// Used as the display format of the inflow and outflow fields in both data sets.
const QString kMoneyFormat = QStringLiteral(",0.00;-,0.00; ");

// The fields the main window's transaction grid shows, in a data set of our own.
std::unique_ptr<TDataSet> transactionRows(const QString &name, const Tdm &dm, bool withKind)
{
    // With withKind the set gets "kind" first and "now" last, giving the eight fields in the order
    // fillComparison's AppendRecord passes its values: kind, tid, tdate, name, notes, inflow,
    // outflow, now. Without it, only the six fields that ShowMonth copies from the month query by
    // name.
    auto rows = std::make_unique<TDataSet>(name);
    if (withKind)
        rows->AddField(QStringLiteral("kind"), TFieldType::ftString, 60);
    // The id is kept in each row but is not one of the shown columns.
    rows->AddField(QStringLiteral("tid"), TFieldType::ftInteger)->Visible = false;
    rows->AddField(QStringLiteral("tdate"), TFieldType::ftDateTime);
    rows->AddField(QStringLiteral("name"), TFieldType::ftString, 31);
    rows->AddField(QStringLiteral("notes"), TFieldType::ftString, 200);
    rows->AddField(QStringLiteral("inflow"), TFieldType::ftBCD)->DisplayFormat = kMoneyFormat;
    rows->AddField(QStringLiteral("outflow"), TFieldType::ftBCD)->DisplayFormat = kMoneyFormat;
    if (withKind)
        rows->AddField(QStringLiteral("now"), TFieldType::ftString, 400);
    LabelTransactionFields(*rows, dm);
    rows->Open();
    return rows;
}

// The locale's standalone name of the month followed by its four-digit year, as used for the month
// combo's entries.
QString monthName(TDateTime month)
{
    return QLocale().standaloneMonthName(MonthOf(month)) + QLatin1Char(' ')
        + QString::number(YearOf(month));
}

// When the backup was made: the short date followed by the locale's short time.
QString madeText(const QDateTime &made)
{
    return FormatShortDate(DateTimeFromQDate(made.date())) + QLatin1Char(' ')
        + QLocale().toString(made.time(), QLocale::ShortFormat);
}

} // namespace

// Both data sets are built in the initializer list because the grids created below are handed
// their pointers. The title takes the current budget file's alias, or an empty value when no file
// is open.
TfmBackupBrowser::TfmBackupBrowser(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , FDm(dm)
    , FTransactions(transactionRows(QStringLiteral("tmBackupTransactions"), dm, false))
    , FDifferences(transactionRows(QStringLiteral("tmBackupDifferences"), dm, true))
{
    setObjectName(QStringLiteral("fmBackupBrowser"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowTitle(FormatText(
        text(idCaption), { dm.CurrentBudgetFile ? dm.CurrentBudgetFile->Alias : QString() }));

    twBackups = NamedWidget<QTreeWidget>(this, "twBackups");
    twBackups->setRootIsDecorated(false);
    twBackups->setAlternatingRowColors(true);
    twBackups->setHeaderLabels({ text(idMade), text(idSize), text(idTransactions),
        text(idLastTransaction), text(idRunningTotal) });
    twBackups->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Keeps the list short so that the tab widget, which has stretch 1 in the layout, gets most of
    // the height.
    twBackups->setMaximumHeight(150);
    // Selecting a row is what loads a backup; listSelectionChanged ignores the changes made while
    // FFilling is set.
    connect(
        twBackups, &QTreeWidget::currentItemChanged, this, &TfmBackupBrowser::listSelectionChanged);

    btOpenFile = NamedWidget<QPushButton>(this, "btOpenFile");
    btRestore = NamedWidget<QPushButton>(this, "btRestore");
    btDelete = NamedWidget<QPushButton>(this, "btDelete");
    btClose = NamedWidget<QPushButton>(this, "btClose");
    btOpenFile->setText(text(idOpenFile));
    btRestore->setText(text(idRestore));
    btDelete->setText(text(idDelete));
    btClose->setText(text(idClose));
    connect(btOpenFile, &QPushButton::clicked, this, &TfmBackupBrowser::openFileClicked);
    connect(btRestore, &QPushButton::clicked, this, &TfmBackupBrowser::restoreClicked);
    connect(btDelete, &QPushButton::clicked, this, &TfmBackupBrowser::deleteClicked);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    // The transactions of one month, as the main window shows them.
    auto *monthPage = new QWidget;
    btPriorMonth = NamedWidget<QToolButton>(monthPage, "btPriorMonth");
    btPriorMonth->setArrowType(Qt::LeftArrow);
    btNextMonth = NamedWidget<QToolButton>(monthPage, "btNextMonth");
    btNextMonth->setArrowType(Qt::RightArrow);
    cbMonth = NamedWidget<QComboBox>(monthPage, "cbMonth");
    connect(cbMonth, &QComboBox::currentIndexChanged, this, &TfmBackupBrowser::monthChosen);
    // The arrows only move the combo's index and leave loading to monthChosen. On the first or
    // last month the clamp keeps the index where it is, so no change signal fires.
    connect(btPriorMonth, &QToolButton::clicked, this,
        [this] { cbMonth->setCurrentIndex(std::max(cbMonth->currentIndex() - 1, 0)); });
    connect(btNextMonth, &QToolButton::clicked, this, [this] {
        cbMonth->setCurrentIndex(std::min(cbMonth->currentIndex() + 1, cbMonth->count() - 1));
    });
    grTransactions
        = new TDataGrid(FTransactions.get(), QStringLiteral("grBackupTransactions"), monthPage);
    SetTransactionColumns(*grTransactions, font());
    lbTotals = NamedWidget<QLabel>(monthPage, "lbTotals");
    auto *monthBar = new QHBoxLayout;
    monthBar->addWidget(btPriorMonth);
    monthBar->addWidget(cbMonth);
    monthBar->addWidget(btNextMonth);
    monthBar->addStretch();
    auto *monthLayout = new QVBoxLayout(monthPage);
    monthLayout->addLayout(monthBar);
    monthLayout->addWidget(grTransactions, 1);
    monthLayout->addWidget(lbTotals);

    // What a restore would bring back, lose and change.
    auto *comparisonPage = new QWidget;
    lbComparison = NamedWidget<QLabel>(comparisonPage, "lbComparison");
    lbComparison->setWordWrap(true);
    grComparison
        = new TDataGrid(FDifferences.get(), QStringLiteral("grComparison"), comparisonPage);
    // The "now" column is headed by the idNow text formatted with an empty value and trimmed, so
    // the header matches the prefix of each changed row's "now" text.
    FDifferences->FieldByName(QStringLiteral("kind"))->DisplayLabel = text(idChange);
    FDifferences->FieldByName(QStringLiteral("now"))->DisplayLabel
        = FormatText(text(idNow), { QString() }).trimmed();
    const TTransactionColumnWidths widths = TransactionColumnWidths(font());
    // "tid" is left out of this column list, and "now" takes whatever width remains.
    grComparison->SetColumns({ { QStringLiteral("kind"), 120 },
        { QStringLiteral("tdate"), widths.Date }, { QStringLiteral("name"), 90 },
        { QStringLiteral("notes"), 100 }, { QStringLiteral("inflow"), widths.Amount },
        { QStringLiteral("outflow"), widths.Amount }, { QStringLiteral("now"), 130 } });
    grComparison->SetStretchField(QStringLiteral("now"));
    auto *comparisonLayout = new QVBoxLayout(comparisonPage);
    comparisonLayout->addWidget(lbComparison);
    comparisonLayout->addWidget(grComparison, 1);

    pcBackup = NamedWidget<QTabWidget>(this, "pcBackup");
    pcBackup->addTab(monthPage, text(idTransactions));
    pcBackup->addTab(comparisonPage, text(idComparison));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btOpenFile);
    buttons->addStretch();
    buttons->addWidget(btRestore);
    buttons->addWidget(btDelete);
    buttons->addWidget(btClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(twBackups);
    layout->addWidget(pcBackup, 1);
    layout->addLayout(buttons);
    resize(800, 560);

    // The default chooser reads the backup settings first so that the file dialog opens in the
    // backup location. Cancelling, or accepting with no file, returns an empty string, which
    // openFileClicked treats as nothing chosen.
    OnChooseFile = [this] {
        FDm.ReadBackupSettings(false);
        QFileDialog dialog(this, text(idOpenFile), FDm.BackupSettings.Location, BudgetFileFilter());
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    // Runs last because LoadList uses the month combo, labels and buttons, and selecting the first
    // row opens that backup.
    LoadList();
}

// The data sets are unique_ptr members, and members are destroyed before the QDialog base deletes
// its child widgets. Without these deletes the grids would outlive the rows they display.
TfmBackupBrowser::~TfmBackupBrowser()
{
    // The grids go before the rows they show.
    delete grTransactions;
    delete grComparison;
}

// The exec result is not used: ChosenBackup is empty unless restoreClicked set FChosen before
// accepting.
QString TfmBackupBrowser::ChooseBackup(Tdm &dm, QWidget *parent)
{
    TfmBackupBrowser window(dm, parent);
    window.exec();
    return window.ChosenBackup();
}

QString TfmBackupBrowser::text(int id) const { return FDm.Text(id); }

// Column 0 stores the full file name in Qt::UserRole, and every lookup by file name in this window
// compares against it. For an unreadable backup, columns 2 to 4 stay empty, except that column 2
// says protected when the file is not a plain database. An empty column 4 is what ShowBackup later
// looks for when it fills in a row.
void TfmBackupBrowser::addRow(const TBackupSummary &summary, int position)
{
    auto *item = new QTreeWidgetItem;
    item->setData(0, Qt::UserRole, summary.FileName);
    item->setToolTip(0, QDir::toNativeSeparators(summary.FileName));
    item->setText(0, madeText(summary.Made));
    item->setText(1, QLocale().formattedDataSize(summary.Size));
    if (summary.Readable) {
        item->setText(2, QLocale().toString(summary.TransactionCount));
        // A last transaction date of 0 is shown as a blank cell rather than a date.
        item->setText(3,
            summary.LastTransactionDate == 0 ? QString()
                                             : FormatShortDate(summary.LastTransactionDate));
        item->setText(4, FormatTotal(summary.RunningTotal));
    } else if (!TDatabase::IsPlainDatabaseFile(summary.FileName)) {
        item->setText(2, text(idProtected));
    }
    // The size, the transaction count and the running total are right-aligned.
    for (int column : { 1, 2, 4 })
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    twBackups->insertTopLevelItem(position, item);
}

void TfmBackupBrowser::LoadList()
{
    // FFilling stops the clear and the inserts from opening each backup in turn. Only the
    // setCurrentItem call after it is lowered opens a backup, namely the first row.
    FReader.Close();
    FFilling = true;
    twBackups->clear();
    for (const TBackupSummary &summary : ListBackups(FDm, FDm.password))
        addRow(summary, twBackups->topLevelItemCount());
    FFilling = false;
    // With no backups, every view is emptied and Restore and Delete are disabled, because there is
    // no row whose selection would reset them.
    if (twBackups->topLevelItemCount() > 0) {
        twBackups->setCurrentItem(twBackups->topLevelItem(0));
    } else {
        FTransactions->EmptyTable();
        FDifferences->EmptyTable();
        cbMonth->clear();
        lbTotals->clear();
        lbComparison->setText(text(idNoBackups));
        btRestore->setEnabled(false);
        btDelete->setEnabled(false);
    }
}

void TfmBackupBrowser::listSelectionChanged()
{
    if (FFilling)
        return;
    QTreeWidgetItem *item = twBackups->currentItem();
    if (item)
        ShowBackup(item->data(0, Qt::UserRole).toString());
}

bool TfmBackupBrowser::ShowBackup(const QString &fileName)
{
    QString error;
    // A password typed earlier for this file is tried first, then the data module's password. The
    // reader reports the password that worked through Password().
    const QString known = FPasswords.value(fileName, FDm.password);
    const QString alias = FDm.CurrentBudgetFile ? FDm.CurrentBudgetFile->Alias : QString();
    const bool opened = FReader.Open(fileName, known, alias, text(kPasswordRefused), true, &error);
    // Restore needs a readable backup. Delete only needs the file to exist, so a backup that
    // cannot be read can still be removed.
    btRestore->setEnabled(opened);
    btDelete->setEnabled(QFileInfo(fileName).isFile());
    // Everything from the previously shown backup is cleared before checking the result, so a
    // failed open leaves no stale months, rows or totals behind.
    FMonths.clear();
    FFilling = true;
    cbMonth->clear();
    FFilling = false;
    FTransactions->EmptyTable();
    FDifferences->EmptyTable();
    lbTotals->clear();
    lbComparison->clear();
    if (!opened) {
        // When the reader gives an empty error, no message box is shown.
        if (!error.isEmpty())
            ShowMessageBox(FormatText(text(idNotRead), { fileName, error }),
                MessageBoxFlags::IconError | MessageBoxFlags::Ok);
        return false;
    }
    // The row may have been listed as unreadable, with column 4 empty. It is taken out and added
    // again from the reader's summary at the same position. FFilling is raised because deleting
    // the current item changes the current item, which would otherwise call ShowBackup again from
    // inside itself.
    if (!FReader.Password().isEmpty()) {
        FPasswords.insert(fileName, FReader.Password());
        // Read now, its figures can be shown.
        for (int i = 0; i < twBackups->topLevelItemCount(); ++i) {
            if (twBackups->topLevelItem(i)->data(0, Qt::UserRole).toString() == fileName
                && twBackups->topLevelItem(i)->text(4).isEmpty()) {
                FFilling = true;
                const bool current = twBackups->currentItem() == twBackups->topLevelItem(i);
                delete twBackups->takeTopLevelItem(i);
                addRow(FReader.Summary(), i);
                if (current)
                    twBackups->setCurrentItem(twBackups->topLevelItem(i));
                FFilling = false;
            }
        }
    }
    // The combo is filled under FFilling so that the first addItem, which selects index 0, does
    // not load the oldest month.
    FMonths = FReader.Months();
    FFilling = true;
    for (TDateTime month : FMonths)
        cbMonth->addItem(monthName(month));
    FFilling = false;
    // The newest month is what the user changed last.
    if (!FMonths.empty()) {
        cbMonth->setCurrentIndex(static_cast<int>(FMonths.size()) - 1);
        // The explicit call is needed when there is only one month: the index is already 0, so
        // setCurrentIndex(0) emits no change and monthChosen never runs.
        ShowMonth(FMonths.back());
    }
    // The comparison is filled even when the backup has no months.
    fillComparison();
    return true;
}

void TfmBackupBrowser::monthChosen(int index)
{
    // Index -1, which a cleared combo reports, and any index beyond FMonths are ignored.
    if (!FFilling && index >= 0 && index < static_cast<int>(FMonths.size()))
        ShowMonth(FMonths[static_cast<std::size_t>(index)]);
}

void TfmBackupBrowser::ShowMonth(TDateTime aDate)
{
    if (!FReader.IsOpen())
        return;
    const std::unique_ptr<TQuery> month = FReader.MonthTransactions(aDate);
    FTransactions->DisableControls();
    FTransactions->EmptyTable();
    // For each field of FTransactions, source holds the index of the query field with the same
    // name, so each record is copied by name rather than by position.
    const int fields = FTransactions->FieldCount();
    std::vector<int> source(static_cast<std::size_t>(fields));
    for (int i = 0; i < fields; ++i)
        source[static_cast<std::size_t>(i)]
            = month->FieldIndex(FTransactions->Fields(i)->FieldName());
    for (int recNo = 0; recNo < month->RecordCount(); ++recNo) {
        TDataSet::Row row(static_cast<std::size_t>(fields));
        for (int i = 0; i < fields; ++i)
            row[static_cast<std::size_t>(i)]
                = month->ValueAt(recNo, source[static_cast<std::size_t>(i)]);
        FTransactions->AppendRecord(std::move(row));
    }
    FTransactions->First();
    FTransactions->EnableControls();

    // The figures are kept so MonthFigures() can return them, and the label shows income,
    // expenses, net income and running total side by side.
    FFigures = MonthFiguresOf(FReader.Database(), aDate);
    lbTotals->setText(
        QStringLiteral("%1: %2     %3: %4     %5: %6     %7: %8")
            .arg(text(idIncome), FormatTotal(FFigures.TotalIn), text(idExpenses),
                FormatTotal(FFigures.TotalOut), text(idNetIncome), FormatTotal(FFigures.NetIncome),
                text(idRunningTotal), FormatTotal(FFigures.RunningTotal)));
}

void TfmBackupBrowser::fillComparison()
{
    // If the connection check fails, current stays empty, and every backup transaction is then
    // listed as only in the backup.
    std::vector<TComparedTransaction> current;
    if (FDm.CheckConnection())
        current = ReadComparedTransactions(FDm.dbConnection);
    const auto differences
        = CompareTransactions(ReadComparedTransactions(FReader.Database()), current);
    FDifferences->DisableControls();
    FDifferences->EmptyTable();
    // FCounts is reset and then counted per kind, and ComparisonSummary reads those counts.
    FCounts = {};
    for (const TTransactionDifference &difference : differences) {
        ++FCounts[difference.Kind];
        using Kind = TTransactionDifference::TKind;
        const bool onlyNow = difference.Kind == Kind::OnlyInCurrent;
        // A row shows the current file's values only for transactions that exist only there.
        // Changed rows show the backup's values and put the current ones in "now".
        const TComparedTransaction &shown = onlyNow ? difference.Current : difference.Backup;
        QString kind = text(onlyNow ? idOnlyInCurrent : idOnlyInBackup);
        QString now;
        if (difference.Kind == Kind::Changed) {
            kind = text(idChanged);
            const TComparedTransaction &a = difference.Backup;
            const TComparedTransaction &b = difference.Current;
            // Only the parts that differ go into "now", joined by "; ". The category counts as
            // changed when either its id or its type differs. For example, outflow 25 in the
            // backup and 30 now with no inflow gives FormatTotal(-30), because a zero inflow falls
            // back to the negated outflow.
            QStringList parts;
            if (a.Date != b.Date)
                parts << FormatShortDate(b.Date);
            if (a.CategoryId != b.CategoryId || a.Type != b.Type)
                parts << b.CategoryName;
            if (a.Inflow != b.Inflow || a.Outflow != b.Outflow)
                parts << (b.Inflow != 0 ? FormatTotal(b.Inflow) : FormatTotal(-b.Outflow));
            if (a.Notes != b.Notes)
                parts << b.Notes;
            now = FormatText(text(idNow), { parts.join(QStringLiteral("; ")) });
        }
        // The values follow the field order built by transactionRows with withKind, and the
        // category name fills the "name" field.
        FDifferences->AppendRecord({ kind, shown.Tid, shown.Date, shown.CategoryName, shown.Notes,
            shown.Inflow, shown.Outflow, now });
    }
    FDifferences->First();
    FDifferences->EnableControls();
    lbComparison->setText(ComparisonSummary());
}

QString TfmBackupBrowser::ComparisonSummary() const
{
    return FormatText(text(idComparisonSummary),
        { QString::number(FCounts[TTransactionDifference::OnlyInBackup]),
            QString::number(FCounts[TTransactionDifference::OnlyInCurrent]),
            QString::number(FCounts[TTransactionDifference::Changed]) });
}

void TfmBackupBrowser::openFileClicked()
{
    // An empty result from the chooser, or no chooser at all, does nothing.
    const QString fileName = OnChooseFile ? OnChooseFile() : QString();
    if (fileName.isEmpty())
        return;
    // A file that is already listed is just selected; selecting it shows it if it was not already
    // current.
    for (int i = 0; i < twBackups->topLevelItemCount(); ++i) {
        if (twBackups->topLevelItem(i)->data(0, Qt::UserRole).toString() == fileName) {
            twBackups->setCurrentItem(twBackups->topLevelItem(i));
            return;
        }
    }
    // The new file is inserted at the top under FFilling, then selected with FFilling lowered, so
    // it is opened exactly once.
    FFilling = true;
    addRow(SummarizeBackup(fileName, FDm.password), 0);
    FFilling = false;
    twBackups->setCurrentItem(twBackups->topLevelItem(0));
}

void TfmBackupBrowser::restoreClicked()
{
    if (!FReader.IsOpen())
        return;
    // Only a backup that opened can be chosen. The reader is closed so the file is not held open
    // when the caller restores from it.
    FChosen = FReader.FileName();
    FReader.Close();
    accept();
}

void TfmBackupBrowser::deleteClicked()
{
    QTreeWidgetItem *item = twBackups->currentItem();
    if (!item)
        return;
    const QString fileName = item->data(0, Qt::UserRole).toString();
    // DefaultButton2 with YesNo makes the second button the default answer, and anything other
    // than Yes leaves the file alone.
    if (ShowMessageBox(FormatText(text(idAskDelete), { QDir::toNativeSeparators(fileName) }),
            MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion
                | MessageBoxFlags::DefaultButton2)
        != MessageBoxResult::Yes)
        return;
    // The reader is closed first so that the shown backup is not open while its file is deleted.
    FReader.Close();
    if (!DeleteBackup(FDm, fileName))
        ShowMessageBox(FormatText(text(idNotDeleted), { QDir::toNativeSeparators(fileName) }),
            MessageBoxFlags::IconError | MessageBoxFlags::Ok);
    // The list is reloaded whether or not the delete succeeded.
    LoadList();
}
