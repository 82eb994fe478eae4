// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/working_names.h"

#include <QFileInfo>

#include <filesystem>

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
    std::filesystem::rename(std::filesystem::path(source.toStdU16String()),
        std::filesystem::path(destination.toStdU16String()), error);
    return !error;
}
