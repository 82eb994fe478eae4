// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ofx_parser.h"

#include "import/number_text.h"
#include "import/ofx_tags.h"
#include "import/text_decoding.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Reads up to two (or four) characters of a date text as a number; a missing
// or unreadable group counts as 0.
int ReadDateGroup(QStringView text, qsizetype from, qsizetype length)
{
    if (from >= text.size())
        return 0;
    bool ok = false;
    const int value = ReadInt(text.mid(from, length), &ok);
    return ok ? value : 0;
}

// Milliseconds from the fraction of a second, ".XXX", read as a number in the
// locale's format: 0 when it cannot be read, -1 when it is no fraction.
int ReadMilliseconds(QStringView fraction)
{
    bool plain = LocaleDecimalPoint() == u'.' && fraction.size() > 1;
    for (qsizetype i = 1; plain && i < fraction.size(); ++i)
        plain = fraction[i].unicode() >= u'0' && fraction[i].unicode() <= u'9';
    if (plain) { // the usual case, read without rounding errors
        int ms = 0;
        for (qsizetype i = 1; i <= 3; ++i)
            ms = ms * 10 + (i < fraction.size() ? fraction[i].unicode() - u'0' : 0);
        return ms;
    }
    const double ms = std::trunc(ReadLocaleNumber(fraction) * 1000);
    return (ms >= 0 && ms < 1000) ? static_cast<int>(ms) : -1;
}

// Local time for a universal time, in seconds east of Greenwich. The offset is
// kept per day, as it changes at most twice a year.
class TLocalOffsetCache {
public:
    TDateTime ToLocal(TDateTime universal)
    {
        const double day = std::floor(universal);
        if (!(day >= kFirstDay && day <= kLastDay))
            return universal; // no calendar date: leave it as it is
        if (day != FDay) {
            FDay = day;
            const int atStart = OffsetAt(day);
            const int atEnd = OffsetAt(day + 1 - 1.0 / kSecondsPerDay);
            FSteady = atStart == atEnd;
            FOffset = atStart;
        }
        const int offset = FSteady ? FOffset : OffsetAt(universal);
        return universal + offset / kSecondsPerDay;
    }

private:
    static constexpr double kFirstDay = -693593; // 1 January of year 1
    static constexpr double kLastDay = 2958465; // 31 December 9999

    static int OffsetAt(TDateTime universal)
    {
        const double seconds = std::floor((universal - 25569.0) * kSecondsPerDay); // 1970-01-01
#if defined(Q_OS_UNIX)
        // The C library's answer, without Qt's check of the zone files on every call.
        const time_t moment = static_cast<time_t>(seconds);
        tm local {};
        if (localtime_r(&moment, &local))
            return static_cast<int>(local.tm_gmtoff);
#endif
        return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds) * 1000, Qt::UTC)
            .toLocalTime()
            .offsetFromUtc();
    }

    double FDay = std::nan("");
    int FOffset = 0;
    bool FSteady = true;
};

// No value when the text is no valid date.
std::optional<TDateTime> ReadOFXDate(QStringView s, TLocalOffsetCache &offsets)
{
    const qsizetype bracket = s.indexOf(QLatin1Char('['));
    QStringView datePart = bracket >= 0 ? s.first(bracket) : s;

    int millisecond = 0;
    const qsizetype dot = datePart.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        millisecond = ReadMilliseconds(datePart.sliced(dot));
        datePart = datePart.first(dot);
    }
    const int year = ReadDateGroup(datePart, 0, 4);
    const int month = ReadDateGroup(datePart, 4, 2);
    const int day = ReadDateGroup(datePart, 6, 2);
    const int hour = ReadDateGroup(datePart, 8, 2);
    const int minute = ReadDateGroup(datePart, 10, 2);
    const int second = ReadDateGroup(datePart, 12, 2);
    if (year < 1 || year > 9999 || !IsValidDate(year, month, day) || hour < 0 || hour > 23
        || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0)
        return std::nullopt;

    TDateTime value = EncodeDateTime(year, month, day, hour, minute, second, millisecond);
    if (bracket < 0)
        return value;

    QStringView zone = s.sliced(bracket + 1);
    for (qsizetype i = 0; i < zone.size(); ++i) {
        if (zone[i] == QLatin1Char(':') || zone[i] == QLatin1Char(']')) {
            zone = zone.first(i);
            break;
        }
    }
    bool ok = false;
    const int hours = zone.toInt(&ok);
    if (ok && hours != 0)
        value -= hours / 24.0;
    return offsets.ToLocal(value);
}

