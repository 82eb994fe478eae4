// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_layout.h"

#include "base/date_time.h"
#include "base/format_float.h"
#include "data/data_set.h"
#include "reports/report_expression.h"

#include <QLocale>

#include <map>

namespace {

// Stands for the page count until the last page is known.
const QString kTotalPagesMark = QStringLiteral("\x01TOTALPAGES\x01");

// Build is called once per builder, because it moves FDocument out.
class TReportBuilder {
public:
    // Margins are converted from millimetres to report units. FBottom is the lowest point a band
    // may reach: the bottom margin minus the height kept for the page footer. For example, a paper
    // height of 279.4, a bottom margin of 10 and a footer height of 30 give 269.4 *
    // kReportUnitsPerMm - 30. FSums holds one map for the report plus one for each group level.
    TReportBuilder(const TReportTemplate &report, TDataSet &data, const TReportCallbacks &callbacks,
        const QDateTime &now)
        : FReport(report)
        , FData(data)
        , FCallbacks(callbacks)
        , FNow(now)
        , FHeaders(report.GroupHeaders())
        , FFooters(report.GroupFooters())
        , FSums(FHeaders.size() + 1)
    {
        FDocument.paperSizeMm = QSizeF(report.paperWidth, report.paperHeight);
        FLeft = report.leftMargin * kReportUnitsPerMm;
        FTop = report.topMargin * kReportUnitsPerMm;
        const TReportBand *pageFooter = report.Band(TReportBandKind::PageFooter);
        FBottom = (report.paperHeight - report.bottomMargin) * kReportUnitsPerMm
            - (pageFooter ? pageFooter->height : 0);
        // Every field summed anywhere in the template is collected once, so AddToSums knows what
        // to accumulate for each record.
        for (const TReportBand &band : report.bands)
            for (const TReportItem &item : band.items)
                for (const QString &field : SummedReportFields(item.text))
                    if (!FSummed.contains(field))
                        FSummed << field;
    }

    // The cursor position is saved only when the data set is active, and restored at the end. The
    // steps run in this order: first page, records, summary band, then footers and the page count.
    TReportDocument Build()
    {
        const TDataSet::TBookmark kept = FData.Active() ? FData.Bookmark() : -1;
        StartPage();
        if (FData.Active())
            PrintRecords();
        PrintBand(FReport.Band(TReportBandKind::Summary), 0);
        FinishPages();
        if (kept >= 0)
            FData.GotoBookmark(kept);
        return std::move(FDocument);
    }

private:
    // For each record, group headers open from the outermost changed level inward. The record is
    // then added to the sums before its detail prints, so sums shown on the detail band include
    // it. Footers close from the innermost level outward, down to the first level that changes at
    // the next record. With two levels where only level 1 changes at the next record, only footer
    // 1 prints. The last record closes every level.
    void PrintRecords()
    {
        const int count = FData.RecordCount();
        const int groups = static_cast<int>(FHeaders.size());
        for (int recNo = 0; recNo < count; ++recNo) {
            FData.SetRecNo(recNo);
            const int firstHeader = recNo == 0 ? 0 : FirstChangedGroup(recNo - 1, recNo);
            for (int level = firstHeader; level < groups; ++level)
                StartGroup(level);
            AddToSums();
            // FLine counts detail records since the last group header of any level and drives
            // LINE# and the stripes; the first detail has FLine 1.
            ++FLine;
            PrintBand(FReport.Band(TReportBandKind::Detail), 0);
            const int firstFooter = recNo + 1 == count ? 0 : FirstChangedGroup(recNo, recNo + 1);
            for (int level = groups - 1; level >= firstFooter; --level)
                PrintBand(FFooters[level], level + 1);
        }
    }

    // Clears only this level's sums (index level + 1). Deeper levels are cleared because
    // PrintRecords opens every level from the changed one inward.
    void StartGroup(int level)
    {
        FSums[level + 1].clear();
        FLine = 0;
        const TReportBand *detail = FReport.Band(TReportBandKind::Detail);
        // A group header never ends a page without its first record.
        const double keep = FHeaders[level]->height + (detail ? detail->height : 0);
        // Breaks the page when the header plus one detail band would pass FBottom, so a header is
        // never left alone at the foot of a page.
        if (FY + keep > FBottom)
            StartPage();
        PrintBand(FHeaders[level], level + 1);
    }

