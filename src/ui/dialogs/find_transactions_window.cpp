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
#include "ui/widgets/window_texts.h"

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

// Searches the transactions of Tdm's database by text, date range, type, category or group, and
// amount range. RunTransactionSearch loads at most kShownRows matches into FFound and returns
// count and totals for all of them, which the summary shows. Every change to a condition restarts
// a single-shot pause timer, so typing triggers one search, while Enter searches at once. A text
// search needs the word index, which stepWords builds in steps through a zero-delay timer, waiting
// while a background task holds the file; until it is done the grid is emptied, the summary says
// it is preparing, and the search reruns when the index is finished. Edit, delete, print, go-to
// and export are handed to callbacks in FCommands.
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
    idPreparing = 30516,
    idFoundLatest = 30517,
    // Texts the data module has already.
    idIn = 30006,
    idOut = 30007,
    idGroup = 30010,
    idIncome = 30036,
    idExpense = 30037,
    idType = 30011,
    idCategory = 30004,
};

// Typing waits this long for the next key before the search runs.
constexpr int kTypingPauseMs = 250;
// A grid of more rows takes longer to fill than typing allows; the summary
// still counts and sums all.
constexpr int kShownRows = 2000;
// While the file is busy the word index waits this long.
constexpr int kBusyRetryMs = 200;

// Field holding the transaction id, used to keep the current row across searches and to go to it.
const QString kTid = QStringLiteral("tid");

// The category choice: a category id, or a group's name.
struct TCategoryChoice {
    // The defaults, -1 with no group, are the "any" entry; the "no category" entry uses 0, and a
    // group entry keeps -1 with the group's name.
    int CategoryId = -1;
    QString Group;
};

} // namespace

// Registered so a choice can be stored as item data in QVariant and read back with
// value<TCategoryChoice>().
Q_DECLARE_METATYPE(TCategoryChoice)

