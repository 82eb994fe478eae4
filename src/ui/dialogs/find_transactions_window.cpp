// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/find_transactions_window.h"

#include "data/data_module.h"
#include "data/query.h"
#include "model/business_model.h"
#include "ui/widgets/background_task.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/csv_export_steps.h"
#include "ui/widgets/data_grid.h"
#include "ui/widgets/date_box.h"
#include "ui/widgets/search_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum TextId {
    idCaption = 30501,
    idSearchFor = 30502,
    idFrom = 30503,
    idTo = 30504,
    idAny = 30505,
    idAmount = 30506,
    idFound = 30507,
    idExport = 30508,
    idEdit = 30510,
    idDelete = 30511,
    idPrint = 30512,
    idClose = 30513,
    idRefund = 30514,
    idNoCategory = 30515,
    // Texts the data module has already.
    idIn = 30006,
    idOut = 30007,
    idGroup = 30010,
    idIncome = 30036,
    idExpense = 30037,
};

// Typing waits this long for the next key before the search runs.
constexpr int kTypingPauseMs = 250;

const QString kTid = QStringLiteral("tid");

// The category choice: a category id, or a group's name.
struct TCategoryChoice {
    int CategoryId = -1;
    QString Group;
};

} // namespace

Q_DECLARE_METATYPE(TCategoryChoice)

