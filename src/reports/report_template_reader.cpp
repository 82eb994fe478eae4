// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_template_reader.h"

#include <QFile>
#include <QXmlStreamReader>

// Outside any namespace, as Q_INIT_RESOURCE requires: the templates are
// compiled into a static library, so nothing registers them unless a
// function asks for them by name.
static void InitReportResources() { Q_INIT_RESOURCE(reports); }

namespace {

// The message carries the reader's current line. Because this never returns, BandKind can end with
// it instead of a return.
[[noreturn]] void Fail(const QXmlStreamReader &xml, const QString &what)
{
    throw TReportTemplateError(QStringLiteral("report template, line %1: %2")
                                   .arg(xml.lineNumber())
                                   .arg(what)
                                   .toStdString());
}

// A missing or empty attribute gives the fallback, while text that does not parse throws. For
// example, width="abc" fails with "width is no number".
double Number(const QXmlStreamReader &xml, const char *name, double fallback)
{
    const QStringView text = xml.attributes().value(QLatin1String(name));
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        Fail(xml, QStringLiteral("%1 is no number").arg(QLatin1String(name)));
    return value;
}

QString Text(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

// Only the exact text "true" counts, so "TRUE", "1" or a missing attribute give false.
bool Flag(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)) == QLatin1String("true");
}

// An absent attribute gives the fallback, so a stripe that is not written stays an invalid QColor,
// which means no stripe. Text that QColor::fromString cannot read throws.
QColor Color(const QXmlStreamReader &xml, const char *name, const QColor &fallback)
{
    const QString text = Text(xml, name);
    if (text.isEmpty())
        return fallback;
    const QColor color = QColor::fromString(text);
    if (!color.isValid())
        Fail(xml, QStringLiteral("%1 is no colour").arg(text));
    return color;
}

TReportBandKind BandKind(const QXmlStreamReader &xml)
{
    static const std::pair<const char *, TReportBandKind> kinds[] = {
        { "pageHeader", TReportBandKind::PageHeader },
        { "columnHeader", TReportBandKind::ColumnHeader },
        { "groupHeader", TReportBandKind::GroupHeader },
        { "detail", TReportBandKind::Detail },
        { "groupFooter", TReportBandKind::GroupFooter },
        { "summary", TReportBandKind::Summary },
        { "pageFooter", TReportBandKind::PageFooter },
    };
    // The kind is compared case-sensitively with the seven names, and a missing kind matches none
    // of them.
    const QStringView kind = xml.attributes().value(QLatin1String("kind"));
    for (const auto &[name, value] : kinds)
        if (kind == QLatin1String(name))
            return value;
    Fail(xml, QStringLiteral("unknown band kind \"%1\"").arg(kind));
}

Qt::Alignment Alignment(const QXmlStreamReader &xml)
{
    // Anything other than "right" or "center", including no attribute, aligns left.
    const QStringView align = xml.attributes().value(QLatin1String("align"));
    if (align == QLatin1String("right"))
        return Qt::AlignRight;
    if (align == QLatin1String("center"))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

TReportItem ReadItem(QXmlStreamReader &xml, double bandHeight)
{
    TReportItem item;
    const QStringView element = xml.name();
    if (element == QLatin1String("text"))
        item.kind = TReportItem::Kind::Text;
    else if (element == QLatin1String("line"))
        item.kind = TReportItem::Kind::Line;
    else if (element == QLatin1String("shape"))
        item.kind = TReportItem::Kind::Shape;
    else
        Fail(xml, QStringLiteral("unknown item <%1>").arg(element));
    item.name = Text(xml, "name");
    // Text and shapes without a height fill their band. For example, in a band 18 high a text with
    // no height is 18 high. A line defaults to height 0.
    const double defaultHeight = item.kind == TReportItem::Kind::Line ? 0 : bandHeight;
    item.rect = QRectF(Number(xml, "x", 0), Number(xml, "y", 0), Number(xml, "width", 0),
        Number(xml, "height", defaultHeight));
    item.format = Text(xml, "format");
    item.align = Alignment(xml);
    item.fontSize = Number(xml, "fontSize", 10);
    item.bold = Flag(xml, "bold");
    item.italic = Flag(xml, "italic");
    item.fill = Color(xml, "fill", Qt::white);
    item.pen = Color(xml, "pen", Qt::black);
    // The element text is read last because readElementText moves the reader to the item's end
    // element, after which the attributes are gone.
    item.text = xml.readElementText();
    return item;
}

TReportBand ReadBand(QXmlStreamReader &xml)
{
    TReportBand band;
    band.kind = BandKind(xml);
    band.height = Number(xml, "height", 18);
    band.condition = Text(xml, "condition");
    band.stripe = Color(xml, "stripe", QColor());
    const bool grouped = band.kind == TReportBandKind::GroupHeader;
    // Only group headers must have a condition. Footers are matched to headers by position
    // instead.
    if (grouped && band.condition.isEmpty())
        Fail(xml, QStringLiteral("a group header needs a condition"));
    // readNextStartElement returns false at the band's end element, so this reads each child of
    // the band as one item.
    while (xml.readNextStartElement())
        band.items.push_back(ReadItem(xml, band.height));
    return band;
}

} // namespace

TReportTemplate ReadReportTemplate(const QString &text)
{
    QXmlStreamReader xml(text);
    // The root element must be <report>, otherwise nothing is read.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("report"))
        Fail(xml, QStringLiteral("no <report> element"));
    TReportTemplate report;
    report.paperWidth = Number(xml, "paperWidth", report.paperWidth);
    report.paperHeight = Number(xml, "paperHeight", report.paperHeight);
    report.leftMargin = Number(xml, "leftMargin", report.leftMargin);
    report.topMargin = Number(xml, "topMargin", report.topMargin);
    report.rightMargin = Number(xml, "rightMargin", report.rightMargin);
    report.bottomMargin = Number(xml, "bottomMargin", report.bottomMargin);
    // Every child of <report> must be a <band>. The loop ends at </report> or on an XML error.
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("band"))
            Fail(xml, QStringLiteral("unknown element <%1>").arg(xml.name()));
        report.bands.push_back(ReadBand(xml));
    }
    // readNextStartElement also returns false on malformed XML, so the error is checked only after
    // the loop.
    if (xml.hasError())
        Fail(xml, xml.errorString());
    // Since the n-th footer closes the n-th header, unequal counts would leave a group without its
    // header or footer.
    if (report.GroupHeaders().size() != report.GroupFooters().size())
        Fail(xml, QStringLiteral("group headers and footers do not pair up"));
    return report;
}

TReportTemplate LoadReportTemplate(const QString &resourceName)
{
    // The resources are registered before the path below is opened.
    InitReportResources();
    // For example, "REP_TRANSACTIONS" is read from ":/reports/REP_TRANSACTIONS.xml".
    QFile file(QStringLiteral(":/reports/%1.xml").arg(resourceName));
    if (!file.open(QIODevice::ReadOnly))
        throw TReportTemplateError(
            QStringLiteral("no report template %1").arg(resourceName).toStdString());
    // The file's bytes are read as UTF-8.
    return ReadReportTemplate(QString::fromUtf8(file.readAll()));
}
