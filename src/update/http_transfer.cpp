// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/http_transfer.h"

#include "update/update_addresses.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <functional>
#include <memory>

namespace {

QNetworkRequest makeRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // With this policy Qt waits for redirectAllowed before it follows a redirect, so
    // checkRedirects decides each step.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    return request;
}

// A redirect to an address updates may not come from ends the request.
void checkRedirects(QNetworkReply *reply)
{
    // Each redirect target is checked with the same rule as the first address. An abort ends the
    // reply with an error, which both callers report as failure.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (IsAllowedUpdateAddress(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
}

int statusOf(const QNetworkReply *reply)
{
    // 0 while no HTTP status has arrived, so such a reply counts as below 300.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// Calls tooLong once when a successful answer announces a body longer than
// maxBytes, before any of it is read.
void checkAnnouncedLength(
    QNetworkReply *reply, qint64 maxBytes, const std::function<void()> &tooLong)
{
    // metaDataChanged fires when headers arrive, including those of each redirect. The status
    // check ignores the length a redirect or error answer announces.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [=] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (statusOf(reply) < 300 && length.isValid() && length.toLongLong() > maxBytes)
            tooLong();
    });
}

void waitUntilFinished(QNetworkReply *reply)
{
    if (reply->isFinished())
        return;
    // The local loop blocks the caller while still delivering the reply's signals. The redirect,
    // header and readyRead handlers all run inside exec().
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

std::optional<QByteArray> HttpGetText(
    const QUrl &url, int timeoutMs, qint64 maxBytes, bool *tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    // The first address is checked before any request is made.
    if (!IsAllowedUpdateAddress(url))
        return std::nullopt;
    QNetworkAccessManager client;
    QNetworkRequest request = makeRequest(url);
    // The transfer is aborted with an error once no data has moved for timeoutMs.
    request.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply> reply(client.get(request));
    checkRedirects(reply.get());

    // Read as it comes, so that an endless answer is never held in memory.
    QByteArray body;
    bool over = false;
    // Both limits use stop: a too-long announced length and a body that grows past maxBytes.
    const auto stop = [&] {
        over = true;
        reply->abort();
    };
    const auto take = [&] {
        if (over)
            return;
        const QByteArray block = reply->readAll();
        // The block is read first, so the answer of a redirect or error is drained and dropped.
        if (statusOf(reply.get()) >= 300)
            return; // an error or redirect answer is no part of the body
        // Example: maxBytes 1000, body 900 and a block of 200 make 1100, so the reply is aborted
        // and nothing of the block is kept.
        if (body.size() + block.size() > maxBytes)
            return stop();
        body += block;
    };
    checkAnnouncedLength(reply.get(), maxBytes, stop);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take);
    waitUntilFinished(reply.get());
    // Reads whatever is still buffered when the reply finishes.
    if (!over && reply->error() == QNetworkReply::NoError)
        take();
    if (tooLarge)
        *tooLarge = over;
    // An abort from a redirect check or a timeout leaves an error, so a partial body is never
    // returned.
    if (over || reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return body;
}

TDownloadOutcome HttpDownload(
    const QUrl &url, QIODevice &target, qint64 maxBytes, const TDownloadBlockProc &onBlock)
{
    if (!IsAllowedUpdateAddress(url))
        return TDownloadOutcome::Failed;
    QNetworkAccessManager client;
    std::unique_ptr<QNetworkReply> reply(client.get(makeRequest(url)));
    checkRedirects(reply.get());

    // The three flags record why the reply was aborted. They are reported in the order Stopped,
    // TooLarge, Failed.
    bool stopped = false;
    bool writeFailed = false;
    bool over = false;
    qint64 received = 0;
    const auto stopOver = [&] {
        over = true;
        reply->abort();
    };
    const auto saveReceived = [&] {
        const QByteArray block = reply->readAll();
        // The body of an error or redirect answer is no part of the download.
        if (block.isEmpty() || stopped || writeFailed || over || statusOf(reply.get()) >= 300)
            return;
        if (received + block.size() > maxBytes)
            return stopOver();
        // A short write counts as a failure, and the reply is aborted.
        if (target.write(block) != block.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        received += block.size();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // onBlock gets the bytes saved so far and the announced length, or -1 without one.
        // Returning false stops the download.
        if (!onBlock(received, length.isValid() ? length.toLongLong() : -1)) {
            stopped = true;
            reply->abort();
        }
    };
    checkAnnouncedLength(reply.get(), maxBytes, stopOver);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), saveReceived);
    waitUntilFinished(reply.get());

    // Checked first because the abort that stopped the reply also left an error.
    if (stopped)
        return TDownloadOutcome::Stopped;
    // Saves whatever is still buffered after the reply finished.
    if (!over && reply->error() == QNetworkReply::NoError)
        saveReceived();
    if (over)
        return TDownloadOutcome::TooLarge;
    if (writeFailed || reply->error() != QNetworkReply::NoError)
        return TDownloadOutcome::Failed;
    return TDownloadOutcome::Completed;
}
