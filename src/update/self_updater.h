// SPDX-License-Identifier: GPL-3.0-or-later
// The self-update: reads the version file, offers a newer version, downloads
// it into the temporary folder, checks it and starts it with the "setup"
// arguments, which make it copy itself over the installed program and start
// that (see setup_start.h).
#pragma once

#include "update/update_ui.h"
#include "update/version_file.h"

#include <QString>
#include <QStringList>

#include <functional>

// The answers of DoUpdate.
namespace TUpdateResult {
constexpr int UpToDate = 0;
constexpr int Installing = 1; // the new version is being installed; the program ends
constexpr int NotAvailable = 2; // the version file was not read, or the download failed
constexpr int PutOff = 3; // the user put the update off
constexpr int DownloadPageOpened = 4; // a newer version is out; the package manager installs it
} // namespace TUpdateResult

class TSelfUpdater {
public:
    // Starts a program with arguments, detached; true when it started.
    using TProgramStarter = std::function<bool(const QString &program, const QStringList &args)>;

    // Downloads must be signed for publicKeyBase64.
    TSelfUpdater(IUpdateUi &ui, const QString &publicKeyBase64);

    // Reads the version file at VersionURL and, when it announces a version
    // newer than Version, offers it, or for a program the package manager
    // installed opens the download page at ProductURL. One of TUpdateResult.
    int DoUpdate(const QString &Version, const QString &VersionURL, const QString &SetupURL,
        const QStringList &SpecialParams, const QString &SetupName, const QString &ProductURL);

    // Downloads SetupURL into the temporary folder with progress and cancel,
    // checks it and starts it with SpecialParams, then asks the program to
    // end. False when it was stopped, failed or was refused; the partial or
    // refused file is then deleted.
    bool Proceed(const TUpdateProgressProc &aProgressProc, const TUpdateCancelProc &aCancelProc,
        const TUpdateFailureProc &aFailureProc);

    // The "setup" start of a downloaded program: copies source over dest,
    // directly when dest's folder is writable, else through pkexec; up to 4
    // tries a second apart. True when a copy succeeded.
    static bool CopyMe(const QString &source, const QString &dest);
    // Starts location after half a second; false when it does not exist or
    // cannot be started.
    static bool StartMe(const QString &location);

    // The package manager installed the program: never replace it.
    void SetInstalledByPackageManager(bool byPackageManager)
    {
        FByPackageManager = byPackageManager;
    }

    // Where downloads go; the system's temporary folder unless set.
    void SetTempFolder(const QString &folder) { FTempFolder = folder; }
    // How the checked download is started; detached by default.
    void SetProgramStarter(TProgramStarter starter) { FStartProgram = std::move(starter); }

    // Whether the last version file asked for was too long to be read.
    bool VersionFileTooLarge() const { return FVersionFileTooLarge; }
    // Called between the download's checks: the first after the download,
    // the second right before the program is started. For tests.
    std::function<void()> BetweenChecks;

    // The full name of the download in the temporary folder.
    QString SetupFileName() const;

    // Download progress in percent: received of total, rounded; 100 when no
    // length is announced or more than announced arrived.
    static int ProgressPosition(qint64 received, qint64 total);

private:
    // False (and the file deleted, the refusal shown) when the download at
    // target is not the announced, signed one.
    bool downloadPassesChecks(const QString &target, const TUpdateFailureProc &aFailureProc);

    IUpdateUi &FUi;
    QString FPublicKey;
    QString FTempFolder;
    TProgramStarter FStartProgram;

    QString FSetupName;
    QString FSetupURL;
    QStringList FParameters;
    TVersionFile FAnnounced;
    bool FVersionFileTooLarge = false;
    bool FByPackageManager = false;
};
