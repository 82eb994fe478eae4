// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct sqlite3;

// Registers the functions the budget queries use and the engine lacks:
// iif(c, a, b), last(x) (aggregate: the last value of the group), year(d),
// month(d), day(d) (for 'YYYY-MM-DD...' text or a day number) and now()
// ('YYYY-MM-DD HH:MM:SS', local time).
void RegisterSqlFunctions(sqlite3 *handle);
