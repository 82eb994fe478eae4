// SPDX-License-Identifier: GPL-3.0-or-later
// The vendor's tool for signing update downloads.
//
//   update_signing keygen <private key file>
//       Makes a new key pair: writes the private key to the file (readable by
//       its owner only; an existing file is never overwritten) and prints the
//       public key, which the program trusts by default (kDefaultUpdatePublicKey).
//   update_signing sign <private key file> <version> <download>
//       Prints the lines of the version file that announce the download:
//       version, sha256, signature and size. Add a "description" line by hand.
//
// Keep the private key out of the source tree.
#include "update/update_integrity.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <sodium.h>

namespace {

int usage()
{
    std::fputs("usage: update_signing keygen <private key file>\n"
               "       update_signing sign <private key file> <version> <download>\n",
        stderr);
    return 2;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "update_signing: %s\n", qPrintable(message));
    return 1;
}

int keygen(const QString &keyFile)
{
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);

    QFile file(keyFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("cannot create %1 (it must not exist yet)").arg(keyFile));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray secret
        = QByteArray(reinterpret_cast<const char *>(secretKey), sizeof secretKey);
    file.write(secret.toBase64() + '\n');
    file.close();
    sodium_memzero(secretKey, sizeof secretKey);

    const QByteArray pub = QByteArray(reinterpret_cast<const char *>(publicKey), sizeof publicKey);
    std::printf("%s\n", pub.toBase64().constData());
    return 0;
}

int sign(const QString &keyFile, const QString &version, const QString &download)
{
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(keyFile));
    const QByteArray secret = QByteArray::fromBase64(file.readAll().trimmed());
    if (secret.size() != crypto_sign_SECRETKEYBYTES)
        return fail(QStringLiteral("%1 holds no private key").arg(keyFile));

    const QString sha256 = FileSha256(download);
    if (sha256.isEmpty())
        return fail(QStringLiteral("cannot read %1").arg(download));
    const QByteArray message = UpdateSignedMessage(version, sha256);
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr,
        reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
        reinterpret_cast<const unsigned char *>(secret.constData()));

    const QByteArray encoded
        = QByteArray(reinterpret_cast<const char *>(signature), sizeof signature).toBase64();
    std::printf("version=%s\nsha256=%s\nsignature=%s\nsize=%lld\n", qPrintable(version),
        qPrintable(sha256), encoded.constData(),
        static_cast<long long>(QFileInfo(download).size()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!InitSodium())
        return fail(QStringLiteral("libsodium cannot be used"));
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command == QLatin1String("keygen") && argc == 3)
        return keygen(QString::fromLocal8Bit(argv[2]));
    if (command == QLatin1String("sign") && argc == 5)
        return sign(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
            QString::fromLocal8Bit(argv[4]));
    return usage();
}
