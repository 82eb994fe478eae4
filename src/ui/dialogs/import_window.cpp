// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/import_window.h"

#include "base/date_time.h"
#include "base/file_dialog_folder.h"
#include "base/format_float.h"
#include "base/settings_store.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "data/schedule_import_match.h"
#include "data/statement_matching.h"
#include "import/import_parser.h"
#include "model/business_model.h"
#include "ui/dialogs/import_loading_window.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/widgets/background_task.h"
#include "ui/widgets/category_marker.h"
#include "ui/widgets/dialog_helpers.h"
#include "ui/widgets/file_name_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// Keys of this window's own texts, which Translate and applyTexts use through FTexts.
enum TextId {
    idCaption = 21001,
    idDateLabel = 21002,
    idProceed = 21003,
    idCancel = 21004,
    idSelectAll = 21005,
    idLearn = 21006,
    idMonthFirst = 21007,
    idDayFirst = 21008,
    idTip = 21009,
    idLoad = 21010,
    idAccount = 21011,
    idDate = 21012,
    idCategory = 21013,
    idIn = 21014,
    idOut = 21015,
    idNotes = 21016,
    idFileDialogTitle = 21017,
    idAlreadyImported = 21018,
    idTransactionsPage = 21019,
    idSourcePage = 21020,
};

// Texts of the data module's section.
enum DataModuleTextId {
    // These keys are read through FDm.Text and not through FTexts, so they follow the data
    // module's language; PostTranslate refreshes the cells built from them.
    idImportSummary = 30100,
    idSplitWhole = 30104,
    idSplitNotAddingUp = 30105,
    idProbablyInBudget = 30300,
    idFoundColumn = 30305,
    idRecurringRow = 30340,
    idRecurringTip = 30341,
};

// Column order of the list. colCount is the number of columns and bounds every loop over them.
enum Column { colAccount, colDate, colCategory, colIn, colOut, colNotes, colFound, colCount };

// Holds the index of the date order combo: 0 is month first, and any other stored value opens as
// day first.
const QString kDateFormatSetting = QStringLiteral("Import/QIFDateFormat");
const QString kFileFilter = QStringLiteral(
    "Quicken, MSMoney, CSV (QFX,OFX,QIF,QBO,OFC,CSV) (*.QFX *.QBO *.OFX *.QIF *.OFC *.CSV "
    "*.qfx *.qbo *.ofx *.qif *.ofc *.csv)");
// Positive, negative and zero sections, in that order. The zero section is a space, so a zero In
// or Out amount shows as a blank cell.
const QString kAmountFormat = QStringLiteral(",0.00;-,0.00; ");
const QString kAddNewCategory = QStringLiteral("Add New Category");
const QString kListHint = QStringLiteral("Use right click to select category");
// Every item keeps its index into FRows, FItems and FSplits under this role, which is how signals
// that carry an item map back to a row.
constexpr int kRowIndexRole = Qt::UserRole;
// The light green of every other row.
const QColor kOddRowColor(0xCC, 0xFF, 0xCC);
// Rows the budget file probably holds already, apart from the grey of known references.
const QColor kLikelyRowColor(0xFF, 0xE0, 0xA0);
// The match column's widest; a longer reason shows whole in the row's tooltip.
constexpr int kMaxMatchWidth = 260;
// Floors for the match and notes columns when sizeColumns shrinks them to fit the viewport.
constexpr int kMinMatchWidth = 120;
constexpr int kMinNotesWidth = 120;

// The default file chooser, and the one restored when SetFileChooser gets an empty function.
QString chooseWithFileDialog(
    QWidget *parent, const QString &title, const QString &filter, const QString &startFolder)
{
    return QFileDialog::getOpenFileName(parent, title, startFolder, filter);
}

// Draws the list's grid lines under and to the right of every cell.
class TGridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base paint runs first, so the Midlight lines are drawn on top of the selection and
    // background colours.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

// A function-local static shared by every window, so a chooser set once stays in force for all
// later windows.
TfmImportTransactions::TFileChooser &fileChooser()
{
    static TfmImportTransactions::TFileChooser chooser = chooseWithFileDialog;
    return chooser;
}

// Empty until SetCategoryAdder is called; while it is empty, "Add New Category" does nothing.
std::function<int(int)> &categoryAdder()
{
    static std::function<int(int)> adder;
    return adder;
}

// Index 0 gives date format 0, and any other index gives format 1. This is the form
// ParseStatementFile takes; CSV files get the raw index instead.
QString dateOrderOfIndex(int index)
{
    return TDateHelper::GetDateFormatByIndex(index == 0 ? 0 : 1);
}

} // namespace

