// SPDX-License-Identifier: GPL-3.0-or-later
// The update check as the main window runs it: by hand from the menu, and
// quietly at start and at close once the program has been started often
// enough. Which of these checks, and whether the user is asked first, follows
// the settings "checkupdatesquietly" and "lastupdate".
#pragma once

#include "update/update_addresses.h"

class IUpdateUi;
class TSettingsStore;

// What a check did: nothing, or the answer of the update (TUpdateResult).
constexpr int kUpdateNotChecked = -1;

// silent: a quiet check at start (atstart) or at close; else one asked for by
// hand. A quiet check runs only when the last one is more than 30 days ago:
// at start without asking and only in quiet mode, at close after asking and
// only when not in quiet mode. Writes "lastupdate" = today whenever the user
// answered the question or the version file was asked for.
int CheckForUpdate(
    TSettingsStore &storage, IUpdateUi &ui, const TUpdateSource &source, bool silent, bool atstart);

// The same for the running program at the build's update address. A build
// without one asks nothing and, when the check was asked for, says that
// updates come from the package manager.
int CheckForUpdate(TSettingsStore &storage, IUpdateUi &ui, bool silent, bool atstart);
