// SPDX-License-Identifier: GPL-3.0-or-later
// What the statement readers make of a file: accounts and the transactions
// read into them. Raw texts from the file sit beside the decoded values.
//
// Lifetimes: a transaction belongs to whoever holds it (the reader, then the
// receiver of the import callback, in the end a budget TTransaction). An
// account is shared by its transactions and by the reader that fills it, so it
// lives exactly as long as it has transactions or is being read into, and a
// reader dropping a transaction never leaves it with a dangling account.
#pragma once

#include "base/date_time.h"
#include "import/packed_texts.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class TParsedAccount;

// Account kind codes.
constexpr std::uint8_t patNone = 0;
constexpr std::uint8_t patBank = 1;
constexpr std::uint8_t patCreditCard = 2;
constexpr std::uint8_t patCash = 3;
constexpr std::uint8_t patInvestment = 4;
constexpr std::uint8_t patOtherAsset = 5;
constexpr std::uint8_t patOtherLiability = 6;

class TParsedTransaction {
public:
    // The transaction joins anAccount's list when one is given.
    explicit TParsedTransaction(std::shared_ptr<TParsedAccount> anAccount = nullptr);
    ~TParsedTransaction();
    TParsedTransaction(const TParsedTransaction &) = delete;
    TParsedTransaction &operator=(const TParsedTransaction &) = delete;

    int Row() const { return FRow; }
    int Id() const { return FId; }
    TDateTime Date() const { return FDate; }
    int TransactionType() const { return FTransactionType; }
    double AmountIn() const { return FAmountIn; }
    double AmountOut() const { return FAmountOut; }
    int Category() const { return FCategory; }
    QString RawCategory() const { return FTexts.Get(txRawCategory); }
    QString Memo() const { return FTexts.Get(txMemo); }
    QString Payee() const { return FTexts.Get(txPayee); }
    QString Reference() const { return FTexts.Get(txReference); }
    QString CheckNum() const { return FTexts.Get(txCheckNum); }
    QString TransType() const { return FTexts.Get(txTransType); }
    int AlreadyAdded() const { return FAlreadyAdded; }
    double Balance() const { return FBalance; }
    const QString &Address() const { return DetailsOrNone().Address; }
    QString Cleared() const { return FTexts.Get(txCleared); }
    const QString &Reimbursed() const { return DetailsOrNone().Reimbursed; }
    const QString &InvestmentAction() const { return DetailsOrNone().InvestmentAction; }
    const QString &SecurityName() const { return DetailsOrNone().SecurityName; }
    const QString &SecurityID() const { return DetailsOrNone().SecurityID; }
    double Price() const { return DetailsOrNone().Price; }
    double Quantity() const { return DetailsOrNone().Quantity; }
    double Commission() const { return DetailsOrNone().Commission; }
    double AmountTransferred() const { return DetailsOrNone().AmountTransferred; }
    bool SplitPart() const { return FSplitPart; }
    bool SplitParent() const { return FSplitParent; }
    double SplitAmount() const { return DetailsOrNone().SplitAmount; }
    double Fees() const { return DetailsOrNone().Fees; }
    double Markup() const { return DetailsOrNone().Markup; }
    bool isTouched() const { return FTouched; }

    // Every setter marks the transaction touched; nothing clears the mark.
    void SetRow(int value);
    void SetId(int value);
    // Also widens the account's date range; day 0 never counts for it.
    void SetDate(TDateTime value);
    void SetTransactionType(int value);
    void SetAmountIn(double value);
    void SetAmountOut(double value);
    void SetCategory(int value);
    void SetRawCategory(QAnyStringView value);
    void SetMemo(QAnyStringView value);
    void SetPayee(QAnyStringView value);
    void SetReference(QAnyStringView value);
    void SetCheckNum(QAnyStringView value);
    void SetTransType(QAnyStringView value);
    // The texts a reader collects for a row, stored together in one go; each
    // one left out becomes empty.
    struct TTexts {
        QAnyStringView RawCategory;
        QAnyStringView Memo;
        QAnyStringView Payee;
        QAnyStringView Reference;
        QAnyStringView CheckNum;
        QAnyStringView TransType;
        QAnyStringView Cleared;
    };
    void SetTexts(const TTexts &texts);
    // A transaction holding texts (as SetTexts) in its own allocation: one
    // allocation a row instead of two. A text set later moves them out.
    static std::unique_ptr<TParsedTransaction> Create(
        std::shared_ptr<TParsedAccount> anAccount, const TTexts &texts);
    // Rows come from row_blocks (see there why); Create allocates more than the class.
    static void *operator new(std::size_t size);
    static void operator delete(void *memory) noexcept;
    void SetAlreadyAdded(int value);
    void SetBalance(double value);
    void SetAddress(const QString &value);
    // Address lines are joined without a separator; appending in place keeps
    // a record with thousands of them linear.
    void AppendAddress(QStringView line);
    void SetCleared(QAnyStringView value);
    void SetReimbursed(const QString &value);
    void SetInvestmentAction(const QString &value);
    void SetSecurityName(const QString &value);
    void SetSecurityID(const QString &value);
    void SetPrice(double value);
    void SetQuantity(double value);
    void SetCommission(double value);
    void SetAmountTransferred(double value);
    void SetSplitPart(bool value);
    void SetSplitParent(bool value);
    void SetSplitAmount(double value);
    void SetFees(double value);
    void SetMarkup(double value);

