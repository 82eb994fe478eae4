// SPDX-License-Identifier: GPL-3.0-or-later
// The renderers of laid-out reports: the PDF (read back with pdftotext), the
// HTML and the RTF hold every row, total and page text of the report.
#include "data/data_set.h"
#include "reports/report_html.h"
#include "reports/report_layout.h"
#include "reports/report_painter.h"
#include "reports/report_rtf.h"
#include "reports/report_template_reader.h"
#include "support/qtest_main.h"
#include "support/test_environment.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// A transactions report of enough rows for two pages, with a note that needs
// escaping in HTML and RTF and a name outside ASCII.
TReportDocument TransactionsReport()
{
    // A local data set of one income row and 60 expense rows, laid out with the program's
    // transactions template.
    TDataSet data(QStringLiteral("tmTransactions"));
    data.AddField(QStringLiteral("tdate"), TFieldType::ftDate);
    data.AddField(QStringLiteral("name"), TFieldType::ftString, 31);
    data.AddField(QStringLiteral("notes"), TFieldType::ftString, 200);
    data.AddField(QStringLiteral("inflow"), TFieldType::ftBCD);
    data.AddField(QStringLiteral("outflow"), TFieldType::ftBCD);
    data.Open();
    // The income row's note holds < > & { }, which HTML or RTF must escape. Its zero outflow
    // prints as a blank column.
    data.AppendRecord({ EncodeDate(2011, 3, 1), QStringLiteral("Salary"),
        QStringLiteral("<March> & {bonus}"), 2500.0, 0.0 });
    // day % 28 keeps every date inside March: day 27 gives the 28th and day 28 wraps to the 1st.
    // Sixty outflows of 3.5 add up to the 210.00 total the tests look for.
    for (int day = 1; day <= 60; ++day)
        data.AppendRecord({ EncodeDate(2011, 3, 1 + day % 28), QStringLiteral("Café"),
            QStringLiteral("Cup %1").arg(day), 0.0, 3.5 });
    TReportCallbacks callbacks;
    // Answers from a fixed table. For any other name the value is the empty QString that
    // QHash::value returns, and the callback says false.
    callbacks.GetValue = [](const QString &name, QString &value) {
        static const QHash<QString, QString> values { { "Transactions", "Transactions" },
            { "period", "March, 2011" }, { "DateH", "Date" }, { "Category", "Category" },
            { "Notes", "Notes" }, { "In", "In" }, { "Out", "Out" }, { "Total", "Total" },
            { "PageN", "Page" }, { "of", "of" } };
        value = values.value(name);
        return values.contains(name);
    };
    TReportDocument document
        = BuildReport(LoadReportTemplate(QStringLiteral("REP_TRANSACTIONS")), data, callbacks);
    document.title = QStringLiteral("Transactions");
    return document;
}

// Returns an empty string when the file cannot be opened, so the contains checks that follow fail.
QString ReadText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TReportOutputTest : public QObject {
    Q_OBJECT

private slots:
    void layoutHoldsRowsTotalsAndPages();
    void pdfReadsBackWithEveryRowAndTotal();
    void htmlHoldsTheTextsEscapedAtTheirPlaces();
    void rtfHoldsTheTextsInBalancedGroups();
};

// Two pages: the first line carries the report title, the second the period from the callbacks and
// the third the column titles.
void TReportOutputTest::layoutHoldsRowsTotalsAndPages()
{
    const TReportDocument document = TransactionsReport();
    QCOMPARE(document.pages.size(), std::size_t(2));
    const QStringList lines = document.Lines();
    QVERIFY(lines[0].startsWith(QLatin1String("Transactions | "))); // then date and time
    QCOMPARE(lines[1], QStringLiteral("March, 2011"));
    QCOMPARE(lines[2], QStringLiteral("Date | Category | Notes | In | Out"));
    // Zero amounts are blank in the lines and the sums keep two decimals.
    QCOMPARE(lines[3],
        FormatShortDate(EncodeDate(2011, 3, 1))
            + QStringLiteral(" | Salary | <March> & {bonus} | 2,500.00"));
    // In is the salary of 2,500.00; out is 60 × 3.5 = 210.00.
    QVERIFY(lines.contains(QStringLiteral("Total: | 2,500.00 | 210.00")));
    QVERIFY(lines.contains(QStringLiteral("Page 1 of 2")));
    QCOMPARE(lines.last(), QStringLiteral("Page 2 of 2"));
}

