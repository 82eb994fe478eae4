// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/csv_statement.h"
#include "support/qtest_main.h"
#include "support/scripted_hooks.h"
#include "ui/dialogs/csv_config_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

QString sharedStatement(const char *relative)
{
    // HL_SHARED_DIR is a string macro, so it joins the literal at compile time to form the fixture
    // folder's path.
    return QStringLiteral(HL_SHARED_DIR "/fixtures/statements/") + QString::fromLatin1(relative);
}

QString writeFile(const QByteArray &content)
{
    // Each call gets a fresh temp folder, so tests never read one another's statement.csv.
    const QString path = MakeTempFolder() + QStringLiteral("/statement.csv");
    QFile file(path);
    // A short or failed write stops the whole run, since a half-written file would make every
    // guess below meaningless.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

bool shownAsUnused(const QComboBox *list)
{
    // The dialog marks a column choice left on "Do not use" by painting its button text red; this
    // reads that colour.
    return list->palette().color(QPalette::ButtonText) == QColor(Qt::red);
}

} // namespace

class CsvConfigDialogTest : public QObject {
    Q_OBJECT

private slots:
    void guessesTheColumnsOfABankStatement()
    {
        TfmCSVConfig dialog;
        QVERIFY(dialog.OpenFile(sharedStatement("csv/ofxstatement-lloyds__sample-statement.csv")));
        // Transaction Date, Transaction Type, Sort Code, Account Number,
        // Transaction Description, Debit Amount, Credit Amount, Balance
        QCOMPARE(dialog.DateList()->currentText(), QStringLiteral("Transaction Date"));
        QCOMPARE(dialog.AccountList()->currentText(), QStringLiteral("Account Number"));
        // Separate Debit Amount and Credit Amount headers switch on two-amount mode, so the amount
        // list takes the credit column and the debit list the debit column.
        QVERIFY(dialog.CreditDebitBox()->isChecked());
        QCOMPARE(dialog.AmountList()->currentText(), QStringLiteral("Credit Amount"));
        QCOMPARE(dialog.DebitList()->currentText(), QStringLiteral("Debit Amount"));
        QCOMPARE(
            dialog.Description1List()->currentText(), QStringLiteral("Transaction Description"));
        // Each role whose name matches no header stays on index 0, "Do not use", and is shown in
        // red.
        for (const QComboBox *unused : { dialog.CheckNumList(), dialog.Description2List(),
                 dialog.ReferenceList(), dialog.CategoryList() }) {
            QCOMPARE(unused->currentIndex(), 0);
            QCOMPARE(unused->currentText(), QStringLiteral("Do not use"));
            QVERIFY(shownAsUnused(unused));
        }
        QVERIFY(!shownAsUnused(dialog.DateList()));
        // In two-amount mode the amount label names the credit side.
        QCOMPARE(dialog.AmountLabel()->text(), QStringLiteral("Credit (In)"));
        QVERIFY(dialog.DebitList()->isVisibleTo(&dialog));
        QVERIFY(dialog.Preview()->model()->rowCount() > 0);

        // TakeConfig turns the choices into 0-based column numbers and -1 for "Do not use":
        // Account Number is the fourth header, so AccountField is 3; Credit Amount is the seventh,
        // so AmountInField is 6.
        const TCSVConfig config = dialog.TakeConfig();
        QVERIFY(config.complete);
        QCOMPARE(config.DateField, 0);
        QCOMPARE(config.AccountField, 3);
        QCOMPARE(config.CheckNumField, -1);
        QVERIFY(config.TwoAmountFields);
        QCOMPARE(config.AmountInField, 6);
        QCOMPARE(config.AmountOutField, 5);
        QCOMPARE(config.Description1Field, 4);
        QVERIFY(config.CSVDataset);
    }

