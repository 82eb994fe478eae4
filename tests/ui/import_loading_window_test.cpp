// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/statement_callbacks.h"
#include "support/qtest_main.h"
#include "ui/dialogs/import_loading_window.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class ImportLoadingWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Readers report every line; letting events through on each one repaints
    // a growing list thousands of times (a QIF statement of 10 000 rows took
    // minutes with the import window shown).
    void readingLetsEventsThroughNowAndThenNotOnEveryLine()
    {
        TfmImportLoading loading;
        int turns = 0;
        QTimer everyTurn;
        connect(&everyTurn, &QTimer::timeout, [&turns] { ++turns; });
        everyTurn.start(0);
        QElapsedTimer elapsed;
        elapsed.start();
        loading.Loading(lmStart, 0);
        constexpr int kLines = 20000;
        for (int line = 0; line < kLines; ++line)
            QVERIFY(loading.Loading(lmProgress, line / 7));
        loading.Loading(lmEnd, 0);
        // About one turn per 25 ms, and one at the start.
        QVERIFY2(turns <= elapsed.elapsed() / 20 + 2,
            qPrintable(QStringLiteral("%1 turns in %2 ms").arg(turns).arg(elapsed.elapsed())));
    }

    void cancelIsSeenAtTheNextTurnOfEvents()
    {
        TfmImportLoading loading;
        loading.SetShowDelay(0);
        loading.Loading(lmStart, 0);
        QTimer::singleShot(0, loading.CancelButton(), &QPushButton::click);
        QElapsedTimer elapsed;
        elapsed.start();
        bool going = true;
        while (going && elapsed.elapsed() < 5000)
            going = loading.Loading(lmProgress, 1);
        QVERIFY(!going);
        QVERIFY(loading.Cancelled());
        loading.Loading(lmEnd, 0);
    }
};

HL_QTEST_MAIN(ImportLoadingWindowTest)
#include "import_loading_window_test.moc"
