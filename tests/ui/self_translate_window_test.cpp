// SPDX-License-Identifier: GPL-3.0-or-later
// The translation editor: a new language made from a base language and the
// program switching to it, editing the current language, the fallback when
// the data folder cannot take the file, and sending a file to the server.
#include "i18n/translation_sender.h"
#include "i18n/translator.h"
#include "support/qtest_main.h"
#include "ui/dialogs/self_translate_window.h"
#include "ui/main_window_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <deque>

namespace {

// Drives the translation editor end to end on a main window or budget fixture whose hooks record
// every message box text and answer from a preset list. Each test either opens the editor through
// the menu or the static ShowSelfTranslate call and acts on it in a WhenShown handler, or builds
// it directly and presses Save by object name. The grid helpers find rows by the key kept in
// column 0's user data. TTestSelfTranslate answers the save dialog from a queue of names.
// TFormReceiver is a local HTTP server that keeps each posted form, so the sending step can be
// checked byte for byte.
const QString kSendQuestion = QStringLiteral(
    "Would you like to send the language file to us to be included on the official release?");
// Shown once for each path that fails to save; the unwritable-folder test expects it twice in a
// row.
const QString kCouldNotSave
    = QStringLiteral("Could not save the language file. Please select another location");
// The question asked when the editor closes with edits; its Yes, No and Cancel answers drive the
// rows of closingWithUnsavedEditsAsks.
const QString kSaveChanges
    = QStringLiteral("The translation has changes that are not saved. Save them?");

// What the editor says after saving when the build names no address to send to.
QString savedToSend(const QString &fileName)
{
    // The path passes through QDir::toNativeSeparators, so on Windows the expected text carries
    // backslashes, as the editor's message must.
    return QStringLiteral("Your translation is saved in the file %1. You can send this file to "
                          "the program's authors so that a later version includes it.")
        .arg(QDir::toNativeSeparators(fileName));
}

// Receives form posts on 127.0.0.1: keeps each whole request and answers it
// with Status and Reply.
class TFormReceiver : public QObject {
public:
    // Listening without a port lets the system pick a free one, which BaseUrl reads back, so
    // several receivers can run at once as failedSendingIsReported needs.
    TFormReceiver()
    {
        FServer.listen(QHostAddress::LocalHost);
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            // Takes every connection waiting at this signal; each socket frees itself once its
            // peer disconnects.
            while (QTcpSocket *socket = FServer.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }
    QString BaseUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/").arg(FServer.serverPort());
    }

    // The answer every request gets; a test sets Status to 500 to make the server refuse.
    int Status = 200;
    QByteArray Reply = "Thank you!";
    QList<QByteArray> Requests; // head and body as received

private:
    // Runs on each readyRead, since a request may arrive in pieces. Bytes pile up per socket in
    // FPending until the head's blank line and the whole body named by Content-Length are in. For
    // a head with Content-Length: 42 the request is complete at headEnd + 4 + 42 bytes, the 4
    // being the CRLF CRLF.
    void read(QTcpSocket *socket)
    {
        QByteArray &request = FPending[socket];
        request += socket->readAll();
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Lowercased so the header is found in any case; 15 is the length of content-length:, and
        // the value runs to the end of its line. Without the header the body counts as empty.
        const QByteArray head = request.left(headEnd).toLower();
        const qsizetype at = head.indexOf("content-length:");
        const qsizetype length = at < 0
            ? 0
            : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        if (request.size() < headEnd + 4 + length)
            return;
        // The stored request keeps the head's original case, so tests can match Content-Type
        // exactly.
        Requests << request;
        FPending.remove(socket);
        socket->write("HTTP/1.1 " + QByteArray::number(Status)
            + " Answer\r\nConnection: close\r\nContent-Length: " + QByteArray::number(Reply.size())
            + "\r\n\r\n" + Reply);
        // The reply says Connection: close and the server then hangs up, so the client sees where
        // the answer ends.
        socket->disconnectFromHost();
    }

