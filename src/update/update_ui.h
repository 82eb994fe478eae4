// SPDX-License-Identifier: GPL-3.0-or-later
// What the update check needs from the windows: the question whether to
// check, the offer of a newer version with its download, and the messages.
// The program implements it with its dialogs; tests with a scripted fake.
#pragma once

#include <QString>

#include <functional>

// The two boxes of the question whether to check.
struct TUpdateSettings {
    bool DoChecks = true; // "Remind to check for updates"
    bool DoQuietly = false; // "Check periodically and quietly"
};

// How the question whether to check was closed. Only Check and Close hand
// the boxes back; closing the window by its frame leaves them as they were.
enum class TUpdateQuestionAnswer { Check, Close, Dismissed };

// Download progress, 0 to 100.
using TUpdateProgressProc = std::function<void(int position)>;
// True once the user asked to stop the download.
using TUpdateCancelProc = std::function<bool()>;
// Called when the download could not be made or was refused.
using TUpdateFailureProc = std::function<void()>;
// Downloads the new version, checks it and starts its installation; true when
// it was started and the program is about to end.
using TUpdateProceedProc = std::function<bool(
    TUpdateProgressProc progress, TUpdateCancelProc cancel, TUpdateFailureProc failure)>;

// The answers of the offer: installed, put off (or stopped), failed.
namespace TUpdateOfferResult {
constexpr int Installed = 1;
constexpr int Later = 2;
constexpr int Failed = 3;
} // namespace TUpdateOfferResult

class IUpdateUi {
public:
    virtual ~IUpdateUi() = default;

    // The question whether to check now; settings hold the boxes as shown and,
    // after Check or Close, as the user left them.
    virtual TUpdateQuestionAnswer AskToCheck(TUpdateSettings &settings) = 0;
    // The offer of version with its description; proceed runs when the user
    // asks for the update. Returns one of TUpdateOfferResult (anything else
    // counts as a failure).
    virtual int ShowUpdate(const QString &version, const QString &description, bool isUpdate,
        const TUpdateProceedProc &proceed, const QString &productUrl)
        = 0;
    // "The application is up to date"
    virtual void ShowUpToDate() = 0;
    // "Updates are not available at this moment"
    virtual void ShowNotAvailable() = 0;
    // The downloaded file failed its integrity check and was deleted.
    virtual void ShowDownloadRefused() = 0;
    // The version file was longer than limit bytes and was not read.
    virtual void ShowVersionFileTooLarge(qint64 limit) = 0;
    // The download grew past limit bytes; it was stopped and deleted.
    virtual void ShowDownloadTooLarge(qint64 limit) = 0;
    // "Updates for this installation come from your package manager": the
    // build names no address to ask for updates.
    virtual void ShowUpdatesFromPackageManager() = 0;
    // version is out, and the package manager installs it here: says so and
    // opens the download page.
    virtual void OpenDownloadPage(const QString &version, const QString &productUrl) = 0;
    // The new version's installer runs: the program should end.
    virtual void RequestTerminate() = 0;
};