    void anotherSeparatorRereadsTheFileAndGuessesAgain()
    {
        TfmCSVConfig dialog;
        // A semicolon file with comma decimals, so the default comma splits the data line inside
        // "-5,00" while the header line has no comma at all.
        QVERIFY(dialog.OpenFile(writeFile("Posting Date;Amount EUR;Payee\n"
                                          "01.02.2024;-5,00;Bakery\n")));
        // The dialog starts on the comma, whatever the file holds.
        QCOMPARE(dialog.SeparatorList()->currentText(), QStringLiteral(","));
        QCOMPARE(dialog.DateList()->count(), 2); // "Do not use" and the whole line

        dialog.SeparatorList()->setCurrentIndex(dialog.SeparatorList()->findText(";"));
        // setCurrentIndex alone does not emit activated, which fires only for a user's choice, so
        // the test emits it to make the dialog reread the file.
        emit dialog.SeparatorList()->activated(dialog.SeparatorList()->currentIndex());
        QCOMPARE(dialog.ChosenSeparator(), QLatin1Char(';'));
        // Three columns from the header plus "Do not use".
        QCOMPARE(dialog.DateList()->count(), 4);
        QCOMPARE(dialog.DateList()->currentText(), QStringLiteral("Posting Date"));
        QCOMPARE(dialog.AmountList()->currentText(), QStringLiteral("Amount EUR"));
        // With a single amount column, two-amount mode stays off, the label is the plain one and
        // the debit list is hidden.
        QVERIFY(!dialog.CreditDebitBox()->isChecked());
        QCOMPARE(dialog.AmountLabel()->text(), QStringLiteral("Amount:"));
        QVERIFY(!dialog.DebitList()->isVisibleTo(&dialog));
        QCOMPARE(dialog.Description1List()->currentText(), QStringLiteral("Payee"));
        // The Payee column is chosen both for the description and for the category.
        QCOMPARE(dialog.CategoryList()->currentText(), QStringLiteral("Payee"));
        QCOMPARE(dialog.Preview()->model()->columnCount(), 3);
    }

    void theSeparatorAndCreditDebitLabelsFollowTheLanguage()
    {
        TfmCSVConfig dialog;
        // The numbers pick which text to replace; the checks below show 16013 is the separator
        // label and 16014 the credit/debit box.
        dialog.Translate(16013, QStringLiteral("Feldtrennzeichen:"));
        dialog.Translate(16014, QStringLiteral("Haben/Soll"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("laSeparator"))->text(),
            QStringLiteral("Feldtrennzeichen:"));
        QCOMPARE(dialog.findChild<QCheckBox *>(QStringLiteral("chCreditDebit"))->text(),
            QStringLiteral("Haben/Soll"));
    }

    void theTabEntryMeansTheTabCharacter()
    {
        TfmCSVConfig dialog;
        dialog.SeparatorList()->setCurrentIndex(dialog.SeparatorList()->findText("[Tab]"));
        // The list shows the tab as "[Tab]", and ChosenSeparator turns that entry into the real
        // tab character; no file need be open.
        QCOMPARE(dialog.ChosenSeparator(), QLatin1Char('\t'));
    }

    void choosingAColumnByHandTurnsTheRedOff()
    {
        TfmCSVConfig dialog;
        // None of these headers looks like a date, so the date list starts on "Do not use" and is
        // red.
        QVERIFY(dialog.OpenFile(writeFile("When,What,How much\n1/2/2024,Tea,3\n")));
        QVERIFY(shownAsUnused(dialog.DateList()));
        // Any real column clears the red, and going back to index 0 brings it back.
        dialog.DateList()->setCurrentIndex(1);
        QVERIFY(!shownAsUnused(dialog.DateList()));
        dialog.DateList()->setCurrentIndex(0);
        QVERIFY(shownAsUnused(dialog.DateList()));
    }

    void theReaderGetsTheConfirmedColumnsAndACancelGivesNone()
    {
        TScriptedHooks hooks;
        TUiCSVConfigProvider provider;
        // With this provider installed, ParseCSVFile asks for the columns through the dialog; it
        // is removed at the end so later tests get no dialog.
        InstallCSVConfigProvider(&provider);
        const QString file = writeFile("Date,Description,Debit,Credit,Balance\n"
                                       "01/15/2024,Coffee,3.50,,100\n"
                                       "01/16/2024,Refund,,2.00,102\n");
        // The timer fires inside the modal loop ParseCSVFile opens, and proceeds with the columns
        // the dialog guessed.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<TfmCSVConfig *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QPushButton *>(QStringLiteral("btProceed"))->click();
        });
        QList<double> amounts;
        // The callback receives each parsed transaction; the file's two data rows give two calls.
        const int read = ParseCSVFile(
            file, QStringLiteral("CSV"), 0, nullptr,
            [&amounts](std::unique_ptr<TParsedTransaction> t) { amounts << t->Amount(); }, nullptr);
        QCOMPARE(read, 2);
        // The debit 3.50 comes out as -3.5 and the credit 2.00 as 2.0, so debits are signed
        // negative.
        QCOMPARE(amounts, QList<double>({ -3.5, 2.0 }));

        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<TfmCSVConfig *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QPushButton *>(QStringLiteral("btCancel"))->click();
        });
        // Cancelling yields no columns, so nothing is read and the null callback is never called.
        QCOMPARE(ParseCSVFile(file, QStringLiteral("CSV"), 0, nullptr, nullptr, nullptr), 0);
        InstallCSVConfigProvider(nullptr);
    }
};

HL_QTEST_MAIN(CsvConfigDialogTest)
#include "csv_config_dialog_test.moc"
