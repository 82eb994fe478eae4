// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_document.h"

#include "reports/report_template.h"

#include <algorithm>

namespace {

// Items whose tops differ by less than this share a line of text.
constexpr double kSameLine = 4;

// The text items in lines (tops within kSameLine of the line's first top),
// each line left to right, lines top to bottom.
std::vector<std::vector<const TLaidItem *>> TextLines(const std::vector<TLaidItem> &items)
{
    std::vector<const TLaidItem *> texts;
    for (const TLaidItem &item : items)
        if (item.kind == TLaidItem::Kind::Text)
            texts.push_back(&item);
    std::stable_sort(texts.begin(), texts.end(),
        [](const TLaidItem *a, const TLaidItem *b) { return a->rect.top() < b->rect.top(); });
    std::vector<std::vector<const TLaidItem *>> lines;
    double lineTop = 0;
    for (const TLaidItem *item : texts) {
        if (lines.empty() || item->rect.top() - lineTop >= kSameLine) {
            lines.emplace_back();
            lineTop = item->rect.top();
        }
        lines.back().push_back(item);
    }
    for (auto &line : lines)
        std::stable_sort(line.begin(), line.end(),
            [](const TLaidItem *a, const TLaidItem *b) { return a->rect.left() < b->rect.left(); });
    return lines;
}

} // namespace

QStringList TReportPage::Texts() const
{
    QStringList texts;
    for (const auto &line : TextLines(items))
        for (const TLaidItem *item : line)
            texts << item->text;
    return texts;
}

QStringList TReportPage::Lines() const
{
    QStringList lines;
    for (const auto &line : TextLines(items)) {
        QStringList parts;
        for (const TLaidItem *item : line)
            if (!item->text.trimmed().isEmpty())
                parts << item->text;
        if (!parts.isEmpty())
            lines << parts.join(QStringLiteral(" | "));
    }
    return lines;
}

QSizeF TReportDocument::PaperSize() const { return paperSizeMm * kReportUnitsPerMm; }

QStringList TReportDocument::Lines() const
{
    QStringList lines;
    for (const TReportPage &page : pages)
        lines << page.Lines();
    return lines;
}
