// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/installer_language.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

// Trims the name, lower-cases it and turns each remaining space into a hyphen; inner runs of
// spaces are kept, so "My  App" gives "my--app".
QString ApplicationFolderName(const QString &appName)
{
    return appName.trimmed().toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

QStringList InstallerSettingsFileCandidates(const QString &appName)
{
    const QString folder = ApplicationFolderName(appName);
    // A blank application name yields no candidates at all, rather than paths ending in
    // "//installer.ini".
    if (folder.isEmpty())
        return {};
    const QString userFolder
        = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QStringList files;
    for (const QString &base :
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        // The user's writable config folder is skipped; both sides go through cleanPath, so a
        // trailing slash or doubled separator still matches.
        if (QDir::cleanPath(base) == QDir::cleanPath(userFolder))
            continue;
        files.append(base + QLatin1Char('/') + folder + QStringLiteral("/installer.ini"));
    }
    return files;
}

std::optional<int> FindInstallerLocaleId(const QString &iniText)
{
    const QString key = QStringLiteral("Installer Language");
    for (const QString &line : iniText.split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Only a line whose text before its first '=' equals the key counts; trimmed() also strips
        // a trailing '\r' from CRLF text.
        if (equals < 0 || line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        bool isNumber = false;
        const int id = line.mid(equals + 1).trimmed().toInt(&isNumber);
        // The first matching line decides even when its value is not a number, so a later line
        // with the same key is never read.
        return isNumber ? std::optional<int>(id) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> ReadInstallerLocaleId(const QString &appName)
{
    for (const QString &path : InstallerSettingsFileCandidates(appName)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The first file that opens decides, even when it lacks the key; later folders are not
        // tried.
        return FindInstallerLocaleId(QString::fromUtf8(file.readAll()));
    }
    return std::nullopt;
}
