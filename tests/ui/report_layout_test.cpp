// SPDX-License-Identifier: GPL-3.0-or-later
// The report component without a printer: templates read from XML, laid out
// over an in-memory data set into pages of positioned items.
#include "data/data_set.h"
#include "reports/report_layout.h"
#include "reports/report_template_reader.h"
#include "support/qtest_main.h"

#include <QTest>

namespace {

// Two nested groups (kind, then group), a striped detail line, footers with
// the sums of their group, a summary and a page footer with the page count.
const QString kGroupedTemplate = QStringLiteral(R"(<report>
  <band kind="pageHeader" height="30"><text width="300">[title]</text></band>
  <band kind="columnHeader" height="20"><text width="300">Name</text></band>
  <band kind="groupHeader" condition="kind" height="20"><text width="300">Kind [frDB."kind"]</text></band>
  <band kind="groupHeader" condition="grp" height="20"><text width="300">Group [frDB."grp"]</text></band>
  <band kind="detail" height="20" stripe="#c0c0c0">
    <text width="200">[frDB."name"]</text>
    <text x="200" width="100" align="right" format=",0.00;-,0.00; ">[frDB."amount"]</text>
    <text x="300" width="100" format="0.00">[frDB."amount" - frDB."back"]</text>
  </band>
  <band kind="groupFooter" height="20"><text width="300" format=",0.00">kind total [SUM(frDB."amount")]</text></band>
  <band kind="groupFooter" height="20"><text width="300" format=",0.00">group total [SUM(frDB."amount")]</text></band>
  <band kind="summary" height="20"><text width="300" format=",0.00">grand [SUM(frDB."amount") - SUM(frDB."back")] [nobody]</text></band>
  <band kind="pageFooter" height="20"><text width="300">page [PAGE#] of [TOTALPAGES#]</text></band>
</report>)");

// One row of the test data, given in the same order as the fields MakeData declares, since
// AppendRecord takes its values by position.
struct TRecord {
    const char *kind;
    const char *group;
    const char *name;
    double amount;
    double back;
};

// Builds the data set the grouped template reads; the template's group field is named grp, unlike
// the struct member. The result is a unique pointer so a test can start from no records and append
// its own.
std::unique_ptr<TDataSet> MakeData(std::initializer_list<TRecord> records)
{
    auto data = std::make_unique<TDataSet>(QStringLiteral("data"));
    data->AddField(QStringLiteral("kind"), TFieldType::ftString, 20);
    data->AddField(QStringLiteral("grp"), TFieldType::ftString, 20);
    data->AddField(QStringLiteral("name"), TFieldType::ftString, 40);
    data->AddField(QStringLiteral("amount"), TFieldType::ftFloat);
    data->AddField(QStringLiteral("back"), TFieldType::ftFloat);
    // Fields are all declared before Open and records are only appended after it, the order every
    // data set in these tests follows.
    data->Open();
    for (const TRecord &r : records)
        data->AppendRecord({ QString::fromLatin1(r.kind), QString::fromLatin1(r.group),
            QString::fromLatin1(r.name), r.amount, r.back });
    return data;
}

// Callbacks that answer only the variable title and return false for any other name. The summary's
// [nobody] therefore prints nothing, which is why the expected grand lines end in a space.
TReportCallbacks TitleOnly()
{
    TReportCallbacks callbacks;
    callbacks.GetValue = [](const QString &name, QString &value) {
        if (name != QLatin1String("title"))
            return false;
        value = QStringLiteral("My report");
        return true;
    };
    return callbacks;
}

// Counts the rectangles laid out on a page. In the grouped template only the detail band has a
// stripe colour, so this is the number of striped detail lines.
int CountStripes(const TReportPage &page)
{
    return static_cast<int>(std::count_if(page.items.begin(), page.items.end(),
        [](const TLaidItem &item) { return item.kind == TLaidItem::Kind::Rect; }));
}

} // namespace

// Q_OBJECT in a source file needs the moc output included at the end, as the last line does.
// QtTest runs the private slots in the order they are declared.
class TReportLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void groupsBreakWithTheirOwnSumsAndStripes();
    void longReportsRunOverPagesWithHeadersAndPageCount();
    void onlyVisibleRecordsPrintAndTheCursorStays();
    void emptyDataSetPrintsHeadersAndZeroTotals();
    // Gives the slot below, whose name lacks the suffix, one XML row for each way of breaking a
    // template.
    void badTemplatesAreRefused_data();
    void badTemplatesAreRefused();
    void everyReportOfTheProgramIsAmongTheResources();
};

