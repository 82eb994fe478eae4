// SPDX-License-Identifier: GPL-3.0-or-later
// Writes laid-out reports as RTF that keeps the look of the pages: each line
// of a band becomes a table row whose cells sit at the items' positions, the
// vertical gaps become paragraphs of exact height, lines become cell borders
// and coloured shapes cell shading. Page headers and footers are written as
// text on each page.
#pragma once

#include "reports/report_document.h"

QByteArray ReportToRtf(const TReportDocument &document);
// False when the file cannot be written.
bool WriteReportRtf(const TReportDocument &document, const QString &fileName);
