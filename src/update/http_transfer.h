// SPDX-License-Identifier: GPL-3.0-or-later
// The two requests of an update: the version file into memory and the
// download into a file. Each runs from a fresh client and waits in a local
// event loop, so the windows keep working meanwhile. Redirects are followed
// only to addresses that IsAllowedUpdateAddress accepts.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QIODevice;

// The body of a successful GET; nothing on any error, when no data arrived
// for timeoutMs milliseconds, or when the body is longer than maxBytes: then
// tooLarge is set and the transfer ends as soon as that shows.
std::optional<QByteArray> HttpGetText(
    const QUrl &url, int timeoutMs, qint64 maxBytes, bool *tooLarge = nullptr);

enum class TDownloadOutcome { Completed, Stopped, TooLarge, Failed };

// Called after each received block with the bytes received so far and the
// announced length (-1 when none); returns false to stop the download.
using TDownloadBlockProc = std::function<bool(qint64 received, qint64 total)>;

// GETs url into target, which is open for writing. A body longer than
// maxBytes ends the transfer as soon as that shows (TooLarge); target then
// holds no more than maxBytes.
TDownloadOutcome HttpDownload(
    const QUrl &url, QIODevice &target, qint64 maxBytes, const TDownloadBlockProc &onBlock);