// Worked sums: group g1 is 1000.5 + 2 = 1,002.50, and kind A adds 3 for 1,005.50. The grand line
// takes SUM(amount) 1001.5 less SUM(back) 1.5, giving 1,000.00. The third column subtracts per
// row, so four prints -4 - 1 = -5.00, while the middle column's format has its own negative
// section.
void TReportLayoutTest::groupsBreakWithTheirOwnSumsAndStripes()
{
    auto data = MakeData({
        { "A", "g1", "one", 1000.5, 0.5 },
        { "A", "g1", "two", 2, 0 },
        { "A", "g2", "three", 3, 0 },
        { "B", "g2", "four", -4, 1 },
    });
    const TReportDocument document
        = BuildReport(ReadReportTemplate(kGroupedTemplate), *data, TitleOnly());
    // Everything fits on one page, so the page footer reads 1 of 1.
    QCOMPARE(document.pages.size(), std::size_t(1));
    // The same group name under another kind is a new group; every footer
    // sums only its own group; an unknown variable is empty.
    QCOMPARE(document.pages[0].Lines(),
        (QStringList { "My report", "Name", "Kind A", "Group g1", "one | 1,000.50 | 1000.00",
            "two | 2.00 | 2.00", "group total 1,002.50", "Group g2", "three | 3.00 | 3.00",
            "group total 3.00", "kind total 1,005.50", "Kind B", "Group g2", "four | -4.00 | -5.00",
            "group total -4.00", "kind total -4.00", "grand 1,000.00 ", "page 1 of 1" }));
    // Odd lines of each group are striped: one, three, four.
    QCOMPARE(CountStripes(document.pages[0]), 3);
}

// 120 rows need three pages. Each page must begin again with the page and column headers and end
// with its own page number, and the rows gathered over all pages must come out once each and in
// order.
void TReportLayoutTest::longReportsRunOverPagesWithHeadersAndPageCount()
{
    auto data = MakeData({});
    for (int i = 0; i < 120; ++i)
        data->AppendRecord({ QStringLiteral("A"), QStringLiteral("g"),
            QStringLiteral("row %1").arg(i), 1.0, 0.0 });
    const TReportDocument document
        = BuildReport(ReadReportTemplate(kGroupedTemplate), *data, TitleOnly());
    QCOMPARE(document.pages.size(), std::size_t(3));
    // The top edge of the page footer: the paper height less 10 mm in report units at the bottom
    // and the 20-unit footer band. The 0.01 below allows for rounding.
    const double footerTop = document.PaperSize().height() - 10 * kReportUnitsPerMm - 20;
    QStringList rows;
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        const QStringList lines = document.pages[p].Lines();
        QCOMPARE(lines.first(), QStringLiteral("My report"));
        QCOMPARE(lines[1], QStringLiteral("Name"));
        QCOMPARE(lines.last(), QStringLiteral("page %1 of 3").arg(p + 1));
        for (const QString &line : lines)
            if (line.startsWith(QLatin1String("row ")))
                rows << line;
        // Nothing runs into the page footer.
        for (const TLaidItem &item : document.pages[p].items)
            if (!item.text.startsWith(QLatin1String("page ")))
                QVERIFY(item.rect.bottom() <= footerTop + 0.01);
    }
    QCOMPARE(rows.size(), 120);
    QCOMPARE(rows.first(), QStringLiteral("row 0 | 1.00 | 1.00"));
    QCOMPARE(rows.last(), QStringLiteral("row 119 | 1.00 | 1.00"));
    // The grand total is 120 × 1.00 with no back amounts, and it lands on the third page.
    QVERIFY(document.pages[2].Lines().contains(QStringLiteral("grand 120.00 ")));
}

