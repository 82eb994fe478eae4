// SPDX-License-Identifier: GPL-3.0-or-later
#include "statement_reading.h"

#include <QDateTime>

namespace {

// SGML form with unclosed value tags. It carries a thousands comma, entities in mixed case, a
// lower-case TRNAMT tag, a sign-on FI block and two balances, so each of these can be checked
// against the XML form.
const char *const kSgmlStatement = R"(OFXHEADER:100
DATA:OFXSGML
VERSION:102

<OFX>
<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>
<DTSERVER>20110315120000<LANGUAGE>ENG<FI><ORG>Sign-on Bank<FID>999</FI></SONRS></SIGNONMSGSRSV1>
<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS>
<CURDEF>USD
<BANKACCTFROM><BANKID>121000248<ACCTID>1234567<ACCTTYPE>CHECKING</BANKACCTFROM>
<BANKTRANLIST><DTSTART>20110301<DTEND>20110331
<STMTTRN>
<TRNTYPE>DEBIT
<DTPOSTED>20110315
<TRNAMT>-1,234.56
<FITID>A-1
<NAME>Smith &amp; Sons
<MEMO>Invoice &lt;42&gt; &AMP; more
</STMTTRN>
<STMTTRN>
<TRNTYPE>CHECK
<DTPOSTED>20110316120000
<trnamt>250.00
<FITID>A-2
<CHECKNUM>1001
<NAME>Deposit
</STMTTRN>
</BANKTRANLIST>
<LEDGERBAL><BALAMT>1000.00<DTASOF>20110331</LEDGERBAL>
<AVAILBAL><BALAMT>999.00<DTASOF>20110331</AVAILBAL>
</STMTRS></STMTTRNRS></BANKMSGSRSV1>
</OFX>
)";

// The same statement as well-formed XML with closing tags. Both readings must describe their
// transactions identically.
const char *const kXmlStatement = R"(<?xml version="1.0" encoding="UTF-8"?>
<?OFX OFXHEADER="200" VERSION="211" SECURITY="NONE"?>
<OFX>
  <SIGNONMSGSRSV1><SONRS><STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>
    <DTSERVER>20110315120000</DTSERVER><LANGUAGE>ENG</LANGUAGE></SONRS></SIGNONMSGSRSV1>
  <BANKMSGSRSV1>
    <STMTTRNRS>
      <TRNUID>1</TRNUID>
      <STMTRS>
        <CURDEF>USD</CURDEF>
        <BANKACCTFROM>
          <BANKID>121000248</BANKID>
          <ACCTID>1234567</ACCTID>
          <ACCTTYPE>CHECKING</ACCTTYPE>
        </BANKACCTFROM>
        <BANKTRANLIST>
          <DTSTART>20110301</DTSTART><DTEND>20110331</DTEND>
          <STMTTRN>
            <TRNTYPE>DEBIT</TRNTYPE>
            <DTPOSTED>20110315</DTPOSTED>
            <TRNAMT>-1,234.56</TRNAMT>
            <FITID>A-1</FITID>
            <NAME>Smith &amp; Sons</NAME>
            <MEMO>Invoice &lt;42&gt; &AMP; more</MEMO>
          </STMTTRN>
          <STMTTRN>
            <TRNTYPE>CHECK</TRNTYPE>
            <DTPOSTED>20110316120000</DTPOSTED>
            <trnamt>250.00</trnamt>
            <FITID>A-2</FITID>
            <CHECKNUM>1001</CHECKNUM>
            <NAME>Deposit</NAME>
          </STMTTRN>
        </BANKTRANLIST>
        <LEDGERBAL><BALAMT>1000.00</BALAMT><DTASOF>20110331</DTASOF></LEDGERBAL>
        <AVAILBAL><BALAMT>999.00</BALAMT><DTASOF>20110331</DTASOF></AVAILBAL>
      </STMTRS>
    </STMTTRNRS>
  </BANKMSGSRSV1>
</OFX>
)";

// Everything a transaction carries that a reader fills, as one comparable text.
QString Describe(const TParsedTransaction &t)
{
    // Amounts are printed to two decimals and dates as ISO text, so equal readings give equal
    // strings field by field.
    return QStringList { QString::number(t.Row()), ToQDateTime(t.Date()).toString(Qt::ISODate),
        QString::number(t.AmountIn(), 'f', 2), QString::number(t.AmountOut(), 'f', 2),
        t.Reference(), t.Payee(), t.Memo(), t.CheckNum(), t.TransType(),
        QString::number(t.Balance(), 'f', 2), t.AccountName(), t.AccountID(), t.BankID(),
        t.Currency(), QString::number(t.AccountType()) }
        .join(" | ");
}

} // namespace

