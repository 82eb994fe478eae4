// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_rtf.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Twips (1/1440 inch) per screen unit (1/96 inch).
constexpr double kTwipsPerUnit = 15;

// With 1440 twips per inch and 96 units per inch, each unit is 15 twips. For example, a row 18
// units high is 270 twips.
int Twips(double units) { return static_cast<int>(std::lround(units * kTwipsPerUnit)); }

QByteArray Escaped(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}')
            out += '\\' + QByteArray(1, char(code));
        else if (code < 0x20)
            out += ' ';
        else if (code < 0x80)
            out += char(code);
        else
            out += "\\u" + QByteArray::number(static_cast<short>(code)) + '?';
    }
    return out;
}

// One row of the RTF table: the items of one band instance that share a top.
struct TRow {
    double top = 0;
    double height = 0;
    std::vector<const TLaidItem *> cells; // texts and shapes, left to right
    const TLaidItem *line = nullptr;
    QColor shading; // a stripe behind the whole row
};

// Rows are keyed by the top rounded to tenths and by the band, so std::map yields them top to
// bottom. For example, a top of 12.34 gives the key 123.
std::vector<TRow> Rows(const TReportPage &page)
{
    std::map<std::pair<int, int>, TRow> rows; // by (top in tenths, band)
    std::vector<const TLaidItem *> stripes;
    for (const TLaidItem &item : page.items) {
        // A filled rectangle without a pen is taken as a stripe. It makes no cell of its own; it
        // only shades the rows it spans.
        const bool stripe = item.kind == TLaidItem::Kind::Rect && !item.pen.isValid();
        if (stripe) {
            stripes.push_back(&item);
            continue;
        }
        const auto key = std::make_pair(qRound(item.rect.top() * 10), item.bandIndex);
        TRow &row = rows[key];
        row.top = item.rect.top();
        if (item.kind == TLaidItem::Kind::Line) {
            if (row.line || !row.cells.empty()) {
                // A line sharing its top with text is drawn as a row of its own.
                TRow &own = rows[std::make_pair(key.first + 1, key.second)];
                own.top = item.rect.top();
                own.line = &item;
                own.height = 2;
            } else {
                row.line = &item;
                row.height = 2;
            }
            continue;
        }
        row.cells.push_back(&item);
        row.height = std::max(row.height, item.rect.height());
    }
    std::vector<TRow> ordered;
    for (auto &[key, row] : rows) {
        // Sorting the cells left to right lets CellRow walk them with one running x.
        std::sort(row.cells.begin(), row.cells.end(),
            [](const TLaidItem *a, const TLaidItem *b) { return a->rect.left() < b->rect.left(); });
        for (const TLaidItem *stripe : stripes)
            if (row.top >= stripe->rect.top() - 0.5 && row.top < stripe->rect.bottom() - 0.5)
                row.shading = stripe->fill;
        ordered.push_back(row);
    }
    return ordered;
}

class TRtfWriter {
public:
    // The smallest left and top over all pages become the RTF margins, and every position is then
    // written relative to them. Colours are registered here in the order they appear.
    explicit TRtfWriter(const TReportDocument &document)
        : FDocument(document)
    {
        FLeft = 1e9;
        FTop = 1e9;
        for (const TReportPage &page : document.pages)
            for (const TLaidItem &item : page.items) {
                FLeft = std::min(FLeft, item.rect.left());
                FTop = std::min(FTop, item.rect.top());
                Color(item.fill);
                Color(item.pen);
            }
        // Without any item, the 1e9 start stays, and the margins fall back to 0.
        if (FLeft > 1e8)
            FLeft = FTop = 0;
    }

    QByteArray Write()
    {
        // The body is built before the header so that every colour used while writing it is
        // already in FColors when ColorTable runs.
        QByteArray body;
        for (std::size_t index = 0; index < FDocument.pages.size(); ++index) {
            // The break sits in a paragraph of almost no height, so the next
            // page starts where its first row belongs.
            if (index > 0)
                body += "\\pard\\plain\\sl-15\\slmult0\\fs2\\page\\par\n";
            body += Page(FDocument.pages[index]);
        }
        const QSizeF paper = FDocument.PaperSize();
        // There is one font, Arial, as f0. Each text paragraph selects it.
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                         "{\\fonttbl{\\f0\\fswiss Arial;}}\n";
        rtf += ColorTable();
        rtf += "\\paperw" + QByteArray::number(Twips(paper.width())) + "\\paperh"
            + QByteArray::number(Twips(paper.height())) + "\\margl"
            + QByteArray::number(Twips(FLeft)) + "\\margt" + QByteArray::number(Twips(FTop))
            + "\\margr200\\margb200\\widowctrl\n";
        rtf += body;
        rtf += "}\n";
        return rtf;
    }

private:
    QByteArray Page(const TReportPage &page)
    {
        QByteArray out;
        // The page's writing starts at the top margin, which is FTop, so y counts in the same
        // units as the item tops.
        double y = FTop;
        for (const TRow &row : Rows(page)) {
            // A gap of at least one unit becomes an empty paragraph of exact height: negative \sl
            // with \slmult0 fixes the height, and \fs2 keeps the text from stretching it. For
            // example, a gap of 6 units gives \sl-90.
            if (row.top - y >= 1)
                out += "\\pard\\plain\\sl-" + QByteArray::number(Twips(row.top - y))
                    + "\\slmult0\\fs2\\par\n";
            out += row.line ? LineRow(*row.line) : CellRow(row);
            y = row.top + row.height;
        }
        return out;
    }