    QTcpServer FServer;
    // Partial requests by socket; an entry is dropped once its request has been answered.
    QHash<QTcpSocket *, QByteArray> FPending;
};

// The editor with the save dialog played by the test.
class TTestSelfTranslate : public TfmSelfTranslate {
public:
    std::deque<QString> SaveNames; // answers of the save dialog; empty: cancelled
    QStringList OfferedNames;

protected:
    // Records each suggested name, then answers with the next queued name; an empty queue returns
    // an empty string, which the editor takes as a cancelled dialog.
    QString ChooseSaveFileName(const QString &suggested) override
    {
        OfferedNames << suggested;
        if (SaveNames.empty())
            return QString();
        const QString name = SaveNames.front();
        SaveNames.pop_front();
        return name;
    }
};

// Finds the translation grid by object name; the other helpers assume it exists.
QTableWidget *grid(QWidget &window)
{
    return window.findChild<QTableWidget *>(QStringLiteral("listTranslation"));
}

// The grid row of the entry with key, -1 when there is none.
int rowOfKey(QWidget &window, const QString &key)
{
    // Matches on the key in column 0's user data, not its text, since column 0 shows the base
    // language's text such as File.
    QTableWidget *table = grid(window);
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->data(Qt::UserRole).toString() == key)
            return row;
    return -1;
}

// Column 0 holds the base text and column 1 the translation; a missing key gives an empty string,
// so the comparison fails.
QString cell(QWidget &window, const QString &key, int column)
{
    const int row = rowOfKey(window, key);
    return row < 0 ? QString() : grid(window)->item(row, column)->text();
}

// Writes column 1 of the key's row as a user edit would; the key must be in the grid.
void typeTranslation(QWidget &window, const QString &key, const QString &text)
{
    grid(window)->item(rowOfKey(window, key), 1)->setText(text);
}

// Selects the entry whose item data equals the language code, so the code and not the shown name
// decides.
void selectLanguage(QWidget &window, const char *list, const QString &code)
{
    auto *cb = window.findChild<QComboBox *>(QString::fromLatin1(list));
    cb->setCurrentIndex(cb->findData(code));
}

void clickSave(QWidget &window)
{
    window.findChild<QPushButton *>(QStringLiteral("btSave"))->click();
}

// An unreadable file gives empty bytes, which then fail the contains checks.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TSelfTranslateTest : public QObject {
    Q_OBJECT

private slots:
    // Resets the default locale after every test, so the German default set by one test does not
    // reach the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void newTranslationIsSavedAndBecomesTheLanguage();
    void editingTheUsersOwnLanguageOverwritesItsFileInTheDataFolder();
    void closingWithoutSavingKeepsTheLanguage();
    void closingWithUnsavedEditsAsks_data();
    void closingWithUnsavedEditsAsks();
    void unwritableDataFolderOffersAnotherPlaceUntilCancelled();
    void savingSendsTheFileWhenTheUserAgrees();
    void withoutASendAddressTheFileIsOnlySaved();
    void failedSendingIsReported();
};

