// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_environment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include <atomic>
#include <memory>

namespace {

// The temporary home lives in a function-local static, so it is made on first use and the folder
// is removed when this unique_ptr is destroyed at process exit.
std::unique_ptr<QTemporaryDir> &home()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

// Each variable is the base plus a fixed suffix; for a base /tmp/hl-test-ab12, XDG_CONFIG_HOME
// becomes /tmp/hl-test-ab12/.config. Only the runtime folder is created here; the others are left
// for their users to create.
void pointHomeAt(const QString &path)
{
    const QByteArray base = path.toLocal8Bit();
    qputenv("HOME", base);
    qputenv("XDG_CONFIG_HOME", base + "/.config");
    qputenv("XDG_DATA_HOME", base + "/.local/share");
    qputenv("XDG_CACHE_HOME", base + "/.cache");
    qputenv("XDG_STATE_HOME", base + "/.local/state");
    qputenv("XDG_RUNTIME_DIR", base + "/runtime");
    QDir(path).mkpath(QStringLiteral("runtime"));
    // The runtime folder is narrowed to owner-only access, which Qt expects of XDG_RUNTIME_DIR.
    QFile::setPermissions(path + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

void SetUpTestHome()
{
    // QTemporaryDir replaces the XXXXXX with random characters, so parallel test processes get
    // separate homes.
    home() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/hl-test-XXXXXX"));
    pointHomeAt(home()->path());
    // Without XDG_CONFIG_DIRS, configuration lookups cannot fall back to system-wide folders
    // outside the test home.
    qunsetenv("XDG_CONFIG_DIRS");
    // The offscreen platform is only a default, so a platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Empty until SetUpTestHome has run.
QString TestHomePath() { return home() ? home()->path() : QString(); }

QString MakeTempFolder(const QString &prefix)
{
    static std::atomic<int> counter { 0 };
    const QString path
        = TestHomePath() + QStringLiteral("/tmp/") + prefix + QString::number(++counter);
    QDir().mkpath(path);
    return path;
}

QString UseFreshHome()
{
    // Each call gives a new folder such as <test home>/tmp/home3; it still lies inside the outer
    // temporary home and goes with it at exit.
    const QString path = MakeTempFolder(QStringLiteral("home"));
    pointHomeAt(path);
    return path;
}