TfmFindTransactions::TfmFindTransactions(
    Tdm &dm, TFindTransactionsCommands commands, QWidget *parent)
    : QDialog(parent)
    , FDm(dm)
    , FCommands(std::move(commands))
    , FFound(std::make_unique<TQuery>(&dm.dbConnection, QStringLiteral("quFound")))
    , FPause(new QTimer(this))
    , FWordsStep(new QTimer(this))
{
    setObjectName(QStringLiteral("fmFindTransactions"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    FPause->setSingleShot(true);
    FPause->setInterval(kTypingPauseMs);
    connect(FPause, &QTimer::timeout, this, &TfmFindTransactions::Search);
    FWordsStep->setSingleShot(true);
    connect(FWordsStep, &QTimer::timeout, this, &TfmFindTransactions::stepWords);

    edText = new TSearchBox(QString(), this);
    edText->setObjectName(QStringLiteral("edText"));
    cbFrom = new QCheckBox(this);
    cbFrom->setObjectName(QStringLiteral("cbFrom"));
    edFrom = new TDateBox(this);
    edFrom->setObjectName(QStringLiteral("edFrom"));
    cbTo = new QCheckBox(this);
    cbTo->setObjectName(QStringLiteral("cbTo"));
    edTo = new TDateBox(this);
    edTo->setObjectName(QStringLiteral("edTo"));
    const QDate today = QDate::currentDate();
    // The range defaults to January 1 of this year through today, but the boxes stay disabled and
    // unused until their checkbox is ticked.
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
    lbSearchFor = new QLabel(this);
    lbSearchFor->setBuddy(edText);
    conditions->addWidget(lbSearchFor, 0, 0);
    conditions->addWidget(edText, 0, 1, 1, 3);
    conditions->addWidget(cbFrom, 1, 0);
    conditions->addWidget(edFrom, 1, 1);
    conditions->addWidget(cbTo, 1, 2);
    conditions->addWidget(edTo, 1, 3);
    lbType = new QLabel(this);
    conditions->addWidget(lbType, 2, 0);
    conditions->addWidget(cbType, 2, 1);
    lbCategory = new QLabel(this);
    conditions->addWidget(lbCategory, 2, 2);
    conditions->addWidget(cbCategory, 2, 3);
    lbAmount = new QLabel(this);
    conditions->addWidget(lbAmount, 3, 0);
    conditions->addWidget(edMinAmount, 3, 1);
    conditions->addWidget(new QLabel(QStringLiteral("-"), this), 3, 2, Qt::AlignCenter);
    conditions->addWidget(edMaxAmount, 3, 3);
    conditions->setColumnStretch(1, 1);
    conditions->setColumnStretch(3, 1);

    // The first, unfiltered search runs before the grid is built on FFound, so the grid starts on
    // an open result.
    TTransactionSearch all = Conditions();
    all.MaxRows = kShownRows;
    FTotals = RunTransactionSearch(FDm, *FFound, all);
    FGrid = new TDataGrid(FFound.get(), QStringLiteral("grFound"), this);
    FGrid->SetColumns({ { QStringLiteral("tdate"), 80 }, { QStringLiteral("typeid"), 70 },
        { QStringLiteral("name"), 140 }, { QStringLiteral("notes"), 200 },
        { QStringLiteral("inflow"), 80 }, { QStringLiteral("outflow"), 80 } });
    FGrid->SetStretchField(QStringLiteral("notes"));
    FGrid->SetMultiSelect(true);
    // Double-clicking a row goes to that transaction, the same as Enter in the grid.
    connect(FGrid, &TDataGrid::DataRowDoubleClicked, this, [this](int) { goToCurrent(); });

    lbSummary = new QLabel(this);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    btEdit = new QPushButton(this);
    btEdit->setObjectName(QStringLiteral("btEdit"));
    btDelete = new QPushButton(this);
    btDelete->setObjectName(QStringLiteral("btDelete"));
    btPrint = new QPushButton(this);
    btPrint->setObjectName(QStringLiteral("btPrint"));
    btExport = new QPushButton(this);
    btExport->setObjectName(QStringLiteral("btExport"));
    btClose = new QPushButton(this);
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
    // The summary needs the texts, and building the word index starts last, once everything it may
    // call back into exists.
    applyTexts();
    updateSummary();
    edText->setFocus();
    RegisterWithTranslator(this);
    startWords();
}

TfmFindTransactions::~TfmFindTransactions()
{
    UnregisterFromTranslator(this);
    // The grid goes before the rows it shows.
    delete FGrid;
    FGrid = nullptr;
}

void TfmFindTransactions::fillChoices()
{
    // The texts come with applyTexts.
    for (const int type : { 0, int(ttExpense), int(ttIncome), int(ttRefund) })
        cbType->addItem(QString(), type);

    // The first two entries are "any" and "no category"; applyTexts relies on these positions.
    cbCategory->addItem(QString(), QVariant::fromValue(TCategoryChoice {}));
    cbCategory->addItem(QString(), QVariant::fromValue(TCategoryChoice { 0, {} }));
    // Groups are listed sorted case-insensitively, with empty names skipped, and get their "Group:
    // name" label in applyTexts.
    QStringList groups = FDm.CategoryGroups;
    groups.sort(Qt::CaseInsensitive);
    for (const QString &group : groups)
        if (!group.isEmpty())
            cbCategory->addItem(QString(), QVariant::fromValue(TCategoryChoice { -1, group }));
    // Categories come after the groups, in the order of FDm.Categories, and show their names as
    // they are.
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
    // An empty amount box leaves its bound unset, so a typed 0 and no bound differ.
    if (!edMinAmount->text().trimmed().isEmpty())
        search.MinAmount = edMinAmount->value();
    if (!edMaxAmount->text().trimmed().isEmpty())
        search.MaxAmount = edMaxAmount->value();
    return search;
}

void TfmFindTransactions::applyTexts()
{
    setWindowTitle(FDm.Text(idCaption));
    lbSearchFor->setText(FDm.Text(idSearchFor));
    cbFrom->setText(FDm.Text(idFrom));
    cbTo->setText(FDm.Text(idTo));
    lbType->setText(FDm.Text(idType));
    lbCategory->setText(FDm.Text(idCategory));
    lbAmount->setText(FDm.Text(idAmount));
    const int types[] = { idAny, idExpense, idIncome, idRefund };
    // Four entries, matching the four added in fillChoices.
    for (int i = 0; i < 4; ++i)
        cbType->setItemText(i, FDm.Text(types[i]));
    cbCategory->setItemText(0, FDm.Text(idAny));
    cbCategory->setItemText(1, FDm.Text(idNoCategory));
    // From index 2, only group entries get a new label; category entries keep their names.
    for (int i = 2; i < cbCategory->count(); ++i) {
        const auto choice = cbCategory->itemData(i).value<TCategoryChoice>();
        if (!choice.Group.isEmpty())
            cbCategory->setItemText(
                i, QStringLiteral("%1: %2").arg(FDm.Text(idGroup), choice.Group));
    }
    btEdit->setText(FDm.Text(idEdit));
    btDelete->setText(FDm.Text(idDelete));
    btPrint->setText(FDm.Text(idPrint));
    btExport->setText(FDm.Text(idExport));
    btClose->setText(FDm.Text(idClose));
}

void TfmFindTransactions::PostTranslate()
{
    applyTexts();
    // The grid's titles and types and the summary are made by the search.
    Search();
}

void TfmFindTransactions::startWords()
{
    // The file name is kept so that Search can restart building when another file has been opened.
    FWordsFile = FDm.dbConnection.FileName();
    FWords = TWordsState::Building;
    // A zero interval runs the first step once pending events have been handled.
    FWordsStep->start(0);
}

void TfmFindTransactions::stepWords()
{
    // While a background task runs, no step is taken and the state becomes Busy.
    FWords = TBackgroundTask::Running() ? TWordsState::Busy
                                        : StepTransactionWords(FDm.dbConnection, FWordsStepRows);
    // Building takes the next step at once, Busy retries after kBusyRetryMs, and any other result
    // ends the building and runs a waiting text search.
    if (FWords == TWordsState::Building)
        FWordsStep->start(0);
    else if (FWords == TWordsState::Busy)
        FWordsStep->start(kBusyRetryMs);
    else if (FWaiting)
        Search();
}

// Each change restarts the pause: three keys typed 100 ms apart run one search 250 ms after the
// last key.
void TfmFindTransactions::conditionsChanged() { FPause->start(); }

void TfmFindTransactions::Search()
{
    // Stopped so that a search started by Enter is not repeated when the pause ends.
    FPause->stop();
    // A long command has the file: the search waits until it is done.
    if (TBackgroundTask::Running()) {
        // The search is retried after another pause.
        FPause->start();
        return;
    }
    // Nothing changes when the connection check fails.
    if (!FDm.CheckConnection())
        return;
    if (FDm.dbConnection.FileName() != FWordsFile)
        startWords();
    TTransactionSearch search = Conditions();
    // A text search reads the word index; a large file's first one is built
    // in steps between events, and the search runs once it is done.
    FWaiting = !search.Text.trimmed().isEmpty()
        && (FWords == TWordsState::Building || FWords == TWordsState::Busy);
    // The grid is emptied and the totals are zeroed so that nothing stale is shown; stepWords
    // calls Search again once the index is ready.
    if (FWaiting) {
        FFound->Close();
        FTotals = {};
        updateSummary();
        return;
    }
    // An unavailable index makes the search read every transaction instead.
    search.UseWordIndex = FWords != TWordsState::Unavailable;
    search.MaxRows = kShownRows;
    // Reading every transaction, without the index, takes a while.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The current transaction's id is remembered so it can be selected again; an empty or closed
    // result gives 0.
    const int tid
        = FFound->Active() && !FFound->IsEmpty() ? FFound->FieldByName(kTid)->AsInteger() : 0;
    try {
        FTotals = RunTransactionSearch(FDm, *FFound, search);
    } catch (const std::exception &) {
        FFound->Close();
        FTotals = {};
    }
    // The row is selected again only when that transaction is still among the results.
    if (tid > 0 && FFound->Active())
        FFound->Locate(kTid, tid);
    updateSummary();
}

QString TfmFindTransactions::SummaryText() const { return lbSummary->text(); }

void TfmFindTransactions::updateSummary()
{
    // The action buttons work on loaded rows, so they are enabled only when at least one is
    // loaded.
    const int loaded = FFound->Active() ? FFound->RecordCount() : 0;
    for (QPushButton *button : { btEdit, btDelete, btPrint, btExport })
        button->setEnabled(loaded > 0);
    if (FWaiting) {
        lbSummary->setText(FDm.Text(idPreparing));
        return;
    }
    const QLocale locale;
    // The other text is used when the grid holds fewer rows than were found, for example 5000
    // matches with 2000 shown.
    QString found = FDm.Text(loaded < FTotals.Count ? idFoundLatest : idFound);
    // The first "%d" gets the total count and the second the loaded count, both with locale digit
    // grouping; a text with only one "%d" gets just the count.
    for (const int number : { FTotals.Count, loaded }) {
        const qsizetype at = found.indexOf(QStringLiteral("%d"));
        if (at >= 0)
            found.replace(at, 2, locale.toString(number));
    }
    // The in and out totals cover every match, not only the loaded rows, and are shown with two
    // decimals.
    lbSummary->setText(QStringLiteral("%1    %2: %3    %4: %5")
                           .arg(found, FDm.Text(idIn), locale.toString(FTotals.In, 'f', 2),
                               FDm.Text(idOut), locale.toString(FTotals.Out, 'f', 2)));
}

void TfmFindTransactions::goToCurrent()
{
    // Goes to the transaction of the grid's current row, if the GoTo callback is set.
    if (FCommands.GoTo && FFound->Active() && !FFound->IsEmpty())
        FCommands.GoTo(FFound->FieldByName(kTid)->AsInteger());
}

void TfmFindTransactions::editClicked()
{
    // The search reruns only when the Edit callback returns 1.
    if (FCommands.Edit && FFound->Active() && !FFound->IsEmpty()
        && FCommands.Edit(FFound.get()) == 1)
        Search();
}

void TfmFindTransactions::deleteClicked()
{
    // The Delete callback gets the grid, which allows several rows to be selected.
    if (FCommands.Delete && FFound->Active() && !FFound->IsEmpty() && FCommands.Delete(FGrid) == 1)
        Search();
}

void TfmFindTransactions::exportClicked()
{
    if (!FCommands.ChooseExportFile)
        return;
    // RunCsvExport is given the window title, the file chooser and ExportTo as the step that
    // writes the file.
    RunCsvExport(FDm, windowTitle(), FCommands.ChooseExportFile,
        [this](const QString &fileName) { ExportTo(fileName); });
}

void TfmFindTransactions::ExportTo(const QString &fileName)
{
    // Exports from FFound, the result of the last search.
    ExportFoundTransactions(FDm, *FFound, fileName);
}

void TfmFindTransactions::keyPressEvent(QKeyEvent *event)
{
    // Enter in the grid goes to the transaction; elsewhere it runs the search.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter in the grid goes to the transaction; anywhere else it runs the search without
        // waiting for the pause.
        if (FGrid->hasFocus())
            goToCurrent();
        else
            Search();
        return;
    }
    // Other keys, such as Escape, keep the dialog's usual handling.
    QDialog::keyPressEvent(event);
}