// The handler acts in the editor that the menu action opens, so the checks after trigger see the
// outcome of saving.
void TSelfTranslateTest::newTranslationIsSavedAndBecomesTheLanguage()
{
    TMainWindowFixture f;
    f.Open();
    QString original, translation;
    WhenShown<TfmSelfTranslate>([&](TfmSelfTranslate &editor) {
        QVERIFY(!editor.IsEditMode());
        QCOMPARE(editor.GetBaseLanguage(), QString("en"));
        // Icelandic has no translation: both columns start as the base's texts.
        selectLanguage(editor, "cbLanguageLocale", "is-is");
        // Captured here and compared after the editor closes, since a failing QCOMPARE inside the
        // handler would only leave the lambda.
        original = cell(editor, "29031", 0);
        translation = cell(editor, "29031", 1);
        typeTranslation(editor, "29031", "Skrá");
        clickSave(editor);
    });
    f.window->findChild<QAction *>(QStringLiteral("mnAddEditTranslation"))->trigger();

    QCOMPARE(original, QString("File"));
    QCOMPARE(translation, QString("File"));
    // The saved file starts with a UTF-8 byte order mark, uses CRLF line ends and groups entries
    // under a section per form; untouched entries such as 29076 keep the base text.
    const QByteArray saved = fileBytes(QDir(f.dm().DataFolder).filePath("is-is.lng"));
    QVERIFY(saved.startsWith("\xEF\xBB\xBF"));
    QVERIFY(saved.contains("\r\n[TfmMain]\r\n"));
    // The typed text is written in UTF-8.
    QVERIFY(saved.contains("\r\n29031=Skr\xC3\xA1\r\n"));
    QVERIFY(saved.contains("\r\n29076=View\r\n"));
    // This build names no address to send to: the user is told where the file is.
    QCOMPARE(f.hooks().MessageTexts(),
        QStringList { savedToSend(QDir(f.dm().DataFolder).filePath("is-is.lng")) });
    // Saving also switches the program: the translator reports the new language and the main
    // window's File menu takes the new title.
    QCOMPARE(GetTranslator()->Language(), QString("is-is"));
    QCOMPARE(f.Child<QMenu>("File1")->title(), QString("Skrá"));
}

void TSelfTranslateTest::editingTheUsersOwnLanguageOverwritesItsFileInTheDataFolder()
{
    // With a German locale and the translator on de-de, the editor opens to edit that language
    // rather than make a new one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TBudgetFixture budget;
    GetTranslator()->SetLanguage("de-de");
    QString original, translation;
    WhenShown<TfmSelfTranslate>([&](TfmSelfTranslate &editor) {
        QVERIFY(editor.IsEditMode());
        QCOMPARE(editor.GetTargetLanguage(), QString("de-de"));
        // In edit mode both columns start with the current language's text, here Datei.
        original = cell(editor, "29031", 0);
        translation = cell(editor, "29031", 1);
        typeTranslation(editor, "29031", "Datei...");
        clickSave(editor);
    });
    QString result;
    // result receives the language the editor leaves active.
    TfmSelfTranslate::ShowSelfTranslate("de-de", "hlg-lite", "1.9.3.0", result, "https://x/");

    QCOMPARE(original, QString("Datei"));
    QCOMPARE(translation, QString("Datei"));
    QCOMPARE(result, QString("de-de"));
    const QString file = QDir(budget.dm->DataFolder).filePath("de-de.lng");
    QVERIFY(fileBytes(file).contains("\r\n29031=Datei...\r\n"));
    // The translator now reads the edited file.
    QCOMPARE(GetTranslator()->GetFileName("de-de"), file);
}

void TSelfTranslateTest::closingWithoutSavingKeepsTheLanguage()
{
    TBudgetFixture budget;
    // Answers the save-changes question with No.
    budget.hooks.MessageAnswers = { MessageBoxResult::No }; // discard the edit
    WhenShown<TfmSelfTranslate>([](TfmSelfTranslate &editor) {
        typeTranslation(editor, "29031", "Changed");
        // The edit is still pending at reject; with No queued nothing is written, the result stays
        // at the language passed in, and no .lng file appears.
        editor.reject();
    });
    QString result;
    TfmSelfTranslate::ShowSelfTranslate("en", "hlg-lite", "1.9.3.0", result, "https://x/");
    QCOMPARE(result, QString("en"));
    QVERIFY(QDir(budget.dm->DataFolder).entryList({ "*.lng" }).isEmpty());
}

void TSelfTranslateTest::closingWithUnsavedEditsAsks_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<bool>("saved");
    // The -1 answer is never read, because without edits no question is asked; Cancel keeps the
    // window open and writes nothing.
    QTest::newRow("no edits") << false << -1 << false << false;
    QTest::newRow("save") << true << int(MessageBoxResult::Yes) << false << true;
    QTest::newRow("discard") << true << int(MessageBoxResult::No) << false << false;
    QTest::newRow("cancel") << true << int(MessageBoxResult::Cancel) << true << false;
}

