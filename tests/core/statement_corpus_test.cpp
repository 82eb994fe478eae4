// SPDX-License-Identifier: GPL-3.0-or-later
// Statement files written by other projects, read at run time from the shared
// corpus: every file must load without failure, and every OFX-family file must
// give the transactions that another OFX reader found in it, except where our
// tolerant rules knowingly read them differently (listed below with the reason).
#include "statement_reading.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <iostream>
#include <map>
#include <set>

namespace {

// One transaction as the reference reader reported it, in the forms Compare checks against. Date
// is ISO text, to be compared with our date formatted the same way. The amount is whole cents, so
// no floating-point comparison is needed. FitId, Name and Memo are plain text.
struct TRefTransaction {
    QString Date;
    qint64 Cents = 0;
    QString FitId;
    QString Name;
    QString Memo;
};

using TFieldSet = std::set<std::string>;

// Reference readings of the OFX reader from Debian's package "ofx", per file.
std::map<QString, std::vector<TRefTransaction>> LoadReferenceTransactions()
{
    // Keyed by bare file name, the same key the test builds with QFileInfo::fileName. When the
    // JSON-lines file cannot be opened, the map stays empty and every corpus file is then compared
    // against no transactions.
    std::map<QString, std::vector<TRefTransaction>> byFile;
    QFile file(CorpusPath("reference/ofxdump_transactions.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return byFile;
    while (!file.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(file.readLine()).object();
        // A line that is blank or not a JSON object gives an empty object, and it is skipped
        // rather than adding an empty transaction.
        if (o.isEmpty())
            continue;
        TRefTransaction t;
        t.Date = o.value("date").toString();
        if (t.Date.isEmpty()) // investment lines without a settlement date: the trade date
            t.Date = o.value("date_initiated").toString();
        // The amount arrives as text. Rounding to the nearest cent instead of truncating keeps a
        // value such as 0.29, whose product with 100 is 28.999999999999996 in double arithmetic,
        // at 29 cents.
        t.Cents = std::llround(o.value("amount").toString().toDouble() * 100);
        t.FitId = o.value("fitid").toString();
        t.Name = o.value("name").toString();
        t.Memo = o.value("memo").toString();
        byFile[o.value("file").toString()].push_back(t);
    }
    return byFile;
}

// Expected transaction count per file, taken from the sixth cell of a tab-separated table. Comment
// lines starting with '#', the header row whose first cell is "file", and rows with fewer than six
// cells are skipped. A missing table gives an empty map.
std::map<QString, int> LoadReferenceCounts()
{
    std::map<QString, int> counts;
    QFile file(CorpusPath("reference/ofxdump_counts.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return counts;
    while (!file.atEnd()) {
        const QStringList cells = QString::fromUtf8(file.readLine()).split('\t');
        if (cells.size() > 5 && !cells[0].startsWith('#') && cells[0] != "file")
            counts[cells[0]] = cells[5].toInt();
    }
    return counts;
}

// What the second reference tool (ofxparse) counted; empty when it failed.
QString OtherToolCount(const QString &fileName)
{
    // Only the first line of the file is read, as a summary object. "-" means no reading exists
    // for the file. The result only fills a column of the printed table and is never an
    // expectation.
    QFile file(CorpusPath("reference/" + fileName + ".ofxparse.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return "-";
    const QJsonObject summary = QJsonDocument::fromJson(file.readLine()).object();
    if (summary.value("status").toString() == "error")
        return "fails";
    return QString::number(summary.value("transactions").toInt());
}

// Fields in which our reading of a file differs from the reference reading.
TFieldSet Compare(
    const TReading &ours, const std::vector<TRefTransaction> &reference, int referenceCount)
{
    // The count is checked against referenceCount from the counts table, which need not equal the
    // number of transactions in reference.
    TFieldSet differences;
    if (static_cast<int>(ours.size()) != referenceCount)
        differences.insert("count");
    std::vector<bool> used(reference.size(), false);
    for (size_t i = 0; i < ours.size(); ++i) {
        const TParsedTransaction &t = ours[i];
        // Pair in file order when the counts agree, else by identifier.
        const TRefTransaction *ref = nullptr;
        // With equal sizes, the i-th of ours meets the i-th reference. Otherwise each of ours
        // takes the first untaken reference with the same FitId, so duplicate identifiers pair off
        // one to one. One left without a partner adds no field difference beyond "count".
        if (ours.size() == reference.size()) {
            ref = &reference[i];
        } else {
            for (size_t j = 0; j < reference.size() && !ref; ++j) {
                if (!used[j] && reference[j].FitId == t.Reference()) {
                    used[j] = true;
                    ref = &reference[j];
                }
            }
        }
        if (!ref)
            continue;
        // Our date is rendered as yyyy-MM-dd text, read under the UTC zone the test sets, and
        // compared with the reference text as it stands.
        if (ToQDate(t.Date()).toString(Qt::ISODate) != ref->Date)
            differences.insert("date");
        // Both sides are rounded to whole cents with llround before comparing.
        if (std::llround(t.Amount() * 100) != ref->Cents)
            differences.insert("amount");
        if (t.Reference() != ref->FitId)
            differences.insert("fitid");
        if (t.Payee() != ref->Name)
            differences.insert("name");
        if (t.Memo() != ref->Memo)
            differences.insert("memo");
    }
    return differences;
}

// Fields is the exact set of fields that must differ for the file, not an upper bound. The test
// compares sets for equality, so a listed file that starts agreeing fails as well.
struct TKnownDifference {
    TFieldSet Fields;
    const char *Reason;
};

// Where our reading knowingly differs from the reference reader, and why.
const std::map<QString, TKnownDifference> &KnownDifferences()
{
    // Reason texts shared by several entries of the map below.
    static const char *const reinvest
        = "REINVEST lines are not among the investment transactions read (INVBUY, INVSELL, "
          "INCOME, TRANSFER, INVEXPENSE)";
    static const char *const utf8Bytes
        = "the header names CHARSET:1252 but the bytes are UTF-8; we decode the bytes, ofxdump "
          "decodes as 1252";
    static const char *const badDate = "empty or impossible date gives today; ofxdump gives "
                                       "1970-01-01 or rolls the date forward";
    static const std::map<QString, TKnownDifference> known = {
        { "beangulp__example.qfx", { { "count" }, reinvest } },
        { "ofxgo__inv_v202.ofx", { { "count" }, reinvest } },
        { "ofxparser-php__ofxdata-investments-multiple-accounts-xml.ofx",
            { { "count" }, reinvest } },
        { "ofx-ruby__utf8.ofx", { { "memo" }, utf8Bytes } },
        { "ofxparse__chase_cc.qfx", { { "name" }, utf8Bytes } },
        { "ofxparse__date_missing.ofx", { { "date" }, badDate } },
        { "ofxparse__decimal_error.ofx", { { "date" }, badDate } },
        { "ofxparser-php__ofxdata-banking-xml200.ofx",
            { { "date" }, "the only transaction is empty ('*snipped*'): no date gives today" } },
        { "ofxparser-php__ofxdata-emptyDateTime.ofx",
            { { "count" },
                "ofxdump reads nothing from this file; we read both transactions, as "
                "ofxparse does" } },
    };
    return known;
}

// std::set keeps the names sorted, so the cell lists them alphabetically, as in "date, memo". "-"
// stands for no differing field.
QString JoinFields(const TFieldSet &fields)
{
    QStringList list;
    for (const std::string &field : fields)
        list << QString::fromStdString(field);
    return list.isEmpty() ? "-" : list.join(", ");
}

QStringList CorpusFiles(const QString &folder)
{
    QStringList files;
    // Only regular files directly in the folder are listed, since no Subdirectories flag is given.
    // Sorting gives the checks and the table rows the same order on every platform.
    QDirIterator it(CorpusPath(folder), QDir::Files);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace

TEST(StatementCorpus, OFXFilesGiveTheReferenceTransactionsExceptTheKnownDifferences)
{
    const QStringList files = CorpusFiles("ofx");
    // The assertion stops the test here, so an absent corpus is reported once instead of passing
    // with nothing checked.
    ASSERT_FALSE(files.isEmpty()) << "corpus not found at " << CorpusPath().toStdString();
    const TScopedTimeZone utc("UTC"); // the reference readings are in universal time
    const auto reference = LoadReferenceTransactions();
    const auto referenceCounts = LoadReferenceCounts();

    QString table = "| file | ours | ofxdump | ofxparse | differing fields | reason |\n"
                    "|---|---|---|---|---|---|\n";
    int agreeing = 0;
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        TReading reading;
        // Transactions arrive through the View callback and progress through Load. The returned
        // count must equal what was delivered.
        const int count = TOFXParser::ParseFile(path, reading.Load(), reading.View());
        EXPECT_EQ(count, static_cast<int>(reading.size())) << name.toStdString();

        const auto refIt = reference.find(name);
        const auto refCount = referenceCounts.find(name);
        // A file missing from the counts table is expected to give zero transactions.
        const int expectedCount = refCount != referenceCounts.end() ? refCount->second : 0;
        const TFieldSet differences = Compare(reading,
            refIt != reference.end() ? refIt->second : std::vector<TRefTransaction>(),
            expectedCount);

        const auto known = KnownDifferences().find(name);
        const TFieldSet expected
            = known != KnownDifferences().end() ? known->second.Fields : TFieldSet();
        EXPECT_EQ(differences, expected) << name.toStdString();
        // Only files that differ, knowingly or not, get a table row; a file with no differences
        // and no known entry is just counted.
        if (differences.empty() && expected.empty())
            ++agreeing;
        else
            table += QString("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                         .arg(name)
                         .arg(count)
                         .arg(expectedCount)
                         .arg(OtherToolCount(name), JoinFields(differences),
                             known != KnownDifferences().end() ? known->second.Reason : "");
    }
    // The table is printed whether or not the expectations held, as a report on the whole corpus
    // run.
    std::cout << table.toStdString() << agreeing << " of " << files.size()
              << " files give exactly the reference transactions.\n";
}

// Every QIF file is read once per default date order. Each Reset empties the items, so the
// returned count must match what is left after the last restart, and no reading may restart more
// than twice.
TEST(StatementCorpus, QIFFilesLoadInEveryDateOrder)
{
    const QStringList files = CorpusFiles("qif");
    ASSERT_FALSE(files.isEmpty());
    for (const QString &path : files) {
        for (const QString &order : TDateHelper::GetDefaultDateFormats()) {
            TReading reading;
            const int count = TQIFParser::ParseFile(
                path, reading.Load(), reading.View(), reading.Reset(), order);
            EXPECT_EQ(count, static_cast<int>(reading.size())) << path.toStdString();
            EXPECT_LE(reading.Resets, 2) << path.toStdString();
        }
    }
}

// Each CSV file is read twice, once with a comma and once with a semicolon separator, with the
// columns proposed by the guessing provider.
TEST(StatementCorpus, CSVFilesLoadWithTheProposedColumns)
{
    const QStringList files = CorpusFiles("csv");
    ASSERT_FALSE(files.isEmpty());
    for (const QString &path : files) {
        for (const QChar separator : { QChar(','), QChar(';') }) {
            TGuessingCSVConfigProvider provider(separator);
            InstallCSVConfigProvider(&provider);
            TReading reading;
            const int count
                = ParseCSVFile(path, "CSV", 0, reading.Reset(), reading.View(), reading.Load());
            // The provider lives only for this loop pass, so it is uninstalled before it goes out
            // of scope and before the next one is installed.
            InstallCSVConfigProvider(nullptr);
            EXPECT_EQ(count, static_cast<int>(reading.size())) << path.toStdString();
        }
    }
}
