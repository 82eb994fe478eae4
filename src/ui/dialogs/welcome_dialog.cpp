// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/welcome_dialog.h"

#include "base/application_identity.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/widgets/dialog_helpers.h"
#include "ui/widgets/file_name_edit.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Ids of this window's texts. idWelcomeCaption has a %s that applyTexts fills with the application
// title.
enum TextId {
    idWelcomeCaption = 26001,
    idDatabaseLocation = 26002,
    idBackupLocation = 26003,
    idChooseOption = 26004,
    idAlias = 26005,
    idCreate = 26006,
    idUse = 26007,
    idRestore = 26008,
    idProceed = 26009,
    idExit = 26010,
    idAddCaption = 26011,
    idEditCaption = 26012,
    idCancel = 26013,
    idAliasUsed = 26014,
    idFileNameUsed = 26015,
    idFileExists = 26016,
    idFileMissing = 26017,
    idFolderMissing = 26018,
};

// isFile, so a folder with that name does not count as an existing file.
bool fileExists(const QString &fileName) { return QFileInfo(fileName).isFile(); }

// The folder part of a file name; a bare name has none, and so no folder that exists.
bool folderOfFileExists(const QString &fileName)
{
    // Native separators are converted first, so both slash styles split. For example,
    // "C:\data\b.hlgf" checks the folder "C:/data/", while "b.hlgf" has no slash and returns
    // false.
    const QString path = QDir::fromNativeSeparators(fileName);
    const qsizetype separator = path.lastIndexOf(QLatin1Char('/'));
    return separator >= 0 && QFileInfo(path.left(separator + 1)).isDir();
}

} // namespace

TfmWelcome::TfmWelcome(Tdm &dm, int dialogType, QWidget *parent)
    : QDialog(parent)
    , FDm(dm)
    , FDialogType(dialogType)
    , FTexts({
          { idWelcomeCaption, QStringLiteral("Welcome to %s!") },
          { idDatabaseLocation, QStringLiteral("Database Location:") },
          { idBackupLocation, QStringLiteral("Backup Location:") },
          { idChooseOption, QStringLiteral("Please choose one of the following options:") },
          { idAlias, QStringLiteral("Alias:") },
          { idCreate, QStringLiteral("Create New Database") },
          { idUse, QStringLiteral("Use existing Database") },
          { idRestore, QStringLiteral("Restore Database From Backup") },
          { idProceed, QStringLiteral("Proceed") },
          { idExit, QStringLiteral("Exit") },
          { idAddCaption, QStringLiteral("Add New File") },
          { idEditCaption, QStringLiteral("Edit Existing File") },
          { idCancel, QStringLiteral("Cancel") },
          { idAliasUsed, QStringLiteral("This alias is already used for another file.") },
          { idFileNameUsed, QStringLiteral("This file name is already used for another file.") },
          { idFileExists, QStringLiteral("This file name already exists.") },
          { idFileMissing, QStringLiteral("This file name does not exist.") },
          { idFolderMissing, QStringLiteral("Directory does not exist.") },
      })
{
    setObjectName(QStringLiteral("fmWelcome"));
    buildControls();
    applyTexts();
    RegisterWithTranslator(this);
}

TfmWelcome::~TfmWelcome() { UnregisterFromTranslator(this); }

void TfmWelcome::buildControls()
{
    Label2 = NamedWidget<QLabel>(this, "Label2");
    rbCreate = NamedWidget<QRadioButton>(this, "rbCreate");
    rbUse = NamedWidget<QRadioButton>(this, "rbUse");
    rbRestore = NamedWidget<QRadioButton>(this, "rbRestore");
    laBackup = NamedWidget<QLabel>(this, "laBackup");
    edBackup = NamedWidget<TFileNameEdit>(this, "edBackup");
    Label1 = NamedWidget<QLabel>(this, "Label1");
    edDatabase = NamedWidget<TFileNameEdit>(this, "edDatabase");
    Label3 = NamedWidget<QLabel>(this, "Label3");
    edAlias = NamedWidget<QLineEdit>(this, "edAlias");
    btProceed = NamedWidget<QPushButton>(this, "btProceed");
    btExit = NamedWidget<QPushButton>(this, "btExit");

    // Both file boxes share the budget file filter and the default suffix hlgf.
    for (TFileNameEdit *box : { edBackup, edDatabase }) {
        box->Filter = BudgetFileFilter();
        box->DefaultSuffix = QStringLiteral("hlgf");
    }
    edDatabase->setMinimumWidth(360);
    laBackup->setBuddy(edBackup);
    Label1->setBuddy(edDatabase);
    Label3->setBuddy(edAlias);

    connect(rbCreate, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            choose(wcCreate);
    });
    connect(rbUse, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            choose(wcUseExisting);
    });
    connect(rbRestore, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            choose(wcRestore);
    });
    btProceed->setDefault(true);
    btExit->setAutoDefault(false);
    connect(btProceed, &QPushButton::clicked, this, &TfmWelcome::proceed);
    connect(btExit, &QPushButton::clicked, this, &QDialog::reject);

    auto *options = new QVBoxLayout;
    options->addWidget(rbCreate);
    options->addWidget(rbUse);
    options->addWidget(rbRestore);
    options->setContentsMargins(12, 0, 0, 0);

    auto *boxes = new QGridLayout;
    boxes->addWidget(laBackup, 0, 0);
    boxes->addWidget(edBackup, 0, 1);
    boxes->addWidget(Label1, 1, 0);
    boxes->addWidget(edDatabase, 1, 1);
    boxes->addWidget(Label3, 2, 0);
    boxes->addWidget(edAlias, 2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(options);
    layout->addSpacing(8);
    layout->addLayout(boxes);
    layout->addSpacing(8);
    layout->addLayout(ButtonRow({ btProceed, btExit }));
    FixDialogSize(this);
    // Hides the backup row and sets the Open kind before any option is checked. FChoice stays
    // wcLeft until doWelcome checks a button, which runs choose through toggled.
    choose(wcLeft);
}

