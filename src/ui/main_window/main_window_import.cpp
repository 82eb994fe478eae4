// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's import of bank statements and its CSV export.
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/csv_export.h"
#include "data/data_module.h"
#include "ui/dialogs/import_window.h"
#include "ui/main_window/main_window.h"

#include <QFileDialog>
#include <QTabWidget>

namespace {

constexpr int kCsvFilesText = 29128;
constexpr int kCategoriesPage = 2;

} // namespace

void TfmMain::ImportTransactions()
{
    EnsureBudgetFileOpen();
    if (!FDm.CheckConnection())
        return;
    TfmImportTransactions::SetCategoryAdder([this](int aType) { return AddCategory(aType); });
    const int lastId = TfmImportTransactions::ShowForImport(
        [](Tdm &dm, TTransaction *T) { return dm.AddTransactionToDB(T); }, FDm, this);
    TfmImportTransactions::SetCategoryAdder(nullptr);
    // Patterns learned and categories added count even without new rows.
    MarkDirty(DirtyFlag::All & ~DirtyFlag::Recurring, lastId <= 0);
    if (lastId <= 0)
        return;
    TTransaction T;
    if (FDm.GetTransactionData(lastId, &T))
        ChangeViewForTransaction(T);
}

void TfmMain::ExportToCsv()
{
    if (!FDm.CheckConnection())
        return;
    const QString filter = Text(kCsvFilesText) + QStringLiteral(" (*.csv)");
    QFileDialog dialog(this, QString(), GetDocumentsFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        ExportShownViewTo(dialog.selectedFiles().constFirst());
    } catch (const TCSVExportError &error) {
        ShowMessageBox(QString::fromStdString(error.what()), MessageBoxFlags::IconError);
    }
}

void TfmMain::ExportShownViewTo(const QString &fileName)
{
    if (pcMain->currentIndex() == kCategoriesPage)
        FDm.ExportCategoriesSummaryToFile(fileName, FDm.FromDate);
    else
        FDm.ExportTransactionsToFile(fileName);
}