TfmImportTransactions::TfmImportTransactions(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , FDm(dm)
    , FTexts({
          { idCaption, QStringLiteral("Import Transactions") },
          { idDateLabel, QStringLiteral("QIF/CSV Dates:") },
          { idProceed, QStringLiteral("Proceed") },
          { idCancel, QStringLiteral("Cancel") },
          { idSelectAll, QStringLiteral("Select All") },
          { idLearn, QStringLiteral("Learn") },
          { idMonthFirst, QStringLiteral("MM/DD/YYYY") },
          { idDayFirst, QStringLiteral("DD/MM/YYYY") },
          { idTip,
              QStringLiteral("Tip: Select Category for unknown transaction by right click or "
                             "double click. Uncheck unwanted transactions.") },
          { idLoad, QStringLiteral("Load") },
          { idAccount, QStringLiteral("Account") },
          { idDate, QStringLiteral("Date") },
          { idCategory, QStringLiteral("Category") },
          { idIn, QStringLiteral("In") },
          { idOut, QStringLiteral("Out") },
          { idNotes, QStringLiteral("Notes") },
          { idFileDialogTitle, QStringLiteral("Select a file to import") },
          { idAlreadyImported, QStringLiteral("This transaction is already imported") },
          { idTransactionsPage, QStringLiteral("Transactions") },
          { idSourcePage, QStringLiteral("Source") },
      })
    , FLoading(std::make_unique<TfmImportLoading>(this))
{
    setObjectName(QStringLiteral("fmImportTransactions"));
    buildControls();
    buildLayout();
    applyTexts();
    RegisterWithTranslator(this);
}

TfmImportTransactions::~TfmImportTransactions()
{
    // The destructor body runs while FRows still exists. The list, as a child widget, would
    // otherwise be destroyed only later by the QWidget destructor.
    UnregisterFromTranslator(this);
    lvTransactions->clear();
}

void TfmImportTransactions::SetFileChooser(const TFileChooser &chooser)
{
    fileChooser() = chooser ? chooser : TFileChooser(chooseWithFileDialog);
}

void TfmImportTransactions::SetCategoryAdder(const std::function<int(int)> &adder)
{
    categoryAdder() = adder;
}

// ---- Controls ----------------------------------------------------------------

void TfmImportTransactions::buildControls()
{
    edFileName = NamedWidget<TFileNameEdit>(this, "edFileName");
    edFileName->Filter = kFileFilter;
    edFileName->StartFolder = FileDialogFolder(FDm.Storage());
    btLoad = NamedWidget<QPushButton>(this, "btLoad");
    laTip = NamedWidget<QLabel>(this, "laTip");
    QPalette tipPalette = laTip->palette();
    tipPalette.setColor(QPalette::WindowText, Qt::red);
    laTip->setPalette(tipPalette);

    pcPages = NamedWidget<QTabWidget>(this, "pcPages");
    lvTransactions = NamedWidget<QTreeWidget>(pcPages, "lvTransactions");
    lvTransactions->setColumnCount(colCount);
    lvTransactions->setRootIsDecorated(false);
    // A split's parts stay shown below their whole.
    lvTransactions->setExpandsOnDoubleClick(false);
    // With uniform row heights, the view can lay out a long statement without measuring each row.
    lvTransactions->setUniformRowHeights(true);
    lvTransactions->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvTransactions->setSelectionMode(QAbstractItemView::SingleSelection);
    lvTransactions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTransactions->setContextMenuPolicy(Qt::CustomContextMenu);
    lvTransactions->setItemDelegate(new TGridLineDelegate(lvTransactions));
    lvTransactions->setToolTip(kListHint);
    meSource = NamedWidget<QPlainTextEdit>(pcPages, "meSource");
    meSource->setReadOnly(true);
    meSource->setLineWrapMode(QPlainTextEdit::NoWrap);
    meSource->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meSource->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pcPages->addTab(lvTransactions, QString());
    pcPages->addTab(meSource, QString());

    chSelectAll = NamedWidget<QCheckBox>(this, "chSelectAll");
    chSelectAll->setChecked(true);
    chLearn = NamedWidget<QCheckBox>(this, "chLearn");
    chLearn->setChecked(true);
    laDateFormat = NamedWidget<QLabel>(this, "laDateFormat");
    cbDateFormat = NamedWidget<QComboBox>(this, "cbDateFormat");
    // Two empty items whose texts come from applyTexts. Index 0 is month first and index 1 is day
    // first, matching dateOrderOfIndex and ShowForImport.
    cbDateFormat->addItems({ QString(), QString() });
    laDateFormat->setBuddy(cbDateFormat);
    // The date order controls stay hidden until ShowFile reads a QIF or CSV file.
    laDateFormat->hide();
    cbDateFormat->hide();
    btProceed = NamedWidget<QPushButton>(this, "btProceed");
    btProceed->setDefault(true);
    btCancel = NamedWidget<QPushButton>(this, "btCancel");

    connect(btLoad, &QPushButton::clicked, this, &TfmImportTransactions::loadNamedFile);
    connect(edFileName->LineEdit(), &QLineEdit::textChanged, this, [this] {
        // A file picked with the browse button is read at once.
        if (!edFileName->LineEdit()->hasFocus()) {
            RememberFileDialogFolder(FDm.Storage(), edFileName->text().trimmed());
            loadNamedFile();
        }
    });
    connect(pcPages, &QTabWidget::currentChanged, this, [this] {
        // The statement text is laid out only when its tab is opened.
        if (pcPages->currentWidget() == meSource)
            showPendingSource();
    });
    connect(chSelectAll, &QCheckBox::toggled, this, &TfmImportTransactions::selectAllToggled);
    connect(
        lvTransactions, &QTreeWidget::itemChanged, this, &TfmImportTransactions::rowTickChanged);
    connect(lvTransactions, &QTreeWidget::itemCollapsed, this,
        [](QTreeWidgetItem *item) { item->setExpanded(true); });
    connect(lvTransactions, &QWidget::customContextMenuRequested, this,
        &TfmImportTransactions::showCategoryMenu);
    connect(lvTransactions, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem *item) { EditRow(item->data(0, kRowIndexRole).toInt()); });
    connect(btProceed, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both viewports send their wheel events through eventFilter.
    lvTransactions->viewport()->installEventFilter(this);
    meSource->viewport()->installEventFilter(this);
}

void TfmImportTransactions::buildLayout()
{
    auto *fileRow = new QHBoxLayout;
    edFileName->setMinimumWidth(637);
    fileRow->addWidget(edFileName, 1);
    fileRow->addWidget(btLoad);

    auto *top = new QVBoxLayout;
    top->setContentsMargins(8, 11, 8, 4);
    top->addLayout(fileRow);
    top->addWidget(laTip);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 4, 8, 8);
    bottom->addWidget(chSelectAll);
    bottom->addWidget(chLearn);
    bottom->addSpacing(16);
    bottom->addWidget(laDateFormat);
    bottom->addWidget(cbDateFormat);
    bottom->addStretch(1);
    bottom->addWidget(btProceed);
    bottom->addWidget(btCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(pcPages, 1);
    layout->addLayout(bottom);
    resize(760, 480);
}

void TfmImportTransactions::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    laDateFormat->setText(FTexts[idDateLabel]);
    btProceed->setText(FTexts[idProceed]);
    btCancel->setText(FTexts[idCancel]);
    chSelectAll->setText(FTexts[idSelectAll]);
    chLearn->setText(FTexts[idLearn]);
    cbDateFormat->setItemText(0, FTexts[idMonthFirst]);
    cbDateFormat->setItemText(1, FTexts[idDayFirst]);
    laTip->setText(FTexts[idTip]);
    btLoad->setText(FTexts[idLoad]);
    lvTransactions->setHeaderLabels({ FTexts[idAccount], FTexts[idDate], FTexts[idCategory],
        FTexts[idIn], FTexts[idOut], FTexts[idNotes], FDm.Text(idFoundColumn) });
    pcPages->setTabText(0, FTexts[idTransactionsPage]);
    pcPages->setTabText(1, FTexts[idSourcePage]);
    // Rows already read are painted again, so their tooltips take the new texts.
    for (int row = 0; row < RowCount(); ++row)
        if (FRows[row])
            paintRow(RowItem(row), row, *FRows[row]);
}

