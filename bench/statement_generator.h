// SPDX-License-Identifier: GPL-3.0-or-later
// Writes large bank statements with realistic content for the reader
// benchmarks: OFX in its SGML and XML forms, QIF and CSV, all with the same
// transactions. The same seed gives the same files.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>

#include <array>
#include <random>

namespace statement_generator {

// The two OFX forms differ only in their header and in whether leaf elements are closed.
enum class TFormat { OfxSgml, OfxXml, Qif, Csv };

// Both OFX forms map to the same extension.
inline const char *Extension(TFormat format)
{
    switch (format) {
    case TFormat::OfxSgml:
    case TFormat::OfxXml:
        return "ofx";
    case TFormat::Qif:
        return "qif";
    case TFormat::Csv:
        return "csv";
    }
    // Only reached for a value outside the enumerators.
    return "";
}

// One transaction before formatting. Cents is signed and negative for money out. CheckNum stays
// empty except for checks, and that decides whether the CHECKNUM and N lines are written.
struct TGeneratedTransaction {
    QDate Date;
    int Hour = 0;
    qint64 Cents = 0;
    QByteArray Type;
    QByteArray FitId;
    QByteArray Name;
    QByteArray Memo;
    QByteArray CheckNum;
    QByteArray Category;
};

// Transactions of a household account over the years: card payments at shops,
// standing orders, salary, checks.
class TTransactionSource {
public:
    // With the fixed default seed, every new source yields the same sequence. WriteStatement
    // relies on this to give each format the same transactions.
    explicit TTransactionSource(unsigned seed = 20240101)
        : FRandom(seed)
    {
    }