// "&amp;" in any letter case becomes "&"; no other entity is decoded.
QString DecodeAmpersands(QStringView value)
{
    QString text = value.toString();
    text.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    return text;
}

// Only the payee and the notes decode "&amp;"; identifiers and numbers are kept as written.
bool DecodesAmpersands(TOFXTag tag) { return tag == TOFXTag::Name || tag == TOFXTag::Memo; }

constexpr QStringView kCdataStart = u"<![CDATA[";
constexpr QStringView kCdataEnd = u"]]>";

// The texts collected for the open transaction, in plain buffers: assigning
// one is a copy into memory it already has, without a call into Qt.
struct TOpenTransaction {
    std::u16string TransType;
    std::u16string Date;
    std::u16string TradeDate; // investment lines: used when there is no readable settlement date
    std::u16string Amount;
    std::u16string Reference;
    std::u16string Name;
    std::u16string Memo;
    std::u16string CheckNum;
    std::u16string SecurityID;
    std::u16string SecurityIDType;
    std::u16string UnitPrice;
    std::u16string Units;
    std::u16string Commission;
    std::u16string Fees;
    std::u16string Markup;
    QString InvestmentAction;

    // Empties every text but keeps their buffers for the next transaction.
    void Clear()
    {
        for (std::u16string *text :
            { &TransType, &Date, &TradeDate, &Amount, &Reference, &Name, &Memo, &CheckNum,
                &SecurityID, &SecurityIDType, &UnitPrice, &Units, &Commission, &Fees, &Markup })
            text->clear();
        InvestmentAction = QString();
    }
};

// Replaces a text in its own buffer, so that a field read for every
// transaction allocates nothing once the buffer is large enough.
void Assign(std::u16string &text, QStringView value)
{
    if (value.isEmpty())
        text.clear();
    else
        text.assign(value.utf16(), std::size_t(value.size()));
}

QStringView View(const std::u16string &text)
{
    return QStringView(text.data(), qsizetype(text.size()));
}

// One account of the file and the transactions read into it, in file order.
struct TFileAccount {
    std::shared_ptr<TParsedAccount> Account;
    std::vector<std::unique_ptr<TParsedTransaction>> Transactions;
};

class TOFXScanner {
public:
    TOFXScanner(TTextLines &lines, const QString &fileName, const TLoadCallback &loadCallback,
        const TImportItemCallback &viewCallback)
        : FLines(lines)
        , FFileName(QFileInfo(fileName).fileName())
        , FLoadCallback(loadCallback)
        , FViewCallback(viewCallback)
    {
    }

    int Run();

private:
    bool LinesRemain() const { return !FLines.AtEnd(); }
    bool BufferEmpty() const { return FPos >= FText.size(); }
    void Feed();
    void FindMarker();
    void AppendLine(QStringView line);
    void KeepRest();
    void DropScanned();
    void CutTag();
    void CutValue();
    void AppendPlainValue(QStringView plain);
    void FinishValue(qsizetype end);
    qsizetype FindLt() { return FindFrom(u'<', FNoLtBefore); }
    qsizetype FindGt() { return FindFrom(u'>', FNoGtBefore); }
    qsizetype FindFrom(char16_t c, qsizetype &noneBefore);

