// SPDX-License-Identifier: GPL-3.0-or-later
// The occurrence dates of a recurring item and the move of its next date past
// one of them: the rules that processing and the import share.
#pragma once

#include "base/date_time.h"

#include <vector>

class Tdm;

struct TOccurrenceDate {
    TDateTime Day = 0; // the occurrence, a whole day
    TDateTime Next = 0; // the item's next date once it is stored
};

// The occurrences of an item of this kind from its next date up to until,
// not past its end (0: no end), oldest first and at most one run's worth. An
// item without dates (kind "Random", an unknown kind) has none.
std::vector<TOccurrenceDate> OccurrenceDates(
    int kind, TDateTime next, TDateTime end, TDateTime until);

// Moves the stored next date of recurring item atid to the one after its
// occurrence on day; never backwards.
void MoveScheduleNextDate(Tdm &dm, int atid, int kind, TDateTime day);
