// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/statement_matching.h"

#include "base/format_float.h"
#include "base/settings_store.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "schema/database.h"
#include "schema/transaction_reference.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>

namespace {

// Text ids of the match reasons. The ...Recurring forms are used when a row was paired only
// because the stored transaction came from a recurring item.
enum TextId {
    idSameDay = 30301,
    idOneDayApart = 30302,
    idDaysApart = 30303,
    idStoredTransaction = 30304,
    idSameDayRecurring = 30306,
    idOneDayApartRecurring = 30307,
    idDaysApartRecurring = 30308,
};

// A fingerprint never looks like a bank's reference.
const QString kFingerprintPrefix = QStringLiteral("row:");
// Values bound in one look-up; old engines allow 999 at most.
constexpr int kLookupChunk = 500;
// Share of letter pairs two notes need in common to read alike.
constexpr double kLikeness = 0.7;

// Money is stored to 4 decimals; the sign is the direction.
qint64 amountKey(double amountIn, double amountOut)
{
    // For example, 12.5 out gives -125000 and 12.5 in gives 125000. Rounding to a whole number
    // makes small floating-point noise compare equal.
    return std::llround((amountIn - amountOut) * 10000.0);
}

// Whole day number of a date, rounded down; for example 45000.75 gives 45000.
int dayOf(TDateTime date) { return static_cast<int>(std::floor(date)); }

// Stored day texts are 'YYYY-MM-DD', perhaps with a time after them; the rows
// come by date, so most follow a row of the same day.
class TStoredDays {
public:
    // Gives the day for a stored text, parsing only when its first 10 characters differ from the
    // last text parsed. A text with a time after the date gives the same day as the date alone.
    // Texts shorter than 10 characters, or that do not parse, give false and leave the cache as it
    // was.
    bool Day(const QString &text, int &day)
    {
        const QStringView date = QStringView(text).left(10);
        if (date != FLastText) {
            bool ok = date.size() == 10;
            const TDateTime value = ok ? IsoTextToDateTime(date.toString(), &ok) : 0;
            if (!ok)
                return false;
            FLastText = date.toString();
            FLastDay = dayOf(value);
        }
        day = FLastDay;
        return true;
    }

private:
    QString FLastText;
    int FLastDay = 0;
};

// Which of the keys the reference column holds, and the first transaction holding each.
QHash<QString, int> storedReferences(TDatabase &db, const QStringList &keys)
{
    QHash<QString, int> found;
    for (qsizetype start = 0; start < keys.size(); start += kLookupChunk) {
        const qsizetype count = std::min<qsizetype>(kLookupChunk, keys.size() - start);
        QString sql
            = QStringLiteral("SELECT reference, tid FROM transactions WHERE reference IN (");
        for (qsizetype i = 0; i < count; ++i)
            sql += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
        // Ordering by tid keeps, for a reference that several transactions hold, the one with the
        // lowest tid.
        sql += QStringLiteral(") ORDER BY tid");
        TStatement lookup(db, sql);
        for (qsizetype i = 0; i < count; ++i)
            lookup.Bind(static_cast<int>(i + 1), keys[start + i]);
        while (lookup.Step()) {
            const QString reference = lookup.ColumnValue(0).toString();
            if (!found.contains(reference))
                found.insert(reference, lookup.ColumnValue(1).toInt());
        }
    }
    return found;
}

struct TStored {
    int Id = 0;
    int Day = 0;
    double AmountIn = 0;
    double AmountOut = 0;
    QString Notes;
    QString Key; // MatchingNotesKey(Notes), made when first needed
    // Keyed is separate from Key because an empty key is a valid result.
    bool Keyed = false;
    // Set once the transaction is paired with a row, so that it is paired at most once.
    bool Used = false;
    // Stored by processing a recurring item: its notes are the item's, not the bank's.
    bool Recurring = false;
};

// Reads the stored transactions dated from firstDay to lastDay. The upper bound is the start of
// lastDay + 1, so those with a time on lastDay are included. Rows whose date cannot be read are
// skipped.
std::vector<TStored> storedInRange(TDatabase &db, int firstDay, int lastDay)
{
    TStatement read(db,
        QStringLiteral("SELECT tid, tdate, inflow, outflow, notes, atid FROM transactions "
                       "WHERE tdate >= :from_day AND tdate < :to_day"));
    read.Bind(QStringLiteral(":from_day"), DateToIsoText(firstDay));
    read.Bind(QStringLiteral(":to_day"), DateToIsoText(lastDay + 1));
    std::vector<TStored> stored;
    TStoredDays days;
    while (read.Step()) {
        TStored s;
        if (!days.Day(read.ColumnValue(1).toString(), s.Day))
            continue;
        s.Id = read.ColumnValue(0).toInt();
        s.AmountIn = read.ColumnValue(2).toDouble();
        s.AmountOut = read.ColumnValue(3).toDouble();
        s.Notes = read.ColumnValue(4).toString();
        // Any atid above 0 marks a transaction stored from a recurring item.
        s.Recurring = read.ColumnValue(5).toInt() > 0;
        stored.push_back(std::move(s));
    }
    return stored;
}

// Letter pairs of a key, sorted, for the share they have in common.
std::vector<quint32> letterPairs(const QString &key)
{
    std::vector<quint32> pairs;
    for (qsizetype i = 0; i + 1 < key.size(); ++i)
        pairs.push_back(quint32(key[i].unicode()) << 16 | key[i + 1].unicode());
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// Pairs rows that are still unmatched with stored transactions of the same amount within
// windowDays. A pair needs the notes alike, or the stored transaction must come from a recurring
// item. The result is written into matches as Likely.
void pairLikely(Tdm &dm, const std::vector<TStatementRow> &rows,
    std::vector<TStatementMatch> &matches, int windowDays)
{
    int firstDay = 0;
    int lastDay = 0;
    bool any = false;
    for (size_t row = 0; row < rows.size(); ++row) {
        if (matches[row].Kind != TMatchKind::None)
            continue;
        const int day = dayOf(rows[row].Date);
        firstDay = any ? std::min(firstDay, day) : day;
        lastDay = any ? std::max(lastDay, day) : day;
        any = true;
    }
    // When every row is already matched, the database is not read.
    if (!any)
        return;
    // Widened by the window on both sides, so that a row at either edge still sees every
    // candidate.
    std::vector<TStored> stored
        = storedInRange(dm.dbConnection, firstDay - windowDays, lastDay + windowDays);
    // Transactions already matched by reference are kept out of the pairing.
    QSet<int> taken;
    for (const TStatementMatch &match : matches)
        if (match.StoredId > 0)
            taken.insert(match.StoredId);

    // The stored transactions of each amount, by day.
    std::unordered_map<qint64, std::vector<int>> byAmount;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (taken.contains(stored[i].Id))
            continue;
        byAmount[amountKey(stored[i].AmountIn, stored[i].AmountOut)].push_back(int(i));
    }
    // Sorting each bucket by day lets each row search only its window. A stable sort keeps the
    // read order among transactions of the same day.
    for (auto &[amount, list] : byAmount)
        std::stable_sort(list.begin(), list.end(),
            [&stored](int a, int b) { return stored[a].Day < stored[b].Day; });

    // Days is the distance in days; pairs are ordered by it first.
    struct TPair {
        int Days;
        bool OnlyRecurring; // paired without the notes alike
        int Row;
        int Stored;
    };
    std::vector<TPair> pairs;
    for (size_t row = 0; row < rows.size(); ++row) {
        if (matches[row].Kind != TMatchKind::None)
            continue;
        const TStatementRow &r = rows[row];
        const auto bucket = byAmount.find(amountKey(r.AmountIn, r.AmountOut));
        if (bucket == byAmount.end())
            continue;
        const std::vector<int> &list = bucket->second;
        const int day = dayOf(r.Date);
        // Finds the first transaction on or after day - windowDays; the loop ends past day +
        // windowDays. With a window of 3, a row sees days from 3 before to 3 after its own.
        auto from = std::lower_bound(list.begin(), list.end(), day - windowDays,
            [&stored](int i, int d) { return stored[i].Day < d; });
        QString rowKey;
        bool rowKeyed = false;
        for (auto it = from; it != list.end() && stored[*it].Day <= day + windowDays; ++it) {
            TStored &s = stored[*it];
            // Notes keys are made lazily, once per transaction and once per row, and only for
            // those that fall inside some window.
            if (!s.Keyed) {
                s.Key = MatchingNotesKey(s.Notes);
                s.Keyed = true;
            }
            if (!rowKeyed) {
                rowKey = MatchingNotesKey(r.Notes);
                rowKeyed = true;
            }
            // Notes alike pair plainly. A recurring transaction with different notes still pairs,
            // since its notes are the item's, not the bank's.
            if (NotesAlike(rowKey, s.Key))
                pairs.push_back({ std::abs(s.Day - day), false, int(row), *it });
            else if (s.Recurring)
                pairs.push_back({ std::abs(s.Day - day), true, int(row), *it });
        }
    }
    // The closest pairs first, notes alike before the rest; each side is paired once.
    std::stable_sort(pairs.begin(), pairs.end(), [](const TPair &a, const TPair &b) {
        // For example, a recurring-only candidate 0 days away comes before a notes-alike one 1 day
        // away, since distance sorts first. Among pairs of equal distance, rows are taken in
        // order.
        return std::tie(a.Days, a.OnlyRecurring, a.Row) < std::tie(b.Days, b.OnlyRecurring, b.Row);
    });
    for (const TPair &pair : pairs) {
        TStatementMatch &match = matches[pair.Row];
        TStored &s = stored[pair.Stored];
        // Each row and each stored transaction is paired once; the first, closest pair wins.
        if (match.Kind != TMatchKind::None || s.Used)
            continue;
        s.Used = true;
        match.Kind = TMatchKind::Likely;
        match.StoredId = s.Id;
        match.DaysApart = pair.Days;
        match.Recurring = pair.OnlyRecurring;
        match.MatchedDay = s.Day;
        // The sum of inflow and outflow, without the sign that amountKey carries.
        match.MatchedAmount = s.AmountIn + s.AmountOut;
        match.MatchedNotes = s.Notes;
        DescribeStatementMatch(dm, match);
    }
}

} // namespace

