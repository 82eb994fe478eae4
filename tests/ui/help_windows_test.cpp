// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages and their window, F1 at the topic of the window in front, the
// Help menu's web pages, the About box, and a budget file handed over on a
// command line.
#include "base/settings_store.h"
#include "i18n/translator.h"
#include "main_window_fixture.h"
#include "model/business_model.h"
#include "support/qtest_main.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/crash_report_dialog.h"
#include "ui/dialogs/help_window.h"
#include "ui/dialogs/set_db_password_dialog.h"
#include "ui/widgets/program_resources.h"
#include "update/update_addresses.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

// Reads a file as UTF-8, resource paths starting with ":/" included; a file that cannot be opened
// gives an empty string, which the callers treat as a missing page.
QString resourceText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class THelpWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void everyPageLoadsAndEveryLinkLeadsSomewhere();
    void contentsListFollowsThePageShown();
    void documentationOpensAtTheTopicOfThePageShown();
    void f1InAModalDialogOpensItsTopicInAWindowItCanUse();
    void helpMenuOpensTheVendorsPages();
    void aboutBoxNamesVersionAndLicences();
    void newWindowsTakeTheirTextsFromTheLanguageFile();
    void budgetFileOnTheCommandLineBecomesCurrent();
};

void THelpWindowsTest::everyPageLoadsAndEveryLinkLeadsSomewhere()
{
    // Called before any ":/help/" page is read below.
    EnsureProgramResources();
    // Captures only double-quoted href targets; the title pattern needs a title that is not empty
    // and holds no '<'.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    static const QRegularExpression title(QStringLiteral("<title>[^<]+</title>"));
    // Pins the topic count at nine, so adding or removing a page must change this number.
    QCOMPARE(HelpTopics().size(), 9);
    for (const QString &topic : HelpTopics()) {
        const QString path = QStringLiteral(":/help/") + topic + QStringLiteral(".html");
        const QString page = resourceText(path);
        QVERIFY2(!page.isEmpty(), qPrintable(path));
        QVERIFY2(title.match(page).hasMatch(), qPrintable(path));
        for (auto it = link.globalMatch(page); it.hasNext();) {
            const QString target = it.next().captured(1);
            // Web addresses are not fetched; only links between help pages are checked.
            if (target.startsWith(QLatin1String("https://")))
                continue;
            // Drops any fragment, so "backups.html#copies" is checked as ":/help/backups.html".
            const QString file = target.section(QLatin1Char('#'), 0, 0);
            QVERIFY2(QFile::exists(QStringLiteral(":/help/") + file),
                qPrintable(path + QStringLiteral(" links to ") + target));
        }
    }
    // An unknown topic name gives the getting-started address, not an empty one.
    QCOMPARE(
        HelpTopicUrl(QStringLiteral("no-such-topic")), HelpTopicUrl(HelpTopic::GettingStarted));
}

void THelpWindowsTest::contentsListFollowsThePageShown()
{
    TfmHelp help;
    auto *contents = help.findChild<QListWidget *>(QStringLiteral("lbContents"));
    auto *page = help.findChild<QTextBrowser *>(QStringLiteral("brPage"));
    QCOMPARE(contents->count(), HelpTopics().size());
    // Row 1 is Transactions, so the list follows the order of HelpTopics() with another topic at
    // row 0.
    QCOMPARE(contents->item(1)->text(), QStringLiteral("Transactions"));

    // Opening a topic from code moves the list's current row to it.
    help.OpenTopic(HelpTopic::Backups);
    QCOMPARE(contents->currentRow(), HelpTopics().indexOf(HelpTopic::Backups));
    QVERIFY(page->toPlainText().contains(QStringLiteral("History Copies")));

    // The other way round: choosing a row in the list makes its topic current.
    contents->setCurrentRow(HelpTopics().indexOf(HelpTopic::Passwords));
    QCOMPARE(help.CurrentTopic(), HelpTopic::Passwords);
    // A link between pages stays in the window, and Back returns.
    emit page->anchorClicked(QUrl(QStringLiteral("backups.html")));
    QCOMPARE(help.CurrentTopic(), HelpTopic::Backups);
    // CurrentTopic follows the browser's own history as well as the list.
    page->backward();
    QCOMPARE(help.CurrentTopic(), HelpTopic::Passwords);
}

