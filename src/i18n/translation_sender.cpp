// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/translation_sender.h"

#include "update/update_addresses.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

// Builds one text field of the form. The field name goes into the Content-Disposition header in
// quotes, and the value is sent as UTF-8 bytes.
QHttpPart textPart(const QString &name, const QString &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
        QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    return part;
}

// Only the base name of the path goes into the filename, so the local folders are not sent. The
// content type comes from the extension alone (MatchExtension), without reading the file. An
// unknown extension gets Qt's default type.
QHttpPart filePart(const QString &fileName, const QByteArray &content)
{
    const QString baseName = QFileInfo(fileName).fileName();
    const QString contentType
        = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
        QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(baseName));
    part.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    part.setBody(content);
    return part;
}

} // namespace

// The build-time string is trimmed, so a setting of only spaces counts as empty.
QString ConfiguredTranslationSendAddress()
{
    return QStringLiteral(HL_TRANSLATION_SEND_ADDRESS).trimmed();
}

std::optional<QString> PostLanguageFile(
    const QUrl &url, const TTranslationUpload &upload, int timeoutMs)
{
    // The address is checked before the file is opened, so a refused address reads nothing from
    // disk.
    if (!IsAllowedUpdateAddress(url))
        return std::nullopt;
    QFile file(upload.FileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read at once: the file is small, and the body's length is then known.
    const QByteArray content = file.readAll();

    // The form is created with new. It becomes a child of the reply below and is destroyed with
    // it.
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(textPart(QStringLiteral("type"), upload.Product));
    form->append(textPart(QStringLiteral("version"), upload.Version));
    form->append(textPart(QStringLiteral("language"), upload.Language));
    form->append(filePart(upload.FileName, content));

    // The client is declared before the reply, so the reply is destroyed first when the function
    // returns.
    QNetworkAccessManager client;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // A redirect could lead anywhere, and a POST is not repeated blindly.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(client.post(request, form));
    form->setParent(reply.get());
    // If the reply finished during post, the wait is skipped. Otherwise a local event loop blocks
    // the caller until the reply's finished signal. A transfer timeout also ends the wait, with an
    // error.
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The status is 0 when the reply carries no HTTP status, for example after a network error,
    // and 0 fails the range check. A 204 passes. A 301 fails because redirects are not followed.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
        return std::nullopt;
    return QString::fromUtf8(reply->readAll());
}