TfmFindTransactions::TfmFindTransactions(
    Tdm &dm, TFindTransactionsCommands commands, QWidget *parent)
    : QDialog(parent)
    , FDm(dm)
    , FCommands(std::move(commands))
    , FFound(std::make_unique<TQuery>(&dm.dbConnection, QStringLiteral("quFound")))
    , FPause(new QTimer(this))
{
    setObjectName(QStringLiteral("fmFindTransactions"));
    setWindowTitle(dm.Text(idCaption));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    FPause->setSingleShot(true);
    FPause->setInterval(kTypingPauseMs);
    connect(FPause, &QTimer::timeout, this, &TfmFindTransactions::Search);

    edText = new TSearchBox(QString(), this);
    edText->setObjectName(QStringLiteral("edText"));
    cbFrom = new QCheckBox(dm.Text(idFrom), this);
    cbFrom->setObjectName(QStringLiteral("cbFrom"));
    edFrom = new TDateBox(this);
    edFrom->setObjectName(QStringLiteral("edFrom"));
    cbTo = new QCheckBox(dm.Text(idTo), this);
    cbTo->setObjectName(QStringLiteral("cbTo"));
    edTo = new TDateBox(this);
    edTo->setObjectName(QStringLiteral("edTo"));
    const QDate today = QDate::currentDate();
    edFrom->setDate(QDate(today.year(), 1, 1));
    edTo->setDate(today);
    edFrom->setEnabled(false);
    edTo->setEnabled(false);
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbCategory = new QComboBox(this);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    edMinAmount = new TCalcEdit(this);
    edMinAmount->setObjectName(QStringLiteral("edMinAmount"));
    edMaxAmount = new TCalcEdit(this);
    edMaxAmount->setObjectName(QStringLiteral("edMaxAmount"));
    for (TCalcEdit *amount : { edMinAmount, edMaxAmount })
        amount->clear();
    fillChoices();

    auto *conditions = new QGridLayout;
    auto *searchLabel = new QLabel(dm.Text(idSearchFor), this);
    searchLabel->setBuddy(edText);
    conditions->addWidget(searchLabel, 0, 0);
    conditions->addWidget(edText, 0, 1, 1, 3);
    conditions->addWidget(cbFrom, 1, 0);
    conditions->addWidget(edFrom, 1, 1);
    conditions->addWidget(cbTo, 1, 2);
    conditions->addWidget(edTo, 1, 3);
    conditions->addWidget(new QLabel(dm.Text(30011), this), 2, 0);
    conditions->addWidget(cbType, 2, 1);
    conditions->addWidget(new QLabel(dm.Text(30004), this), 2, 2);
    conditions->addWidget(cbCategory, 2, 3);
    conditions->addWidget(new QLabel(dm.Text(idAmount), this), 3, 0);
    conditions->addWidget(edMinAmount, 3, 1);
    conditions->addWidget(new QLabel(QStringLiteral("-"), this), 3, 2, Qt::AlignCenter);
    conditions->addWidget(edMaxAmount, 3, 3);
    conditions->setColumnStretch(1, 1);
    conditions->setColumnStretch(3, 1);

    RunTransactionSearch(FDm, *FFound, Conditions());
    FGrid = new TDataGrid(FFound.get(), QStringLiteral("grFound"), this);
    FGrid->SetColumns({ { QStringLiteral("tdate"), 80 }, { QStringLiteral("typeid"), 70 },
        { QStringLiteral("name"), 140 }, { QStringLiteral("notes"), 200 },
        { QStringLiteral("inflow"), 80 }, { QStringLiteral("outflow"), 80 } });
    FGrid->SetStretchField(QStringLiteral("notes"));
    FGrid->SetMultiSelect(true);
    connect(FGrid, &TDataGrid::DataRowDoubleClicked, this, [this](int) { goToCurrent(); });

    lbSummary = new QLabel(this);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    btEdit = new QPushButton(dm.Text(idEdit), this);
    btEdit->setObjectName(QStringLiteral("btEdit"));
    btDelete = new QPushButton(dm.Text(idDelete), this);
    btDelete->setObjectName(QStringLiteral("btDelete"));
    btPrint = new QPushButton(dm.Text(idPrint), this);
    btPrint->setObjectName(QStringLiteral("btPrint"));
    btExport = new QPushButton(dm.Text(idExport), this);
    btExport->setObjectName(QStringLiteral("btExport"));
    btClose = new QPushButton(dm.Text(idClose), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    for (QPushButton *button : { btEdit, btDelete, btPrint, btExport, btClose })
        button->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btEdit);
    buttons->addWidget(btDelete);
    buttons->addWidget(btPrint);
    buttons->addWidget(btExport);
    buttons->addStretch();
    buttons->addWidget(btClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(conditions);
    layout->addWidget(FGrid, 1);
    layout->addWidget(lbSummary);
    layout->addLayout(buttons);
    resize(760, 520);

    connect(edText, &TSearchBox::SearchChanged, this, &TfmFindTransactions::conditionsChanged);
    connect(edText, &TSearchBox::LeaveToGrid, this, [this] { FGrid->setFocus(); });
    for (QCheckBox *box : { cbFrom, cbTo })
        connect(box, &QCheckBox::toggled, this, [this] {
            edFrom->setEnabled(cbFrom->isChecked());
            edTo->setEnabled(cbTo->isChecked());
            conditionsChanged();
        });
    for (TDateBox *box : { edFrom, edTo })
        connect(box, &QDateEdit::dateChanged, this, &TfmFindTransactions::conditionsChanged);
    for (QComboBox *box : { cbType, cbCategory })
        connect(
            box, &QComboBox::currentIndexChanged, this, &TfmFindTransactions::conditionsChanged);
    for (TCalcEdit *amount : { edMinAmount, edMaxAmount })
        connect(amount, &QLineEdit::textChanged, this, &TfmFindTransactions::conditionsChanged);
    connect(btEdit, &QPushButton::clicked, this, &TfmFindTransactions::editClicked);
    connect(btDelete, &QPushButton::clicked, this, &TfmFindTransactions::deleteClicked);
    connect(btPrint, &QPushButton::clicked, this, [this] {
        if (FCommands.Print)
            FCommands.Print(FFound.get());
    });
    connect(btExport, &QPushButton::clicked, this, &TfmFindTransactions::exportClicked);
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
    updateSummary();
    edText->setFocus();
}

TfmFindTransactions::~TfmFindTransactions()
{
    // The grid goes before the rows it shows.
    delete FGrid;
    FGrid = nullptr;
}

void TfmFindTransactions::fillChoices()
{
    const QString any = FDm.Text(idAny);
    cbType->addItem(any, 0);
    cbType->addItem(FDm.Text(idExpense), ttExpense);
    cbType->addItem(FDm.Text(idIncome), ttIncome);
    cbType->addItem(FDm.Text(idRefund), ttRefund);

    cbCategory->addItem(any, QVariant::fromValue(TCategoryChoice {}));
    cbCategory->addItem(FDm.Text(idNoCategory), QVariant::fromValue(TCategoryChoice { 0, {} }));
    QStringList groups = FDm.CategoryGroups;
    groups.sort(Qt::CaseInsensitive);
    for (const QString &group : groups)
        if (!group.isEmpty())
            cbCategory->addItem(QStringLiteral("%1: %2").arg(FDm.Text(idGroup), group),
                QVariant::fromValue(TCategoryChoice { -1, group }));
    for (int i = 0; i < FDm.Categories.Count(); ++i) {
        const TCategory *category = FDm.Categories.Objects(i);
        cbCategory->addItem(
            category->Name, QVariant::fromValue(TCategoryChoice { category->Id, {} }));
    }
}

TTransactionSearch TfmFindTransactions::Conditions() const
{
    TTransactionSearch search;
    search.Text = edText->SearchText();
    if (cbFrom->isChecked())
        search.FromDay = DateTimeFromQDate(edFrom->date());
    if (cbTo->isChecked())
        search.ToDay = DateTimeFromQDate(edTo->date());
    search.Type = cbType->currentData().toInt();
    const auto choice = cbCategory->currentData().value<TCategoryChoice>();
    search.CategoryId = choice.CategoryId;
    search.Group = choice.Group;
    if (!edMinAmount->text().trimmed().isEmpty())
        search.MinAmount = edMinAmount->value();
    if (!edMaxAmount->text().trimmed().isEmpty())
        search.MaxAmount = edMaxAmount->value();
    return search;
}

void TfmFindTransactions::conditionsChanged() { FPause->start(); }

void TfmFindTransactions::Search()
{
    FPause->stop();
    // A long command has the file: the search waits until it is done.
    if (TBackgroundTask::Running()) {
        FPause->start();
        return;
    }
    if (!FDm.CheckConnection())
        return;
    // Building the word index of a large file the first time takes a while.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const int tid
        = FFound->Active() && !FFound->IsEmpty() ? FFound->FieldByName(kTid)->AsInteger() : 0;
    try {
        RunTransactionSearch(FDm, *FFound, Conditions());
    } catch (const std::exception &) {
        FFound->Close();
    }
    if (tid > 0 && FFound->Active())
        FFound->Locate(kTid, tid);
    updateSummary();
}

QString TfmFindTransactions::SummaryText() const { return lbSummary->text(); }

void TfmFindTransactions::updateSummary()
{
    const TFoundTotals totals = FoundTotals(*FFound);
    const QLocale locale;
    lbSummary->setText(
        QStringLiteral("%1    %2: %3    %4: %5")
            .arg(FDm.Text(idFound).replace(QStringLiteral("%d"), locale.toString(totals.Count)),
                FDm.Text(idIn), locale.toString(totals.In, 'f', 2), FDm.Text(idOut),
                locale.toString(totals.Out, 'f', 2)));
    const bool any = totals.Count > 0;
    for (QPushButton *button : { btEdit, btDelete, btPrint, btExport })
        button->setEnabled(any);
}

void TfmFindTransactions::goToCurrent()
{
    if (FCommands.GoTo && FFound->Active() && !FFound->IsEmpty())
        FCommands.GoTo(FFound->FieldByName(kTid)->AsInteger());
}

void TfmFindTransactions::editClicked()
{
    if (FCommands.Edit && FFound->Active() && !FFound->IsEmpty()
        && FCommands.Edit(FFound.get()) == 1)
        Search();
}

void TfmFindTransactions::deleteClicked()
{
    if (FCommands.Delete && FFound->Active() && !FFound->IsEmpty() && FCommands.Delete(FGrid) == 1)
        Search();
}

void TfmFindTransactions::exportClicked()
{
    if (!FCommands.ChooseExportFile)
        return;
    RunCsvExport(FDm, windowTitle(), FCommands.ChooseExportFile,
        [this](const QString &fileName) { ExportTo(fileName); });
}

void TfmFindTransactions::ExportTo(const QString &fileName)
{
    ExportFoundTransactions(FDm, *FFound, fileName);
}

void TfmFindTransactions::keyPressEvent(QKeyEvent *event)
{
    // Enter in the grid goes to the transaction; elsewhere it runs the search.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (FGrid->hasFocus())
            goToCurrent();
        else
            Search();
        return;
    }
    QDialog::keyPressEvent(event);
}
