// SPDX-License-Identifier: GPL-3.0-or-later
// Writes laid-out reports as HTML: each page a block of fixed width with its
// items at their positions, no background, not centred.
#pragma once

#include "reports/report_document.h"

QString ReportToHtml(const TReportDocument &document);
// False when the file cannot be written.
bool WriteReportHtml(const TReportDocument &document, const QString &fileName);