void TfmImportTransactions::Translate(quint16 iKey, const QString &value)
{
    if (FTexts.Set(iKey, value))
        applyTexts();
}

// The data module's texts changed too: the match column follows them.
void TfmImportTransactions::PostTranslate()
{
    // FMatches is empty until matchRows runs, hence the double bound. Likely matches rebuild their
    // reason in the new language, and rows paying a recurring item rebuild their label. applyTexts
    // then repaints the tooltips.
    for (int row = 0; row < static_cast<int>(FMatches.size()) && row < RowCount(); ++row) {
        if (FMatches[row].Kind == TMatchKind::Likely) {
            DescribeStatementMatch(FDm, FMatches[row]);
            FItems[row]->setText(colFound, FMatches[row].Reason);
        } else if (const TDueOccurrence *occurrence = RowOccurrence(row)) {
            FItems[row]->setText(
                colFound, FormatText(FDm.Text(idRecurringRow), { occurrence->Name }));
        }
    }
    applyTexts();
}

// ---- The import as a whole -----------------------------------------------------

int TfmImportTransactions::ShowForImport(
    const TAddTransProc &AddTransProc, Tdm &dm, QWidget *parent)
{
    // The window is a local: exec runs it modally, and it is gone on return. The summary box and
    // lastId are what the import leaves behind.
    TfmImportTransactions window(dm, parent);
    TSettingsStore *storage = dm.Storage();
    const int storedOrder = storage ? storage->ReadInteger(kDateFormatSetting, 0) : 0;
    // Any stored value other than 0 opens with day first.
    const int startIndex = storedOrder == 0 ? 0 : 1;
    window.cbDateFormat->setCurrentIndex(startIndex);
    window.ClearListView();
    // Import patterns are loaded before the window opens, so the proposals ApplyRules makes after
    // a file is read can use them.
    dm.LoadCategoryImportPatterns();

    int lastId = 0;
    // Cancel, or a failed connection check, stores nothing. Otherwise every ticked row is added
    // inside one database transaction, which is committed after AddImportedTransactions returns.
    if (window.exec() == QDialog::Accepted && dm.CheckConnection()) {
        TTransactionScope scope(dm.dbConnection);
        lastId = window.AddImportedTransactions(AddTransProc);
        scope.Commit();
        const TSummary &done = window.Summary();
        ShowMessageBox(FormatText(dm.Text(idImportSummary),
                           { QString::number(done.Stored), QString::number(done.AlreadyInBudget),
                               QString::number(done.LeftUnticked) }),
            MessageBoxFlags::IconInformation);
    }
    // The date order is written only when it changed, and that happens also after Cancel.
    if (storage && window.cbDateFormat->currentIndex() != startIndex)
        storage->WriteInteger(kDateFormatSetting, window.cbDateFormat->currentIndex());
    window.ClearListView();
    return lastId;
}

void TfmImportTransactions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show opens the file dialog. The zero timer lets showEvent return first, so
    // the window is on screen beneath the dialog.
    if (FActivated)
        return;
    FActivated = true;
    QTimer::singleShot(0, this, &TfmImportTransactions::browseAndLoad);
}

void TfmImportTransactions::browseAndLoad()
{
    const QString chosen = fileChooser()(
        this, FTexts[idFileDialogTitle], kFileFilter, FileDialogFolder(FDm.Storage()));
    // A cancelled file dialog leaves the list empty; a name can still be typed and loaded.
    if (chosen.isEmpty())
        return;
    RememberFileDialogFolder(FDm.Storage(), chosen);
    // Blocks textChanged, so the line edit's handler does not load the same file again.
    const QSignalBlocker quiet(edFileName->LineEdit());
    edFileName->setText(chosen);
    ShowFile(chosen);
}

void TfmImportTransactions::loadNamedFile()
{
    const QString name = edFileName->text().trimmed();
    if (!name.isEmpty())
        ShowFile(name);
}

