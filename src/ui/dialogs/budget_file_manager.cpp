// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/budget_file_manager.h"

#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/widgets/dialog_helpers.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum TextId {
    idCaption = 13001,
    idFilesLabel = 13002,
    idAdd = 13003,
    idRemove = 13004,
    idOpenSelected = 13005,
    idAliasColumn = 13006,
    idFileNameColumn = 13007,
    idEdit = 13008,
    idMarkDefault = 13009,
    idAskDeleteFile = 13010,
    idFileLocked = 13011,
    idFileMissing = 13012,
};

constexpr int kAliasColumn = 0;
constexpr int kFileNameColumn = 1;
constexpr int kAliasWidth = 150;
constexpr int kAliasMinWidth = 100;
constexpr int kAliasMaxWidth = 150;
constexpr int kFileNameWidth = 220;

bool fileExists(const QString &fileName) { return QFileInfo(fileName).isFile(); }

QTableWidgetItem *readOnlyItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setToolTip(text);
    return item;
}

} // namespace

// The texts start as built-in English and are applied once the controls exist; registering with
// the translator afterwards lets Translate replace any of them later. The destructor unregisters
// so the translator never reaches a destroyed dialog.
TfmBudgetFileManager::TfmBudgetFileManager(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , FDm(dm)
    , FTexts({
          { idCaption, QStringLiteral("Database File Manager") },
          { idFilesLabel, QStringLiteral("Database files:") },
          { idAdd, QStringLiteral("Add") },
          { idRemove, QStringLiteral("Remove") },
          { idOpenSelected, QStringLiteral("Open selected") },
          { idAliasColumn, QStringLiteral("Alias") },
          { idFileNameColumn, QStringLiteral("File Name") },
          { idEdit, QStringLiteral("Edit") },
          { idMarkDefault, QStringLiteral("Mark selected as default") },
          { idAskDeleteFile, QStringLiteral("Would you like also delete the budget file") },
          { idFileLocked,
              QStringLiteral("The file %s is locked and cannot be deleted right now.") },
          { idFileMissing,
              QStringLiteral(
                  "Selected budget file is missing. Please click the Edit button to locate it") },
      })
{
    setObjectName(QStringLiteral("fmBudgetFileManager"));
    buildControls();
    applyTexts();
    RegisterWithTranslator(this);
}

TfmBudgetFileManager::~TfmBudgetFileManager() { UnregisterFromTranslator(this); }

// Creates the named controls, sets up the single-row selection list and the buttons, and lays them
// out with the list and button column side by side and the default check box across the bottom.
void TfmBudgetFileManager::buildControls()
{
    Label1 = NamedWidget<QLabel>(this, "Label1");
    ListView1 = NamedWidget<QTableWidget>(this, "ListView1");
    btAdd = NamedWidget<QPushButton>(this, "btAdd");
    btEdit = NamedWidget<QPushButton>(this, "btEdit");
    btDelete = NamedWidget<QPushButton>(this, "btDelete");
    btOpenSelected = NamedWidget<QPushButton>(this, "btOpenSelected");
    cbMarkDefault = NamedWidget<QCheckBox>(this, "cbMarkDefault");

    ListView1->setColumnCount(2);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setShowGrid(true);
    ListView1->setWordWrap(false);
    // A long path keeps its file name in sight.
    ListView1->setTextElideMode(Qt::ElideMiddle);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ListView1->horizontalHeader()->setHighlightSections(false);
    ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView1->horizontalHeader()->setStretchLastSection(true);
    ListView1->setColumnWidth(kAliasColumn, kAliasWidth);
    ListView1->setColumnWidth(kFileNameColumn, kFileNameWidth);
    // The minimum width fits both starting column widths plus a small margin: 150 + 220 + 4 = 374
    // pixels.
    ListView1->setMinimumSize(kAliasWidth + kFileNameWidth + 4, 200);
    // The alias column keeps a width between its bounds however it is dragged.
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionResized, this,
        [this](int section, int, int newSize) {
            // Dragging the alias column to 200 resets it to 150, and dragging it to 60 resets it
            // to 100; the file name column is left alone because it stretches as the last section.
            if (section == kAliasColumn)
                ListView1->setColumnWidth(
                    section, std::clamp(newSize, kAliasMinWidth, kAliasMaxWidth));
        });
    // A selection change re-reads whether the selected entry is the default, and a double-click on
    // a row acts like the Open selected button.
    connect(ListView1, &QTableWidget::itemSelectionChanged, this,
        &TfmBudgetFileManager::UpdateDefaultCheckBoxView);
    connect(ListView1, &QTableWidget::cellDoubleClicked, this,
        &TfmBudgetFileManager::btOpenSelectedClick);

    // Only Open selected stays the default button, so Enter opens the selected file even after
    // another button was clicked.
    for (QPushButton *button : { btAdd, btEdit, btDelete })
        button->setAutoDefault(false);
    btOpenSelected->setDefault(true);
    connect(btAdd, &QPushButton::clicked, this, &TfmBudgetFileManager::btAddClick);
    connect(btEdit, &QPushButton::clicked, this, &TfmBudgetFileManager::btEditClick);
    connect(btDelete, &QPushButton::clicked, this, &TfmBudgetFileManager::btDeleteClick);
    connect(
        btOpenSelected, &QPushButton::clicked, this, &TfmBudgetFileManager::btOpenSelectedClick);
    // clicked, not toggled: ticking the box from the selection must not act.
    connect(cbMarkDefault, &QCheckBox::clicked, this, &TfmBudgetFileManager::cbMarkDefaultClick);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btAdd);
    buttons->addWidget(btEdit);
    buttons->addWidget(btDelete);
    buttons->addStretch();
    buttons->addWidget(btOpenSelected);

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(ListView1, 1, 0);
    layout->addLayout(buttons, 1, 1);
    layout->addWidget(cbMarkDefault, 2, 0, 1, 2);
    FixDialogSize(this);
}

