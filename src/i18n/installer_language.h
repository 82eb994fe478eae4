// SPDX-License-Identifier: GPL-3.0-or-later
// The language the installer chose, kept as a numeric locale id in the value
// "Installer Language" of <system config folder>/<app folder>/installer.ini
// (for instance /etc/xdg/hearthledger-lite/installer.ini). The system config
// folders are those of XDG_CONFIG_DIRS (default /etc/xdg); the user's own
// config folder is not one of them.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// "Hearthledger Lite" -> "hearthledger-lite": the folder the application's
// configuration lives in.
QString ApplicationFolderName(const QString &appName);

// installer.ini in every system config folder, in search order.
QStringList InstallerSettingsFileCandidates(const QString &appName);

// The value "Installer Language" of the first installer.ini that exists,
// read as a whole number; nullopt when no file holds it or it is not a number.
std::optional<int> ReadInstallerLocaleId(const QString &appName);

// The value "Installer Language" of one INI text: the key is looked for in
// every section, compared without regard to case; the first one counts.
std::optional<int> FindInstallerLocaleId(const QString &iniText);