int TfmImportTransactions::AddImportedTransactions(const TAddTransProc &AddTransProc)
{
    // Key of the caption of the storing progress, read from the data module's texts.
    constexpr int kStoringText = 30624;
    FSummary = TSummary();
    // The ticks are read from the list here; the rows are stored on a thread
    // of their own while the windows repaint. No Cancel: the rows, the moved
    // dates of recurring items and the undo step go together.
    std::vector<int> ticked;
    // Only rows that hold a transaction and are ticked are stored, in row order.
    for (int row = 0; row < RowCount(); ++row)
        if (FRows[row] && IsRowTicked(row))
            ticked.push_back(row);
    int lastId = 0;
    TBackgroundTask task(FDm, parentWidget(), FDm.Text(kStoringText), false);
    task.Run([&] {
        for (const int row : ticked) {
            const TDueOccurrence *occurrence = RowOccurrence(row);
            const auto store = [&](TTransaction *T) { return AddTransProc(FDm, T); };
            // A row that pays a due occurrence is stored through StoreAsOccurrence with the same
            // store function; other rows are stored directly. Only an id above 0 counts, and
            // lastId ends as the last such id in row order.
            const int id = occurrence ? StoreAsOccurrence(FDm, *FRows[row], *occurrence, store)
                                      : store(FRows[row].get());
            if (id > 0) {
                lastId = id;
                ++FSummary.Stored;
            }
        }
    });
    // A statement entry is its row, or a whole with its parts.
    for (int row = 0; row < RowCount(); row += 1 + FSplits[row].Parts) {
        const int parts = FSplits[row].Parts;
        // A ticked whole was counted by the storing task; its parts start unticked whenever the
        // whole does not, since defaultTick and rowTickChanged never tick both.
        if (IsRowTicked(row))
            continue;
        int untickedParts = 0;
        for (int part = row + 1; part <= row + parts; ++part)
            untickedParts += IsRowTicked(part) ? 0 : 1;
        // A known entry is skipped only when nothing of it was ticked.
        if (FRows[row] && FRows[row]->AlreadyAdded == aaInFile && untickedParts == parts) {
            ++FSummary.AlreadyInBudget;
            continue;
        }
        // Nothing of it ticked is one entry left out; else the parts left out.
        FSummary.LeftUnticked += untickedParts == parts ? 1 : untickedParts;
    }
    return lastId;
}

// ---- Reading a file ------------------------------------------------------------

void TfmImportTransactions::ShowFile(const QString &aFileName)
{
    // Sorting stays off, so the rows appear in the order they were read.
    lvTransactions->setSortingEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored on every exit, including the early return for a file that cannot
    // be opened.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The previous file's rows go before anything of the new file is read.
    ClearListView();
    const QString extension = QFileInfo(aFileName).suffix().toUpper();

    QFile file(aFileName);
    // A file that cannot be opened leaves an empty list and no message.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A statement of many thousand lines is laid out only when its page is opened.
    FPendingSource = DecodeStatementText(file.readAll());
    meSource->clear();
    if (pcPages->currentWidget() == meSource)
        showPendingSource();
    file.close();

    // The order matters. readStatement fills FRows, and matchRows needs every row.
    // matchOccurrences skips the rows matchRows marked aaInFile. ApplyRules(-1, "") then proposes
    // categories only for rows that still have none.
    readStatement(aFileName, extension);
    matchRows();
    matchOccurrences();
    const bool datesMatter = extension == QLatin1String("QIF") || extension == QLatin1String("CSV");
    laDateFormat->setVisible(datesMatter);
    cbDateFormat->setVisible(datesMatter);
    sizeColumns();
    ApplyRules(-1, QString());
    lvTransactions->scrollToTop();
}

void TfmImportTransactions::showPendingSource()
{
    // A null string means nothing is pending. Clearing it after use means opening the tab again
    // keeps the text. An empty decoded text is still set once, since empty is not null.
    if (FPendingSource.isNull())
        return;
    meSource->setPlainText(FPendingSource);
    FPendingSource = QString();
}

// The rows read but not yet put into the list: wholes and rows of their own.
QList<QTreeWidgetItem *> TfmImportTransactions::unlistedRows() const
{
    // An item with neither a parent nor a tree is a whole or a single row that has been read but
    // not yet listed. Parts have a parent and go into the list with their whole.
    QList<QTreeWidgetItem *> rows;
    for (QTreeWidgetItem *item : FItems)
        if (!item->parent() && !item->treeWidget())
            rows << item;
    return rows;
}

void TfmImportTransactions::readStatement(const QString &fileName, const QString &extension)
{
    // The parser calls reset to start over with the other date order: ChangeDateFormat flips the
    // combo and drops the rows read so far.
    const TImportResetCallback reset = [this] { ChangeDateFormat(); };
    const TImportItemCallback item
        = [this](std::unique_ptr<TParsedTransaction> PT) { TryImportCallback(std::move(PT)); };
    const TLoadCallback load
        = [this](int loadmode, int progress) { return LoadingProgress(loadmode, progress); };
    // The rows go into the list in one go when the reading ends: a list that
    // grows is laid out and painted again each time events are let through.
    const auto show = qScopeGuard([this] {
        const QList<QTreeWidgetItem *> read = unlistedRows();
        lvTransactions->addTopLevelItems(read);
        for (QTreeWidgetItem *item : read)
            if (item->childCount() > 0)
                item->setExpanded(true);
    });
    try {
        // CSV files get the combo index itself; the other formats get the date format from
        // dateOrderOfIndex.
        if (extension == QLatin1String("CSV"))
            ParseCSVFile(fileName, extension, cbDateFormat->currentIndex(), reset, item, load);
        else
            ParseStatementFile(fileName, extension, dateOrderOfIndex(cbDateFormat->currentIndex()),
                reset, item, load);
    } catch (const TStatementFileError &) {
        // A file that cannot be read as text gives no rows and no message.
    }
}

