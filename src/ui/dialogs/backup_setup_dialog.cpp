// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/backup_setup_dialog.h"

#include "base/user_hooks.h"
#include "data/data_module.h"
#include "ui/widgets/dialog_helpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Edits a TBackupSettings through a modal dialog. GetSettings copies the location, suffix and
// history count into the boxes, and on Save copies the boxes back, while Cancel leaves the
// settings untouched. The texts start from the defaults held in FTexts; Translate replaces them
// and applyTexts puts them on the widgets. The window registers with the translator in its
// constructor and unregisters in its destructor, and the browse button asks UserHooks for a
// folder.
enum TextId {
    idCaption = 12001,
    idLocation = 12002,
    idSuffix = 12003,
    idHistories = 12004,
    idSave = 12005,
    idCancel = 12006,
};
} // namespace

// These are the default texts per id, which Translate may later replace.
TfmBackupSetup::TfmBackupSetup(QWidget *parent)
    : QDialog(parent)
    , FTexts({
          { idCaption, QStringLiteral("Backup Settings") },
          { idLocation, QStringLiteral("Backup location:") },
          { idSuffix, QStringLiteral("Backup Name Suffix:") },
          { idHistories, QStringLiteral("History Copies:") },
          { idSave, QStringLiteral("Save") },
          { idCancel, QStringLiteral("Cancel") },
      })
{
    setObjectName(QStringLiteral("fmBackupSetup"));
    Label1 = NamedWidget<QLabel>(this, "Label1");
    edLocation = NamedWidget<QLineEdit>(this, "edLocation");
    edLocation->setMinimumWidth(300);
    btBrowseLocation = NamedWidget<QToolButton>(this, "btBrowseLocation");
    btBrowseLocation->setText(QStringLiteral("..."));
    Label2 = NamedWidget<QLabel>(this, "Label2");
    edSuffix = NamedWidget<QLineEdit>(this, "edSuffix");
    Label3 = NamedWidget<QLabel>(this, "Label3");
    edNumber = NamedWidget<QSpinBox>(this, "edNumber");
    // QSpinBox clamps setValue to this range, so a stored count of 25 appears as 20 and is saved
    // back as 20.
    edNumber->setRange(0, 20);
    Button1 = NamedWidget<QPushButton>(this, "Button1");
    Button2 = NamedWidget<QPushButton>(this, "Button2");
    // Enter triggers Save; Cancel is not made an automatic default.
    Button1->setDefault(true);
    Button2->setAutoDefault(false);
    connect(btBrowseLocation, &QToolButton::clicked, this, &TfmBackupSetup::browseLocation);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *location = new QHBoxLayout;
    location->setSpacing(2);
    location->addWidget(edLocation, 1);
    location->addWidget(btBrowseLocation);
    auto *fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addLayout(location, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(edSuffix, 1, 1);
    fields->addWidget(Label3, 2, 0);
    fields->addWidget(edNumber, 2, 1, Qt::AlignLeft);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(ButtonRow({ Button1, Button2 }));
    FixDialogSize(this);

    // Applied here so the labels have text even before any translation arrives.
    applyTexts();
    RegisterWithTranslator(this);
}

TfmBackupSetup::~TfmBackupSetup() { UnregisterFromTranslator(this); }

bool TfmBackupSetup::GetSettings(TBackupSettings &settings, QWidget *parent)
{
    TfmBackupSetup dialog(parent);
    dialog.edLocation->setText(settings.Location);
    dialog.edSuffix->setText(settings.Suffix);
    dialog.edNumber->setValue(settings.Histories);
    // On Cancel, settings is left exactly as it was passed in.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.Location = dialog.edLocation->text();
    settings.Suffix = dialog.edSuffix->text();
    settings.Histories = dialog.edNumber->value();
    return true;
}

void TfmBackupSetup::browseLocation()
{
    const QString folder = UserHooks().BrowseForFolder(FTexts[idLocation], edLocation->text());
    // An empty result, such as a cancelled folder choice, keeps the typed location.
    if (!folder.isEmpty())
        edLocation->setText(folder);
}

void TfmBackupSetup::Translate(quint16 iKey, const QString &value)
{
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmBackupSetup::applyTexts()
{
    setWindowTitle(FTexts[idCaption]);
    Label1->setText(FTexts[idLocation]);
    Label2->setText(FTexts[idSuffix]);
    Label3->setText(FTexts[idHistories]);
    Button1->setText(FTexts[idSave]);
    Button2->setText(FTexts[idCancel]);
}
