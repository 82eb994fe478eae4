// SPDX-License-Identifier: GPL-3.0-or-later
// At most one running instance per user and settings file: a lock file says
// who runs, a local socket carries a second start's command line to it. A lock
// left by a crashed instance is taken over.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;

class TSingleInstance : public QObject {
    Q_OBJECT

public:
    // key names the instance group (the same key = the same program and user).
    explicit TSingleInstance(const QString &key, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // True when no other instance holds the lock; this one then listens.
    bool TryAcquire();
    // Hands the arguments to the running instance; true when it took them.
    bool NotifyRunningInstance(const QStringList &arguments);

    // A key derived from a settings file path, so that each user's (and each
    // test's) program is its own group.
    static QString KeyForSettingsFile(const QString &settingsFile);

signals:
    void MessageReceived(const QStringList &arguments);

private:
    void readConnection();

    QString FKey;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer *FServer = nullptr;
};
