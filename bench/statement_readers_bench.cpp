// SPDX-License-Identifier: GPL-3.0-or-later
// Reading speed of the statement readers on generated statements of 10 000 and
// 100 000 transactions: OFX (SGML and XML), QIF and CSV, from the file on disk
// to every transaction delivered and kept, as the import window keeps them.
//
//   statement_readers_bench [benchmark options]
//   statement_readers_bench --write-statements=<folder>   writes the files only
//   statement_readers_bench --read-statement=<file>       reads one file once and
//                                                         prints what it found and
//                                                         the process's peak memory,
//                                                         to time the whole program
//                                                         beside other readers
//   statement_readers_bench --write-sized=<folder>:<MB>   writes one statement of
//                                                         about MB megabytes per
//                                                         format (statement_memory.sh)
//
// The files are written once into HL_STATEMENT_BENCH_DIR (default: a folder
// in the temporary folder) and kept for comparisons with other readers.
#include "import/import_parser.h"
#include "statement_generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using statement_generator::TFormat;

namespace {

QString &StatementFolder()
{
    static QString folder = qEnvironmentVariableIsSet("HL_STATEMENT_BENCH_DIR")
        ? qEnvironmentVariable("HL_STATEMENT_BENCH_DIR")
        : QDir::tempPath() + "/hl-statement-bench";
    return folder;
}

QString StatementPath(TFormat format, int count)
{
    const char *kind = format == TFormat::OfxSgml ? "sgml" : format == TFormat::OfxXml ? "xml" : "";
    return QStringLiteral("%1/statement-%2%3.%4")
        .arg(StatementFolder())
        .arg(count)
        .arg(kind[0] ? QStringLiteral("-") + kind : QString())
        .arg(statement_generator::Extension(format));
}

// The file for a format and size, written on first use.
QString Statement(TFormat format, int count)
{
    const QString path = StatementPath(format, count);
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(StatementFolder());
        if (!statement_generator::WriteStatement(path, format, count))
            std::cerr << "cannot write " << path.toStdString() << "\n";
    }
    return path;
}

// Hands the memory of the previous round back to the system, so that every
// round of every size reads into a fresh heap as the program's first import
// does; otherwise a small statement reuses the pages of the round before and
// looks faster per transaction than a large one only for that reason.
void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

int Read(
    TFormat format, const QString &path, std::vector<std::unique_ptr<TParsedTransaction>> &kept)
{
    const TImportItemCallback keep
        = [&kept](std::unique_ptr<TParsedTransaction> t) { kept.push_back(std::move(t)); };
    const TLoadCallback progress = [](int, int) { return true; };
    switch (format) {
    case TFormat::OfxSgml:
    case TFormat::OfxXml:
        return ParseStatementFile(path, "OFX", "m/d/y", nullptr, keep, progress);
    case TFormat::Qif:
        return ParseStatementFile(
            path, "QIF", "m/d/y", [&kept] { kept.clear(); }, keep, progress);
    case TFormat::Csv: {
        TGuessingCSVConfigProvider columns(QLatin1Char(','));
        InstallCSVConfigProvider(&columns);
        const int count = ParseCSVFile(
            path, "CSV", 0, [&kept] { kept.clear(); }, keep, progress);
        InstallCSVConfigProvider(nullptr);
        return count;
    }
    }
    return 0;
}