void THelpWindowsTest::documentationOpensAtTheTopicOfThePageShown()
{
    TMainWindowFixture f;
    TTestMainWindow &w = f.Open();
    // One expected topic for each of the main window's pages 0 to 3, in page order; the loop index
    // reads this array.
    const QString expected[] = { HelpTopic::Transactions, HelpTopic::Recurring,
        HelpTopic::Categories, HelpTopic::Reports };
    auto *documentation = f.Child<QAction>("Documentation1");
    QCOMPARE(documentation->shortcut(), QKeySequence(Qt::Key_F1));
    for (int page = 0; page < 4; ++page) {
        // Each pass switches the page first, so the action must pick up the topic of the page now
        // shown.
        w.SelectPage(page);
        documentation->trigger();
        auto *help = w.findChild<TfmHelp *>();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->CurrentTopic(), expected[page]);
        // One help window, reused.
        QCOMPARE(w.findChildren<TfmHelp *>().size(), 1);
    }
    w.findChild<TfmHelp *>()->close();
}

void THelpWindowsTest::f1InAModalDialogOpensItsTopicInAWindowItCanUse()
{
    // Installed on the whole application, so F1 also reaches the focused widget of a modal dialog.
    TfmHelp::InstallHelpKey(qApp);
    QString topic;
    bool usable = false;
    // A zero timer fires only once GetPassword's modal loop is running; the lambda presses F1,
    // records the topic and whether the help window can be used, then rejects the dialog so
    // GetPassword returns.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TfmSetDBPassword *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // F1 goes to the focused child when there is one, where a user's key press would land.
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
        auto *help = dialog->findChild<TfmHelp *>();
        if (help) {
            topic = help->CurrentTopic();
            // A window of the modal dialog's own is not blocked by it.
            usable = help->isVisible() && help->parentWidget() == dialog;
        }
        dialog->reject();
    });
    QString password;
    // Blocks until the timer's lambda rejects the dialog; topic and usable are read only after it
    // returns.
    TfmSetDBPassword::GetPassword(password, nullptr);
    QCOMPARE(topic, HelpTopic::Passwords);
    QVERIFY(usable);
}

void THelpWindowsTest::helpMenuOpensTheVendorsPages()
{
    TMainWindowFixture f;
    // The stored web site is the base of every Help menu address; the fixture's hooks record each
    // opened address in order.
    f.Storage().WriteString(UpdateKeys::WebSite, QStringLiteral("https://budget.test/app"));
    f.Open();
    f.Child<QAction>("OnlineHelp1")->trigger();
    f.Child<QAction>("SubmitBugReport1")->trigger();
    // This button opens the same tips page as the online help action, so the expected list holds
    // tips twice.
    f.Child<QPushButton>("BitBtn2")->click();
    const QString tips
        = QStringLiteral("https://budget.test/app/gettips?version=") + ProgramVersion();
    QCOMPARE(f.hooks().OpenedUrls,
        QStringList({ tips, QStringLiteral("https://budget.test/app/feedback"), tips }));
}

