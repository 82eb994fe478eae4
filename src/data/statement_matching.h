// SPDX-License-Identifier: GPL-3.0-or-later
// Finds which rows of a bank statement the budget file holds already: by the
// bank's reference, by the fingerprint an earlier import stored for a row that
// had none, or else by a stored transaction of the same amount and direction,
// a few days apart at most, whose notes read alike or that processing stored
// from a recurring item (its notes are the item's). Every stored transaction
// answers for one statement row at most, so two equal rows of one file
// against one stored transaction leave one of them new.
#pragma once

#include "base/date_time.h"

#include <QString>

#include <vector>

class TSettingsStore;
class Tdm;

// The setting that holds how many days apart a statement row and a stored
// transaction may be and still be taken for the same one.
inline const QString kMatchDaysSetting = QStringLiteral("Import\\MatchDays");
constexpr int kDefaultMatchDays = 3;
// The setting, kept within 0 to 31 days.
int MatchWindowDays(const TSettingsStore *storage);

// One statement row as the matcher needs it.
struct TStatementRow {
    TDateTime Date = 0;
    double AmountIn = 0;
    double AmountOut = 0;
    // The notes as they would be stored, for the likeness test.
    QString Notes;
    // The bank's reference; empty when the file gave none.
    QString Reference;
    // What the fingerprint is made of besides date and amount: the notes and
    // account as the file gave them, before any category was taken out.
    QString RawNotes;
    QString Account;
};

enum class TMatchKind {
    None, // new
    Imported, // its reference or fingerprint is stored
    Likely, // a stored transaction looks like it
};

struct TStatementMatch {
    TMatchKind Kind = TMatchKind::None;
    int StoredId = 0;
    // For a likely match: why, and the stored transaction it was paired with,
    // in the program's language.
    QString Reason;
    QString Matched;
    int DaysApart = 0;
    // Paired for being a recurring item's transaction, its notes unlike the row's.
    bool Recurring = false;
    // The stored transaction, for Matched in another language.
    TDateTime MatchedDay = 0;
    double MatchedAmount = 0;
    QString MatchedNotes;
    // What to store as the reference of a row that has none, so that the next
    // import finds it again; empty for a row with a reference.
    QString Fingerprint;
};

// Matches every row at once: one look-up of the references and fingerprints,
// one read of the stored transactions from the first row's date less
// windowDays to the last row's plus windowDays. The result has a place for
// each row, in the rows' order.
std::vector<TStatementMatch> MatchStatementRows(
    Tdm &dm, const std::vector<TStatementRow> &rows, int windowDays);

// Makes a likely match's Reason and Matched again in the program's language.
void DescribeStatementMatch(Tdm &dm, TStatementMatch &match);

// The fingerprint of a row without a reference; occurrence counts the equal
// rows (same account, day, amount and notes) before it in its file, so two
// equal coffees of one day get two fingerprints.
QString StatementRowFingerprint(const TStatementRow &row, int occurrence);

// Notes reduced to what the likeness test compares: letters and the digits of
// words that are not only digits, in lower case, without blanks or signs.
QString MatchingNotesKey(const QString &notes);
// Whether two notes read alike once reduced: equal, one holding the other, or
// most of their letter pairs shared.
bool NotesAlike(const QString &key1, const QString &key2);
