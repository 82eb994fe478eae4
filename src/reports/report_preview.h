// SPDX-License-Identifier: GPL-3.0-or-later
// The preview window of a laid-out report: the pages as they will print,
// the printer dialog, and export to PDF, HTML and RTF files.
#pragma once

#include "reports/report_document.h"

#include <QPrintPreviewDialog>

#include <memory>

class QPrinter;

class TReportPreview : public QPrintPreviewDialog {
    Q_OBJECT

public:
    enum class TExportFormat { Pdf, Html, Rtf };

    TReportPreview(TReportDocument document, QWidget *parent = nullptr);
    ~TReportPreview() override;

    const TReportDocument &Document() const { return FDocument; }
    // Writes the report in a format; false when the file cannot be written.
    bool Export(TExportFormat format, const QString &fileName) const;

protected:
    // The file to export to; empty when the user cancels.
    virtual QString ChooseExportFile(TExportFormat format);

private:
    TReportPreview(std::unique_ptr<QPrinter> printer, TReportDocument document, QWidget *parent);
    void addExportActions();
    void exportAs(TExportFormat format);
    void paintPages(QPrinter *printer);

    TReportDocument FDocument;
    std::unique_ptr<QPrinter> FPrinter;
};