void THelpWindowsTest::aboutBoxNamesVersionAndLicences()
{
    // The web site address is passed in, and the web site label's text must end with it.
    TfmAbout about(QStringLiteral("https://budget.test/"));
    QCOMPARE(about.windowTitle(), QStringLiteral("About Hearthledger Lite"));
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("laVersion"))->text(),
        QStringLiteral("Version ") + ProgramVersion());
    QVERIFY(about.findChild<QLabel *>(QStringLiteral("laWebSite"))
                ->text()
                .endsWith(QStringLiteral("https://budget.test/")));

    auto *parts = about.findChild<QTreeWidget *>(QStringLiteral("lvParts"));
    QStringList names;
    // Each row must have a second and a third column that are not empty; the names are compared in
    // their shown order.
    for (int row = 0; row < parts->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = parts->topLevelItem(row);
        names << item->text(0);
        QVERIFY2(!item->text(1).isEmpty(), qPrintable(item->text(0)));
        QVERIFY2(!item->text(2).isEmpty(), qPrintable(item->text(0)));
    }
    QCOMPARE(names,
        QStringList({ QStringLiteral("Qt"), QStringLiteral("SQLCipher"), QStringLiteral("SQLite"),
            QStringLiteral("libsodium") }));
    QVERIFY(about.findChild<QTextBrowser *>(QStringLiteral("meLicence"))
                ->toPlainText()
                .contains(QStringLiteral("GPL-3.0-or-later")));

    // The translator's own credit line shows when the language file gives one.
    auto *credits = about.findChild<QTextBrowser *>(QStringLiteral("meCredits"));
    // No credit line shows until a credit is set; afterwards the line carries the given name.
    QVERIFY(!credits->toPlainText().contains(QStringLiteral("Translation:")));
    about.SetTranslationCredit(QStringLiteral("Ana Lopes"));
    QVERIFY(credits->toPlainText().contains(QStringLiteral("Translation: Ana Lopes")));
}

void THelpWindowsTest::newWindowsTakeTheirTextsFromTheLanguageFile()
{
    // The language is set before the windows are built, so their texts come from the German file
    // at construction; the inner block destroys them before the language is reset.
    GetTranslator()->SetLanguage(QStringLiteral("de-de"));
    {
        TfmAbout about(QStringLiteral("https://budget.test/"));
        TfmCrashReport crash;
        TfmHelp help;
        QCOMPARE(about.windowTitle(), QStringLiteral("Über Hearthledger Lite"));
        QCOMPARE(about.findChild<QTabWidget *>(QStringLiteral("pcInfo"))->tabText(1),
            QStringLiteral("Lizenzen"));
        QCOMPARE(crash.windowTitle(), QStringLiteral("Absturzbericht"));
        QVERIFY(crash.OfferQuestion().startsWith(QStringLiteral("Hearthledger Lite wurde")));
        QCOMPARE(help.windowTitle(), QStringLiteral("Hearthledger Lite Hilfe"));
    }
    // Resets the language so later tests do not see German texts.
    GetTranslator()->SetLanguage(kNoTranslationLanguage);
}

void THelpWindowsTest::budgetFileOnTheCommandLineBecomesCurrent()
{
    TMainWindowFixture f;
    TTestMainWindow &w = f.Open();
    // Kept so the test can switch back to this file at the end.
    const QString first = f.dm().CurrentBudgetFile->FileName;
    const QString folder = MakeTempFolder();
    const QString club = folder + QStringLiteral("/Club.hlgf");
    // A second budget file; the test expects its alias to be "Club", the file's base name.
    QVERIFY(f.dm().CreateDataBaseFile(club));

    // While a dialog is open the file stays as it is.
    QTimer::singleShot(0, [&] {
        // The list is shaped like a command line, program name first and then the file; it is
        // called while the password dialog is modal, so the current file must not change.
        w.OpenBudgetFileArgument({ QStringLiteral("hearthledger"), club });
        // Closing the modal dialog lets GetPassword return.
        QApplication::activeModalWidget()->close();
    });
    QString password;
    TfmSetDBPassword::GetPassword(password, &w);
    QCOMPARE(f.dm().CurrentBudgetFile->FileName, first);

    // With no dialog open, the same call makes the new file current.
    w.OpenBudgetFileArgument({ QStringLiteral("hearthledger"), club });
    QCOMPARE(f.dm().CurrentBudgetFile->Alias, QStringLiteral("Club"));
    QVERIFY(f.dm().CheckConnection());
    QCOMPARE(w.windowTitle(), QStringLiteral("Hearthledger Lite - Club"));

    // Opening the first file again switches back.
    w.OpenBudgetFileArgument({ QStringLiteral("hearthledger"), first });
    QCOMPARE(f.dm().CurrentBudgetFile->FileName, first);
}

HL_QTEST_MAIN(THelpWindowsTest)
#include "help_windows_test.moc"
