// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/version_file.h"

#include <QList>

TVersionFile TVersionFile::Parse(const QByteArray &content)
{
    TVersionFile file;
    const QList<QByteArray> lines = content.split('\n');
    for (QByteArray line : lines) {
        // Chopping a trailing CR makes CR LF files give the same values as LF files.
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype equals = line.indexOf('=');
        // -1 (no "=") and 0 (empty name) both skip the line. Only the first "=" splits, so a value
        // may itself contain "=".
        if (equals <= 0)
            continue;
        const QString name = QString::fromUtf8(line.left(equals)).toLower();
        // Only the name's case is folded; the value is kept as written.
        if (!file.FValues.contains(name))
            file.FValues.insert(name, QString::fromUtf8(line.mid(equals + 1)));
    }
    return file;
}

QString TVersionFile::Value(const QString &name) const { return FValues.value(name.toLower()); }

qint64 TVersionFile::Size() const
{
    bool ok = false;
    const qint64 size = Value(QStringLiteral("size")).trimmed().toLongLong(&ok);
    // A missing, non-numeric, zero or negative size all become -1.
    return ok && size > 0 ? size : -1;
}

qint64 TVersionFile::DownloadLimit() const
{
    const qint64 size = Size();
    // An announced 10 MB gives 10 MB; no size, or one above the cap, gives kMaxDownloadBytes.
    return size > 0 ? qMin(size, kMaxDownloadBytes) : kMaxDownloadBytes;
}
