// SPDX-License-Identifier: GPL-3.0-or-later
#include "statement_reading.h"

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
        EXPECT_EQ(parts.Tag, c.tag) << c.line;
        EXPECT_EQ(parts.SubTag, c.subTag) << c.line;
        EXPECT_EQ(parts.Value, c.value) << c.line;
        EXPECT_EQ(parts.FullValue, c.fullValue) << c.line;
    }
}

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
    EXPECT_EQ(t.Reference(), "8812");
    EXPECT_EQ(t.CheckNum(), "1001");
    EXPECT_EQ(t.RawCategory(), "Groceries");
    EXPECT_EQ(t.Cleared(), "X");
    EXPECT_EQ(t.Reimbursed(), "Reimbursable");
    EXPECT_EQ(t.Address(), "12 High StreetTownsville");
    EXPECT_EQ(t.AccountType(), patBank);
    EXPECT_EQ(t.AccountName(), "Bank");
    EXPECT_EQ(t.FileName(), "test.qif");
    EXPECT_EQ(t.Notes(), "Groceries: Corner Shop: Ref: 8812: Ch: 1001");
    EXPECT_DOUBLE_EQ(reading[1].AmountIn(), 1500);
    EXPECT_EQ(reading[1].Memo(), "Lunch");
    EXPECT_EQ(reading[1].Reference(), "Lunch");
    EXPECT_EQ(reading[2].AmountIn(), 0);
    EXPECT_EQ(reading[2].AmountOut(), 0);
    EXPECT_EQ(reading[2].Row(), 3);
}

TEST(QIFParser, RestartsWhenADateFitsOnlyAnotherOrder)
{
    const char *const text = "!Type:Bank\nD1/ 5'10\nT-1\n^\nD12/01'10\nT-2\n^\n"
                             "D13/01'10\nT-3\n^\n";
    TReading fromLines;
    ReadQIF(fromLines, text, "m/d/y");
    TReading fromFile; // read again from the file's first line after the restart
    TQIFParser::ParseFile(WriteTempFile("restart.qif", text), fromFile.Load(), fromFile.View(),
        fromFile.Reset(), "m/d/y");
    for (const TReading *reading : { &fromLines, &fromFile }) {
        EXPECT_EQ(reading->Resets, 1);
        ASSERT_EQ(reading->size(), 3u);
        EXPECT_EQ((*reading)[0].Date(), EncodeDate(2010, 5, 1));
        EXPECT_EQ((*reading)[1].Date(), EncodeDate(2010, 1, 12));
        EXPECT_EQ((*reading)[2].Date(), EncodeDate(2010, 1, 13));
        EXPECT_EQ((*reading)[0].Row(), 1);
    }
}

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
    EXPECT_EQ(reading[1].AccountRawType(), "CCard");
    // A register without an account header of its own goes on in the last
    // account; an unknown type keeps the account's kind.
    EXPECT_EQ(reading[2].AccountName(), "Loan");
    EXPECT_EQ(reading[3].Account(), reading[2].Account());
    EXPECT_EQ(reading[3].AccountType(), patOtherLiability);
    EXPECT_EQ(reading[3].AccountRawType(), "Weird");
}

TEST(QIFParser, SplitsGiveTheWholeAndItsParts)
{
    TReading reading;
    const int count = ReadQIF(reading, R"(!Type:Bank
D4/1/2011
T-100.00
PSupermarket
SGroceries
$-60.00
EFood
SHousehold
$-40.00
^
SAlone
$5
^
XUnknown letter only
^
)");
    ASSERT_EQ(count, 4);
    ASSERT_EQ(reading.size(), 4u);
    const TParsedTransaction &whole = reading[0];
    EXPECT_TRUE(whole.SplitParent());
    EXPECT_DOUBLE_EQ(whole.AmountOut(), 100);
    const TParsedTransaction &food = reading[1];
    EXPECT_TRUE(food.SplitPart());
    EXPECT_FALSE(food.SplitParent());
    EXPECT_EQ(food.RawCategory(), "Groceries");
    EXPECT_DOUBLE_EQ(food.SplitAmount(), -60);
    EXPECT_EQ(food.Memo(), "Food");
    EXPECT_EQ(food.Amount(), 0);
    EXPECT_EQ(food.Date(), EncodeDate(2011, 4, 1));
    EXPECT_EQ(food.Payee(), "Supermarket");
    EXPECT_EQ(reading[2].RawCategory(), "Household");
    EXPECT_DOUBLE_EQ(reading[2].SplitAmount(), -40);
    EXPECT_EQ(reading[2].Row(), 3);
    // A part that starts a record has no date and payee of a whole.
    EXPECT_EQ(reading[3].RawCategory(), "Alone");
    EXPECT_EQ(reading[3].Date(), 0);
    EXPECT_DOUBLE_EQ(reading[3].SplitAmount(), 5);
}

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

TEST(QIFParser, StopKeepsWhatWasDeliveredAndTheLastRecordNeedsNoCaret)
{
    TReading reading;
    reading.StopAfter = 1;
    EXPECT_EQ(ReadQIF(reading, "!Type:Bank\nT1\n^\nT2\n^\nT3\n^"), 1);
    EXPECT_EQ(reading.LoadReports.back(), std::make_pair(lmEnd, 0));

    TReading unfinished;
    EXPECT_EQ(ReadQIF(unfinished, "!Type:Cash\nT1\n^\nT-2\nPNo caret"), 2);
    EXPECT_EQ(unfinished[1].Payee(), "No caret");
    EXPECT_EQ(unfinished[1].AccountType(), patCash);
}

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
