// SPDX-License-Identifier: GPL-3.0-or-later
#include "maintenance/working_names.h"

#include "base/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

void setError(QString *error, int code)
{
    if (error)
        *error = SystemErrorText(code);
}

int renameNoReplace(const char *from, const char *to)
{
#ifdef RENAME_NOREPLACE
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
    errno = ENOSYS;
    return -1;
#endif
}

void syncFolderOf(const QString &fileName) { SyncFolder(QFileInfo(fileName).absolutePath()); }

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Copies the bytes of source into the new file target: 0, or the errno of
// the step that failed.
int copyBytes(const QString &source, const QString &target)
{
    const int in = ::open(nativePath(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(
        nativePath(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return code;
    }
    ::fchmod(out, S_IRUSR | S_IWUSR);
    std::vector<char> buffer(1 << 20);
    int code = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            code = errno;
        if (got <= 0)
            break;
        if (!writeAll(out, buffer.data(), got)) {
            code = errno;
            break;
        }
    }
    // The copy must be on disk before a name says it is complete.
    if (code == 0 && ::fsync(out) != 0)
        code = errno;
    if (::close(out) != 0 && code == 0)
        code = errno;
    ::close(in);
    return code;
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat first;
    struct stat second;
    return ::stat(nativePath(a).constData(), &first) == 0
        && ::stat(nativePath(b).constData(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

} // namespace

TPlacementCalls &PlacementCalls()
{
    static TPlacementCalls calls { ::link, renameNoReplace };
    return calls;
}

QString WorkingName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return fileName + QStringLiteral(".~");
    return fileName.left(fileName.size() - suffix.size()) + QLatin1Char('~') + suffix;
}

QString IncomingName(const QString &fileName) { return WorkingName(fileName) + QLatin1Char('_'); }

// The name TDatabase gives the copy it writes while a password changes.
QString PasswordWorkingName(const QString &fileName) { return fileName + QStringLiteral(".hlnew"); }

QString PartialName(const QString &fileName) { return fileName + QStringLiteral(".part"); }

bool ReplaceFile(const QString &source, const QString &destination, QString *error)
{
    if (::rename(nativePath(source).constData(), nativePath(destination).constData()) != 0) {
        setError(error, errno);
        return false;
    }
    syncFolderOf(destination);
    return true;
}

bool PlaceNewFile(const QString &source, const QString &destination, QString *error)
{
    const QByteArray from = nativePath(source);
    const QByteArray to = nativePath(destination);
    TPlacementCalls &calls = PlacementCalls();
    if (calls.Link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        syncFolderOf(destination);
        return true;
    }
    if (errno == EEXIST) {
        setError(error, EEXIST);
        return false;
    }
    // No hard links here (FAT, many network shares): a rename that refuses
    // to replace, or where even that is missing, a look before the rename.
    if (calls.RenameNoReplace(from.constData(), to.constData()) == 0) {
        syncFolderOf(destination);
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) {
        setError(error, errno);
        return false;
    }
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
        setError(error, EEXIST);
        return false;
    }
    return ReplaceFile(source, destination, error);
}

bool CopyToPartialFile(const QString &source, const QString &destination, QString *error)
{
    const QString partial = PartialName(destination);
    QFile::remove(partial);
    if (const int code = copyBytes(source, partial)) {
        setError(error, code);
        QFile::remove(partial);
        return false;
    }
    return true;
}

bool CopyToNewFile(const QString &source, const QString &destination, QString *error)
{
    if (QFileInfo::exists(destination)) {
        setError(error, EEXIST);
        return false;
    }
    if (!CopyToPartialFile(source, destination, error))
        return false;
    const QString partial = PartialName(destination);
    if (!PlaceNewFile(partial, destination, error)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

bool KeepAside(const QString &source, const QString &destination)
{
    if (PlacementCalls().Link(nativePath(source).constData(), nativePath(destination).constData())
        == 0)
        return true;
    return CopyToNewFile(source, destination);
}

bool MoveToTrash(const QString &fileName)
{
    // The desktop's trash is made on first use; Qt needs the folder to exist
    // or it falls back to a folder relative to the working directory.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Trash");
    MakePrivatePath(trash + QStringLiteral("/files"));
    MakePrivatePath(trash + QStringLiteral("/info"));
    return QFile::moveToTrash(fileName) || QFile::remove(fileName);
}

bool RecoverWorkingFiles(const QString &fileName)
{
    const QString aside = WorkingName(fileName);
    const QString incoming = IncomingName(fileName);
    const QString rekeyed = PasswordWorkingName(fileName);
    // A partial name never holds a whole file: it goes in every case.
    for (const QString &name : { aside, incoming, rekeyed })
        RemoveWithJournal(PartialName(name));

    if (!QFileInfo::exists(fileName)) {
        // A restore stopped before its backup took the missing file's place;
        // else the old file that a restore kept aside. Both exist only whole.
        for (const QString &candidate : { incoming, aside }) {
            if (QFileInfo(candidate).isFile() && ReplaceFile(candidate, fileName))
                break;
        }
        if (!QFileInfo::exists(fileName))
            return false;
    }
    // The budget file is whole: a stopped restore or compaction did not
    // happen, or happened and only its clean-up is left.
    RemoveWithJournal(incoming);
    if (QFileInfo::exists(aside)) {
        if (sameFile(aside, fileName))
            RemoveWithJournal(aside);
        else
            MoveToTrash(aside);
        QFile::remove(aside + QStringLiteral("-journal"));
    }
    // A password change that did not finish: the file keeps its old key, and
    // its re-keyed copy (plain, when the password was being removed) goes.
    RemoveWithJournal(rekeyed);
    return true;
}
