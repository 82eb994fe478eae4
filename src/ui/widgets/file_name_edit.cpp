// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/file_name_edit.h"

#include "base/application_identity.h"
#include "base/utilities.h"
#include "i18n/language_file.h"
#include "i18n/translator.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {
// The id of the language entry in the main window's texts that FilesFilter looks for.
constexpr int kFilesText = 29127;
}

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
    // Focus given to this widget, by tabbing or by setFocus, goes to the text box.
    setFocusProxy(FEdit);
    connect(FBrowse, &QToolButton::clicked, this, &TFileNameEdit::browse);
}

QString TFileNameEdit::text() const { return FEdit->text(); }

void TFileNameEdit::setText(const QString &text) { FEdit->setText(text); }

void TFileNameEdit::browse()
{
    // The dialog is modal, lives on the stack and is parented to the box's window. Callers must
    // set Filter, DefaultSuffix, DialogKind and StartFolder before a click.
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
    // A typed name takes priority over StartFolder. The dialog opens in that file's folder with
    // the file preselected, and a relative name resolves against the working directory.
    if (!FEdit->text().trimmed().isEmpty()) {
        dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    } else if (!StartFolder.isEmpty()) {
        dialog.setDirectory(StartFolder);
    }
    // Only the first selected file is used. It is shown with the platform's separators. Cancelling
    // leaves the text unchanged.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        FEdit->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

QString FilesFilter(const QString &kind, const QString &patterns)
{
    // "%s Files" is one of the main window's texts.
    QString files = QStringLiteral("%s Files");
    try {
        // Reading or parsing the language lines may throw. The whole lookup is guarded, so the
        // English text stays.
        const QStringList lines = GetTranslator()->GetTranslateStrings(QStringLiteral("TfmMain"));
        for (const QString &line : lines) {
            const TLanguageEntry entry = ParseLanguageEntry(line);
            // The loop does not stop at a match, so the last non-empty entry with this id wins. An
            // entry with empty text leaves the previous text.
            if (entry.id == kFilesText && !entry.text.isEmpty())
                files = entry.text;
        }
    } catch (const std::exception &) {
        // A language file that cannot be read leaves the English text.
    }
    // Qt reads the patterns from the last parentheses.
    return FormatText(files, { kind }) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

QString BudgetFileFilter()
{
    // Both budget file extensions go into one filter entry, so the dialog lists both kinds
    // together.
    return FilesFilter(kApplicationTitle, QStringLiteral("*.hlgf *.mdb"));
}
