// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/transaction_words.h"

#include "base/format_float.h"
#include "schema/database.h"

#include <sqlite3.h>

namespace {

const QString kPending = QStringLiteral("transaction_words_pending");
// While the index is being built: the last tid indexed so far.
const QString kProgress = QStringLiteral("transaction_words_progress");
const QString kInsertTrigger = QStringLiteral("transaction_words_insert");
const QString kUpdateTrigger = QStringLiteral("transaction_words_update");

// As the engine's simple tokenizer splits: ASCII letters and digits and every
// character beyond ASCII make words.
bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 128 || (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z')
        || (u >= u'A' && u <= u'Z');
}

QStringList words(const QString &text)
{
    QStringList found;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool inWord = i < text.size() && isWordChar(text[i]);
        if (inWord && start < 0)
            start = i;
        else if (!inWord && start >= 0) {
            found << text.mid(start, i - start);
            start = -1;
        }
    }
    return found;
}

// An amount's search text as one token: digits with letters for the signs.
QString amountToken(const QString &amountText)
{
    QString token = QStringLiteral("a");
    for (const QChar c : amountText)
        token += c.isDigit() ? c : c == u'-' ? u'm' : c == u'.' ? u'd' : u'c';
    return token;
}

QString amountText(const QVariant &value)
{
    return FormatFloat(QStringLiteral("0.##"), value.toDouble());
}

QString document(const QVariant &notes, const QVariant &inflow, const QVariant &outflow)
{
    QStringList tokens;
    for (const QString &word : words(notes.toString().toLower()))
        for (qsizetype i = 0; i < word.size(); ++i)
            tokens << word.mid(i);
    tokens << amountToken(amountText(inflow)) << amountToken(amountText(outflow));
    return tokens.join(u' ');
}

bool objectExists(TDatabase &db, const QString &type, const QString &name)
{
    return db.QueryValue(QStringLiteral(
                             "SELECT count(*) FROM sqlite_master WHERE type=:type AND name=:name"),
                 { { QStringLiteral(":type"), type }, { QStringLiteral(":name"), name } })
               .toInt()
        > 0;
}

bool complete(TDatabase &db)
{
    return objectExists(db, QStringLiteral("table"), kTransactionWordsTable)
        && objectExists(db, QStringLiteral("table"), kPending)
        && objectExists(db, QStringLiteral("trigger"), kInsertTrigger)
        && objectExists(db, QStringLiteral("trigger"), kUpdateTrigger);
}

// Indexes the rows the statement gives (tid, notes, inflow, outflow); the
// last tid indexed, 0 for none.
qint64 indexRows(
    TDatabase &db, const QString &select, const QVariant &last = {}, const QVariant &limit = {})
{
    TStatement rows(db, select);
    if (last.isValid()) {
        rows.Bind(QStringLiteral(":last"), last);
        rows.Bind(QStringLiteral(":limit"), limit);
    }
    TStatement insert(
        db, QStringLiteral("INSERT INTO transaction_words (docid, words) VALUES (:tid, :words)"));
    qint64 tid = 0;
    while (rows.Step()) {
        tid = rows.ColumnValue(0).toLongLong();
        insert.Bind(QStringLiteral(":tid"), tid);
        insert.Bind(QStringLiteral(":words"),
            document(rows.ColumnValue(1), rows.ColumnValue(2), rows.ColumnValue(3)));
        insert.Execute();
        insert.Reset();
    }
    return tid;
}

void create(TDatabase &db)
{
    DropTransactionWords(db);
    // Without content: the words are only looked up, and a row indexed again
    // under its tid simply gets its new words beside the old ones. The
    // triggers come first, so a row changed while the build goes on is
    // indexed again once it is done.
    db.Execute(QStringLiteral(
        "CREATE VIRTUAL TABLE transaction_words USING fts4(content=\"\", words);"
        "CREATE TABLE transaction_words_pending (tid INTEGER PRIMARY KEY) WITHOUT ROWID;"
        "CREATE TABLE transaction_words_progress (last INTEGER);"
        "INSERT INTO transaction_words_progress (last) VALUES (0);"
        "CREATE TRIGGER transaction_words_insert AFTER INSERT ON transactions BEGIN "
        "INSERT OR IGNORE INTO transaction_words_pending (tid) VALUES (new.tid); END;"
        "CREATE TRIGGER transaction_words_update AFTER UPDATE OF tid, notes, inflow, outflow ON "
        "transactions BEGIN "
        "INSERT OR IGNORE INTO transaction_words_pending (tid) VALUES (new.tid); END;"));
}

