// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/http_transfer.h"

#include "update/update_addresses.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

QNetworkRequest makeRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

// A redirect to an address updates may not come from ends the request.
void checkRedirects(QNetworkReply *reply)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (IsAllowedUpdateAddress(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
}

void waitUntilFinished(QNetworkReply *reply)
{
    if (reply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

std::optional<QByteArray> HttpGetText(const QUrl &url, int timeoutMs)
{
    if (!IsAllowedUpdateAddress(url))
        return std::nullopt;
    QNetworkAccessManager client;
    QNetworkRequest request = makeRequest(url);
    request.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply> reply(client.get(request));
    checkRedirects(reply.get());
    waitUntilFinished(reply.get());
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return reply->readAll();
}

TDownloadOutcome HttpDownload(const QUrl &url, QIODevice &target, const TDownloadBlockProc &onBlock)
{
    if (!IsAllowedUpdateAddress(url))
        return TDownloadOutcome::Failed;
    QNetworkAccessManager client;
    std::unique_ptr<QNetworkReply> reply(client.get(makeRequest(url)));
    checkRedirects(reply.get());

    bool stopped = false;
    bool writeFailed = false;
    qint64 received = 0;
    const auto saveReceived = [&] {
        const QByteArray block = reply->readAll();
        // The body of an error or redirect answer is no part of the download.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (block.isEmpty() || stopped || writeFailed || status >= 300)
            return;
        if (target.write(block) != block.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        received += block.size();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!onBlock(received, length.isValid() ? length.toLongLong() : -1)) {
            stopped = true;
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), saveReceived);
    waitUntilFinished(reply.get());

    if (stopped)
        return TDownloadOutcome::Stopped;
    if (reply->error() == QNetworkReply::NoError)
        saveReceived();
    if (writeFailed || reply->error() != QNetworkReply::NoError)
        return TDownloadOutcome::Failed;
    return TDownloadOutcome::Completed;
}
