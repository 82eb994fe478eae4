// SPDX-License-Identifier: GPL-3.0-or-later
// Sends a language file that a user made to the address the build names, so
// that it can be shipped with a later release.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The address that receives language files, from the build setting
// HL_TRANSLATION_SEND_ADDRESS; empty when the build has none, and then a
// translation is only saved to a file the user can send.
QString ConfiguredTranslationSendAddress();
// Where a user can send a language file by e-mail when the upload fails.
inline const QString kTranslationSupportEmail = QStringLiteral("support@hearthledger.example");

struct TTranslationUpload {
    QString Product; // the product code, sent as "type"
    QString Version; // the program version
    QString Language; // the language code of the file
    QString FileName; // the language file to send
};

// POSTs the upload as multipart/form-data ("type", "version", "language" and
// the file part "file") to url and waits for the answer. The server's reply
// as text; nothing when the address is not allowed (HTTPS, or plain HTTP to
// the machine itself), the file cannot be read, the request fails or the
// server answers with an error status, or when nothing arrives for timeoutMs.
std::optional<QString> PostLanguageFile(
    const QUrl &url, const TTranslationUpload &upload, int timeoutMs = 30000);
