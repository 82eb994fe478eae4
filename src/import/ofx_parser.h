// SPDX-License-Identifier: GPL-3.0-or-later
// Open Financial Exchange statements (OFX, QFX, QBO, OFC), in the SGML form
// whose leaf elements have no closing tags and in the XML form. The reader is
// a tolerant tag scanner: it looks only at the tags it knows and ignores the
// rest, so files that bend the standard still load.
#pragma once

#include "base/date_time.h"
#include "import/statement_callbacks.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class TTextLines;

class TOFXParser {
public:
    // Reads the file (throws TStatementFileError when it cannot be read) and
    // scans it. Returns the number of transactions read.
    static int ParseFile(const QString &fileName, const TLoadCallback &loadCallback,
        const TImportItemCallback &viewCallback);
    // Scans lines of text; fileName (its folder dropped) names the accounts.
    // Transactions are delivered after the whole text is read, grouped by account.
    static int ParseStrings(const QStringList &list, const QString &fileName,
        const TLoadCallback &loadCallback, const TImportItemCallback &viewCallback);
    static int ParseLines(TTextLines &lines, const QString &fileName,
        const TLoadCallback &loadCallback, const TImportItemCallback &viewCallback);

    // "YYYYMMDDHHMMSS.XXX[offset:zone]": with a zone the value is turned into
    // the computer's local time, without one it is taken as local time. A text
    // that is no valid date gives today.
    static TDateTime OFXStrToDate(QStringView s);
    // Every "," removed, "." is the decimal point; 0 when unreadable.
    static double OFXStrToAmount(QStringView s);
};