// The dialog lives on the stack for this call, so the selected entry is read before it is
// destroyed; a cancelled dialog or an empty list gives null.
TBudgetFile *TfmBudgetFileManager::GetBudgetFile(Tdm &dm, TBudgetFile *aBudgetFile, QWidget *parent)
{
    TfmBudgetFileManager manager(dm, parent);
    manager.UpdateBudgetFilesView(aBudgetFile ? aBudgetFile->FileName : QString());
    if (manager.exec() != QDialog::Accepted)
        return nullptr;
    return manager.selectedBudgetFile();
}

// The signal blocker keeps selectRow from calling UpdateDefaultCheckBoxView while rows are half
// built; it is called once at the end instead. For files a, b, c with fileName b, row 1 is
// selected; an empty or unknown fileName selects row 0.
void TfmBudgetFileManager::UpdateBudgetFilesView(const QString &fileName)
{
    const QSignalBlocker blocker(ListView1);
    const auto &files = FDm.GetBudgetFileList();
    ListView1->clearContents();
    ListView1->setRowCount(int(files.size()));
    int selectedRow = -1;
    for (int row = 0; row < int(files.size()); ++row) {
        const TBudgetFile &entry = *files[size_t(row)];
        ListView1->setItem(row, kAliasColumn, readOnlyItem(entry.Alias));
        ListView1->setItem(row, kFileNameColumn, readOnlyItem(entry.FileName));
        if (selectedRow < 0 && !fileName.isEmpty() && entry.FileName == fileName)
            selectedRow = row;
    }
    if (selectedRow < 0 && !files.empty())
        selectedRow = 0;
    if (selectedRow >= 0)
        ListView1->selectRow(selectedRow);
    UpdateDefaultCheckBoxView();
}

// Rows are built in the data module's list order, so a row number is also the entry's index in
// that list.
TBudgetFile *TfmBudgetFileManager::selectedBudgetFile() const
{
    const QList<QTableWidgetItem *> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return FDm.GetBudgetFileByIndex(selected.constFirst()->row());
}

// With no files the check box is disabled and keeps its last state; with files but nothing
// selected it shows unchecked.
void TfmBudgetFileManager::UpdateDefaultCheckBoxView()
{
    if (FDm.GetBudgetFileList().empty()) {
        cbMarkDefault->setEnabled(false);
        return;
    }
    cbMarkDefault->setEnabled(true);
    TBudgetFile *selected = selectedBudgetFile();
    cbMarkDefault->setChecked(selected && FDm.IsBudgetFileDefault(selected));
}

