// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/crash_handler.h"

#include "base/application_identity.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#if defined(Q_OS_UNIX) && __has_include(<execinfo.h>)
// Set only on Unix systems that have execinfo.h; elsewhere InstallCrashHandler returns false and
// no handler is installed.
#define HL_HAS_CRASH_HANDLER 1
#include <csignal>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef HL_HAS_CRASH_HANDLER

// Everything the handler needs is prepared beforehand: a handler may only use
// async-signal-safe calls, so no allocation, no Qt, no stdio.
char gReportPath[4096];
// The report's first line, title and version, NUL-terminated; InstallCrashHandler fills it and
// refuses a text that does not fit.
char gHeader[512];
// The handler runs on its own stack so that a stack overflow is reported too.
alignas(16) char gAlternateStack[64 * 1024];

// The same five signals are blocked while the texts change and each gets the handler.
constexpr int kFatalSignals[] = { SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL };

// Writes the whole NUL-terminated text, looping over partial writes; on an error or a zero-byte
// write it stops silently, as the handler has nowhere to report it.
void writeText(int fd, const char *text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

// Appends value in decimal, at least width digits.
char *appendNumber(char *out, long long value, int width = 1)
{
    char digits[24];
    int count = 0;
    const bool negative = value < 0;
    // The magnitude is taken in unsigned arithmetic, so negating the most negative long long does
    // not overflow.
    unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value)
                                       : static_cast<unsigned long long>(value);
    // Digits are collected least significant first and copied out reversed; e.g. value 7 with
    // width 2 collects '7', '0' and writes "07".
    do {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest > 0 && count < 24);
    while (count < width && count < 24)
        digits[count++] = '0';
    if (negative)
        *out++ = '-';
    while (count > 0)
        *out++ = digits[--count];
    *out = '\0';
    return out;
}

// Copies text and returns the new terminator, so calls chain; the caller must leave room, as the
// copy has no bound.
char *appendText(char *out, const char *text)
{
    while (*text)
        *out++ = *text++;
    *out = '\0';
    return out;
}

// "YYYY-MM-DD HH:MM:SS UTC" from seconds since 1970, by arithmetic alone
// (gmtime is not safe in a signal handler).
char *appendUtcTime(char *out, long long seconds)
{
    // Division truncates toward zero, so a negative count is moved to the day before with a rest
    // in 0..86399; e.g. -1 gives day -1 and 23:59:59.
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from a day count (proleptic Gregorian calendar).
    days += 719468;
    // Floors the division for negative day counts, so dayOfEra stays within 0..146096.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra
        = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    // The year is padded to four digits; a negative year gets a leading minus.
    out = appendNumber(out, year, 4);
    out = appendText(out, "-");
    out = appendNumber(out, month, 2);
    out = appendText(out, "-");
    out = appendNumber(out, day, 2);
    out = appendText(out, " ");
    out = appendNumber(out, rest / 3600, 2);
    out = appendText(out, ":");
    out = appendNumber(out, rest / 60 % 60, 2);
    out = appendText(out, ":");
    out = appendNumber(out, rest % 60, 2);
    return appendText(out, " UTC");
}

// Fixed literals, so the handler can name the signal without formatting anything.
const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV (invalid memory access)";
    case SIGABRT:
        return "SIGABRT (aborted)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    default:
        return "unknown";
    }
}

