// SPDX-License-Identifier: GPL-3.0-or-later
// A start of the program on the budget file of the current home folder that
// reports what it found, then runs one file operation over and over until the
// process is killed. interrupted_operations_test starts it and kills it.
//
//   interrupted_operations_worker OPERATION [ARGUMENT...] [--password P]... [--times N]
//                                 [--kill-after MICROSECONDS]
//
// The passwords are typed in turn at the prompts of the start. Operations:
//   compact
//   restore BACKUP_A BACKUP_B   restores A and B in turn
//   password FROM TO            changes the password from FROM to TO and back in
//                               turn (empty: none); a file that has another one
//                               first gets FROM back, before the kill timer runs
//   backup
//   import COUNT                stores COUNT rows in one transaction, then deletes them
// After the start it prints lines "key", "integrity", "content", "imported" and
// "file", each with its value, then "ready", and waits for a line on its input
// before the first operation. With --times N it stops after N operations and
// prints "ms" and the milliseconds one operation took. With --kill-after the
// kernel sends it SIGKILL that long after the first operation began: a timer
// of its own hits the moment more closely than another process could.
#include "base/application_identity.h"
#include "base/date_time.h"
#include "core/interrupted_operations.h"
#include "support/scripted_hooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

[[noreturn]] void fail(const QString &what, const TScriptedHooks &hooks)
{
    std::fprintf(stderr, "worker: %s\n", qPrintable(what));
    for (const QString &text : hooks.MessageTexts())
        std::fprintf(stderr, "worker message: %s\n", qPrintable(text));
    std::exit(3);
}

void killAfter(qint64 microseconds)
{
    sigevent event {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGKILL;
    timer_t timer;
    itimerspec when {};
    // Zero would disarm the timer.
    when.it_value.tv_sec = microseconds / 1000000;
    when.it_value.tv_nsec = qMax<qint64>(microseconds % 1000000 * 1000, 1);
    if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0
        || timer_settime(timer, 0, &when, nullptr) != 0) {
        std::perror("worker: kill timer");
        std::exit(4);
    }
}

void report(const char *name, const QString &value)
{
    std::printf("%s %s\n", name, qPrintable(value));
}

void importRows(Tdm &dm, int count)
{
    {
        // As the import window stores the rows it was given.
        TTransactionScope scope(dm.dbConnection);
        for (int i = 0; i < count; ++i) {
            TTransaction t;
            t.Date = EncodeDate(2031, 1 + i % 12, 1 + i % 28);
            t.TransactionType = ttIncome;
            t.AmountIn = 1 + i % 97;
            t.Notes = QStringLiteral("imported row");
            t.Reference = kImportedReference + QString::number(i);
            dm.AddTransactionToDB(&t);
        }
        scope.Commit();
    }
    dm.dbConnection.Execute(
        QStringLiteral(
            "DELETE FROM transactions WHERE substr(reference, 1, length(:prefix)) = :prefix"),
        { { QStringLiteral(":prefix"), kImportedReference } });
}

} // namespace

int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale::c());
    QCoreApplication application(argc, argv);
    SetApplicationIdentity();

    TScriptedHooks hooks;
    QStringList typed;
    QStringList arguments;
    int times = -1;
    qint64 killAfterUs = -1;
    const QStringList given = application.arguments().mid(1);
    for (int i = 0; i < given.size(); ++i) {
        if (given[i] == QLatin1String("--password"))
            typed << given.value(++i);
        else if (given[i] == QLatin1String("--times"))
            times = given.value(++i).toInt();
        else if (given[i] == QLatin1String("--kill-after"))
            killAfterUs = given.value(++i).toLongLong();
        else
            arguments << given[i];
    }
    for (const QString &password : typed)
        hooks.Passwords.push_back(password);
    const QString operation = arguments.value(0);

    Tdm dm(TDataModuleOptions { QString(), false });
    dm.DataModuleCreate();
    if (!dm.CheckConnection())
        fail(QStringLiteral("the budget file did not open"), hooks);
    const QString key
        = hooks.PasswordPrompts > 0 ? typed.value(hooks.PasswordPrompts - 1) : QString();
    report("key", key);
    report("integrity",
        dm.dbConnection.QueryValue(QStringLiteral("PRAGMA integrity_check")).toString());
    report("content", ContentOf(dm));
    report("imported", QString::number(ImportedRowsOf(dm)));
    report("file", dm.GetDBFileName());

    std::function<bool(int)> operate;
    // Brings the file to the state the operation starts from.
    std::function<void()> prepare = [] {};
    if (operation == QLatin1String("compact")) {
        operate = [&](int) { return dm.CompactDatabase(); };
    } else if (operation == QLatin1String("restore")) {
        const QStringList backups = arguments.mid(1, 2);
        operate = [&, backups](int n) {
            return dm.RestoreDatabase(backups.value(n % 2), dm.GetDBFileName());
        };
    } else if (operation == QLatin1String("password")) {
        const QString from = arguments.value(1);
        const QString to = arguments.value(2);
        prepare = [&, from] {
            if (key != from && (!dm.SetDBPassword(from) || (dm.InitData(), !dm.CheckConnection())))
                fail(QStringLiteral("the password could not be put back"), hooks);
        };
        operate = [&, from, to](int n) { return dm.SetDBPassword(n % 2 == 0 ? to : from); };
    } else if (operation == QLatin1String("backup")) {
        operate = [&](int) { return dm.DoBackup(true); };
    } else if (operation == QLatin1String("import")) {
        const int count = arguments.value(1).toInt();
        operate = [&, count](int) {
            importRows(dm, count);
            return true;
        };
    } else {
        fail(QStringLiteral("unknown operation ") + operation, hooks);
    }

    std::puts("ready");
    std::fflush(stdout);
    char go[16];
    if (!std::fgets(go, sizeof go, stdin))
        return 0;
    prepare();
    if (killAfterUs >= 0)
        killAfter(killAfterUs);
    QElapsedTimer timer;
    qint64 operationNs = 0;
    for (int n = 0; times < 0 || n < times; ++n) {
        timer.start();
        if (!operate(n))
            fail(operation + QStringLiteral(" failed in round ") + QString::number(n), hooks);
        operationNs += timer.nsecsElapsed();
        // The operations close the file; the program opens it again after them.
        dm.InitData();
        if (!dm.CheckConnection())
            fail(operation + QStringLiteral(" left a file that does not open"), hooks);
    }
    std::printf("ms %.3f\n", double(operationNs) / 1e6 / qMax(times, 1));
    // No backup at the end: the test counts the files in the data folder.
    dm.Dirty = false;
    return 0;
}
