// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/qif_parser.h"

#include "base/utilities.h"
#include "import/date_helper.h"
#include "import/number_text.h"
#include "import/text_decoding.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

struct TLineParts {
    QStringView Tag;
    char16_t TagChar = 0; // the tag as one character, 0 for an empty line
    // SubTag is set only for "!" and "M" lines that contain a colon; for any other line it stays
    // empty.
    QStringView SubTag;
    // Equals FullValue except on "!" and "M" lines with a colon, where it is the trimmed text
    // after the first colon.
    QStringView Value;
    QStringView FullValue;
};

// The parts are views into line, so they are valid only while the caller's text lives. Examples:
// "!Type:Bank" gives tag "!", subtag "Type", value "Bank"; "!Account" has no colon, so it gives an
// empty subtag and value "Account".
TLineParts SplitIntoParts(QStringView line)
{
    QStringView text = TrimBlanks(line);
    // One surrounding pair of quotes is removed after trimming. A lone leading quote is dropped
    // even when no closing quote follows.
    if (text.startsWith(QLatin1Char('"'))) {
        text = text.sliced(1);
        if (text.endsWith(QLatin1Char('"')))
            text.chop(1);
    }
    TLineParts parts;
    // An empty or blank line keeps TagChar 0, which matches no tag in the handlers, so such lines
    // are ignored.
    if (text.isEmpty())
        return parts;
    parts.Tag = text.first(1);
    parts.TagChar = text.front().unicode();
    parts.FullValue = text.sliced(1);
    parts.Value = parts.FullValue;
    if (parts.TagChar == u'!' || parts.TagChar == u'M') {
        const qsizetype colon = parts.FullValue.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            // For a memo "MInv 12: ABC", the subtag is "Inv 12", Value is "ABC" and FullValue
            // keeps "Inv 12: ABC".
            parts.SubTag = parts.FullValue.first(colon).trimmed();
            parts.Value = parts.FullValue.sliced(colon + 1).trimmed();
        }
    }
    return parts;
}

