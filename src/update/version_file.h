// SPDX-License-Identifier: GPL-3.0-or-later
// The version file on the vendor's web site: plain text, one "name=value"
// pair a line. Besides the newest version and its description it carries the
// SHA-256 of the download and the vendor's signature of both.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The most a version file may hold; a longer answer is not read.
constexpr qint64 kMaxVersionFileBytes = 64 * 1024;
// The most a download may hold when the version file announces no size.
constexpr qint64 kMaxDownloadBytes = 512LL * 1024 * 1024;

class TVersionFile {
public:
    // Lines without "=" and names met again later are ignored (the first one
    // counts); names compare without regard to letter case. Line ends may be
    // LF or CR LF.
    static TVersionFile Parse(const QByteArray &content);

    // The value of name; empty when the file does not name it.
    QString Value(const QString &name) const;

    QString Version() const { return Value(QStringLiteral("version")); }
    QString Description() const { return Value(QStringLiteral("description")); }
    // The download's SHA-256, hexadecimal.
    QString Sha256() const { return Value(QStringLiteral("sha256")); }
    // The Ed25519 signature of UpdateSignedMessage(version, sha256), Base64.
    QString Signature() const { return Value(QStringLiteral("signature")); }
    // The download's size in bytes; -1 when the file gives no positive number.
    qint64 Size() const;
    // The most bytes the download may have: its announced size, and never
    // more than kMaxDownloadBytes. The size is not signed; it only bounds
    // what the signed SHA-256 then checks.
    qint64 DownloadLimit() const;

private:
    QHash<QString, QString> FValues; // by lower-case name
};