    // The parts of a split transaction, each a transaction of its own; the
    // QIF reader fills the list of the whole.
    std::vector<std::unique_ptr<TParsedTransaction>> &Split() { return Details().Split; }
    const std::vector<std::unique_ptr<TParsedTransaction>> &Split() const
    {
        return DetailsOrNone().Split;
    }

    double Amount() const { return FAmountIn - FAmountOut; }
    // "Category: Payee: Memo: Ch: 77", each part only when present.
    QString Notes() const;
    // "Payee: Memo".
    QString NotesWithoutCategory() const;

    // Pass-through to the account: empty, 0 or null without one.
    TParsedAccount *Account() const { return FAccount.get(); }
    const std::shared_ptr<TParsedAccount> &SharedAccount() const { return FAccount; }
    QString AccountName() const;
    std::uint8_t AccountType() const;
    QString AccountID() const;
    QString BankID() const;
    QString AccountRawType() const;
    QString Currency() const;
    QString FileName() const;
    QString IntuBID() const;
    QString FinancialOrganization() const;
    QString FinancialOrganizationID() const;
    double AccountBalance() const;

private:
    friend class TParsedAccount;

    // The values that only some files fill (investments, QIF details, splits)
    // live apart, made on first use, so that a plain bank line stays small.
    struct TDetails {
        QString RawDate; // spare, never filled
        QString Address;
        QString Reimbursed;
        QString InvestmentAction;
        QString SecurityName;
        QString SecurityID;
        double Price = 0;
        double Quantity = 0;
        double Commission = 0;
        double AmountTransferred = 0;
        double SplitAmount = 0;
        double Fees = 0;
        double Markup = 0;
        std::vector<std::unique_ptr<TParsedTransaction>> Split;
    };

    // The texts nearly every file fills, kept together.
    enum TText {
        txRawCategory,
        txMemo,
        txPayee,
        txReference,
        txCheckNum,
        txTransType,
        txCleared,
        txCount
    };

    void Touch() { FTouched = true; }
    void SetText(TText which, QAnyStringView value);
    // The texts that are not empty, joined by ": ".
    QString JoinPresent(std::initializer_list<TText> parts) const;
    TDetails &Details();
    const TDetails &DetailsOrNone() const;
    // Stores a detail; an empty or zero one needs no details of its own.
    template <typename T> void SetDetail(T TDetails::*field, const T &value);

    // Ordered so that a statement's many rows carry no padding.
    TDateTime FDate = 0;
    double FAmountIn = 0;
    double FAmountOut = 0;
    double FBalance = 0;
    std::shared_ptr<TParsedAccount> FAccount;
    std::unique_ptr<TDetails> FDetails;
    TPackedTexts<txCount> FTexts;
    int FRow = 0;
    int FId = 0;
    int FCategory = 0;
    int FTransactionType = 0;
    int FAlreadyAdded = 0;
    bool FTouched = false;
    bool FSplitPart = false;
    bool FSplitParent = false;

    // Neighbours in the account's list, so that leaving it costs nothing
    // even when thousands of rows are destroyed one by one.
    TParsedTransaction *FPrevInAccount = nullptr;
    TParsedTransaction *FNextInAccount = nullptr;
};

class TParsedAccount {
public:
    // Enters the process-wide account registry; leaves it when destroyed.
    explicit TParsedAccount(const QString &aFileName = QString());
    ~TParsedAccount();
    TParsedAccount(const TParsedAccount &) = delete;
    TParsedAccount &operator=(const TParsedAccount &) = delete;

    // Earliest and latest non-zero transaction date; 0 when there is none.
    TDateTime MinDate() const;
    TDateTime MaxDate() const;

    QString AccountName;
    QString BankID;
    QString AccountID;
    QString AccountRawType;
    std::uint8_t AccountType = patNone;
    QString Currency;
    // Closing balance as text, with the locale's decimal separator.
    QString RawBalance;
    double Balance = 0;
    QString FileName;
    QString IntuBID;
    QString FinancialOrganization;
    QString FinancialOrganizationID;

    // The account's transactions in file order (the list does not own them).
    std::vector<TParsedTransaction *> Transactions() const;
    int TransactionCount() const { return FCount; }
    bool HasTransactions() const { return FCount > 0; }

    // Reads RawBalance with the locale's number format into Balance (an
    // unreadable text keeps Balance), then gives every transaction, from the
    // last back to the first, the running balance after it.
    void ApplyBalance();

private:
    friend class TParsedTransaction;

    void AddTransaction(TParsedTransaction *transaction);
    void RemoveTransaction(TParsedTransaction *transaction);
    void WidenDateRange(TDateTime date);
    void RecomputeDateRange() const;

    TParsedTransaction *FFirst = nullptr;
    TParsedTransaction *FLast = nullptr;
    int FCount = 0;
    // The range is recomputed lazily after a removal, so that emptying a large
    // account stays linear.
    mutable TDateTime FMinDate = 0;
    mutable TDateTime FMaxDate = 0;
    mutable bool FDateRangeStale = false;
};

// Every live account, in order of creation.
std::vector<TParsedAccount *> RegisteredParsedAccounts();
int RegisteredParsedAccountCount();
