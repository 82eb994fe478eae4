// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/installation_kind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// Every path this program counts as package-managed is compared against this package's own dpkg
// file lists, and against no other package's.
const QString kPackageName = QStringLiteral("hearthledger-lite");

bool inSystemFolder(const QString &path)
{
    // This test comes before the loop because "/usr/local/" also starts with "/usr/". A program
    // there counts as not being in a system folder.
    if (path.startsWith(QLatin1String("/usr/local/")))
        return false;
    for (const char *folder : { "/usr/", "/bin/", "/sbin/", "/lib/", "/snap/", "/app/" }) {
        if (path.startsWith(QLatin1String(folder)))
            return true;
    }
    return false;
}

// dpkg names the list "<package>.list", or "<package>:<architecture>.list".
bool listedByOurPackage(const QStringList &paths, const QString &packageListFolder)
{
    const QDir folder(packageListFolder);
    // Both patterns are read, so a list named with or without an architecture suffix is found, and
    // several lists may be searched.
    const QStringList lists = folder.entryList(
        { kPackageName + QStringLiteral(".list"), kPackageName + QStringLiteral(":*.list") },
        QDir::Files);
    for (const QString &name : lists) {
        QFile list(folder.filePath(name));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        while (!list.atEnd()) {
            const QString line = QString::fromUtf8(list.readLine()).trimmed();
            // Each line is trimmed, so the trailing newline does not stop an exact match against
            // the given or the resolved name.
            if (paths.contains(line))
                return true;
        }
    }
    return false;
}

} // namespace

bool IsInstalledByPackageManager(const QString &program, const QString &packageListFolder)
{
    const QFileInfo info(program);
    const QString given = QDir::cleanPath(info.absoluteFilePath());
    // A missing program has no canonical name, so the cleaned absolute name stands in for it. Both
    // the link and its target are tested. For example, /home/u/bin/hl linking to /usr/bin/hl
    // counts as package-managed.
    const QString real = info.exists() ? info.canonicalFilePath() : given;
    return inSystemFolder(real) || inSystemFolder(given)
        || listedByOurPackage({ given, real }, packageListFolder);
}
