// SPDX-License-Identifier: GPL-3.0-or-later
// A child process that dies of a fatal signal leaves a report with the signal
// and a backtrace; the next start takes it once and keeps it aside.
#include "base/crash_handler.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as an empty string, so a missing report fails the later
// `isEmpty` check rather than throwing.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Kept out of line so that it shows in the backtrace.
[[gnu::noinline]] void crashOnPurpose(int signal)
{
    // `SIGABRT` is produced through `std::abort`, the library's own route to that signal; every
    // other case raises its signal directly.
    if (signal == SIGABRT)
        std::abort();
    std::raise(signal);
}

} // namespace

TEST(CrashHandler, FatalSignalWritesReportWithBacktraceAndEndsTheProcess)
{
    // The "fast" style forks and runs the statement in the child straight away, without
    // re-executing the test binary.
    GTEST_FLAG_SET(death_test_style, "fast");
    const struct {
        int signal;
        const char *name;
    } cases[] = { { SIGSEGV, "SIGSEGV" }, { SIGABRT, "SIGABRT" }, { SIGFPE, "SIGFPE" },
        { SIGBUS, "SIGBUS" }, { SIGILL, "SIGILL" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each signal gets a fresh folder, so a report left by one case can never satisfy the
        // checks of the next.
        const QString folder = MakeTempFolder();
        // Exit code 3 means the handler could not be installed and 4 means the process lived on
        // after the signal; either one fails `KilledBySignal`, which tells these outcomes apart
        // from the expected death.
        EXPECT_EXIT(
            {
                if (!InstallCrashHandler(folder))
                    std::exit(3);
                crashOnPurpose(c.signal);
                std::exit(4); // the handler must not let the program run on
            },
            testing::KilledBySignal(c.signal), "");

        // The parent reads the report after the child is gone, so the handler itself must have
        // written it to disk before the process ended.
        const QString report = readFile(PendingCrashReport(folder));
        ASSERT_FALSE(report.isEmpty());
        EXPECT_TRUE(report.startsWith(QStringLiteral("Hearthledger Lite ")));
        EXPECT_TRUE(report.contains(
            QStringLiteral("Signal: %1 %2").arg(c.signal).arg(QLatin1String(c.name))));
        EXPECT_TRUE(report.contains(QStringLiteral(" UTC\n")));
        // `section(..., 1)` keeps the text after the first "Backtrace:\n". If that marker is
        // absent the result is empty, its count is 0, and the check below fails.
        const QString backtrace = report.section(QStringLiteral("Backtrace:\n"), 1);
        EXPECT_GE(backtrace.count(QLatin1Char('\n')), 3) << report.toStdString();
    }
}

TEST(CrashHandler, AReportIsTakenOnceAndKeptAside)
{
    const QString folder = MakeTempFolder();
    // With no report present, both lookups return empty and the out-parameter is left exactly as
    // it was.
    EXPECT_TRUE(PendingCrashReport(folder).isEmpty());
    QString aside = QStringLiteral("untouched");
    EXPECT_TRUE(TakePendingCrashReport(folder, &aside).isEmpty());
    EXPECT_EQ(aside, QStringLiteral("untouched"));

    // The report is written by hand under `kCrashReportFileName`, the name that the pending lookup
    // and the take both read.
    QFile report(QDir(folder).absoluteFilePath(kCrashReportFileName));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write("Hearthledger Lite stopped unexpectedly.\nSignal: 11\n");
    report.close();

    // Taking the report returns its text, removes it from the pending name, and moves it to a
    // "crash-report-" path in the same folder. That path is then stored through the out-parameter.
    EXPECT_EQ(TakePendingCrashReport(folder, &aside),
        QStringLiteral("Hearthledger Lite stopped unexpectedly.\nSignal: 11\n"));
    EXPECT_TRUE(PendingCrashReport(folder).isEmpty());
    EXPECT_TRUE(aside.startsWith(QDir(folder).absoluteFilePath(QStringLiteral("crash-report-"))));
    EXPECT_EQ(
        readFile(aside), QStringLiteral("Hearthledger Lite stopped unexpectedly.\nSignal: 11\n"));
    // The out-parameter is optional. A second take finds nothing because the first one moved the
    // file away.
    EXPECT_TRUE(TakePendingCrashReport(folder).isEmpty());
}

TEST(CrashHandler, ALaterCrashReplacesTheWaitingReport)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString folder = MakeTempFolder();
    QFile old(QDir(folder).absoluteFilePath(kCrashReportFileName));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The 20000-byte old report is longer than a fresh report. Any leftover "x" past the new
    // report's end would show that the file was only partly overwritten rather than replaced.
    old.write(QByteArray(20000, 'x'));
    old.close();
    EXPECT_EXIT(
        {
            InstallCrashHandler(folder);
            crashOnPurpose(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "");
    const QString report = readFile(PendingCrashReport(folder));
    EXPECT_TRUE(report.startsWith(QStringLiteral("Hearthledger Lite ")));
    EXPECT_FALSE(report.contains(QStringLiteral("xxxx")));
}
