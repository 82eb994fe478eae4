// SPDX-License-Identifier: GPL-3.0-or-later
// The window that finds transactions over the whole file: opened by its
// shortcut, typing fills its grid with the count and sums, Enter moves the
// main window to the found transaction, Delete goes through the main
// window's command, and the found rows export as shown. The word index is
// built in steps between events while a text search waits for it, and the
// window follows a change of language.
#include "data/query.h"
#include "i18n/translator.h"
#include "support/qtest_main.h"
#include "ui/dialogs/find_transactions_window.h"
#include "ui/main_window_fixture.h"
#include "ui/widgets/search_box.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

class TFindTransactionsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void typingFindsOverAllMonthsAndEnterShowsTheTransaction();
    void deleteAndExportActOnTheFoundRows();
    void aTextSearchWaitsForTheWordIndexBuiltBetweenEvents();
    void itsTextsFollowAChangeOfLanguage();
};

namespace {

TfmFindTransactions *openFindWindow(TTestMainWindow &window)
{
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    return window.findChild<TfmFindTransactions *>();
}

QStringList foundNotes(TfmFindTransactions &find)
{
    QStringList notes;
    TQuery &found = *find.Found();
    for (int recNo = 0; recNo < found.RecordCount(); ++recNo)
        notes << found.ValueAt(recNo, found.FieldIndex(QStringLiteral("notes"))).toString();
    return notes;
}

} // namespace

void TFindTransactionsWindowTest::typingFindsOverAllMonthsAndEnterShowsTheTransaction()
{
    TMainWindowFixture f;
    const int home = f.AddCategory(QStringLiteral("Repairs"), ctpExpense);
    const TDateTime longAgo = DayOfThisMonth(5) - 400;
    const int plumber = f.AddTransaction(longAgo, ttExpense, home, 180, QStringLiteral("Plumber"));
    f.AddTransaction(DayOfThisMonth(3), ttExpense, home, 95.5, QStringLiteral("Plumber again"));
    f.AddTransaction(DayOfThisMonth(4), ttExpense, home, 20, QStringLiteral("Paint"));
    TTestMainWindow &window = f.Open();

    TfmFindTransactions *find = openFindWindow(window);
    QVERIFY(find);
    QVERIFY(QTest::qWaitForWindowExposed(find));
    QCOMPARE(find->Found()->RecordCount(), 3);

    auto *text = find->findChild<TSearchBox *>(QStringLiteral("edText"));
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("PLUMB"));
    // The search waits for a pause in the typing.
    QCOMPARE(find->Found()->RecordCount(), 3);
    QTRY_COMPARE(foundNotes(*find),
        (QStringList { QStringLiteral("Plumber"), QStringLiteral("Plumber again") }));
    const QString summary = find->findChild<QLabel *>(QStringLiteral("lbSummary"))->text();
    QVERIFY2(summary.contains(QStringLiteral("2 ")), qPrintable(summary));
    QVERIFY2(summary.contains(QLocale().toString(275.5, 'f', 2)), qPrintable(summary));

    // Enter on the first row, a year back: the main window goes to its month with it selected.
    find->Grid()->setFocus();
    find->Found()->First();
    QTest::keyClick(find->Grid(), Qt::Key_Return);
    QVERIFY(f.dm().FromDate <= longAgo && longAgo < f.dm().ToDate);
    QCOMPARE(f.CurrentTid(), plumber);
    QCOMPARE(f.Grid()->currentIndex().row(), f.GridRowOfTid(plumber));
}

