// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The name a budget file takes while it is being replaced: a "~" right after
// the dot of its extension ("a.hlgf" becomes "a.~hlgf"; "a" becomes "a.~").
QString WorkingName(const QString &fileName);

// Moves source to destination, replacing it, in one step where the system
// allows it. False when the move failed (both files are then as they were).
bool ReplaceFile(const QString &source, const QString &destination);
