// SPDX-License-Identifier: GPL-3.0-or-later
// Lays a report template out once, over the records of one data set (the
// alias frDB), into pages of positioned items.
#pragma once

#include "reports/report_document.h"
#include "reports/report_template.h"

#include <QDateTime>

#include <functional>

class TDataSet;

struct TReportCallbacks {
    // The value of a report variable the program supplies; false when it has
    // none of that name (the text is then empty).
    std::function<bool(const QString &name, QString &value)> GetValue;
    // Called for each item as it is placed, with the data set on the record
    // the band prints; it may change the laid item (e.g. a shape's fill).
    std::function<void(const TReportItem &item, TLaidItem &laid)> BeforePrint;
};

// Walks the visible records of frDB in their present order and puts its
// cursor back afterwards. now gives DATE and TIME.
TReportDocument BuildReport(const TReportTemplate &report, TDataSet &frDB,
    const TReportCallbacks &callbacks, const QDateTime &now = QDateTime::currentDateTime());
