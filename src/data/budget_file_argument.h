// SPDX-License-Identifier: GPL-3.0-or-later
// A budget file named on the command line, as the file manager starts the
// program for a double-clicked ".hlgf" file: it becomes the current file, and
// a file the program did not know yet joins the list of budget files.
#pragma once

#include <QStringList>

class TBudgetFile;
class Tdm;

// The absolute path of the budget file named by the one argument after the
// program's name (a path or a file: address of an existing ".hlgf" or ".mdb"
// file); empty for any other command line.
QString BudgetFileArgument(const QStringList &arguments);

// The command line to hand to a running instance: its budget file argument
// made absolute, since the running instance has a folder of its own.
QStringList ArgumentsForRunningInstance(const QStringList &arguments);

// The list entry of fileName, added with a new alias (the file's base name
// when free) when the list has none; the list is saved.
TBudgetFile *FindOrAddBudgetFile(Tdm &dm, const QString &fileName);