    // The outermost group whose condition differs between two visible records;
    // the group count when none does.
    int FirstChangedGroup(int a, int b) const
    {
        for (int level = 0; level < static_cast<int>(FHeaders.size()); ++level) {
            const int field = FData.FieldIndex(FHeaders[level]->condition);
            if (field < 0)
                continue;
            if (FData.ValueAt(a, field).toString() != FData.ValueAt(b, field).toString())
                return level;
        }
        return static_cast<int>(FHeaders.size());
    }

    // Each value is added to every scope, the report and all group levels. A field missing from
    // the data set adds 0.
    void AddToSums()
    {
        for (const QString &name : FSummed) {
            const TField *field = FData.FindField(name);
            const double value = field ? field->AsFloat() : 0;
            for (auto &sums : FSums)
                sums[name] += value;
        }
    }

    // FY restarts at the top margin, and the page header and column header print on each new page.
    void StartPage()
    {
        FDocument.pages.emplace_back();
        FY = FTop;
        PrintBand(FReport.Band(TReportBandKind::PageHeader), 0);
        PrintBand(FReport.Band(TReportBandKind::ColumnHeader), 0);
    }

    // Places a band at the current position (a new page first when it does
    // not fit); scope is the sums it reads: 0 the report, n the n-th group.
    void PrintBand(const TReportBand *band, int scope)
    {
        if (!band)
            return;
        const bool pageBand = band->kind == TReportBandKind::PageHeader
            || band->kind == TReportBandKind::ColumnHeader;
        if (!pageBand && FY + band->height > FBottom && FY > FTop + PageTopHeight())
            StartPage();
        PlaceBand(*band, FY, scope);
        FY += band->height;
    }

    double PageTopHeight() const
    {
        double height = 0;
        for (auto kind : { TReportBandKind::PageHeader, TReportBandKind::ColumnHeader })
            if (const TReportBand *band = FReport.Band(kind))
                height += band->height;
        return height;
    }

    // Each placed band gets the next FBandIndex, which its stripe and items share. The stripe is
    // added before the items so that it lies behind them, spans the whole printable width, and
    // marks odd FLine values: the 1st, 3rd, 5th... detail of a group.
    void PlaceBand(const TReportBand &band, double top, int scope)
    {
        TReportPage &page = FDocument.pages.back();
        ++FBandIndex;
        const double width
            = (FReport.paperWidth - FReport.leftMargin - FReport.rightMargin) * kReportUnitsPerMm;
        if (band.stripe.isValid() && FLine % 2 == 1) {
            TLaidItem stripe;
            stripe.kind = TLaidItem::Kind::Rect;
            stripe.rect = QRectF(FLeft, top, width, band.height);
            stripe.fill = band.stripe;
            stripe.bandIndex = FBandIndex;
            page.items.push_back(stripe);
        }
        for (const TReportItem &item : band.items) {
            TLaidItem laid = Lay(item, top, scope);
            // Runs after the expressions are expanded, so the callback sees and can change the
            // final text, colours or rect.
            if (FCallbacks.BeforePrint)
                FCallbacks.BeforePrint(item, laid);
            page.items.push_back(laid);
        }
    }

    // Item rects are relative to their band; they are moved by the left margin and the band's top
    // on the page.
    TLaidItem Lay(const TReportItem &item, double top, int scope)
    {
        TLaidItem laid;
        laid.name = item.name;
        laid.rect = item.rect.translated(FLeft, top);
        laid.bandIndex = FBandIndex;
        switch (item.kind) {
        case TReportItem::Kind::Line:
            laid.kind = TLaidItem::Kind::Line;
            laid.pen = item.pen;
            break;
        case TReportItem::Kind::Shape:
            laid.kind = TLaidItem::Kind::Rect;
            laid.fill = item.fill;
            laid.pen = item.pen;
            break;
        case TReportItem::Kind::Text:
            laid.kind = TLaidItem::Kind::Text;
            laid.text = ExpandReportText(item.text,
                [&](const QString &expression) { return Evaluate(expression, item, scope); });
            laid.align = item.align;
            laid.fontSize = item.fontSize;
            laid.bold = item.bold;
            laid.italic = item.italic;
            break;
        }
        return laid;
    }

