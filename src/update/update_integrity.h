// SPDX-License-Identifier: GPL-3.0-or-later
// The checks a downloaded update passes before it is started: its SHA-256
// equals the one the version file announces, and the vendor's Ed25519
// signature of version and hash is good for the vendor's public key.
#pragma once

#include <QByteArray>
#include <QString>

class TVersionFile;

// The vendor's public key the program trusts by default (Base64 of 32 bytes).
// The private key is kept by the vendor, never in the sources.
inline const QString kDefaultUpdatePublicKey
    = QStringLiteral("/67rPs4zTWOssJAla2BLVW+yhJkhEmF1r2uW4sYTIfk=");

// What the vendor signs: the version bound to the download's hash, so that an
// older signed download cannot be announced as a newer version.
QByteArray UpdateSignedMessage(const QString &version, const QString &sha256Hex);

// The SHA-256 of a file's content in lower-case hexadecimal; empty when the
// file cannot be read.
QString FileSha256(const QString &path);

// True when signatureBase64 is the Ed25519 signature of message by the key
// publicKeyBase64; false for anything malformed.
bool VerifyEd25519(
    const QByteArray &message, const QString &signatureBase64, const QString &publicKeyBase64);

enum class TDownloadCheck { Passed, WrongHash, BadSignature };

// Checks the downloaded file at path against what the version file announced.
TDownloadCheck CheckDownload(
    const QString &path, const TVersionFile &announced, const QString &publicKeyBase64);

// Initialises libsodium once; false when it cannot be used.
bool InitSodium();
