// SPDX-License-Identifier: GPL-3.0-or-later
#include "statement_reading.h"

// Each case gives a raw line and the four parts SplitLine must return. Outer spaces and a leading
// double quote, with any closing one, are dropped. The first character is the tag, and FullValue
// is the trimmed rest. A sub-tag before a colon is split off for "!" and "M" but not for "P", so
// "PShop: Main St" keeps its colon in Value.
TEST(QIFParser, SplitLineGivesTagSubTagAndValues)
{
    struct Case {
        const char *line, *tag, *subTag, *value, *fullValue;
    };
    const Case cases[] = {
        { "!Type:Bank", "!", "Type", "Bank", "Type:Bank" },
        { "!Account", "!", "", "Account", "Account" },
        { "  !Option : AutoSwitch  ", "!", "Option", "AutoSwitch", "Option : AutoSwitch" },
        { "MRef: 8812", "M", "Ref", "8812", "Ref: 8812" },
        { "MLunch", "M", "", "Lunch", "Lunch" },
        { "PShop: Main St", "P", "", "Shop: Main St", "Shop: Main St" },
        { "\"T-12.50\"", "T", "", "-12.50", "-12.50" },
        { "\"PQuoted", "P", "", "Quoted", "Quoted" },
        { "^", "^", "", "", "" },
        { "", "", "", "", "" },
    };
    for (const Case &c : cases) {
        const TQIFTagValue parts = TQIFParser::SplitLine(QString(c.line));
        // Streaming the line after each expectation names the case that failed.
        EXPECT_EQ(parts.Tag, c.tag) << c.line;
        EXPECT_EQ(parts.SubTag, c.subTag) << c.line;
        EXPECT_EQ(parts.Value, c.value) << c.line;
        EXPECT_EQ(parts.FullValue, c.fullValue) << c.line;
    }
}

// Three amount forms are covered: "(1,234.56)" in parentheses is money out, "$1,500.00" is money
// in once its sign and separators are dropped, and "T0" fills neither side.
TEST(QIFParser, ReadsABankRegisterWithItsFields)
{
    TReading reading;
    const int count = ReadQIF(reading, R"(D1/2/2010
T-99.00
^
!Type:Bank
D1/15/2010
T(1,234.56)
PCorner Shop
MRef: 8812
N1001
LGroceries
CX
FReimbursable
A12 High Street
ATownsville
^
D1/16/2010
T$1,500.00
MLunch
^
D1/17/2010
T0
^
)");
    ASSERT_EQ(count, 3); // the record before any header is ignored
    ASSERT_EQ(reading.size(), 3u);
    const TParsedTransaction &t = reading[0];
    EXPECT_EQ(t.Date(), EncodeDate(2010, 1, 15));
    EXPECT_DOUBLE_EQ(t.AmountOut(), 1234.56);
    EXPECT_EQ(t.AmountIn(), 0);
    EXPECT_EQ(t.Payee(), "Corner Shop");
    EXPECT_EQ(t.Memo(), "Ref: 8812");
    // Reference is the value of the memo's "Ref" sub-tag; a memo with no sub-tag, like "Lunch"
    // below, is used whole.
    EXPECT_EQ(t.Reference(), "8812");
    EXPECT_EQ(t.CheckNum(), "1001");
    EXPECT_EQ(t.RawCategory(), "Groceries");
    EXPECT_EQ(t.Cleared(), "X");
    EXPECT_EQ(t.Reimbursed(), "Reimbursable");
    EXPECT_EQ(t.Address(), "12 High StreetTownsville");
    EXPECT_EQ(t.AccountType(), patBank);
    // With no "!Account" header, the account takes the register's type name.
    EXPECT_EQ(t.AccountName(), "Bank");
    EXPECT_EQ(t.FileName(), "test.qif");
    // Notes join the category, payee, memo and "Ch: " plus the check number, with ": " between
    // them.
    EXPECT_EQ(t.Notes(), "Groceries: Corner Shop: Ref: 8812: Ch: 1001");
    EXPECT_DOUBLE_EQ(reading[1].AmountIn(), 1500);
    EXPECT_EQ(reading[1].Memo(), "Lunch");
    EXPECT_EQ(reading[1].Reference(), "Lunch");
    EXPECT_EQ(reading[2].AmountIn(), 0);
    EXPECT_EQ(reading[2].AmountOut(), 0);
    // Row counts delivered records from 1, so the dropped pre-header record takes no number.
    EXPECT_EQ(reading[2].Row(), 3);
}

