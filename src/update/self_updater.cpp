// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/self_updater.h"

#include "base/utilities.h"
#include "update/http_transfer.h"
#include "update/update_integrity.h"
#include "update/version_compare.h"

#include <QFile>
#include <QProcess>

namespace {

// This timeout applies only to the version file; HttpDownload in Proceed takes no timeout.
constexpr int kVersionFileTimeoutMs = 15000;

bool startDetached(const QString &program, const QStringList &args)
{
    // This is a plain function so that the overloaded QProcess::startDetached can serve as the
    // default TProgramStarter.
    return QProcess::startDetached(program, args);
}

// Opens a new file at path for the download. Creating it afresh (and never
// through an existing name) keeps anyone else's file out of what is started.
bool createTarget(QFile &file)
{
    // A file left over from an earlier try is deleted first. NewOnly then makes open fail if the
    // name appears again in between.
    if (file.exists() && !file.remove())
        return false;
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

void makeExecutable(const QString &path)
{
    // Only the owner gets rights, because this user starts the download from the temporary folder.
    QFile::setPermissions(path,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

} // namespace

TSelfUpdater::TSelfUpdater(IUpdateUi &ui, const QString &publicKeyBase64)
    : FUi(ui)
    , FPublicKey(publicKeyBase64)
    , FTempFolder(GetTempFolder())
    , FStartProgram(startDetached)
{
}

int TSelfUpdater::DoUpdate(const QString &Version, const QString &VersionURL,
    const QString &SetupURL, const QStringList &SpecialParams, const QString &SetupName,
    const QString &ProductURL)
{
    // These values are kept for Proceed, which the UI calls later through the lambda passed to
    // ShowUpdate.
    FSetupName = SetupName;
    FSetupURL = SetupURL;
    FParameters = SpecialParams;

    const auto content = HttpGetText(
        QUrl(VersionURL), kVersionFileTimeoutMs, kMaxVersionFileBytes, &FVersionFileTooLarge);
    // Every read failure, a too-long file included, ends as NotAvailable; VersionFileTooLarge
    // tells the two apart afterwards.
    if (!content)
        return TUpdateResult::NotAvailable;
    FAnnounced = TVersionFile::Parse(*content);
    if (!IsNewerVersion(FAnnounced.Version(), Version))
        return TUpdateResult::UpToDate;
    // This test comes after the version comparison, so a package-managed program still learns of a
    // newer version but never downloads it.
    if (FByPackageManager) {
        FUi.OpenDownloadPage(FAnnounced.Version(), ProductURL);
        return TUpdateResult::DownloadPageOpened;
    }

    const int answer = FUi.ShowUpdate(
        FAnnounced.Version(), FAnnounced.Description(), true,
        [this](TUpdateProgressProc progress, TUpdateCancelProc cancel, TUpdateFailureProc failure) {
            return Proceed(progress, cancel, failure);
        },
        ProductURL);
    // Any answer other than Installed or Later is reported as NotAvailable.
    switch (answer) {
    case TUpdateOfferResult::Installed:
        return TUpdateResult::Installing;
    case TUpdateOfferResult::Later:
        return TUpdateResult::PutOff;
    default:
        return TUpdateResult::NotAvailable;
    }
}

bool TSelfUpdater::downloadPassesChecks(
    const QString &target, const TUpdateFailureProc &aFailureProc)
{
    if (CheckDownload(target, FAnnounced, FPublicKey) == TDownloadCheck::Passed)
        return true;
    QFile::remove(target);
    FUi.ShowDownloadRefused();
    aFailureProc();
    return false;
}

QString TSelfUpdater::SetupFileName() const
{
    return IncludeTrailingPathDelimiter(FTempFolder) + FSetupName;
}

int TSelfUpdater::ProgressPosition(qint64 received, qint64 total)
{
    // Checking total first also avoids dividing by zero. For example, received 150 of 1000 gives
    // (15000 + 500) / 1000 = 15, and received 999 gives (99900 + 500) / 1000 = 100.
    if (total <= 0 || received > total)
        return 100;
    return int((received * 100 + total / 2) / total);
}

bool TSelfUpdater::Proceed(const TUpdateProgressProc &aProgressProc,
    const TUpdateCancelProc &aCancelProc, const TUpdateFailureProc &aFailureProc)
{
    const QString target = SetupFileName();
    QFile file(target);
    if (!createTarget(file)) {
        aFailureProc();
        return false;
    }

    const qint64 limit = FAnnounced.DownloadLimit();
    const TDownloadOutcome outcome
        = HttpDownload(QUrl(FSetupURL), file, limit, [&](qint64 received, qint64 total) {
              aProgressProc(ProgressPosition(received, total));
              // Returning false stops HttpDownload with Stopped. The file is then deleted but,
              // unlike Failed and TooLarge, no failure is reported.
              return !aCancelProc();
          });
    file.close();
    if (outcome != TDownloadOutcome::Completed)
        QFile::remove(target);
    if (outcome == TDownloadOutcome::TooLarge)
        FUi.ShowDownloadTooLarge(limit);
    if (outcome == TDownloadOutcome::Failed || outcome == TDownloadOutcome::TooLarge)
        aFailureProc();
    if (outcome != TDownloadOutcome::Completed)
        return false;
    // This guards against the file having gone between the end of the download and the checks.
    if (!QFile::exists(target))
        return false;

    if (!downloadPassesChecks(target, aFailureProc))
        return false;
    // The permissions change before the second check, so that check sees the file exactly as it
    // will be started.
    makeExecutable(target);
    if (BetweenChecks)
        BetweenChecks();
    // Checked again right before it runs: nothing may change it in between.
    if (!downloadPassesChecks(target, aFailureProc))
        return false;
    if (!FStartProgram(target, FParameters)) {
        aFailureProc();
        return false;
    }
    // Termination is requested only after a successful start, so any earlier failure leaves the
    // running program in place.
    FUi.RequestTerminate();
    return true;
}