void TfmImportTransactions::TryImportCallback(std::unique_ptr<TParsedTransaction> PT)
{
    // The parts are moved out and the whole's list is cleared, so each part belongs to its own row
    // only.
    std::vector<std::unique_ptr<TParsedTransaction>> parts = std::move(PT->Split());
    PT->Split().clear();
    // The whole's row comes first and its parts follow at whole+1 to whole+Parts. Every loop that
    // steps by 1 + Parts relies on this layout.
    const int whole = addRow(std::move(PT), nullptr);
    for (auto &part : parts)
        addRow(std::move(part), FItems[whole]);

    // What the budget file holds already is found for all rows at once when
    // the file is read.
    const int last = whole + static_cast<int>(parts.size());
    // Net amounts (In minus Out) are compared within 0.005. For example, a whole of 100.00 out
    // with parts of 60.00 and 40.00 out gives -100 on both sides, so the parts add up.
    double partsSum = 0;
    for (int row = whole + 1; row <= last; ++row)
        partsSum += FRows[row]->AmountIn - FRows[row]->AmountOut;
    TRowSplit &split = FSplits[whole];
    split.Parts = static_cast<int>(parts.size());
    split.PartsAddUp = split.Parts > 0
        && std::abs(partsSum - (FRows[whole]->AmountIn - FRows[whole]->AmountOut)) < 0.005;
    // A card is paid from the bank account; importing both would count it twice.
    const bool wanted = !isCardPayment(*FRows[whole]);
    for (int row = whole; row <= last; ++row) {
        FRows[row]->AlreadyAdded = aaNew;
        FSplits[row].Ticked = wanted && defaultTick(row);
        FItems[row]->setCheckState(0, FSplits[row].Ticked ? Qt::Checked : Qt::Unchecked);
        paintRow(FItems[row], row, *FRows[row]);
    }
}

// Finds the rows the budget file holds already and unticks them. A split's
// whole and parts are known together: a second import finds whichever of
// them the first one stored.
void TfmImportTransactions::matchRows()
{
    std::vector<TStatementRow> rows;
    rows.reserve(FRows.size());
    for (const auto &T : FRows) {
        const TParsedTransaction *parsed = T->ParsedTransaction;
        // Matching uses the parsed transaction's notes when there is one, and the row's own notes
        // otherwise.
        rows.push_back({ T->Date, T->AmountIn, T->AmountOut, T->Notes, T->Reference,
            parsed ? parsed->Notes() : T->Notes, T->AccountName });
    }
    FMatches = MatchStatementRows(FDm, rows, MatchWindowDays(FDm.Storage()));
    for (int whole = 0; whole < RowCount(); whole += 1 + FSplits[whole].Parts) {
        const int last = whole + FSplits[whole].Parts;
        const auto firstOf = [&](TMatchKind kind) {
            for (int row = whole; row <= last; ++row)
                if (FMatches[row].Kind == kind)
                    return row;
            return -1;
        };
        // A stored reference outweighs a look-alike.
        int found = firstOf(TMatchKind::Imported);
        if (found < 0)
            found = firstOf(TMatchKind::Likely);
        for (int row = whole; row <= last; ++row) {
            TStatementMatch &match = FMatches[row];
            // Stored with the row, so that the next import knows it.
            if (!match.Fingerprint.isEmpty())
                FRows[row]->Reference = match.Fingerprint;
            if (found < 0)
                continue;
            // Other rows of a known entry take the deciding match but keep their own fingerprint,
            // so each row is stored with its own reference.
            if (row != found) {
                const QString fingerprint = match.Fingerprint;
                match = FMatches[found];
                match.Fingerprint = fingerprint;
            }
            // Every row of a known entry, whole and parts alike, is marked aaInFile and unticked.
            FRows[row]->AlreadyAdded = aaInFile;
            FSplits[row].Ticked = false;
            FItems[row]->setCheckState(0, Qt::Unchecked);
            if (match.Kind == TMatchKind::Likely)
                FItems[row]->setText(colFound, match.Reason);
            paintRow(FItems[row], row, *FRows[row]);
        }
    }
}

// A new row that pays a due recurring transaction is offered as that
// occurrence: it takes the item's category when it has none and, ticked, is
// stored as the occurrence. Rows the budget file holds already and splits
// pay none.
void TfmImportTransactions::matchOccurrences()
{
    FOccurrences = DueOccurrencesForImport(FDm);
    // -1 means no occurrence. The vector is sized to FRows even when nothing is due, so
    // RowOccurrence stays in bounds.
    FRowOccurrences.assign(FRows.size(), -1);
    if (FOccurrences.empty())
        return;
    std::vector<const TTransaction *> rows(FRows.size(), nullptr);
    // A null entry keeps a row out of matching. Known rows, split parts (Whole >= 0) and wholes
    // with parts are left null.
    for (int row = 0; row < RowCount(); ++row)
        if (FRows[row]->AlreadyAdded != aaInFile && FSplits[row].Whole < 0
            && FSplits[row].Parts == 0)
            rows[row] = FRows[row].get();
    FRowOccurrences = MatchRowsToOccurrences(rows, FOccurrences);
    for (int row = 0; row < RowCount(); ++row) {
        const TDueOccurrence *occurrence = RowOccurrence(row);
        if (!occurrence)
            continue;
        // TakeOccurrence changes the row, so its cells are filled again from the transaction.
        TakeOccurrence(*FRows[row], *occurrence);
        FillTransactionListItem(FItems[row], *FRows[row]);
        FItems[row]->setText(colFound, FormatText(FDm.Text(idRecurringRow), { occurrence->Name }));
        paintRow(FItems[row], row, *FRows[row]);
    }
}

