// SPDX-License-Identifier: GPL-3.0-or-later
// Where updates come from: the vendor's web site (a setting), the paths of the
// version file, the download and the product page on it, and the key that
// signs the downloads (a setting too).
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class TSettingsStore;

namespace UpdateKeys {
inline const QString LastUpdate = QStringLiteral("lastupdate");
inline const QString CheckUpdates = QStringLiteral("checkupdates");
inline const QString CheckUpdatesQuietly = QStringLiteral("checkupdatesquietly");
inline const QString WebSite = QStringLiteral("website");
inline const QString UpdatePublicKey = QStringLiteral("updatepublickey");
} // namespace UpdateKeys

inline const QString kDefaultWebSite = QStringLiteral("https://hearthledger.example/");

// The version the running program compares with the version file.
QString ProgramVersion();

// The vendor's web site from the settings, ending in "/".
QString VendorWebSite(const TSettingsStore &storage);
// The same; the built-in address when no settings file is open.
QString VendorWebSite(const TSettingsStore *storage);
// The public key (Base64) that downloaded updates must be signed for: the
// setting, else the build setting HL_UPDATE_PUBLIC_KEY, else the built-in one.
QString UpdatePublicKey(const TSettingsStore &storage);

// The folder with the version file and the download, from the build setting
// HL_UPDATE_ADDRESS, ending in "/"; empty when the build has none, and then
// the program never asks for updates itself.
QString ConfiguredUpdateAddress();

// Updates travel over HTTPS only; plain HTTP is accepted for the loopback
// addresses alone (a server on the same machine, as tests use).
bool IsAllowedUpdateAddress(const QUrl &url);

// The addresses and names one update check works with.
struct TUpdateSource {
    QString Version; // of the running program
    QString VersionURL;
    QString SetupURL;
    QStringList SpecialParams; // the arguments the downloaded program is started with
    QString SetupName; // the download's file name in the temporary folder
    QString ProductURL;
    // The package manager updates the program: a newer version is announced
    // with its download page, and the program is never replaced.
    bool InstalledByPackageManager = false;
};

// The source for the program installed at installedProgram, on webSite;
// no addresses at all when webSite is empty.
TUpdateSource MakeUpdateSource(const QString &webSite, const QString &installedProgram);
