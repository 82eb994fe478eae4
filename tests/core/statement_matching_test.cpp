// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/settings_store.h"
#include "data/statement_matching.h"
#include "support/budget_fixture.h"

#include <gtest/gtest.h>

namespace {

// A statement row; a negative amount is money out.
TStatementRow row(const char *day, double amount, const char *notes, const char *reference = "")
{
    // A positive amount fills AmountIn and a negative one fills AmountOut with its absolute value;
    // zero leaves both at 0. Notes and RawNotes start equal, and every row carries the same
    // account.
    TStatementRow r;
    r.Date = IsoTextToDateTime(QLatin1String(day));
    r.AmountIn = amount > 0 ? amount : 0;
    r.AmountOut = amount < 0 ? -amount : 0;
    r.Notes = r.RawNotes = QString::fromUtf8(notes);
    r.Reference = QLatin1String(reference);
    r.Account = QStringLiteral("12345");
    return r;
}

class StatementMatching : public BudgetTest {
protected:
    // Writes a transaction straight into the table. The sign picks inflow or outflow and the
    // income or expense type, as in row(). A non-zero recurringItem goes into atid. Returns the
    // new tid, for comparison with StoredId.
    int store(const char *day, double amount, const char *notes, const QString &reference = {},
        int recurringItem = 0)
    {
        dm().dbConnection.Execute(
            QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, "
                           "notes, reference, atid) VALUES (:d, :i, :o, 0, :t, :n, :r, :a)"),
            { { QStringLiteral(":d"), QLatin1String(day) },
                { QStringLiteral(":i"), amount > 0 ? amount : 0.0 },
                { QStringLiteral(":o"), amount < 0 ? -amount : 0.0 },
                { QStringLiteral(":t"), amount > 0 ? ttIncome : ttExpense },
                { QStringLiteral(":n"), QString::fromUtf8(notes) },
                { QStringLiteral(":r"), reference }, { QStringLiteral(":a"), recurringItem } });
        return static_cast<int>(dm().dbConnection.LastInsertId());
    }
    std::vector<TStatementMatch> match(const std::vector<TStatementRow> &rows)
    {
        // The day window is read from storage on every call, so a setting written during a test
        // applies to the next match.
        return MatchStatementRows(dm(), rows, MatchWindowDays(dm().Storage()));
    }
};

TEST(MatchingNotes, IgnoreCaseBlanksSignsAndNumbers)
{
    // Letters are lowercased and kept together with digits that sit in a word with letters, as in
    // "a1b2". Blanks, signs and free-standing numbers such as "12/03" and the "4412" after "*" are
    // dropped.
    EXPECT_EQ(MatchingNotesKey(QStringLiteral("POS 12/03 Card*4412 A1B2 Café")),
        QStringLiteral("poscarda1b2café"));
    const struct {
        const char *a;
        const char *b;
        bool alike;
    } cases[] = {
        { "CARD 4412 COFFEE SHOP 12/03", "coffee shop", true },
        { "TESCO STORES 2041", "Tesco Stores 3310", true },
        { "AMAZON MKTPLACE", "AMAZON MKTPLACE PMTS GB", true }, // one file cuts the notes
        { "SAINSBURYS S/MKTS", "SAINSBURY'S SMKT", true }, { "", "", true },
        { "Coffee Shop", "Book Shop", false }, { "RENT MARCH", "ELECTRICITY", false },
        { "", "RENT", false },
        { "1234", "5678", true }, // nothing but numbers on both sides: no notes to tell
    };
    // In each alike pair with unequal keys, one key contains the other: "coffeeshop" within
    // "cardcoffeeshop", "sainsburyssmkt" within "sainsburyssmkts". "1234" and "5678" both reduce
    // to an empty key, and two empty keys count as alike, while an empty key against "rent" does
    // not.
    for (const auto &c : cases)
        EXPECT_EQ(NotesAlike(MatchingNotesKey(QString::fromUtf8(c.a)),
                      MatchingNotesKey(QString::fromUtf8(c.b))),
            c.alike)
            << c.a << " / " << c.b;
}

