// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window_fixture.h"
#include "support/qtest_main.h"
#include "ui/dialogs/import_window.h"

#include <QFile>
#include <QPushButton>
#include <QTimer>

namespace {

QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(fileName));
    return file.readAll();
}

TDateTime dayOfThisMonth(int day)
{
    const QDate today = QDate::currentDate();
    return EncodeDate(today.year(), today.month(), day);
}

} // namespace

class ImportMainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void importStoresTheTickedRowsAndShowsTheLastOne()
    {
        TMainWindowFixture f;
        TTestMainWindow &w = f.Open();
        const QString file = MakeTempFolder() + QStringLiteral("/month.ofx");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        const QByteArray posted
            = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        QByteArray text = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX>\n"
                          "<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD\n"
                          "<BANKACCTFROM><BANKID>1<ACCTID>9<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
                          "<BANKTRANLIST><DTSTART>20000101<DTEND>20991231\n";
        text += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + posted
            + "<TRNAMT>-4.20<FITID>M1<NAME>BAKERY</STMTTRN>\n";
        text += "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>" + posted
            + "<TRNAMT>100.00<FITID>M2<NAME>REFUND DESK</STMTTRN>\n";
        text += "</BANKTRANLIST>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
        out.write(text);
        out.close();
        TfmImportTransactions::SetFileChooser(
            [file](QWidget *, const QString &, const QString &) { return file; });
        int rowsRead = -1;
        QTimer::singleShot(0, [&rowsRead] {
            auto *window = qobject_cast<TfmImportTransactions *>(QApplication::activeModalWidget());
            QVERIFY(window);
            for (int wait = 0; wait < 100 && window->RowCount() < 2; ++wait)
                QTest::qWait(20);
            rowsRead = window->RowCount();
            window->findChild<QPushButton *>(QStringLiteral("btProceed"))->click();
        });
        w.ImportTransactions();
        TfmImportTransactions::SetFileChooser(nullptr);

        QCOMPARE(rowsRead, 2);
        QCOMPARE(f.Rows().RecordCount(), 2);
        QCOMPARE(
            f.Rows().FieldByName(QStringLiteral("reference"))->AsString(), QStringLiteral("M2"));
    }

    void exportWritesTheViewOfThePageShown()
    {
        TMainWindowFixture f;
        const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
        f.AddTransaction(dayOfThisMonth(1), ttExpense, food, 12.5, QStringLiteral("Market"));
        TTestMainWindow &w = f.Open();
        const QString folder = MakeTempFolder();

        w.SelectPage(0);
        w.ExportShownViewTo(folder + QStringLiteral("/transactions.csv"));
        const QByteArray transactions = readAll(folder + QStringLiteral("/transactions.csv"));
        QVERIFY(transactions.startsWith("Date,Category,Notes,In,Out\r\n"));
        QVERIFY(transactions.contains(",Food,Market, ,12.50\r\n"));

        w.SelectPage(2);
        w.ExportShownViewTo(folder + QStringLiteral("/summary.csv"));
        const QByteArray summary = readAll(folder + QStringLiteral("/summary.csv"));
        QVERIFY(summary.startsWith("Year/Month,Category,Group,Type,Count,"));
        const QByteArray month
            = QDate::currentDate().toString(QStringLiteral("yyyy/MM")).toLatin1();
        QVERIFY(summary.contains(month + ",Food,,1,1, ,12.50,"));
    }
};

HL_QTEST_MAIN(ImportMainWindowTest)
#include "import_main_window_test.moc"
