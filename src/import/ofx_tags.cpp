// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ofx_tags.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct TTagName {
    std::string_view Text;
    TOFXTag Tag;
};

constexpr TTagName kTags[] = {
    { "</CCSTMTRS>", TOFXTag::CCStmtRsEnd },
    { "</INCOME>", TOFXTag::IncomeEnd },
    { "</INVBUY>", TOFXTag::InvBuyEnd },
    { "</INVEXPENSE>", TOFXTag::InvExpenseEnd },
    { "</INVSELL>", TOFXTag::InvSellEnd },
    { "</INVSTMTRS>", TOFXTag::InvStmtRsEnd },
    { "</LEDGERBAL>", TOFXTag::LedgerBalEnd },
    { "</STMTRS>", TOFXTag::StmtRsEnd },
    { "</STMTTRN>", TOFXTag::StmtTrnEnd },
    { "</TRANSFER>", TOFXTag::TransferEnd },
    { "<ACCTID>", TOFXTag::AcctId },
    { "<ACCTTYPE>", TOFXTag::AcctType },
    { "<AVAILBAL>", TOFXTag::AvailBal },
    { "<BALAMT>", TOFXTag::BalAmt },
    { "<BANKID>", TOFXTag::BankId },
    { "<CCSTMTRS>", TOFXTag::CCStmtRs },
    { "<CHECKNUM>", TOFXTag::CheckNum },
    { "<COMMISSION>", TOFXTag::Commission },
    { "<CURDEF>", TOFXTag::CurDef },
    { "<DTEND>", TOFXTag::DtEnd },
    { "<DTPOSTED>", TOFXTag::DtPosted },
    { "<DTSETTLE>", TOFXTag::DtSettle },
    { "<DTSTART>", TOFXTag::DtStart },
    { "<DTTRADE>", TOFXTag::DtTrade },
    { "<FEES>", TOFXTag::Fees },
    { "<FID>", TOFXTag::Fid },
    { "<FITID>", TOFXTag::FitId },
    { "<INCOME>", TOFXTag::Income },
    { "<INTU.BID>", TOFXTag::IntuBid },
    { "<INVBUY>", TOFXTag::InvBuy },
    { "<INVEXPENSE>", TOFXTag::InvExpense },
    { "<INVSELL>", TOFXTag::InvSell },
    { "<INVSTMTRS>", TOFXTag::InvStmtRs },
    { "<LEDGERBAL>", TOFXTag::LedgerBal },
    { "<MARKUP>", TOFXTag::Markup },
    { "<MEMO>", TOFXTag::Memo },
    { "<NAME>", TOFXTag::Name },
    { "<ORG>", TOFXTag::Org },
    { "<STMTRS>", TOFXTag::StmtRs },
    { "<STMTTRN>", TOFXTag::StmtTrn },
    { "<TOTAL>", TOFXTag::Total },
    { "<TRANSFER>", TOFXTag::Transfer },
    { "<TRNAMT>", TOFXTag::TrnAmt },
    { "<TRNTYPE>", TOFXTag::TrnType },
    { "<UNIQUEID>", TOFXTag::UniqueId },
    { "<UNIQUEIDTYPE>", TOFXTag::UniqueIdType },
    { "<UNITPRICE>", TOFXTag::UnitPrice },
    { "<UNITS>", TOFXTag::Units },
};

constexpr size_t kLongestTag = 16;

constexpr bool IsSorted()
{
    for (size_t i = 1; i < std::size(kTags); ++i) {
        if (!(kTags[i - 1].Text < kTags[i].Text))
            return false;
    }
    return true;
}
static_assert(IsSorted(), "the tag table must stay sorted for the binary search");

} // namespace

TOFXTag LookUpOFXTag(QStringView text)
{
    if (text.size() > static_cast<qsizetype>(kLongestTag))
        return TOFXTag::Unknown;
    std::array<char, kLongestTag> upper {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7F)
            return TOFXTag::Unknown; // every known tag is plain ASCII
        upper[static_cast<size_t>(i)]
            = (c >= u'a' && c <= u'z') ? static_cast<char>(c - u'a' + u'A') : static_cast<char>(c);
    }
    const std::string_view key(upper.data(), static_cast<size_t>(text.size()));
    const auto found = std::lower_bound(std::begin(kTags), std::end(kTags), key,
        [](const TTagName &a, std::string_view b) { return a.Text < b; });
    return (found != std::end(kTags) && found->Text == key) ? found->Tag : TOFXTag::Unknown;
}
