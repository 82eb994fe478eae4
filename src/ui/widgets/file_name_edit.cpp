// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/file_name_edit.h"

#include "base/application_identity.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TFileNameEdit::TFileNameEdit(QWidget *parent)
    : QWidget(parent)
{
    FEdit = new QLineEdit(this);
    FBrowse = new QToolButton(this);
    FBrowse->setText(QStringLiteral("..."));
    FBrowse->setObjectName(QStringLiteral("browse"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FEdit);
    layout->addWidget(FBrowse);
    setFocusProxy(FEdit);
    connect(FBrowse, &QToolButton::clicked, this, &TFileNameEdit::browse);
}

QString TFileNameEdit::text() const { return FEdit->text(); }

void TFileNameEdit::setText(const QString &text) { FEdit->setText(text); }

void TFileNameEdit::browse()
{
    QFileDialog dialog(window());
    dialog.setNameFilter(Filter);
    dialog.setDefaultSuffix(DefaultSuffix);
    if (DialogKind == TDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Whether the file may already exist is checked by the dialog that owns the box.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    const QFileInfo current(FEdit->text().trimmed());
    if (!FEdit->text().trimmed().isEmpty()) {
        dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    } else if (!StartFolder.isEmpty()) {
        dialog.setDirectory(StartFolder);
    }
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        FEdit->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

QString BudgetFileFilter()
{
    // Qt reads the patterns from the last parentheses, separated by blanks.
    return kApplicationTitle + QStringLiteral(" Files (*.hlgf *.mdb)");
}
