// SPDX-License-Identifier: GPL-3.0-or-later
// Long commands run off the window's thread: the window goes on processing
// events, a progress window shows once the command takes a while, and Cancel
// leaves the budget file as it was.
#include "base/utilities.h"
#include "schema/database.h"
#include "support/qtest_main.h"
#include "ui/dialogs/bulk_delete_dialog.h"
#include "ui/dialogs/replace_category_dialog.h"
#include "ui/main_window_fixture.h"
#include "ui/widgets/background_task.h"
#include "ui/widgets/category_combo_box.h"

#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>

#include <chrono>
#include <thread>

namespace {

// Only a visible window counts; nullptr means no progress window is showing.
QWidget *progressWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("fmBackgroundTask") && widget->isVisible())
            return widget;
    return nullptr;
}

// Ticks on the window's thread every 10 ms while it lives; clicks Cancel in
// the progress window once it shows when asked to.
class TTicks {
public:
    explicit TTicks(bool cancel)
    {
        // The timer lives on the thread that makes the object. The count rises only while that
        // thread's event loop runs, so ticks during a command prove the window kept processing
        // events.
        QObject::connect(&FTimer, &QTimer::timeout, [this, cancel] {
            ++Count;
            if (QWidget *window = progressWindow()) {
                WindowShown = true;
                if (cancel && !Cancelled) {
                    // Set before the click, so a tick arriving while the click is handled does not
                    // click Cancel a second time.
                    Cancelled = true;
                    window->findChild<QPushButton *>(QStringLiteral("btCancel"))->click();
                }
            }
        });
        // At 10 ms per tick, 20 ticks mean at least about 200 ms of event processing.
        FTimer.start(10);
    }

    int Count = 0;
    bool WindowShown = false;
    bool Cancelled = false;

private:
    QTimer FTimer;
};

QByteArray fileDigest(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Enough rows of one category in 2001 that each command takes a while.
void addManyRows(TMainWindowFixture &f, int catid)
{
    f.dm().History.End(TUndoEnd::Closed);
    // 300000 rows spread over the 365 days of 2001 (i % 365), each with an 80-character random hex
    // note. The cancel test expects exactly this count afterwards.
    f.dm().dbConnection.Execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < 300000) "
                       "INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, "
                       "notes, stamp) SELECT date('2001-01-01', '+' || (i % 365) || ' days'), "
                       "0, i % 100, :catid, :type, 0, hex(randomblob(40)), '2001-01-01' FROM n"),
        { { QStringLiteral(":catid"), catid }, { QStringLiteral(":type"), ttExpense } });
    f.dm().History.Settle();
}

} // namespace

class TLongCommandTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowGoesOnWhileACommandRuns();
    void cancelLeavesTheFileAsItWas_data();
    void cancelLeavesTheFileAsItWas();
};

void TLongCommandTest::theWindowGoesOnWhileACommandRuns()
{
    TMainWindowFixture f;
    TTestMainWindow &w = f.Open();

    // A quick command shows no window; a slow one does, and events go on.
    for (const int ms : { 0, 600 }) {
        TTicks ticks(false);
        bool running = false;
        TBackgroundTask task(f.dm(), &w, QStringLiteral("Working"), false);
        task.Run([ms, &running] {
            // Recorded inside the command, so it shows whether Running() is true on the thread
            // that runs the command.
            running = TBackgroundTask::Running();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        });
        QVERIFY(running);
        // Run returns only after the command ends, and Running() is false again.
        QVERIFY(!TBackgroundTask::Running());
        QCOMPARE(ticks.WindowShown, ms > 0);
        if (ms > 0)
            QVERIFY2(ticks.Count >= 20, qPrintable(QString::number(ticks.Count)));
        QVERIFY(!progressWindow());
        QVERIFY(!task.Cancelled());
    }

    // What the command asks reaches the user through the window's thread;
    // what it throws is thrown here.
    f.hooks().MessageAnswers = { MessageBoxResult::Yes };
    int answer = 0;
    TBackgroundTask task(f.dm(), &w, QStringLiteral("Working"), true);
    try {
        task.Run([&answer] {
            // Asked from the command's thread. The question still reaches the hooks once, and the
            // answer comes back to the command.
            answer = ShowMessageBox(QStringLiteral("Go on?"), MessageBoxFlags::YesNo);
            throw TDatabaseError(QStringLiteral("disk full"), 13);
        });
        // Reached only if Run returned normally instead of rethrowing the command's exception.
        QFAIL("the error was not passed on");
    } catch (const TDatabaseError &error) {
        QCOMPARE(error.Message(), QStringLiteral("disk full"));
    }
    QCOMPARE(answer, MessageBoxResult::Yes);
    QCOMPARE(f.hooks().MessageTexts(), QStringList { QStringLiteral("Go on?") });
}

