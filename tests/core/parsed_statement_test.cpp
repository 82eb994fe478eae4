// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/parsed_statement.h"

#include <QLocale>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

// Notes join the parts that are present with ": " in the order category, payee, memo, "Ch: " check
// number. NotesWithoutCategory keeps only payee and memo, so a check number alone leaves it empty.
TEST(ParsedTransaction, NotesJoinThePartsThatArePresent)
{
    struct Case {
        const char *category, *payee, *memo, *checkNum;
        const char *notes, *withoutCategory;
    };
    const Case cases[] = {
        { "Food", "Corner Shop", "Card 1234", "77", "Food: Corner Shop: Card 1234: Ch: 77",
            "Corner Shop: Card 1234" },
        { "", "", "Card 1234", "", "Card 1234", "Card 1234" },
        { "", "", "", "", "", "" },
        { "Food", "Shop", "", "", "Food: Shop", "Shop" },
        { "", "Landlord", "Rent", "", "Landlord: Rent", "Landlord: Rent" },
        { "", "Landlord", "", "", "Landlord", "Landlord" },
        { "", "", "", "77", "Ch: 77", "" },
        { "Food", "", "", "77", "Food: Ch: 77", "" },
    };
    for (const Case &c : cases) {
        TParsedTransaction t;
        t.SetRawCategory(c.category);
        t.SetPayee(c.payee);
        t.SetMemo(c.memo);
        t.SetCheckNum(c.checkNum);
        EXPECT_EQ(t.Notes(), c.notes) << c.notes;
        EXPECT_EQ(t.NotesWithoutCategory(), c.withoutCategory) << c.notes;
    }
}

TEST(ParsedTransaction, TextsKeepTheirValuesWhateverTheOrderAndCharacters)
{
    // The euro sign lies beyond Latin-1, so stored texts must survive characters outside one byte
    // each.
    const QString euro = QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC 5"); // beyond Latin-1
    TParsedTransaction t;
    t.SetMemo(QString::fromUtf8("na\xC3\xAFve"));
    t.SetReference(QStringLiteral("FIT-1"));
    t.SetPayee(euro);
    t.SetCleared(QStringLiteral("*"));
    // Setting an empty reference after "FIT-1" must clear it, not keep the earlier value.
    t.SetReference(QString());
    t.SetTransType(QStringLiteral("DEBIT"));
    t.SetCheckNum(QString(70000, QLatin1Char('7'))); // longer than 16 bits count

    EXPECT_EQ(t.Memo(), QString::fromUtf8("na\xC3\xAFve"));
    EXPECT_EQ(t.Payee(), euro);
    EXPECT_EQ(t.Reference(), QString());
    EXPECT_EQ(t.Cleared(), QStringLiteral("*"));
    EXPECT_EQ(t.TransType(), QStringLiteral("DEBIT"));
    EXPECT_EQ(t.CheckNum().size(), 70000);
    EXPECT_EQ(t.RawCategory(), QString());
    EXPECT_EQ(t.NotesWithoutCategory(), euro + QStringLiteral(": ") + t.Memo());

    // Every text setter is called through a member pointer with an empty string, after which only
    // the category can make Notes non-empty.
    for (auto set : { &TParsedTransaction::SetMemo, &TParsedTransaction::SetPayee,
             &TParsedTransaction::SetCleared, &TParsedTransaction::SetTransType,
             &TParsedTransaction::SetCheckNum })
        (t.*set)(QString());
    EXPECT_EQ(t.Notes(), QString());
    t.SetRawCategory(QStringLiteral("Food"));
    EXPECT_EQ(t.Notes(), QStringLiteral("Food"));

    // All at once, as the readers store them: a character beyond Latin-1 met
    // after plain texts, and UTF-8 bytes.
    TParsedTransaction all;
    // The three fields arrive as a UTF-16 literal, a QString and UTF-8 bytes, and SetTexts must
    // decode each to the same text.
    TParsedTransaction::TTexts texts;
    texts.Memo = u"plain";
    texts.Payee = euro;
    texts.Reference = "na\xC3\xAFve";
    all.SetTexts(texts);
    EXPECT_TRUE(all.isTouched());
    EXPECT_EQ(all.Memo(), QStringLiteral("plain"));
    EXPECT_EQ(all.Payee(), euro);
    EXPECT_EQ(all.Reference(), QString::fromUtf8("na\xC3\xAFve"));
    EXPECT_EQ(all.CheckNum(), QString());
    EXPECT_EQ(all.Notes(), euro + QStringLiteral(": plain"));
}