int TfmWelcome::doWelcome(Tdm &dm, TBudgetFile &B, QString &backup, int DialogType, QWidget *parent)
{
    TfmWelcome dialog(dm, DialogType, parent);
    // FEntry points at the record being added or edited, so the alias and file-name checks skip
    // that entry itself.
    dialog.FEntry = &B;
    // Editing starts from B with Use checked. Adding or welcoming starts from a generated name and
    // alias with Create checked.
    if (DialogType == dkEditFile) {
        dialog.edDatabase->setText(B.FileName);
        dialog.edAlias->setText(B.Alias);
        dialog.rbUse->setChecked(true);
    } else {
        dialog.edDatabase->setText(dm.GetNewBudgetFileName(false));
        dialog.edAlias->setText(dm.GetNewBudgetAlias());
        dialog.rbCreate->setChecked(true);
    }
    dialog.edBackup->setText(backup);

    // On Exit, Cancel or the frame, B and backup are left as they were, and wcLeft is returned.
    if (dialog.exec() != QDialog::Accepted)
        return wcLeft;
    // The name and alias are trimmed, as firstFailedCheck tested them; the backup path is stored
    // as typed.
    B.FileName = dialog.edDatabase->text().trimmed();
    B.Alias = dialog.edAlias->text().trimmed();
    backup = dialog.edBackup->text();
    return dialog.FChoice;
}

void TfmWelcome::choose(int choice)
{
    FChoice = choice;
    const bool restore = choice == wcRestore;
    laBackup->setVisible(restore);
    edBackup->setVisible(restore);
    edDatabase->DialogKind
        = choice == wcCreate ? TFileNameEdit::TDialogKind::Save : TFileNameEdit::TDialogKind::Open;
}

QString TfmWelcome::firstFailedCheck() const
{
    const QString alias = edAlias->text().trimmed();
    const QString fileName = edDatabase->text().trimmed();
    // The checks run in order: alias, then file name among the known files, then the disk. Only
    // the first failure is reported. Restore passes on the list checks alone, and the backup path
    // is not checked here.
    if (FDm.IsBudgetFileAliasExists(alias, FEntry))
        return FTexts[idAliasUsed];
    if (FDm.IsBudgetFileFileNameExists(fileName, FEntry))
        return FTexts[idFileNameUsed];
    // Create needs a file that does not exist yet, in a folder that does.
    if (rbCreate->isChecked()) {
        if (fileExists(fileName))
            return FTexts[idFileExists];
        if (!folderOfFileExists(fileName))
            return FTexts[idFolderMissing];
    }
    // Use needs the file to exist already.
    if (rbUse->isChecked() && !fileExists(fileName))
        return FTexts[idFileMissing];
    return QString();
}

void TfmWelcome::proceed()
{
    const QString failure = firstFailedCheck();
    if (!failure.isEmpty()) {
        ShowMessageBox(failure, MessageBoxFlags::IconInformation);
        return;
    }
    accept();
}

void TfmWelcome::showEvent(QShowEvent *event)
{
    // Centering runs after the base showEvent, once the dialog has its final size.
    QDialog::showEvent(event);
    CenterOnScreen(this);
}

void TfmWelcome::Translate(quint16 iKey, const QString &value)
{
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmWelcome::applyTexts()
{
    switch (FDialogType) {
    case dkAddFile:
        setWindowTitle(FTexts[idAddCaption]);
        break;
    case dkEditFile:
        setWindowTitle(FTexts[idEditCaption]);
        break;
    default:
        setWindowTitle(FormatText(FTexts[idWelcomeCaption], { kApplicationTitle }));
        break;
    }
    // Adding and editing are sub-dialogs, so the second button reads Cancel. The welcome case
    // reads Exit.
    const bool asCancel = FDialogType == dkAddFile || FDialogType == dkEditFile;
    btExit->setText(asCancel ? FTexts[idCancel] : FTexts[idExit]);
    Label2->setText(FTexts[idChooseOption]);
    rbCreate->setText(FTexts[idCreate]);
    rbUse->setText(FTexts[idUse]);
    rbRestore->setText(FTexts[idRestore]);
    laBackup->setText(FTexts[idBackupLocation]);
    Label1->setText(FTexts[idDatabaseLocation]);
    Label3->setText(FTexts[idAlias]);
    btProceed->setText(FTexts[idProceed]);
}
