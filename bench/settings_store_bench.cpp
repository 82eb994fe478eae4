// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file is rewritten on every write; these measure what that costs
// for a realistic file and what an update scope saves when many values change.
#include "base/settings_store.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <optional>

namespace {

// About the size of a settings file after years of use: many budget files,
// backup histories and grid layouts.
void FillTypicalSettings(TSettingsStore &store)
{
    // One scope spans the whole fill. The fill happens before timing, so this only shortens setup.
    TSettingsStore::TUpdateScope scope(store);
    // There are 20 budget files, each with two strings, one integer and a ten-entry list, plus 200
    // column widths below, giving 280 keys.
    for (int file = 0; file < 20; ++file) {
        const QString alias = QStringLiteral("Budget %1").arg(file);
        store.WriteUtf8String(QStringLiteral("BudgetFile\\%1\\FileName").arg(file),
            QStringLiteral("/home/someone/Documents/Hearthledger Lite/%1.hlgf").arg(alias));
        store.WriteUtf8String(QStringLiteral("BudgetFile\\%1\\Alias").arg(file), alias);
        store.WriteInteger(alias + QStringLiteral("_LastTransaction"), 1000 + file);
        QStringList history;
        for (int backup = 0; backup < 10; ++backup)
            history.append(QStringLiteral("/home/someone/Backup/%1_backup_2024%2.hlgf")
                               .arg(alias)
                               .arg(backup));
        store.WriteStringList(QStringLiteral("Backup\\HistoryList\\") + alias, history);
    }
    // These are the keys WriteManyValues writes, so the timed writes replace existing entries
    // instead of adding new ones.
    for (int column = 0; column < 200; ++column)
        store.WriteInteger(QStringLiteral("fmMain\\Column%1_Width").arg(column), column);
}

void WriteManyValues(benchmark::State &state, bool batched)
{
    QTemporaryDir folder;
    TSettingsStore store(folder.path() + QStringLiteral("/settings.ini"));
    FillTypicalSettings(store);
    const int values = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The scope, when present, lives for one iteration and ends at the close of the loop body,
        // so whatever it does on closing is timed.
        std::optional<TSettingsStore::TUpdateScope> scope;
        if (batched)
            scope.emplace(store);
        for (int i = 0; i < values; ++i)
            store.WriteInteger(QStringLiteral("fmMain\\Column%1_Width").arg(i), i + 1);
    }
    // Items count single writes, so per-value rates compare across 1 and 200 values and across
    // both modes.
    state.SetItemsProcessed(state.iterations() * values);
}

void BM_SettingsWriteEachFlushed(benchmark::State &state) { WriteManyValues(state, false); }
void BM_SettingsWriteInUpdateScope(benchmark::State &state) { WriteManyValues(state, true); }

void BM_SettingsOpenTypicalFile(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/settings.ini");
    {
        TSettingsStore store(path);
        FillTypicalSettings(store);
    }
    for (auto _ : state) {
        TSettingsStore store(path);
        // The fill never writes "launches", so this read takes the missing-key path. DoNotOptimize
        // keeps it from being dropped.
        benchmark::DoNotOptimize(store.ReadInteger(QStringLiteral("launches")));
    }
}

} // namespace

// A single write against 200 writes shows the per-write cost of rewriting the file.
BENCHMARK(BM_SettingsWriteEachFlushed)->Arg(1)->Arg(200);
// Compare with the 200-value case of BM_SettingsWriteEachFlushed.
BENCHMARK(BM_SettingsWriteInUpdateScope)->Arg(200);
BENCHMARK(BM_SettingsOpenTypicalFile);
BENCHMARK_MAIN();
