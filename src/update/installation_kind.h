// SPDX-License-Identifier: GPL-3.0-or-later
// Who looks after the installed program: the system's package manager, or
// the user who put it in a folder of their own. Only the user's own copy may
// replace itself; the package manager's files change only through it.
#pragma once

#include <QString>

// Where dpkg keeps the list of files of each installed package.
inline const QString kPackageListFolder = QStringLiteral("/var/lib/dpkg/info");

// True when program (links followed) lies in a folder only package managers
// fill (/usr but /usr/local, /bin, /sbin, /lib, /snap, /app), or when our
// package's file list in packageListFolder names it.
bool IsInstalledByPackageManager(
    const QString &program, const QString &packageListFolder = kPackageListFolder);
