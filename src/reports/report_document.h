// SPDX-License-Identifier: GPL-3.0-or-later
// A report laid out into pages of positioned items, ready for any renderer.
// Positions are in screen units (96 per inch) from the paper's top left.
#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

struct TLaidItem {
    enum class Kind { Text, Line, Rect };
    Kind kind = Kind::Text;
    QString name; // the template item's name
    QRectF rect;
    QString text;
    Qt::Alignment align = Qt::AlignLeft;
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    QColor fill; // rectangles; invalid: no fill
    QColor pen; // lines and rectangle borders; invalid: no border
    // Items of one band instance share a number; renderers that write rows
    // (RTF) keep them together.
    int bandIndex = 0;
};

struct TReportPage {
    std::vector<TLaidItem> items;

    // The texts of the page's text items, top to bottom and left to right.
    QStringList Texts() const;
    // The texts of the page's lines of text: items whose tops are within a
    // few units of each other, joined by " | " (blank ones left out), top to
    // bottom.
    QStringList Lines() const;
};

struct TReportDocument {
    QString title;
    QSizeF paperSizeMm { 215.9, 279.4 };
    std::vector<TReportPage> pages;

    QSizeF PaperSize() const; // in screen units
    // Lines() of every page, in page order.
    QStringList Lines() const;
};
