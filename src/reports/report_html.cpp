// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_html.h"

#include <QFile>

namespace {

// Uses one decimal place, so 12.34 becomes "12.3px".
QString Px(double value) { return QString::number(value, 'f', 1) + QStringLiteral("px"); }

QString Box(const QRectF &r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(Px(r.left()), Px(r.top()), Px(r.width()), Px(r.height()));
}

// line-height equals the box height, so a single line of text sits vertically centred in its box.
// Right alignment wins over centring; left is the CSS default, so nothing is added for it.
QString TextStyle(const TLaidItem &item)
{
    QString style = Box(item.rect)
        + QStringLiteral("line-height:%1;font-size:%2pt;")
              .arg(Px(item.rect.height()))
              .arg(item.fontSize);
    if (item.bold)
        style += QStringLiteral("font-weight:bold;");
    if (item.italic)
        style += QStringLiteral("font-style:italic;");
    if (item.align & Qt::AlignRight)
        style += QStringLiteral("text-align:right;");
    else if (item.align & Qt::AlignHCenter)
        style += QStringLiteral("text-align:center;");
    return style;
}

QString ItemHtml(const TLaidItem &item)
{
    switch (item.kind) {
    case TLaidItem::Kind::Text:
        return QStringLiteral("<div style=\"%1\">%2</div>\n")
            .arg(TextStyle(item), item.text.toHtmlEscaped());
    // A line becomes a zero-height div whose top border is drawn along the top of the item's rect,
    // so the rect's height is ignored. A line with no pen is drawn black.
    case TLaidItem::Kind::Line:
        return QStringLiteral("<div style=\"%1border-top:1px solid %2;\"></div>\n")
            .arg(Box(QRectF(item.rect.topLeft(), QSizeF(item.rect.width(), 0))),
                item.pen.isValid() ? item.pen.name() : QStringLiteral("#000000"));
    // Fill and border are each optional. border-box keeps the 1px border inside the rectangle's
    // box instead of growing it.
    case TLaidItem::Kind::Rect: {
        QString style = Box(item.rect);
        if (item.fill.isValid())
            style += QStringLiteral("background-color:%1;").arg(item.fill.name());
        if (item.pen.isValid())
            style += QStringLiteral("box-sizing:border-box;border:1px solid %1;")
                         .arg(item.pen.name());
        return QStringLiteral("<div class=\"shape\" style=\"%1\"></div>\n").arg(style);
    }
    }
    return QString();
}

} // namespace

// The page size is written in px from PaperSize, which is in the same 96-per-inch units that CSS
// px use. Every div inside a page is absolutely positioned, keeps its spaces (white-space:pre) and
// is clipped to its box.
QString ReportToHtml(const TReportDocument &document)
{
    const QSizeF paper = document.PaperSize();
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
        "<style>\n"
        ".page{position:relative;width:%2;height:%3;overflow:hidden;"
        "page-break-after:always;border-bottom:1px dashed #808080;}\n"
        ".page div{position:absolute;white-space:pre;overflow:hidden;"
        "font-family:Arial,Helvetica,sans-serif;}\n"
        "</style>\n</head>\n<body>\n")
                       .arg(document.title.toHtmlEscaped(), Px(paper.width()), Px(paper.height()));
    for (const TReportPage &page : document.pages) {
        html += QStringLiteral("<div class=\"page\">\n");
        for (const TLaidItem &item : page.items)
            html += ItemHtml(item);
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html;
}

// An existing file is truncated. The write counts as done only when every byte is written and the
// flush succeeds.
bool WriteReportHtml(const TReportDocument &document, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = ReportToHtml(document).toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}
