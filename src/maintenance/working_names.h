// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The name a budget file takes while it is being replaced: a "~" right after
// the dot of its extension ("a.hlgf" becomes "a.~hlgf"; "a" becomes "a.~").
QString WorkingName(const QString &fileName);

// Moves source over destination in one step: at every moment destination is
// either the old or the new file. False when the move failed (both files are
// then as they were).
bool ReplaceFile(const QString &source, const QString &destination);

// Copies source to a new file destination (which must not exist) through a
// temporary name, so destination never holds half a copy.
bool CopyToNewFile(const QString &source, const QString &destination);

// A second name for a file's contents: a hard link where the folder allows
// one, else a copy.
bool KeepAside(const QString &source, const QString &destination);

// Moves a file to the desktop's trash; deletes it where there is none.
bool MoveToTrash(const QString &fileName);