// A row for one statement entry or split part, not yet in the list; a part's
// item goes below the item of its whole.
int TfmImportTransactions::addRow(std::unique_ptr<TParsedTransaction> PT, QTreeWidgetItem *whole)
{
    // The raw pointer stays valid after the move, because AdaptParsedTransaction hands ownership
    // to T->ParsedTransaction. NotesWithoutCategory below still reads through it.
    const TParsedTransaction *parsed = PT.get();
    auto T = std::make_unique<TTransaction>();
    AdaptParsedTransaction(std::move(PT), *T);

    // The row index is FRows' size before the push. The three vectors grow together, so one index
    // addresses all of them.
    const int row = RowCount();
    auto *L = new QTreeWidgetItem;
    L->setData(0, kRowIndexRole, row);
    L->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Unchecked for now; TryImportCallback sets the real tick once all parts are added.
    L->setCheckState(0, Qt::Unchecked);
    FDm.FindOrAddCategory(T.get());
    if (T->Category > 0)
        T->Notes = parsed->NotesWithoutCategory();
    FillTransactionListItem(L, *T);
    TRowSplit split;
    if (whole) {
        // A part records its whole's row, read from the whole's item.
        split.Whole = whole->data(0, kRowIndexRole).toInt();
        whole->addChild(L);
    }
    FRows.push_back(std::move(T));
    FItems.push_back(L);
    FSplits.push_back(split);
    return row;
}

bool TfmImportTransactions::isCardPayment(const TTransaction &T) const
{
    // The match ignores case, so a credit card row whose notes read "Payment - thank you" counts.
    return T.AccountType == patCreditCard
        && T.Notes.contains(QLatin1String("PAYMENT"), Qt::CaseInsensitive);
}

// A new row's tick: a split's parts in place of its whole when they add up to
// it, else the whole; every other row ticked.
bool TfmImportTransactions::defaultTick(int row) const
{
    // A whole whose parts add up gives false, and its parts give true. A whole whose parts do not
    // add up gives true, and its parts give false. A row without parts gives true.
    const TRowSplit &split = FSplits[row];
    if (split.Whole >= 0)
        return FSplits[split.Whole].PartsAddUp;
    return split.Parts == 0 || !split.PartsAddUp;
}

// The whole of a split or its parts, never both: ticking one unticks the other.
void TfmImportTransactions::rowTickChanged(QTreeWidgetItem *item, int column)
{
    const int row = item->data(0, kRowIndexRole).toInt();
    // Text changes also emit itemChanged; only changes to column 0, which carries the check, are
    // handled.
    if (column != 0 || row < 0 || row >= RowCount())
        return;
    const bool ticked = item->checkState(0) == Qt::Checked;
    // Only real changes go through. This also keeps FSplits[row].Ticked in step with setCheckState
    // calls made in code.
    if (ticked == FSplits[row].Ticked)
        return;
    FSplits[row].Ticked = ticked;
    // Unticking never spreads to other rows. FSyncingTicks stops other rows from spreading ticks
    // while this handler unticks them.
    if (!ticked || FSyncingTicks)
        return;
    FSyncingTicks = true;
    const auto done = qScopeGuard([this] { FSyncingTicks = false; });
    const TRowSplit &split = FSplits[row];
    // Ticking a part unticks its whole, but the sibling parts stay as they are. Ticking a whole
    // unticks all its parts.
    if (split.Whole >= 0) {
        SetRowTicked(split.Whole, false);
    } else {
        for (int part = row + 1; part <= row + split.Parts; ++part)
            SetRowTicked(part, false);
    }
}

void TfmImportTransactions::ChangeDateFormat()
{
    // There are only two orders, so this flips between them.
    cbDateFormat->setCurrentIndex(cbDateFormat->currentIndex() == 0 ? 1 : 0);
    ClearListView();
}

bool TfmImportTransactions::LoadingProgress(int loadmode, int progress)
{
    return FLoading->Loading(loadmode, progress);
}

void TfmImportTransactions::AdaptParsedTransaction(
    std::unique_ptr<TParsedTransaction> PT, TTransaction &T)
{
    const TParsedTransaction &parsed = *PT;
    T.Date = parsed.Date();
    T.TransactionType = parsed.TransactionType();
    T.AmountIn = parsed.AmountIn();
    T.AmountOut = parsed.AmountOut();
    T.ImportedCategory = parsed.RawCategory();
    T.Notes = parsed.Notes();
    T.Reference = parsed.Reference();
    T.AccountName = parsed.AccountName();
    T.AccountType = parsed.AccountType();
    // T keeps the parsed transaction's pointer; PT gives it up, so it is not deleted when PT
    // leaves scope.
    T.ParsedTransaction = PT.release();
}

void TfmImportTransactions::FillTransactionListItem(QTreeWidgetItem *L, const TTransaction &T)
{
    L->setText(colAccount, T.AccountName);
    L->setText(colDate, FormatShortDate(T.Date));
    L->setText(colCategory, FDm.GetCategoryNameById(0, T.Category));
    L->setText(colIn, FormatFloat(kAmountFormat, T.AmountIn));
    L->setText(colOut, FormatFloat(kAmountFormat, T.AmountOut));
    L->setText(colNotes, T.Notes);
    L->setTextAlignment(colIn, Qt::AlignRight | Qt::AlignVCenter);
    L->setTextAlignment(colOut, Qt::AlignRight | Qt::AlignVCenter);
}

