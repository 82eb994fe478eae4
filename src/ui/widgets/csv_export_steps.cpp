// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/csv_export_steps.h"

#include "base/file_dialog_folder.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/csv_export.h"
#include "data/data_module.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Id of the message text read through dm.Text; FormatText gives it the full path as its only
// argument.
constexpr int kExportedTo = 30103; // of the data module

} // namespace

QString ChooseCsvFile(QWidget *parent, const QString &suggested, const QString &filterName)
{
    const QString filter = filterName + QStringLiteral(" (*.csv)");
    // The dialog opens in the folder of the suggested path, and selectFile below puts the
    // suggested file in it.
    QFileDialog dialog(parent, QString(), QFileInfo(suggested).absolutePath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets .csv.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(suggested);
    // A cancel, or an accept with no file, returns an empty string, which RunCsvExport takes as
    // giving up.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void RunCsvExport(Tdm &dm, QString name, const std::function<QString(const QString &)> &choose,
    const std::function<void(const QString &)> &write)
{
    // A translation or a period must not turn the name into a path.
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    // The proposal is the remembered folder plus the cleaned name: folder F and name Bills give
    // F/Bills.
    const QString chosen = choose(FileDialogFolder(dm.Storage()) + QLatin1Char('/') + name);
    if (chosen.isEmpty())
        return;
    // The folder is remembered before writing, so a failed write still keeps it for the next
    // export.
    RememberFileDialogFolder(dm.Storage(), chosen);
    try {
        write(chosen);
    } catch (const TCSVExportError &error) {
        // Only TCSVExportError is caught and shown, and the success message is then skipped; any
        // other exception passes to the caller.
        ShowMessageBox(QString::fromStdString(error.what()), MessageBoxFlags::IconError);
        return;
    }
    // The path is shown in full, with the platform's separators.
    const QString where = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
    ShowMessageBox(FormatText(dm.Text(kExportedTo), { where }), MessageBoxFlags::IconInformation);
}
