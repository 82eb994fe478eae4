// SPDX-License-Identifier: GPL-3.0-or-later
// A tiny HTTP server on 127.0.0.1 for tests: answers GET requests for the
// paths it was given, optionally in timed blocks so that a download can be
// watched and stopped while it runs. Runs in the test's own event loop.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

class TLocalHttpServer : public QObject {
public:
    struct TResponse {
        int Status = 200;
        QByteArray Body;
        bool AnnounceLength = true;
        // 0 sends the body at once; else in blocks of this size, one every BlockDelayMs,
        // each once the one before has left.
        int BlockSize = 0;
        int BlockDelayMs = 5;
        // Filler bytes sent after Body, generated as they go (needs BlockSize).
        qint64 FillerBytes = 0;
    };

    TLocalHttpServer()
    {
        FServer.listen(QHostAddress::LocalHost);
        connect(&FServer, &QTcpServer::newConnection, this, &TLocalHttpServer::accept);
    }

    // "http://127.0.0.1:<port>/"
    QString BaseUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/").arg(FServer.serverPort());
    }
    void Serve(const QString &path, const TResponse &response) { FResponses[path] = response; }
    void Forget(const QString &path) { FResponses.remove(path); }
    // The paths asked for, in order, without the leading "/".
    QStringList Requests;
    int RequestsFor(const QString &path) const { return int(Requests.count(path)); }
    // Bytes of the answers to path that reached the connection, head included.
    QHash<QString, qint64> SentBytes;

private:
    void accept()
    {
        while (QTcpSocket *socket = FServer.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        }
    }

    void readRequest(QTcpSocket *socket)
    {
        QByteArray &pending = FPending[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = pending.left(pending.indexOf("\r\n")).split(' ');
        FPending.remove(socket);
        const QString path
            = requestLine.size() >= 2 ? QString::fromUtf8(requestLine[1]).mid(1) : QString();
        Requests.append(path);
        connect(socket, &QTcpSocket::bytesWritten, this,
            [this, path](qint64 written) { SentBytes[path] += written; });
        const auto found = FResponses.constFind(path);
        answer(socket, found != FResponses.constEnd() ? *found : TResponse { 404, "not found" });
    }

    static void answer(QTcpSocket *socket, const TResponse &response)
    {
        const qint64 length = response.Body.size() + response.FillerBytes;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.Status)
            + (response.Status == 200 ? " OK" : " Error") + "\r\nConnection: close\r\n";
        if (response.AnnounceLength)
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        socket->write(head + "\r\n");
        if (response.BlockSize <= 0) {
            socket->write(response.Body);
            socket->disconnectFromHost();
            return;
        }
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qint64>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, length, response] {
            if (socket->bytesToWrite() > 0)
                return;
            QByteArray block = response.Body.mid(*sent, response.BlockSize);
            block.append(
                qMin<qint64>(response.BlockSize - block.size(), length - *sent - block.size()),
                'x');
            socket->write(block);
            *sent += block.size();
            if (*sent >= length) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(response.BlockDelayMs);
    }

    QTcpServer FServer;
    QHash<QString, TResponse> FResponses;
    QHash<QTcpSocket *, QByteArray> FPending;
};
