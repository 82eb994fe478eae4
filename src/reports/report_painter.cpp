// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_painter.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

// Arial is asked for by name; the sans-serif hint lets the font system pick a similar face when it
// is missing.
QFont ItemFont(const TLaidItem &item)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(item.fontSize);
    font.setBold(item.bold);
    font.setItalic(item.italic);
    return font;
}

// The paper size is taken in millimetres with zero margins, so item positions measured from the
// paper's top left corner match the device's coordinates.
QPageLayout DocumentLayout(const TReportDocument &document)
{
    const QPageSize size(
        document.paperSizeMm, QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// The text is centred vertically and kept on one line; anything wider than the box, in device
// pixels, ends in an ellipsis.
void PaintText(QPainter &painter, const TLaidItem &item, const QRectF &box)
{
    painter.setFont(ItemFont(item));
    painter.setPen(Qt::black);
    // Text that does not fit is cut short with an ellipsis, as the columns
    // of a report are fixed.
    const QString shown
        = painter.fontMetrics().elidedText(item.text, Qt::ElideRight, qRound(box.width()));
    painter.drawText(box, int(item.align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

} // namespace

// Items are in units of 96 per inch and are scaled by the device's logical DPI; at 300 dpi, for
// example, sx is 300 / 96 = 3.125. Pens are sx wide, about one report unit. save and restore leave
// the caller's painter state unchanged.
void PaintReportPage(QPainter &painter, const TReportPage &page)
{
    const QPaintDevice *device = painter.device();
    const double sx = device->logicalDpiX() / 96.0;
    const double sy = device->logicalDpiY() / 96.0;
    auto map = [sx, sy](const QRectF &r) {
        return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const TLaidItem &item : page.items) {
        const QRectF box = map(item.rect);
        switch (item.kind) {
        case TLaidItem::Kind::Rect:
            painter.setPen(item.pen.isValid() ? QPen(item.pen, sx) : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(box);
            break;
        // The line is drawn along the top edge of its box, and its height is ignored.
        case TLaidItem::Kind::Line:
            painter.setPen(QPen(item.pen.isValid() ? item.pen : Qt::black, sx));
            painter.drawLine(box.topLeft(), box.topRight());
            break;
        case TLaidItem::Kind::Text:
            PaintText(painter, item, box);
            break;
        }
    }
    painter.restore();
}

// The painter begins on the device and ends when it is destroyed. newPage is called only between
// pages, so the first page is the device's current one.
void PaintReport(QPagedPaintDevice &device, const TReportDocument &document)
{
    QPainter painter(&device);
    for (std::size_t index = 0; index < document.pages.size(); ++index) {
        if (index > 0)
            device.newPage();
        PaintReportPage(painter, document.pages[index]);
    }
}

// Full-page mode puts the origin at the paper's edge, which matches the zero margins of
// DocumentLayout.
void PreparePrinter(QPrinter &printer, const TReportDocument &document)
{
    printer.setFullPage(true);
    printer.setPageLayout(DocumentLayout(document));
    printer.setDocName(document.title);
}

// The writer uses 300 dpi, and PaintReportPage scales to it. The result is false when painting
// cannot begin, and otherwise comes from painter.end().
bool WriteReportPdf(const TReportDocument &document, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(300);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Hearthledger Lite"));
    writer.setPageLayout(DocumentLayout(document));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (std::size_t index = 0; index < document.pages.size(); ++index) {
        if (index > 0)
            writer.newPage();
        PaintReportPage(painter, document.pages[index]);
    }
    return painter.end();
}
