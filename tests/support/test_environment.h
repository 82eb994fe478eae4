// SPDX-License-Identifier: GPL-3.0-or-later
// Tests never touch the real home folder: every test process gets a fresh
// temporary home with its own configuration, data and documents folders.
#pragma once

#include <QString>

// Points HOME and the XDG folders at a new temporary folder (removed at exit).
// Call before the application object is created.
void SetUpTestHome();
QString TestHomePath();

// A fresh empty folder inside the test home, unique per call.
QString MakeTempFolder(const QString &prefix = QStringLiteral("t"));

// Points HOME and the XDG folders at a new empty folder inside the test home,
// so a test starts like a first run on a fresh account. Returns that folder.
QString UseFreshHome();