TEST(OFXParser, SgmlAndXmlFormsGiveTheSameTransactions)
{
    TReading sgml, xml;
    // The reading reports how many transactions it completed, which must be the two STMTTRN
    // blocks.
    ASSERT_EQ(ReadOFX(sgml, kSgmlStatement), 2);
    ASSERT_EQ(ReadOFX(xml, kXmlStatement), 2);
    ASSERT_EQ(xml.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Describe(sgml[i]), Describe(xml[i]));

    const TParsedTransaction &first = sgml[0];
    EXPECT_EQ(first.Payee(), "Smith & Sons"); // "&amp;" in any letter case
    EXPECT_EQ(first.Memo(), "Invoice &lt;42&gt; & more"); // and no other entity
    EXPECT_DOUBLE_EQ(first.AmountOut(), 1234.56);
    EXPECT_EQ(first.AccountName(), "CHECKING");
    EXPECT_EQ(first.FileName(), "test.ofx");
    EXPECT_EQ(first.FinancialOrganization(), ""); // the sign-on block is not read
    const TParsedTransaction &second = sgml[1];
    EXPECT_DOUBLE_EQ(second.AmountIn(), 250); // a lower-case tag is still TRNAMT
    EXPECT_EQ(second.CheckNum(), "1001");
    // The ledger balance, not the available one, closes the statement.
    EXPECT_DOUBLE_EQ(second.Balance(), 1000);
    // Balances run back from the ledger close. The last transaction gets 1000, and the first gets
    // 1000 minus the second's 250 inflow, which is 750.
    EXPECT_DOUBLE_EQ(first.Balance(), 750);
}

// Four statements arrive: 111 with two transactions, 333 with none, 222 with one, and a card
// statement with none. Only transactions are counted, so the reading holds three.
TEST(OFXParser, StatementsBecomeAccountsAndEmptyOnesLeaveNothing)
{
    const int accountsBefore = RegisteredParsedAccountCount();
    TReading reading;
    const int count = ReadOFX(reading, R"(<OFX>
<STMTRS><BANKACCTFROM><ACCTID>111<ACCTTYPE>CHECKING</BANKACCTFROM>
<STMTTRN><TRNAMT>-5<FITID>c1</STMTTRN>
<STMTTRN><TRNAMT>0<FITID>c2</STMTTRN>
</STMTRS>
<STMTRS><BANKACCTFROM><ACCTID>333<ACCTTYPE>MONEYMRKT</BANKACCTFROM></STMTRS>
<STMTRS><BANKACCTFROM><ACCTID>222<ACCTTYPE>SAVINGS</BANKACCTFROM>
<STMTTRN><TRNAMT>7<FITID>s1</STMTTRN>
</STMTRS>
<CCSTMTRS><CCACCTFROM><ACCTID>444</CCACCTFROM></CCSTMTRS>
</OFX>)");
    ASSERT_EQ(count, 3);
    ASSERT_EQ(reading.size(), 3u);
    EXPECT_EQ(reading[0].AccountID(), "111");
    EXPECT_EQ(reading[0].AccountType(), patBank);
    // A zero amount is neither inflow nor outflow, so both sides stay 0.
    EXPECT_EQ(reading[1].AmountIn(), 0); // an amount of 0 sets neither side
    EXPECT_EQ(reading[1].AmountOut(), 0);
    EXPECT_EQ(reading[2].AccountID(), "222");
    EXPECT_EQ(reading[2].AccountName(), "SAVINGS");
    // Row numbers run across the whole file from statement to statement, so the only transaction
    // of the third statement is row 3.
    EXPECT_EQ(reading[2].Row(), 3);
    EXPECT_NE(reading[0].Account(), reading[2].Account());
    // Only the two accounts with transactions are still alive.
    EXPECT_EQ(RegisteredParsedAccountCount(), accountsBefore + 2);
    // Dropping the transactions frees the accounts they shared, bringing the registry back to its
    // count before the reading.
    reading.Items.clear();
    EXPECT_EQ(RegisteredParsedAccountCount(), accountsBefore);
}

