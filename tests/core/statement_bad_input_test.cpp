// SPDX-License-Identifier: GPL-3.0-or-later
// Broken, truncated, huge and strangely encoded statement files: the readers
// read what can be read and never crash or hang. The last test replays the
// fuzzers' seeds and mutations of them through the same entry points as the
// libFuzzer programs of fuzz/, under this build's sanitizers.
#include "../../fuzz/fuzz_targets.h"
#include "statement_reading.h"

#include <QDirIterator>
#include <QStringEncoder>

#include <random>

namespace {

// SGML-style OFX: leaf tags are not closed, &amp; must be decoded, and the two transactions are
// followed by a ledger balance.
const char *const kSmallSgml = "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKMSGSRSV1><STMTTRNRS>\n"
                               "<STMTRS><CURDEF>USD<BANKACCTFROM><ACCTID>1</BANKACCTFROM>\n"
                               "<BANKTRANLIST>\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20240105\n"
                               "<TRNAMT>-12.50\n<FITID>F1\n<NAME>Shop &amp; Co\n</STMTTRN>\n"
                               "<STMTTRN>\n<TRNTYPE>CREDIT\n<DTPOSTED>20240106\n<TRNAMT>100\n"
                               "<FITID>F2\n</STMTTRN>\n</BANKTRANLIST>\n<LEDGERBAL><BALAMT>87.50"
                               "</LEDGERBAL>\n</STMTRS>\n</STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";

// The same two transactions in XML form; the second has no type or date.
const char *const kSmallXml
    = "<?xml version=\"1.0\"?>\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>1"
      "</ACCTID></BANKACCTFROM><BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20240105"
      "</DTPOSTED><TRNAMT>-12.50</TRNAMT><FITID>F1</FITID><NAME>Shop</NAME></STMTTRN><STMTTRN>"
      "<TRNAMT>100</TRNAMT><FITID>F2</FITID></STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS>"
      "</BANKMSGSRSV1></OFX>";

// Two QIF records, each ended by '^'; the first carries split lines (S and $), which count as part
// of that record.
const char *const kSmallQif
    = "!Type:Bank\nD01/05/2024\nT-12.50\nPShop\nSFood\n$-10\nSHome\n$-2.50\n^\n"
      "D01/06/2024\nT100\nMRef: 9\n^\n";

// Bytes of a literal, NUL bytes inside included.
template <size_t N> QByteArray Raw(const char (&text)[N])
{
    // N - 1 drops only the literal's final terminator, so NUL bytes inside the text are kept.
    return QByteArray(text, static_cast<qsizetype>(N - 1));
}

QByteArray Utf16WithoutMark(const QString &text)
{
    // Without the WriteBom flag, the encoder writes bare little-endian UTF-16 with no byte-order
    // mark.
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return encoder(text);
}

// Runs the reader chosen by kind and returns the number of records it reports; any kind other than
// "ofx" or "qif" goes through the CSV path.
int ReadBytes(const QByteArray &bytes, const char *kind)
{
    TReading reading;
    TTextLines lines = TTextLines::FromBytes(bytes);
    // Comparing through QByteArray compares the text; comparing the two char pointers would
    // compare addresses.
    if (QByteArray(kind) == "ofx")
        return TOFXParser::ParseLines(lines, "x.ofx", reading.Load(), reading.View());
    if (QByteArray(kind) == "qif")
        return TQIFParser::ParseLines(
            lines, "x.qif", reading.Load(), reading.View(), reading.Reset(), "m/d/y");
    TCSVConfig config;
    config.CSVDataset = MakeCSVTable(lines, ',');
    // When no table can be built from the lines, the count is 0 and no columns are guessed.
    if (!config.CSVDataset)
        return 0;
    GuessCSVColumns(config.CSVDataset->ColumnNames, config);
    return ReadCSVStatement(config, "x.csv", 0, reading.Reset(), reading.View(), reading.Load());
}

} // namespace

TEST(StatementBadInput, EveryTruncationReadsAtMostTheWholeFile)
{
    const std::pair<const char *, const char *> files[]
        = { { kSmallSgml, "ofx" }, { kSmallXml, "ofx" }, { kSmallQif, "qif" } };
    for (const auto &[text, kind] : files) {
        const QByteArray whole(text);
        const int all = ReadBytes(whole, kind);
        EXPECT_EQ(all, 2); // the QIF split is one record, its parts inside it
        // Every prefix, from empty up to one byte short of the whole file, must read without
        // failing and give at most the full count.
        for (qsizetype length = 0; length < whole.size(); ++length)
            EXPECT_LE(ReadBytes(whole.left(length), kind), all) << kind << " cut at " << length;
    }
}

