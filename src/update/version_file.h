// SPDX-License-Identifier: GPL-3.0-or-later
// The version file on the vendor's web site: plain text, one "name=value"
// pair a line. Besides the newest version and its description it carries the
// SHA-256 of the download and the vendor's signature of both.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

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

private:
    QHash<QString, QString> FValues; // by lower-case name
};