// The card transaction has no closing STMTTRN; the end of its statement completes it. The
// investment part has a buy with trade and settle dates and an income line.
TEST(OFXParser, CardAndInvestmentStatementsCarryTheirKindAndFields)
{
    TReading reading;
    ASSERT_EQ(ReadOFX(reading, R"(<OFX>
<CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CURDEF>USD<CCACCTFROM><ACCTID>4000</CCACCTFROM>
<STMTTRN><TRNTYPE>PAYMENT<DTPOSTED>20110301<TRNAMT>100.00<FITID>cc1<MEMO>Payment - Thank you
</CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1>
<INVSTMTMSGSRSV1><INVSTMTTRNRS><INVSTMTRS><INVACCTFROM><BROKERID>b.com<ACCTID>X9</INVACCTFROM>
<INVTRANLIST><BUYSTOCK><INVBUY><INVTRAN><FITID>i1<DTTRADE>20110301<DTSETTLE>20110304</INVTRAN>
<SECID><UNIQUEID>123456789<UNIQUEIDTYPE>CUSIP</SECID><UNITS>100<UNITPRICE>50.00
<COMMISSION>25.00<FEES>1.50<TOTAL>-5026.50<SUBACCTSEC>CASH<SUBACCTFUND>CASH</INVBUY>
<BUYTYPE>BUY</BUYSTOCK>
<INCOME><INVTRAN><FITID>i2<DTSETTLE>20110305</INVTRAN><SECID><UNIQUEID>123456789
<UNIQUEIDTYPE>CUSIP</SECID><INCOMETYPE>DIV<TOTAL>12.34</INCOME>
</INVTRANLIST></INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>
</OFX>)"),
        3);
    const TParsedTransaction &card = reading[0];
    EXPECT_EQ(card.AccountType(), patCreditCard);
    EXPECT_EQ(card.AccountName(), "Credit Card"); // no ACCTTYPE: the raw kind
    EXPECT_EQ(card.Memo(), "Payment - Thank you"); // completed by the end of the statement

    const TParsedTransaction &buy = reading[1];
    EXPECT_EQ(buy.AccountType(), patInvestment);
    EXPECT_EQ(buy.AccountRawType(), "Investment");
    EXPECT_EQ(buy.InvestmentAction(), "BUY");
    // DTSETTLE 4 March wins over DTTRADE 1 March.
    EXPECT_EQ(buy.Date(), EncodeDate(2011, 3, 4)); // the settlement date
    // A negative TOTAL of -5026.50 becomes an outflow of 5026.5.
    EXPECT_DOUBLE_EQ(buy.AmountOut(), 5026.5);
    EXPECT_EQ(buy.SecurityID(), "123456789");
    EXPECT_EQ(buy.SecurityName(), "CUSIP");
    EXPECT_DOUBLE_EQ(buy.Quantity(), 100);
    EXPECT_DOUBLE_EQ(buy.Price(), 50);
    EXPECT_DOUBLE_EQ(buy.Commission(), 25);
    EXPECT_DOUBLE_EQ(buy.Fees(), 1.5);
    // An INCOME block with a positive TOTAL becomes an inflow of 12.34.
    EXPECT_EQ(reading[2].InvestmentAction(), "INCOME");
    EXPECT_DOUBLE_EQ(reading[2].AmountIn(), 12.34);
}

TEST(OFXParser, InvestmentLinesWithoutASettlementDateTakeTheirTradeDate)
{
    // The zone is set to UTC so that dates without a zone keep their clock time whatever machine
    // runs the test.
    const TScopedTimeZone utc("UTC");
    TReading reading;
    ASSERT_EQ(ParseStatementFile(FixturePath("trade_dates.ofx"), "ofx", "m/d/y", nullptr,
                  reading.View(), reading.Load()),
        5);
    // A line with no usable date falls back to today at midnight, so the expected text is built at
    // run time.
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    const std::pair<const char *, std::string> expected[] = {
        { "trade-only", "2024-03-05T00:00:00" },
        { "settle-first", "2024-03-08T00:00:00" },
        { "settle-empty", "2024-03-07T00:00:00" },
        { "settle-unreadable", "2024-03-09T17:00:00" },
        { "no-date", today + "T00:00:00" },
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(reading[i].Reference().toStdString(), expected[i].first);
        EXPECT_EQ(
            ToQDateTime(reading[i].Date()).toString(Qt::ISODate).toStdString(), expected[i].second);
    }
}