    // The rules for one tag; true when the same tag must be handled once more.
    bool ApplyTag(TOFXTag tag, QStringView value);
    void OpenStatement(TOFXTag tag);
    void CloseStatement();
    void SetAccountField(TOFXTag tag, QStringView value);
    void OpenTransaction(TOFXTag tag);
    void CompleteTransaction();
    void CollectField(TOFXTag tag, QStringView value);
    void DiscardEmptyCurrentAccount();
    void DeliverAll();

    TTextLines &FLines;
    const QString FFileName;
    const TLoadCallback &FLoadCallback;
    const TImportItemCallback &FViewCallback;

    // The text still to scan starts at FPos; no "<" (">") lies before FNoLtBefore
    // (FNoGtBefore), so a long run without one is never searched twice.
    QStringView FText; // the line read last, or FBuffer
    std::u16string FBuffer;
    qsizetype FPos = 0;
    qsizetype FNoLtBefore = 0;
    qsizetype FNoGtBefore = 0;
    bool FMarkerFound = false;
    bool FNeedInput = false;
    bool FEndOfText = false;

    TOFXTag FTag = TOFXTag::Unknown;
    bool FTagFound = false;
    QStringView FValue; // valid only within the pass that found it
    bool FValueFound = false;
    // The value when it cannot be a plain slice of the buffer: decoded, or
    // put together from CDATA sections and the text around them.
    QString FValueText;
    bool FValueBuilt = false;
    qsizetype FNoCdataEndBefore = 0; // as FNoLtBefore, for the end of a section

    bool FInStatement = false;
    bool FInTransaction = false;
    bool FInLedgerBalance = false;
    std::vector<TFileAccount> FAccounts;
    TFileAccount *FCurrent = nullptr;
    TOpenTransaction FOpen;
    int FCount = 0;
    TLocalOffsetCache FOffsets;
};

int TOFXScanner::Run()
{
    const TLoadEndReport endReport(FLoadCallback);
    ReportLoad(FLoadCallback, lmStart, 0);
    while (LinesRemain() || !BufferEmpty()) {
        if (!ReportLoad(FLoadCallback, lmProgress, FCount))
            break;
        Feed();
        if (!FTagFound)
            CutTag();
        if (FTagFound && !FValueFound)
            CutValue();
        if (FEndOfText)
            break;
        if (FTagFound && FValueFound) {
            while (ApplyTag(FTag, FValue)) { }
            FTagFound = FValueFound = false;
            FValue = QStringView();
            FValueText.truncate(0);
            FValueBuilt = false;
        }
    }
    DeliverAll();
    FCurrent = nullptr;
    FAccounts.clear();
    return FCount;
}

void TOFXScanner::Feed()
{
    if (!FMarkerFound) {
        FindMarker();
        return;
    }
    if (!FNeedInput)
        return;
    KeepRest();
    QStringView line;
    if (!FLines.Next(line))
        return;
    line = TrimBlanks(line);
    FNeedInput = false;
    if (FTagFound && !FValueFound && FNoLtBefore >= FText.size() && line.startsWith(u'<')
        && !(line.size() < 2 || line[1] == u'!')) {
        // An SGML value at the end of its line, ended by the next line's tag:
        // the value is what was kept, and the new line is scanned in place
        // instead of being copied after it.
        FinishValue(FText.size());
        FText = line;
        FPos = FNoLtBefore = FNoGtBefore = FNoCdataEndBefore = 0;
        return;
    }
    AppendLine(line);
}

