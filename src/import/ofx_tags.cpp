// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ofx_tags.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// One entry of kTags: a tag's exact upper-case text, with its angle brackets and any slash, and
// the tag it stands for.
struct TTagName {
    std::string_view Text;
    TOFXTag Tag;
};

// Each text is in upper case because LookUpOFXTag upper-cases its input before comparing. A
// closing tag has an entry of its own, separate from its opening tag.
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

// This is the byte width of a key. Each text in kTags must fit in it, since TagPlaces copies each
// one into a buffer of this size, and LookUpOFXTag turns away any longer input at once.
constexpr size_t kLongestTag = 16;

// A tag's name in upper case, zero-padded to 16 bytes and read as two words,
// so that a lookup compares integers instead of calling memcmp.
struct TTagKey {
    std::uint64_t High = 0;
    std::uint64_t Low = 0;
    bool operator==(const TTagKey &) const = default;
};

// The 16 bytes are read as two words in the machine's byte order. Table keys and lookup keys are
// built the same way, so that order never affects a match.
TTagKey KeyOf(const char (&text)[kLongestTag])
{
    TTagKey key;
    std::memcpy(&key.High, text, 8);
    std::memcpy(&key.Low, text + 8, 8);
    return key;
}

// A slot of the table. Unknown marks an empty slot, which is why no entry may map to Unknown.
struct TKeyedTag {
    TTagKey Key;
    TOFXTag Tag = TOFXTag::Unknown;
};

// The tags in an open-addressing table four times their number, made once:
// a lookup costs one hash and usually one comparison.
constexpr std::size_t kSlotBits = 8;
// Keeping the table at most a quarter full also leaves at least one empty slot. The endless probe
// loop in LookUpOFXTag needs one to stop on an unknown text.
static_assert(std::size(kTags) * 4 <= (std::size_t(1) << kSlotBits));

// Both words are mixed by two multiplications, and the top kSlotBits bits give a slot from 0 to
// 255.
std::size_t SlotOf(const TTagKey &key)
{
    const std::uint64_t mixed
        = (key.High ^ (key.Low * 0x9E3779B97F4A7C15ULL)) * 0xD6E8FEB86659FD93ULL;
    return std::size_t(mixed >> (64 - kSlotBits));
}

const std::array<TKeyedTag, std::size_t(1) << kSlotBits> &TagPlaces()
{
    // The table is built on the first call only. A taken slot sends the tag on to the next one,
    // wrapping from the last slot to slot 0.
    static const auto places = [] {
        std::array<TKeyedTag, std::size_t(1) << kSlotBits> table {};
        for (const TTagName &name : kTags) {
            char text[kLongestTag] = {};
            std::memcpy(text, name.Text.data(), name.Text.size());
            const TTagKey key = KeyOf(text);
            std::size_t slot = SlotOf(key);
            while (table[slot].Tag != TOFXTag::Unknown)
                slot = (slot + 1) % table.size();
            table[slot] = { key, name.Tag };
        }
        return table;
    }();
    return places;
}

} // namespace

TOFXTag LookUpOFXTag(QStringView text)
{
    if (text.size() > static_cast<qsizetype>(kLongestTag))
        return TOFXTag::Unknown;
    // Zero padding matches the padding TagPlaces gives each table text, so "<memo>" yields the
    // same key as the entry "<MEMO>".
    char upper[kLongestTag] = {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only ASCII letters are upper-cased. A NUL is refused because it would look the same as
        // the zero padding.
        const char16_t c = text[i].unicode();
        if (c == 0 || c > 0x7F)
            return TOFXTag::Unknown; // every known tag is plain ASCII
        upper[i]
            = (c >= u'a' && c <= u'z') ? static_cast<char>(c - u'a' + u'A') : static_cast<char>(c);
    }
    const TTagKey key = KeyOf(upper);
    const auto &places = TagPlaces();
    // The probe follows the same path the table was filled with. An empty slot means the text is
    // no known tag and yields Unknown; a matching key yields its tag.
    for (std::size_t slot = SlotOf(key);; slot = (slot + 1) % places.size()) {
        if (places[slot].Tag == TOFXTag::Unknown || places[slot].Key == key)
            return places[slot].Tag;
    }
}