// Under "m/d/y" the first date reads as 5 January, but "13/01'10" fits day-first only, so the
// parser restarts once in that order. The first record becomes 1 May, only the re-read rows remain
// and Row starts again at 1. The dates also show a padded day, an apostrophe before the year and a
// two-digit year.
TEST(QIFParser, RestartsWhenADateFitsOnlyAnotherOrder)
{
    const char *const text = "!Type:Bank\nD1/ 5'10\nT-1\n^\nD12/01'10\nT-2\n^\n"
                             "D13/01'10\nT-3\n^\n";
    TReading fromLines;
    ReadQIF(fromLines, text, "m/d/y");
    TReading fromFile; // read again from the file's first line after the restart
    TQIFParser::ParseFile(WriteTempFile("restart.qif", text), fromFile.Load(), fromFile.View(),
        fromFile.Reset(), "m/d/y");
    // Reading from text and reading from a file must restart alike.
    for (const TReading *reading : { &fromLines, &fromFile }) {
        EXPECT_EQ(reading->Resets, 1);
        ASSERT_EQ(reading->size(), 3u);
        EXPECT_EQ((*reading)[0].Date(), EncodeDate(2010, 5, 1));
        EXPECT_EQ((*reading)[1].Date(), EncodeDate(2010, 1, 12));
        EXPECT_EQ((*reading)[2].Date(), EncodeDate(2010, 1, 13));
        EXPECT_EQ((*reading)[0].Row(), 1);
    }
}

// Starting from "m/d/y", the first date forces year-first and the second forces day-first. The
// month-first third date would be a third change and restarts nothing, yet all five records are
// still delivered.
TEST(QIFParser, RestartsOnlyForTheFirstTwoOrderChanges)
{
    // Each of these dates fits one order only: year first, day first, month first,
    // then year first again.
    TReading reading;
    const int count = ReadQIF(reading, R"(!Type:Bank
D2010/12/31
^
D31/12/2010
^
D12/31/2010
^
D2011/01/31
^
DNo date
^
)",
        "m/d/y");
    EXPECT_EQ(reading.Resets, 2);
    ASSERT_EQ(count, 5);
    ASSERT_EQ(reading.size(), 5u);
    EXPECT_EQ(reading[3].Date(), EncodeDate(2011, 1, 31));
    EXPECT_EQ(reading[4].Date(), Today()); // no order fits
}

// Option and Clear lines, the account list between them and the "!Type:Cat" list yield no rows.
// Each later "!Account" record names the account for the registers that follow, even "Loan", which
// has no T line.
TEST(QIFParser, SkipsListsAndKeepsTheAccountOfEachRegister)
{
    TReading reading;
    ReadQIF(reading, R"(!Option:AutoSwitch
!Account
NChecking
TBank
^
NSavings
TBank
^
!Clear:AutoSwitch
!Account
NChecking
TBank
^
!Type:Bank
D3/1/2011
T-10
^
!Type:Cat
NGroceries
D
E
^
!Account
NVisa
TCCard
^
!Type:CCard
D3/2/2011
T-20
^
!Account
NLoan
^
!Type:Oth L
D3/3/2011
T-30
^
!Type:Weird
D3/4/2011
T-40
^
)");
    ASSERT_EQ(reading.size(), 4u);
    EXPECT_EQ(reading[0].AccountName(), "Checking");
    EXPECT_EQ(reading[0].AccountID(), "Bank");
    EXPECT_EQ(reading[1].AccountName(), "Visa");
    EXPECT_EQ(reading[1].AccountType(), patCreditCard);
    // The raw type text is kept beside the mapped kind.
    EXPECT_EQ(reading[1].AccountRawType(), "CCard");
    // A register without an account header of its own goes on in the last
    // account; an unknown type keeps the account's kind.
    EXPECT_EQ(reading[2].AccountName(), "Loan");
    EXPECT_EQ(reading[3].Account(), reading[2].Account());
    EXPECT_EQ(reading[3].AccountType(), patOtherLiability);
    EXPECT_EQ(reading[3].AccountRawType(), "Weird");
}

