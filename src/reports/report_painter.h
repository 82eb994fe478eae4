// SPDX-License-Identifier: GPL-3.0-or-later
// Draws laid-out report pages on any paint device: the printer, the print
// preview and PDF files.
#pragma once

#include "reports/report_document.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;

// Draws one page with the painter's origin at the paper's top left; the
// device's resolution maps screen units to device pixels.
void PaintReportPage(QPainter &painter, const TReportPage &page);
// Every page, one per sheet; the device must already have Letter paper (or
// the document's paper) and no margins.
void PaintReport(QPagedPaintDevice &device, const TReportDocument &document);
// Gives the printer the document's paper, portrait, without margins.
void PreparePrinter(QPrinter &printer, const TReportDocument &document);
// Writes the document as a PDF file; false when the file cannot be written.
bool WriteReportPdf(const TReportDocument &document, const QString &fileName);
