// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/parsed_statement.h"

#include "import/number_text.h"
#include "import/row_blocks.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace {

// Every live TParsedAccount, guarded by one mutex because accounts can be created and destroyed on
// any thread.
struct TAccountRegistry {
    std::mutex lock;
    std::vector<TParsedAccount *> accounts;
};

// Created on first call; the language makes concurrent first calls wait for it.
TAccountRegistry &Registry()
{
    static TAccountRegistry registry;
    return registry;
}

} // namespace

// ---------------------------------------------------------------------------
// TParsedTransaction

TParsedTransaction::TDetails &TParsedTransaction::Details()
{
    // Details are made on first write only, so rows that never touch an investment or QIF field
    // allocate nothing more.
    if (!FDetails)
        FDetails = std::make_unique<TDetails>();
    return *FDetails;
}

const TParsedTransaction::TDetails &TParsedTransaction::DetailsOrNone() const
{
    // One shared default value, so getters on a row without details return empty texts and zeros
    // without allocating.
    static const TDetails none;
    return FDetails ? *FDetails : none;
}

template <typename T> void TParsedTransaction::SetDetail(T TDetails::*field, const T &value)
{
    // A default value on a row without details is dropped: SetPrice(0) on a plain bank row
    // allocates nothing, while SetPrice(12.5) creates the details. The row is marked touched
    // either way.
    if (FDetails || value != T())
        Details().*field = value;
    Touch();
}

// Empty parts are skipped, so no separator doubles: category "Food", payee empty and memo "Lunch"
// give "Food: Lunch".
QString TParsedTransaction::JoinPresent(std::initializer_list<TText> parts) const
{
    QString result;
    for (const TText part : parts) {
        if (FTexts.IsEmpty(part))
            continue;
        if (!result.isEmpty())
            result += QLatin1String(": ");
        FTexts.AppendTo(part, result);
    }
    return result;
}

void TParsedTransaction::SetText(TText which, QAnyStringView value)
{
    // Set rebuilds the whole packed block. A block that Create placed inside the row is borrowed,
    // so it is left in place rather than freed, and a new owned block takes over.
    FTexts.Set(which, value);
    Touch();
}

// The transaction is appended to the account's list. Its date is still 0 here, so the account's
// date range does not change.
TParsedTransaction::TParsedTransaction(std::shared_ptr<TParsedAccount> anAccount)
    : FAccount(std::move(anAccount))
{
    if (FAccount)
        FAccount->AddTransaction(this);
}

// FAccount is destroyed only after this body, so the account is still alive while the transaction
// unlinks itself.
TParsedTransaction::~TParsedTransaction()
{
    if (FAccount)
        FAccount->RemoveTransaction(this);
}

void TParsedTransaction::SetRow(int value)
{
    FRow = value;
    Touch();
}

void TParsedTransaction::SetId(int value)
{
    FId = value;
    Touch();
}

void TParsedTransaction::SetDate(TDateTime value)
{
    FDate = value;
    Touch();
    // This only widens the range and never narrows it. A stale range ignores the call, because it
    // is rebuilt from every date when it is next read.
    if (FAccount)
        FAccount->WidenDateRange(value);
}

void TParsedTransaction::SetTransactionType(int value)
{
    FTransactionType = value;
    Touch();
}

void TParsedTransaction::SetAmountIn(double value)
{
    FAmountIn = value;
    Touch();
}

void TParsedTransaction::SetAmountOut(double value)
{
    FAmountOut = value;
    Touch();
}

void TParsedTransaction::SetCategory(int value)
{
    FCategory = value;
    Touch();
}

void TParsedTransaction::SetRawCategory(QAnyStringView value) { SetText(txRawCategory, value); }

void TParsedTransaction::SetMemo(QAnyStringView value) { SetText(txMemo, value); }

void TParsedTransaction::SetPayee(QAnyStringView value) { SetText(txPayee, value); }

void TParsedTransaction::SetReference(QAnyStringView value) { SetText(txReference, value); }

