// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_preview.h"

#include "reports/report_html.h"
#include "reports/report_painter.h"
#include "reports/report_rtf.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>

namespace {

// The caption is the toolbar button's text and the name shown in the save dialog's filter; the
// extension ends the suggested file name and the button's object name.
struct TFormatInfo {
    const char *caption;
    const char *extension;
};

// The return after the switch covers a value outside the three enumerators. It gives empty
// strings, so the button and the filter have no name.
TFormatInfo Info(TReportPreview::TExportFormat format)
{
    switch (format) {
    case TReportPreview::TExportFormat::Pdf:
        return { "PDF", "pdf" };
    case TReportPreview::TExportFormat::Html:
        return { "HTML", "html" };
    case TReportPreview::TExportFormat::Rtf:
        return { "RTF", "rtf" };
    }
    return { "", "" };
}

// The printer is made before the dialog, which keeps a pointer to it.
std::unique_ptr<QPrinter> NewPrinter(const TReportDocument &document)
{
    // PreparePrinter gives the printer the document's paper, portrait and without margins, before
    // the preview dialog ever sees it.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    PreparePrinter(*printer, document);
    return printer;
}

} // namespace

// The base class needs the printer's pointer when it is built. Delegating lets the printer exist
// as an argument first, and the private constructor then moves it into FPrinter, which keeps it
// alive.
TReportPreview::TReportPreview(TReportDocument document, QWidget *parent)
    : TReportPreview(NewPrinter(document), std::move(document), parent)
{
}

TReportPreview::TReportPreview(
    std::unique_ptr<QPrinter> printer, TReportDocument document, QWidget *parent)
    : QPrintPreviewDialog(printer.get(), parent)
    , FDocument(std::move(document))
    , FPrinter(std::move(printer))
{
    setObjectName(QStringLiteral("TReportPreview"));
    setWindowTitle(FDocument.title);
    // A page at a readable size, within the screen.
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 900, 1000);
    // For example, a 1920 by 1080 work area gives 900 wide and min(1000, 972) = 972 high.
    resize(qMin(900, area.width()), qMin(1000, area.height() * 9 / 10));
    // The preview emits paintRequested each time it needs the pages: when it opens, when the
    // settings change and when it prints.
    connect(this, &QPrintPreviewDialog::paintRequested, this, &TReportPreview::paintPages);
    addExportActions();
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::addExportActions()
{
    // This finds the dialog's own toolbar. When there is none, the dialog has no export buttons
    // but still previews and prints.
    QToolBar *bar = findChild<QToolBar *>();
    if (!bar)
        return;
    bar->addSeparator();
    for (TExportFormat format : { TExportFormat::Pdf, TExportFormat::Html, TExportFormat::Rtf }) {
        QAction *action = bar->addAction(QString::fromLatin1(Info(format).caption));
        // This gives names such as "exportpdf". The lambda keeps its own copy of the format for
        // each button.
        action->setObjectName(
            QStringLiteral("export%1").arg(QLatin1String(Info(format).extension)));
        connect(action, &QAction::triggered, this, [this, format] { exportAs(format); });
    }
}

void TReportPreview::paintPages(QPrinter *printer)
{
    QPainter painter(printer);
    for (std::size_t index = 0; index < FDocument.pages.size(); ++index) {
        // A new sheet comes only between pages, so the first page does not follow a blank one.
        if (index > 0)
            printer->newPage();
        PaintReportPage(painter, FDocument.pages[index]);
    }
}

// Each format goes to its own writer. The final false covers a value outside the enum.
bool TReportPreview::Export(TExportFormat format, const QString &fileName) const
{
    switch (format) {
    case TExportFormat::Pdf:
        return WriteReportPdf(FDocument, fileName);
    case TExportFormat::Html:
        return WriteReportHtml(FDocument, fileName);
    case TExportFormat::Rtf:
        return WriteReportRtf(FDocument, fileName);
    }
    return false;
}

QString TReportPreview::ChooseExportFile(TExportFormat format)
{
    const TFormatInfo info = Info(format);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // For example, title "Transactions" and PDF give "<Documents>/Transactions.pdf", with the
    // filter "PDF (*.pdf)".
    const QString suggested
        = QStringLiteral("%1/%2.%3").arg(folder, FDocument.title, QLatin1String(info.extension));
    const QString filter = QStringLiteral("%1 (*.%2)")
                               .arg(QLatin1String(info.caption), QLatin1String(info.extension));
    // The dialog returns an empty string when the user cancels. Because this method is virtual, a
    // subclass can return a name without showing the dialog.
    return QFileDialog::getSaveFileName(this, QString(), suggested, filter);
}

void TReportPreview::exportAs(TExportFormat format)
{
    const QString fileName = ChooseExportFile(format);
    // A cancelled dialog ends the export quietly.
    if (fileName.isEmpty())
        return;
    if (!Export(format, fileName))
        QMessageBox::critical(this, windowTitle(), QDir::toNativeSeparators(fileName));
}
