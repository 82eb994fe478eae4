// SPDX-License-Identifier: GPL-3.0-or-later
// The update check against a server on 127.0.0.1: version comparison, the
// version file, the offer, the download with progress and stop, the checks a
// download must pass before it is started, the rules of the quiet checks, and
// the "setup" start that replaces the installed program.
#include "base/date_time.h"
#include "base/settings_store.h"
#include "core/local_http_server.h"
#include "support/test_environment.h"
#include "update/installation_kind.h"
#include "update/program_replacement.h"
#include "update/self_updater.h"
#include "update/setup_start.h"
#include "update/update_addresses.h"
#include "update/update_check.h"
#include "update/update_integrity.h"
#include "update/version_compare.h"
#include "update/version_file.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <sodium.h>

namespace {

const QString kRunning = QStringLiteral("1.9.3.0");
const QString kVersionPath = QStringLiteral("hlg-lite.ver");
const QString kSetupPath = QStringLiteral("downloads/new-version");

// The updater is given the public key in Base64; the secret key stays as raw bytes for signing.
struct TKeyPair {
    QString PublicKey; // Base64
    QByteArray SecretKey;
};

// InitSodium must succeed before any libsodium call. Each call makes a new Ed25519 key pair, so
// two fixtures never share a key.
TKeyPair MakeKeyPair()
{
    EXPECT_TRUE(InitSodium());
    QByteArray pub(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray secret(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pub.data()),
        reinterpret_cast<unsigned char *>(secret.data()));
    return { QString::fromLatin1(pub.toBase64()), secret };
}

// A detached signature of the message, in Base64, which is the form the version file carries.
QString Sign(const QByteArray &message, const QByteArray &secretKey)
{
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
        reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
        reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return QString::fromLatin1(signature.toBase64());
}

// The digest as lowercase hex, the form written on the sha256 line.
QString Sha256Of(const QByteArray &content)
{
    QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(digest.data()),
        reinterpret_cast<const unsigned char *>(content.constData()), quint64(content.size()));
    return QString::fromLatin1(digest.toHex());
}

// The lines of a version file.
struct TAnnouncement {
    // Each field is written as one key=value line under an [update] header, with CRLF line ends.
    QString Version;
    QString Description;
    QString Sha256;
    QString Signature;
    qint64 Size = -1; // -1: no "size" line

    QByteArray Text() const
    {
        QString text = QStringLiteral(
            "[update]\r\nversion=%1\r\ndescription=%2\r\nsha256=%3\r\nsignature=%4\r\n")
                           .arg(Version, Description, Sha256, Signature);
        // A negative Size leaves the line out, so the updater falls back to its own download
        // limit.
        if (Size >= 0)
            text += QStringLiteral("size=%1\r\n").arg(Size);
        return text.toUtf8();
    }
};

// More than any answer the updater should take, sent only as far as it is read.
constexpr qint64 kEndless = 64 * 1024 * 1024;
// What may be on its way when a reader stops: its limit plus the buffers between.
constexpr qint64 kInFlight = 8 * 1024 * 1024;

// The signed message is built from both the version and the hash. Changing either one after
// signing makes the signature fail to match.
TAnnouncement SignedAnnouncement(
    const QString &version, const QByteArray &download, const QByteArray &secretKey)
{
    const QString hash = Sha256Of(download);
    return { version, QStringLiteral("Faster reports."), hash,
        Sign(UpdateSignedMessage(version, hash), secretKey) };
}

// A download big enough to arrive in many blocks.
QByteArray LargeDownload()
{
    // A shell script that exits at once, followed by 2 MiB of '#'. In 64 KiB blocks that comes to
    // 33 blocks, the last one only 17 bytes.
    QByteArray content("#!/bin/sh\nexit 0\n");
    content.append(QByteArray(2 * 1024 * 1024, '#'));
    return content;
}

// Polls the condition while handling events for up to 20 ms and sleeping 10 ms each round. It
// returns false once the deadline has passed without the condition holding.
bool WaitFor(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// Returns empty both for an empty file and for one that cannot be opened.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opens and every byte is written.
bool WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(content) == content.size();
}

// Stands in for the dialogs: answers the question from a script, and at the
// offer presses Update Now (or Later) the way the offer dialog does, stopping
// the download after a number of progress reports when asked to.
class TFakeUpdateUi : public IUpdateUi {
public:
    // Check is the answer given unless a test sets another.
    TUpdateQuestionAnswer Answer = TUpdateQuestionAnswer::Check;
    // When set, the settings are replaced by these boxes on every answer except Dismissed, which
    // leaves the settings as they came.
    std::optional<TUpdateSettings> BoxesChangedTo;
    int Questions = 0;

    bool PressUpdateNow = true;
    // With -1 the download is never stopped. With n it is stopped once n progress reports have
    // arrived.
    int StopAfterReports = -1; // -1: never
    QStringList OfferedVersions;
    QString OfferedDescription;
    QString OfferedProductUrl;
    std::vector<int> Progress;
    int Failures = 0;

    int UpToDateMessages = 0;
    int NotAvailableMessages = 0;
    int RefusedMessages = 0;
    int TerminateRequests = 0;
    int PackageManagerMessages = 0;
    QStringList DownloadPages; // "<version> <address>"
    // The limits named by the messages about oversized answers.
    std::vector<qint64> VersionFileTooLarge;
    std::vector<qint64> DownloadTooLarge;

    // Counts each question and returns the scripted answer.
    TUpdateQuestionAnswer AskToCheck(TUpdateSettings &settings) override
    {
        ++Questions;
        if (BoxesChangedTo && Answer != TUpdateQuestionAnswer::Dismissed)
            settings = *BoxesChangedTo;
        return Answer;
    }