// Ticking makes the selected entry the default, and unticking clears the default by passing null.
void TfmBudgetFileManager::cbMarkDefaultClick()
{
    TBudgetFile *selected = selectedBudgetFile();
    FDm.SetDefaultBudgetFileName(cbMarkDefault->isChecked() ? selected : nullptr);
}

// The new entry is dropped unless the data module's prompt succeeds and names a file that exists
// on disk. The name is copied before the move, because the entry can't be read once the data
// module holds it.
void TfmBudgetFileManager::btAddClick()
{
    auto entry = std::make_unique<TBudgetFile>();
    if (!FDm.AskForDatabase(entry.get(), dkAddFile) || entry->FileName.isEmpty()
        || !fileExists(entry->FileName))
        return;
    const QString fileName = entry->FileName;
    FDm.AddBudgetFile(std::move(entry));
    UpdateBudgetFilesView(fileName);
    FDm.SaveBudgetFiles();
}

// The data module's prompt edits the selected entry in place, so the same pointer still gives its
// possibly changed file name when the row is re-selected.
void TfmBudgetFileManager::btEditClick()
{
    TBudgetFile *selected = selectedBudgetFile();
    if (!selected || !FDm.AskForDatabase(selected, dkEditFile))
        return;
    FDm.SaveBudgetFiles();
    UpdateBudgetFilesView(selected->FileName);
}

// The open connection is closed first when the entry is the current budget, so its file can be
// offered for deletion.
void TfmBudgetFileManager::btDeleteClick()
{
    TBudgetFile *selected = selectedBudgetFile();
    if (!selected)
        return;
    if (selected == FDm.CurrentBudgetFile) {
        FDm.CurrentBudgetFile = nullptr;
        FDm.DBConnectionClose();
    }
    offerToDeleteFile(selected->FileName);
    // The check box shows whether the selected entry is the default, so a ticked box means the
    // entry being removed is the default, and the default is cleared before the entry goes.
    if (cbMarkDefault->isChecked())
        FDm.SetDefaultBudgetFileName(nullptr);
    FDm.RemoveBudgetFile(selected);
    FDm.SaveBudgetFiles();
    // With no name to look for, the first remaining row is selected.
    UpdateBudgetFilesView(QString());
}

// Nothing is asked when the file is already gone. A No answer, or a removal that succeeds, ends
// here; only a failed removal shows the locked message.
void TfmBudgetFileManager::offerToDeleteFile(const QString &fileName)
{
    if (!fileExists(fileName))
        return;
    const int answer = ShowMessageBox(
        FTexts[idAskDeleteFile], MessageBoxFlags::IconQuestion | MessageBoxFlags::YesNo);
    if (answer != MessageBoxResult::Yes || QFile::remove(fileName))
        return;
    ShowMessageBox(FormatText(FTexts[idFileLocked], { fileName }), MessageBoxFlags::IconError);
}

// The dialog closes as accepted only when the selected entry's file exists; otherwise it stays
// open with an error so the user can fix the entry with Edit.
void TfmBudgetFileManager::btOpenSelectedClick()
{
    TBudgetFile *selected = selectedBudgetFile();
    if (!selected)
        return;
    if (fileExists(selected->FileName)) {
        accept();
        return;
    }
    ShowMessageBox(FTexts[idFileMissing], MessageBoxFlags::IconError);
}

// The texts are applied again only when Set returns true.
void TfmBudgetFileManager::Translate(quint16 iKey, const QString &value)
{
    if (FTexts.Set(iKey, value))
        applyTexts();
}

// Every visible text comes from FTexts, so this runs both at construction and after each
// translation.
void TfmBudgetFileManager::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    Label1->setText(FTexts[idFilesLabel]);
    ListView1->setHorizontalHeaderLabels({ FTexts[idAliasColumn], FTexts[idFileNameColumn] });
    btAdd->setText(FTexts[idAdd]);
    btEdit->setText(FTexts[idEdit]);
    btDelete->setText(FTexts[idRemove]);
    btOpenSelected->setText(FTexts[idOpenSelected]);
    cbMarkDefault->setText(FTexts[idMarkDefault]);
}