void TfmImportTransactions::paintRow(QTreeWidgetItem *L, int row, const TTransaction &T)
{
    const TStatementMatch &match = RowMatch(row);
    // A known row whose match is not Likely is shown as imported: grey text and the "already
    // imported" tip.
    const bool likely = T.AlreadyAdded == aaInFile && match.Kind == TMatchKind::Likely;
    const bool imported = T.AlreadyAdded == aaInFile && !likely;
    // Stripes follow the row index, split parts included. The likely colour replaces the stripe.
    QBrush back = row % 2 == 1 ? QBrush(kOddRowColor) : QBrush();
    if (likely)
        back = QBrush(kLikelyRowColor);
    const QBrush text = imported ? palette().brush(QPalette::Disabled, QPalette::Text) : QBrush();
    QString tip;
    // Tip precedence: likely, then imported, then a recurring occurrence, then a split whole's
    // note on whether its parts add up.
    if (likely)
        tip = FormatText(FDm.Text(idProbablyInBudget), { match.Reason }) + QLatin1Char('\n')
            + match.Matched;
    else if (imported)
        tip = FTexts[idAlreadyImported];
    else if (const TDueOccurrence *occurrence = RowOccurrence(row))
        tip = FormatText(
            FDm.Text(idRecurringTip), { occurrence->Name, FormatShortDate(occurrence->Day) });
    else if (FSplits[row].Parts > 0)
        tip = FDm.Text(FSplits[row].PartsAddUp ? idSplitWhole : idSplitNotAddingUp);
    // A role that was never set is left so when it would be set to nothing:
    // most rows of a long statement are plain.
    const auto set = [L](int role, const QVariant &value) {
        for (int column = 0; column < colCount; ++column)
            if (value.isValid() || L->data(column, role).isValid())
                L->setData(column, role, value);
    };
    set(Qt::BackgroundRole, back.style() != Qt::NoBrush ? QVariant(back) : QVariant());
    set(Qt::ForegroundRole, text.style() != Qt::NoBrush ? QVariant(text) : QVariant());
    set(Qt::ToolTipRole, tip.isEmpty() ? QVariant() : QVariant(tip));
}

// Long notes give way first, then long reasons, so that the match column
// shows at the window's width.
void TfmImportTransactions::sizeColumns()
{
    const int categoryWidth = lvTransactions->columnWidth(colCategory);
    for (int column = 0; column < colCount; ++column)
        if (column != colCategory)
            lvTransactions->resizeColumnToContents(column);
    // The category column is not sized to its contents; it keeps its current width, but never less
    // than 120 px.
    lvTransactions->setColumnWidth(colCategory, qMax(categoryWidth, 120));
    int notes = lvTransactions->columnWidth(colNotes);
    int match = qMin(lvTransactions->columnWidth(colFound), kMaxMatchWidth);
    // The room left for notes and match is the viewport width minus every other column. With room
    // 400, notes 350 and match 200, notes become 200 and match 200. With room 200, both end at
    // 120, and the list scrolls sideways.
    int room = lvTransactions->viewport()->width();
    for (int column = 0; column < colCount; ++column)
        if (column != colNotes && column != colFound)
            room -= lvTransactions->columnWidth(column);
    if (notes + match > room) {
        notes = qMax(kMinNotesWidth, room - match);
        match = qMax(kMinMatchWidth, room - notes);
    }
    lvTransactions->setColumnWidth(colNotes, notes);
    lvTransactions->setColumnWidth(colFound, match);
}

void TfmImportTransactions::ClearListView()
{
    // Rows of a reading that started over are not in the list yet.
    qDeleteAll(unlistedRows());
    lvTransactions->clear();
    FItems.clear();
    FSplits.clear();
    FMatches.clear();
    FOccurrences.clear();
    FRowOccurrences.clear();
    FRows.clear();
}

// ---- Categories and learning -------------------------------------------------

void TfmImportTransactions::ApplyRules(int IgnoreItem, const QString &currentDescription)
{
    // With Learn unchecked, no categories are proposed.
    if (!chLearn->isChecked())
        return;
    // Descriptions are compared upper-cased and trimmed, so rows with the same description as the
    // edited row get a new proposal even when they already have a category.
    const QString d = currentDescription.toUpper().trimmed();
    for (int row = 0; row < RowCount(); ++row) {
        TTransaction *T = FRows[row].get();
        if (row == IgnoreItem || !T)
            continue;
        // Without a description only rows still without a category get a
        // proposal; a row whose file named its category keeps it.
        if (T->Category > 0 && (d.isEmpty() || T->Notes.toUpper().trimmed() != d))
            continue;
        const int before = T->Category;
        T->Category = FDm.SearchImportPattern(T->Notes);
        if (T->Category != before)
            FillTransactionListItem(RowItem(row), *T);
        // The type is reset, and FixTransactionType works it out again for the new category.
        T->TransactionType = 0;
        FDm.FixTransactionType(T);
    }
}

void TfmImportTransactions::Learn(const TTransaction &T)
{
    // A row without notes teaches nothing.
    if (chLearn->isChecked() && !T.Notes.isEmpty())
        FDm.LearnImportPattern(T.Notes, T.Category);
}

