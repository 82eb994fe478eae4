// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/update_check.h"

#include "base/date_time.h"
#include "base/settings_store.h"
#include "update/installation_kind.h"
#include "update/self_updater.h"
#include "update/update_ui.h"

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr int kDaysBetweenQuietChecks = 30;

// floor drops any fraction, so every moment of one day stores the same number.
int todayNumber() { return int(std::floor(Today())); }

bool quietCheckIsDue(const TSettingsStore &storage)
{
    // With no stored date, the default lies 31 days back, so the first quiet check is already due.
    const int last = storage.ReadInteger(UpdateKeys::LastUpdate, todayNumber() - 31);
    return Now() - last > kDaysBetweenQuietChecks;
}

void writeLastUpdate(TSettingsStore &storage)
{
    storage.WriteString(UpdateKeys::LastUpdate, QString::number(todayNumber()));
}

enum class TCheckWay { None, Ask, WithoutAsking };

// A check asked for by hand always asks. At start, a check runs only in quiet mode and without
// asking. At close, a check runs only when not in quiet mode, and asks first.
TCheckWay checkWay(bool silent, bool atstart, const TUpdateSettings &settings)
{
    if (!silent)
        return TCheckWay::Ask;
    if (atstart)
        return settings.DoQuietly ? TCheckWay::WithoutAsking : TCheckWay::None;
    return settings.DoQuietly ? TCheckWay::None : TCheckWay::Ask;
}

// A check that ends the program (or shows windows) can lead the main window
// to ask for another check; one at a time is enough.
class TOneAtATime {
public:
    TOneAtATime()
    {
        // The outermost guard finds FRunning false and enters; nested guards find it true and stay
        // out. Only the guard that entered clears the flag.
        FBusy = !FRunning;
        FRunning = true;
    }
    ~TOneAtATime()
    {
        if (FBusy)
            FRunning = false;
    }
    bool Entered() const { return FBusy; }

private:
    static inline bool FRunning = false;
    bool FBusy;
};

} // namespace

int CheckForUpdate(
    TSettingsStore &storage, IUpdateUi &ui, const TUpdateSource &source, bool silent, bool atstart)
{
    TOneAtATime guard;
    if (!guard.Entered())
        return kUpdateNotChecked;
    // A build without an update address never asks anyone.
    if (source.VersionURL.isEmpty()) {
        if (!silent)
            ui.ShowUpdatesFromPackageManager();
        return kUpdateNotChecked;
    }
    if (silent && !quietCheckIsDue(storage))
        return kUpdateNotChecked;

    TUpdateSettings settings;
    settings.DoChecks = storage.ReadBoolean(UpdateKeys::CheckUpdates, true);
    settings.DoQuietly = storage.ReadBoolean(UpdateKeys::CheckUpdatesQuietly, false);
    const TCheckWay way = checkWay(silent, atstart, settings);
    if (way == TCheckWay::None)
        return kUpdateNotChecked;

    const bool asked = way == TCheckWay::Ask;
    if (asked) {
        const TUpdateQuestionAnswer answer = ui.AskToCheck(settings);
        // Dismissing the question keeps the old settings; any other answer stores what the user
        // set in the dialog.
        if (answer != TUpdateQuestionAnswer::Dismissed) {
            storage.WriteBoolean(UpdateKeys::CheckUpdates, settings.DoChecks);
            storage.WriteBoolean(UpdateKeys::CheckUpdatesQuietly, settings.DoQuietly);
        }
        // Declining still writes the date, so the quiet question does not come back for another 30
        // days.
        if (answer != TUpdateQuestionAnswer::Check) {
            writeLastUpdate(storage);
            return kUpdateNotChecked;
        }
    }

    TSelfUpdater updater(ui, UpdatePublicKey(storage));
    updater.SetInstalledByPackageManager(source.InstalledByPackageManager);
    const int result = updater.DoUpdate(source.Version, source.VersionURL, source.SetupURL,
        source.SpecialParams, source.SetupName, source.ProductURL);
    // The date is written and flushed before any message, including on Installing, when the
    // program is about to end.
    writeLastUpdate(storage);
    storage.Flush();

    // A quiet check at start that did not ask shows nothing on its own.
    if (asked || !silent) {
        if (result == TUpdateResult::UpToDate)
            ui.ShowUpToDate();
        else if (result == TUpdateResult::NotAvailable && updater.VersionFileTooLarge())
            ui.ShowVersionFileTooLarge(kMaxVersionFileBytes);
        else if (result == TUpdateResult::NotAvailable)
            ui.ShowNotAvailable();
    }
    return result;
}

int CheckForUpdate(TSettingsStore &storage, IUpdateUi &ui, bool silent, bool atstart)
{
    const QString program = QCoreApplication::applicationFilePath();
    TUpdateSource source = MakeUpdateSource(ConfiguredUpdateAddress(), program);
    // This field is worked out from the running program's own path, unlike the rest of the source.
    source.InstalledByPackageManager = IsInstalledByPackageManager(program);
    return CheckForUpdate(storage, ui, source, silent, atstart);
}
