// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/program_replacement.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// pkexec's exit codes when the authorisation was dismissed or refused.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

// These are the 0755 rights: read, write and execute for the owner, and read and execute for group
// and others. They are used only when dest does not exist yet.
constexpr QFileDevice::Permissions kExecutablePermissions = QFileDevice::ReadOwner
    | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
    | QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::ExeOther;

// The file a link points to, so that the link itself stays in place.
QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    // canonicalFilePath is empty for a missing file, so a new dest keeps its absolute name
    // instead.
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

bool copyContent(QFile &from, QSaveFile &to)
{
    // The copy moves 64 KiB at a time, so a large download never sits in memory whole.
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = from.read(block.data(), block.size());
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        // A short write counts as a failure. The caller then cancels the save file, which leaves
        // dest untouched.
        if (to.write(block.constData(), read) != read)
            return false;
    }
}

} // namespace

bool CanReplaceDirectly(const QString &path)
{
    const QFileInfo target(resolvedPath(path));
    // Only the folder is asked about, because QSaveFile writes a temporary file beside the target
    // and renames it over the target, and both steps need a writable folder.
    return QFileInfo(target.absolutePath()).isWritable();
}

bool ReplaceFileDirectly(const QString &source, const QString &dest)
{
    const QString target = resolvedPath(dest);
    const QFileDevice::Permissions permissions
        = QFile::exists(target) ? QFile::permissions(target) : kExecutablePermissions;
    QFile from(source);
    QSaveFile to(target);
    // With the fallback off, QSaveFile cannot write straight into dest when it fails to make its
    // temporary file. A failed copy therefore never leaves dest half written.
    to.setDirectWriteFallback(false);
    if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly))
        return false;
    if (!copyContent(from, to)) {
        to.cancelWriting();
        return false;
    }
    // The permissions were read before the rename and are set again after commit, because the
    // renamed file is a different file from the old dest.
    return to.commit() && QFile::setPermissions(target, permissions);
}

TCommand ElevatedCopyCommand(
    const QString &source, const QString &dest, const QStringList &programFolders)
{
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"), programFolders);
    const QString install
        = QStandardPaths::findExecutable(QStringLiteral("install"), programFolders);
    // An empty command makes ReplaceFileElevated return Refused without running anything.
    if (pkexec.isEmpty() || install.isEmpty())
        return {};
    // install removes the old file before writing, so a running program is no obstacle.
    return { pkexec,
        { install, QStringLiteral("-m"), QStringLiteral("0755"), QStringLiteral("-T"),
            QFileInfo(source).absoluteFilePath(), resolvedPath(dest) } };
}

TCopyAttempt ReplaceFileElevated(
    const QString &source, const QString &dest, const QStringList &programFolders)
{
    const TCommand command = ElevatedCopyCommand(source, dest, programFolders);
    if (command.Program.isEmpty())
        return TCopyAttempt::Refused;
    // QProcess::execute blocks until pkexec ends. A negative code (failed to start or crashed) is
    // treated like a refusal, so CopyMe does not try again.
    const int exitCode = QProcess::execute(command.Program, command.Arguments);
    if (exitCode == 0)
        return TCopyAttempt::Copied;
    if (exitCode == kPkexecDismissed || exitCode == kPkexecNotAuthorized || exitCode < 0)
        return TCopyAttempt::Refused;
    // Any other non-zero exit code is a failed copy, which CopyMe may try again.
    return TCopyAttempt::Failed;
}