    // The expression is tried as a built-in name, then as arithmetic, then as a program variable.
    // A lone field with no format shows the field's own display text; every other arithmetic
    // result is a number formatted with item.format. An inactive or empty data set gives an empty
    // string for the lone field.
    QString Evaluate(const QString &expression, const TReportItem &item, int scope)
    {
        if (std::optional<QString> builtIn = BuiltIn(expression))
            return *builtIn;
        if (const auto terms = ParseReportTerms(expression)) {
            if (terms->size() == 1 && terms->front().kind == TReportTerm::Kind::Field
                && item.format.isEmpty()) {
                const TField *field = FData.FindField(terms->front().field);
                return field && FData.Active() && !FData.IsEmpty() ? field->DisplayText()
                                                                   : QString();
            }
            return FormatFloat(item.format, Compute(*terms, scope));
        }
        QString value;
        if (FCallbacks.GetValue && FCallbacks.GetValue(expression, value))
            return value;
        return QString();
    }

    // Sums come from the map of the band's scope; fields are read from the current record; numbers
    // are used as parsed. If SUM a is 100 and SUM b is 30 in that scope, SUM(a) - SUM(b) gives
    // 1*100 + -1*30 = 70.
    double Compute(const std::vector<TReportTerm> &terms, int scope) const
    {
        double total = 0;
        for (const TReportTerm &term : terms) {
            double value = term.number;
            if (term.kind == TReportTerm::Kind::Sum) {
                const auto found = FSums[scope].find(term.field);
                value = found == FSums[scope].end() ? 0 : found->second;
            } else if (term.kind == TReportTerm::Kind::Field) {
                const TField *field = FData.FindField(term.field);
                value = field && FData.Active() && !FData.IsEmpty() ? field->AsFloat() : 0;
            }
            total += term.sign * value;
        }
        return total;
    }

    std::optional<QString> BuiltIn(const QString &name) const
    {
        if (name == QLatin1String("DATE"))
            return FormatShortDate(DateTimeFromQDate(FNow.date()));
        if (name == QLatin1String("TIME"))
            return QLocale().toString(FNow.time(), QLocale::ShortFormat);
        // While pages are being laid out, the page count equals the number of the page being
        // filled.
        if (name == QLatin1String("PAGE#"))
            return QString::number(FDocument.pages.size());
        // The real total is not known yet, so a mark is returned; FinishPages replaces it.
        if (name == QLatin1String("TOTALPAGES#"))
            return kTotalPagesMark;
        if (name == QLatin1String("LINE#"))
            return QString::number(FLine);
        return std::nullopt;
    }

    // Page footers go on at the end, when the page count is known.
    void FinishPages()
    {
        const TReportBand *footer = FReport.Band(TReportBandKind::PageFooter);
        const QString total = QString::number(FDocument.pages.size());
        const double footerTop = FBottom;
        std::vector<TReportPage> pages = std::move(FDocument.pages);
        FDocument.pages.clear();
        for (TReportPage &page : pages) {
            FDocument.pages.push_back(std::move(page));
            if (footer)
                PlaceBand(*footer, footerTop, 0);
        }
        for (TReportPage &page : FDocument.pages)
            for (TLaidItem &item : page.items)
                item.text.replace(kTotalPagesMark, total);
    }

    const TReportTemplate &FReport;
    TDataSet &FData;
    const TReportCallbacks &FCallbacks;
    const QDateTime FNow;
    // Indexed by group level, outermost first; PrintBand skips a null footer.
    const std::vector<const TReportBand *> FHeaders;
    const std::vector<const TReportBand *> FFooters;
    QStringList FSummed;
    // Running sums by field: [0] the report, [n] the n-th group level.
    std::vector<std::map<QString, double>> FSums;
    TReportDocument FDocument;
    double FLeft = 0;
    double FTop = 0;
    double FBottom = 0;
    double FY = 0;
    int FLine = 0;
    int FBandIndex = 0;
};

} // namespace

// A new builder is made for each call, so no sums, pages or line counts carry over between
// reports.
TReportDocument BuildReport(const TReportTemplate &report, TDataSet &frDB,
    const TReportCallbacks &callbacks, const QDateTime &now)
{
    return TReportBuilder(report, frDB, callbacks, now).Build();
}