void TSelfTranslateTest::closingWithUnsavedEditsAsks()
{
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(bool, stillOpen);
    QFETCH(bool, saved);
    TBudgetFixture budget;
    budget.hooks.MessageAnswers = { answer };
    // Built and shown directly, so close() goes through the window's own close handling rather
    // than a button.
    TfmSelfTranslate editor;
    editor.show();
    selectLanguage(editor, "cbLanguageLocale", "is-is");
    if (edited)
        typeTranslation(editor, "29031", "Skrá");
    editor.close(); // the window's frame

    const QString file = QDir(budget.dm->DataFolder).filePath("is-is.lng");
    // Expected messages in order: the question when edited, then the saved-file notice when Yes
    // saves.
    QStringList expected;
    if (edited)
        expected << kSaveChanges;
    if (saved)
        expected << savedToSend(file);
    QCOMPARE(budget.hooks.MessageTexts(), expected);
    QCOMPARE(editor.isVisible(), stillOpen);
    QCOMPARE(QFile::exists(file), saved);
    if (saved) {
        QVERIFY(fileBytes(file).contains("\r\n29031=Skr\xC3\xA1\r\n"));
        // Saving from the close question accepts the dialog as the Save button does.
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(editor.SavedLanguage(), QString("is-is"));
    }
}

void TSelfTranslateTest::unwritableDataFolderOffersAnotherPlaceUntilCancelled()
{
    TBudgetFixture budget;
    const QDir data(budget.dm->DataFolder);
    // A folder where the file should go: nothing can be written there.
    QVERIFY(data.mkdir("is-is.lng"));
    QTemporaryDir elsewhere;
    const QString blocked = elsewhere.filePath("blocked.lng");
    QVERIFY(QDir().mkdir(blocked));
    const QString chosen = elsewhere.filePath("mine.lng");

    {
        // Never shown: clicking Save works on the hidden editor.
        TTestSelfTranslate editor;
        selectLanguage(editor, "cbLanguageLocale", "is-is");
        // The first queued name is a directory too; only the second can be written.
        editor.SaveNames = { blocked, chosen };
        clickSave(editor);
        // Each dialog is offered the path that just failed: first the data-folder file, then
        // blocked. Every failure shows kCouldNotSave, giving two before the saved notice.
        QCOMPARE(editor.OfferedNames, QStringList({ data.filePath("is-is.lng"), blocked }));
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(editor.SavedLanguage(), QString("is-is"));
        // Unedited, the file holds the base text of 29031.
        QVERIFY(fileBytes(chosen).contains("\r\n29031=File\r\n"));
        QCOMPARE(budget.hooks.MessageTexts(),
            QStringList({ kCouldNotSave, kCouldNotSave, savedToSend(chosen) }));
    }

    // Second run with no queued names: the first dialog counts as cancelled, so after one failure
    // message the editor rejects and names no saved language.
    budget.hooks.Messages.clear();
    TTestSelfTranslate editor;
    selectLanguage(editor, "cbLanguageLocale", "is-is");
    clickSave(editor);
    QCOMPARE(editor.OfferedNames.size(), 1);
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QVERIFY(editor.SavedLanguage().isEmpty());
    QCOMPARE(budget.hooks.MessageTexts(), QStringList { kCouldNotSave });
}

