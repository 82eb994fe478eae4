// SPDX-License-Identifier: GPL-3.0-or-later
#include "main_window_fixture.h"
#include "support/qtest_main.h"

#include <QFile>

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
