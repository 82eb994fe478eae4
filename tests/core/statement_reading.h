// SPDX-License-Identifier: GPL-3.0-or-later
// What the statement reader tests share: a receiver that keeps what a reader
// delivers and records its progress reports, and small file helpers.
#pragma once

#include "import/import_parser.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

// Everything one reading delivered, with the callbacks that fill it.
struct TReading {
    std::vector<std::unique_ptr<TParsedTransaction>> Items;
    std::vector<std::pair<int, int>> LoadReports;
    int Resets = 0;
    int StopAfter = -1; // answer false to progress once this many were read

    TImportItemCallback View()
    {
        return [this](std::unique_ptr<TParsedTransaction> t) { Items.push_back(std::move(t)); };
    }
    TLoadCallback Load()
    {
        return [this](int mode, int progress) {
            LoadReports.emplace_back(mode, progress);
            return !(mode == lmProgress && StopAfter >= 0 && progress >= StopAfter);
        };
    }
    TImportResetCallback Reset()
    {
        return [this] {
            ++Resets;
            Items.clear(); // the caller discards what it was given
        };
    }
    const TParsedTransaction &operator[](size_t i) const { return *Items.at(i); }
    size_t size() const { return Items.size(); }
};

inline QStringList Lines(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

inline int ReadOFX(TReading &reading, const char *text, const QString &fileName = "test.ofx")
{
    return TOFXParser::ParseStrings(Lines(text), fileName, reading.Load(), reading.View());
}

inline int ReadQIF(TReading &reading, const char *text, const QString &dateFormat = "m/d/y")
{
    return TQIFParser::ParseStrings(Lines(text), QStringLiteral("/some/folder/test.qif"),
        reading.Load(), reading.View(), reading.Reset(), dateFormat);
}

inline QString WriteTempFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(MakeTempFolder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

inline QString FixturePath(const QString &relative)
{
    return QStringLiteral(HL_FIXTURES_DIR "/statements/") + relative;
}

inline QString CorpusPath(const QString &relative = QString())
{
    return QStringLiteral(HL_SHARED_DIR "/fixtures/statements/") + relative;
}

// Sets the process time zone for the life of the object.
class TScopedTimeZone {
public:
    explicit TScopedTimeZone(const char *zone)
        : FOld(qgetenv("TZ"))
        , FHadOld(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TScopedTimeZone()
    {
        if (FHadOld)
            qputenv("TZ", FOld);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray FOld;
    bool FHadOld;
};
