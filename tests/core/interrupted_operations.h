// SPDX-License-Identifier: GPL-3.0-or-later
// What interrupted_operations_test and its worker both read of a budget file.
#pragma once

#include "data/data_module.h"

// In the notes of every row the test writes: found in a file's bytes, it shows
// a plain copy of the data.
inline const QByteArray kPlainMarker = QByteArrayLiteral("plain-marker-7Q");

// Rows the worker's import stores carry references starting so.
inline const QString kImportedReference = QStringLiteral("IMP-");

// The content apart from rows an import is storing.
inline QString ContentOf(Tdm &dm)
{
    return dm.dbConnection
        .QueryValue(
            QStringLiteral(
                "SELECT count(*) || ' rows, in ' || total(inflow) || ', out ' "
                "|| total(outflow) FROM transactions "
                "WHERE reference IS NULL OR substr(reference, 1, length(:prefix)) <> :prefix"),
            { { QStringLiteral(":prefix"), kImportedReference } })
        .toString();
}

inline int ImportedRowsOf(Tdm &dm)
{
    return dm.dbConnection
        .QueryValue(QStringLiteral("SELECT count(*) FROM transactions WHERE substr(reference, 1, "
                                   "length(:prefix)) = :prefix"),
            { { QStringLiteral(":prefix"), kImportedReference } })
        .toInt();
}
