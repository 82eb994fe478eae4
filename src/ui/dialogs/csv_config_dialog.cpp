// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/csv_config_dialog.h"

#include "import/csv_table.h"
#include "ui/widgets/dialog_helpers.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Opens a CSV file with OpenCSVFile using the separator picked in the separator list, shows it
// read-only in the preview grid through TCSVTableModel, and offers one combo box per statement
// field, where item 0 means not used and item n+1 means column n. OpenFile must run before exec.
// It rebuilds the table, the model, the column lists and the guesses from GuessCSVColumns, and the
// user picking another separator reopens the same file. Texts live in FTexts under the TextId
// numbers and are all reapplied when Translate changes one. TakeConfig turns each combo index back
// into a zero-based column, or -1 for unused, and moves the table out, so it detaches the preview
// first.
enum TextId {
    idCaption = 16001,
    idProceed = 16002,
    idCancel = 16003,
    idDate = 16004,
    idAccount = 16005,
    idAmount = 16006,
    idDescription = 16007,
    idCheckNum = 16008,
    idReference = 16009,
    idNotUsed = 16010,
    idCategory = 16011,
    idDebit = 16012,
    idSeparator = 16013,
    idCreditDebit = 16014,
};

// A tab cannot be shown as a list entry, so this placeholder stands for it and ChosenSeparator
// maps it back to '\t'.
const QString kTabEntry = QStringLiteral("[Tab]");
// Preview column width counted in widths of the digit '0'; with a 7-pixel '0' each column is 140
// pixels wide.
constexpr int kPreviewColumnChars = 20;

} // namespace

