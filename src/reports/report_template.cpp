// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_template.h"

namespace {

// The bands keep their order in the template, which is the nesting order by which headers and
// footers pair up. The pointers stay valid only while bands is not changed.
std::vector<const TReportBand *> BandsOfKind(
    const std::vector<TReportBand> &bands, TReportBandKind kind)
{
    std::vector<const TReportBand *> found;
    for (const TReportBand &band : bands)
        if (band.kind == kind)
            found.push_back(&band);
    return found;
}

} // namespace

// This returns the first band of that kind, or null when the template has none.
const TReportBand *TReportTemplate::Band(TReportBandKind kind) const
{
    for (const TReportBand &band : bands)
        if (band.kind == kind)
            return &band;
    return nullptr;
}

std::vector<const TReportBand *> TReportTemplate::GroupHeaders() const
{
    return BandsOfKind(bands, TReportBandKind::GroupHeader);
}

std::vector<const TReportBand *> TReportTemplate::GroupFooters() const
{
    return BandsOfKind(bands, TReportBandKind::GroupFooter);
}