TEST_F(StatementMatching, PairsSameAmountAndDirectionWithinTheDaysAndSaysWhy)
{
    const int coffee = store("2024-03-10", -4.50, "COFFEE SHOP");
    // Stored by processing a recurring item: the item's notes, not the bank's.
    const int rent = store("2024-03-10", -750, "Rent", {}, 7);
    // The cases show a window of three days either side: the 7th pairs, the 6th and the 14th do
    // not. The amount must be equal to the cent and in the same direction. A plain transaction
    // also needs alike notes, while one made from a recurring item pairs on amount and days alone.
    // When its notes are alike anyway, the reason names the notes.
    const struct {
        TStatementRow row;
        int stored;
        const char *reason;
    } cases[] = {
        { row("2024-03-10", -4.50, "COFFEE SHOP"), coffee, "same amount, same day, notes alike" },
        { row("2024-03-11", -4.50, "Coffee Shop 4412"), coffee,
            "same amount, 1 day apart, notes alike" },
        { row("2024-03-07", -4.50, "COFFEE SHOP"), coffee,
            "same amount, 3 days apart, notes alike" },
        { row("2024-03-14", -4.50, "COFFEE SHOP"), 0, "" }, // 4 days apart
        { row("2024-03-06", -4.50, "COFFEE SHOP"), 0, "" },
        { row("2024-03-10", -4.60, "COFFEE SHOP"), 0, "" },
        { row("2024-03-10", 4.50, "COFFEE SHOP"), 0, "" }, // money in
        { row("2024-03-10", -4.50, "BOOK SHOP"), 0, "" },
        { row("2024-03-12", -750, "ACME PROPERTIES"), rent,
            "same amount, 2 days apart, recurring transaction" },
        { row("2024-03-10", -750, "ACME PROPERTIES"), rent,
            "same amount, same day, recurring transaction" },
        { row("2024-03-11", -750, "RENT MARCH"), rent, "same amount, 1 day apart, notes alike" },
        { row("2024-03-14", -750, "ACME PROPERTIES"), 0, "" },
        { row("2024-03-10", -751, "ACME PROPERTIES"), 0, "" },
        { row("2024-03-10", 750, "ACME PROPERTIES"), 0, "" },
    };
    for (const auto &c : cases) {
        // Each case is matched alone, so the single row gets exactly one result.
        const TStatementMatch m = match({ c.row }).front();
        EXPECT_EQ(m.Kind, c.stored ? TMatchKind::Likely : TMatchKind::None) << c.reason;
        EXPECT_EQ(m.StoredId, c.stored);
        EXPECT_EQ(m.Reason, QString::fromUtf8(c.reason));
    }
    // Matched describes the stored transaction the row paired with: its amount, its notes and its
    // date in short form, not those of the row.
    const TStatementMatch m = match({ row("2024-03-11", -4.50, "COFFEE") }).front();
    EXPECT_TRUE(m.Matched.contains(QStringLiteral("4.50"))) << m.Matched.toStdString();
    EXPECT_TRUE(m.Matched.contains(QStringLiteral("COFFEE SHOP")));
    EXPECT_TRUE(m.Matched.contains(FormatShortDate(EncodeDate(2024, 3, 10))));

    // The days are a setting.
    dm().Storage()->WriteInteger(kMatchDaysSetting, 5);
    EXPECT_EQ(match({ row("2024-03-14", -4.50, "COFFEE SHOP") }).front().Kind, TMatchKind::Likely);
    dm().Storage()->WriteInteger(kMatchDaysSetting, 0);
    EXPECT_EQ(match({ row("2024-03-11", -4.50, "COFFEE SHOP") }).front().Kind, TMatchKind::None);
}

TEST_F(StatementMatching, EachStoredTransactionAnswersForOneRowTheClosestFirst)
{
    const int coffee = store("2024-03-10", -2.80, "COFFEE");
    // Two equal coffees of one day against one stored: one of them is new.
    std::vector<TStatementMatch> m
        = match({ row("2024-03-10", -2.80, "COFFEE"), row("2024-03-10", -2.80, "COFFEE") });
    // Each stored transaction answers for at most one row, so the second equal row is left as new.
    EXPECT_EQ(m[0].Kind, TMatchKind::Likely);
    EXPECT_EQ(m[1].Kind, TMatchKind::None);

    // The row of the same day takes it, though a row two days off comes first.
    m = match({ row("2024-03-12", -2.80, "COFFEE"), row("2024-03-10", -2.80, "COFFEE") });
    // Pairing goes by closeness in days, not by row order: the row on the stored day wins although
    // it comes second.
    EXPECT_EQ(m[0].Kind, TMatchKind::None);
    EXPECT_EQ(m[1].StoredId, coffee);

    // A second stored coffee answers for the second row.
    const int second = store("2024-03-11", -2.80, "COFFEE");
    m = match({ row("2024-03-10", -2.80, "COFFEE"), row("2024-03-10", -2.80, "COFFEE") });
    // Of the two equal rows on the 10th, the first takes the stored coffee of the same day and the
    // second takes the one a day off.
    EXPECT_EQ(m[0].StoredId, coffee);
    EXPECT_EQ(m[1].StoredId, second);

    // One known by its reference takes its transaction out of the look-alikes.
    dm().dbConnection.Execute(
        QStringLiteral("UPDATE transactions SET reference='FIT7' WHERE tid=%1").arg(coffee));
    // The first row pairs by its reference as Imported. The coffee it took is no longer a
    // look-alike, so the second row gets `second` and the third is left with none.
    m = match({ row("2024-03-10", -2.80, "COFFEE", "FIT7"), row("2024-03-10", -2.80, "COFFEE"),
        row("2024-03-10", -2.80, "COFFEE") });
    EXPECT_EQ(m[0].Kind, TMatchKind::Imported);
    EXPECT_EQ(m[0].StoredId, coffee);
    EXPECT_EQ(m[1].StoredId, second);
    EXPECT_EQ(m[2].Kind, TMatchKind::None);
}

TEST_F(StatementMatching, ARowWithoutReferenceIsKnownByItsStoredFingerprint)
{
    const std::vector<TStatementRow> rows = { row("2024-03-10", -2.80, "COFFEE"),
        row("2024-03-10", -2.80, "COFFEE"), row("2024-03-10", -9.00, "BOOKS", "FIT1") };
    std::vector<TStatementMatch> m = match(rows);
    // Rows without a reference get a fingerprint. Two identical rows still get different ones, and
    // matching the same rows again gives the same fingerprints, so a stored one can be found on a
    // later import.
    EXPECT_FALSE(m[0].Fingerprint.isEmpty());
    EXPECT_NE(m[0].Fingerprint, m[1].Fingerprint);
    EXPECT_TRUE(m[2].Fingerprint.isEmpty()); // the bank's reference is stored instead
    EXPECT_EQ(match(rows)[1].Fingerprint, m[1].Fingerprint);

    // Found again after the user changed the notes, date and amount.
    const int first = store("2024-03-01", -3.10, "Flat white", m[0].Fingerprint);
    m = match(rows);
    // Found as Imported by fingerprint alone. The second coffee row, with its own fingerprint,
    // stays unpaired.
    EXPECT_EQ(m[0].Kind, TMatchKind::Imported);
    EXPECT_EQ(m[0].StoredId, first);
    EXPECT_EQ(m[1].Kind, TMatchKind::None);
}

} // namespace