    // Records each offer. With Update Now off it returns Later without calling proceed, so no
    // download is requested. Otherwise proceed gets three functions: one that stores progress, one
    // that asks to stop, and one that counts failures. A start reports Installed, a failure
    // Failed, and a stop Later. With StopAfterReports = 2, for example, the stop function turns
    // true after the second report.
    int ShowUpdate(const QString &version, const QString &description, bool,
        const TUpdateProceedProc &proceed, const QString &productUrl) override
    {
        OfferedVersions.append(version);
        OfferedDescription = description;
        OfferedProductUrl = productUrl;
        if (!PressUpdateNow)
            return TUpdateOfferResult::Later;
        const bool started = proceed([this](int position) { Progress.push_back(position); },
            [this] { return StopAfterReports >= 0 && int(Progress.size()) >= StopAfterReports; },
            [this] { ++Failures; });
        if (started)
            return TUpdateOfferResult::Installed;
        return Failures > 0 ? TUpdateOfferResult::Failed : TUpdateOfferResult::Later;
    }

    void ShowUpToDate() override { ++UpToDateMessages; }
    void ShowNotAvailable() override { ++NotAvailableMessages; }
    void ShowDownloadRefused() override { ++RefusedMessages; }
    // The limits are recorded so the tests can check which limit each message names.
    void ShowVersionFileTooLarge(qint64 limit) override { VersionFileTooLarge.push_back(limit); }
    void ShowDownloadTooLarge(qint64 limit) override { DownloadTooLarge.push_back(limit); }
    void RequestTerminate() override { ++TerminateRequests; }
    void ShowUpdatesFromPackageManager() override { ++PackageManagerMessages; }
    void OpenDownloadPage(const QString &version, const QString &productUrl) override
    {
        DownloadPages.append(version + QLatin1Char(' ') + productUrl);
    }
};

// A server with a signed newer version, an updater that downloads into a
// temporary folder of its own and records what it would start.
class UpdateTest : public ::testing::Test {
protected:
    // Qt takes its temp path from TMPDIR on Unix, so each test downloads into a folder of its own.
    // The server answers the setup path with Download and announces its length.
    void SetUp() override
    {
        qputenv("TMPDIR", MakeTempFolder(QStringLiteral("tmp")).toLocal8Bit());
        Download = LargeDownload();
        Announce(SignedAnnouncement(QStringLiteral("1.10.0.0"), Download, Keys.SecretKey));
        Server.Serve(kSetupPath, { 200, Download, true, 64 * 1024, 2 });
    }
    void TearDown() override { qunsetenv("TMPDIR"); }

    // Replaces the version file the server answers with.
    void Announce(const TAnnouncement &announcement)
    {
        Server.Serve(kVersionPath, { 200, announcement.Text() });
    }

    // The temp file name and the product address ending in "free" are the ones the offer and
    // download tests expect back.
    int RunDoUpdate(TSelfUpdater &updater)
    {
        return updater.DoUpdate(kRunning, Server.BaseUrl() + kVersionPath,
            Server.BaseUrl() + kSetupPath, Parameters, QStringLiteral("hearthledger_lite_temp"),
            Server.BaseUrl() + QStringLiteral("free"));
    }

    // An updater that records the program it would start instead of starting it.
    std::unique_ptr<TSelfUpdater> MakeUpdater()
    {
        // The starter records the program, its arguments and its content at the moment of the
        // start, then reports success without running anything.
        auto updater = std::make_unique<TSelfUpdater>(Ui, Keys.PublicKey);
        updater->SetProgramStarter([this](const QString &program, const QStringList &args) {
            StartedProgram = program;
            StartedArguments = args;
            StartedContent = ReadAll(program);
            return true;
        });
        return updater;
    }

    // A new pair for each test. The updater trusts only this public key.
    TKeyPair Keys = MakeKeyPair();
    TLocalHttpServer Server;
    QByteArray Download;
    TFakeUpdateUi Ui;
    // The arguments the new program is started with: "setup" and the installed path to replace.
    const QStringList Parameters { QStringLiteral("setup"),
        QStringLiteral("/opt/hl/hearthledger") };
    QString StartedProgram;
    QStringList StartedArguments;
    QByteArray StartedContent;
};

} // namespace

TEST(VersionCompare, ComparesNumberByNumberPartByPart)
{
    struct Case {
        const char *a;
        const char *b;
        std::optional<int> expected;
    };
    // Each case compares a with b; nullopt means a cannot be read as a version.
    const Case cases[] = {
        { "1.10.0.0", "1.9.3.0", 1 }, // compared as text this would be older
        { "1.9.3.0", "1.9.3.0", 0 },
        { "1.9.3.1", "1.9.3.0", 1 },
        { "1.9.2.99", "1.9.3.0", -1 },
        { "2.0", "1.99.99.99", 1 },
        { "1.9.3", "1.9.3.0", 0 }, // missing parts count as 0
        { "1.9.3.0.1", "1.9.3", 1 },
        { "01.09.3.0", "1.9.3.0", 0 }, // leading zeros do not count
        { " 1.9.4.0\t", "1.9.3.0", 1 },
        { "123456789012345678901.0", "123456789012345678900.9", 1 }, // beyond 64 bits
        { "", "1.9.3.0", std::nullopt },
        { "1.9.x.0", "1.9.3.0", std::nullopt },
        { "1..3", "1.9.3.0", std::nullopt },
        { "-2.0", "1.9.3.0", std::nullopt },
        { "<html>", "1.9.3.0", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected);
        // Swapping the two must negate the result, but only for pairs that compare at all.
        if (c.expected) {
            EXPECT_EQ(
                CompareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -*c.expected);
        }
        // A version that cannot be read is never newer, because nullopt counts as 0.
        EXPECT_EQ(IsNewerVersion(QString::fromLatin1(c.a), QString::fromLatin1(c.b)),
            c.expected.value_or(0) > 0);
    }
}

