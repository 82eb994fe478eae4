// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/setup_start.h"

#include "update/program_replacement.h"
#include "update/self_updater.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {

constexpr int kCopyTries = 4;
// The old program is still ending when the new one starts; the pauses give it time.
constexpr int kPauseBeforeCopyMs = 1000;
constexpr int kPauseBeforeStartMs = 500;

} // namespace

bool TSelfUpdater::CopyMe(const QString &source, const QString &dest)
{
    // The way to copy is chosen once; every try uses the same way.
    const bool direct = CanReplaceDirectly(dest);
    for (int attempt = 0; attempt < kCopyTries; ++attempt) {
        // The pause comes before every try, the first included, so the old program has had time to
        // end before anything is written.
        QThread::msleep(kPauseBeforeCopyMs);
        if (direct) {
            if (ReplaceFileDirectly(source, dest))
                return true;
            continue;
        }
        switch (ReplaceFileElevated(source, dest)) {
        case TCopyAttempt::Copied:
            return true;
        case TCopyAttempt::Refused:
            // A refusal ends at once, so the user is not asked for the password again.
            return false;
        case TCopyAttempt::Failed:
            break;
        }
    }
    return false;
}

bool TSelfUpdater::StartMe(const QString &location)
{
    QThread::msleep(kPauseBeforeStartMs);
    if (!QFile::exists(location))
        return false;
    return QProcess::startDetached(location, {});
}

bool RunSetupStart(
    const QStringList &arguments, const QString &ownProgram, const QString &packageListFolder)
{
    // The first entry is the program's own name, so exactly three entries means the program,
    // "setup" and the installed name.
    if (arguments.size() != 3 || arguments.at(1) != QLatin1String("setup"))
        return false;
    // A full name, so that nothing is looked up on the PATH.
    const QString installed = QFileInfo(arguments.at(2)).absoluteFilePath();
    // This is tested here as well, so the setup start never overwrites a file that the package
    // manager owns, whatever it was started with.
    if (IsInstalledByPackageManager(installed, packageListFolder))
        return false;
    // StartMe runs only when the copy succeeded.
    return TSelfUpdater::CopyMe(ownProgram, installed) && TSelfUpdater::StartMe(installed);
}
