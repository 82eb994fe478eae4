// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a generated budget file: generate_budget FILE [TRANSACTIONS] [PASSWORD]
#include "budget_generator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // One to three arguments may follow the program name. A wrong count exits with 2, which keeps
    // usage errors apart from the 1 returned when the file exists or generation throws.
    if (arguments.size() < 2 || arguments.size() > 4) {
        std::fprintf(stderr, "usage: generate_budget FILE [TRANSACTIONS] [PASSWORD]\n");
        return 2;
    }
    TBudgetGeneratorOptions options;
    if (arguments.size() > 2)
        options.TransactionCount = arguments[2].toInt();
    if (arguments.size() > 3)
        options.Password = arguments[3];
    // Refuses to overwrite an existing file.
    if (QFile::exists(arguments[1])) {
        std::fprintf(stderr, "%s exists already\n", qPrintable(arguments[1]));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    try {
        GenerateBudgetFile(arguments[1], options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    // Reports options.TransactionCount, which is the default when no count was given. The time
    // covers generation alone.
    std::printf(
        "%d transactions written in %.1f s\n", options.TransactionCount, timer.elapsed() / 1000.0);
    return 0;
}