// Skips the lines before the one whose first tag is <OFX>: the SGML header or
// the XML prolog. Processing instructions and declarations in front of it on
// the same line do not count as its first tag, so an XML file written on a
// single line is read too.
void TOFXScanner::FindMarker()
{
    QStringView line;
    while (FLines.Next(line)) {
        qsizetype lt = line.indexOf(QLatin1Char('<'));
        while (lt >= 0) {
            const qsizetype gt = line.indexOf(QLatin1Char('>'), lt + 1);
            if (gt < 0)
                break;
            const QStringView tag = line.sliced(lt, gt - lt + 1);
            if (tag.size() >= 2 && (tag[1] == QLatin1Char('?') || tag[1] == QLatin1Char('!'))) {
                lt = line.indexOf(QLatin1Char('<'), gt + 1);
                continue;
            }
            if (tag.compare(QLatin1String("<OFX>"), Qt::CaseInsensitive) == 0) {
                FMarkerFound = true;
                AppendLine(TrimBlanks(line.sliced(gt + 1)));
                return;
            }
            break;
        }
    }
}

// A line is scanned where the lines' reader holds it; only when a tag or a
// value goes on over the line end is the rest of it copied into FBuffer.
void TOFXScanner::AppendLine(QStringView line)
{
    if (BufferEmpty()) {
        FText = line;
        FPos = FNoLtBefore = FNoGtBefore = FNoCdataEndBefore = 0;
        return;
    }
    if (FPos > 4096 && std::size_t(FPos) * 2 > FBuffer.size()) {
        FBuffer.erase(0, std::size_t(FPos));
        DropScanned();
    }
    FBuffer.append(line.utf16(), std::size_t(line.size()));
    FText = View(FBuffer);
}

// The next line overwrites the one being scanned: what is left of it moves
// into FBuffer first.
void TOFXScanner::KeepRest()
{
    if (FText.utf16() == FBuffer.data())
        return;
    const QStringView rest = FText.sliced(std::min(FPos, FText.size()));
    FBuffer.assign(rest.utf16(), std::size_t(rest.size())); // keeps the allocation
    DropScanned();
    FText = View(FBuffer);
}

// The positions once the text before FPos is gone.
void TOFXScanner::DropScanned()
{
    FNoLtBefore = std::max<qsizetype>(0, FNoLtBefore - FPos);
    FNoGtBefore = std::max<qsizetype>(0, FNoGtBefore - FPos);
    FNoCdataEndBefore = std::max<qsizetype>(0, FNoCdataEndBefore - FPos);
    FPos = 0;
}

qsizetype TOFXScanner::FindFrom(char16_t c, qsizetype &noneBefore)
{
    // A plain search: Qt's takes a detour through its general string search.
    const char16_t *begin = FText.utf16();
    const char16_t *end = begin + FText.size();
    const char16_t *at = std::find(begin + std::max(FPos, noneBefore), end, c);
    noneBefore = at - begin;
    return at == end ? -1 : at - begin;
}

void TOFXScanner::CutTag()
{
    const qsizetype lt = FindLt();
    const qsizetype gt = lt >= 0 ? FindGt() : -1;
    if (gt >= 0 && gt < lt) {
        FPos = gt + 1; // a stray ">" before the next tag
        return;
    }
    if (gt > lt) {
        FTag = LookUpOFXTag(FText.sliced(lt, gt - lt + 1));
        FTagFound = true;
        FPos = gt + 1;
        return;
    }
    // Nothing that starts a tag, or a tag that goes on in the next line.
    FNeedInput = true;
    if (!LinesRemain()) {
        FPos = FText.size(); // the rest can be no tag: reading ends
        FEndOfText = true;
    }
}

