// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/update_integrity.h"

#include "update/version_file.h"

#include <QFile>

#include <optional>
#include <sodium.h>

namespace {

std::optional<QByteArray> decodeBase64(const QString &text, qsizetype expectedSize)
{
    // Decoding errors abort instead of being skipped. The size check then rejects a signature or
    // key of the wrong length before libsodium reads it.
    const auto decoded = QByteArray::fromBase64Encoding(
        text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != expectedSize)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

bool InitSodium()
{
    // The function-local static runs sodium_init only once, and later calls reuse its result.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray UpdateSignedMessage(const QString &version, const QString &sha256Hex)
{
    // The hash is trimmed and lower-cased, so the same hash written in upper case yields the same
    // signed message.
    return QByteArrayLiteral("hearthledger-lite update\nversion=") + version.toUtf8()
        + QByteArrayLiteral("\nsha256=") + sha256Hex.trimmed().toLower().toLatin1() + '\n';
}

QString FileSha256(const QString &path)
{
    QFile file(path);
    if (!InitSodium() || !file.open(QIODevice::ReadOnly))
        return {};
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(block.data(), block.size());
        if (read < 0)
            return {};
        if (read == 0)
            break;
        crypto_hash_sha256_update(
            &state, reinterpret_cast<const unsigned char *>(block.constData()), quint64(read));
    }
    QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
    crypto_hash_sha256_final(&state, reinterpret_cast<unsigned char *>(digest.data()));
    // toHex gives lower-case hex, which matches the lower-cased announced hash in CheckDownload.
    return QString::fromLatin1(digest.toHex());
}

bool VerifyEd25519(
    const QByteArray &message, const QString &signatureBase64, const QString &publicKeyBase64)
{
    const auto signature = decodeBase64(signatureBase64, crypto_sign_BYTES);
    const auto publicKey = decodeBase64(publicKeyBase64, crypto_sign_PUBLICKEYBYTES);
    if (!InitSodium() || !signature || !publicKey)
        return false;
    // crypto_sign_verify_detached returns 0 only when the signature is valid for this exact
    // message and key.
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char *>(signature->constData()),
               reinterpret_cast<const unsigned char *>(message.constData()),
               quint64(message.size()),
               reinterpret_cast<const unsigned char *>(publicKey->constData()))
        == 0;
}

TDownloadCheck CheckDownload(
    const QString &path, const TVersionFile &announced, const QString &publicKeyBase64)
{
    const QString announcedHash = announced.Sha256().trimmed().toLower();
    const QString actualHash = FileSha256(path);
    // The hash is checked first, so an unreadable or altered file fails before the signature is
    // looked at. The signed message is built from the announced hash, which equals the file's own
    // hash at this point.
    if (actualHash.isEmpty() || actualHash != announcedHash)
        return TDownloadCheck::WrongHash;
    const QByteArray message = UpdateSignedMessage(announced.Version(), announcedHash);
    if (!VerifyEd25519(message, announced.Signature(), publicKeyBase64))
        return TDownloadCheck::BadSignature;
    return TDownloadCheck::Passed;
}
