// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/data_module.h"
#include "data/query.h"
#include "reports/report_layout.h"
#include "reports/report_preview.h"
#include "reports/report_template_reader.h"
#include "ui/dialogs/find_transactions_window.h"
#include "ui/main_window/find_transactions_command.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/csv_export_steps.h"

namespace {

constexpr int kTextTransactions = 29075;
constexpr int kTextSearchFor = 29081;
constexpr int kTextCsvFiles = 29128;
constexpr int kTextCaption = 30501;

// Does nothing for a transaction id that cannot be loaded; otherwise it switches to page 0, moves
// the view to the transaction and brings the main window to the front.
void goTo(TfmMain &main, int tid)
{
    TTransaction t;
    if (!main.DataModule().GetTransactionData(tid, &t))
        return;
    main.SelectPage(0);
    main.ChangeViewForTransaction(t);
    main.raise();
    main.activateWindow();
}

// The found rows in the printed form of the Transactions page, titled with
// the search text.
void print(TfmMain &main, TfmFindTransactions &window, TDataSet *found)
{
    if (!found || !main.DataModule().CheckConnection())
        return;
    // The dataset's controls stay disabled while the report reads the found rows.
    TControlsDisabled disabled(*found);
    const QString text = window.Conditions().Text.trimmed();
    TReportCallbacks callbacks;
    // Only the "period" value is replaced: by a caption when the search text is empty, otherwise
    // by the "search for" text followed by the quoted text, as in `<search for> "rent"`. Every
    // other name goes to the main window.
    callbacks.GetValue = [&main, text](const QString &name, QString &value) {
        if (name != QLatin1String("period"))
            return main.GetReportValue(name, value);
        value = text.isEmpty() ? main.DataModule().Text(kTextCaption)
                               : QStringLiteral("%1 \"%2\"").arg(main.Text(kTextSearchFor), text);
        return true;
    };
    TReportDocument document
        = BuildReport(LoadReportTemplate(QStringLiteral("REP_TRANSACTIONS")), *found, callbacks);
    document.title = main.Text(kTextTransactions);
    TReportPreview preview(std::move(document), &window);
    preview.exec();
}

} // namespace

TfmFindTransactions *ShowFindTransactions(TfmMain &main)
{
    if (!main.DataModule().CheckConnection())
        return nullptr;
    // Only one find window exists at a time; an open one is shown and returned again.
    if (auto *open = main.findChild<TfmFindTransactions *>()) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    TFindTransactionsCommands commands;
    // Each command calls back into the main window, which is also the window's parent and so
    // outlives it.
    commands.GoTo = [&main](int tid) { goTo(main, tid); };
    commands.Edit = [&main](TDataSet *found) { return main.EditCurrentTransaction(found); };
    commands.Delete = [&main](TDataGrid *grid) { return main.DeleteSelectedTransactions(grid); };
    commands.ChooseExportFile = [&main](const QString &suggested) {
        return ChooseCsvFile(&main, suggested, main.Text(kTextCsvFiles));
    };
    auto *window = new TfmFindTransactions(main.DataModule(), std::move(commands), &main);
    // Closing deletes the window, so the next call builds a new one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    TfmFindTransactions *self = window;
    // Set after construction: printing needs the window itself.
    window->SetPrint([&main, self](TDataSet *found) { print(main, *self, found); });
    window->show();
    return window;
}
