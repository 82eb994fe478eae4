// SPDX-License-Identifier: GPL-3.0-or-later
// Quicken Interchange Format statements: one field per line with a letter code
// in the first column, records ended by "^", sections announced by "!" lines.
// Bank, cash, card, asset, liability and investment registers are read; lists
// of categories, classes, securities and the like are skipped.
#pragma once

#include "import/statement_callbacks.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class TTextLines;

// The pieces of one line.
struct TQIFTagValue {
    QString Tag; // the first character
    QString SubTag; // for "!" and "M" lines, the text before the first ":"
    QString Value; // for those lines the text after the ":", else FullValue
    QString FullValue; // everything after the first character
};

class TQIFParser {
public:
    static TQIFTagValue SplitLine(QStringView line);

    // aDateFormat is the starting order of dates, "m/d/y", "d/m/y" or "y/m/d".
    // When a date fits only another order the reader switches to it, and for
    // the first two switches starts the file again after resetCallback.
    // ParseFile throws TStatementFileError when the file cannot be read.
    // Returns the number of transactions delivered.
    static int ParseFile(const QString &fileName, const TLoadCallback &loadCallback,
        const TImportItemCallback &viewCallback, const TImportResetCallback &resetCallback,
        const QString &aDateFormat);
    static int ParseStrings(const QStringList &list, const QString &fileName,
        const TLoadCallback &loadCallback, const TImportItemCallback &viewCallback,
        const TImportResetCallback &resetCallback, const QString &aDateFormat);
    static int ParseLines(TTextLines &lines, const QString &fileName,
        const TLoadCallback &loadCallback, const TImportItemCallback &viewCallback,
        const TImportResetCallback &resetCallback, const QString &aDateFormat);
};
