// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/utilities.h"
#include "main_window_fixture.h"
#include "support/qtest_main.h"
#include "ui/dialogs/import_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace {

// A file that cannot be read stops the whole run with qFatal, since no check could use its
// contents.
QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(fileName));
    return file.readAll();
}

// The day must exist in the current month; the callers pass 1.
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
        // Today's date as yyyyMMdd is the posted date of both rows, so they land in the current
        // month.
        const QByteArray posted
            = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        // A minimal SGML-style statement: leaf tags such as <CURDEF>USD are not closed, and the
        // range from 2000 to 2099 keeps every row inside it.
        QByteArray text = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX>\n"
                          "<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD\n"
                          "<BANKACCTFROM><BANKID>1<ACCTID>9<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
                          "<BANKTRANLIST><DTSTART>20000101<DTEND>20991231\n";
        // A debit of 4.20 and a credit of 100.00, each with its own FITID, which ends up as the
        // stored reference.
        text += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + posted
            + "<TRNAMT>-4.20<FITID>M1<NAME>BAKERY</STMTTRN>\n";
        text += "<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>" + posted
            + "<TRNAMT>100.00<FITID>M2<NAME>REFUND DESK</STMTTRN>\n";
        text += "</BANKTRANLIST>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
        out.write(text);
        out.close();
        QStringList offeredFolders;
        // Takes the place of the file dialog: it records the start folder it was offered and
        // always returns the written file.
        TfmImportTransactions::SetFileChooser([file, &offeredFolders](QWidget *, const QString &,
                                                  const QString &, const QString &startFolder) {
            offeredFolders << startFolder;
            return file;
        });
        int rowsRead = -1;
        // Runs inside the import window's modal loop; reading may still be going, so it polls up
        // to 100 times at 20 ms, two seconds, for both rows before pressing Proceed.
        QTimer::singleShot(0, [&rowsRead] {
            auto *window = qobject_cast<TfmImportTransactions *>(QApplication::activeModalWidget());
            QVERIFY(window);
            for (int wait = 0; wait < 100 && window->RowCount() < 2; ++wait)
                QTest::qWait(20);
            rowsRead = window->RowCount();
            window->findChild<QPushButton *>(QStringLiteral("btProceed"))->click();
        });
        w.ImportTransactions();

        QCOMPARE(rowsRead, 2);
        // Both rows are stored and the current row is the last one, the credit with reference M2.
        QCOMPARE(f.Rows().RecordCount(), 2);
        QCOMPARE(
            f.Rows().FieldByName(QStringLiteral("reference"))->AsString(), QStringLiteral("M2"));
        QCOMPARE(f.hooks().MessageTexts(),
            QStringList({ QStringLiteral("Transactions stored: 2\nSkipped, already in the budget "
                                         "file: 0\nLeft unticked: 0") }));

        // The same file again: its folder is offered, and nothing is stored twice.
        QTimer::singleShot(0, [] {
            auto *window = qobject_cast<TfmImportTransactions *>(QApplication::activeModalWidget());
            QVERIFY(window);
            // Waits for the rows of the reread file before pressing Proceed.
            QTRY_COMPARE(window->RowCount(), 2);
            window->findChild<QPushButton *>(QStringLiteral("btProceed"))->click();
        });
        w.ImportTransactions();
        // Cleared so this chooser does not carry over into later tests.
        TfmImportTransactions::SetFileChooser(nullptr);
        // The first import is offered the documents folder, the second the folder of the file
        // imported last.
        QCOMPARE(offeredFolders,
            QStringList({ QDir::cleanPath(GetDocumentsFolder()), QFileInfo(file).absolutePath() }));
        // The reread file stores nothing: both rows count as already in the budget file.
        QCOMPARE(f.hooks().MessageTexts().last(),
            QStringLiteral("Transactions stored: 0\nSkipped, already in the budget file: 2\n"
                           "Left unticked: 0"));
    }

    void exportProposesANameAfterTheShownViewAndSaysWhereTheFileWent()
    {
        TMainWindowFixture f;
        const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
        f.AddTransaction(dayOfThisMonth(1), ttExpense, food, 12.5, QStringLiteral("Market"));
        TTestMainWindow &w = f.Open();
        const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
        const QString folder = MakeTempFolder();

        w.SelectPage(0);
        // With ExportFile empty the export is cancelled, but the proposed name is still recorded:
        // documents folder, page name and year-month.
        w.ExportToCsv(); // cancelled: nothing written, nothing said
        QCOMPARE(w.OfferedExportFile,
            QDir::cleanPath(GetDocumentsFolder()) + QStringLiteral("/Transactions ") + month
                + QStringLiteral(".csv"));
        QVERIFY(f.hooks().MessageTexts().isEmpty());

        w.ExportFile = folder + QStringLiteral("/mine.csv");
        w.ExportToCsv();
        // Date first, then category and notes, a space in the In column, 12.50 in Out, CRLF line
        // ends.
        QVERIFY(readAll(w.ExportFile).contains(",Food,Market, ,12.50\r\n"));
        QCOMPARE(f.hooks().MessageTexts(),
            QStringList({ QStringLiteral("The export was saved as:\n")
                + QDir::toNativeSeparators(w.ExportFile) }));

        // The next one opens where the last went, named after the page.
        w.SelectPage(2);
        // Emptied again so only the proposed name is checked: the folder of the last export with
        // the Categories page's name.
        w.ExportFile.clear();
        w.ExportToCsv();
        QCOMPARE(w.OfferedExportFile,
            folder + QStringLiteral("/Categories ") + month + QStringLiteral(".csv"));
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
        // The header row names the transactions page's columns in order.
        QVERIFY(transactions.startsWith("Date,Category,Notes,In,Out\r\n"));
        QVERIFY(transactions.contains(",Food,Market, ,12.50\r\n"));

        w.SelectPage(2);
        w.ExportShownViewTo(folder + QStringLiteral("/summary.csv"));
        const QByteArray summary = readAll(folder + QStringLiteral("/summary.csv"));
        // Page 2 writes the summary columns instead of the transaction columns.
        QVERIFY(summary.startsWith("Year/Month,Category,Group,Type,Count,"));
        const QByteArray month
            = QDate::currentDate().toString(QStringLiteral("yyyy/MM")).toLatin1();
        // The month is written as yyyy/MM; the Group column is empty and the In column is a space,
        // as on the transactions page.
        QVERIFY(summary.contains(month + ",Food,,1,1, ,12.50,"));
    }
};

HL_QTEST_MAIN(ImportMainWindowTest)
#include "import_main_window_test.moc"