bool SameWord(QStringView text, const char *word)
{
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsSkippedList(QStringView type)
{
    // Compared case-insensitively, so "!Type:Cat" and "!Type:CAT" are both skipped.
    for (const char *list : { "CAT", "MEMORIZED", "CLASS", "TAG", "SECURITY", "PRICES", "BUDGET",
             "INVITEM", "TEMPLATE" }) {
        if (SameWord(type, list))
            return true;
    }
    return false;
}

// Kind code for a register type; -1 leaves the account's kind as it is.
int AccountKindOf(QStringView type)
{
    static const struct {
        const char *Type;
        int Kind;
    } kinds[] = { { "BANK", patBank }, { "CCARD", patCreditCard }, { "CASH", patCash },
        { "INVST", patInvestment }, { "OTH A", patOtherAsset }, { "OTH L", patOtherLiability } };
    // Type names must match whole words apart from case, so "Oth A" matches and "OthA" does not.
    for (const auto &kind : kinds) {
        if (SameWord(type, kind.Type))
            return kind.Kind;
    }
    return -1;
}

double ReadAmount(QStringView text)
{
    // A plain amount needs none of the general reader's clean-up and copy;
    // both read it alike.
    const bool plain
        = LocaleDecimalPoint() == u'.' && std::none_of(text.begin(), text.end(), [](QChar c) {
              // A bracketed negative, a currency sign or a thousands comma sends the text to the
              // general reader instead.
              return c == u'(' || c == u')' || c == u'$' || c == u'\u20AC' || c == u',';
          });
    const double value = plain ? ReadLocaleNumber(text) : ParseAmountText(text.toString());
    // An infinite or NaN result counts as 0, so no non-finite amount reaches a transaction.
    return std::isfinite(value) ? value : 0.0;
}

// A signed amount as money in or out.
void SetSignedAmount(TParsedTransaction &t, double amount)
{
    // At most one side is non-zero: -12.5 gives in 0 and out 12.5, and 0 gives 0 on both sides.
    t.SetAmountIn(amount > 0 ? amount : 0.0);
    t.SetAmountOut(amount < 0 ? -amount : 0.0);
}

// The texts of the record being read, stored into it in one go when the
// record ends; the buffers are kept from record to record.
struct TRecordTexts {
    QString RawCategory;
    QString Memo;
    QString Payee;
    QString Reference;
    QString CheckNum;
    QString Cleared;
    // Set turns this on; without any Set, StoreInto leaves the transaction's texts as they were.
    bool Given = false;

    void Set(QString &text, QStringView value)
    {
        text.truncate(0);
        text.append(value);
        Given = true;
    }
    void Clear()
    {
        for (QString *text : { &RawCategory, &Memo, &Payee, &Reference, &CheckNum, &Cleared })
            text->truncate(0);
        Given = false;
    }
    void StoreInto(TParsedTransaction &t)
    {
        // A record with no text lines does not overwrite the transaction's texts with empty ones.
        if (!Given)
            return;
        TParsedTransaction::TTexts texts;
        texts.RawCategory = RawCategory;
        texts.Memo = Memo;
        texts.Payee = Payee;
        texts.Reference = Reference;
        texts.CheckNum = CheckNum;
        texts.Cleared = Cleared;
        t.SetTexts(texts);
        Clear();
    }
};

class TQIFReader {
public:
    // The callbacks are held by reference, so they must outlive the reader; ParseLines keeps the
    // reader local to its own call.
    TQIFReader(TTextLines &lines, const QString &fileName, const TLoadCallback &loadCallback,
        const TImportItemCallback &viewCallback, const TImportResetCallback &resetCallback,
        const QString &dateFormat)
        : FLines(lines)
        , FFileName(QFileInfo(fileName).fileName())
        , FLoadCallback(loadCallback)
        , FViewCallback(viewCallback)
        , FResetCallback(resetCallback)
        , FDateFormat(dateFormat)
    {
    }

    int Run();

private:
    enum class TLineResult { Next, Restart };

    void StartReading();
    TLineResult HandleLine(QStringView line);
    void HandleHeader(const TLineParts &parts);
    void HandleAccountLine(const TLineParts &parts);
    TLineResult HandleRegisterLine(const TLineParts &parts);
    TLineResult ApplyDate(QStringView text);
    void StartSplitPart(QStringView category);
    void FinishRecord();
    void CompleteSplitParts(TParsedTransaction &whole);
    void DeliverCurrent();
    std::shared_ptr<TParsedAccount> NewAccount() const;

    TTextLines &FLines;
    const QString FFileName;
    const TLoadCallback &FLoadCallback;
    const TImportItemCallback &FViewCallback;
    const TImportResetCallback &FResetCallback;

    QString FDateFormat;
    // Unlike the rest of the state, this count survives StartReading, so the limit of two restarts
    // covers the whole parse.
    int FOrderChanges = 0;
    int FCount = 0;
    std::shared_ptr<TParsedAccount> FAccount;
    std::unique_ptr<TParsedTransaction> FCurrent;
    // The split part that "$" and "E" lines fill, held in FCurrent's list.
    TParsedTransaction *FPart = nullptr;
    TRecordTexts FTexts; // FCurrent's texts until it is finished
    // At most one of these three flags is true at a time: every header branch and StartReading set
    // them together.
    bool FSkipping = false;
    bool FInAccountBlock = false;
    bool FInRegister = false;
};

int TQIFReader::Run()
{
    const TLoadEndReport endReport(FLoadCallback);
    ReportLoad(FLoadCallback, lmStart, 0);
    StartReading();
    QStringView line;
    while (FLines.Next(line)) {
        // Progress is asked before each line with the count delivered so far. A false answer stops
        // the loop, but the pending record is still finished below.
        if (!ReportLoad(FLoadCallback, lmProgress, FCount))
            break;
        // A restart voids everything delivered so far. The reset callback runs first, then state
        // is cleared and the lines are read again from the start with the new date order.
        if (HandleLine(line) == TLineResult::Restart) {
            ReportReset(FResetCallback);
            StartReading();
            FLines.Rewind();
        }
    }
    // The last record may lack a closing "^"; it is delivered here.
    FinishRecord();
    // Releases the reader's hold on the last account; delivered transactions keep their own shared
    // references.
    FAccount.reset();
    return FCount;
}

// A fresh start from the first line; only the date order and the number of
// times it changed are kept.
void TQIFReader::StartReading()
{
    FPart = nullptr;
    FCurrent.reset();
    FTexts.Clear();
    FAccount.reset();
    FCount = 0;
    FSkipping = FInAccountBlock = FInRegister = false;
}

TQIFReader::TLineResult TQIFReader::HandleLine(QStringView line)
{
    const TLineParts parts = SplitIntoParts(line);
    // Headers are handled even while skipping a list, because only a header can end the skip.
    if (parts.TagChar == u'!') {
        HandleHeader(parts);
        return TLineResult::Next;
    }
    if (FSkipping)
        return TLineResult::Next;
    if (FInAccountBlock) {
        HandleAccountLine(parts);
        return TLineResult::Next;
    }
    if (FInRegister)
        return HandleRegisterLine(parts);
    return TLineResult::Next; // outside any section
}

void TQIFReader::HandleHeader(const TLineParts &parts)
{
    if ((SameWord(parts.SubTag, "OPTION") || SameWord(parts.SubTag, "CLEAR"))
        && SameWord(parts.Value, "AUTOSWITCH")) {
        // "!Option:AutoSwitch" and "!Clear:AutoSwitch" leave every section, so the lines that
        // follow are ignored until the next header.
        FSkipping = FInAccountBlock = FInRegister = false;
    } else if (parts.SubTag.isEmpty() && SameWord(parts.Value, "ACCOUNT")) {
        // FInAccountBlock is set only together with a fresh FAccount, so HandleAccountLine always
        // has an account to fill.
        FAccount = NewAccount(); // an account left without transactions goes with it
        FSkipping = FInRegister = false;
        FInAccountBlock = true;
    } else if (SameWord(parts.SubTag, "TYPE")) {
        FInAccountBlock = false;
        if (IsSkippedList(parts.Value)) {
            FSkipping = true;
            FInRegister = false;
            return;
        }
        // A "!Type" line after an account block keeps that account, so the name and ID read there
        // apply to this register.
        if (!FAccount)
            FAccount = NewAccount();
        FAccount->AccountRawType = parts.Value.toString();
        const int kind = AccountKindOf(parts.Value);
        if (kind >= 0)
            FAccount->AccountType = static_cast<std::uint8_t>(kind);
        FSkipping = false;
        FInRegister = true;
    }
}

void TQIFReader::HandleAccountLine(const TLineParts &parts)
{
    // Inside an account block, "N" is the name and "T" is the ID; "^" ends the block, and every
    // other tag is ignored.
    if (parts.TagChar == u'N')
        FAccount->AccountName = parts.Value.toString();
    else if (parts.TagChar == u'T')
        FAccount->AccountID = parts.Value.toString();
    else if (parts.TagChar == u'^')
        FInAccountBlock = false;
}

TQIFReader::TLineResult TQIFReader::HandleRegisterLine(const TLineParts &parts)
{
    // A register line may arrive before any header has created an account.
    if (!FAccount)
        FAccount = NewAccount();
    if (parts.TagChar == u'^') {
        FinishRecord();
        return TLineResult::Next;
    }
    // Any line but "^" opens a record, even an unknown letter; FinishRecord later drops it if
    // nothing touched it.
    if (!FCurrent)
        FCurrent = std::make_unique<TParsedTransaction>(FAccount);

    TParsedTransaction &t = *FCurrent;
    const auto value = [&parts] { return parts.Value.toString(); };
    switch (parts.TagChar) {
    case u'D':
        return ApplyDate(parts.Value);
    case u'M':
        // Memo takes the whole text and Reference the part after the colon; without a colon both
        // get the same text.
        FTexts.Set(FTexts.Memo, parts.FullValue);
        FTexts.Set(FTexts.Reference, parts.Value);
        break;
    case u'P':
        FTexts.Set(FTexts.Payee, parts.Value);
        break;
    case u'N':
        // The account kind comes from "!Type:Invst", so "N" means an investment action only in
        // such a register.
        if (FAccount->AccountType == patInvestment)
            t.SetInvestmentAction(value());
        else
            FTexts.Set(FTexts.CheckNum, parts.Value);
        break;
    case u'T':
        SetSignedAmount(t, ReadAmount(parts.Value));
        break;
    case u'A':
        t.AppendAddress(parts.Value);
        break;
    case u'L':
        FTexts.Set(FTexts.RawCategory, parts.Value);
        break;
    case u'C':
        FTexts.Set(FTexts.Cleared, parts.Value);
        break;
    case u'F':
        t.SetReimbursed(value());
        break;
    case u'Y':
        t.SetSecurityName(value());
        break;
    case u'I':
        t.SetPrice(ReadAmount(parts.Value));
        break;
    case u'Q':
        t.SetQuantity(ReadAmount(parts.Value));
        break;
    case u'O':
        t.SetCommission(ReadAmount(parts.Value));
        break;
    case u'S':
        StartSplitPart(parts.Value);
        break;
    // After an "S" line, "$" is the amount of the current split part; before one, it is the
    // whole's transferred amount.
    case u'$':
        if (FPart)
            FPart->SetSplitAmount(ReadAmount(parts.Value));
        else
            t.SetAmountTransferred(ReadAmount(parts.Value));
        break;
    case u'E':
        if (FPart) {
            FPart->SetMemo(value());
        } else {
            FTexts.Set(FTexts.Memo, parts.Value);
            FTexts.Set(FTexts.Reference, parts.Value);
        }
        break;
    default:
        break; // unknown letters leave the record untouched
    }
    return TLineResult::Next;
}

// The first two times a date fits only another order the file is read again
// from the start with that order; later changes just carry on.
TQIFReader::TLineResult TQIFReader::ApplyDate(QStringView text)
{
    TDateTime date = 0;
    QString fitted = FDateFormat;
    // FDateFormat is passed in through fitted, which may come back holding the order the date
    // actually fits. An unreadable date sets today's date instead.
    if (!TDateHelper::ConvertDate(text, date, fitted)) {
        FCurrent->SetDate(Today());
        return TLineResult::Next;
    }
    // A format that differs only in letter case counts as the same order.
    if (fitted != FDateFormat && fitted.compare(FDateFormat, Qt::CaseInsensitive) != 0) {
        FDateFormat = fitted;
        // Example: the first and second switches restart the read; on a third, the new order is
        // kept and this date is set without going back.
        if (++FOrderChanges <= 2)
            return TLineResult::Restart;
    }
    FCurrent->SetDate(date);
    return TLineResult::Next;
}

// "S" starts one part of a split; the record itself is the whole, and every
// line but "$" and "E" still goes to it.
void TQIFReader::StartSplitPart(QStringView category)
{
    // The part shares the whole's account.
    auto part = std::make_unique<TParsedTransaction>(FCurrent->SharedAccount());
    part->SetSplitPart(true);
    part->SetRawCategory(category.toString());
    // FPart points at the object the unique_ptr owns, so it stays valid when the vector moves its
    // unique_ptrs on growth.
    FPart = part.get();
    FCurrent->SetSplitParent(true);
    FCurrent->Split().push_back(std::move(part));
}

void TQIFReader::FinishRecord()
{
    // Texts are stored before the parts are completed, because CompleteSplitParts reads the
    // whole's memo, payee, reference and check number.
    if (FCurrent)
        FTexts.StoreInto(*FCurrent);
    FTexts.Clear();
    if (FCurrent && FCurrent->isTouched()) {
        CompleteSplitParts(*FCurrent);
        DeliverCurrent();
    }
    // Clearing FPart keeps a "$" or "E" line in the next record from reaching a part of this one.
    FPart = nullptr;
    FCurrent.reset();
}

// Each part becomes a transaction of its own: its amount, the whole's date,
// payee and check number, the whole's memo before its own, and the whole's
// reference with the part's number, so that a second import knows it. A part
// of 0.00 carries nothing and is dropped; a whole without an amount of its own
// is the sum of its parts.
void TQIFReader::CompleteSplitParts(TParsedTransaction &whole)
{
    if (std::as_const(whole).Split().empty()) {
        whole.SetSplitParent(false);
        return; // the usual record: no details made just to look
    }
    auto &parts = whole.Split();
    // Parts below 0.005 in size are dropped: 0.004 goes, 0.005 stays.
    std::erase_if(parts, [](const auto &part) { return std::abs(part->SplitAmount()) < 0.005; });
    if (parts.empty()) {
        whole.SetSplitParent(false);
        return;
    }
    // The marker some programs write as the whole's category names none.
    if (whole.RawCategory().compare(QLatin1String("--Split--"), Qt::CaseInsensitive) == 0)
        whole.SetRawCategory(QString());
    double sum = 0;
    for (const auto &part : parts)
        sum += part->SplitAmount();
    // Example: a whole with no amount and parts of 30 and -10 gets money in of 20.
    if (whole.Amount() == 0)
        SetSignedAmount(whole, sum);
    const QString reference = whole.Reference();
    int number = 0;
    // Parts are numbered after the drop, so the numbers have no gaps. For reference "R7" the parts
    // get "R7/1" and "R7/2", and whole memo "Shop" with part memo "milk" gives "Shop: milk".
    for (const auto &part : parts) {
        SetSignedAmount(*part, part->SplitAmount());
        part->SetDate(whole.Date());
        part->SetPayee(whole.Payee());
        part->SetCheckNum(whole.CheckNum());
        QStringList memo;
        for (const QString &text : { whole.Memo(), part->Memo() })
            if (!text.isEmpty())
                memo << text;
        part->SetMemo(memo.join(QStringLiteral(": ")));
        ++number;
        if (!reference.isEmpty())
            part->SetReference(reference + QLatin1Char('/') + QString::number(number));
    }
}

void TQIFReader::DeliverCurrent()
{
    ++FCount;
    // Row numbers start at 1 and rise with each delivered record; its split parts share the
    // whole's row.
    FCurrent->SetRow(FCount);
    for (const auto &part : std::as_const(*FCurrent).Split())
        part->SetRow(FCount);
    // Moving out leaves FCurrent empty; FinishRecord's reset then has nothing left to free.
    DeliverTransaction(FViewCallback, std::move(FCurrent));
}

std::shared_ptr<TParsedAccount> TQIFReader::NewAccount() const
{
    // The account carries the file's bare name without its directory, as set in the constructor.
    return std::make_shared<TParsedAccount>(FFileName);
}

} // namespace