// The first record's parts add up to its whole: -60 + 0 + 10 - 50 = -100. The last record holds
// only an unknown letter and yields no transaction, so three of the four records are counted.
TEST(QIFParser, SplitsGiveTheWholeWithItsPartsAsTransactionsOfTheirOwn)
{
    TReading reading;
    const int count = ReadQIF(reading, R"(!Type:Bank
D4/1/2011
T-100.00
PSupermarket
MRef: 77
N1001
L--Split--
SGroceries
$-60.00
EFood
SEmpty
$0
SRefunds
$10.00
SHousehold
$-50.00
^
D4/2/2011
T-50.00
PMarket
SA
$-20.00
SB
$-20.00
^
SAlone
$5
^
XUnknown letter only
^
)");
    ASSERT_EQ(count, 3);
    ASSERT_EQ(reading.size(), 3u);
    const TParsedTransaction &whole = reading[0];
    EXPECT_TRUE(whole.SplitParent());
    EXPECT_FALSE(whole.SplitPart());
    EXPECT_DOUBLE_EQ(whole.AmountOut(), 100);
    EXPECT_EQ(whole.RawCategory(), ""); // "--Split--" marks a split and names no category
    EXPECT_EQ(whole.Reference(), "77");

    // Each part is a transaction of its own: its amount and category, the
    // whole's date, payee and check number, the whole's memo before its own,
    // and a reference of its own so that a second import knows it. A part of
    // 0.00 carries nothing and is left out.
    const struct {
        const char *category;
        double in, out;
        const char *memo;
        const char *reference;
    } parts[] = {
        { "Groceries", 0, 60, "Ref: 77: Food", "77/1" },
        { "Refunds", 10, 0, "Ref: 77", "77/2" },
        { "Household", 0, 50, "Ref: 77", "77/3" },
    };
    // References number only the kept parts, so with the 0.00 part gone "Refunds" is "77/2".
    const auto &split = whole.Split();
    ASSERT_EQ(split.size(), std::size(parts));
    for (size_t i = 0; i < split.size(); ++i) {
        const TParsedTransaction &part = *split[i];
        SCOPED_TRACE(parts[i].category);
        EXPECT_TRUE(part.SplitPart());
        EXPECT_FALSE(part.SplitParent());
        EXPECT_EQ(part.RawCategory(), parts[i].category);
        EXPECT_DOUBLE_EQ(part.AmountIn(), parts[i].in);
        EXPECT_DOUBLE_EQ(part.AmountOut(), parts[i].out);
        // SplitAmount is in minus out: -60 for Groceries and +10 for Refunds.
        EXPECT_DOUBLE_EQ(part.SplitAmount(), parts[i].in - parts[i].out);
        EXPECT_EQ(part.Memo(), parts[i].memo);
        EXPECT_EQ(part.Reference(), parts[i].reference);
        EXPECT_EQ(part.Date(), EncodeDate(2011, 4, 1));
        EXPECT_EQ(part.Payee(), "Supermarket");
        EXPECT_EQ(part.CheckNum(), "1001");
        EXPECT_EQ(part.AccountName(), whole.AccountName());
        // Parts share the whole's Row and take no number of their own, so the next record is Row
        // 2.
        EXPECT_EQ(part.Row(), 1);
    }

    // Parts that do not add up are handed over as the file has them; without a
    // reference of the whole they have none either.
    const auto &unequal = reading[1].Split();
    ASSERT_EQ(unequal.size(), 2u);
    EXPECT_DOUBLE_EQ(reading[1].AmountOut(), 50);
    EXPECT_DOUBLE_EQ(unequal[0]->AmountOut() + unequal[1]->AmountOut(), 40);
    EXPECT_EQ(unequal[0]->Reference(), "");
    EXPECT_EQ(reading[1].Row(), 2);

    // A record of parts only: the whole is their sum.
    const TParsedTransaction &alone = reading[2];
    EXPECT_DOUBLE_EQ(alone.AmountIn(), 5);
    // With no D line the date stays 0, whereas an unreadable D line gives today.
    EXPECT_EQ(alone.Date(), 0);
    ASSERT_EQ(alone.Split().size(), 1u);
    EXPECT_EQ(alone.Split()[0]->RawCategory(), "Alone");
}