// Only Likely matches get text. The reason depends on the days apart: 0, 1, or more, the last with
// the number filled in. The matched transaction is described by its date, amount and notes.
void DescribeStatementMatch(Tdm &dm, TStatementMatch &match)
{
    if (match.Kind != TMatchKind::Likely)
        return;
    const int days = match.DaysApart;
    if (days == 0)
        match.Reason = dm.Text(match.Recurring ? idSameDayRecurring : idSameDay);
    else if (days == 1)
        match.Reason = dm.Text(match.Recurring ? idOneDayApartRecurring : idOneDayApart);
    else
        match.Reason = FormatText(dm.Text(match.Recurring ? idDaysApartRecurring : idDaysApart),
            { QString::number(days) });
    match.Matched = FormatText(dm.Text(idStoredTransaction),
        { FormatShortDate(match.MatchedDay),
            FormatFloat(QStringLiteral(",0.00"), match.MatchedAmount), match.MatchedNotes });
}

int MatchWindowDays(const TSettingsStore *storage)
{
    const int days
        = storage ? storage->ReadInteger(kMatchDaysSetting, kDefaultMatchDays) : kDefaultMatchDays;
    // For example, a stored 45 gives 31 and -2 gives 0. A null storage gives the default.
    return std::clamp(days, 0, 31);
}