// The filter keeps names that start with keep, so keep too prints and drop does not, and the grand
// total is 1 + 4 = 5.00. The cursor is put on record 1 before building and must still be there
// afterwards, so laying out must not leave the data set moved.
void TReportLayoutTest::onlyVisibleRecordsPrintAndTheCursorStays()
{
    auto data = MakeData(
        { { "A", "g", "keep", 1, 0 }, { "A", "g", "drop", 2, 0 }, { "A", "g", "keep too", 4, 0 } });
    data->OnFilterRecord = [](TDataSet &d) {
        return d.FieldByName(QStringLiteral("name"))->AsString().startsWith(QLatin1String("keep"));
    };
    data->SetFiltered(true);
    data->SetRecNo(1);
    const TReportDocument document
        = BuildReport(ReadReportTemplate(kGroupedTemplate), *data, TitleOnly());
    const QStringList lines = document.Lines();
    QVERIFY(lines.contains(QStringLiteral("keep | 1.00 | 1.00")));
    QVERIFY(lines.contains(QStringLiteral("keep too | 4.00 | 4.00")));
    QVERIFY(!lines.join(QLatin1Char('\n')).contains(QLatin1String("drop")));
    QVERIFY(lines.contains(QStringLiteral("grand 5.00 ")));
    QCOMPARE(data->RecNo(), 1);
}

// With no records, no group header, detail or footer prints. Only the page and column headers, the
// summary with its SUM over nothing as 0.00, and the page footer remain.
void TReportLayoutTest::emptyDataSetPrintsHeadersAndZeroTotals()
{
    auto data = MakeData({});
    const TReportDocument document
        = BuildReport(ReadReportTemplate(kGroupedTemplate), *data, TitleOnly());
    QCOMPARE(document.Lines(), (QStringList { "My report", "Name", "grand 0.00 ", "page 1 of 1" }));
}

void TReportLayoutTest::badTemplatesAreRefused_data()
{
    QTest::addColumn<QString>("xml");
    QTest::newRow("not a report") << QStringLiteral("<page/>");
    QTest::newRow("unknown band") << QStringLiteral("<report><band kind=\"side\"/></report>");
    QTest::newRow("group without condition") << QStringLiteral(
        "<report><band kind=\"groupHeader\"/><band kind=\"groupFooter\"/></report>");
    QTest::newRow("footer without header")
        << QStringLiteral("<report><band kind=\"groupFooter\"/></report>");
    QTest::newRow("unknown item") << QStringLiteral(
        "<report><band kind=\"detail\"><picture/></band></report>");
    QTest::newRow("bad number") << QStringLiteral(
        "<report><band kind=\"detail\" height=\"tall\"/></report>");
    QTest::newRow("bad colour") << QStringLiteral(
        "<report><band kind=\"detail\" stripe=\"silverish\"/></report>");
    // An unclosed element: the XML parser's error must also come out as TReportTemplateError.
    QTest::newRow("broken XML") << QStringLiteral("<report><band kind=\"detail\">");
}

void TReportLayoutTest::badTemplatesAreRefused()
{
    QFETCH(QString, xml);
    QVERIFY_THROWS_EXCEPTION(TReportTemplateError, ReadReportTemplate(xml));
}

void TReportLayoutTest::everyReportOfTheProgramIsAmongTheResources()
{
    for (const char *name : { "REP_TRANSACTIONS", "REP_CATEGORIES_LITE", "REP_CATEGORIES_SIMPLE",
             "REP_CATEGORIES", "REP_CATEGORIES_12MONTHS", "REP_CATEGORIES_GROUP" }) {
        const TReportTemplate report = LoadReportTemplate(QString::fromLatin1(name));
        QCOMPARE(report.paperWidth, 215.9);
        QCOMPARE(report.paperHeight, 279.4);
        QCOMPARE(report.leftMargin, 10.0);
        QVERIFY(report.Band(TReportBandKind::Detail));
        QVERIFY(report.Band(TReportBandKind::PageFooter));
    }
    QVERIFY_THROWS_EXCEPTION(TReportTemplateError, LoadReportTemplate(QStringLiteral("REP_NONE")));
}

HL_QTEST_MAIN(TReportLayoutTest)
#include "report_layout_test.moc"
