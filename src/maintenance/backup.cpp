// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/data_module.h"

// Backups with their history come with the maintenance work; until then the
// shutdown backup only remembers the current transaction.
bool Tdm::DoBackup(bool)
{
    if (!CurrentBudgetFile)
        return false;
    SaveCurrentTransactionId();
    return false;
}