    // Draws from FRandom come in a fixed order, and their number varies by kind, so the result
    // depends on every earlier call. Only calling with indexes 0, 1, 2 in turn on a fresh source
    // reproduces a file.
    TGeneratedTransaction Next(int index)
    {
        static const std::array<const char *, 16> shops = { "CORNER SHOP 0142",
            "SUPERMARKET & SONS", "FUEL STATION A7", "ONLINE BOOKS LTD", "PHARMACY HIGH STREET",
            "CAFE AU LAIT", "HARDWARE DEPOT 12", "CINEMA CENTRAL", "TRAIN TICKETS", "BAKERY MILLER",
            "RESTAURANT LA TAVOLA", "GARDEN CENTRE", "MOBILE PHONE SERVICES", "SPORTS & OUTDOORS",
            "ELECTRONICS WORLD", "BUTCHER BROWN" };
        static const std::array<const char *, 8> categories = { "Groceries", "Fuel", "Books",
            "Health", "Dining", "Household", "Leisure", "Travel" };
        TGeneratedTransaction t;
        // Twelve transactions share a day: index 25 gives 25 / 12 = 2 days after the start.
        t.Date = QDate(2015, 1, 1).addDays(index / 12);
        // Hours run from 8 to 19.
        t.Hour = 8 + static_cast<int>(FRandom() % 12);
        // Multiplication and % bind before +, so index 2 gives 2015000000000 + 15838 and the id
        // "2015000015838-2". The "-index" suffix keeps every id distinct.
        t.FitId = QByteArray::number(2015000000000LL + index * 7919LL % 1000000007LL) + "-"
            + QByteArray::number(index);
        // Kinds 0–3 are credits, 4–9 checks, 10–19 direct debits and 20–99 card payments, roughly
        // 4, 6, 10 and 80 percent.
        const unsigned kind = FRandom() % 100;
        if (kind < 4) {
            t.Type = "CREDIT";
            t.Cents = 250000 + static_cast<qint64>(FRandom() % 50000);
            t.Name = "SALARY ACME WIDGETS INC";
            t.Memo = "MONTHLY PAY REF " + QByteArray::number(index);
            t.Category = "Salary";
        } else if (kind < 10) {
            t.Type = "CHECK";
            t.Cents = -static_cast<qint64>(2000 + FRandom() % 80000);
            // Check numbers run from 1000 to 9999 and repeat every 9000 transactions.
            t.CheckNum = QByteArray::number(1000 + index % 9000);
            t.Name = "CHECK " + t.CheckNum;
            t.Memo = "CHECK PAID";
            t.Category = "Household";
        } else if (kind < 20) {
            t.Type = "DIRECTDEBIT";
            t.Cents = -static_cast<qint64>(1500 + FRandom() % 150000);
            t.Name = "STANDING ORDER RENT";
            t.Memo = "RENT FLAT 3B MANDATE " + QByteArray::number(index % 97);
            t.Category = "Rent";
        } else {
            t.Type = "POS";
            t.Cents = -static_cast<qint64>(99 + FRandom() % 25000);
            t.Name = shops[FRandom() % shops.size()];
            // Day and month are not padded, so the third of January reads "3.1".
            t.Memo = "CARD 4412 " + QByteArray::number(t.Date.day()) + "."
                + QByteArray::number(t.Date.month()) + " CONTACTLESS";
            t.Category = categories[FRandom() % categories.size()];
        }
        return t;
    }

private:
    std::mt19937 FRandom;
};

// Works on the magnitude and puts the sign in front: -1205 gives "-12.05", 7 gives "0.07" and 0
// gives "0.00".
inline QByteArray Amount(qint64 cents)
{
    const qint64 whole = (cents < 0 ? -cents : cents) / 100;
    const qint64 part = (cents < 0 ? -cents : cents) % 100;
    return QByteArray(cents < 0 ? "-" : "") + QByteArray::number(whole) + "."
        + QByteArray::number(part).rightJustified(2, '0');
}

inline QByteArray OfxDate(const TGeneratedTransaction &t)
{
    // The date is followed by a two-digit hour, zero minutes and seconds, milliseconds and a fixed
    // zone suffix: hour 9 gives "...090000.000" plus the suffix.
    return t.Date.toString("yyyyMMdd").toLatin1()
        + QByteArray::number(t.Hour).rightJustified(2, '0') + "0000.000[-5:EST]";
}

inline QByteArray Escape(const QByteArray &text)
{
    // Only & is replaced. Two shop names contain &, while no generated name or memo holds < or >.
    QByteArray escaped = text;
    return escaped.replace("&", "&amp;");
}

inline QByteArray OfxTransaction(const TGeneratedTransaction &t, bool xml)
{
    // The SGML form leaves leaf elements open, while XML closes each one. The STMTTRN aggregate is
    // closed in both forms.
    auto element = [xml](const char *tag, const QByteArray &value) {
        QByteArray line = QByteArray("<") + tag + ">" + value;
        if (xml)
            line += QByteArray("</") + tag + ">";
        return line + "\r\n";
    };
    QByteArray out = "<STMTTRN>\r\n";
    out += element("TRNTYPE", t.Type);
    out += element("DTPOSTED", OfxDate(t));
    out += element("TRNAMT", Amount(t.Cents));
    out += element("FITID", t.FitId);
    // Only checks carry CHECKNUM.
    if (!t.CheckNum.isEmpty())
        out += element("CHECKNUM", t.CheckNum);
    // Escaping is applied to OFX only. QIF and CSV write names raw.
    out += element("NAME", Escape(t.Name));
    out += element("MEMO", Escape(t.Memo));
    return out + "</STMTTRN>\r\n";
}

inline QByteArray OfxHead(bool xml)
{
    // The SGML header is plain key:value lines ending in a blank line, while XML uses processing
    // instructions.
    QByteArray head = xml ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
                            "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" "
                            "OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\r\n"
                          : "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\n"
                            "ENCODING:USASCII\r\nCHARSET:1252\r\nCOMPRESSION:NONE\r\n"
                            "OLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n";
    auto element = [xml](const char *tag, const char *value) {
        return QByteArray("<") + tag + ">" + value + (xml ? QByteArray("</") + tag + ">" : "")
            + "\r\n";
    };
    // This leaves BANKTRANLIST open for the transactions. OfxTail closes it and every aggregate
    // opened here, in reverse order, so the two must stay paired.
    head += "<OFX>\r\n<SIGNONMSGSRSV1>\r\n<SONRS>\r\n<STATUS>\r\n" + element("CODE", "0")
        + element("SEVERITY", "INFO") + "</STATUS>\r\n"
        + element("DTSERVER", "20240131120000.000[-5:EST]") + element("LANGUAGE", "ENG")
        + "<FI>\r\n" + element("ORG", "Example Savings Bank") + element("FID", "10898")
        + "</FI>\r\n</SONRS>\r\n</SIGNONMSGSRSV1>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n"
        + element("TRNUID", "1") + "<STATUS>\r\n" + element("CODE", "0")
        + element("SEVERITY", "INFO") + "</STATUS>\r\n<STMTRS>\r\n" + element("CURDEF", "USD")
        + "<BANKACCTFROM>\r\n" + element("BANKID", "121000248") + element("ACCTID", "000012345678")
        + element("ACCTTYPE", "CHECKING") + "</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n"
        + element("DTSTART", "20150101") + element("DTEND", "20240131");
    return head;
}

inline QByteArray OfxTail(bool xml, qint64 balanceCents)
{
    // The ledger balance is the sum of all written amounts, passed in by WriteStatement.
    const QByteArray balance = Amount(balanceCents);
    auto element = [xml](const char *tag, const QByteArray &value) {
        return QByteArray("<") + tag + ">" + value + (xml ? QByteArray("</") + tag + ">" : "")
            + "\r\n";
    };
    return "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n" + element("BALAMT", balance)
        + element("DTASOF", "20240131") + "</LEDGERBAL>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n"
        + "</BANKMSGSRSV1>\r\n</OFX>\r\n";
}

inline QByteArray QifTransaction(const TGeneratedTransaction &t)
{
    // QIF records use one-letter field prefixes: D date, T amount, N number, P payee, M memo, L
    // category.
    QByteArray out = "D" + t.Date.toString("MM/dd/yyyy").toLatin1() + "\r\n";
    out += "T" + Amount(t.Cents) + "\r\n";
    if (!t.CheckNum.isEmpty())
        out += "N" + t.CheckNum + "\r\n";
    // The "^" line ends each record.
    out += "P" + t.Name + "\r\nM" + t.Memo + "\r\nL" + t.Category + "\r\nC*\r\n^\r\n";
    return out;
}

inline QByteArray Quoted(const QByteArray &text)
{
    QByteArray quoted = text;
    // Inner quotes are doubled, so AB"C becomes "AB""C".
    return "\"" + quoted.replace("\"", "\"\"") + "\"";
}

inline QByteArray CsvTransaction(const TGeneratedTransaction &t)
{
    // Columns follow the header in WriteStatement. A non-check leaves Check Number empty, giving
    // two commas in a row.
    return t.Date.toString("MM/dd/yyyy").toLatin1() + "," + Quoted(t.Name) + "," + Quoted(t.Memo)
        + "," + Amount(t.Cents) + "," + t.FitId + "," + t.CheckNum + "," + t.Category + "\r\n";
}

// Writes count transactions in the format to path; false when it cannot.
inline bool WriteStatement(const QString &path, TFormat format, int count)
{
    QFile file(path);
    // Truncate replaces any existing file. A failed open returns false with nothing written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A fresh source per call makes every format and every run carry identical transactions.
    TTransactionSource source;
    const bool xml = format == TFormat::OfxXml;
    QByteArray chunk;
    if (format == TFormat::OfxSgml || format == TFormat::OfxXml)
        chunk = OfxHead(xml);
    else if (format == TFormat::Qif)
        chunk = "!Type:Bank\r\n";
    else
        chunk = "Date,Description,Memo,Amount,Reference,Check Number,Category\r\n";
    // The balance is only used by the OFX tail.
    qint64 balance = 0;
    for (int i = 0; i < count; ++i) {
        const TGeneratedTransaction t = source.Next(i);
        balance += t.Cents;
        switch (format) {
        case TFormat::OfxSgml:
        case TFormat::OfxXml:
            chunk += OfxTransaction(t, xml);
            break;
        case TFormat::Qif:
            chunk += QifTransaction(t);
            break;
        case TFormat::Csv:
            chunk += CsvTransaction(t);
            break;
        }
        // The buffer is written out past 1 << 20 = 1048576 bytes, so memory stays bounded for
        // large counts.
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    // With count 0, OFX still gets a complete head and tail with balance "0.00", and CSV gets only
    // its header.
    if (format == TFormat::OfxSgml || format == TFormat::OfxXml)
        chunk += OfxTail(xml, balance);
    file.write(chunk);
    // Individual write results are not checked. The device's error state after the last write
    // decides the result.
    return file.error() == QFileDevice::NoError;
}

} // namespace statement_generator
