// SPDX-License-Identifier: GPL-3.0-or-later
// The folder a file dialog opens in: the one last used in a file dialog of the
// program, else the Documents folder.
#pragma once

#include <QString>

class TSettingsStore;

// An existing folder, without a trailing "/". Without a settings store: the
// Documents folder.
QString FileDialogFolder(const TSettingsStore *storage);
// Remembers the folder of a file chosen in a file dialog, or the folder itself.
void RememberFileDialogFolder(TSettingsStore *storage, const QString &chosen);
