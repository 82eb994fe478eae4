// SPDX-License-Identifier: GPL-3.0-or-later
// Budget data is for its owner only: the files we make get mode 0600 and the
// folders 0700 whatever the umask, and those found wider are narrowed.
#pragma once

#include <QString>

// Makes folder (and its missing parents, with the usual rights); the folder
// itself gets mode 0700 when made here.
// False with the reason when the folder is not there afterwards.
bool MakePrivatePath(const QString &folder, QString *error = nullptr);

// Takes the group's and others' rights off an existing file or folder; never
// adds a right. True when there is nothing to take or it was taken.
bool TightenPermissions(const QString &path);

// A new empty file that only its owner can read and write. False with the
// reason when the name exists already or the file cannot be made.
bool CreatePrivateFile(const QString &fileName, QString *error = nullptr);

// Writes a folder's entries to disk, so that a rename or a new file in it
// survives a power cut.
bool SyncFolder(const QString &folder);

// Removes a working file and the journal the database engine may have left
// beside it.
void RemoveWithJournal(const QString &fileName);

// The system's text for an errno value.
QString SystemErrorText(int error);