void TLongCommandTest::cancelLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("compact") << QStringLiteral("compact");
    QTest::newRow("delete a range") << QStringLiteral("delete");
    QTest::newRow("replace a category") << QStringLiteral("replace");
}

void TLongCommandTest::cancelLeavesTheFileAsItWas()
{
    QFETCH(QString, command);
    TMainWindowFixture f;
    // Two expense categories: "Food" gets the rows, "Meals" is the replacement offered when
    // deleting it.
    const int food = f.AddCategory(QStringLiteral("Food"), ctpExpense);
    const int meals = f.AddCategory(QStringLiteral("Meals"), ctpExpense);
    addManyRows(f, food);
    TTestMainWindow &w = f.Open();
    const QString fileName = f.dm().GetDBFileName();
    // The folder listing, file digest and undo count are taken before the command. Each must be
    // the same after Cancel.
    const QStringList filesBefore = QDir(QFileInfo(fileName).path()).entryList(QDir::Files);
    const QByteArray before = fileDigest(fileName);
    const int undoSteps = f.dm().History.UndoCount();

    TTicks ticks(true);
    if (command == QLatin1String("compact")) {
        f.Child<QAction>("Compact1")->trigger();
    } else if (command == QLatin1String("delete")) {
        // Registered before the command, because the dialog is modal and would otherwise wait for
        // input.
        WhenShown<TfmBulkDelete>([](TfmBulkDelete &dialog) {
            dialog.findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))
                ->setDate(QDate(2001, 1, 1));
            dialog.findChild<QDateEdit *>(QStringLiteral("DateTimePicker2"))
                ->setDate(QDate(2001, 12, 31));
            dialog.findChild<QPushButton *>(QStringLiteral("btDelete"))->click();
        });
        // Delete them all; no backup first.
        f.hooks().MessageAnswers = { MessageBoxResult::Yes, MessageBoxResult::No };
        w.DeleteTransactionsInRange();
    } else {
        WhenShown<TfmReplaceDeletingCategory>([meals](TfmReplaceDeletingCategory &dialog) {
            dialog.Picker()->SelectCategoryId(meals);
            dialog.findChild<QPushButton *>(QStringLiteral("btReplace"))->click();
        });
        // Asks to delete "Food"; the scripted dialog picks "Meals" to take its rows.
        w.DeleteCategoryWithCheck(food);
    }

    QVERIFY(ticks.Cancelled);
    // At least 20 ticks, so the command ran for a while before being cancelled.
    QVERIFY(ticks.Count >= 20);
    QVERIFY(f.dm().CheckConnection());
    // Closing the connection first means the digest compares the bytes on disk.
    f.dm().DBConnectionClose();
    QCOMPARE(fileDigest(fileName), before);
    // No temporary or extra file may be left beside the budget file.
    QCOMPARE(QDir(QFileInfo(fileName).path()).entryList(QDir::Files), filesBefore);
    // Reopened to check through the data module that the category, all 300000 rows and the undo
    // history are untouched.
    f.dm().LoadDatabase();
    QVERIFY(f.dm().GetCategoryById(0, food));
    QCOMPARE(f.dm().GetTransactionCount(EncodeDate(2001, 1, 1), EncodeDate(2001, 12, 31)), 300000);
    QCOMPARE(f.dm().History.UndoCount(), undoSteps);
    // Only the questions before the command: the stop is no news.
    QCOMPARE(f.hooks().Messages.size(), size_t(command == QLatin1String("delete") ? 2 : 0));
}

HL_QTEST_MAIN(TLongCommandTest)
#include "long_command_test.moc"