// Indexes the next rows of a build; true when the build is done.
bool buildStep(TDatabase &db, int rows)
{
    const QVariant last
        = db.QueryValue(QStringLiteral("SELECT last FROM transaction_words_progress"));
    const qint64 reached = indexRows(db,
        QStringLiteral("SELECT tid, notes, inflow, outflow FROM transactions WHERE tid>:last "
                       "ORDER BY tid LIMIT :limit"),
        last.toLongLong(), rows);
    if (reached == 0) {
        db.Execute(QStringLiteral("DROP TABLE transaction_words_progress"));
        return true;
    }
    db.Execute(QStringLiteral("UPDATE transaction_words_progress SET last=:last"),
        { { QStringLiteral(":last"), reached } });
    return false;
}

} // namespace

bool PrepareTransactionWords(TDatabase &db)
{
    // Large steps: this caller waits for the whole build anyway.
    for (;;) {
        const TWordsState state = StepTransactionWords(db, 100000);
        if (state != TWordsState::Building)
            return state == TWordsState::Ready;
    }
}

TWordsState StepTransactionWords(TDatabase &db, int rows)
{
    if (!db.Connected())
        return TWordsState::Unavailable;
    try {
        const bool ready = complete(db);
        const bool building = ready && objectExists(db, QStringLiteral("table"), kProgress);
        if (ready && !building
            && !db.QueryValue(QStringLiteral("SELECT 1 FROM transaction_words_pending LIMIT 1"))
                    .isValid())
            return TWordsState::Ready;
        // Inside another's transaction a failed step would undo its work too.
        if (!sqlite3_get_autocommit(db.Handle()))
            return TWordsState::Busy;
        TTransactionScope transaction(db);
        TWordsState state = TWordsState::Ready;
        if (!ready) {
            create(db);
            state = TWordsState::Building;
        } else if (building && !buildStep(db, rows)) {
            state = TWordsState::Building;
        } else {
            // Rows changed while the build went on are indexed again here.
            indexRows(db,
                QStringLiteral("SELECT t.tid, t.notes, t.inflow, t.outflow FROM "
                               "transaction_words_pending p JOIN transactions t ON t.tid=p.tid"));
            db.Execute(QStringLiteral("DELETE FROM transaction_words_pending"));
        }
        transaction.Commit();
        return state;
    } catch (const TDatabaseError &) {
        return TWordsState::Unavailable;
    }
}

void DropTransactionWords(TDatabase &db)
{
    db.Execute(QStringLiteral("DROP TRIGGER IF EXISTS transaction_words_insert;"
                              "DROP TRIGGER IF EXISTS transaction_words_update;"
                              "DROP TABLE IF EXISTS transaction_words_pending;"
                              "DROP TABLE IF EXISTS transaction_words_progress;"
                              "DROP TABLE IF EXISTS transaction_words;"));
}

bool IsTransactionWordsTable(const QString &table)
{
    return table.startsWith(kTransactionWordsTable, Qt::CaseInsensitive);
}

QString TransactionWordsQuery(const QString &text)
{
    // A text that could reach across the joints between name and notes, or
    // holds no word at all, is left to the plain search.
    if (text.contains(u'_') || text.contains(u'@'))
        return QString();
    const QStringList pieces = words(text);
    if (pieces.isEmpty())
        return QString();
    return pieces.join(QStringLiteral("* ")) + QStringLiteral("*");
}

QString TransactionAmountQuery(const QString &amountText)
{
    return amountToken(amountText) + QStringLiteral("*");
}
