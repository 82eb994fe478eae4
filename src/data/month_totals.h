// SPDX-License-Identifier: GPL-3.0-or-later
// Month figures kept beside the transactions so that balances and summaries
// need not read the whole history: the table month_totals holds, per month
// and category, the number of transactions and the sums of inflow and
// outflow. Triggers on transactions keep it in step with every write, by
// this program or any other; the figures travel with the file (backups,
// compaction, password changes copy them).
//
// month is 'YYYY-MM' of tdate ('' for a date that is not text; transactions
// without a date are left out, as every date comparison leaves them out).
// Amounts are whole ten-thousandths, so that adding and taking away never
// drifts.
#pragma once

class TDatabase;

// Makes the month figures of the open file ready: creates them and fills
// them from the transactions (in one transaction) when the file does not
// have them yet. False when the file cannot take them (read-only); callers
// then read the transactions themselves.
bool PrepareMonthTotals(TDatabase &db);
