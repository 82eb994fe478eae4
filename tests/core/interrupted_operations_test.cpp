// SPDX-License-Identifier: GPL-3.0-or-later
// The program killed (SIGKILL) at random moments of the operations that rewrite
// a budget file. A worker process repeats one operation until it is killed;
// then a fresh start, as the program's own, must find the file whole: it opens
// with one of the passwords it may have, passes the engine's integrity check,
// holds the old or the new content, no plain copy of a protected file lies
// about, and working files do not pile up.
//
// HL_KILL_SEED=<n> replays a run (the seed is printed); HL_KILLS=<n>
// sets the number of kills per operation.
#include "core/interrupted_operations.h"
#include "i18n/translator.h"
#include "support/scripted_hooks.h"
#include "support/test_environment.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRows = 4000;
constexpr int kImportRows = 100;
// A kill may leave the working file of the operation it hit and its journal.
constexpr int kWorkingFilesAllowed = 2;

struct TInterruptedCase {
    const char *Name;
    const char *Operation;
    QString Password; // the file's password before the first kill
    QString Other; // the password the "password" operation switches to
};

void PrintTo(const TInterruptedCase &c, std::ostream *os) { *os << c.Name; }

quint64 runSeed()
{
    static const quint64 seed = [] {
        bool ok = false;
        const quint64 given = qEnvironmentVariable("HL_KILL_SEED").toULongLong(&ok);
        return ok ? given : (quint64(std::random_device()()) << 32) | std::random_device()();
    }();
    return seed;
}

int killsPerOperation()
{
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("HL_KILLS", &ok);
    return ok && given > 0 ? given : 8;
}

// A kill ends a process, not the machine: what it wrote stays in the kernel's
// cache, so a memory file system hides no fault from this test and spares it
// the time of the engine's syncs. This test's homes go there when it exists.
QString useFreshHomeInMemory()
{
    static QTemporaryDir memory(QStringLiteral("/dev/shm/hl-kill-XXXXXX"));
    const QString homes = TestHomePath() + QStringLiteral("/tmp");
    if (memory.isValid() && !QFileInfo::exists(homes))
        QFile::link(memory.path(), homes);
    return UseFreshHome();
}

void addRows(Tdm &dm, int first, int count)
{
    dm.dbConnection.Execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT :first UNION ALL SELECT i + 1 FROM n "
                       "WHERE i + 1 < :last) "
                       "INSERT INTO transactions (tdate, inflow, outflow, typeid, notes, stamp) "
                       "SELECT date('2020-01-01', '+' || (i % 1500) || ' days'), "
                       "iif(i % 3 = 0, i % 250, 0), iif(i % 3 = 0, 0, i % 180 + 0.25), "
                       "iif(i % 3 = 0, 2, 1), :marker || ' ' || i, '2024-01-01 00:00:00' FROM n"),
        { { QStringLiteral(":first"), first }, { QStringLiteral(":last"), first + count },
            { QStringLiteral(":marker"), QString::fromLatin1(kPlainMarker) } });
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(
        folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// What the worker's start found, by name.
using TReport = QHash<QString, QString>;

struct TWorkerRun {
    bool Ready = false;
    bool Killed = false;
    int ExitCode = 0;
    QString Output;
};

// Starts the worker and hands its report to check. When check approves, lets
// it run times operations, or (times < 0) until it is killed killAfter after
// its first operation began.
TWorkerRun runWorker(const QStringList &arguments, int times, std::chrono::microseconds killAfter,
    const std::function<bool(const TReport &)> &check)
{
    QProcess worker;
    worker.setProgram(QStringLiteral(HL_OPERATIONS_WORKER));
    QStringList options { QStringLiteral("--times"), QString::number(times) };
    if (times < 0)
        options << QStringLiteral("--kill-after") << QString::number(killAfter.count());
    worker.setArguments(arguments + options);
    // Key derivations free memory by the megabyte: with the sanitizer's full
    // quarantine each start would spend most of its time faulting in fresh
    // pages. Recently freed memory stays poisoned all the same.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
        environment.value(QStringLiteral("ASAN_OPTIONS"))
            + QStringLiteral(":quarantine_size_mb=16"));
    worker.setProcessEnvironment(environment);
    worker.start();
    TWorkerRun run;
    QByteArray output;
    while (!output.contains("ready\n") && worker.waitForReadyRead(60000))
        output += worker.readAllStandardOutput();
    run.Ready = output.contains("ready\n");
    if (run.Ready) {
        TReport report;
        for (const QByteArray &line : output.left(output.indexOf("ready\n")).split('\n'))
            if (const qsizetype space = line.indexOf(' '); space > 0)
                report.insert(
                    QString::fromUtf8(line.left(space)), QString::fromUtf8(line.mid(space + 1)));
        if (check(report)) {
            worker.write("go\n");
            worker.waitForBytesWritten();
        } else {
            worker.kill();
        }
    }
    if (!worker.waitForFinished(120000))
        worker.kill();
    worker.waitForFinished();
    run.Killed = worker.exitStatus() == QProcess::CrashExit;
    run.ExitCode = worker.exitCode();
    run.Output = QString::fromLocal8Bit(
        output + worker.readAllStandardOutput() + worker.readAllStandardError());
    return run;
}