void TFindTransactionsWindowTest::deleteAndExportActOnTheFoundRows()
{
    TMainWindowFixture f;
    const int home = f.AddCategory(QStringLiteral("Repairs"), ctpExpense);
    f.AddTransaction(DayOfThisMonth(3), ttExpense, home, 95.5, QStringLiteral("Plumber"));
    const int paint
        = f.AddTransaction(DayOfThisMonth(4), ttExpense, home, 20, QStringLiteral("Paint"));
    TTestMainWindow &window = f.Open();
    TfmFindTransactions *find = openFindWindow(window);
    QVERIFY(find);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("found.csv"));
    find->ExportTo(file);
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.size(), 4); // titles, two rows, the empty end
    QVERIFY(lines[2].contains("Paint"));
    QVERIFY(lines[2].contains(f.dm().Text(30037).toUtf8()));

    // Deleting through the main window's command takes the row from both windows.
    find->Found()->Locate(QStringLiteral("tid"), paint);
    find->Grid()->selectRow(find->Found()->RecNo());
    f.hooks().MessageAnswers.push_back(MessageBoxResult::Yes);
    QTest::mouseClick(find->findChild<QPushButton *>(QStringLiteral("btDelete")), Qt::LeftButton);
    QCOMPARE(foundNotes(*find), QStringList { QStringLiteral("Plumber") });
    QVERIFY(!f.ShownTids().contains(paint));
    QVERIFY(f.dm().History.CanUndo());
}

void TFindTransactionsWindowTest::aTextSearchWaitsForTheWordIndexBuiltBetweenEvents()
{
    TMainWindowFixture f;
    const int home = f.AddCategory(QStringLiteral("Repairs"), ctpExpense);
    f.AddTransaction(DayOfThisMonth(3), ttExpense, home, 95.5, QStringLiteral("Plumber"));
    f.AddTransaction(DayOfThisMonth(4), ttExpense, home, 20, QStringLiteral("Paint"));
    f.AddTransaction(DayOfThisMonth(5), ttExpense, home, 30, QStringLiteral("Paint again"));
    TTestMainWindow &window = f.Open();
    TfmFindTransactions *find = openFindWindow(window);
    QVERIFY(find);
    // One row per step: the index takes several turns of the event loop.
    find->SetWordsStepRows(1);
    find->findChild<TSearchBox *>(QStringLiteral("edText"))->setText(QStringLiteral("paint"));
    find->Search();
    QCOMPARE(find->SummaryText(), f.dm().Text(30516));
    QVERIFY(!find->Found()->Active());
    // Changed while the index is built: found by its new notes once it is done.
    f.dm().dbConnection.Execute(
        QStringLiteral("UPDATE transactions SET notes='Paint the fence' WHERE notes='Plumber'"));
    QTRY_COMPARE(foundNotes(*find),
        (QStringList { QStringLiteral("Paint the fence"), QStringLiteral("Paint"),
            QStringLiteral("Paint again") }));
    QVERIFY(find->SummaryText().startsWith(QStringLiteral("3 ")));
}

void TFindTransactionsWindowTest::itsTextsFollowAChangeOfLanguage()
{
    TMainWindowFixture f;
    f.AddTransaction(DayOfThisMonth(3), ttExpense, 0, 95.5, QStringLiteral("Plumber"));
    TTestMainWindow &window = f.Open();
    TfmFindTransactions *find = openFindWindow(window);
    QVERIFY(find);
    const QString before = GetTranslator()->Language();
    window.SwitchLanguage(QStringLiteral("de-de"));
    QCOMPARE(find->windowTitle(), QStringLiteral("In allen Buchungen suchen"));
    QVERIFY2(find->SummaryText().startsWith(QStringLiteral("1 Buchungen gefunden")),
        qPrintable(find->SummaryText()));
    QCOMPARE(find->findChild<QPushButton *>(QStringLiteral("btClose"))->text(), f.dm().Text(30513));
    QCOMPARE(find->Found()->FieldByName(QStringLiteral("notes"))->DisplayLabel, f.dm().Text(30005));
    QVERIFY(f.dm().Text(30513) != QStringLiteral("Close"));
    window.SwitchLanguage(before);
    QCOMPARE(find->windowTitle(), QStringLiteral("Find in All Transactions"));
}

HL_QTEST_MAIN(TFindTransactionsWindowTest)
#include "find_transactions_window_test.moc"