// Builds a key for rows without a bank reference from the account, day, signed amount, notes and
// occurrence. It is hashed with SHA-1 and the first 12 bytes are kept as 24 hex digits after the
// prefix. occurrence tells apart identical rows within one file.
QString StatementRowFingerprint(const TStatementRow &row, int occurrence)
{
    // The unit separator control character keeps neighbouring fields from running together, so
    // "ab"+"c" and "a"+"bc" give different texts.
    const QChar separator(0x1f);
    const QString text = row.Account.trimmed() + separator + QString::number(dayOf(row.Date))
        + separator + QString::number(amountKey(row.AmountIn, row.AmountOut)) + separator
        + row.RawNotes.simplified() + separator + QString::number(occurrence);
    const QByteArray hash
        = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).left(12);
    return kFingerprintPrefix + QString::fromLatin1(hash.toHex());
}

// Keeps only words that contain at least one letter, lower-cased and joined without separators;
// for example "Card 1234 COFFEE-shop" gives "cardcoffeeshop".
QString MatchingNotesKey(const QString &notes)
{
    // The key can only be shorter than the notes, since characters are dropped or lower-cased one
    // for one; it is cut to its length at the end.
    QString key(notes.size(), Qt::Uninitialized);
    QChar *out = key.data();
    const QChar *c = notes.constData();
    const QChar *end = c + notes.size();
    while (c < end) {
        if (!c->isLetterOrNumber()) {
            ++c;
            continue;
        }
        const QChar *word = c;
        bool onlyDigits = true;
        for (; c < end && c->isLetterOrNumber(); ++c)
            onlyDigits = onlyDigits && c->isDigit();
        // Card numbers, dates and counters change from one download to the next.
        if (!onlyDigits)
            for (const QChar *w = word; w < c; ++w)
                *out++ = w->toLower();
    }
    key.truncate(out - key.constData());
    return key;
}

