// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/working_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>

namespace {

std::filesystem::path toPath(const QString &name)
{
    return std::filesystem::path(name.toStdU16String());
}

} // namespace

QString WorkingName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return fileName + QStringLiteral(".~");
    return fileName.left(fileName.size() - suffix.size()) + QLatin1Char('~') + suffix;
}

bool ReplaceFile(const QString &source, const QString &destination)
{
    std::error_code error;
    std::filesystem::rename(toPath(source), toPath(destination), error);
    return !error;
}

bool CopyToNewFile(const QString &source, const QString &destination)
{
    if (QFileInfo::exists(destination))
        return false;
    const QString partial = destination + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return false;
    // Renaming onto a name that appeared meanwhile must not replace it.
    std::error_code error;
    std::filesystem::create_hard_link(toPath(partial), toPath(destination), error);
    if (error) {
        QFile::remove(partial);
        return false;
    }
    QFile::remove(partial);
    return true;
}

bool KeepAside(const QString &source, const QString &destination)
{
    std::error_code error;
    std::filesystem::create_hard_link(toPath(source), toPath(destination), error);
    return !error || QFile::copy(source, destination);
}

bool MoveToTrash(const QString &fileName)
{
    // The desktop's trash is made on first use; Qt needs the folder to exist
    // or it falls back to a folder relative to the working directory.
    const QString trash
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    QDir().mkpath(trash + QStringLiteral("/files"));
    QDir().mkpath(trash + QStringLiteral("/info"));
    return QFile::moveToTrash(fileName) || QFile::remove(fileName);
}
