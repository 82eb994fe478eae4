// SPDX-License-Identifier: GPL-3.0-or-later
// Bank statement import: the readers and what they make of a file.
//
// The import window calls ParseStatementFile for OFX, QFX, QBO, OFC and QIF
// files and ParseCSVFile for CSV files. Both hand every transaction read to
// the item callback (the receiver owns it), report progress through the load
// callback (answer false to stop) and call the reset callback when a QIF or CSV
// file is started again with another date order.
#pragma once

#include "import/csv_statement.h"
#include "import/date_helper.h"
#include "import/ofx_parser.h"
#include "import/parsed_statement.h"
#include "import/qif_parser.h"
#include "import/statement_callbacks.h"
#include "import/text_decoding.h"

#include <QString>

// Chooses the reader by extension (without the dot; letter case does not
// matter): "OFX", "QFX", "QBO", "OFC" and "QIF". dateFormat is the first date
// order tried for QIF files ("m/d/y", "d/m/y", "y/m/d"). Returns the number
// of transactions read; 0 for a file that does not exist or another extension.
// Throws TStatementFileError when the file exists but cannot be read.
int ParseStatementFile(const QString &fileName, const QString &extension, const QString &dateFormat,
    const TImportResetCallback &resetCallback, const TImportItemCallback &viewCallback,
    const TLoadCallback &loadCallback);