// CDATA sections keep their characters as written, while plain text around them still decodes
// entities.
TEST(OFXParser, CdataSectionsAreReadAsTheirText)
{
    TReading reading;
    ASSERT_EQ(ParseStatementFile(FixturePath("cdata_texts.ofx"), "ofx", "m/d/y", nullptr,
                  reading.View(), reading.Load()),
        3);
    struct Row {
        const char *reference;
        double amountOut;
        const char *payee;
        const char *memo;
    };
    const Row rows[] = {
        // Kept as written: "<", "&" and even "&amp;" are text inside a section.
        { "cd-1", 1, "Fish <&> Chips", "A &amp; B" },
        // Mixed with plain text, which still decodes "&amp;"; a section goes on
        // over a line end and may hold a closing tag.
        { "cd-2", 2.5, "Tom & Jerry & Co Ltd", "see </STMTTRN> here" },
        { "cd-3", 3, "x]", "" }, // a section's start cut by a line end
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(reading[i].Reference().toStdString(), rows[i].reference);
        EXPECT_DOUBLE_EQ(reading[i].AmountOut(), rows[i].amountOut) << rows[i].reference;
        EXPECT_EQ(reading[i].Payee().toStdString(), rows[i].payee) << rows[i].reference;
        EXPECT_EQ(reading[i].Memo().toStdString(), rows[i].memo) << rows[i].reference;
    }
}

TEST(OFXParser, DatesWithTimeZonesBecomeLocalTime)
{
    // In New York time, with daylight saving starting 13 March 2011, 15 March is at UTC-4. The
    // date "20110315000000[0:GMT]" is midnight UTC, which is 20:00 local on the 14th. A date
    // without a zone is taken as local time.
    const TScopedTimeZone newYork("EST5EDT,M3.2.0,M11.1.0");
    struct Case {
        const char *text;
        // An invalid expectation stands for today at midnight, which every unreadable date
        // becomes: month 13, 30 February, hour 25, empty or garbage text.
        QDateTime local; // invalid: today
    };
    const QDate day(2011, 3, 15);
    const Case cases[] = {
        { "20110315", QDateTime(day, QTime(0, 0)) },
        { "20110315120000.000[-5:EST]", QDateTime(day, QTime(17, 0), Qt::UTC).toLocalTime() },
        { "20110315000000[0:GMT]", QDateTime(QDate(2011, 3, 14), QTime(20, 0)) },
        { "20110315093015.250", QDateTime(day, QTime(9, 30, 15, 250)) },
        { "20110315120000[+2:CEST]", QDateTime(day, QTime(10, 0), Qt::UTC).toLocalTime() },
        { "20110315120000[-3.5:NST]", QDateTime(day, QTime(12, 0), Qt::UTC).toLocalTime() },
        { "20231301", QDateTime() },
        { "20110230", QDateTime() },
        { "20110315250000", QDateTime() },
        { "", QDateTime() },
        { "garbage", QDateTime() },
    };
    for (const Case &c : cases) {
        const TDateTime value = TOFXParser::OFXStrToDate(QString(c.text));
        const QDateTime expected
            = c.local.isValid() ? c.local : QDateTime(QDate::currentDate(), QTime(0, 0));
        // Only the date and time are compared, not the time spec, so a local value and an equal
        // one built another way still match.
        EXPECT_EQ(ToQDateTime(value), QDateTime(expected.date(), expected.time())) << c.text;
    }
}

TEST(OFXParser, AmountsReadDotsOrALoneCommaAsDecimalPoints)
{
    // A comma alone with two digits after it is a decimal point, as in "12,50" giving 12.5. Commas
    // beside a dot, or more than one comma, are thousands separators. Surrounding spaces are
    // trimmed. Currency signs, parentheses and infinite, NaN or overflowing values all read as 0.
    const std::pair<const char *, double> cases[]
        = { { "1,234.56", 1234.56 }, { "-10.00", -10 }, { "12,50", 12.5 }, { "-200,00", -200 },
              { "1,234,567", 1234567 }, { "+3.5", 3.5 }, { " 7 ", 7 }, { "", 0 }, { "$120", 0 },
              { "(1,234.56)", 0 }, { "inf", 0 }, { "nan", 0 }, { "1e400", 0 } };
    for (const auto &[text, amount] : cases)
        EXPECT_DOUBLE_EQ(TOFXParser::OFXStrToAmount(QString(text)), amount) << text;
}