TEST(VersionFile, ReadsNamedValuesOfEachLine)
{
    // The expected values show that the key match ignores case, that the first version line wins
    // over the later 9.9, and that a value is cut only at its first '='. Absent keys give empty
    // strings.
    const TVersionFile file = TVersionFile::Parse("; comment\r\nVersion=1.10.0.0\r\n"
                                                  "description=Sums = totals, now faster\n"
                                                  "no pair here\n=orphan\nversion=9.9\n");
    EXPECT_EQ(file.Version(), QStringLiteral("1.10.0.0"));
    EXPECT_EQ(file.Description(), QStringLiteral("Sums = totals, now faster"));
    EXPECT_EQ(file.Sha256(), QString());
    EXPECT_EQ(file.Value(QStringLiteral("anything")), QString());
}

TEST(VersionFile, TheDownloadLimitIsTheAnnouncedSizeWithinTheProgramsOwn)
{
    const struct {
        const char *line;
        qint64 limit;
    } cases[] = {
        { "", kMaxDownloadBytes },
        { "size=1000", 1000 },
        { "Size= 1000 ", 1000 },
        { "size=0", kMaxDownloadBytes },
        { "size=-5", kMaxDownloadBytes },
        { "size=lots", kMaxDownloadBytes },
        { "size=99999999999", kMaxDownloadBytes },
    };
    for (const auto &c : cases)
        EXPECT_EQ(TVersionFile::Parse(QByteArray("version=2\n") + c.line).DownloadLimit(), c.limit)
            << c.line;
}