// A value ends at the next "<" that starts no CDATA section. A section's text
// is taken as written, so a "<" or "&" in it is text, not markup; the section
// may go on over line ends and may be mixed with plain text.
void TOFXScanner::CutValue()
{
    for (;;) {
        const qsizetype lt = FindLt();
        if (lt < 0) {
            if (LinesRemain())
                FNeedInput = true;
            else
                FinishValue(FText.size());
            return;
        }
        const QStringView rest = FText.sliced(lt);
        const bool maybeCdata = rest.size() < 2 || rest[1] == u'!'; // cheap test first
        if (!maybeCdata || !rest.startsWith(kCdataStart)) {
            if (LinesRemain() && rest.size() < kCdataStart.size() && kCdataStart.startsWith(rest))
                FNeedInput = true; // perhaps a section's start cut by the line end
            else
                FinishValue(lt);
            return;
        }
        const qsizetype textStart = lt + kCdataStart.size();
        const qsizetype end = FText.indexOf(kCdataEnd, std::max(textStart, FNoCdataEndBefore));
        if (end < 0 && LinesRemain()) {
            FNoCdataEndBefore = std::max(textStart, FText.size() - (kCdataEnd.size() - 1));
            FNeedInput = true;
            return;
        }
        // A section left open runs to the end of the text.
        const qsizetype textEnd = end >= 0 ? end : FText.size();
        AppendPlainValue(FText.sliced(FPos, lt - FPos));
        FValueText += FText.sliced(textStart, textEnd - textStart);
        FValueBuilt = true;
        FPos = end >= 0 ? end + kCdataEnd.size() : FText.size();
    }
}

void TOFXScanner::AppendPlainValue(QStringView plain)
{
    if (DecodesAmpersands(FTag) && plain.contains(u'&'))
        FValueText += DecodeAmpersands(plain);
    else
        FValueText += plain;
}

void TOFXScanner::FinishValue(qsizetype end)
{
    const QStringView plain = FText.sliced(FPos, end - FPos);
    if (FValueBuilt || (DecodesAmpersands(FTag) && plain.contains(u'&'))) {
        AppendPlainValue(plain);
        FValue = TrimBlanks(FValueText);
    } else {
        FValue = TrimBlanks(plain); // the usual case: no copy
    }
    FPos = end;
    FValueFound = true;
}

bool TOFXScanner::ApplyTag(TOFXTag tag, QStringView value)
{
    if (IsOFXStatementStart(tag)) {
        if (FInStatement) {
            CloseStatement();
            return true;
        }
        OpenStatement(tag);
        return false;
    }
    if (!FInStatement) {
        DiscardEmptyCurrentAccount();
        return false;
    }
    if (IsOFXStatementEnd(tag)) {
        CloseStatement();
        return false;
    }
    if (IsOFXAccountTag(tag)) {
        SetAccountField(tag, value);
        return false;
    }
    if (IsOFXTransactionStart(tag)) {
        if (FInTransaction) {
            CompleteTransaction();
            return true;
        }
        OpenTransaction(tag);
        return false;
    }
    if (IsOFXTransactionEnd(tag)) {
        if (FInTransaction)
            CompleteTransaction();
        return false;
    }
    if (FInTransaction)
        CollectField(tag, value);
    return false;
}

void TOFXScanner::OpenStatement(TOFXTag tag)
{
    auto account = std::make_shared<TParsedAccount>(FFileName);
    switch (tag) {
    case TOFXTag::CCStmtRs:
        account->AccountType = patCreditCard;
        account->AccountRawType = QStringLiteral("Credit Card");
        break;
    case TOFXTag::InvStmtRs:
        account->AccountType = patInvestment;
        account->AccountRawType = QStringLiteral("Investment");
        break;
    default:
        account->AccountType = patBank;
        account->AccountRawType = QStringLiteral("Bank");
        break;
    }
    FAccounts.push_back(TFileAccount { std::move(account), {} });
    FCurrent = &FAccounts.back();
    FInStatement = true;
    FInLedgerBalance = false;
}

void TOFXScanner::CloseStatement()
{
    if (FInTransaction)
        CompleteTransaction();
    FInStatement = false;
    FInLedgerBalance = false;
}

