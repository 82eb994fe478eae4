// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a statement of 10 000 transactions through the main window's
// import into a budget file of 100 000 transactions, with both windows shown:
// timed from the file chosen until the list is filled and painted (read_ms),
// then from the click on "Proceed" until every ticked row is stored, the main
// window's views are refreshed and the event loop is idle. The time of the
// iteration is the sum of the two: the user's own pause before "Proceed" is
// left out. Each iteration's import is undone afterwards, outside the timing,
// so every row is new again. The CSV column window takes its proposals as
// they are, as a user who confirms them at once.
#include "data/data_module.h"
#include "import/csv_statement.h"
#include "large_budget.h"
#include "statement_generator.h"
#include "ui/dialogs/import_window.h"
#include "ui/main_window/main_window.h"
#include "window_bench.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace {

constexpr int kBudgetTransactions = 100000;
constexpr int kStatementTransactions = 10000;

class TImportBench : public TLargeBudgetWindow {
public:
    TImportBench()
        : TLargeBudgetWindow(kBudgetTransactions)
    {
        for (const auto format : { statement_generator::TFormat::OfxSgml,
                 statement_generator::TFormat::Qif, statement_generator::TFormat::Csv })
            if (!statement_generator::WriteStatement(
                    Statement(format), format, kStatementTransactions))
                throw std::runtime_error("cannot write the statement");
        InstallCSVConfigProvider(&FColumns);
    }
    ~TImportBench() { InstallCSVConfigProvider(nullptr); }

    QString Statement(statement_generator::TFormat format) const
    {
        return QStringLiteral("%1/statement.%2")
            .arg(FFolder.path(), QString::fromLatin1(statement_generator::Extension(format)));
    }

    int StoredCount()
    {
        return Dm()
            .dbConnection.QueryValue(QStringLiteral("SELECT count(*) FROM transactions"))
            .toInt();
    }

private:
    QTemporaryDir FFolder;
    TGuessingCSVConfigProvider FColumns { QLatin1Char(',') };
};

// Calls done once the import window has read its file: the reading holds the
// busy pointer, so the first turn of the event loop without it comes after.
// What that turn left (the list's layout, painting) is let through first.
void whenRead(QWidget *window, const std::function<void()> &done)
{
    QTimer::singleShot(0, window, [window, done] {
        if (QApplication::overrideCursor()) {
            whenRead(window, done);
            return;
        }
        ProcessUntilIdle();
        done();
    });
}

void ImportStatement(benchmark::State &state, statement_generator::TFormat format)
{
    TImportBench &bench = RunObject<TImportBench>();
    const QString statement = bench.Statement(format);
    bench.Window().SelectPage(0);
    QCoreApplication::processEvents();
    const int before = bench.StoredCount();
    int stored = 0;
    int rowsRead = 0;
    double readSeconds = 0;
    double storeSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        double read = 0;
        TfmImportTransactions::SetFileChooser(
            [&](QWidget *parent, const QString &, const QString &, const QString &) {
                timer.start();
                whenRead(parent, [&, parent] {
                    read = timer.nsecsElapsed() / 1e9;
                    auto *window = static_cast<TfmImportTransactions *>(parent);
                    rowsRead = window->RowCount();
                    timer.start();
                    window->findChild<QPushButton *>(QStringLiteral("btProceed"))->click();
                });
                return statement;
            });
        bench.Window().ImportTransactions();
        ProcessUntilIdle();
        const double store = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(read + store);
        readSeconds += read;
        storeSeconds += store;
        stored = bench.StoredCount() - before;
        bench.Window().findChild<QAction *>(QStringLiteral("mnUndo"))->trigger();
        QCoreApplication::processEvents();
    }
    TfmImportTransactions::SetFileChooser(nullptr);
    state.counters["read_ms"] = readSeconds * 1000 / state.iterations();
    state.counters["store_ms"] = storeSeconds * 1000 / state.iterations();
    state.counters["rows_read"] = rowsRead;
    state.counters["rows_stored"] = stored;
    state.counters["left_after_undo"] = bench.StoredCount() - before;
}

} // namespace

BENCHMARK_CAPTURE(ImportStatement, ofx, statement_generator::TFormat::OfxSgml)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportStatement, qif, statement_generator::TFormat::Qif)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ImportStatement, csv, statement_generator::TFormat::Csv)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) { return RunWindowBenchmarks<TImportBench>(argc, argv); }
