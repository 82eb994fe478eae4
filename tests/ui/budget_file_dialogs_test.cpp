// SPDX-License-Identifier: GPL-3.0-or-later
// The budget file dialogs and the File menu of the main window, driven
// headless against a real data module with its own settings file.
#include "base/user_hooks.h"
#include "data/data_module.h"
#include "support/dialog_driving.h"
#include "support/qtest_main.h"
#include "ui/dialogs/budget_file_manager.h"
#include "ui/dialogs/db_password_dialog.h"
#include "ui/dialogs/set_db_password_dialog.h"
#include "ui/dialogs/welcome_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/file_name_edit.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Answers the core's questions from a script and records what was asked.
class TScriptedHooks : public TUserHooks {
public:
    QStringList messages;
    // Each answer is one MessageBoxResult value; a test queues exactly as many as it expects
    // questions, and any extra question falls through to the default below.
    QList<int> answers; // taken in order; a question without one is answered No
    // Left unset, Welcome returns wcLeft, as if the user closed the dialog; tests set it to fill
    // in the entry themselves and pick the outcome without showing the welcome dialog.
    std::function<int(TBudgetFile &, QString &, int)> onWelcome;
    QStringList passwordsToEnter; // taken in order; none left: cancel
    // Counts every call, including those answered with cancel, so a test can prove that a
    // remembered password spared the user a prompt (stays 0) or that a wrong one caused a second
    // prompt.
    int passwordPrompts = 0;

    // Records the text before answering, so messages also holds questions answered from the queue.
    // With the queue empty a Yes/No question gets No and anything else gets Ok; so a delete
    // question nobody scripted keeps the file on disk.
    int ShowMessageBox(const QString &text, int flags, const QString &) override
    {
        messages.append(text);
        if (!answers.isEmpty())
            return answers.takeFirst();
        // Only the button bits of flags decide the fallback; any other bits set in flags do not
        // change which answer is given.
        return (flags & MessageBoxFlags::ButtonMask) == MessageBoxFlags::YesNo
            ? MessageBoxResult::No
            : MessageBoxResult::Ok;
    }
    // Returning false means the prompt was cancelled and leaves password as it was; each true
    // answer consumes one queued entry, so {"wrong", "pw"} serves two prompts and a third is
    // cancelled.
    bool AskDatabasePassword(
        QString &password, const QString &, const QString &, const QString &) override
    {
        ++passwordPrompts;
        if (passwordsToEnter.isEmpty())
            return false;
        password = passwordsToEnter.takeFirst();
        return true;
    }
    int Welcome(TBudgetFile &file, QString &backup, int dialogType) override
    {
        return onWelcome ? onWelcome(file, backup, dialogType) : wcLeft;
    }
};

// QAbstractButton::click emits the same pressed, released and clicked signals a real click would,
// so the dialog's own handlers run.
void click(QWidget &parent, const char *name) { Child<QAbstractButton>(parent, name)->click(); }

// File name boxes are TFileNameEdit widgets rather than plain line edits, so that type is looked
// up first and QLineEdit is the fallback for every other box.
void setText(QWidget &parent, const char *name, const QString &text)
{
    if (auto *box = parent.findChild<TFileNameEdit *>(QString::fromLatin1(name)))
        box->setText(text);
    else
        Child<QLineEdit>(parent, name)->setText(text);
}

// Reads a box the same way setText writes it, with the TFileNameEdit lookup tried first.
QString textOf(QWidget &parent, const char *name)
{
    if (auto *box = parent.findChild<TFileNameEdit *>(QString::fromLatin1(name)))
        return box->text();
    return Child<QLineEdit>(parent, name)->text();
}

// Writes a one-byte file that exists on disk but is not a database; qFatal stops the whole run
// because every later check would rest on the missing fixture.
void writeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write("x");
}

// The rows of the manager's list as "alias|file name".
QStringList rowsOf(QWidget &manager)
{
    // Column 0 holds the alias and column 1 the file name, so a row reads for example
    // "Second|/tmp/.../Second.hlgf".
    auto *list = Child<QTableWidget>(manager, "ListView1");
    QStringList rows;
    // Every row is expected to have items in both columns; item() returns null for an empty cell.
    for (int row = 0; row < list->rowCount(); ++row)
        rows << list->item(row, 0)->text() + QLatin1Char('|') + list->item(row, 1)->text();
    return rows;
}

// Returns -1 when nothing is selected; otherwise the row of the first selected item, which is the
// selected row when whole rows are selected.
int selectedRow(QWidget &manager)
{
    const auto selected = Child<QTableWidget>(manager, "ListView1")->selectedItems();
    return selected.isEmpty() ? -1 : selected.constFirst()->row();
}

// Selecting programmatically emits the same selection signals as a click, which is what moves the
// manager's default box in the tests.
void selectRow(QWidget &manager, int row)
{
    Child<QTableWidget>(manager, "ListView1")->selectRow(row);
}

// A main window whose "end the program" is only recorded.
class TRecordingMainWindow : public TfmMain {
public:
    using TfmMain::TfmMain;
    // Set only by TerminateApplication, so a test can check whether the window asked to end the
    // program without the test process ending.
    bool terminated = false;

protected:
    // Replaces the real shutdown so the test run keeps going after the window decides to quit.
    void TerminateApplication() override { terminated = true; }
};

} // namespace