TEST(UpdateAddresses, PlainHttpOnlyForLoopback)
{
    const struct {
        const char *url;
        bool allowed;
    } cases[] = {
        { "https://hearthledger.example/hlg-lite.ver", true },
        { "http://127.0.0.1:8080/hlg-lite.ver", true },
        { "http://127.8.9.10/x", true },
        { "http://[::1]:8080/x", true },
        { "http://localhost/x", true },
        { "http://hearthledger.example/hlg-lite.ver", false },
        { "http://192.168.1.10/x", false },
        { "http://127.0.0.1.example/x", false },
        { "ftp://127.0.0.1/x", false },
        { "file:///tmp/x", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsAllowedUpdateAddress(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;

    // The addresses are built under the given base: the product page is base/free, and the setup
    // arguments name the program path.
    const TUpdateSource source = MakeUpdateSource(
        QStringLiteral("https://vendor.example/hl"), QStringLiteral("/usr/bin/hearthledger"));
    EXPECT_TRUE(source.VersionURL.startsWith(QStringLiteral("https://vendor.example/hl/")));
    EXPECT_EQ(source.ProductURL, QStringLiteral("https://vendor.example/hl/free"));
    EXPECT_EQ(source.SpecialParams,
        QStringList({ QStringLiteral("setup"), QStringLiteral("/usr/bin/hearthledger") }));
}

TEST(UpdateProgress, PositionIsRoundedPercentOfAnnouncedLength)
{
    // 1 of 3 is 33.3% and rounds to 33. 2 of 3 is 66.7% and rounds to 67. With no length, or past
    // the announced length, the result is 100.
    EXPECT_EQ(TSelfUpdater::ProgressPosition(50, 200), 25);
    EXPECT_EQ(TSelfUpdater::ProgressPosition(1, 3), 33);
    EXPECT_EQ(TSelfUpdater::ProgressPosition(2, 3), 67);
    EXPECT_EQ(TSelfUpdater::ProgressPosition(200, 200), 100);
    EXPECT_EQ(TSelfUpdater::ProgressPosition(5, -1), 100); // no length announced
    EXPECT_EQ(TSelfUpdater::ProgressPosition(201, 200), 100);
}

TEST_F(UpdateTest, SameOrOlderVersionIsUpToDate)
{
    // Even an empty or unreadable version counts as up to date: no offer is made and the setup
    // file is never requested.
    for (const char *announced : { "1.9.3.0", "1.9.2.9", "", "not a version" }) {
        Announce(SignedAnnouncement(QString::fromLatin1(announced), Download, Keys.SecretKey));
        auto updater = MakeUpdater();
        EXPECT_EQ(RunDoUpdate(*updater), TUpdateResult::UpToDate) << announced;
    }
    EXPECT_TRUE(Ui.OfferedVersions.isEmpty());
    EXPECT_EQ(Server.RequestsFor(kSetupPath), 0);
}

TEST_F(UpdateTest, NewerVersionIsOfferedAndCanBePutOff)
{
    Ui.PressUpdateNow = false;
    auto updater = MakeUpdater();
    EXPECT_EQ(RunDoUpdate(*updater), TUpdateResult::PutOff);
    EXPECT_EQ(Ui.OfferedVersions, QStringList { QStringLiteral("1.10.0.0") });
    EXPECT_EQ(Ui.OfferedDescription, QStringLiteral("Faster reports."));
    EXPECT_EQ(Ui.OfferedProductUrl, Server.BaseUrl() + QStringLiteral("free"));
    // Putting off the offer leaves the download unrequested.
    EXPECT_EQ(Server.RequestsFor(kSetupPath), 0);
}

TEST_F(UpdateTest, UnreadableVersionFileMeansNoUpdateInformation)
{
    Server.Forget(kVersionPath); // answered with 404
    auto updater = MakeUpdater();
    EXPECT_EQ(RunDoUpdate(*updater), TUpdateResult::NotAvailable);

    // Nothing listens on port 1, so the connection fails and the check ends the same way as after
    // the 404.
    const QString nobodyListens = QStringLiteral("http://127.0.0.1:1/hlg-lite.ver");
    EXPECT_EQ(updater->DoUpdate(
                  kRunning, nobodyListens, QString(), Parameters, QStringLiteral("x"), QString()),
        TUpdateResult::NotAvailable);
    EXPECT_TRUE(Ui.OfferedVersions.isEmpty());
}

TEST_F(UpdateTest, DownloadReportsProgressAndStartsTheCheckedFile)
{
    auto updater = MakeUpdater();
    // A file left by an earlier update is replaced.
    ASSERT_TRUE(WriteFile(QDir::tempPath() + QStringLiteral("/hearthledger_lite_temp"), "old"));

    EXPECT_EQ(RunDoUpdate(*updater), TUpdateResult::Installing);

    // 33 blocks give many reports. They must rise, and the last must reach 100.
    ASSERT_GE(Ui.Progress.size(), 3u);
    EXPECT_LT(Ui.Progress.front(), 100);
    EXPECT_EQ(Ui.Progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(Ui.Progress.begin(), Ui.Progress.end()));
    EXPECT_EQ(Ui.Failures, 0);
    EXPECT_EQ(StartedProgram, updater->SetupFileName());
    EXPECT_EQ(StartedArguments, Parameters);
    EXPECT_EQ(StartedContent, Download);
    EXPECT_TRUE(QFileInfo(StartedProgram).isExecutable());
    // The updater asks once for the running program to end, so that the started setup can replace
    // it.
    EXPECT_EQ(Ui.TerminateRequests, 1);
}

TEST_F(UpdateTest, TheDownloadIsCheckedAgainRightBeforeItStarts)
{
    auto updater = MakeUpdater();
    // Runs between the check after the download and the start. Rewriting the file makes the last
    // check refuse it, so the refusal, the failure and the deleted file all come from that second
    // check.
    updater->BetweenChecks
        = [&] { WriteFile(updater->SetupFileName(), "#!/bin/sh\necho changed\n"); };
    EXPECT_EQ(RunDoUpdate(*updater), TUpdateResult::NotAvailable);
    EXPECT_EQ(Ui.RefusedMessages, 1);
    EXPECT_EQ(Ui.Failures, 1);
    EXPECT_FALSE(QFile::exists(updater->SetupFileName()));
    EXPECT_TRUE(StartedProgram.isEmpty());
    EXPECT_EQ(Ui.TerminateRequests, 0);
}

TEST_F(UpdateTest, DownloadWithoutAnnouncedLengthReportsFullProgress)
{
    // Served without a length, every report is 100, as ProgressPosition gives for an unknown
    // length.
    Server.Serve(kSetupPath, { 200, Download, false, 256 * 1024, 2 });
    auto updater = MakeUpdater();
    EXPECT_EQ(RunDoUpdate(*updater), TUpdateResult::Installing);
    ASSERT_FALSE(Ui.Progress.empty());
    EXPECT_TRUE(std::all_of(
        Ui.Progress.begin(), Ui.Progress.end(), [](int position) { return position == 100; }));
    EXPECT_EQ(StartedContent, Download);
}

TEST_F(UpdateTest, StoppedDownloadDeletesThePartialFile)
{
    // Stopping after two reports is treated as Later: the result is PutOff and no failure is
    // counted.
    Ui.StopAfterReports = 2;
    auto updater = MakeUpdater();
    EXPECT_EQ(RunDoUpdate(*updater), TUpdateResult::PutOff);
    EXPECT_EQ(Ui.Progress.size(), 2u);
    EXPECT_LT(Ui.Progress.back(), 100);
    EXPECT_EQ(Ui.Failures, 0);
    EXPECT_FALSE(QFile::exists(updater->SetupFileName()));
    EXPECT_TRUE(StartedProgram.isEmpty());
    EXPECT_EQ(Ui.TerminateRequests, 0);
}

TEST_F(UpdateTest, FailedDownloadIsReportedAndLeavesNoFile)
{
    // The setup path now gets a 404.
    Server.Forget(kSetupPath);
    auto updater = MakeUpdater();
    EXPECT_EQ(RunDoUpdate(*updater), TUpdateResult::NotAvailable);
    EXPECT_EQ(Ui.Failures, 1);
    EXPECT_FALSE(QFile::exists(updater->SetupFileName()));
    EXPECT_TRUE(StartedProgram.isEmpty());
}

TEST_F(UpdateTest, DownloadThatFailsItsChecksIsDeletedAndNeverStarted)
{
    const TKeyPair otherKeys = MakeKeyPair();
    const TAnnouncement good
        = SignedAnnouncement(QStringLiteral("1.10.0.0"), Download, Keys.SecretKey);
    // Signed properly, but for a hash that is not the download's, so the hash check fails.
    TAnnouncement wrongHash = good;
    wrongHash.Sha256 = Sha256Of("another file");
    wrongHash.Signature = Sign(UpdateSignedMessage(good.Version, wrongHash.Sha256), Keys.SecretKey);
    TAnnouncement otherSigner = good;
    otherSigner.Signature
        = Sign(UpdateSignedMessage(good.Version, good.Sha256), otherKeys.SecretKey);
    // A genuine older download announced as a newer version.
    TAnnouncement replayed = good;
    // Keeps the signature made for 1.10.0.0. Since version and hash are signed together, the new
    // version no longer matches.
    replayed.Version = QStringLiteral("2.0.0.0");
    TAnnouncement unsigned_ = good;
    unsigned_.Signature.clear();
    TAnnouncement garbled = good;
    garbled.Signature = QStringLiteral("not*base64");

    const struct {
        const char *what;
        TAnnouncement announcement;
    } cases[] = {
        { "wrong SHA-256", wrongHash },
        { "signed by another key", otherSigner },
        { "signature of another version", replayed },
        { "no signature", unsigned_ },
        { "garbled signature", garbled },
    };
    // Ui is kept across the cases, so the refusal count grows by one per case and failures are
    // checked against their value before each run.
    int refusals = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Announce(c.announcement);
        auto updater = MakeUpdater();
        const int failuresBefore = Ui.Failures;
        EXPECT_EQ(RunDoUpdate(*updater), TUpdateResult::NotAvailable);
        EXPECT_EQ(Ui.Failures, failuresBefore + 1);
        EXPECT_EQ(Ui.RefusedMessages, ++refusals);
        EXPECT_FALSE(QFile::exists(updater->SetupFileName()));
        EXPECT_TRUE(StartedProgram.isEmpty());
    }
    EXPECT_EQ(Ui.TerminateRequests, 0);
}

TEST_F(UpdateTest, OversizedAnswersAreCutOffAtTheirLimit)
{
    TAnnouncement sized = SignedAnnouncement(QStringLiteral("1.10.0.0"), Download, Keys.SecretKey);
    // The version file announces the download's exact size, which becomes the download's limit.
    sized.Size = Download.size();
    const struct {
        const char *what;
        bool versionFile; // else the download
        bool announceLength;
    } cases[] = {
        { "version file, length announced", true, true },
        { "version file, streamed", true, false },
        { "download, length announced", false, true },
        { "download, streamed", false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a fresh UI, no recorded start and no sent-byte counts.
        Ui = TFakeUpdateUi();
        StartedProgram.clear();
        Server.SentBytes.clear();
        const QString path = c.versionFile ? kVersionPath : kSetupPath;
        const QByteArray body = c.versionFile ? sized.Text() : Download;
        // The version file is served normally first. In the version-file cases the next line
        // replaces it with the endless answer.
        Server.Serve(kVersionPath, { 200, sized.Text() });
        Server.Serve(path, { 200, body, c.announceLength, 64 * 1024, 1, kEndless });
        auto updater = MakeUpdater();

        EXPECT_EQ(RunDoUpdate(*updater), TUpdateResult::NotAvailable);

        // The server must have sent less than the body plus what can be in flight. That shows the
        // reader stopped near its limit instead of taking the 64 MiB offered.
        EXPECT_LT(Server.SentBytes.value(path), body.size() + kInFlight);
        // An oversized version file ends before any offer. An oversized download fails after the
        // offer and names the announced size.
        EXPECT_EQ(Ui.OfferedVersions.size(), c.versionFile ? 0 : 1);
        EXPECT_EQ(Ui.Failures, c.versionFile ? 0 : 1);
        EXPECT_EQ(Ui.RefusedMessages, 0);
        EXPECT_EQ(updater->VersionFileTooLarge(), c.versionFile);
        // The download's limit is the size the version file announced.
        EXPECT_EQ(Ui.DownloadTooLarge,
            c.versionFile ? std::vector<qint64>() : std::vector<qint64> { Download.size() });
        EXPECT_FALSE(QFile::exists(updater->SetupFileName()));
        EXPECT_TRUE(StartedProgram.isEmpty());
    }
}

TEST_F(UpdateTest, CheckedDownloadIsStartedWithTheSetupArguments)
{
    const QString marker = MakeTempFolder() + QStringLiteral("/started");
    // A script that writes its own arguments into the marker file.
    const QByteArray script = "#!/bin/sh\necho \"$@\" > '" + marker.toLocal8Bit() + "'\n";
    Server.Serve(kSetupPath, { 200, script });
    Announce(SignedAnnouncement(QStringLiteral("1.10.0.0"), script, Keys.SecretKey));

    TSelfUpdater updater(Ui, Keys.PublicKey); // starts programs for real
    EXPECT_EQ(RunDoUpdate(updater), TUpdateResult::Installing);
    // The program runs by itself, so the test waits until the marker exists and holds text.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(marker) && !ReadAll(marker).isEmpty(); }));
    // The marker should hold the two Parameters joined by a space.
    EXPECT_EQ(ReadAll(marker), "setup /opt/hl/hearthledger\n");
}

// The whole check as the main window runs it, on a server that announces
// either the running version or a newer one.
class QuietCheckTest : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        // Announcing the running version makes every check that runs end as UpToDate.
        Announce(SignedAnnouncement(kRunning, Download, Keys.SecretKey));
        Storage = std::make_unique<TSettingsStore>(MakeTempFolder() + QStringLiteral("/s.ini"));
        // Stores the test key so that CheckForUpdate checks downloads against it; removing it
        // falls back to the built-in key.
        Storage->WriteString(UpdateKeys::UpdatePublicKey, Keys.PublicKey);
        Source = { kRunning, Server.BaseUrl() + kVersionPath, Server.BaseUrl() + kSetupPath,
            Parameters, QStringLiteral("hearthledger_lite_temp"), Server.BaseUrl() };
    }

    int Run(bool silent, bool atstart)
    {
        return CheckForUpdate(*Storage, Ui, Source, silent, atstart);
    }
    // Stores today's day number minus daysAgo. Today() can carry a fraction of a day, so it is
    // floored first: for 45400.6 and 31 days the stored value is 45369.
    void SetLastUpdate(int daysAgo)
    {
        Storage->WriteString(
            UpdateKeys::LastUpdate, QString::number(int(std::floor(Today())) - daysAgo));
    }
    QString Today_() const { return QString::number(int(std::floor(Today()))); }

    std::unique_ptr<TSettingsStore> Storage;
    TUpdateSource Source;
};

TEST_F(QuietCheckTest, WhenToCheckAndWhetherToAsk)
{
    // Menu, start and close are mapped to the silent and atstart arguments at the Run call below.
    enum Way { Menu, AtStart, AtClose };
    const struct {
        const char *what;
        Way way;
        bool quietly;
        std::optional<int> lastDaysAgo; // nothing: never checked
        const char *lastStored; // overrides lastDaysAgo when set
        int questions;
        bool checked;
    } cases[] = {
        { "menu, checked today", Menu, false, 0, nullptr, 1, true },
        { "menu in quiet mode", Menu, true, 0, nullptr, 1, true },
        { "start, not quiet", AtStart, false, 31, nullptr, 0, false },
        { "close, not quiet, 31 days", AtClose, false, 31, nullptr, 1, true },
        { "close, not quiet, 29 days", AtClose, false, 29, nullptr, 0, false },
        { "start, quiet, 31 days", AtStart, true, 31, nullptr, 0, true },
        { "start, quiet, 29 days", AtStart, true, 29, nullptr, 0, false },
        { "start, quiet, never checked", AtStart, true, std::nullopt, nullptr, 0, true },
        { "start, quiet, no number stored", AtStart, true, std::nullopt, "soon", 0, true },
        { "close, quiet, 31 days", AtClose, true, 31, nullptr, 0, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Storage->WriteBoolean(UpdateKeys::CheckUpdatesQuietly, c.quietly);
        // The stored day is cleared each round, so a case that gives none sees a budget that was
        // never checked.
        Storage->DeleteValue(UpdateKeys::LastUpdate);
        if (c.lastStored)
            Storage->WriteString(UpdateKeys::LastUpdate, QString::fromLatin1(c.lastStored));
        else if (c.lastDaysAgo)
            SetLastUpdate(*c.lastDaysAgo);
        const QString lastBefore = Storage->ReadString(UpdateKeys::LastUpdate);
        Ui = TFakeUpdateUi();
        const int versionRequests = Server.RequestsFor(kVersionPath);

        // The menu is not silent. The start is silent and atstart. The close is silent but not
        // atstart.
        const int result = Run(c.way != Menu, c.way == AtStart);

        EXPECT_EQ(Ui.Questions, c.questions);
        EXPECT_EQ(Server.RequestsFor(kVersionPath) - versionRequests, c.checked ? 1 : 0);
        EXPECT_EQ(result, c.checked ? TUpdateResult::UpToDate : kUpdateNotChecked);
        // The up-to-date message only when the user asked or was asked.
        EXPECT_EQ(Ui.UpToDateMessages, c.checked && c.questions > 0 ? 1 : 0);
        // The day is moved to today only when a check ran.
        EXPECT_EQ(Storage->ReadString(UpdateKeys::LastUpdate), c.checked ? Today_() : lastBefore);
    }
}

TEST_F(QuietCheckTest, AnswersToTheQuestion)
{
    // The boxes the user ticks in the question.
    const TUpdateSettings changed { false, true };
    const struct {
        const char *what;
        TUpdateQuestionAnswer answer;
        bool boxesStored;
        bool checked;
    } cases[] = {
        { "Check", TUpdateQuestionAnswer::Check, true, true },
        { "Close", TUpdateQuestionAnswer::Close, true, false },
        { "window closed", TUpdateQuestionAnswer::Dismissed, false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Storage->DeleteValue(UpdateKeys::CheckUpdates);
        Storage->DeleteValue(UpdateKeys::CheckUpdatesQuietly);
        SetLastUpdate(100);
        Ui = TFakeUpdateUi();
        Ui.Answer = c.answer;
        Ui.BoxesChangedTo = changed;

        Run(false, false);

        EXPECT_EQ(Storage->ValueStored(UpdateKeys::CheckUpdates), c.boxesStored);
        if (c.boxesStored) {
            EXPECT_FALSE(Storage->ReadBoolean(UpdateKeys::CheckUpdates, true));
            EXPECT_TRUE(Storage->ReadBoolean(UpdateKeys::CheckUpdatesQuietly, false));
        }
        EXPECT_EQ(Ui.UpToDateMessages, c.checked ? 1 : 0);
        // Every answer counts as a check: the quiet check waits another 30 days.
        EXPECT_EQ(Storage->ReadString(UpdateKeys::LastUpdate), Today_());
    }
}

TEST_F(QuietCheckTest, MessagesOnlyWhenAskedOrStartedByHand)
{
    // With the version file gone, the check ends as NotAvailable.
    Server.Forget(kVersionPath);
    Storage->WriteBoolean(UpdateKeys::CheckUpdatesQuietly, true);
    SetLastUpdate(31);
    // A quiet start says nothing on failure, yet still counts as a check for today.
    EXPECT_EQ(Run(true, true), TUpdateResult::NotAvailable);
    EXPECT_EQ(Ui.NotAvailableMessages, 0);
    EXPECT_EQ(Storage->ReadString(UpdateKeys::LastUpdate), Today_());

    EXPECT_EQ(Run(false, false), TUpdateResult::NotAvailable);
    EXPECT_EQ(Ui.NotAvailableMessages, 1);
}

TEST_F(QuietCheckTest, AnOversizedVersionFileIsNamedWhereNotAvailableWouldBe)
{
    // An answer with no length that the server keeps sending far beyond the version file's limit.
    Server.Serve(kVersionPath, { 200, "version=9.0\r\n", false, 64 * 1024, 1, kEndless });
    Storage->WriteBoolean(UpdateKeys::CheckUpdatesQuietly, true);
    SetLastUpdate(31);
    EXPECT_EQ(Run(true, true), TUpdateResult::NotAvailable);
    EXPECT_TRUE(Ui.VersionFileTooLarge.empty());

    // Started by hand, the user is told of the size limit instead of being shown the not-available
    // message.
    EXPECT_EQ(Run(false, false), TUpdateResult::NotAvailable);
    EXPECT_EQ(Ui.VersionFileTooLarge, std::vector<qint64> { kMaxVersionFileBytes });
    EXPECT_EQ(Ui.NotAvailableMessages, 0);
    EXPECT_TRUE(Ui.OfferedVersions.isEmpty());
}

TEST_F(QuietCheckTest, WithoutAnUpdateAddressNothingIsAskedAndTheUserIsToldWhy)
{
    // With no base address all three addresses come out empty.
    Source = MakeUpdateSource(QString(), QStringLiteral("/home/u/.local/bin/hearthledger"));
    EXPECT_TRUE(
        Source.VersionURL.isEmpty() && Source.SetupURL.isEmpty() && Source.ProductURL.isEmpty());
    const struct {
        const char *what;
        bool silent;
        bool atstart;
        int messages;
    } cases[] = {
        { "menu", false, false, 1 },
        { "at start, quietly", true, true, 0 },
        { "at close", true, false, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Storage->WriteBoolean(UpdateKeys::CheckUpdatesQuietly, c.atstart);
        SetLastUpdate(100);
        Ui = TFakeUpdateUi();
        EXPECT_EQ(Run(c.silent, c.atstart), kUpdateNotChecked);
        EXPECT_EQ(Ui.Questions, 0);
        EXPECT_EQ(Ui.PackageManagerMessages, c.messages);
        EXPECT_EQ(Ui.UpToDateMessages + Ui.NotAvailableMessages, 0);
    }
    // The check of this build, which names no address.
    if (ConfiguredUpdateAddress().isEmpty()) {
        Ui = TFakeUpdateUi();
        // This overload reads the addresses the build was configured with.
        EXPECT_EQ(CheckForUpdate(*Storage, Ui, false, false), kUpdateNotChecked);
        EXPECT_EQ(Ui.PackageManagerMessages, 1);
        EXPECT_EQ(Ui.Questions, 0);
    }
    // No case reaches the server at all.
    EXPECT_TRUE(Server.Requests.isEmpty());
}

TEST_F(QuietCheckTest, APackageManagersInstallationOpensTheDownloadPageInstead)
{
    // Such an installation is never downloaded over; a newer version only opens the product page.
    Source.InstalledByPackageManager = true;
    EXPECT_EQ(Run(false, false), TUpdateResult::UpToDate);
    EXPECT_TRUE(Ui.DownloadPages.isEmpty());

    Announce(SignedAnnouncement(QStringLiteral("1.10.0.0"), Download, Keys.SecretKey));
    Ui = TFakeUpdateUi();
    EXPECT_EQ(Run(false, false), TUpdateResult::DownloadPageOpened);
    EXPECT_EQ(Ui.DownloadPages, QStringList { QStringLiteral("1.10.0.0 ") + Server.BaseUrl() });
    EXPECT_TRUE(Ui.OfferedVersions.isEmpty());
    EXPECT_EQ(Server.RequestsFor(kSetupPath), 0);
    EXPECT_TRUE(StartedProgram.isEmpty());
    EXPECT_EQ(Ui.NotAvailableMessages + Ui.UpToDateMessages + Ui.TerminateRequests, 0);
}

TEST(InstallationKind, PackageManagerFoldersAndOurPackagesFileList)
{
    const QString home = MakeTempFolder();
    const QString lists = MakeTempFolder();
    const QString listed = home + QStringLiteral("/opt/hl/bin/hearthledger");
    // Only the list file of the program's own package counts, so the entry in other.list does not
    // make that file a package manager's.
    ASSERT_TRUE(WriteFile(lists + QStringLiteral("/hearthledger-lite:amd64.list"),
        "/.\n/opt\n" + listed.toUtf8() + "\n"));
    ASSERT_TRUE(WriteFile(lists + QStringLiteral("/other.list"), home.toUtf8() + "/mine\n"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/env"), home + QStringLiteral("/env-link")));
    const struct {
        QString program;
        bool byPackageManager;
    } cases[] = {
        { QStringLiteral("/usr/bin/hearthledger"), true },
        { QStringLiteral("/usr/lib/hearthledger-lite/hearthledger"), true },
        { QStringLiteral("/bin/hearthledger"), true },
        { QStringLiteral("/snap/hearthledger/current/bin/hearthledger"), true },
        { QStringLiteral("/usr/local/bin/hearthledger"), false },
        { QStringLiteral("/usr/../opt/hl/hearthledger"), false },
        { QStringLiteral("/opt/hl/hearthledger"), false },
        { home + QStringLiteral("/.local/bin/hearthledger"), false }, { listed, true },
        { home + QStringLiteral("/mine"), false }, // another package's file
        { home + QStringLiteral("/env-link"), true }, // a link into /usr
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsInstalledByPackageManager(c.program, lists), c.byPackageManager)
            << c.program.toStdString();
    }
}

TEST_F(QuietCheckTest, LaterDuringTheDownloadShowsNothing)
{
    Announce(SignedAnnouncement(QStringLiteral("1.10.0.0"), Download, Keys.SecretKey));
    // Stopping after the first report puts the update off quietly: the partial file is removed and
    // no message is shown.
    Ui.StopAfterReports = 1;
    EXPECT_EQ(Run(false, false), TUpdateResult::PutOff);
    EXPECT_EQ(Ui.OfferedVersions, QStringList { QStringLiteral("1.10.0.0") });
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + QStringLiteral("/hearthledger_lite_temp")));
    EXPECT_EQ(Ui.UpToDateMessages + Ui.NotAvailableMessages + Ui.RefusedMessages, 0);
    EXPECT_EQ(Storage->ReadString(UpdateKeys::LastUpdate), Today_());
}

TEST_F(QuietCheckTest, DownloadsMustBeSignedForTheConfiguredKey)
{
    Announce(SignedAnnouncement(QStringLiteral("1.10.0.0"), Download, Keys.SecretKey));
    // Without a stored key, the built-in one is used, and the download was not signed with it.
    Storage->DeleteValue(UpdateKeys::UpdatePublicKey); // the vendor's built-in key
    EXPECT_EQ(Run(false, false), TUpdateResult::NotAvailable);
    EXPECT_EQ(Ui.RefusedMessages, 1);
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + QStringLiteral("/hearthledger_lite_temp")));
}

TEST(SetupStart, OnlyTheExactSetupArgumentsReplaceTheProgram)
{
    const QString folder = MakeTempFolder();
    const QString installed = folder + QStringLiteral("/installed");
    ASSERT_TRUE(WriteFile(installed, "old program"));
    const QString self = QStringLiteral("/nonexistent/new");
    // Only exactly three arguments, self, a lowercase "setup" and the installed path, make a setup
    // start. A missing, differently cased or extra argument gives an ordinary start.
    for (const QStringList &arguments : {
             QStringList { self },
             QStringList { self, QStringLiteral("setup") },
             QStringList { self, QStringLiteral("Setup"), installed },
             QStringList { self, QStringLiteral("setup"), installed, QStringLiteral("x") },
         }) {
        EXPECT_FALSE(RunSetupStart(arguments, self)) << arguments.join(' ').toStdString();
    }
    EXPECT_EQ(ReadAll(installed), "old program");
}

TEST(SetupStart, CopiesItselfOverTheInstalledProgramAndStartsIt)
{
    const QString folder = MakeTempFolder();
    const QString marker = folder + QStringLiteral("/started");
    const QString newProgram = folder + QStringLiteral("/downloaded");
    const QString installed = folder + QStringLiteral("/installed");
    const QByteArray script = "#!/bin/sh\necho started > '" + marker.toLocal8Bit() + "'\n";
    ASSERT_TRUE(WriteFile(newProgram, script));
    ASSERT_TRUE(WriteFile(installed, "old program"));
    // The installed file is executable before the copy, and it must still be executable after it.
    QFile::setPermissions(installed, QFile::permissions(installed) | QFileDevice::ExeOwner);

    // The new program is copied over the installed one and then started; the marker shows that the
    // start happened.
    EXPECT_TRUE(RunSetupStart({ newProgram, QStringLiteral("setup"), installed }, newProgram));
    EXPECT_EQ(ReadAll(installed), script);
    EXPECT_TRUE(QFileInfo(installed).isExecutable());
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(marker); }));
}