TEST(OFXParser, ProgressCanStopReadingAndCompletedTransactionsAreStillDelivered)
{
    TReading all;
    ReadOFX(all, kSgmlStatement);
    ASSERT_FALSE(all.LoadReports.empty());
    // Reports open with a start at 0, then progress, then an end at 0; the last progress before
    // the end carries the final count of 2.
    EXPECT_EQ(all.LoadReports.front(), std::make_pair(lmStart, 0));
    EXPECT_EQ(all.LoadReports.back(), std::make_pair(lmEnd, 0));
    EXPECT_EQ(all.LoadReports[all.LoadReports.size() - 2], std::make_pair(lmProgress, 2));

    TReading stopped;
    // With StopAfter at 1 the reading stops after the first transaction. The completed one is
    // still returned and the end is still reported.
    stopped.StopAfter = 1;
    EXPECT_EQ(ReadOFX(stopped, kSgmlStatement), 1);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].Reference(), "A-1");
    EXPECT_EQ(stopped.LoadReports.back(), std::make_pair(lmEnd, 0));
}

// A file's lines are decoded one by one into a reused buffer, so a tag, a
// value or a CDATA section that goes on over a line end must outlive the
// reading of the next line: the file reads as its list of lines does.
TEST(OFXParser, FileReadsAsItsLinesWhereFieldsGoOnOverLineEnds)
{
    // The text cuts a value inside TRNTYPE, DTPOSTED, TRNAMT and FITID, splits a tag name
    // "<TRN\nAMT>" and runs a CDATA section over a line end. Line ends inside a value join with
    // nothing, so "-12\n.50" reads as -12.5.
    const char *text = "OFXHEADER:100\n\n<OFX><STMTRS><CURDEF>EUR\n"
                       "<STMTTRN><TRNTYPE>DEB\nIT<DTPOSTED>2024\n0105<TRN\nAMT>-12\n.50\n"
                       "<FITID>id-\n1<NAME><![CDATA[first line\nsecond <b> line]]> and\nafter\n"
                       "<MEMO>a memo that\nis cut</STMTTRN>\n"
                       "<STMTTRN><TRNAMT>3<NAME>x &amp; y<MEMO>plain</STMTTRN></STMTRS></OFX>\n";
    TReading lines;
    ASSERT_EQ(ReadOFX(lines, text), 2);
    TReading file;
    // The same text read from a file on disk goes through the line-by-line path and must give what
    // the in-memory reading gives.
    ASSERT_EQ(ParseStatementFile(WriteTempFile("cut.ofx", text), "ofx", "m/d/y", nullptr,
                  file.View(), file.Load()),
        2);
    EXPECT_EQ(lines[0].Payee(), "first linesecond <b> line andafter");
    EXPECT_EQ(lines[0].Amount(), -12.5);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(file[i].Payee(), lines[i].Payee()) << i;
        EXPECT_EQ(file[i].Memo(), lines[i].Memo()) << i;
        EXPECT_EQ(file[i].Reference(), lines[i].Reference()) << i;
        EXPECT_EQ(file[i].TransType(), lines[i].TransType()) << i;
        EXPECT_EQ(file[i].Amount(), lines[i].Amount()) << i;
        EXPECT_EQ(file[i].Date(), lines[i].Date()) << i;
    }
}

