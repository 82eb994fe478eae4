// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kFileMode = S_IRUSR | S_IWUSR;
constexpr mode_t kFolderMode = S_IRWXU;

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

// Makes path and its missing parents (with the usual rights): 0 or an errno.
int makeFolder(const QByteArray &path, mode_t mode, bool &made)
{
    if (::mkdir(path.constData(), mode) == 0) {
        made = true;
        return 0;
    }
    struct stat status;
    if (errno == EEXIST)
        return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    const qsizetype slash = path.lastIndexOf('/');
    if (errno != ENOENT || slash <= 0)
        return errno;
    bool parentMade = false;
    if (const int code = makeFolder(path.left(slash), 0777, parentMade))
        return code;
    if (::mkdir(path.constData(), mode) != 0)
        return errno;
    made = true;
    return 0;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QString SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool MakePrivatePath(const QString &folder, QString *error)
{
    const QByteArray path = nativePath(QDir::cleanPath(QDir(folder).absolutePath()));
    bool made = false;
    if (const int code = makeFolder(path, kFolderMode, made)) {
        setError(error, SystemErrorText(code));
        return false;
    }
    // mkdir applies the umask; chmod gives the exact mode afterwards (the
    // umask only ever takes rights away, so nobody else could enter meanwhile).
    if (made)
        ::chmod(path.constData(), kFolderMode);
    return true;
}

bool TightenPermissions(const QString &path)
{
    struct stat status;
    const QByteArray native = nativePath(path);
    if (::lstat(native.constData(), &status) != 0 || S_ISLNK(status.st_mode))
        return true;
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return true;
    return ::chmod(native.constData(), status.st_mode & 07700) == 0;
}

bool CreatePrivateFile(const QString &fileName, QString *error)
{
    const int fd = ::open(
        nativePath(fileName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        setError(error, SystemErrorText(errno));
        return false;
    }
    // A umask wider than 0177 would leave the owner without a right he needs.
    ::fchmod(fd, kFileMode);
    ::close(fd);
    return true;
}

bool SyncFolder(const QString &folder)
{
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems (network shares) refuse to sync a folder; nothing more can be done there.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

void RemoveWithJournal(const QString &fileName)
{
    QFile::remove(fileName);
    QFile::remove(fileName + QStringLiteral("-journal"));
}
