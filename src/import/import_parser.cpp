// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_parser.h"

#include <QFileInfo>

int ParseStatementFile(const QString &fileName, const QString &extension, const QString &dateFormat,
    const TImportResetCallback &resetCallback, const TImportItemCallback &viewCallback,
    const TLoadCallback &loadCallback)
{
    if (!QFileInfo::exists(fileName))
        return 0;
    // Upper-casing once lets the exact comparisons below accept any letter case, so "qbo" and
    // "Qbo" both become "QBO".
    const QString kind = extension.toUpper();
    if (kind == QLatin1String("QFX") || kind == QLatin1String("OFX") || kind == QLatin1String("OFC")
        || kind == QLatin1String("QBO"))
        return TOFXParser::ParseFile(fileName, loadCallback, viewCallback);
    // Only the QIF reader gets the reset callback and the first date order to try, since QIF dates
    // may be written in several orders.
    if (kind == QLatin1String("QIF"))
        return TQIFParser::ParseFile(
            fileName, loadCallback, viewCallback, resetCallback, dateFormat);
    // CSV files go through ParseCSVFile instead, so they also give 0 here.
    return 0;
}