TEST(ParsedTransaction, EverySetterMarksTheTransactionTouched)
{
    TParsedTransaction fresh;
    EXPECT_FALSE(fresh.isTouched());
    EXPECT_EQ(fresh.Amount(), 0);

    TParsedTransaction withAmount;
    // Setting an amount of 0, the value it already had, still marks the transaction touched.
    withAmount.SetAmountOut(0);
    EXPECT_TRUE(withAmount.isTouched());
    TParsedTransaction withSplit;
    withSplit.SetSplitPart(false);
    EXPECT_TRUE(withSplit.isTouched());
}

TEST(ParsedTransaction, AccountValuesPassThroughAndAreEmptyWithoutAccount)
{
    TParsedTransaction lonely;
    EXPECT_EQ(lonely.AccountName(), "");
    EXPECT_EQ(lonely.AccountType(), patNone);
    EXPECT_EQ(lonely.AccountBalance(), 0);
    EXPECT_EQ(lonely.Account(), nullptr);

    auto account = std::make_shared<TParsedAccount>("card.ofx");
    account->AccountRawType = "Credit Card";
    account->AccountType = patCreditCard;
    account->AccountID = "4000-1";
    TParsedTransaction t(account);
    // With no account name, AccountName falls back to the raw kind. Naming the account later
    // changes what the transaction reports, because it reads the shared account each time.
    EXPECT_EQ(t.AccountName(), "Credit Card"); // no name: the raw kind
    account->AccountName = "Visa";
    EXPECT_EQ(t.AccountName(), "Visa");
    EXPECT_EQ(t.AccountType(), patCreditCard);
    EXPECT_EQ(t.AccountID(), "4000-1");
    EXPECT_EQ(t.FileName(), "card.ofx");
    // Being built with an account does not count as a change.
    EXPECT_FALSE(t.isTouched());
}

// One account shared by two transactions is registered once and lists both. Freeing the first
// leaves it listing only the second. Freeing the last frees the account and removes it from the
// registry.
TEST(ParsedAccount, LivesAsLongAsItHasTransactionsAndLeavesTheRegistry)
{
    const int before = RegisteredParsedAccountCount();
    auto first = std::make_unique<TParsedTransaction>(std::make_shared<TParsedAccount>("a.qif"));
    TParsedAccount *account = first->Account();
    auto second = std::make_unique<TParsedTransaction>(first->SharedAccount());
    EXPECT_EQ(RegisteredParsedAccountCount(), before + 1);
    EXPECT_EQ(account->TransactionCount(), 2);

    first.reset();
    EXPECT_EQ(RegisteredParsedAccountCount(), before + 1);
    ASSERT_EQ(account->Transactions(), std::vector<TParsedTransaction *> { second.get() });

    second.reset(); // the last one takes the account with it
    EXPECT_EQ(RegisteredParsedAccountCount(), before);
    const auto live = RegisteredParsedAccounts();
    EXPECT_EQ(std::find(live.begin(), live.end(), account), live.end());
}

TEST(ParsedAccount, DateRangeWidensWithDatesAndShrinksWhenTransactionsGo)
{
    auto account = std::make_shared<TParsedAccount>();
    auto early = std::make_unique<TParsedTransaction>(account);
    // An undated transaction keeps its date at 0, which never widens the range.
    TParsedTransaction undated(account); // day 0 never counts
    auto late = std::make_unique<TParsedTransaction>(account);
    early->SetDate(EncodeDate(2011, 3, 1));
    late->SetDate(EncodeDate(2011, 3, 31));
    EXPECT_EQ(account->MinDate(), EncodeDate(2011, 3, 1));
    EXPECT_EQ(account->MaxDate(), EncodeDate(2011, 3, 31));

    late.reset();
    // When the latest transaction goes, MaxDate shrinks to the remaining dated one, 1 March.
    EXPECT_EQ(account->MaxDate(), EncodeDate(2011, 3, 1));
    early.reset();
    EXPECT_EQ(account->MinDate(), 0);
    EXPECT_EQ(account->MaxDate(), 0);
    // Only the undated transaction is left, so the dates are 0 while the account still has
    // transactions.
    EXPECT_TRUE(account->HasTransactions());
}