TEST(OFXParser, ReadsWhatIsCompleteInBrokenAndUnusualFiles)
{
    struct Case {
        const char *name;
        const char *text;
        int count;
    };
    // Counts only transactions completed before the text breaks off. A root other than OFX gives
    // nothing. A transaction outside any statement gives nothing. A value or CDATA section that
    // never closes drops its transaction. Opening a new statement inside an open one completes the
    // pending transaction first.
    const Case cases[] = {
        { "no marker", "<OFC><STMTRS><STMTTRN><TRNAMT>1</STMTTRN></STMTRS></OFC>", 0 },
        { "marker after the header on one line",
            "NEWFILEUID:NONE<OFX><STMTRS><STMTTRN><TRNAMT>1</STMTTRN></STMTRS></OFX>", 1 },
        { "whole XML file on one line",
            "<?xml version=\"1.0\"?><?OFX "
            "OFXHEADER=\"200\"?><OFX><STMTRS><STMTTRN><TRNAMT>1</TRNAMT>"
            "</STMTTRN></STMTRS></OFX>",
            1 },
        { "tag split over two lines", "<OFX><STMTRS><STMTTRN><TRN\nAMT>5<FITID>x</STMTTRN>", 1 },
        { "stray closing brackets", "<OFX>>>><STMTRS>>x<STMTTRN><TRNAMT>1>2<FITID>y</STMTRS>", 1 },
        { "transactions outside a statement", "<OFX><STMTTRN><TRNAMT>1</STMTTRN>", 0 },
        { "value running to the end", "<OFX><STMTRS><STMTTRN><NAME>end", 0 },
        { "ending inside a tag", "<OFX><STMTRS><STMTTRN><TRNAMT>1</STMTTRN><STMTTRN><NAME>a<STMTT",
            1 },
        { "CDATA section left open",
            "<OFX><STMTRS><STMTTRN><TRNAMT>1</STMTTRN><STMTTRN><NAME><![CDATA[a</STMTTRN>", 1 },
        { "new statement inside an open one",
            "<OFX><STMTRS><STMTTRN><TRNAMT>1<STMTRS><STMTTRN><TRNAMT>2</STMTRS>", 2 },
    };
    for (const Case &c : cases) {
        TReading reading;
        EXPECT_EQ(ReadOFX(reading, c.text), c.count) << c.name;
        EXPECT_EQ(static_cast<int>(reading.size()), c.count) << c.name;
    }
}

// A UTF-8 byte order mark must not stop the OFX marker from being found, and accented text must
// come through decoded.
TEST(OFXParser, FilesWithByteOrderMarksAndOfcFiles)
{
    TReading bom;
    ASSERT_EQ(ParseStatementFile(
                  FixturePath("utf8_bom.ofx"), "ofx", "m/d/y", nullptr, bom.View(), bom.Load()),
        1);
    EXPECT_EQ(bom[0].Payee(), QString::fromUtf8("Café Müller"));
    EXPECT_EQ(bom[0].Memo(), QString::fromUtf8("Crème brûlée & coffee"));
    EXPECT_EQ(bom[0].Currency(), "EUR");
    EXPECT_EQ(bom[0].FileName(), "utf8_bom.ofx");

    // A file whose root element is not OFX gives nothing.
    TReading ofc;
    EXPECT_EQ(ParseStatementFile(
                  FixturePath("ofc_root.ofc"), "OFC", "m/d/y", nullptr, ofc.View(), ofc.Load()),
        0);
    EXPECT_EQ(ofc.size(), 0u);

    TReading truncated;
    // The file breaks off inside a tag, yet the one transaction completed before the break is
    // delivered.
    EXPECT_EQ(ParseStatementFile(FixturePath("truncated_in_tag.ofx"), "QFX", "m/d/y", nullptr,
                  truncated.View(), truncated.Load()),
        1);
    EXPECT_EQ(truncated[0].Reference(), "T-1");
}

// The reader is chosen by the extension argument, in any letter case, not by the file name: the
// ".bank" file is read as OFX for OFX, qfx, QBO and OFC. The same QIF file gives nothing as CSV,
// and a missing file gives 0. A folder throws TStatementFileError.
TEST(ParseStatementFile, ChoosesTheReaderByExtension)
{
    const QString ofx
        = WriteTempFile("s.bank", "<OFX><STMTRS><STMTTRN><TRNAMT>1</STMTTRN></STMTRS>");
    const QString qif = WriteTempFile("s.text", "!Type:Bank\nT5\n^\n");
    for (const char *extension : { "OFX", "qfx", "QBO", "OFC" }) {
        TReading reading;
        EXPECT_EQ(ParseStatementFile(ofx, extension, "m/d/y", nullptr, reading.View(), nullptr), 1)
            << extension;
    }
    TReading reading;
    EXPECT_EQ(ParseStatementFile(qif, "QIF", "m/d/y", nullptr, reading.View(), nullptr), 1);
    EXPECT_EQ(ParseStatementFile(qif, "CSV", "m/d/y", nullptr, reading.View(), nullptr), 0);
    EXPECT_EQ(
        ParseStatementFile(qif + ".missing", "QIF", "m/d/y", nullptr, reading.View(), nullptr), 0);
    EXPECT_THROW(
        ParseStatementFile(MakeTempFolder(), "OFX", "m/d/y", nullptr, reading.View(), nullptr),
        TStatementFileError);
}