void ReadStatement(benchmark::State &state, TFormat format)
{
    const int count = static_cast<int>(state.range(0));
    const QString path = Statement(format, count);
    for (auto _ : state) {
        std::vector<std::unique_ptr<TParsedTransaction>> kept;
        kept.reserve(static_cast<size_t>(count));
        const int read = Read(format, path, kept);
        if (read != count)
            state.SkipWithError("wrong number of transactions");
        state.PauseTiming();
        kept.clear();
        kept.shrink_to_fit();
        ReleaseFreedMemory();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["transactions"] = count;
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void OfxSgml(benchmark::State &state) { ReadStatement(state, TFormat::OfxSgml); }
void OfxXml(benchmark::State &state) { ReadStatement(state, TFormat::OfxXml); }
void Qif(benchmark::State &state) { ReadStatement(state, TFormat::Qif); }
void Csv(benchmark::State &state) { ReadStatement(state, TFormat::Csv); }

void Sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

BENCHMARK(OfxSgml)->Apply(Sizes);
BENCHMARK(OfxXml)->Apply(Sizes);
BENCHMARK(Qif)->Apply(Sizes);
BENCHMARK(Csv)->Apply(Sizes);

// Destroying every row of a large import one by one, first row first, as the
// import window does when it closes.
void DestroyRows(benchmark::State &state)
{
    const QString path = Statement(TFormat::OfxSgml, 100000);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<TParsedTransaction>> kept;
        Read(TFormat::OfxSgml, path, kept);
        state.ResumeTiming();
        for (auto &t : kept)
            t.reset();
    }
}
BENCHMARK(DestroyRows)->Unit(benchmark::kMillisecond);

// Peak resident memory of this process so far, in bytes.
qint64 PeakResidentBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<qint64>(usage.ru_maxrss) * 1024;
}

// Writes a statement of every format of about megabytes each into folder
// (once; a file already there is kept) and prints their names.
void WriteSizedStatements(const QString &folder, int megabytes)
{
    QDir().mkpath(folder);
    for (const TFormat format : { TFormat::OfxSgml, TFormat::OfxXml, TFormat::Qif, TFormat::Csv }) {
        const char *kind = format == TFormat::OfxSgml ? "-sgml"
            : format == TFormat::OfxXml               ? "-xml"
                                                      : "";
        const QString path = QStringLiteral("%1/statement-%2mb%3.%4")
                                 .arg(folder)
                                 .arg(megabytes)
                                 .arg(QLatin1String(kind))
                                 .arg(QLatin1String(statement_generator::Extension(format)));
        std::cout << path.toStdString() << "\n";
        if (QFileInfo::exists(path))
            continue;
        // The size of a sample tells how many transactions make the file.
        const QString sample = path + QStringLiteral(".sample");
        constexpr int kSampleCount = 10000;
        statement_generator::WriteStatement(sample, format, kSampleCount);
        const qint64 perTransaction = QFileInfo(sample).size() / kSampleCount;
        QFile::remove(sample);
        const int count = static_cast<int>(qint64(megabytes) * 1000 * 1000 / perTransaction);
        if (!statement_generator::WriteStatement(path, format, count))
            std::cerr << "cannot write " << path.toStdString() << "\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QLocale::setDefault(QLocale::c());
    const char *writeOption = "--write-statements=";
    if (argc > 1 && std::strncmp(argv[1], writeOption, std::strlen(writeOption)) == 0) {
        StatementFolder() = QString::fromLocal8Bit(argv[1] + std::strlen(writeOption));
        for (const TFormat format :
            { TFormat::OfxSgml, TFormat::OfxXml, TFormat::Qif, TFormat::Csv })
            for (const int count : { 10000, 100000 })
                std::cout << Statement(format, count).toStdString() << "\n";
        return 0;
    }
    const char *sizedOption = "--write-sized=";
    if (argc > 1 && std::strncmp(argv[1], sizedOption, std::strlen(sizedOption)) == 0) {
        const QString value = QString::fromLocal8Bit(argv[1] + std::strlen(sizedOption));
        const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
        WriteSizedStatements(value.left(colon), colon > 0 ? value.mid(colon + 1).toInt() : 100);
        return 0;
    }
    const char *readOption = "--read-statement=";
    if (argc > 1 && std::strncmp(argv[1], readOption, std::strlen(readOption)) == 0) {
        const QString path = QString::fromLocal8Bit(argv[1] + std::strlen(readOption));
        const QString extension = QFileInfo(path).suffix().toLower();
        const TFormat format = extension == "qif" ? TFormat::Qif
            : extension == "csv"                  ? TFormat::Csv
                                                  : TFormat::OfxSgml;
        const qint64 before = PeakResidentBytes();
        std::vector<std::unique_ptr<TParsedTransaction>> kept;
        const int count = Read(format, path, kept);
        double total = 0;
        for (const auto &t : kept)
            total += t->Amount();
        std::cout << count << " transactions, total " << total << "\n"
                  << "file " << QFileInfo(path).size() << " bytes, peak resident "
                  << PeakResidentBytes() << " bytes (" << before << " before reading)\n";
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