void TOFXScanner::SetAccountField(TOFXTag tag, QStringView value)
{
    TParsedAccount &account = *FCurrent->Account;
    switch (tag) {
    case TOFXTag::AcctId:
        account.AccountID = value.toString();
        break;
    case TOFXTag::BankId:
        account.BankID = value.toString();
        break;
    case TOFXTag::IntuBid:
        account.IntuBID = value.toString();
        break;
    case TOFXTag::Org:
        account.FinancialOrganization = value.toString();
        break;
    case TOFXTag::Fid:
        account.FinancialOrganizationID = value.toString();
        break;
    case TOFXTag::AcctType:
        account.AccountName = value.toString();
        break;
    case TOFXTag::CurDef:
        account.Currency = value.toString();
        break;
    case TOFXTag::LedgerBal:
        FInLedgerBalance = true;
        break;
    case TOFXTag::AvailBal:
    case TOFXTag::LedgerBalEnd:
        FInLedgerBalance = false;
        break;
    case TOFXTag::BalAmt:
        if (FInLedgerBalance)
            account.RawBalance = WithLocaleDecimalPoint(value.toString());
        break;
    default: // the statement's start and end dates are not used
        break;
    }
}

void TOFXScanner::OpenTransaction(TOFXTag tag)
{
    FOpen.Clear();
    switch (tag) {
    case TOFXTag::InvBuy:
        FOpen.InvestmentAction = QStringLiteral("BUY");
        break;
    case TOFXTag::InvSell:
        FOpen.InvestmentAction = QStringLiteral("SELL");
        break;
    case TOFXTag::Income:
        FOpen.InvestmentAction = QStringLiteral("INCOME");
        break;
    case TOFXTag::Transfer:
        FOpen.InvestmentAction = QStringLiteral("TRANSFER");
        break;
    case TOFXTag::InvExpense:
        FOpen.InvestmentAction = QStringLiteral("EXPENSE");
        break;
    default:
        break;
    }
    FInTransaction = true;
}

void TOFXScanner::CompleteTransaction()
{
    FInTransaction = false;
    ++FCount;
    TParsedTransaction::TTexts texts;
    texts.Memo = View(FOpen.Memo);
    texts.Payee = View(FOpen.Name);
    texts.CheckNum = View(FOpen.CheckNum);
    texts.Reference = View(FOpen.Reference);
    texts.TransType = View(FOpen.TransType);
    auto t = TParsedTransaction::Create(FCurrent->Account, texts);
    t->SetRow(FCount);
    std::optional<TDateTime> date = ReadOFXDate(View(FOpen.Date), FOffsets);
    if (!date)
        date = ReadOFXDate(View(FOpen.TradeDate), FOffsets);
    t->SetDate(date ? *date : Today()); // asking for the date is slow: only when needed
    const double amount = TOFXParser::OFXStrToAmount(View(FOpen.Amount));
    if (amount > 0)
        t->SetAmountIn(amount);
    else
        t->SetAmountOut(amount < 0 ? -amount : 0.0);
    t->SetInvestmentAction(FOpen.InvestmentAction);
    t->SetSecurityName(View(FOpen.SecurityIDType).toString());
    t->SetSecurityID(View(FOpen.SecurityID).toString());
    if (!FOpen.UnitPrice.empty())
        t->SetPrice(TOFXParser::OFXStrToAmount(View(FOpen.UnitPrice)));
    if (!FOpen.Commission.empty())
        t->SetCommission(TOFXParser::OFXStrToAmount(View(FOpen.Commission)));
    if (!FOpen.Units.empty())
        t->SetQuantity(TOFXParser::OFXStrToAmount(View(FOpen.Units)));
    if (!FOpen.Fees.empty())
        t->SetFees(TOFXParser::OFXStrToAmount(View(FOpen.Fees)));
    if (!FOpen.Markup.empty())
        t->SetMarkup(TOFXParser::OFXStrToAmount(View(FOpen.Markup)));
    FCurrent->Transactions.push_back(std::move(t));
    FOpen.Clear();
}

