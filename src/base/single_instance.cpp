// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// Each of the three waits in NotifyRunningInstance (connect, write, disconnect) gets this limit on
// its own, so one notification can take up to three times as long.
constexpr int kTimeoutMs = 2000;

} // namespace

TSingleInstance::TSingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
    , FKey(key)
{
}

// Closing the server and releasing the lock lets a later start take the lock; FServer itself is a
// child of this object and is deleted with it.
TSingleInstance::~TSingleInstance()
{
    if (FServer)
        FServer->close();
    if (FLock)
        FLock->unlock();
}

QString TSingleInstance::KeyForSettingsFile(const QString &settingsFile)
{
    // cleanPath first, so "a//b" and "a/b" give one key; only the first 16 hex digits of the hash
    // are kept, which keeps the socket and lock names short.
    const QByteArray hash = QCryptographicHash::hash(
        QDir::cleanPath(settingsFile).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("hearthledger-lite-") + QString::fromLatin1(hash.toHex().left(16));
}

bool TSingleInstance::TryAcquire()
{
    FLock = std::make_unique<QLockFile>(
        QDir::tempPath() + QLatin1Char('/') + FKey + QStringLiteral(".lock"));
    // A lock whose process is gone is stale at once; a live one never is.
    FLock->setStaleLockTime(0);
    // tryLock waits up to 100 ms; on failure FLock is left null, so the destructor unlocks
    // nothing.
    if (!FLock->tryLock(100)) {
        FLock.reset();
        return false;
    }
    // We hold the lock, so a socket left by a crashed instance is dead.
    QLocalServer::removeServer(FKey);
    FServer = new QLocalServer(this);
    // Only the same user can connect to the socket.
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::readConnection);
    FServer->listen(FKey);
    return true;
}

bool TSingleInstance::NotifyRunningInstance(const QStringList &arguments)
{
    QLocalSocket socket;
    socket.connectToServer(FKey);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    // The list is written with the QDataStream operator that readConnection reads it back with.
    stream << arguments;
    socket.write(message);
    const bool written = socket.waitForBytesWritten(kTimeoutMs);
    // Hanging up tells the receiver that the message is complete; readConnection waits for this
    // before it reads.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kTimeoutMs);
    // True means the bytes left this side, not that the receiver acted on them.
    return written;
}

void TSingleInstance::readConnection()
{
    // One newConnection signal may stand for several pending sockets, so every one is taken.
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        // The whole message is there once the sender has hung up.
        auto deliver = [this, socket] {
            QDataStream stream(socket->readAll());
            QStringList arguments;
            stream >> arguments;
            socket->deleteLater();
            emit MessageReceived(arguments);
        };
        // A sender that has already hung up is read at once; otherwise reading waits for its
        // disconnected signal.
        if (socket->state() == QLocalSocket::UnconnectedState)
            deliver();
        else
            connect(socket, &QLocalSocket::disconnected, this, deliver);
    }
}
