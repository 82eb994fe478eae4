// SPDX-License-Identifier: GPL-3.0-or-later
// The steps every CSV export of the program takes: a save dialog proposing a
// name in the folder last used, the writing, and a message saying where the
// file went or why it could not be written.
#pragma once

#include <QString>

#include <functional>

class QWidget;
class Tdm;

// A save dialog for a CSV file, suggested being a full path; filterName
// names the file type. Empty when cancelled.
QString ChooseCsvFile(QWidget *parent, const QString &suggested, const QString &filterName);

// Offers name (made safe for a file name) in the remembered folder through
// choose, remembers the folder of the file chosen, writes it with write (which
// may throw TCSVExportError) and tells the user the outcome.
void RunCsvExport(Tdm &dm, QString name, const std::function<QString(const QString &)> &choose,
    const std::function<void(const QString &)> &write);