void TSelfTranslateTest::savingSendsTheFileWhenTheUserAgrees()
{
    TBudgetFixture budget;
    TFormReceiver server;
    // Yes answers the send question.
    budget.hooks.MessageAnswers = { MessageBoxResult::Yes };
    TfmSelfTranslate editor;
    // The path after the base URL must appear in the request line.
    editor.SendAddress = server.BaseUrl() + "lib/translate.php";
    editor.AppName = "hlg-lite";
    editor.AppVer = "1.9.3.0";
    selectLanguage(editor, "cbLanguageLocale", "is-is");
    clickSave(editor);

    // The second message shows the server's reply body.
    QCOMPARE(budget.hooks.MessageTexts(),
        QStringList({ kSendQuestion, "Received response:\nThank you!" }));
    QCOMPARE(server.Requests.size(), 1);
    const QByteArray request = server.Requests.first();
    QVERIFY(request.startsWith("POST /lib/translate.php "));
    QVERIFY(request.contains("Content-Type: multipart/form-data; boundary="));
    // Each field's value follows its blank line. Comparing positions checks the field order, and
    // type > 0 also shows all were found, as indexOf gives -1 when absent.
    const qsizetype type = request.indexOf("name=\"type\"\r\n\r\nhlg-lite\r\n");
    const qsizetype version = request.indexOf("name=\"version\"\r\n\r\n1.9.3.0\r\n");
    const qsizetype language = request.indexOf("name=\"language\"\r\n\r\nis-is\r\n");
    const qsizetype file = request.indexOf("name=\"file\"; filename=\"is-is.lng\"");
    QVERIFY(type > 0 && type < version && version < language && language < file);
    const QByteArray saved = fileBytes(QDir(budget.dm->DataFolder).filePath("is-is.lng"));
    // The file part carries the saved bytes unchanged.
    QVERIFY(request.contains(saved));
    QCOMPARE(editor.result(), int(QDialog::Accepted));
}

void TSelfTranslateTest::withoutASendAddressTheFileIsOnlySaved()
{
    TBudgetFixture budget;
    TFormReceiver server;
    budget.hooks.MessageAnswers = { MessageBoxResult::Yes };
    TfmSelfTranslate editor;
    // SendAddress starts empty; without it no send question is asked, so only the saved notice
    // appears and the server receives nothing.
    QVERIFY(editor.SendAddress.isEmpty());
    selectLanguage(editor, "cbLanguageLocale", "is-is");
    clickSave(editor);

    const QString file = QDir(budget.dm->DataFolder).filePath("is-is.lng");
    QVERIFY(QFile::exists(file));
    QCOMPARE(budget.hooks.MessageTexts(), QStringList { savedToSend(file) });
    QVERIFY(server.Requests.isEmpty());
    QCOMPARE(editor.result(), int(QDialog::Accepted));
}

void TSelfTranslateTest::failedSendingIsReported()
{
    TBudgetFixture budget;
    TFormReceiver refusing;
    refusing.Status = 500;
    // The block destroys gone after its port is read, so nothing listens there.
    QString closedPort;
    {
        TFormReceiver gone;
        closedPort = gone.BaseUrl();
    }
    QTemporaryDir folder;
    const QString file = folder.filePath("is-is.lng");
    // Creates an empty file to send; the temporary QFile closes it at once.
    QFile(file).open(QIODevice::WriteOnly);
    // The English language file's text, with our address filled in.
    const QString unable
        = QStringLiteral("Unable to send the file. Please send us the file by email %1.")
              .arg(kTranslationSupportEmail);

    const QString sites[] = {
        refusing.BaseUrl(), // the server answers with an error
        closedPort, // nobody listens
        "http://192.0.2.1/", // plain HTTP leaves the machine: not even tried
    };
    TfmSelfTranslate editor;
    // Messages are cleared for each site, so every failure must return false and show exactly the
    // one notice.
    for (const QString &site : sites) {
        budget.hooks.Messages.clear();
        QVERIFY2(
            !editor.SendLanguageFile("is-is", file, "hlg-lite", site, "1.9.3.0"), qPrintable(site));
        QCOMPARE(budget.hooks.MessageTexts(), QStringList { unable });
    }
    // Only the refusing server was reached, once, so its failure comes from the 500 status rather
    // than from the connection.
    QCOMPARE(refusing.Requests.size(), 1);
}

HL_QTEST_MAIN(TSelfTranslateTest)
#include "self_translate_window_test.moc"
