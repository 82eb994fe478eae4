// SPDX-License-Identifier: GPL-3.0-or-later
// A word index of the transactions' notes and amounts, so that a search over
// the whole file need not read every transaction. It only narrows a search:
// each row it names is tested against the search text again, so a row whose
// notes changed after it was indexed costs a test, never a wrong answer.
//
// Every suffix of every word of the lower-cased notes is a token, so a search
// text found anywhere inside a word is the start of one of them; each amount
// is a token too ("a12d5" for 12.5). Triggers on transactions, in plain SQL
// that any reader of the file runs, note each new or changed row in
// transaction_words_pending; the program indexes those rows before it uses
// the index. The index is derived: it is dropped and built again whenever it
// or its triggers are incomplete.
#pragma once

#include <QString>
#include <QStringList>

class TDatabase;

// Brings the index of the open file up to date, building it when the file
// has none. False when the file cannot have one (read-only, or the engine
// lacks full-text tables): searches then read every transaction.
bool PrepareTransactionWords(TDatabase &db);

enum class TWordsState {
    Ready,
    // More steps to go.
    Building,
    // A transaction of someone else is open: try again later.
    Busy,
    // The file cannot have the index.
    Unavailable,
};

// One step of bringing the index up to date: at most rows transactions are
// indexed, in a transaction of their own, so a window can build the index of
// a large file between events. A build left half done (the file closed
// between steps) goes on from where it stopped.
TWordsState StepTransactionWords(TDatabase &db, int rows);
// Rows per step between events: about 50 ms on a desktop.
inline constexpr int kTransactionWordsStepRows = 4000;

// Drops the index, its pending list and its triggers.
void DropTransactionWords(TDatabase &db);

// True for the index's own tables, which the undo history leaves alone.
bool IsTransactionWordsTable(const QString &table);

// The MATCH text that finds every row whose notes hold text (lower-cased);
// empty when the index cannot narrow the search for it.
QString TransactionWordsQuery(const QString &text);
// The MATCH text of amounts whose search text starts with amountText.
QString TransactionAmountQuery(const QString &amountText);

// The table to MATCH against.
inline const QString kTransactionWordsTable = QStringLiteral("transaction_words");
