// SPDX-License-Identifier: GPL-3.0-or-later
// A statement row that pays a due recurring transaction, imported through the
// main window: offered as that occurrence, stored with the item's category,
// the item's next date moved on, nothing stored twice by processing, and the
// whole import one undo step.
#include "base/utilities.h"
#include "data/schedule_import_match.h"
#include "data/statement_matching.h"
#include "i18n/translator.h"
#include "support/qtest_main.h"
#include "ui/dialogs/import_window.h"
#include "ui/main_window_fixture.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int kMonthly = 4;

QString iso(TDateTime day) { return DateToIsoText(day); }

QByteArray ofxDay(TDateTime day)
{
    return ToQDate(day).toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// A bank statement of rows (day, amount, name) without references.
QString writeStatement(const QList<std::tuple<TDateTime, const char *, const char *>> &rows)
{
    QByteArray text = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX>\n"
                      "<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>USD\n"
                      "<BANKACCTFROM><BANKID>1<ACCTID>9<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
                      "<BANKTRANLIST><DTSTART>20000101<DTEND>20991231\n";
    for (const auto &[day, amount, name] : rows)
        text += "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>" + ofxDay(day) + "<TRNAMT>" + amount + "<NAME>"
            + name + "</STMTTRN>\n";
    text += "</BANKTRANLIST>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
    const QString file = MakeTempFolder() + QStringLiteral("/statement.ofx");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(file));
    return file;
}