TQIFTagValue TQIFParser::SplitLine(QStringView line)
{
    const TLineParts parts = SplitIntoParts(line);
    // Copies the views into owned strings, because the views point into the caller's line.
    return TQIFTagValue { parts.Tag.toString(), parts.SubTag.toString(), parts.Value.toString(),
        parts.FullValue.toString() };
}

int TQIFParser::ParseFile(const QString &fileName, const TLoadCallback &loadCallback,
    const TImportItemCallback &viewCallback, const TImportResetCallback &resetCallback,
    const QString &aDateFormat)
{
    TTextLines lines = TTextLines::FromFile(fileName);
    return ParseLines(lines, fileName, loadCallback, viewCallback, resetCallback, aDateFormat);
}

int TQIFParser::ParseStrings(const QStringList &list, const QString &fileName,
    const TLoadCallback &loadCallback, const TImportItemCallback &viewCallback,
    const TImportResetCallback &resetCallback, const QString &aDateFormat)
{
    TTextLines lines = TTextLines::FromList(list);
    return ParseLines(lines, fileName, loadCallback, viewCallback, resetCallback, aDateFormat);
}

int TQIFParser::ParseLines(TTextLines &lines, const QString &fileName,
    const TLoadCallback &loadCallback, const TImportItemCallback &viewCallback,
    const TImportResetCallback &resetCallback, const QString &aDateFormat)
{
    // numbers is declared before the reader, so it lives until the whole read has returned.
    const TNumberFormatPin numbers;
    TQIFReader reader(lines, fileName, loadCallback, viewCallback, resetCallback, aDateFormat);
    return reader.Run();
}