    QByteArray LineRow(const TLaidItem &line)
    {
        const QByteArray color = QByteArray::number(Color(line.pen));
        // A line is a one-cell row 30 twips high whose cell has only a top border in the line's
        // colour, spanning from the line's left to its right.
        return "\\trowd\\trgaph0\\trleft" + QByteArray::number(Twips(line.rect.left() - FLeft))
            + "\\trrh-30\\clbrdrt\\brdrs\\brdrw15\\brdrcf" + color + "\\cellx"
            + QByteArray::number(Twips(line.rect.right() - FLeft))
            + "\\pard\\plain\\intbl\\fs2\\cell\\row\n";
    }

    QByteArray CellRow(const TRow &row)
    {
        // A negative \trrh fixes the row height. The row starts at the margin (\trleft0), and
        // \trgaph0 leaves the cells without padding.
        QByteArray definition
            = "\\trowd\\trgaph0\\trleft0\\trrh-" + QByteArray::number(Twips(row.height));
        QByteArray contents;
        double x = FLeft;
        const QByteArray shading
            = row.shading.isValid() ? "\\clcbpat" + QByteArray::number(Color(row.shading)) : "";
        auto addCell = [&](double right, const QByteArray &cellFormat, const QByteArray &text) {
            definition
                += shading + cellFormat + "\\cellx" + QByteArray::number(Twips(right - FLeft));
            contents += text + "\\cell";
            x = right;
        };
        for (const TLaidItem *item : row.cells) {
            // An item that overlaps the one before it is cut to begin where that one ended. One
            // wholly covered by it is left out.
            const double left = std::max(item->rect.left(), x);
            if (item->rect.right() <= left)
                continue; // hidden under the cell before it
            if (left > x + 0.5)
                addCell(left, "", "\\pard\\plain\\intbl\\fs2");
            QByteArray format;
            if (item->kind == TLaidItem::Kind::Rect) {
                format = "\\clvertalc";
                // A filled shape's cell takes the fill as shading in place of vertical centring.
                // With a pen, all four borders are 10 twips.
                if (item->fill.isValid())
                    format = "\\clcbpat" + QByteArray::number(Color(item->fill));
                if (item->pen.isValid())
                    format += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                              "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
                definition
                    += format + "\\cellx" + QByteArray::number(Twips(item->rect.right() - FLeft));
                contents += "\\pard\\plain\\intbl\\fs2\\cell";
                x = item->rect.right();
                continue;
            }
            addCell(item->rect.right(), "\\clvertalc", TextParagraph(*item));
        }
        return definition + "\n" + contents + "\\row\n";
    }

    static QByteArray TextParagraph(const TLaidItem &item)
    {
        QByteArray out = "\\pard\\plain\\intbl";
        out += item.align & Qt::AlignRight  ? "\\qr"
            : item.align & Qt::AlignHCenter ? "\\qc"
                                            : "\\ql";
        // \fs counts half-points. For example, fontSize 10 gives \fs20, and 8.5 gives \fs17.
        out += "\\f0\\fs" + QByteArray::number(qRound(item.fontSize * 2));
        if (item.bold)
            out += "\\b";
        if (item.italic)
            out += "\\i";
        return out + ' ' + Escaped(item.text);
    }

    int Color(const QColor &color)
    {
        // Index 0 is the colour table's empty first entry, the reader's automatic colour, so an
        // invalid colour needs no entry.
        if (!color.isValid())
            return 0;
        const QRgb rgb = color.rgb();
        const auto found = std::find(FColors.begin(), FColors.end(), rgb);
        if (found != FColors.end())
            return static_cast<int>(found - FColors.begin()) + 1;
        FColors.push_back(rgb);
        return static_cast<int>(FColors.size());
    }

    QByteArray ColorTable() const
    {
        // The ";" right after \colortbl is the empty entry 0 that the indices from Color() count
        // past.
        QByteArray table = "{\\colortbl;";
        for (QRgb rgb : FColors)
            table += "\\red" + QByteArray::number(qRed(rgb)) + "\\green"
                + QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
        return table + "}\n";
    }

    const TReportDocument &FDocument;
    std::vector<QRgb> FColors;
    double FLeft = 0;
    double FTop = 0;
};

} // namespace

QByteArray ReportToRtf(const TReportDocument &document) { return TRtfWriter(document).Write(); }

bool WriteReportRtf(const TReportDocument &document, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = ReportToRtf(document);
    // The export succeeds only when every byte was written and the flush succeeded. QFile closes
    // the file when it goes out of scope.
    return file.write(bytes) == bytes.size() && file.flush();
}
