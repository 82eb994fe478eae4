// SPDX-License-Identifier: GPL-3.0-or-later
// Small free functions shared across the program: folders, message boxes,
// month arithmetic, amount parsing and opening addresses.
#pragma once

#include "base/date_time.h"

#include <QStandardPaths>
#include <QString>

// A folder for the program's data: under the documents folder, else beside the
// program, else one the user picks. Always ends in a path separator.
QString GetDataFolder(const QString &folderName, const QString &dialogTitle);
QString GetDocumentsFolder();
QString GetSpecialFolder(QStandardPaths::StandardLocation location);
QString GetTempFolder();

int ShowMessageBox(const QString &text, int flags, const QString &caption = QString());

// Adds n months keeping the day of the month; when that day does not exist in
// the target month the result is that month's last day at 23:59:59.999.
TDateTime AddMonthsKeepDay(int months, TDateTime date);
// year * 100 + month, so May 2011 gives 201105.
int YearMonthNumber(TDateTime date);
// Reads an amount as bank statements write it: "(1,234.50)" and "$12" included.
// A text that is no number, infinity or NaN included, gives 0.
double ParseAmountText(const QString &text);
// The locale's short date format in Qt notation, "M/d/yyyy" when it has none.
QString GetLocaleShortDateFormat();
QString IfThenText(bool flag, const QString &whenTrue, const QString &whenFalse = QString());
void OpenDocument(const QString &pathOrAddress);
void OpenUrl(const QString &address);

// Fills "%s" and "%d" placeholders in order ("%%" is one "%"), as texts from
// language files write them.
QString FormatText(const QString &format, const QStringList &arguments);

// Ensures a path ends with exactly one separator.
QString IncludeTrailingPathDelimiter(const QString &path);