// In an "!Type:Invst" register, N is the action rather than a check number. Y, I, Q, O and $ fill
// the security, price, quantity, commission and amount transferred.
TEST(QIFParser, InvestmentLinesSetTheirOwnFields)
{
    TReading reading;
    ReadQIF(reading, R"(!Type:Invst
D5/2/2011
NBuy
YAcme Corp
I12.50
Q10
O9.95
T-134.95
$134.95
^
)");
    ASSERT_EQ(reading.size(), 1u);
    const TParsedTransaction &t = reading[0];
    EXPECT_EQ(t.AccountType(), patInvestment);
    EXPECT_EQ(t.InvestmentAction(), "Buy");
    EXPECT_EQ(t.CheckNum(), "");
    EXPECT_EQ(t.SecurityName(), "Acme Corp");
    EXPECT_DOUBLE_EQ(t.Price(), 12.5);
    EXPECT_DOUBLE_EQ(t.Quantity(), 10);
    EXPECT_DOUBLE_EQ(t.Commission(), 9.95);
    EXPECT_DOUBLE_EQ(t.AmountTransferred(), 134.95);
}

// With StopAfter at 1, the return value counts only the record delivered before stopping, and the
// run still ends with an lmEnd report.
TEST(QIFParser, StopKeepsWhatWasDeliveredAndTheLastRecordNeedsNoCaret)
{
    TReading reading;
    reading.StopAfter = 1;
    EXPECT_EQ(ReadQIF(reading, "!Type:Bank\nT1\n^\nT2\n^\nT3\n^"), 1);
    EXPECT_EQ(reading.LoadReports.back(), std::make_pair(lmEnd, 0));

    TReading unfinished;
    // The text ends inside a record with no caret, yet that record is still delivered.
    EXPECT_EQ(ReadQIF(unfinished, "!Type:Cash\nT1\n^\nT-2\nPNo caret"), 2);
    EXPECT_EQ(unfinished[1].Payee(), "No caret");
    EXPECT_EQ(unfinished[1].AccountType(), patCash);
}

// One fixture is UTF-16 with a byte-order mark and the other is Windows-1252. Read through
// ParseStatementFile as "QIF", both must give the same Unicode text for payees and memos.
TEST(QIFParser, FilesInUtf16AndWindows1252)
{
    TReading utf16;
    ASSERT_EQ(ParseStatementFile(FixturePath("utf16le_bom.qif"), "QIF", "m/d/y", utf16.Reset(),
                  utf16.View(), utf16.Load()),
        2);
    EXPECT_EQ(utf16[0].Payee(), QString::fromUtf8("Café Müller"));
    EXPECT_EQ(utf16[1].Payee(), QString::fromUtf8("Émployeur €"));
    EXPECT_DOUBLE_EQ(utf16[1].AmountIn(), 1000);

    TReading ansi;
    ASSERT_EQ(ParseStatementFile(FixturePath("windows1252.qif"), "QIF", "m/d/y", ansi.Reset(),
                  ansi.View(), ansi.Load()),
        1);
    EXPECT_EQ(ansi[0].Payee(), QString::fromUtf8("Boulangerie Cécile"));
    EXPECT_EQ(ansi[0].Memo(), QString::fromUtf8("Pain & café – 2 €"));
}