// The texts of a row, all columns.
QStringList rowTexts(const TfmImportTransactions &window, int row)
{
    QStringList texts;
    const QTreeWidgetItem *item = window.RowItem(row);
    for (int column = 0; item && column < item->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

// A monthly rent of 750 due on next; its id.
int addRent(Tdm &dm, TDateTime next, int category = 0)
{
    TSchedule rent;
    rent.Date = next;
    rent.ScheduleType = kMonthly;
    rent.TransactionType = ttExpense;
    rent.AmountOut = 750;
    rent.Category = category;
    rent.Notes = QStringLiteral("Rent");
    return dm.AddScheduleToDB(&rent);
}

} // namespace

class ImportRecurringTest : public QObject {
    Q_OBJECT

private slots:
    void aRowPayingADueItemIsStoredAsItsOccurrenceAndNotStoredAgain()
    {
        TMainWindowFixture f;
        const TDateTime today = Today();
        const int housing = f.AddCategory(QStringLiteral("Housing"), ctpExpense);
        const int atid = addRent(f.dm(), today - 2, housing);
        TTestMainWindow &w = f.Open(); // the due rent is offered and not approved
        QCOMPARE(f.hooks().ApprovalWindows, 1);

        const QString file = writeStatement({ { today - 1, "-750.00", "ACME PROPERTIES" },
            { today - 1, "-4.20", "BAKERY" }, { today - 1, "-750.00", "ACME PROPERTIES" } });
        TfmImportTransactions::SetFileChooser(
            [file](QWidget *, const QString &, const QString &, const QString &) { return file; });
        QStringList shown;
        QList<bool> ticked;
        QTimer::singleShot(0, [&] {
            auto *window = qobject_cast<TfmImportTransactions *>(QApplication::activeModalWidget());
            QVERIFY(window);
            QTRY_COMPARE(window->RowCount(), 3);
            for (int row = 0; row < 3; ++row) {
                shown << rowTexts(*window, row).join(QLatin1Char('|'));
                ticked << window->IsRowTicked(row);
            }
            window->findChild<QPushButton *>(QStringLiteral("btProceed"))->click();
        });
        w.ImportTransactions();
        TfmImportTransactions::SetFileChooser(nullptr);

        // The first rent row pays the occurrence; the second equal row is a
        // payment of its own, and every row stays ticked.
        QCOMPARE(ticked, QList<bool>({ true, true, true }));
        QVERIFY2(shown[0].contains(QStringLiteral("|Housing|"))
                && shown[0].contains(QStringLiteral("Recurring: Rent")),
            qPrintable(shown[0]));
        QVERIFY2(!shown[1].contains(QStringLiteral("Recurring")), qPrintable(shown[1]));
        QVERIFY2(!shown[2].contains(QStringLiteral("Recurring")), qPrintable(shown[2]));

        const auto count = [&f](const QString &where) {
            return f.budget
                .Value(QStringLiteral("SELECT count(*) FROM transactions WHERE ") + where)
                .toInt();
        };
        QCOMPARE(count(QStringLiteral("1=1")), 3);
        QCOMPARE(count(QStringLiteral("atid=%1 AND catid=%2 AND tdate='%3'")
                           .arg(atid)
                           .arg(housing)
                           .arg(iso(today - 1))),
            1);
        const QString next = iso(DateOf(Tdm::GetNextScheduleDate(today - 2, kMonthly)));
        QCOMPARE(f.budget.Value(QStringLiteral("SELECT tnext FROM schedule")).toString(), next);

        // The Recurring page shows the new next date, and processing the item
        // offers nothing and stores nothing.
        f.Child<QTabWidget>("pcMain")->setCurrentIndex(1);
        QVERIFY(f.dm().tmSchedule->Locate(QStringLiteral("atid"), atid));
        QCOMPARE(iso(f.dm().tmSchedule->FieldByName(QStringLiteral("tnext"))->AsDateTime()), next);
        f.hooks().OnApproveTransactions = [](const std::vector<TTransaction *> &offered) {
            std::vector<int> all;
            for (int i = 0; i < static_cast<int>(offered.size()); ++i)
                all.push_back(i);
            return all;
        };
        f.Child<QToolButton>("sbScheduleProcess")->click();
        QCOMPARE(f.dm().ApproveScheduledTransactions(0), 0);
        QCOMPARE(f.hooks().ApprovalWindows, 1);
        QCOMPARE(count(QStringLiteral("1=1")), 3);

        // One undo takes back the rows and the item's next date together.
        f.Child<QAction>("mnUndo")->trigger();
        QCOMPARE(count(QStringLiteral("1=1")), 0);
        QCOMPARE(f.budget.Value(QStringLiteral("SELECT tnext FROM schedule")).toString(),
            iso(today - 2));
    }

    void aRowTheBudgetFileHoldsAlreadyPaysNoOccurrence()
    {
        TBudgetFixture budget;
        Tdm &dm = *budget.dm;
        const TDateTime today = Today();
        addRent(dm, today - 2);
        TTransaction stored;
        stored.Date = today - 1;
        stored.TransactionType = ttExpense;
        stored.AmountOut = 750;
        stored.Notes = QStringLiteral("ACME PROPERTIES");
        dm.AddTransactionToDB(&stored);

        TfmImportTransactions window(dm);
        window.ShowFile(writeStatement({ { today - 1, "-750.00", "ACME PROPERTIES" },
            { today - 1, "-750.00", "ACME PROPERTIES" } }));
        QCOMPARE(window.RowCount(), 2);
        // One row is the stored transaction; the other pays the rent.
        const int known = window.IsRowTicked(0) ? 1 : 0;
        QVERIFY(!window.IsRowTicked(known));
        QVERIFY(!window.RowOccurrence(known));
        QVERIFY(window.IsRowTicked(1 - known));
        QVERIFY(window.RowOccurrence(1 - known));
        QVERIFY(rowTexts(window, 1 - known).contains(QStringLiteral("Recurring: Rent")));
    }

    // Processing stored the rent with the item's notes before the bank's row
    // came: the row is known by amount and days alone, and says so in the
    // program's language, also after a change of language.
    void aBankRowAfterItsOccurrenceWasProcessedIsKnown()
    {
        TBudgetFixture budget;
        Tdm &dm = *budget.dm;
        const TDateTime today = Today();
        addRent(dm, today - 3);
        budget.hooks.OnApproveTransactions
            = [](const std::vector<TTransaction *> &) { return std::vector<int> { 0 }; };
        QVERIFY(dm.ApproveScheduledTransactions(0) > 0);

        TfmImportTransactions window(dm);
        window.ShowFile(writeStatement({ { today - 1, "-750.00", "ACME PROPERTIES" } }));
        QCOMPARE(window.RowCount(), 1);
        QVERIFY(!window.IsRowTicked(0));
        QCOMPARE(window.RowMatch(0).Kind, TMatchKind::Likely);
        QVERIFY(!window.RowOccurrence(0));
        QCOMPARE(window.RowItem(0)->text(6),
            QStringLiteral("same amount, 2 days apart, recurring transaction"));

        const auto english
            = qScopeGuard([] { GetTranslator()->SetLanguage(QStringLiteral("en")); });
        GetTranslator()->SetLanguage(QStringLiteral("de-de"));
        QCOMPARE(window.RowItem(0)->text(6),
            QStringLiteral("gleicher Betrag, 2 Tage Abstand, Dauerbuchung"));
        QCOMPARE(window.List()->headerItem()->text(6), QStringLiteral("Zuordnung"));
        const QString tip = window.RowItem(0)->toolTip(0);
        QVERIFY2(tip.contains(QStringLiteral("Dauerbuchung"))
                && tip.contains(QStringLiteral("Gespeicherte Buchung")),
            qPrintable(tip));
    }
};

HL_QTEST_MAIN(ImportRecurringTest)
#include "import_recurring_test.moc"