TEST(SetupStart, NeverReplacesAProgramOfThePackageManager)
{
    const QString folder = MakeTempFolder();
    const QString lists = MakeTempFolder();
    const QString newProgram = folder + QStringLiteral("/downloaded");
    const QString installed = folder + QStringLiteral("/installed");
    ASSERT_TRUE(WriteFile(newProgram, "#!/bin/sh\n"));
    ASSERT_TRUE(WriteFile(installed, "old program"));
    // The installed file is listed by a package, so it is left alone and the start is ordinary.
    ASSERT_TRUE(
        WriteFile(lists + QStringLiteral("/hearthledger-lite.list"), installed.toUtf8() + "\n"));
    EXPECT_FALSE(
        RunSetupStart({ newProgram, QStringLiteral("setup"), installed }, newProgram, lists));
    EXPECT_EQ(ReadAll(installed), "old program");
}

TEST(SetupStart, FailedCopyOrStartMeansAnOrdinaryStart)
{
    const QString folder = MakeTempFolder();
    const QString installed = folder + QStringLiteral("/installed");
    ASSERT_TRUE(WriteFile(installed, "old program"));
    // Nothing to copy: four tries, then the program starts as usual.
    EXPECT_FALSE(RunSetupStart({ QStringLiteral("new"), QStringLiteral("setup"), installed },
        folder + QStringLiteral("/missing")));
    EXPECT_EQ(ReadAll(installed), "old program");
    // A program that does not exist cannot be started, so StartMe reports false.
    EXPECT_FALSE(TSelfUpdater::StartMe(folder + QStringLiteral("/missing")));
}