void TfmImportTransactions::SetCategoryItem(int catid)
{
    const int row = selectedRow();
    if (row < 0 || !FRows[row])
        return;
    TTransaction &T = *FRows[row];
    // Choosing a category ticks the row. Through rowTickChanged, this unticks the other side of a
    // split.
    SetRowTicked(row, true);
    T.Category = catid;
    FillTransactionListItem(RowItem(row), T);
    FDm.FixTransactionType(&T);
    Learn(T);
    // Rows with the same description follow the new category.
    ApplyRules(row, T.Notes);
}

void TfmImportTransactions::EditRow(int row)
{
    if (row < 0 || row >= RowCount() || !FRows[row])
        return;
    TTransaction &T = *FRows[row];
    // A cancelled edit changes nothing in the list.
    if (!TfmTransaction::EditTransaction(T, FDm, this))
        return;
    FillTransactionListItem(RowItem(row), T);
    Learn(T);
    ApplyRules(row, T.Notes);
}

std::unique_ptr<QMenu> TfmImportTransactions::BuildCategoryMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("pmCategories"));
    // Expense categories come first, then income, each followed by a separator, and "Add New
    // Category" comes last.
    for (const int type : { ctpExpense, ctpIncome }) {
        const TCategoryList *list = FDm.GetCategoryList(type);
        // The first and last entries are "Unknown" and "Add new...".
        for (int index = 1; list && index < list->Count() - 1; ++index) {
            const TCategory *category = list->Objects(index);
            if (!category)
                continue;
            const QPixmap mark = CategoryMenuMark(*category);
            QAction *entry
                = AddNameItem(menu.get(), mark.isNull() ? QIcon() : QIcon(mark), category->Name);
            const int id = category->Id;
            // The id is captured by value, so each action sets its own category.
            connect(entry, &QAction::triggered, this, [this, id] { SetCategoryItem(id); });
        }
        menu->addSeparator();
    }
    QAction *addNew = menu->addAction(kAddNewCategory);
    connect(addNew, &QAction::triggered, this, &TfmImportTransactions::addNewCategory);
    return menu;
}

void TfmImportTransactions::showCategoryMenu(const QPoint &position)
{
    QTreeWidgetItem *item = lvTransactions->itemAt(position);
    // A right click on empty space shows no menu. Otherwise the row under the pointer becomes
    // current, so SetCategoryItem acts on it.
    if (!item)
        return;
    lvTransactions->setCurrentItem(item);
    // exec blocks until the menu closes, and the unique_ptr then deletes the menu.
    const std::unique_ptr<QMenu> menu = BuildCategoryMenu();
    menu->exec(lvTransactions->viewport()->mapToGlobal(position));
}

void TfmImportTransactions::addNewCategory()
{
    if (!categoryAdder())
        return;
    // A new category is added as an expense, and an id above 0 is set on the current row.
    const int id = categoryAdder()(ctpExpense);
    if (id > 0)
        SetCategoryItem(id);
}

void TfmImportTransactions::selectAllToggled(bool checked)
{
    // Only new rows change; known rows stay unticked. Checking applies defaultTick, which does not
    // look at card payments, so those get ticked here as well.
    for (int row = 0; row < RowCount(); ++row)
        if (FRows[row] && FRows[row]->AlreadyAdded == aaNew)
            SetRowTicked(row, checked && defaultTick(row));
}

// ---- Rows ----------------------------------------------------------------------

int TfmImportTransactions::RowCount() const { return static_cast<int>(FRows.size()); }

TTransaction *TfmImportTransactions::RowTransaction(int row) const
{
    return row >= 0 && row < RowCount() ? FRows[row].get() : nullptr;
}

QTreeWidgetItem *TfmImportTransactions::RowItem(int row) const
{
    return row >= 0 && row < static_cast<int>(FItems.size()) ? FItems[row] : nullptr;
}

const TDueOccurrence *TfmImportTransactions::RowOccurrence(int row) const
{
    if (row < 0 || row >= static_cast<int>(FRowOccurrences.size()))
        return nullptr;
    const int index = FRowOccurrences[row];
    return index >= 0 ? &FOccurrences[index] : nullptr;
}

const TStatementMatch &TfmImportTransactions::RowMatch(int row) const
{
    // Rows without a match get this shared empty match.
    static const TStatementMatch none;
    return row >= 0 && row < static_cast<int>(FMatches.size()) ? FMatches[row] : none;
}

bool TfmImportTransactions::IsRowTicked(int row) const
{
    // The tick is read from the item, not from FSplits.
    const QTreeWidgetItem *item = RowItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

void TfmImportTransactions::SetRowTicked(int row, bool ticked)
{
    if (QTreeWidgetItem *item = RowItem(row))
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void TfmImportTransactions::SelectRow(int row)
{
    if (QTreeWidgetItem *item = RowItem(row))
        lvTransactions->setCurrentItem(item);
}

int TfmImportTransactions::selectedRow() const
{
    const QTreeWidgetItem *item = lvTransactions->currentItem();
    // -1 when there is no current item.
    return item ? item->data(0, kRowIndexRole).toInt() : -1;
}

// One line per wheel step, and the keyboard focus stays where it is.
bool TfmImportTransactions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel
        && (watched == lvTransactions->viewport() || watched == meSource->viewport())) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Each wheel notch is 120 units: 240 gives 2 steps and moves the bar back by 2. Deltas
        // under one notch give 0 and get the default handling.
        const int steps = wheel->angleDelta().y() / 120;
        if (steps == 0)
            return false;
        QScrollBar *bar = watched == meSource->viewport() ? meSource->verticalScrollBar()
                                                          : lvTransactions->verticalScrollBar();
        if (watched == lvTransactions->viewport())
            lvTransactions->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        bar->setValue(bar->value() - steps);
        // Returning true eats the event, so the view neither scrolls again nor takes the focus.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
