// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The name a budget file takes while it is being replaced: a "~" right after
// the dot of its extension ("a.hlgf" becomes "a.~hlgf"; "a" becomes "a.~").
QString WorkingName(const QString &fileName);
// The name a backup takes while it is copied in a restore ("a.~hlgf_").
QString IncomingName(const QString &fileName);
// The name of the re-keyed copy of a budget file while its password changes.
QString PasswordWorkingName(const QString &fileName);
// The name a copy has until it is complete.
QString PartialName(const QString &fileName);

// Moves source over destination in one step: at every moment destination is
// either the old or the new file. False when the move failed (both files are
// then as they were). The folder is synced afterwards.
bool ReplaceFile(const QString &source, const QString &destination, QString *error = nullptr);

// Copies source whole to the partial name of destination, readable by its
// owner only and on disk when this returns; on failure nothing is left and
// error gets the reason.
bool CopyToPartialFile(const QString &source, const QString &destination, QString *error = nullptr);

// Copies source to a new file destination (which must not exist) through its
// partial name, so destination never holds half a copy. The copy is readable
// by its owner only and on disk when this returns; on failure nothing is left
// and error gets the reason.
bool CopyToNewFile(const QString &source, const QString &destination, QString *error = nullptr);

// Gives the complete file source the name destination, which must not exist:
// a file that appeared there meanwhile is never replaced. Works where the
// file system has no hard links. On failure source stays as it was.
bool PlaceNewFile(const QString &source, const QString &destination, QString *error = nullptr);

// A second name for a file's contents: a hard link where the folder allows
// one, else a copy.
bool KeepAside(const QString &source, const QString &destination);

// Moves a file to the desktop's trash; deletes it where there is none.
bool MoveToTrash(const QString &fileName);

// Finishes or undoes what a replacement of fileName left behind when the
// program was stopped inside it: a budget file that is there stays and the
// working files go; a missing one is taken from a complete working copy.
// True when fileName exists afterwards.
bool RecoverWorkingFiles(const QString &fileName);

// The system calls that give a file its final name, replaceable by tests to
// play file systems without hard links or without a no-replace rename. Each
// returns 0 or -1 with errno set.
struct TPlacementCalls {
    int (*Link)(const char *from, const char *to);
    int (*RenameNoReplace)(const char *from, const char *to);
};
TPlacementCalls &PlacementCalls();
