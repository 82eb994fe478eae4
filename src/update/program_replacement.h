// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing the installed program with a downloaded one. A program in a
// folder the user can write is replaced directly; one the user cannot write
// (installed for all users) is replaced through pkexec, which asks for the
// administrator's password. Only the copy runs with raised rights, never the
// program itself.
#pragma once

#include <QString>
#include <QStringList>

// True when the user can replace the file at path without raised rights.
bool CanReplaceDirectly(const QString &path);

// Writes a copy of source under a temporary name beside dest and renames it
// over dest, so a running program and a failed copy both leave dest whole.
// dest keeps its permissions; a new dest becomes executable.
bool ReplaceFileDirectly(const QString &source, const QString &dest);

// The folders pkexec and install are taken from: the system's own, never
// the PATH, which the user's environment could point anywhere.
inline const QStringList kSystemProgramFolders
    = { QStringLiteral("/usr/bin"), QStringLiteral("/bin") };

struct TCommand {
    QString Program;
    QStringList Arguments;
};
// The pkexec command that installs source as dest, owned by root and
// executable, both programs by full name from programFolders; empty Program
// when pkexec or install is not found there.
TCommand ElevatedCopyCommand(const QString &source, const QString &dest,
    const QStringList &programFolders = kSystemProgramFolders);

enum class TCopyAttempt { Copied, Failed, Refused };
// One copy through pkexec; Refused when the user dismissed or was denied the
// authorisation (no use asking again).
TCopyAttempt ReplaceFileElevated(const QString &source, const QString &dest,
    const QStringList &programFolders = kSystemProgramFolders);