void TParsedTransaction::SetCheckNum(QAnyStringView value) { SetText(txCheckNum, value); }

void TParsedTransaction::SetTransType(QAnyStringView value) { SetText(txTransType, value); }

namespace {

// In the order of the texts' indexes.
std::array<QAnyStringView, 7> TextArray(const TParsedTransaction::TTexts &texts)
{
    // The order must match the TText enum, since PackedTexts stores each text at the index of its
    // position here.
    return { texts.RawCategory, texts.Memo, texts.Payee, texts.Reference, texts.CheckNum,
        texts.TransType, texts.Cleared };
}

} // namespace

void TParsedTransaction::SetTexts(const TTexts &texts)
{
    FTexts.SetAll(TextArray(texts));
    Touch();
}

// Create builds the object with global placement new, which bypasses this operator. Deleting
// through the unique_ptr still reaches operator delete below, which frees the object and its
// trailing texts as one block.
void *TParsedTransaction::operator new(std::size_t size) { return row_blocks::Allocate(size); }

void TParsedTransaction::operator delete(void *memory) noexcept { row_blocks::Free(memory); }

std::unique_ptr<TParsedTransaction> TParsedTransaction::Create(
    std::shared_ptr<TParsedAccount> anAccount, const TTexts &texts)
{
    // This keeps the size of TextArray and the TText count in step.
    static_assert(txCount == 7);
    const TPackedTexts<txCount>::TPlan plan(TextArray(texts));
    // The texts' block starts right after the object, so the object's size must keep the block's
    // uint32 header aligned.
    constexpr std::size_t size = sizeof(TParsedTransaction);
    static_assert(size % alignof(std::uint32_t) == 0);
    // The object and its packed texts share one allocation of plan.Bytes extra; with every text
    // empty, plan.Bytes is 0.
    void *memory = row_blocks::Allocate(size + plan.Bytes);
    std::unique_ptr<TParsedTransaction> t;
    try {
        // Until reset succeeds nothing owns the memory, so a throwing constructor must free it
        // here before rethrowing.
        t.reset(::new (memory) TParsedTransaction(std::move(anAccount)));
    } catch (...) {
        row_blocks::Free(memory);
        throw;
    }
    // The constructed FTexts is still empty. Place copies the planned texts into the trailing
    // bytes and flags the block as borrowed, so Release never deletes it separately.
    t->FTexts.Place(plan, static_cast<char *>(memory) + size);
    t->Touch();
    return t;
}

void TParsedTransaction::SetAlreadyAdded(int value)
{
    FAlreadyAdded = value;
    Touch();
}

void TParsedTransaction::SetBalance(double value)
{
    FBalance = value;
    Touch();
}

void TParsedTransaction::SetAddress(const QString &value) { SetDetail(&TDetails::Address, value); }

// Details are allocated only for a non-empty line. An empty line still marks the row touched.
void TParsedTransaction::AppendAddress(QStringView line)
{
    if (!line.isEmpty())
        Details().Address.append(line);
    Touch();
}

void TParsedTransaction::SetCleared(QAnyStringView value) { SetText(txCleared, value); }

void TParsedTransaction::SetReimbursed(const QString &value)
{
    SetDetail(&TDetails::Reimbursed, value);
}

void TParsedTransaction::SetInvestmentAction(const QString &value)
{
    SetDetail(&TDetails::InvestmentAction, value);
}

void TParsedTransaction::SetSecurityName(const QString &value)
{
    SetDetail(&TDetails::SecurityName, value);
}

void TParsedTransaction::SetSecurityID(const QString &value)
{
    SetDetail(&TDetails::SecurityID, value);
}

void TParsedTransaction::SetPrice(double value) { SetDetail(&TDetails::Price, value); }

void TParsedTransaction::SetQuantity(double value) { SetDetail(&TDetails::Quantity, value); }

void TParsedTransaction::SetCommission(double value) { SetDetail(&TDetails::Commission, value); }

