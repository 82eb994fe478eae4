// SPDX-License-Identifier: GPL-3.0-or-later
// A report template: the page and its bands (page header, column header,
// group headers and footers, detail, summary, page footer), each holding
// items at fixed positions. Positions and sizes are in screen units of 96 per
// inch, relative to the band's top and the page's left margin.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

enum class TReportBandKind {
    PageHeader, // top of every page
    ColumnHeader, // below the page header on every page
    GroupHeader, // when the value of its condition field changes
    Detail, // once per record
    GroupFooter, // after the last record of its group
    Summary, // once, after the last record
    PageFooter, // bottom of every page
};

struct TReportItem {
    enum class Kind { Text, Line, Shape };
    Kind kind = Kind::Text;
    // Shapes are found by name by the before-print callback.
    QString name;
    QRectF rect;
    // Text items: literal text with [expressions] (see report_expression.h).
    QString text;
    // A number picture for numeric results (FormatFloat); empty: as the data
    // set shows the field.
    QString format;
    Qt::Alignment align = Qt::AlignLeft;
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    // Shapes: fill; lines and shape borders: pen.
    QColor fill = Qt::white;
    QColor pen = Qt::black;
};

struct TReportBand {
    TReportBandKind kind = TReportBandKind::Detail;
    double height = 18;
    // Group bands: the field whose change starts a new group. Headers and
    // footers pair up by nesting order: the first header is the outermost.
    QString condition;
    // Detail bands: the fill of every odd line (1, 3, 5, ...); invalid: none.
    QColor stripe;
    std::vector<TReportItem> items;
};

struct TReportTemplate {
    // Paper and margins in millimetres.
    double paperWidth = 215.9;
    double paperHeight = 279.4;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;
    std::vector<TReportBand> bands;

    const TReportBand *Band(TReportBandKind kind) const;
    // The group headers (outermost first) and the footers in the same order.
    std::vector<const TReportBand *> GroupHeaders() const;
    std::vector<const TReportBand *> GroupFooters() const;
};

// Screen units per millimetre.
constexpr double kReportUnitsPerMm = 96.0 / 25.4;