// QTest calls init before and cleanup after every test function, so each test gets fresh hooks
// and, when it calls startDataModule, a fresh data module and temp folder.
class TBudgetFileDialogsTest : public QObject {
    Q_OBJECT

private:
    // Non-owning alias of hooksOwner for short access in the tests; valid only between init and
    // cleanup.
    TScriptedHooks *hooks = nullptr;
    std::unique_ptr<TScriptedHooks> hooksOwner;
    // Created only by startDataModule; tests that exercise dialogs alone leave it null.
    std::unique_ptr<Tdm> dm;
    // The temp folder of the current test, holding settings.ini and every budget file the test
    // creates.
    QString folder;

    // A started data module with its own settings file: its list holds the
    // default "My Finances" file of the data folder, which is open.
    void startDataModule()
    {
        // The settings file lives inside the temp folder, so the list of budget files starts empty
        // of entries from other runs; a failed QVERIFY in this helper returns only from here, with
        // the test already marked failed.
        folder = MakeTempFolder(QStringLiteral("files"));
        dm = std::make_unique<Tdm>(
            TDataModuleOptions { folder + QStringLiteral("/settings.ini"), false });
        QVERIFY(dm->DataModuleCreate());
        QVERIFY(dm->CurrentBudgetFile);
        QVERIFY(dm->CheckConnection());
    }

    // Saves the list right away so storedAliases, which reloads the settings, sees the new entry;
    // the returned pointer belongs to dm.
    TBudgetFile *addEntry(const QString &alias, const QString &fileName)
    {
        auto entry = std::make_unique<TBudgetFile>();
        entry->Alias = alias;
        entry->FileName = fileName;
        // Ownership moves into dm through the unique_ptr; the pointer returned is the one the
        // tests compare against the manager's result.
        TBudgetFile *added = dm->AddBudgetFile(std::move(entry));
        dm->SaveBudgetFiles();
        return added;
    }

    // Creates a real, openable database named after the alias, e.g. "Second" becomes folder +
    // "/Second.hlgf", and registers it; a file that cannot be created stops the run.
    TBudgetFile *addDatabase(const QString &alias)
    {
        const QString fileName = folder + QLatin1Char('/') + alias + QStringLiteral(".hlgf");
        if (!dm->CreateDataBaseFile(fileName))
            qFatal("cannot create %s", qPrintable(fileName));
        return addEntry(alias, fileName);
    }

    // The list as it is read back from the settings (entries are made anew).
    QStringList storedAliases()
    {
        // Reloads from the settings file, so the result shows what was saved, not what is only
        // held in memory.
        dm->LoadBudgetFiles();
        QStringList aliases;
        for (const auto &entry : dm->GetBudgetFileList())
            aliases << entry->Alias;
        return aliases;
    }

    // Shows the manager, runs the steps while it is open and closes it (if
    // the steps did not); returns its result.
    TBudgetFile *runManager(TBudgetFile *given, std::function<void(QDialog &)> steps)
    {
        // steps is captured by value because the callback runs later, while GetBudgetFile below
        // has the dialog open.
        WhenShown<TfmBudgetFileManager>([steps](TfmBudgetFileManager &manager) {
            steps(manager);
            // Steps that open an entry or close the dialog themselves leave it hidden; rejecting
            // only a visible dialog keeps the result they produced.
            if (manager.isVisible())
                manager.reject();
        });
        // The tests read the result as the entry chosen in the manager, or nullptr when no file is
        // left, as in managerRemovingTheCurrentEntryLeavesNoCurrentFile.
        return TfmBudgetFileManager::GetBudgetFile(*dm, given, nullptr);
    }

private slots:
    void init()
    {
        // A new hooks object per test means messages, queued answers and prompt counts never carry
        // over between tests.
        hooksOwner = std::make_unique<TScriptedHooks>();
        hooks = hooksOwner.get();
        InstallUserHooks(hooks);
    }

    void cleanup()
    {
        // The data module goes first, while the hooks are still installed; the hooks are
        // uninstalled before their object is destroyed, so no dangling pointer stays installed.
        dm.reset();
        InstallUserHooks(nullptr);
        hooksOwner.reset();
    }