class InterruptedOperation : public ::testing::TestWithParam<TInterruptedCase> {
protected:
    // The passwords the file may have after a kill (empty: none).
    QStringList acceptedKeys() const
    {
        QStringList keys { GetParam().Password };
        if (QLatin1String(GetParam().Operation) == QLatin1String("password"))
            keys << GetParam().Other;
        return keys;
    }

    // The worker's arguments: the passwords to type start with the one the
    // file had, so a whole file costs one key derivation.
    QStringList workerArguments() const
    {
        QStringList arguments = FArguments;
        // A restore brings back the content the file does not have.
        if (QLatin1String(GetParam().Operation) == QLatin1String("restore")
            && FBackups.value(arguments.at(1)) == FContent)
            arguments.swapItemsAt(1, 2);
        QStringList typed;
        for (const QString &candidate : QStringList { FKey } + acceptedKeys())
            if (!candidate.isEmpty() && !typed.contains(candidate)) {
                typed << candidate;
                arguments << QStringLiteral("--password") << candidate;
            }
        return arguments;
    }

    // What a fresh start found; false after a fault.
    bool check(const TReport &report)
    {
        const QString key = report.value(QStringLiteral("key"));
        EXPECT_TRUE(acceptedKeys().contains(key))
            << "the file opens with \"" << key.toStdString() << "\"";
        EXPECT_EQ(report.value(QStringLiteral("integrity")), QStringLiteral("ok"));
        const QString content = report.value(QStringLiteral("content"));
        EXPECT_TRUE(FContents.contains(content))
            << "content after the kill: " << content.toStdString();
        const int imported = report.value(QStringLiteral("imported")).toInt();
        EXPECT_TRUE(imported == 0 || imported == FImportRows)
            << imported << " of " << FImportRows << " imported rows stored";
        EXPECT_EQ(report.value(QStringLiteral("file")), FFile);
        if (!key.isEmpty()) {
            for (const QString &name : filesUnder(FHome)) {
                QFile file(name);
                EXPECT_FALSE(
                    file.open(QIODevice::ReadOnly) && file.readAll().contains(kPlainMarker))
                    << "a plain copy of the protected file: " << name.toStdString();
            }
        }
        const QStringList files = filesUnder(FFolder);
        if (FBaselineFiles >= 0) {
            EXPECT_LE(files.size(), FBaselineFiles + kWorkingFilesAllowed)
                << "files pile up in the data folder:\n"
                << files.join(QLatin1Char('\n')).toStdString();
        }
        FKey = key;
        FContent = content;
        return !HasFailure();
    }

    QString FHome;
    QString FFile;
    QString FFolder;
    QStringList FArguments;
    QString FKey;
    QSet<QString> FContents;
    QString FContent;
    // The content of each backup a restore brings back.
    QHash<QString, QString> FBackups;
    int FImportRows = 0;
    qsizetype FBaselineFiles = -1;
};