void TOFXScanner::CollectField(TOFXTag tag, QStringView value)
{
    switch (tag) {
    case TOFXTag::TrnType:
        Assign(FOpen.TransType, value);
        break;
    case TOFXTag::DtPosted:
    case TOFXTag::DtSettle:
        Assign(FOpen.Date, value);
        break;
    case TOFXTag::DtTrade:
        Assign(FOpen.TradeDate, value);
        break;
    case TOFXTag::TrnAmt:
    case TOFXTag::Total:
        Assign(FOpen.Amount, value);
        break;
    case TOFXTag::FitId:
        Assign(FOpen.Reference, value);
        break;
    case TOFXTag::Name:
        Assign(FOpen.Name, value);
        break;
    case TOFXTag::Memo:
        Assign(FOpen.Memo, value);
        break;
    case TOFXTag::CheckNum:
        Assign(FOpen.CheckNum, value);
        break;
    case TOFXTag::UniqueId:
        Assign(FOpen.SecurityID, value);
        break;
    case TOFXTag::UniqueIdType:
        Assign(FOpen.SecurityIDType, value);
        break;
    case TOFXTag::Units:
        Assign(FOpen.Units, value);
        break;
    case TOFXTag::UnitPrice:
        Assign(FOpen.UnitPrice, value);
        break;
    case TOFXTag::Markup:
        Assign(FOpen.Markup, value);
        break;
    case TOFXTag::Commission:
        Assign(FOpen.Commission, value);
        break;
    case TOFXTag::Fees:
        Assign(FOpen.Fees, value);
        break;
    default:
        break;
    }
}

void TOFXScanner::DiscardEmptyCurrentAccount()
{
    if (!FCurrent || !FCurrent->Transactions.empty())
        return;
    FAccounts.pop_back(); // the current account is always the last one
    FCurrent = nullptr;
}

void TOFXScanner::DeliverAll()
{
    for (TFileAccount &entry : FAccounts) {
        entry.Account->ApplyBalance();
        for (std::unique_ptr<TParsedTransaction> &t : entry.Transactions)
            DeliverTransaction(FViewCallback, std::move(t));
        entry.Transactions.clear();
    }
}

} // namespace

int TOFXParser::ParseFile(const QString &fileName, const TLoadCallback &loadCallback,
    const TImportItemCallback &viewCallback)
{
    TTextLines lines = TTextLines::FromFile(fileName);
    return ParseLines(lines, fileName, loadCallback, viewCallback);
}

int TOFXParser::ParseStrings(const QStringList &list, const QString &fileName,
    const TLoadCallback &loadCallback, const TImportItemCallback &viewCallback)
{
    TTextLines lines = TTextLines::FromList(list);
    return ParseLines(lines, fileName, loadCallback, viewCallback);
}

int TOFXParser::ParseLines(TTextLines &lines, const QString &fileName,
    const TLoadCallback &loadCallback, const TImportItemCallback &viewCallback)
{
    const TNumberFormatPin numbers;
    TOFXScanner scanner(lines, fileName, loadCallback, viewCallback);
    return scanner.Run();
}

TDateTime TOFXParser::OFXStrToDate(QStringView s)
{
    TLocalOffsetCache offsets;
    const std::optional<TDateTime> date = ReadOFXDate(s, offsets);
    return date ? *date : Today();
}

double TOFXParser::OFXStrToAmount(QStringView s)
{
    if (!s.contains(QLatin1Char(',')) && LocaleDecimalPoint() == u'.')
        return ReadLocaleNumber(s);
    QString text = s.toString();
    // Statements may write the decimal point as a comma ("-200,00"). A single
    // comma without a dot is that decimal comma; otherwise commas group
    // thousands ("1,234.56", "1,234,567").
    if (text.count(QLatin1Char(',')) == 1 && !text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    else
        text.remove(QLatin1Char(','));
    return ReadLocaleNumber(WithLocaleDecimalPoint(std::move(text)));
}
