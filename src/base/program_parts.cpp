// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/program_parts.h"

#include <QtGlobal>

#include <sodium.h>
#include <sqlite3.h>

namespace {

// SQLCipher tells its own version only to a connection.
QString sqlCipherVersion()
{
    QString version;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            version = QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        // sqlite3_finalize and sqlite3_close accept a null handle, so they run even when prepare
        // or open failed; a failed open can still return a handle that needs closing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return version;
}

} // namespace

std::vector<TProgramPart> ProgramParts()
{
    // Each version comes from the library loaded at run time, not from the headers the program was
    // compiled with, so it shows what is actually running.
    return {
        { QStringLiteral("Qt"), QString::fromLatin1(qVersion()),
            QStringLiteral("LGPL-3.0-only (Qt Charts: GPL-3.0-only)"),
            QStringLiteral("https://www.qt.io/licensing/open-source-lgpl-obligations") },
        { QStringLiteral("SQLCipher"), sqlCipherVersion(), QStringLiteral("BSD-3-Clause"),
            QStringLiteral("https://www.zetetic.net/sqlcipher/license/") },
        { QStringLiteral("SQLite"), QString::fromLatin1(sqlite3_libversion()),
            QStringLiteral("Public domain"),
            QStringLiteral("https://www.sqlite.org/copyright.html") },
        { QStringLiteral("libsodium"), QString::fromLatin1(sodium_version_string()),
            QStringLiteral("ISC"), QStringLiteral("https://doc.libsodium.org/") },
    };
}
