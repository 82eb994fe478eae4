// SPDX-License-Identifier: GPL-3.0-or-later
// Crash reports. When the program dies of a fatal signal (SIGSEGV, SIGABRT,
// SIGFPE, SIGBUS, SIGILL) a report with the signal and a backtrace is written
// into the data folder; the next start offers it once and then moves it aside.
#pragma once

#include <QString>

// The name of the report waiting to be offered.
inline const QString kCrashReportFileName = QStringLiteral("crash-report.txt");

// Installs the handlers of the fatal signals; the report goes to folder +
// kCrashReportFileName. Calling it again moves the report to another folder.
// False when the platform has no such handlers or the folder name is too long.
bool InstallCrashHandler(const QString &folder);

// The report a crash left in folder, or an empty path when there is none.
QString PendingCrashReport(const QString &folder);

// Reads a pending report and renames it with the time it was set aside, so
// that it is offered once. The text of the report; empty when there is none.
// aside receives the report's new path.
QString TakePendingCrashReport(const QString &folder, QString *aside = nullptr);