void TParsedTransaction::SetAmountTransferred(double value)
{
    SetDetail(&TDetails::AmountTransferred, value);
}

void TParsedTransaction::SetSplitPart(bool value)
{
    FSplitPart = value;
    Touch();
}

void TParsedTransaction::SetSplitParent(bool value)
{
    FSplitParent = value;
    Touch();
}

void TParsedTransaction::SetSplitAmount(double value) { SetDetail(&TDetails::SplitAmount, value); }

void TParsedTransaction::SetFees(double value) { SetDetail(&TDetails::Fees, value); }

void TParsedTransaction::SetMarkup(double value) { SetDetail(&TDetails::Markup, value); }

QString TParsedTransaction::Notes() const
{
    // The check number comes last with its own "Ch: " prefix: category "Food", memo "Lunch" and
    // check number "77" give "Food: Lunch: Ch: 77".
    QString notes = JoinPresent({ txRawCategory, txPayee, txMemo });
    if (!FTexts.IsEmpty(txCheckNum)) {
        if (!notes.isEmpty())
            notes += QLatin1String(": ");
        notes += QLatin1String("Ch: ");
        FTexts.AppendTo(txCheckNum, notes);
    }
    return notes;
}

QString TParsedTransaction::NotesWithoutCategory() const
{
    return JoinPresent({ txPayee, txMemo });
}

QString TParsedTransaction::AccountName() const
{
    if (!FAccount)
        return QString();
    // An account without a name is shown by its raw type.
    return FAccount->AccountName.isEmpty() ? FAccount->AccountRawType : FAccount->AccountName;
}

std::uint8_t TParsedTransaction::AccountType() const
{
    return FAccount ? FAccount->AccountType : patNone;
}

QString TParsedTransaction::AccountID() const { return FAccount ? FAccount->AccountID : QString(); }

QString TParsedTransaction::BankID() const { return FAccount ? FAccount->BankID : QString(); }

QString TParsedTransaction::AccountRawType() const
{
    return FAccount ? FAccount->AccountRawType : QString();
}

QString TParsedTransaction::Currency() const { return FAccount ? FAccount->Currency : QString(); }

QString TParsedTransaction::FileName() const { return FAccount ? FAccount->FileName : QString(); }

QString TParsedTransaction::IntuBID() const { return FAccount ? FAccount->IntuBID : QString(); }

QString TParsedTransaction::FinancialOrganization() const
{
    return FAccount ? FAccount->FinancialOrganization : QString();
}

QString TParsedTransaction::FinancialOrganizationID() const
{
    return FAccount ? FAccount->FinancialOrganizationID : QString();
}

double TParsedTransaction::AccountBalance() const { return FAccount ? FAccount->Balance : 0; }

// ---------------------------------------------------------------------------
// TParsedAccount

TParsedAccount::TParsedAccount(const QString &aFileName)
    : FileName(aFileName)
{
    // The account registers under the lock so that concurrent readers see a consistent list.
    TAccountRegistry &registry = Registry();
    const std::lock_guard guard(registry.lock);
    registry.accounts.push_back(this);
}

TParsedAccount::~TParsedAccount()
{
    // Transactions hold their account, so none is left in the list here.
    TAccountRegistry &registry = Registry();
    const std::lock_guard guard(registry.lock);
    auto &accounts = registry.accounts;
    // Searching from the back finds the newest entry first. std::next(found).base() turns the
    // reverse iterator into a forward iterator to the same element for erase.
    const auto found = std::find(accounts.rbegin(), accounts.rend(), this);
    if (found != accounts.rend())
        accounts.erase(std::next(found).base());
}

TDateTime TParsedAccount::MinDate() const
{
    // The cached range is stale only after a removal. The fields are mutable, so a const getter
    // can refresh them.
    if (FDateRangeStale)
        RecomputeDateRange();
    return FMinDate;
}

TDateTime TParsedAccount::MaxDate() const
{
    if (FDateRangeStale)
        RecomputeDateRange();
    return FMaxDate;
}

