// SPDX-License-Identifier: GPL-3.0-or-later
// Reads report templates from their XML form:
//
//   <report paperWidth="215.9" paperHeight="279.4" leftMargin="10" ...>
//     <band kind="detail" height="18" stripe="#c0c0c0">
//       <text x="2" y="0" width="100" height="18" align="right" bold="true"
//             format=",0.00">[frDB."inflow"]</text>
//       <line x="0" y="2" width="740"/>
//       <shape name="ColorShape" x="0" y="2" width="40" height="14"/>
//     </band>
//   </report>
//
// Band kinds: pageHeader, columnHeader, groupHeader (with condition),
// detail, groupFooter, summary, pageFooter. Group headers nest in the order
// they are written, the first outermost; the n-th group footer closes the
// group of the n-th header.
#pragma once

#include "reports/report_template.h"

#include <QString>

#include <stdexcept>

struct TReportTemplateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws TReportTemplateError for text that is no valid template.
TReportTemplate ReadReportTemplate(const QString &xml);
// The template stored among the program's resources under that name
// (e.g. "REP_TRANSACTIONS"); throws TReportTemplateError when there is none.
TReportTemplate LoadReportTemplate(const QString &resourceName);