TEST_P(InterruptedOperation, AFreshStartFindsTheFileWhole)
{
    const TInterruptedCase &c = GetParam();
    const QString operation = QLatin1String(c.Operation);
    std::cout << "[   SEED   ] HL_KILL_SEED=" << runSeed() << " replays this run\n";
    std::vector<quint32> seeds { quint32(runSeed()), quint32(runSeed() >> 32) };
    seeds.insert(seeds.end(), c.Name, c.Name + qstrlen(c.Name));
    std::seed_seq seedSequence(seeds.begin(), seeds.end());
    std::mt19937_64 random(seedSequence);

    FHome = useFreshHomeInMemory();
    FArguments = QStringList { operation };
    {
        DestroyTranslator();
        TScriptedHooks hooks;
        Tdm dm(TDataModuleOptions { QString(), false });
        dm.DataModuleCreate();
        ASSERT_TRUE(dm.CheckConnection());
        FFile = dm.GetDBFileName();
        FFolder = QFileInfo(FFile).absolutePath();
        addRows(dm, 0, kRows);
        if (!c.Password.isEmpty()) {
            ASSERT_TRUE(dm.SetDBPassword(c.Password));
            dm.InitData();
            ASSERT_TRUE(dm.CheckConnection());
        }
        FKey = c.Password;
        FContents.insert(ContentOf(dm));
        // A short history reaches its steady size in the first rounds.
        dm.ReadBackupSettings();
        dm.BackupSettings.Histories = 1;
        dm.WriteBackupSettings();
        if (operation == QLatin1String("restore")) {
            // Backups of two contents, each restored over the other.
            const auto backUp = [&] {
                FArguments << dm.GetBackupFileName();
                FBackups.insert(FArguments.last(), ContentOf(dm));
                return dm.DoBackup(true);
            };
            ASSERT_TRUE(backUp());
            dm.InitData();
            addRows(dm, kRows, 500);
            FContents.insert(ContentOf(dm));
            ASSERT_TRUE(backUp());
        } else if (operation == QLatin1String("password")) {
            FArguments << c.Password << c.Other;
        } else if (operation == QLatin1String("import")) {
            FImportRows = kImportRows;
            FArguments << QString::number(kImportRows);
        }
        dm.Dirty = false;
    }
    DestroyTranslator();

    // One uninterrupted operation: it must work, and it gives the time one takes.
    const auto checkReport = [this](const TReport &report) { return check(report); };
    const TWorkerRun measured = runWorker(workerArguments(), 1, {}, checkReport);
    ASSERT_FALSE(HasFailure()) << "before any kill";
    ASSERT_TRUE(measured.Ready && !measured.Killed && measured.ExitCode == 0)
        << measured.Output.toStdString();
    const double operationMs
        = QRegularExpression(QStringLiteral("^ms ([0-9.]+)$"), QRegularExpression::MultilineOption)
              .match(measured.Output)
              .captured(1)
              .toDouble();
    ASSERT_GT(operationMs, 0) << measured.Output.toStdString();
    FBaselineFiles = filesUnder(FFolder).size();

    std::uniform_real_distribution<double> delayMs(0, operationMs);
    const int kills = killsPerOperation();
    double lastDelay = 0;
    int killsLeavingFiles = 0;
    QSet<QString> leftNames;
    // Each start is checked before its operation begins; the last one, which
    // is not killed, checks the last kill.
    for (int kill = 0; kill <= kills && !HasFailure(); ++kill) {
        SCOPED_TRACE(kill == 0 ? QStringLiteral("the start before the first kill").toStdString()
                               : QStringLiteral("the start after kill %1 of %2, %3 ms into the "
                                                "operation")
                                     .arg(kill)
                                     .arg(kills)
                                     .arg(lastDelay, 0, 'f', 3)
                                     .toStdString());
        lastDelay = kill < kills ? delayMs(random) : 0;
        const TWorkerRun run = runWorker(workerArguments(), kill < kills ? -1 : 0,
            std::chrono::microseconds(qint64(lastDelay * 1000)), checkReport);
        ASSERT_TRUE(run.Ready) << run.Output.toStdString();
        EXPECT_EQ(run.Killed, kill < kills) << run.Output.toStdString();
        // Working files show where the kill landed.
        bool left = false;
        for (const QString &name : filesUnder(FFolder))
            if (kill < kills && !name.endsWith(QStringLiteral(".hlgf"))) {
                left = true;
                leftNames.insert(QFileInfo(name).fileName().replace(
                    QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("#")));
            }
        killsLeavingFiles += left ? 1 : 0;
    }
    std::cout << "[  KILLS   ] " << c.Name << ": " << kills << " kills within " << operationMs
              << " ms operations; " << killsLeavingFiles << " left working files: "
              << QStringList(leftNames.values()).join(QStringLiteral(", ")).toStdString() << "\n";
}

const TInterruptedCase kCases[] = {
    { "Compact", "compact", QStringLiteral("Tern#1"), QString() },
    { "Restore", "restore", QStringLiteral("Tern#1"), QString() },
    { "ChangePassword", "password", QStringLiteral("Tern#1"), QStringLiteral("Tern#2") },
    { "SetPassword", "password", QString(), QStringLiteral("Tern#1") },
    { "RemovePassword", "password", QStringLiteral("Tern#1"), QString() },
    // Copying and storing rows do not depend on the key: plain files spare
    // each start a key derivation.
    { "Backup", "backup", QString(), QString() },
    { "ImportStore", "import", QString(), QString() },
};

INSTANTIATE_TEST_SUITE_P(Killed, InterruptedOperation, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<TInterruptedCase> &info) {
        return std::string(info.param.Name);
    });

} // namespace
