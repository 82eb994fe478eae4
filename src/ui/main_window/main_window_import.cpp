// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's import of bank statements and its CSV export.
#include "base/date_time.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "data/transaction_inserter.h"
#include "ui/dialogs/import_window.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/csv_export_steps.h"

#include <QTabWidget>

#include <memory>

namespace {

constexpr int kCsvFilesText = 29128;
constexpr int kCategoriesPage = 2;
// Texts of the data module's section.
constexpr int kTransactionsFileName = 30101;
constexpr int kCategoriesFileName = 30102;

// "2026-03" for a whole month, "2026-03-14" for one day, else the first and
// last day.
QString periodForFileName(TDateTime from, TDateTime to)
{
    const QDate first = ToQDate(from);
    const QDate last = ToQDate(to - 1);
    if (first.day() == 1 && last == first.addMonths(1).addDays(-1))
        return first.toString(QStringLiteral("yyyy-MM"));
    if (first >= last)
        return first.toString(QStringLiteral("yyyy-MM-dd"));
    return first.toString(QStringLiteral("yyyy-MM-dd "))
        + last.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

void TfmMain::ImportTransactions()
{
    EnsureBudgetFileOpen();
    if (!FDm.CheckConnection())
        return;
    TfmImportTransactions::SetCategoryAdder([this](int aType) { return AddCategory(aType); });
    int lastId = 0;
    {
        // Learned patterns, added categories and stored rows: one step.
        const TUndoStep step(FDm.History, TUndoKind::Import);
        // One prepared statement for all the rows, made with the first of them.
        std::unique_ptr<TTransactionInserter> inserter;
        lastId = TfmImportTransactions::ShowForImport(
            [&inserter](Tdm &dm, TTransaction *T) {
                if (!inserter)
                    inserter = std::make_unique<TTransactionInserter>(dm);
                return inserter->Add(T);
            },
            FDm, this);
    }
    TfmImportTransactions::SetCategoryAdder(nullptr);
    // Patterns learned and categories added count even without new rows; a
    // row stored as a recurring transaction's occurrence moved its next date.
    MarkDirty(DirtyFlag::All, lastId <= 0);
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
    const bool categories = pcMain->currentIndex() == kCategoriesPage;
    const QString period = categories ? ToQDate(FDm.FromDate).toString(QStringLiteral("yyyy-MM"))
                                      : periodForFileName(FDm.FromDate, FDm.ToDate);
    const QString name = FDm.Text(categories ? kCategoriesFileName : kTransactionsFileName)
        + QLatin1Char(' ') + period + QStringLiteral(".csv");
    RunCsvExport(
        FDm, name, [this](const QString &suggested) { return ChooseExportFile(suggested); },
        [this](const QString &chosen) { ExportShownViewTo(chosen); });
}

QString TfmMain::ChooseExportFile(const QString &suggested)
{
    return ChooseCsvFile(this, suggested, Text(kCsvFilesText));
}

void TfmMain::ExportShownViewTo(const QString &fileName)
{
    if (pcMain->currentIndex() == kCategoriesPage)
        FDm.ExportCategoriesSummaryToFile(fileName, FDm.FromDate);
    else
        FDm.ExportTransactionsToFile(fileName);
}
