// SPDX-License-Identifier: GPL-3.0-or-later
// Finding transactions over the whole file: a search text matched like the
// Transactions page's search box, with optional date, type, category, group
// and amount conditions.
#pragma once

#include "base/date_time.h"

#include <QString>

#include <memory>
#include <optional>

class TQuery;
class Tdm;

struct TTransactionSearch {
    // As typed; empty finds every transaction the other conditions allow.
    QString Text;
    // Both days included; 0 leaves that end open.
    TDateTime FromDay = 0;
    TDateTime ToDay = 0;
    // 0: any; else ttExpense, ttIncome or ttRefund.
    int Type = 0;
    // < 0: any; 0: without a category; else that category.
    int CategoryId = -1;
    // Empty: any group.
    QString Group;
    // On the row's amount, in or out; both ends included.
    std::optional<double> MinAmount;
    std::optional<double> MaxAmount;
    // False reads every transaction, as on a file that cannot take the word index.
    bool UseWordIndex = true;
    // Above 0: only the latest so many found rows are loaded.
    int MaxRows = 0;
};

// Count and sums of found rows.
struct TFoundTotals {
    int Count = 0;
    double In = 0;
    double Out = 0;
};

// The found rows by date (fields tid, tdate, typeid, catid, name, notes, inflow,
// outflow), labelled and formatted for a grid. The search text is tested by
// the page's search box's own test, run inside the query, so what it finds is
// exactly what that box would show. Throws TDatabaseError when the file
// cannot be read.
std::unique_ptr<TQuery> FindTransactions(Tdm &dm, const TTransactionSearch &search);
// Runs the search again into found, keeping its fields and their settings;
// the count and sums of every row found, loaded or not.
TFoundTotals RunTransactionSearch(Tdm &dm, TQuery &found, const TTransactionSearch &search);

// Count and sums of the visible rows of a found set.
TFoundTotals FoundTotals(const TQuery &found);

// Writes the visible rows of a found set to a comma-separated file: date,
// type, category, notes, in, out. Throws TCSVExportError.
void ExportFoundTransactions(Tdm &dm, TQuery &found, const QString &fileName);