TEST(ParsedAccount, ApplyBalanceGivesEachTransactionTheBalanceAfterIt)
{
    auto account = std::make_shared<TParsedAccount>();
    TParsedTransaction pay(account), earn(account), spend(account);
    pay.SetAmountOut(30);
    earn.SetAmountIn(100);
    spend.SetAmountOut(20);
    account->RawBalance = "150.5";
    // The closing balance belongs to the last transaction, and each earlier one gets the balance
    // before the next. Spend is 150.5. Earn is 150.5 + 20 = 170.5. Pay is 170.5 - 100 = 70.5.
    account->ApplyBalance();
    EXPECT_DOUBLE_EQ(account->Balance, 150.5);
    EXPECT_DOUBLE_EQ(spend.Balance(), 150.5);
    EXPECT_DOUBLE_EQ(earn.Balance(), 170.5);
    EXPECT_DOUBLE_EQ(pay.Balance(), 70.5);

    account->RawBalance = "n/a"; // unreadable: the balance stays
    account->ApplyBalance();
    EXPECT_DOUBLE_EQ(account->Balance, 150.5);
    account->RawBalance = "1,000.00"; // no thousands separators in a balance
    account->ApplyBalance();
    EXPECT_DOUBLE_EQ(account->Balance, 150.5);
}

// A thousand transactions are freed from the front at every other index. The account must keep the
// 500 left in their original order, rows 1, 3, 5 and so on.
TEST(ParsedAccount, EmptyingALargeAccountInAnyOrderKeepsTheListWhole)
{
    auto account = std::make_shared<TParsedAccount>();
    std::vector<std::unique_ptr<TParsedTransaction>> rows;
    for (int i = 0; i < 1000; ++i) {
        rows.push_back(std::make_unique<TParsedTransaction>(account));
        rows.back()->SetRow(i);
    }
    for (size_t i = 0; i < rows.size(); i += 2) // every other one, from the front
        rows[i].reset();
    const auto left = account->Transactions();
    ASSERT_EQ(left.size(), 500u);
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_EQ(left[i]->Row(), static_cast<int>(2 * i + 1));
    rows.clear();
    EXPECT_FALSE(account->HasTransactions());
}

TEST(ParsedTransaction, RowsMadeWithTheirTextsKeepThemWhereverTheyAreFreed)
{
    const QString wide = QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC 5"); // beyond Latin-1
    const QString latin1 = QString::fromUtf8("Caf\xC3\xA9");
    // At 1 << 20 characters this text is larger than a shared block, so it takes the path for a
    // row that needs a block of its own.
    const QString huge(1 << 20, QLatin1Char('x')); // a row larger than a shared block
    std::vector<std::unique_ptr<TParsedTransaction>> rows;
    // Made on a thread that ends before they are read and freed, and over
    // several blocks: a block given back too early shows as a use after free.
    std::thread maker([&] {
        for (int i = 0; i < 40000; ++i) {
            TParsedTransaction::TTexts texts;
            const QString number = QString::number(i);
            texts.Payee = number;
            // Every third memo holds the wide euro text and the rest plain Latin-1, so rows of
            // both widths mix in the same blocks.
            texts.Memo = i % 3 == 0 ? QStringView(wide) : QStringView(latin1);
            texts.CheckNum = "77"; // UTF-8
            rows.push_back(TParsedTransaction::Create(nullptr, texts));
        }
        TParsedTransaction::TTexts large;
        large.Memo = huge;
        rows.push_back(TParsedTransaction::Create(nullptr, large));
        // A row made from empty texts still counts as touched.
        rows.push_back(TParsedTransaction::Create(nullptr, {}));
    });
    maker.join();
    ASSERT_EQ(rows.size(), 40002u);
    EXPECT_EQ(rows[40000]->Memo(), huge);
    EXPECT_TRUE(rows[40001]->Notes().isEmpty());
    EXPECT_TRUE(rows[40001]->isTouched());
    // Freeing every even index frees the huge row at 40000 and half the small ones, while their
    // neighbours must still read back correctly.
    for (std::size_t i = 0; i < rows.size(); i += 2)
        rows[i].reset();
    for (std::size_t i = 1; i < 40000; i += 2) {
        TParsedTransaction &t = *rows[i];
        ASSERT_EQ(t.Payee(), QString::number(i));
        ASSERT_EQ(t.Memo(), i % 3 == 0 ? wide : latin1);
        ASSERT_EQ(t.CheckNum(), "77");
    }
    // A text set later leaves the others as they were.
    rows[3]->SetPayee(wide);
    rows[3]->SetCheckNum("");
    // Row 3's memo is the wide text since 3 is divisible by 3. Its payee is now wide too, and the
    // empty check number adds no "Ch:" part.
    EXPECT_EQ(rows[3]->Notes(), wide + ": " + wide);
    rows.clear();
}
