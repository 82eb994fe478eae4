// SPDX-License-Identifier: GPL-3.0-or-later
// Statement rows that pay a recurring item: which due occurrence a row pays,
// and storing the row as that occurrence so that processing the item later
// does not store it a second time.
#pragma once

#include "base/date_time.h"

#include <QString>

#include <functional>
#include <vector>

class TTransaction;
class Tdm;

// An occurrence of a recurring item that an imported row may pay.
struct TDueOccurrence {
    int ScheduleId = 0;
    int ScheduleKind = 0;
    TDateTime Day = 0;
    // How many days a payment may lie before or after the day.
    int WindowDays = 0;
    int TransactionType = 0;
    double AmountIn = 0;
    double AmountOut = 0;
    int Category = 0;
    QString Notes;
    // The item as the user knows it: its notes, else its category's name.
    QString Name;
};

// The occurrences an import may pay: those of every recurring item from its
// next date on, up to its window after today (a bank may take a payment a
// few days early). Held items count, as ticking the row confirms them.
std::vector<TDueOccurrence> DueOccurrencesForImport(Tdm &dm, TDateTime today = Today());

// Whether a row can pay an occurrence: money going the same way, the amount
// within 5% of the item's (at least a cent), the date within the window.
bool RowPaysOccurrence(const TTransaction &row, const TDueOccurrence &occurrence);

// The occurrence each row pays, as an index into occurrences, or -1; a null
// row (matched otherwise already) pays none. One to one: the closest dates
// are paired first, then the closest amounts.
std::vector<int> MatchRowsToOccurrences(
    const std::vector<const TTransaction *> &rows, const std::vector<TDueOccurrence> &occurrences);

// Makes row the occurrence: the item's category (and its type with it) when
// the row has none, the item's notes when the row has none, and the link to
// the item. Shows in the window what storing will write.
void TakeOccurrence(TTransaction &row, const TDueOccurrence &occurrence);

// Stores row (through store, the import's own way of storing a row) as the
// occurrence and moves the item's next date past it as processing would.
// The new transaction's id, 0 or less when nothing was stored.
int StoreAsOccurrence(Tdm &dm, TTransaction &row, const TDueOccurrence &occurrence,
    const std::function<int(TTransaction *)> &store);