// Overwrites an earlier report, with mode 0600; when the file cannot be opened nothing is written.
// The signal, time and process line is built in a 256-byte stack buffer. The backtrace symbols
// then go straight to the descriptor, and fsync makes them reach the disk before the process ends.
void writeReport(int signal)
{
    const int fd = ::open(gReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[256];
    writeText(fd, gHeader);
    char *end = appendText(line, "Signal: ");
    end = appendNumber(end, signal);
    end = appendText(end, " ");
    end = appendText(end, signalName(signal));
    end = appendText(end, "\nTime: ");
    end = appendUtcTime(end, static_cast<long long>(::time(nullptr)));
    end = appendText(end, "\nProcess: ");
    end = appendNumber(end, ::getpid());
    appendText(end, "\n\nBacktrace:\n");
    writeText(fd, line);
    // At most 128 frames; a deeper stack is cut off.
    void *frames[128];
    const int count = ::backtrace(frames, 128);
    ::backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
    ::close(fd);
}

void onFatalSignal(int signal)
{
    writeReport(signal);
    // The handler was reset on entry (SA_RESETHAND); raising again ends the
    // process with the signal's default action once this handler returns.
    ::raise(signal);
}

#endif

} // namespace

bool InstallCrashHandler(const QString &folder)
{
#ifdef HL_HAS_CRASH_HANDLER
    // Path and header are built here, where Qt and allocation are allowed, and only copied into
    // the fixed buffers below.
    const QByteArray path = QFile::encodeName(QDir(folder).absoluteFilePath(kCrashReportFileName));
    const QByteArray header = (kApplicationTitle + QStringLiteral(" ") + QStringLiteral(HL_VERSION)
        + QStringLiteral(" stopped unexpectedly.\n"))
                                  .toUtf8();
    // Each text plus its terminating NUL must fit; a longer one leaves the handlers uninstalled
    // and returns false.
    if (path.size() >= static_cast<qsizetype>(sizeof gReportPath)
        || header.size() >= static_cast<qsizetype>(sizeof gHeader))
        return false;

    // The first backtrace() loads the unwinder, which allocates: do it now,
    // not in the handler.
    void *warmUp[2];
    ::backtrace(warmUp, 2);

    // Block the signals while the prepared texts change.
    sigset_t fatal;
    sigemptyset(&fatal);
    for (int signal : kFatalSignals)
        sigaddset(&fatal, signal);
    // The previous mask is restored afterwards, so signals the caller had blocked stay blocked.
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &fatal, &previous);
    // The +1 copies the NUL that QByteArray keeps after its data.
    std::memcpy(gReportPath, path.constData(), static_cast<size_t>(path.size()) + 1);
    std::memcpy(gHeader, header.constData(), static_cast<size_t>(header.size()) + 1);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    // A stack overflow leaves no room to run the handler on the thread's own stack; SA_ONSTACK
    // below selects this one.
    stack_t stack {};
    stack.ss_sp = gAlternateStack;
    stack.ss_size = sizeof gAlternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action { };
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action on entry, so a second fault inside the handler ends
    // the process instead of calling it again.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    // Each signal is tried even after one fails; the result is true only when all five were
    // installed.
    bool installed = true;
    for (int signal : kFatalSignals)
        installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
    return installed;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

// Only a regular file counts; a folder of that name gives an empty path.
QString PendingCrashReport(const QString &folder)
{
    const QString path = QDir(folder).absoluteFilePath(kCrashReportFileName);
    return QFileInfo(path).isFile() ? path : QString();
}

QString TakePendingCrashReport(const QString &folder, QString *aside)
{
    const QString path = PendingCrashReport(folder);
    if (path.isEmpty())
        return QString();
    QFile file(path);
    // A report that cannot be opened is left in place and returns empty text.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(file.readAll());
    file.close();

    // The UTC stamp to the millisecond names the copy; when that name is taken, -1, -2 and so on
    // are appended until a free one is found.
    const QString stamp
        = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString target
        = QDir(folder).absoluteFilePath(QStringLiteral("crash-report-%1.txt").arg(stamp));
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = QDir(folder).absoluteFilePath(
            QStringLiteral("crash-report-%1-%2.txt").arg(stamp).arg(n));
    // Offered once: when it cannot be renamed, it is removed.
    if (!QFile::rename(path, target)) {
        // Removing it keeps it from being offered again; aside then gets an empty path, though the
        // text is still returned.
        QFile::remove(path);
        target.clear();
    }
    if (aside)
        *aside = target;
    return text;
}