// The opened file as the preview grid shows it.
class TCSVTableModel : public QAbstractTableModel {
public:
    // Keeps a reference to the table, not a copy, so the table must outlive the model; OpenFile
    // and TakeConfig detach and reset the model before FTable is replaced or moved out.
    explicit TCSVTableModel(const TCSVTable &table)
        : FTable(table)
    {
    }
    int rowCount(const QModelIndex &parent) const override
    {
        // The table is flat: only the invisible root has rows, and a valid parent has none.
        return parent.isValid() ? 0 : FTable.RowCount();
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : FTable.ColumnCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only display text is served; every other role gets an empty variant, so the view uses
        // its defaults.
        if (role != Qt::DisplayRole)
            return QVariant();
        return FTable.Cell(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        if (orientation == Qt::Horizontal)
            return FTable.ColumnNames.value(section);
        // Rows are numbered from 1 in the vertical header: section 0 shows 1.
        return section + 1;
    }

private:
    const TCSVTable &FTable;
};

TfmCSVConfig::TfmCSVConfig(QWidget *parent)
    : QDialog(parent)
    , FTexts({
          { idCaption, QStringLiteral("Define CSV Structure") },
          { idProceed, QStringLiteral("Proceed") },
          { idCancel, QStringLiteral("Cancel") },
          { idDate, QStringLiteral("Date:") },
          { idAccount, QStringLiteral("Account Number:") },
          { idAmount, QStringLiteral("Amount:") },
          { idDescription, QStringLiteral("Description:") },
          { idCheckNum, QStringLiteral("Check #:") },
          { idReference, QStringLiteral("Reference:") },
          { idNotUsed, QStringLiteral("Do not use") },
          { idCategory, QStringLiteral("Category:") },
          { idDebit, QStringLiteral("Debit (Out):") },
          { idSeparator, QStringLiteral("Field Separator:") },
          { idCreditDebit, QStringLiteral("Credit/Debit") },
      })
{
    // The order matters: buildLayout and applyTexts use the widgets made by buildControls, and
    // registering comes last, once every text target exists.
    setObjectName(QStringLiteral("fmCSVConfig"));
    buildControls();
    buildLayout();
    applyTexts();
    fillSeparators();
    RegisterWithTranslator(this);
}

TfmCSVConfig::~TfmCSVConfig()
{
    UnregisterFromTranslator(this);
    // FModel, a member, is destroyed before QDialog deletes the child grid, so the view is
    // detached first and never holds a destroyed model.
    grPreview->setModel(nullptr);
}

void TfmCSVConfig::buildControls()
{
    laSeparator = NamedWidget<QLabel>(this, "laSeparator");
    cbSeparator = NamedWidget<QComboBox>(this, "cbSeparator");
    laDate = NamedWidget<QLabel>(this, "laDate");
    cbDate = NamedWidget<QComboBox>(this, "cbDate");
    laAccount = NamedWidget<QLabel>(this, "laAccount");
    cbAccount = NamedWidget<QComboBox>(this, "cbAccount");
    laCheckNum = NamedWidget<QLabel>(this, "laCheckNum");
    cbCheckNum = NamedWidget<QComboBox>(this, "cbCheckNum");
    chCreditDebit = NamedWidget<QCheckBox>(this, "chCreditDebit");
    laAmountIn = NamedWidget<QLabel>(this, "laAmountIn");
    cbAmountIn = NamedWidget<QComboBox>(this, "cbAmountIn");
    laAmountOut = NamedWidget<QLabel>(this, "laAmountOut");
    cbAmountOut = NamedWidget<QComboBox>(this, "cbAmountOut");
    laDescription = NamedWidget<QLabel>(this, "laDescription");
    cbDescription1 = NamedWidget<QComboBox>(this, "cbDescription1");
    cbDescription2 = NamedWidget<QComboBox>(this, "cbDescription2");
    laReference = NamedWidget<QLabel>(this, "laReference");
    cbReference = NamedWidget<QComboBox>(this, "cbReference");
    laCategory = NamedWidget<QLabel>(this, "laCategory");
    cbCategory = NamedWidget<QComboBox>(this, "cbCategory");
    grPreview = NamedWidget<QTableView>(this, "grPreview");
    btProceed = NamedWidget<QPushButton>(this, "btProceed");
    btCancel = NamedWidget<QPushButton>(this, "btCancel");

    laSeparator->setBuddy(cbSeparator);
    laDate->setBuddy(cbDate);
    laAccount->setBuddy(cbAccount);
    laCheckNum->setBuddy(cbCheckNum);
    laAmountIn->setBuddy(cbAmountIn);
    laAmountOut->setBuddy(cbAmountOut);
    laDescription->setBuddy(cbDescription1);
    laReference->setBuddy(cbReference);
    laCategory->setBuddy(cbCategory);
    // Each column list gets the same width, and its colour is recomputed by showUnused whenever
    // its choice changes.
    for (QComboBox *list : columnLists()) {
        list->setMinimumContentsLength(16);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        connect(list, &QComboBox::currentIndexChanged, this, [list] { showUnused(list); });
    }
    grPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grPreview->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The default section size fixes every column at kPreviewColumnChars digit widths, with no
    // resizing.
    grPreview->horizontalHeader()->setDefaultSectionSize(
        grPreview->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kPreviewColumnChars);
    // Rows are the font height plus 4 pixels.
    grPreview->verticalHeader()->setDefaultSectionSize(grPreview->fontMetrics().height() + 4);
    grPreview->setMinimumSize(480, 320);
    btProceed->setDefault(true);

    // activated fires only on a user's choice, not on setCurrentIndex in fillSeparators, so
    // filling the list opens no file while FFileName is still empty.
    connect(cbSeparator, &QComboBox::activated, this, &TfmCSVConfig::separatorChanged);
    connect(chCreditDebit, &QCheckBox::toggled, this, &TfmCSVConfig::creditDebitToggled);
    connect(btProceed, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmCSVConfig::buildLayout()
{
    auto *form = new QFormLayout;
    form->addRow(laSeparator, cbSeparator);
    form->addRow(laDate, cbDate);
    form->addRow(laAccount, cbAccount);
    form->addRow(laCheckNum, cbCheckNum);
    // The checkbox takes a row with no label of its own.
    form->addRow(nullptr, chCreditDebit);
    form->addRow(laAmountIn, cbAmountIn);
    form->addRow(laAmountOut, cbAmountOut);
    form->addRow(laDescription, cbDescription1);
    // The second description list sits under the first, sharing its label.
    form->addRow(nullptr, cbDescription2);
    form->addRow(laReference, cbReference);
    form->addRow(laCategory, cbCategory);

    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch(1);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(grPreview, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(ButtonRow({ btProceed, btCancel }));
    resize(900, 480);
    // The box starts unchecked, so the debit row is hidden and the amount label reads as a single
    // amount.
    creditDebitToggled();
}

void TfmCSVConfig::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    laSeparator->setText(FTexts[idSeparator]);
    laDate->setText(FTexts[idDate]);
    laAccount->setText(FTexts[idAccount]);
    laCheckNum->setText(FTexts[idCheckNum]);
    chCreditDebit->setText(FTexts[idCreditDebit]);
    laAmountOut->setText(FTexts[idDebit]);
    laDescription->setText(FTexts[idDescription]);
    laReference->setText(FTexts[idReference]);
    laCategory->setText(FTexts[idCategory]);
    btProceed->setText(FTexts[idProceed]);
    btCancel->setText(FTexts[idCancel]);
    // Item 0 of a filled list is the not-used entry; before OpenFile the lists are empty and are
    // skipped.
    for (QComboBox *list : columnLists())
        if (list->count() > 0)
            list->setItemText(0, FTexts[idNotUsed]);
    // The amount label depends on the checkbox as well as on the texts, so it is set again here.
    creditDebitToggled();
}

void TfmCSVConfig::Translate(quint16 iKey, const QString &value)
{
    // Every text is reapplied when Set returns true.
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmCSVConfig::fillSeparators()
{
    // The locale's list separator is added when it is not among the five fixed entries, then
    // selected; with ';' as the locale separator, index 1 is chosen.
    QStringList entries { QStringLiteral(","), QStringLiteral(";"), kTabEntry, QStringLiteral(":"),
        QStringLiteral("@") };
    const QString localeSeparator(LocaleListSeparator());
    if (!entries.contains(localeSeparator))
        entries << localeSeparator;
    cbSeparator->addItems(entries);
    cbSeparator->setCurrentIndex(static_cast<int>(entries.indexOf(localeSeparator)));
}

QChar TfmCSVConfig::ChosenSeparator() const
{
    const QString entry = cbSeparator->currentText();
    if (entry == kTabEntry)
        return QLatin1Char('\t');
    // An empty entry falls back to the locale separator; otherwise only the first character
    // counts, so a multi-character entry is cut to one.
    return entry.isEmpty() ? LocaleListSeparator() : entry.at(0);
}

bool TfmCSVConfig::OpenFile(const QString &fileName)
{
    // The name is kept so that separatorChanged can reopen the same file.
    FFileName = fileName;
    // The old model refers to the old table, so it is detached and destroyed before FTable is
    // replaced.
    grPreview->setModel(nullptr);
    FModel.reset();
    FTable = OpenCSVFile(fileName, ChosenSeparator());
    // A null result means the file could not be read as CSV; the grid then stays empty.
    if (FTable) {
        FModel = std::make_unique<TCSVTableModel>(*FTable);
        grPreview->setModel(FModel.get());
    }
    // These run even when opening failed, so the lists hold only the not-used entry and every
    // guess falls back to defaults.
    fillColumnLists();
    applyGuesses();
    return FTable != nullptr;
}

// Reopening also reruns the guesses, so choices made under the old separator are replaced.
void TfmCSVConfig::separatorChanged() { OpenFile(FFileName); }

void TfmCSVConfig::fillColumnLists()
{
    const QStringList names = FTable ? FTable->ColumnNames : QStringList();
    for (QComboBox *list : columnLists()) {
        list->clear();
        // Item 0 is always the not-used entry, which shifts column n to index n+1.
        list->addItem(FTexts[idNotUsed]);
        list->addItems(names);
    }
}

void TfmCSVConfig::applyGuesses()
{
    TCSVConfig guesses;
    // Without a table, the defaults of TCSVConfig are applied unchanged.
    if (FTable)
        GuessCSVColumns(FTable->ColumnNames, guesses);
    // Set before the lists so its toggled signal shows or hides the debit row first.
    chCreditDebit->setChecked(guesses.TwoAmountFields);
    const std::pair<QComboBox *, int> choices[] = {
        { cbDate, guesses.DateField },
        { cbAccount, guesses.AccountField },
        { cbCheckNum, guesses.CheckNumField },
        { cbAmountIn, guesses.AmountInField },
        { cbAmountOut, guesses.AmountOutField },
        { cbDescription1, guesses.Description1Field },
        { cbDescription2, guesses.Description2Field },
        { cbReference, guesses.ReferenceField },
        { cbCategory, guesses.CategoryField },
    };
    for (const auto &[list, column] : choices) {
        // A guessed column of -1 selects the not-used entry at index 0; column 2 selects index 3.
        list->setCurrentIndex(column + 1);
        // Called directly because setting an index the list already has emits no
        // currentIndexChanged, which would leave the colour stale.
        showUnused(list);
    }
}

void TfmCSVConfig::creditDebitToggled()
{
    const bool twoColumns = chCreditDebit->isChecked();
    // With two amount columns, the first list is the credit column and the second is the debit
    // column.
    laAmountIn->setText(twoColumns ? QStringLiteral("Credit (In)") : FTexts[idAmount]);
    laAmountOut->setVisible(twoColumns);
    cbAmountOut->setVisible(twoColumns);
}

void TfmCSVConfig::showUnused(QComboBox *list)
{
    // Starting from the parent's palette resets an assigned list to normal colours; index 0 (not
    // used) or -1 (empty list) turns the text red.
    QPalette palette = list->parentWidget() ? list->parentWidget()->palette() : list->palette();
    if (list->currentIndex() <= 0) {
        palette.setColor(QPalette::Text, Qt::red);
        palette.setColor(QPalette::ButtonText, Qt::red);
        palette.setColor(QPalette::WindowText, Qt::red);
    }
    list->setPalette(palette);
}

QList<QComboBox *> TfmCSVConfig::columnLists() const
{
    return { cbDate, cbAccount, cbCheckNum, cbAmountIn, cbAmountOut, cbDescription1, cbDescription2,
        cbReference, cbCategory };
}

TCSVConfig TfmCSVConfig::TakeConfig()
{
    TCSVConfig config;
    // Subtracting 1 undoes the not-used offset: index 0 gives -1 and index 3 gives column 2.
    config.DateField = cbDate->currentIndex() - 1;
    config.AccountField = cbAccount->currentIndex() - 1;
    config.CheckNumField = cbCheckNum->currentIndex() - 1;
    config.TwoAmountFields = chCreditDebit->isChecked();
    config.AmountInField = cbAmountIn->currentIndex() - 1;
    config.AmountOutField = cbAmountOut->currentIndex() - 1;
    config.Description1Field = cbDescription1->currentIndex() - 1;
    config.Description2Field = cbDescription2->currentIndex() - 1;
    config.ReferenceField = cbReference->currentIndex() - 1;
    config.CategoryField = cbCategory->currentIndex() - 1;
    // The model refers to the table being moved out, so it goes first; afterwards the dialog holds
    // no table, and a second call yields a null dataset with complete false.
    grPreview->setModel(nullptr);
    FModel.reset();
    config.CSVDataset = std::move(FTable);
    config.complete = config.CSVDataset != nullptr;
    return config;
}

TCSVConfig TfmCSVConfig::GetCSVConfig(const QString &aFileName, QWidget *parent)
{
    // A missing file returns a default config without showing the window.
    if (!QFileInfo::exists(aFileName))
        return TCSVConfig();
    TfmCSVConfig dialog(parent);
    // A file that cannot be opened also returns a default config, and the window is never shown.
    if (!dialog.OpenFile(aFileName))
        return TCSVConfig();
    if (dialog.exec() != QDialog::Accepted)
        return TCSVConfig();
    // Choices are taken only after Proceed; Cancel or closing returns a default config.
    return dialog.TakeConfig();
}

TCSVConfig TUiCSVConfigProvider::GetCSVConfig(const QString &fileName)
{
    // The window is centred on whatever window is active, which may be none.
    return TfmCSVConfig::GetCSVConfig(fileName, QApplication::activeWindow());
}
