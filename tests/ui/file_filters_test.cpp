// SPDX-License-Identifier: GPL-3.0-or-later
// The filters of the file dialogs name their files in the program's language.
#include "i18n/translator.h"
#include "support/budget_fixture.h"
#include "support/qtest_main.h"
#include "ui/widgets/file_name_edit.h"

class TFileFiltersTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every data row, even a failing one, so the translator is back on English before
    // the next row or the next test starts.
    void cleanup() { GetTranslator()->SetLanguage(QStringLiteral("en")); }

    void budgetFilesAreNamedInTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("filter");
        // Each row pairs a language code with the whole expected filter; the file patterns are the
        // same in every row and only the label is translated.
        QTest::newRow("English") << "en"
                                 << "Hearthledger Lite Files (*.hlgf *.mdb)";
        QTest::newRow("German") << "de-de"
                                << "Hearthledger Lite-Dateien (*.hlgf *.mdb)";
        QTest::newRow("Russian") << "ru"
                                 << "Файлы Hearthledger Lite (*.hlgf *.mdb)";
    }

    void budgetFilesAreNamedInTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, filter);
        TBudgetFixture budget;
        GetTranslator()->SetLanguage(language);
        // The filter is compared as one string, so the label and the pattern list must both match
        // the row exactly.
        QCOMPARE(BudgetFileFilter(), filter);
    }
};

HL_QTEST_MAIN(TFileFiltersTest)
#include "file_filters_test.moc"