// This is a snapshot of plain pointers. Each pointer stays valid only while its owner keeps that
// transaction alive.
std::vector<TParsedTransaction *> TParsedAccount::Transactions() const
{
    std::vector<TParsedTransaction *> list;
    list.reserve(static_cast<size_t>(FCount));
    for (TParsedTransaction *t = FFirst; t; t = t->FNextInAccount)
        list.push_back(t);
    return list;
}

void TParsedAccount::ApplyBalance()
{
    bool ok = false;
    const double balance = ReadLocaleNumber(RawBalance, &ok);
    if (ok)
        Balance = balance;
    // The walk runs from the last row back, undoing each row's net amount. With a balance of 100,
    // a last row with 30 in shows 100, leaving 70; a previous row with 20 out shows 70, leaving
    // 90.
    double running = Balance;
    for (TParsedTransaction *t = FLast; t; t = t->FPrevInAccount) {
        t->SetBalance(running);
        running -= t->AmountIn() - t->AmountOut();
    }
}

// Appending at the tail costs the same regardless of account size and keeps the list in file
// order.
void TParsedAccount::AddTransaction(TParsedTransaction *transaction)
{
    transaction->FPrevInAccount = FLast;
    transaction->FNextInAccount = nullptr;
    if (FLast)
        FLast->FNextInAccount = transaction;
    else
        FFirst = transaction;
    FLast = transaction;
    ++FCount;
    WidenDateRange(transaction->Date());
}

void TParsedAccount::RemoveTransaction(TParsedTransaction *transaction)
{
    TParsedTransaction *prev = transaction->FPrevInAccount;
    TParsedTransaction *next = transaction->FNextInAccount;
    // A row with no predecessor that is not FFirst belongs to no list here, so it returns before
    // the links or count change.
    if (prev)
        prev->FNextInAccount = next;
    else if (FFirst == transaction)
        FFirst = next;
    else
        return; // not in this list
    if (next)
        next->FPrevInAccount = prev;
    else
        FLast = prev;
    // The links are cleared so that a second removal of the same row is refused by the check
    // above.
    transaction->FPrevInAccount = transaction->FNextInAccount = nullptr;
    --FCount;
    // A removal can shrink the range, and recomputing it on each removal would make emptying an
    // account quadratic, so the range is only marked for later.
    FDateRangeStale = true;
}

void TParsedAccount::WidenDateRange(TDateTime date)
{
    // A date of 0 means no date. With a range of 5 to 9, date 3 makes the minimum 3, and date 7
    // changes nothing.
    if (date == 0 || FDateRangeStale)
        return; // a stale range is recomputed from every date when read
    if (FMinDate == 0 || date < FMinDate)
        FMinDate = date;
    if (FMaxDate == 0 || date > FMaxDate)
        FMaxDate = date;
}

void TParsedAccount::RecomputeDateRange() const
{
    // The range is rebuilt from every remaining non-zero date. It stays 0 to 0 when there is none.
    FMinDate = 0;
    FMaxDate = 0;
    for (const TParsedTransaction *t = FFirst; t; t = t->FNextInAccount) {
        const TDateTime date = t->Date();
        if (date == 0)
            continue;
        if (FMinDate == 0 || date < FMinDate)
            FMinDate = date;
        if (FMaxDate == 0 || date > FMaxDate)
            FMaxDate = date;
    }
    FDateRangeStale = false;
}

std::vector<TParsedAccount *> RegisteredParsedAccounts()
{
    TAccountRegistry &registry = Registry();
    const std::lock_guard guard(registry.lock);
    // The list is returned as a copy made under the lock. The pointers in it do not keep their
    // accounts alive.
    return registry.accounts;
}

int RegisteredParsedAccountCount()
{
    TAccountRegistry &registry = Registry();
    const std::lock_guard guard(registry.lock);
    // The count is read under the same lock that guards every change to the list.
    return static_cast<int>(registry.accounts.size());
}