void TReportOutputTest::pdfReadsBackWithEveryRowAndTotal()
{
    // Where pdftotext is not on the path, the test is skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString folder = MakeTempFolder(QStringLiteral("pdf"));
    const QString pdf = folder + QStringLiteral("/report.pdf");
    QVERIFY(WriteReportPdf(TransactionsReport(), pdf));
    QProcess reader;
    // -layout keeps the columns on their lines, and - sends the text to standard output instead of
    // a file. The wait allows 30 seconds.
    reader.start(
        QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    QVERIFY(reader.waitForFinished(30000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so two of them mean two pages.
    QCOMPARE(text.count(QLatin1Char('\f')), 2);
    for (const char *expected : { "Transactions", "March, 2011", "<March> & {bonus}", "2,500.00",
             "Café", "Cup 60", "Total:", "210.00", "Page 1 of 2", "Page 2 of 2" })
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    // Each of the 60 expense notes appears exactly once, so no row is lost or printed twice across
    // the page break.
    QCOMPARE(text.count(QStringLiteral("Cup ")), 60);
}

void TReportOutputTest::htmlHoldsTheTextsEscapedAtTheirPlaces()
{
    const QString folder = MakeTempFolder(QStringLiteral("html"));
    const QString fileName = folder + QStringLiteral("/report.html");
    QVERIFY(WriteReportHtml(TransactionsReport(), fileName));
    const QString html = ReadText(fileName);
    // One page div for each of the two pages. The note's angle brackets and ampersand are escaped,
    // while its braces and the accented letter stay as they are.
    QCOMPARE(html.count(QStringLiteral("<div class=\"page\">")), 2);
    QVERIFY(html.contains(QStringLiteral("&lt;March&gt; &amp; {bonus}")));
    QVERIFY(html.contains(QStringLiteral("Café")));
    QVERIFY(html.contains(QStringLiteral("text-align:right;\">210.00</div>")));
    QVERIFY(html.contains(QStringLiteral(">Page 2 of 2</div>")));
    // The 10 mm left margin: the first column sits 37.8 + 2 units from the edge.
    QVERIFY(html.contains(QStringLiteral("left:39.8px;")));
}

void TReportOutputTest::rtfHoldsTheTextsInBalancedGroups()
{
    const QString folder = MakeTempFolder(QStringLiteral("rtf"));
    const QString fileName = folder + QStringLiteral("/report.rtf");
    QVERIFY(WriteReportRtf(TransactionsReport(), fileName));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    QVERIFY(rtf.startsWith("{\\rtf1"));
    // Walks the bytes counting braces. The depth may never drop below zero and must end at zero,
    // so every RTF group is closed in order.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i; // an escaped brace is text
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        QVERIFY(depth >= 0);
    }
    QCOMPARE(depth, 0);
    QVERIFY(rtf.contains("<March> & \\{bonus\\}"));
    QVERIFY(rtf.contains("Caf\\u233?"));
    QVERIFY(rtf.contains("\\b Total:"));
    // There is one page break, between the two pages. Below, letter paper of 8.5 by 11 inches at
    // 1440 twips per inch gives 12240 by 15840.
    QCOMPARE(rtf.count("\\page\\par"), qsizetype(1));
    QVERIFY(rtf.contains("Page 2 of 2"));
    // Letter paper in twips.
    QVERIFY(rtf.contains("\\paperw12240\\paperh15840"));
}

HL_QTEST_MAIN(TReportOutputTest)
#include "report_output_test.moc"