// Keys are alike when equal, when the shorter one of at least 3 characters lies within the longer,
// or when twice the shared letter pairs reach 70% of all pairs. For example "coffeeshop" (9 pairs)
// and "coffeeshp" (8 pairs) share 7: 14 >= 11.9, so they are alike.
bool NotesAlike(const QString &key1, const QString &key2)
{
    if (key1 == key2)
        return true;
    const QString &shorter = key1.size() < key2.size() ? key1 : key2;
    const QString &longer = key1.size() < key2.size() ? key2 : key1;
    // Banks cut long notes, and one file may give more of them than another.
    if (shorter.size() >= 3 && longer.contains(shorter))
        return true;
    // A key under 2 characters has no letter pairs to compare.
    if (shorter.size() < 2)
        return false;
    const std::vector<quint32> a = letterPairs(key1);
    const std::vector<quint32> b = letterPairs(key2);
    size_t common = 0;
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i] == b[j]) {
            ++common;
            ++i;
            ++j;
        } else if (a[i] < b[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    return 2.0 * double(common) >= kLikeness * double(a.size() + b.size());
}

// Marks each row Imported when the database already holds its reference or fingerprint; the
// remaining rows go to pairLikely. Fingerprints are set even when the database cannot be reached.
std::vector<TStatementMatch> MatchStatementRows(
    Tdm &dm, const std::vector<TStatementRow> &rows, int windowDays)
{
    std::vector<TStatementMatch> matches(rows.size());
    // The fingerprints, and the stored forms each row may have been kept under.
    QHash<QString, int> occurrences;
    QStringList keys;
    std::vector<QStringList> forms(rows.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        const TStatementRow &r = rows[row];
        if (r.Reference.trimmed().isEmpty()) {
            const QString first = StatementRowFingerprint(r, 0);
            // The first row with a given fingerprint gets occurrence 0, the next identical one 1,
            // and so on. A second identical row therefore gets its own key.
            const int occurrence = occurrences[first]++;
            matches[row].Fingerprint
                = occurrence == 0 ? first : StatementRowFingerprint(r, occurrence);
            forms[row] = { matches[row].Fingerprint };
        } else {
            // Earlier versions stored the text as it came, cut to the column's size.
            forms[row] = { StoredReference(r.Reference), r.Reference.left(kReferenceLength) };
        }
        // Blank forms are dropped so that no empty reference is looked up.
        forms[row].removeIf([](const QString &form) { return form.trimmed().isEmpty(); });
        keys += forms[row];
    }
    if (!dm.CheckConnection())
        return matches;
    // Duplicate keys, from repeated references, are bound only once.
    keys.removeDuplicates();
    // A budget file that cannot be read here leaves every row new.
    try {
        const QHash<QString, int> found = storedReferences(dm.dbConnection, keys);
        for (size_t row = 0; row < rows.size(); ++row) {
            for (const QString &form : forms[row]) {
                // A form not found gives 0. The first form found decides the stored id.
                const int id = found.value(form);
                if (id > 0) {
                    matches[row].Kind = TMatchKind::Imported;
                    matches[row].StoredId = id;
                    break;
                }
            }
        }
        pairLikely(dm, rows, matches, windowDays);
    } catch (const TDatabaseError &) {
    }
    return matches;
}