    void passwordPromptReturnsTextOnlyWhenConfirmed_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("notice"); // why the last password failed
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("file"); // the file the prompt names
        // Button1 confirms: the typed "s3cret" replaces "before" and GetPassword returns true;
        // with no notice the notice label stays hidden.
        QTest::newRow("ok") << "Button1" << true << "s3cret" << QString() << "Club"
                            << "/budgets/Club.hlgf";
        // Button2 cancels: entered keeps "before" and the earlier failure text is shown; the empty
        // alias makes the alias part of the file check below pass trivially.
        QTest::newRow("cancel after a refusal")
            << "Button2" << false << "before"
            << "The password is wrong or the file is damaged." << QString() << "/budgets/home.hlgf";
    }

    void passwordPromptReturnsTextOnlyWhenConfirmed()
    {
        QFETCH(QString, button);
        QFETCH(bool, confirmed);
        QFETCH(QString, password);
        QFETCH(QString, notice);
        QFETCH(QString, alias);
        QFETCH(QString, file);
        QString caption;
        QString shownNotice;
        QString shownFile;
        QString okText;
        bool masked = false;
        // Reads the dialog's state while it is open, then types "s3cret" and presses the button of
        // the row, which closes it.
        WhenShown<TfmDBPassword>([&](TfmDBPassword &dialog) {
            caption = dialog.windowTitle();
            // A hidden label is treated as showing nothing, so an empty expected notice or file is
            // compared against an empty string.
            if (auto *label = Child<QLabel>(dialog, "lbFile"); label->isVisible())
                shownFile = label->text();
            okText = Child<QPushButton>(dialog, "Button1")->text();
            if (auto *label = Child<QLabel>(dialog, "lbNotice"); label->isVisible())
                shownNotice = label->text();
            masked = Child<QLineEdit>(dialog, "Edit1")->echoMode() == QLineEdit::Password;
            setText(dialog, "Edit1", QStringLiteral("s3cret"));
            click(dialog, button.toLatin1().constData());
        });
        // Preset so that a cancel can be told from a confirm with an empty password.
        QString entered = QStringLiteral("before");
        QCOMPARE(TfmDBPassword::GetPassword(entered, nullptr, notice, file, alias), confirmed);
        QCOMPARE(entered, password);
        QCOMPARE(shownNotice, notice);
        // QString::contains with an empty string is true, so in the cancel row only the file name
        // is really checked.
        QVERIFY2(shownFile.contains(file) && shownFile.contains(alias), qPrintable(shownFile));
        QCOMPARE(okText, QStringLiteral("OK"));
        QCOMPARE(caption, QStringLiteral("Database is protected"));
        QVERIFY(masked);
    }

    void setPasswordKeepsDialogOpenUntilBothBoxesMatch()
    {
        bool openAfterMismatch = false;
        WhenShown<TfmSetDBPassword>([&](TfmSetDBPassword &dialog) {
            // "one" and "One" differ only in case and still count as a mismatch, which must keep
            // the dialog open and show exactly one message.
            setText(dialog, "Edit1", QStringLiteral("one"));
            setText(dialog, "Edit2", QStringLiteral("One"));
            click(dialog, "Button1");
            // Read right after the first click; the dialog must still be visible because the
            // mismatch refused to close it.
            openAfterMismatch = dialog.isVisible();
            setText(dialog, "Edit2", QStringLiteral("one"));
            click(dialog, "Button1");
        });
        QString password;
        QVERIFY(TfmSetDBPassword::GetPassword(password, nullptr));
        QVERIFY(openAfterMismatch);
        QCOMPARE(hooks->messages,
            QStringList { QStringLiteral("Passwords in both text boxes should match.") });
        QCOMPARE(password, QStringLiteral("one"));

        // Both boxes empty is a confirmed request to remove the password.
        WhenShown<TfmSetDBPassword>([](TfmSetDBPassword &dialog) { click(dialog, "Button1"); });
        // Preset to "old" so the empty result proves the password was cleared rather than left
        // alone.
        password = QStringLiteral("old");
        QVERIFY(TfmSetDBPassword::GetPassword(password, nullptr));
        QCOMPARE(password, QString());

        // Cancel must return false and leave the caller's "old" password untouched.
        WhenShown<TfmSetDBPassword>([](TfmSetDBPassword &dialog) { click(dialog, "Button2"); });
        password = QStringLiteral("old");
        QVERIFY(!TfmSetDBPassword::GetPassword(password, nullptr));
        QCOMPARE(password, QStringLiteral("old"));
    }

    void welcomeShowsTheEntryForAddAndEdit()
    {
        startDataModule();
        TBudgetFile &current = *dm->CurrentBudgetFile;
        // Taken before the dialog opens, so the test compares the name the dialog proposes with
        // the one the data module would pick.
        const QString proposedFile = dm->GetNewBudgetFileName(false);

        // Holds what the dialog showed, because the dialog is gone by the time doWelcome returns.
        struct TSeen {
            QString caption, exit, file, alias;
            bool create = false, use = false, backupShown = false, backupShownOnRestore = false;
        };
        // Returns a callback that writes into the TSeen given by reference; each TSeen is a local
        // of the test and outlives the dialog it observes.
        auto look = [](TSeen &seen) {
            return [&seen](TfmWelcome &dialog) {
                seen.caption = dialog.windowTitle();
                seen.exit = Child<QPushButton>(dialog, "btExit")->text();
                seen.file = textOf(dialog, "edDatabase");
                seen.alias = textOf(dialog, "edAlias");
                seen.create = Child<QRadioButton>(dialog, "rbCreate")->isChecked();
                seen.use = Child<QRadioButton>(dialog, "rbUse")->isChecked();
                seen.backupShown = Child<QWidget>(dialog, "edBackup")->isVisible();
                // The backup box is hidden at first and must appear only after Restore is chosen;
                // btExit then leaves without proceeding, so doWelcome returns wcLeft.
                click(dialog, "rbRestore");
                seen.backupShownOnRestore = Child<QWidget>(dialog, "edBackup")->isVisible();
                click(dialog, "btExit");
            };
        };

        TSeen add;
        WhenShown<TfmWelcome>(look(add));
        TBudgetFile fresh;
        QString backup;
        // Leaving the add dialog must not fill in the fresh entry, checked after the dialog has
        // closed.
        QCOMPARE(TfmWelcome::doWelcome(*dm, fresh, backup, dkAddFile, nullptr), wcLeft);
        QCOMPARE(add.caption, QStringLiteral("Add New File"));
        QCOMPARE(add.exit, QStringLiteral("Cancel"));
        QCOMPARE(add.file, proposedFile);
        // The default file already uses "My Finances", so the proposal gets the next number, "My
        // Finances 2".
        QCOMPARE(add.alias, QStringLiteral("My Finances 2"));
        QVERIFY(add.create && !add.use);
        QVERIFY(!add.backupShown && add.backupShownOnRestore);
        QVERIFY(fresh.FileName.isEmpty() && fresh.Alias.isEmpty());

        TSeen edit;
        WhenShown<TfmWelcome>(look(edit));
        // A copy, so the entry can be compared before and after the dialog is left.
        const TBudgetFile before = current;
        QCOMPARE(TfmWelcome::doWelcome(*dm, current, backup, dkEditFile, nullptr), wcLeft);
        QCOMPARE(edit.caption, QStringLiteral("Edit Existing File"));
        QCOMPARE(edit.file, before.FileName);
        QCOMPARE(edit.alias, QStringLiteral("My Finances"));
        QVERIFY(edit.use && !edit.create);
        QCOMPARE(current.FileName, before.FileName);
        QCOMPARE(current.Alias, before.Alias);
    }

    void welcomeProceedChecks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("file"); // {folder}, {other}, {current} are replaced
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("message"); // empty: the dialog is confirmed

        // An empty message marks a row where Proceed must close the dialog with no message.
        const QString ok;
        QTest::newRow("alias of another entry") << dkAddFile << "rbCreate"
                                                << "{folder}/new.hlgf"
                                                << "Other"
                                                << "This alias is already used for "
                                                   "another file.";
        // The padded " Other " still clashes once trimmed, and with a file that also clashes only
        // the alias message is shown, so the alias is checked first.
        QTest::newRow("alias checked before file name")
            << dkAddFile << "rbUse"
            << "{other}"
            << " Other "
            << "This alias is already used for another file.";
        // The spaces around the file name are trimmed before it is compared with the other entry's
        // file.
        QTest::newRow("file of another entry")
            << dkAddFile << "rbUse"
            << " {other} "
            << "New"
            << "This file name is already used for another file.";
        QTest::newRow("create over an existing file") << dkAddFile << "rbCreate"
                                                      << "{folder}/loose.hlgf"
                                                      << "New"
                                                      << "This file name already exists.";
        QTest::newRow("create in a missing folder") << dkAddFile << "rbCreate"
                                                    << "{folder}/missing/new.hlgf"
                                                    << "New"
                                                    << "Directory does not exist.";
        // A bare file name with no folder part is refused with the same message as a folder that
        // is missing.
        QTest::newRow("create without a folder") << dkAddFile << "rbCreate"
                                                 << "new.hlgf"
                                                 << "New"
                                                 << "Directory does not exist.";
        QTest::newRow("use a missing file") << dkAddFile << "rbUse"
                                            << "{folder}/gone.hlgf"
                                            << "New"
                                            << "This file name does not exist.";
        QTest::newRow("create a new file") << dkAddFile << "rbCreate"
                                           << "{folder}/new.hlgf"
                                           << "New" << ok;
        // "OTHER" is accepted next to "Other", so aliases are compared with case mattering.
        QTest::newRow("alias differing in case only") << dkAddFile << "rbUse"
                                                      << "{folder}/loose.hlgf"
                                                      << "OTHER" << ok;
        // Editing an entry must not report its own alias and file as used by another file.
        QTest::newRow("edit keeps its own alias and file") << dkEditFile << "rbUse"
                                                           << "{current}"
                                                           << "My Finances" << ok;
        // The file named does not exist, yet restore proceeds with no message.
        QTest::newRow("restore is not checked further") << dkEditFile << "rbRestore"
                                                        << "{folder}/gone.hlgf"
                                                        << "Restored" << ok;
    }

    void welcomeProceedChecks()
    {
        QFETCH(int, kind);
        QFETCH(QString, option);
        QFETCH(QString, file);
        QFETCH(QString, alias);
        QFETCH(QString, message);
        startDataModule();
        // other.hlgf is registered under the alias "Other", while loose.hlgf exists on disk but is
        // in no entry; the rows rely on both.
        const QString other = folder + QStringLiteral("/other.hlgf");
        writeFile(other);
        writeFile(folder + QStringLiteral("/loose.hlgf"));
        addEntry(QStringLiteral("Other"), other);
        TBudgetFile added;
        // Edit rows change the current entry in place; add rows fill in a local entry that no list
        // holds.
        TBudgetFile &entry = kind == dkEditFile ? *dm->CurrentBudgetFile : added;
        // Substituted here because the folder is only known once the data module has started.
        file.replace(QStringLiteral("{folder}"), folder)
            .replace(QStringLiteral("{other}"), other)
            .replace(QStringLiteral("{current}"), dm->CurrentBudgetFile->FileName);

        bool openAfterProceed = false;
        WhenShown<TfmWelcome>([&](TfmWelcome &dialog) {
            // The option is chosen first, then the boxes are filled and Proceed is pressed; the
            // backup box is filled in every row.
            click(dialog, option.toLatin1().constData());
            setText(dialog, "edDatabase", file);
            setText(dialog, "edAlias", alias);
            setText(dialog, "edBackup", QStringLiteral("/backups/b.zip"));
            click(dialog, "btProceed");
            // Still visible after Proceed means the input was refused; btExit then closes it so
            // doWelcome can return.
            openAfterProceed = dialog.isVisible();
            if (openAfterProceed)
                click(dialog, "btExit");
        });
        QString backup;
        const int choice = TfmWelcome::doWelcome(*dm, entry, backup, kind, nullptr);

        // A refused row must have shown exactly that one message, kept the dialog open and end as
        // wcLeft.
        if (!message.isEmpty()) {
            QVERIFY(openAfterProceed);
            QCOMPARE(hooks->messages, QStringList { message });
            QCOMPARE(choice, wcLeft);
            return;
        }
        QVERIFY(hooks->messages.isEmpty());
        // Each option maps to its own result: rbCreate to wcCreate, rbUse to wcUseExisting and
        // rbRestore to wcRestore.
        const int expected = option == QLatin1String("rbCreate") ? wcCreate
            : option == QLatin1String("rbUse")                   ? wcUseExisting
                                                                 : wcRestore;
        QCOMPARE(choice, expected);
        // The entry receives the trimmed file and alias, so " {other} " would be stored without
        // its spaces.
        QCOMPARE(entry.FileName, file.trimmed());
        QCOMPARE(entry.Alias, alias.trimmed());
        // The backup text is handed back even for create and use, not only for restore.
        QCOMPARE(backup, QStringLiteral("/backups/b.zip"));
    }

    void managerListsEntriesAndSelectsTheGivenOne()
    {
        startDataModule();
        TBudgetFile *second = addDatabase(QStringLiteral("Second"));
        const QString defaultFile = dm->CurrentBudgetFile->FileName;
        QStringList rows;
        int selected = -1;
        bool ticked = true;
        // Given the second entry, the manager must select its row (1) and leave the default box
        // clear, since the default is still the first file.
        runManager(second, [&](QDialog &manager) {
            rows = rowsOf(manager);
            selected = selectedRow(manager);
            ticked = Child<QCheckBox>(manager, "cbMarkDefault")->isChecked();
        });
        QCOMPARE(rows,
            (QStringList { QStringLiteral("My Finances|") + defaultFile,
                QStringLiteral("Second|") + second->FileName }));
        QCOMPARE(selected, 1);
        QVERIFY(!ticked);

        // With no given entry the first row is selected, and its box is ticked because that file
        // is the default.
        runManager(nullptr, [&](QDialog &manager) {
            selected = selectedRow(manager);
            ticked = Child<QCheckBox>(manager, "cbMarkDefault")->isChecked();
        });
        QCOMPARE(selected, 0);
        QVERIFY(ticked);
    }

    void managerDefaultBoxFollowsSelectionAndSetsTheDefault()
    {
        startDataModule();
        TBudgetFile *second = addDatabase(QStringLiteral("Second"));
        const QString firstFile = dm->CurrentBudgetFile->FileName;
        QList<bool> tickedPerRow;
        QString defaultAfterMoves, defaultAfterTick, defaultAfterClear;
        // Records the box after each selection move, then ticks and clears it on row 1, reading
        // the stored default after every step.
        runManager(nullptr, [&](QDialog &manager) {
            auto *box = Child<QCheckBox>(manager, "cbMarkDefault");
            selectRow(manager, 1);
            tickedPerRow << box->isChecked();
            selectRow(manager, 0);
            tickedPerRow << box->isChecked();
            selectRow(manager, 1);
            defaultAfterMoves = dm->GetDefaultBudgetFileName();
            box->click();
            defaultAfterTick = dm->GetDefaultBudgetFileName();
            box->click();
            defaultAfterClear = dm->GetDefaultBudgetFileName();
        });
        // Moving the selection only shows the state; it never writes the default.
        QCOMPARE(tickedPerRow, (QList<bool> { false, true }));
        QCOMPARE(defaultAfterMoves, firstFile);
        // Ticking makes the selected row's file the default; clearing the box then leaves no
        // default at all.
        QCOMPARE(defaultAfterTick, second->FileName);
        QCOMPARE(defaultAfterClear, QString());
    }

    void managerAddsAnEntryOnlyWhenItsFileExists()
    {
        startDataModule();
        const QString created = folder + QStringLiteral("/added.hlgf");
        int askedKind = 0;
        // Stands in for the welcome dialog: it names a file that does not exist yet and answers
        // wcCreate, which must make the manager create it.
        hooks->onWelcome = [&](TBudgetFile &file, QString &, int kind) {
            askedKind = kind;
            file.FileName = created;
            file.Alias = QStringLiteral("Added");
            return wcCreate;
        };
        QStringList rows;
        int selected = -1;
        runManager(nullptr, [&](QDialog &manager) {
            click(manager, "btAdd");
            rows = rowsOf(manager);
            selected = selectedRow(manager);
        });
        QCOMPARE(askedKind, dkAddFile);
        // The file exists only if the manager created the database for a wcCreate answer.
        QVERIFY(QFileInfo(created).isFile());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.last(), QStringLiteral("Added|") + created);
        // The new row is appended last and selected, and storedAliases shows it was saved.
        QCOMPARE(selected, 1);
        QCOMPARE(storedAliases(), (QStringList { "My Finances", "Added" }));

        // A use of a file that is not there, or a left dialog, adds nothing.
        for (int answer : { wcUseExisting, wcLeft }) {
            // Names a file that does not exist; used with wcUseExisting it must be refused, and
            // wcLeft must add nothing whatever the entry holds.
            hooks->onWelcome = [answer, this](TBudgetFile &file, QString &, int) {
                file.FileName = folder + QStringLiteral("/absent.hlgf");
                file.Alias = QStringLiteral("Absent");
                return answer;
            };
            runManager(nullptr, [&](QDialog &manager) {
                click(manager, "btAdd");
                rows = rowsOf(manager);
            });
            QCOMPARE(rows.size(), 2);
        }
        // Still the default file plus "Added"; neither refused attempt reached the data module's
        // list.
        QCOMPARE(dm->GetBudgetFileList().size(), size_t(2));
    }

    void managerEditSavesTheChangedEntry()
    {
        startDataModule();
        addDatabase(QStringLiteral("Second"));
        const QString moved = folder + QStringLiteral("/moved.hlgf");
        writeFile(moved);
        // Only the edit of "Second" is changed; any other call is answered as left. The new file
        // must exist because the answer is wcUseExisting.
        hooks->onWelcome = [&](TBudgetFile &file, QString &, int kind) {
            if (kind != dkEditFile || file.Alias != QLatin1String("Second"))
                return wcLeft;
            file.FileName = moved;
            file.Alias = QStringLiteral("Renamed");
            return wcUseExisting;
        };
        QStringList rows;
        int selected = -1;
        runManager(nullptr, [&](QDialog &manager) {
            selectRow(manager, 1);
            click(manager, "btEdit");
            rows = rowsOf(manager);
            selected = selectedRow(manager);
        });
        // The edited row keeps its place and stays selected, and the new alias is saved to the
        // settings.
        QCOMPARE(rows.last(), QStringLiteral("Renamed|") + moved);
        QCOMPARE(selected, 1);
        QCOMPARE(storedAliases(), (QStringList { "My Finances", "Renamed" }));
    }

    void managerRemoveOffersToDeleteTheFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("fileKept");
        QTest::newRow("yes deletes the file") << MessageBoxResult::Yes << false;
        QTest::newRow("no keeps it") << MessageBoxResult::No << true;
    }

    void managerRemoveOffersToDeleteTheFile()
    {
        QFETCH(int, answer);
        QFETCH(bool, fileKept);
        startDataModule();
        TBudgetFile *second = addDatabase(QStringLiteral("Second"));
        const QString fileName = second->FileName;
        // Making the removed entry the default checks below that removal also clears the default.
        dm->SetDefaultBudgetFileName(second);
        // The single answer goes to the question whether to delete the file as well.
        hooks->answers = { answer };
        QStringList rows;
        runManager(nullptr, [&](QDialog &manager) {
            selectRow(manager, 1);
            click(manager, "btDelete");
            rows = rowsOf(manager);
        });
        QCOMPARE(hooks->messages,
            QStringList { QStringLiteral("Would you like also delete the budget file") });
        QCOMPARE(QFileInfo::exists(fileName), fileKept);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(storedAliases(), QStringList { "My Finances" });
        // The removed entry was the default: there is none now.
        QCOMPARE(dm->GetDefaultBudgetFileName(), QString());
        // Removing an entry that is not current leaves the open file connected.
        QVERIFY(dm->CurrentBudgetFile && dm->CheckConnection());
    }

    void managerRemoveReportsAFileThatCannotBeDeleted()
    {
        startDataModule();
        QString stuck;
        // The folder loses its write permission below, so a file inside it cannot be deleted; the
        // guard gives write back at scope exit, so the temp folder can be removed afterwards.
        const QString locked = MakeTempFolder(QStringLiteral("locked"));
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        // Root ignores folder permissions, so the locked folder is used only for other users.
        if (geteuid() != 0) {
            stuck = locked + QStringLiteral("/stuck.hlgf");
            writeFile(stuck);
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        } else if (QFileInfo(QStringLiteral("/proc/version")).isFile()) {
            stuck = QStringLiteral("/proc/version"); // not even root may delete it
        } else {
            QSKIP("no file that cannot be deleted");
        }
        addEntry(QStringLiteral("Stuck"), stuck);
        // Yes to deleting the file, so the second message must be the notice that it could not be
        // deleted.
        hooks->answers = { MessageBoxResult::Yes };
        QStringList rows;
        runManager(nullptr, [&](QDialog &manager) {
            selectRow(manager, 1);
            click(manager, "btDelete");
            rows = rowsOf(manager);
        });
        QCOMPARE(hooks->messages.size(), 2);
        QCOMPARE(hooks->messages.last(),
            QStringLiteral("The file %1 is locked and cannot be deleted right now.").arg(stuck));
        // The file is still on disk after the failed delete.
        QVERIFY(QFileInfo(stuck).isFile());
        // The entry goes all the same.
        QCOMPARE(rows.size(), 1);
    }

    void managerRemovingTheCurrentEntryLeavesNoCurrentFile()
    {
        startDataModule();
        const QString fileName = dm->CurrentBudgetFile->FileName;
        // The current entry is given so it is selected; the delete question is unscripted, so the
        // default No keeps the file.
        TBudgetFile *result = runManager(
            dm->CurrentBudgetFile, [&](QDialog &manager) { click(manager, "btDelete"); });
        QCOMPARE(result, nullptr);
        QCOMPARE(dm->CurrentBudgetFile, nullptr);
        // Removing the current entry also closes its connection and leaves the list empty.
        QVERIFY(!dm->CheckConnection());
        QVERIFY(dm->GetBudgetFileList().empty());
        QVERIFY(QFileInfo(fileName).isFile()); // the question was answered No
        bool boxEnabled = true;
        runManager(nullptr, [&](QDialog &manager) {
            // With no entries left the default box is disabled.
            boxEnabled = Child<QCheckBox>(manager, "cbMarkDefault")->isEnabled();
        });
        QVERIFY(!boxEnabled);
    }

    void managerOpensOnlyAnEntryWhoseFileExists()
    {
        startDataModule();
        TBudgetFile *second = addDatabase(QStringLiteral("Second"));
        // Row 2 names a file that was never written, so opening it must fail.
        TBudgetFile *missing = addEntry(QStringLiteral("Missing"), folder + "/missing.hlgf");
        Q_UNUSED(missing);
        bool openAfterMissing = false;
        TBudgetFile *result = runManager(nullptr, [&](QDialog &manager) {
            // Opening the missing row keeps the manager open with one message; opening row 1 then
            // closes it and returns that entry.
            selectRow(manager, 2);
            click(manager, "btOpenSelected");
            openAfterMissing = manager.isVisible();
            selectRow(manager, 1);
            click(manager, "btOpenSelected");
        });
        QVERIFY(openAfterMissing);
        QCOMPARE(hooks->messages,
            QStringList { QStringLiteral(
                "Selected budget file is missing. Please click the Edit button to locate it") });
        QCOMPARE(result, second);

        // A double click on a row opens it too.
        result = runManager(nullptr, [&](QDialog &manager) {
            auto *list = Child<QTableWidget>(manager, "ListView1");
            const QRect cell = list->visualItemRect(list->item(1, 0));
            // A real double click is a click followed by the double-click event.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            // Sent on the cell centre of row 1, the same row the button path opened.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        });
        QCOMPARE(result, second);
    }

    void mainWindowTitleAndFileMenuFollowTheConnection()
    {
        startDataModule();
        TfmMain window(*dm);
        auto *menu = window.menuBar()->findChild<QMenu *>(QStringLiteral("File1"));
        QVERIFY(menu);
        auto action = [&](const char *name) {
            return window.findChild<QAction *>(QString::fromLatin1(name));
        };
        // Emitting aboutToShow stands in for opening the menu; the visibility and enabled checks
        // below read the state after each emit.
        auto openMenu = [&] { emit menu->aboutToShow(); };
        QCOMPARE(menu->title(), QStringLiteral("File"));
        QStringList texts;
        for (QAction *item : menu->actions())
            texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
        QCOMPARE(texts,
            (QStringList { "New Transaction", "-", "Open File Manager...", "-", "Open current",
                "Backup", "Compact", "-", "Set Password...", "-", "Restore from backup...",
                "Save Copy to...", "-", "Print", "-", "E&xit" }));

        // The title names the alias of the connected file.
        QCOMPARE(window.windowTitle(), QStringLiteral("Hearthledger Lite - My Finances"));
        openMenu();
        // Open current is hidden while a file is connected and Set Password is enabled only then.
        QVERIFY(!action("Connect1")->isVisible());
        QVERIFY(action("SetPassword1")->isEnabled());

        dm->DBConnectionClose();
        openMenu();
        QVERIFY(action("Connect1")->isVisible());
        QVERIFY(!action("SetPassword1")->isEnabled());

        // The closed connection is reopened by the action, after which Open current hides again.
        action("Connect1")->trigger(); // Open current reopens the file
        QVERIFY(dm->CheckConnection());
        openMenu();
        QVERIFY(!action("Connect1")->isVisible());

        // With no current file the title is just the program name.
        dm->CurrentBudgetFile = nullptr;
        window.UpdateWindowTitle();
        QCOMPARE(window.windowTitle(), QStringLiteral("Hearthledger Lite"));
    }

    void mainWindowSetPasswordProtectsTheFile()
    {
        startDataModule();
        TBudgetFile *protectedFile = addDatabase(QStringLiteral("Protected"));
        // The new database becomes current before the window is built, and OpenCurrent connects
        // it.
        dm->ChangeDatabaseTo(protectedFile);
        TfmMain window(*dm);
        window.OpenCurrent();
        QVERIFY(dm->CheckConnection());

        // Both boxes get "pw" and Button1 confirms, so the password is set and the file reloads.
        WhenShown<TfmSetDBPassword>([](TfmSetDBPassword &dialog) {
            setText(dialog, "Edit1", QStringLiteral("pw"));
            setText(dialog, "Edit2", QStringLiteral("pw"));
            click(dialog, "Button1");
        });
        window.SetPassword();
        const QString done = QStringLiteral("New password has been set for current database.");
        QCOMPARE(hooks->messages, QStringList { done });
        // The reload reopened the file with the remembered password.
        QVERIFY(dm->CheckConnection());
        // The reload used the password the data module kept, so the user was never asked.
        QCOMPARE(hooks->passwordPrompts, 0);

        // Without the remembered password the prompt repeats until it is right.
        dm->password.clear();
        hooks->passwordsToEnter = { QStringLiteral("wrong"), QStringLiteral("pw") };
        window.OpenCurrent();
        QVERIFY(dm->CheckConnection());
        QCOMPARE(hooks->passwordPrompts, 2);

        // Both boxes empty remove the protection: later opens ask for nothing.
        WhenShown<TfmSetDBPassword>([](TfmSetDBPassword &dialog) { click(dialog, "Button1"); });
        window.SetPassword();
        QCOMPARE(hooks->messages, (QStringList { done, done }));
        dm->password.clear();
        window.OpenCurrent();
        QVERIFY(dm->CheckConnection());
        QCOMPARE(hooks->passwordPrompts, 2);

        // A cancelled dialog changes nothing and still reloads.
        WhenShown<TfmSetDBPassword>([](TfmSetDBPassword &dialog) { click(dialog, "Button2"); });
        // No message follows a cancel, and the file is still connected.
        window.SetPassword();
        QCOMPARE(hooks->messages.size(), 2);
        QVERIFY(dm->CheckConnection());
    }

    void mainWindowSetPasswordSaysSoOnlyWhenItWorked()
    {
        startDataModule();
        TBudgetFile *file = addDatabase(QStringLiteral("Busy"));
        dm->ChangeDatabaseTo(file);
        TfmMain window(*dm);
        window.OpenCurrent();
        // The connection and the data module now both hold "old" as the file's password.
        dm->password = QStringLiteral("old");
        dm->dbConnection.SetPassword(dm->password);

        // Another program reads the file, so it cannot be replaced now.
        TDatabase reader;
        // BEGIN opens a deferred transaction and the SELECT makes it take a read lock on the file,
        // which stays held while reader lives.
        reader.Open(file->FileName, QStringLiteral("old"));
        reader.Execute(QStringLiteral("BEGIN"));
        reader.QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        WhenShown<TfmSetDBPassword>([](TfmSetDBPassword &dialog) {
            setText(dialog, "Edit1", QStringLiteral("new"));
            setText(dialog, "Edit2", QStringLiteral("new"));
            click(dialog, "Button1");
        });
        // The change fails while the file is read elsewhere: one message says so, the remembered
        // password stays "old" and the file is still open with no prompt.
        window.SetPassword();
        QCOMPARE(hooks->messages.size(), 1);
        QVERIFY2(hooks->messages[0].startsWith(
                     QStringLiteral("The password of the budget file was not changed")),
            qPrintable(hooks->messages[0]));
        QCOMPARE(dm->password, QStringLiteral("old"));
        QVERIFY(dm->CheckConnection());
        QCOMPARE(hooks->passwordPrompts, 0);
    }

    void mainWindowFileManagerChangesOrEndsTheProgram()
    {
        startDataModule();
        TBudgetFile *second = addDatabase(QStringLiteral("Second"));
        TRecordingMainWindow window(*dm);

        // A command that needs data opens the manager while no file is connected.
        dm->DBConnectionClose();
        WhenShown<TfmBudgetFileManager>([](TfmBudgetFileManager &manager) {
            selectRow(manager, 1);
            click(manager, "btOpenSelected");
        });
        window.EnsureBudgetFileOpen();
        QCOMPARE(dm->CurrentBudgetFile, second);
        QVERIFY(dm->CheckConnection());
        QCOMPARE(window.windowTitle(), QStringLiteral("Hearthledger Lite - Second"));

        // Closing the manager without a choice keeps the current file.
        WhenShown<TfmBudgetFileManager>([](TfmBudgetFileManager &manager) { manager.reject(); });
        window.OpenFileManager();
        QCOMPARE(dm->CurrentBudgetFile, second);
        QVERIFY(dm->CheckConnection());
        QVERIFY(!window.terminated);

        // Removing the current file and closing the manager ends the program.
        WhenShown<TfmBudgetFileManager>([](TfmBudgetFileManager &manager) {
            selectRow(manager, 1);
            click(manager, "btDelete");
            manager.reject();
        });
        window.OpenFileManager();
        QVERIFY(window.terminated);
        QCOMPARE(dm->CurrentBudgetFile, nullptr);
    }

    void mainWindowComesForwardForAnotherStart()
    {
        startDataModule();
        TfmMain window(*dm);
        // The window starts minimized; the signal from the data module must restore and show it.
        window.showMinimized();
        emit dm->AnotherInstanceStarted({});
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());
    }
};

HL_QTEST_MAIN(TBudgetFileDialogsTest)
#include "budget_file_dialogs_test.moc"
