// SPDX-License-Identifier: GPL-3.0-or-later
// The main of a benchmark of the core: settings and the default budget file go
// to a throw-away home; atEnd frees what the benchmarks kept while the
// application object still lives.
#pragma once

#include "base/user_hooks.h"
#include "budget_generator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <functional>

// Answers the password prompt of a protected generated file.
class TGeneratedFileHooks : public TUserHooks {
public:
    bool AskDatabasePassword(
        QString &password, const QString &, const QString &, const QString &) override
    {
        password = kGeneratedFilePassword;
        return true;
    }
};

inline int RunCoreBenchmarks(int argc, char **argv, const std::function<void()> &atEnd)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    for (const char *variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        qunsetenv(variable);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    atEnd();
    return 0;
}