TEST(StatementBadInput, MegabyteLinesNulBytesAndBrokenTags)
{
    // One mebibyte of one repeated byte, used as an over-long name, tag and CSV field.
    const QByteArray mega(1 << 20, 'x');
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *kind;
        int count;
    };
    // The expected counts fix what each reader gives for these inputs. An OFX transaction that is
    // never closed gives 0, as in the many-lines case. UTF-16 without a mark, and a marked one
    // with an odd length, give no records. A QIF record ends even without a final '^', and the
    // unbalanced CSV quotes still give two rows.
    const Case cases[] = {
        { "OFX 1 MB name", "<OFX><STMTRS><STMTTRN><TRNAMT>1<NAME>" + mega + "</STMTTRN>", "ofx",
            1 },
        { "OFX 1 MB of '<'", "<OFX><STMTRS><STMTTRN><TRNAMT>1</STMTTRN>" + QByteArray(1 << 20, '<'),
            "ofx", 1 },
        { "OFX 1 MB of '>'", "<OFX>" + QByteArray(1 << 20, '>') + "<STMTRS><STMTTRN></STMTRS>",
            "ofx", 1 },
        { "OFX 1 MB tag", "<OFX><STMTRS><STMTTRN><" + mega + "></STMTTRN>", "ofx", 1 },
        { "OFX many lines without tags",
            "<OFX><STMTRS><STMTTRN><TRNAMT>" + QByteArray(1 << 20, '\n').replace("\n", "1\n"),
            "ofx", 0 },
        { "OFX NUL bytes", Raw("<OFX><STMTRS><STMTTRN><TRNAMT>1\0<NA\0ME>a\0b</STMTTRN>\0"), "ofx",
            1 },
        { "OFX in UTF-16 without a mark",
            Utf16WithoutMark("<OFX><STMTRS><STMTTRN><TRNAMT>1</STMTTRN></STMTRS>"), "ofx", 0 },
        { "OFX odd UTF-16 length", Raw("\xFF\xFE<\0O\0F\0X\0>\0<"), "ofx", 0 },
        { "QIF 1 MB payee", "!Type:Bank\nP" + mega + "\n^\n", "qif", 1 },
        { "QIF many address lines", "!Type:Bank\n" + QByteArray(200000, '\n').replace("\n", "Ax\n"),
            "qif", 1 },
        { "QIF NUL bytes", Raw("!Type:Bank\nT1\0\nP\0\n^\n"), "qif", 1 },
        { "CSV 1 MB line", "Date,Payee,Amount\n1/2/2011," + mega + ",5\n", "csv", 1 },
        { "CSV unbalanced quotes", "Date,Payee,Amount\n\"1/2/2011,\"Sh\"op,\"5\n\"\n", "csv", 2 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadBytes(c.bytes, c.kind), c.count) << c.name;
}

TEST(StatementBadInput, ImpossibleDatesGiveToday)
{
    TReading ofx;
    // Month 13 cannot exist, so the record is kept with today's date instead of being dropped.
    ReadOFX(ofx, "<OFX><STMTRS><STMTTRN><DTPOSTED>20231301<TRNAMT>1</STMTTRN></STMTRS>");
    ASSERT_EQ(ofx.size(), 1u);
    EXPECT_EQ(DateOf(ofx[0].Date()), Today());

    TReading qif;
    ReadQIF(qif, "!Type:Bank\nD31/02/2020\nT1\n^\n", "d/m/y");
    ASSERT_EQ(qif.size(), 1u);
    EXPECT_EQ(qif[0].Date(), Today());
    // A date that cannot be read does not add to the Resets counter.
    EXPECT_EQ(qif.Resets, 0);
}

TEST(StatementBadInput, FuzzSeedsAndTheirMutationsReplayCleanly)
{
    using Target = void (*)(const uint8_t *, size_t);
    // The three statement targets replay their corpus and the shared fixtures; the date target
    // uses its own seed folder, found relative to the fixtures folder.
    const struct {
        const char *name;
        Target target;
        QStringList folders;
    } targets[] = {
        { "ofx", statement_fuzz::FuzzOFX, { CorpusPath("ofx"), FixturePath("") } },
        { "qif", statement_fuzz::FuzzQIF, { CorpusPath("qif"), FixturePath("") } },
        { "csv", statement_fuzz::FuzzCSV, { CorpusPath("csv"), FixturePath("") } },
        { "dates", statement_fuzz::FuzzDates,
            { QStringLiteral(HL_FIXTURES_DIR "/../../fuzz/date_seeds") } },
    };
    // A fixed seed makes the mutations the same on every run, so a failure can be repeated.
    std::mt19937 random(8);
    // sizeof - 1 leaves out the implicit terminator but keeps the '\0' written inside the literal,
    // so NUL is one of the inserted bytes.
    const char inserts[] = "<>/\n\r\"^!:.,;-0123456789\0\xFF\xC3";
    for (const auto &target : targets) {
        int runs = 0;
        for (const QString &folder : target.folders) {
            QDirIterator it(folder, QDir::Files);
            while (it.hasNext()) {
                QFile file(it.next());
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray seed = file.readAll();
                auto run = [&](const QByteArray &bytes) {
                    target.target(reinterpret_cast<const uint8_t *>(bytes.constData()),
                        static_cast<size_t>(bytes.size()));
                    ++runs;
                };
                run(seed);
                // Each seed yields 24 mutants, each a single change to the untouched seed, so a
                // seed gives 25 runs with the original.
                for (int i = 0; i < 24; ++i) {
                    QByteArray mutant = seed;
                    // The position lies in [0, size); 0 for an empty seed, where only truncate,
                    // insert and copy do anything.
                    const qsizetype at = mutant.isEmpty() ? 0 : random() % mutant.size();
                    switch (random() % 5) {
                    case 0:
                        mutant.truncate(at);
                        break;
                    case 1:
                        mutant.insert(at, inserts[random() % (sizeof inserts - 1)]);
                        break;
                    case 2:
                        mutant.remove(at, random() % 64);
                        break;
                    case 3:
                        // The start may equal the size, in which case mid returns nothing;
                        // otherwise up to 200 bytes of the seed are duplicated in place.
                        mutant.insert(at, mutant.mid(random() % (mutant.size() + 1), 200));
                        break;
                    default:
                        // Without this check, index 0 would be out of range on an empty seed.
                        if (!mutant.isEmpty())
                            mutant[at] = static_cast<char>(mutant[at] ^ (1 << (random() % 8)));
                        break;
                    }
                    run(mutant);
                }
            }
        }
        // At 25 runs per seed, more than 100 runs means at least five readable seed files, so an
        // empty or misplaced folder fails the test instead of passing quietly.
        EXPECT_GT(runs, 100) << target.name;
    }
}
