// SPDX-License-Identifier: GPL-3.0-or-later
// The "setup" start: a downloaded new version is started with the arguments
// "setup" and the installed program's full name; it copies itself over that
// program and starts it.
#pragma once

#include "update/installation_kind.h"

#include <QString>
#include <QStringList>

// When arguments (the program's name first) are exactly the program and the
// two arguments "setup" <installed program>, copies ownProgram over the
// installed program and starts it. True when both succeeded and this process
// should end at once; false when the arguments are different, the installed
// program belongs to the package manager (see installation_kind.h), or
// copying or starting failed, and the program starts as usual.
bool RunSetupStart(const QStringList &arguments, const QString &ownProgram,
    const QString &packageListFolder = kPackageListFolder);
