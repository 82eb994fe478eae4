// SPDX-License-Identifier: GPL-3.0-or-later
// An error escaping an event handler is shown and the program runs on; a
// crash report left by the last run is offered once.
#include "base/application_identity.h"
#include "base/crash_handler.h"
#include "support/scripted_hooks.h"
#include "support/test_environment.h"
#include "ui/dialogs/crash_report_dialog.h"
#include "ui/hearthledger_application.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

const QString kReport = QStringLiteral(
    "Hearthledger Lite 1.0.0 stopped unexpectedly.\nSignal: 11 SIGSEGV\n\nBacktrace:\nframe\n");

// Writes kReport under kCrashReportFileName, the name PendingCrashReport looks for, so the next
// OfferPendingReport call finds a report; a failed open is not checked.
void writeReport(const QString &folder)
{
    QFile file(QDir(folder).absoluteFilePath(kCrashReportFileName));
    file.open(QIODevice::WriteOnly);
    file.write(kReport.toUtf8());
}

// Counts the crash-report-*.txt files, which are reports already offered and moved aside; each
// offer, declined or accepted, is expected to add one.
int setAsideReports(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("crash-report-*.txt") }, QDir::Files).size();
}

} // namespace

class TCrashReportTest : public QObject {
    Q_OBJECT

private slots:
    void errorInAnEventHandlerIsShownAndTheProgramRunsOn();
    void reportIsOfferedOnceAndShownOnYes();
};

void TCrashReportTest::errorInAnEventHandlerIsShownAndTheProgramRunsOn()
{
    TScriptedHooks hooks;
    bool ranAfterwards = false;
    // Both throwing timers fire before the 5 ms one; the second throws a plain int, so the handler
    // has no message to show and must fall back to a generic text.
    QTimer::singleShot(0, [] { throw std::runtime_error("The disk is full."); });
    QTimer::singleShot(0, [] { throw 42; });
    QTimer::singleShot(5, [&] { ranAfterwards = true; });
    // QTRY_VERIFY spins the event loop until the later timer runs, which shows the loop survived
    // both throws.
    QTRY_VERIFY(ranAfterwards);
    // One message per escaped error and none for the timer that returned normally, so exactly two.
    QCOMPARE(hooks.Messages.size(), size_t(2));
    QCOMPARE(hooks.Messages[0].Text, QStringLiteral("The disk is full."));
    QCOMPARE(hooks.Messages[0].Flags & MessageBoxFlags::IconMask, MessageBoxFlags::IconError);
    QCOMPARE(hooks.Messages[1].Text, QStringLiteral("Unknown error."));
}

void TCrashReportTest::reportIsOfferedOnceAndShownOnYes()
{
    const QString folder = MakeTempFolder();
    {
        TScriptedHooks hooks; // answers No
        // With no report in the folder there is nothing to offer: the call returns false and no
        // prompt is shown.
        QVERIFY(!TfmCrashReport::OfferPendingReport(folder, QString()));
        QVERIFY(hooks.Messages.empty());

        writeReport(folder);
        // Returns true because a report was pending, even though the scripted answer declines it.
        QVERIFY(TfmCrashReport::OfferPendingReport(folder, QString()));
        QCOMPARE(hooks.Messages.size(), size_t(1));
        QCOMPARE(hooks.Messages[0].Flags & MessageBoxFlags::ButtonMask, MessageBoxFlags::YesNo);
        QVERIFY(hooks.Messages[0].Text.startsWith(QStringLiteral("Hearthledger Lite stopped")));
        // Declined, and still not offered again.
        QVERIFY(PendingCrashReport(folder).isEmpty());
        // The declined report is moved aside rather than deleted, so one set-aside file remains.
        QCOMPARE(setAsideReports(folder), 1);
        QVERIFY(!TfmCrashReport::OfferPendingReport(folder, QString()));
    }
    {
        TScriptedHooks hooks;
        // The queued Yes makes the prompt go on to open the report dialog.
        hooks.MessageAnswers.push_back(MessageBoxResult::Yes);
        writeReport(folder);
        QString shown;
        QString keptAt;
        bool canSubmit = false;
        // The timer only fires once OfferPendingReport runs the dialog's modal loop, so the dialog
        // is the active modal widget; it records the dialog's state, presses Submit and closes it
        // so the call can return.
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<TfmCrashReport *>(QApplication::activeModalWidget())) {
                shown = dialog->ReportText();
                keptAt = dialog->findChild<QLabel *>(QStringLiteral("laKeptAt"))->text();
                canSubmit
                    = dialog->findChild<QPushButton *>(QStringLiteral("btSubmit"))->isEnabled();
                dialog->findChild<QPushButton *>(QStringLiteral("btSubmit"))->click();
                dialog->accept();
            }
        });
        // A non-empty feedback address enables Submit, and pressing it opens that address through
        // the hooks.
        QVERIFY(TfmCrashReport::OfferPendingReport(
            folder, QStringLiteral("https://budget.test/feedback")));
        QCOMPARE(shown, kReport);
        QVERIFY(keptAt.contains(QDir::toNativeSeparators(folder)));
        QVERIFY(canSubmit);
        QCOMPARE(hooks.OpenedUrls, QStringList({ QStringLiteral("https://budget.test/feedback") }));
        // The accepted report is set aside too, giving two files.
        QCOMPARE(setAsideReports(folder), 2);
    }
}

int main(int argc, char **argv)
{
    SetUpTestHome();
    // The C locale keeps formatted texts the same on any machine the test runs on.
    QLocale::setDefault(QLocale::c());
    THearthledgerApplication application(argc, argv);
    SetApplicationIdentity();
    TCrashReportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "crash_report_dialog_test.moc"