TEST(ProgramReplacement, ElevatedCopyGoesThroughPkexecWithAnArgumentList)
{
    // A stand-in pkexec on the PATH that runs its arguments, or answers with
    // the exit code written in a file.
    const QString bin = MakeTempFolder();
    const QString exitCodeFile = bin + QStringLiteral("/exit-code");
    // The pkexec script runs its arguments as given, unless the exit-code file holds a code, in
    // which case it exits with that code.
    const QByteArray fakePkexec = "#!/bin/sh\ncode=$(cat '" + exitCodeFile.toLocal8Bit()
        + "' 2>/dev/null)\n[ -n \"$code\" ] && exit \"$code\"\nexec \"$@\"\n";
    ASSERT_TRUE(WriteFile(bin + QStringLiteral("/pkexec"), fakePkexec));
    QFile::setPermissions(bin + QStringLiteral("/pkexec"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ':' + oldPath);

    const QString folder = MakeTempFolder();
    const QString source = folder + QStringLiteral("/new program");
    // A name with shell characters. The command is an argument list, so the name reaches install
    // whole and the file with that exact name is replaced.
    const QString dest = folder + QStringLiteral("/installed; rm -rf x");
    ASSERT_TRUE(WriteFile(source, "new"));
    ASSERT_TRUE(WriteFile(dest, "old"));

    // The PATH is never searched: only the system's folders, here with the stand-in's.
    EXPECT_FALSE(ElevatedCopyCommand(source, dest).Program.startsWith(bin));
    const QStringList folders = QStringList { bin } + kSystemProgramFolders;
    const TCommand command = ElevatedCopyCommand(source, dest, folders);
    EXPECT_EQ(command.Program, bin + QStringLiteral("/pkexec"));
    ASSERT_EQ(command.Arguments.size(), 6);
    EXPECT_TRUE(command.Arguments[0].endsWith(QStringLiteral("/install")));
    // The first argument is the path to install. It copies the source onto the destination with
    // mode 0755, and -T treats the destination as a file, never a folder.
    EXPECT_EQ(command.Arguments.mid(1),
        QStringList(
            { QStringLiteral("-m"), QStringLiteral("0755"), QStringLiteral("-T"), source, dest }));

    // With no exit-code file, the script runs install, so the copy really happens.
    EXPECT_EQ(ReplaceFileElevated(source, dest, folders), TCopyAttempt::Copied);
    EXPECT_EQ(ReadAll(dest), "new");
    EXPECT_TRUE(QFileInfo(dest).isExecutable());

    const struct {
        const char *exitCode;
        TCopyAttempt expected;
    } answers[] = {
        { "126", TCopyAttempt::Refused }, // the authorisation was dismissed
        { "127", TCopyAttempt::Refused }, // not authorised
        { "1", TCopyAttempt::Failed },
    };
    for (const auto &a : answers) {
        // From here on the script exits with the written code, and each code must map to its
        // expected result.
        ASSERT_TRUE(WriteFile(exitCodeFile, a.exitCode));
        EXPECT_EQ(ReplaceFileElevated(source, dest, folders), a.expected) << a.exitCode;
    }
    qputenv("PATH", oldPath);
}
