// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/month_totals.h"

#include "schema/database.h"

#include <QStringList>

namespace {

// The objects that make up the month figures, as they are created.
const char *const kObjectNames[] = { "month_totals", "month_totals_key", "month_totals_insert",
    "month_totals_delete", "month_totals_update" };

// Builds the SQL for a row's month: the first seven characters of a text tdate, so 'YYYY-MM-DD'
// becomes 'YYYY-MM', and '' for any tdate that is not text.
QString monthOf(const QString &row)
{
    return QStringLiteral(
        "(CASE WHEN typeof(%1.tdate)='text' THEN substr(%1.tdate,1,7) ELSE '' END)")
        .arg(row);
}

// Turns an amount into whole ten-thousandths, with null counted as 0; for example, 12.345 becomes
// 123450. Integer sums mean that adding and then taking away the same row returns exactly to the
// earlier value.
QString unitsOf(const QString &amount)
{
    return QStringLiteral("CAST(round(ifnull(%1,0)*10000) AS INTEGER)").arg(amount);
}

// Adds (sign "+") or takes away (sign "-") one transaction row ("new" or "old").
QString changeStatements(const QString &row, const QChar sign)
{
    const QString month = monthOf(row);
    // catid is compared with IS so that rows without a category match each other; with = a null
    // catid would never match.
    const QString key = QStringLiteral("month=%1 AND catid IS %2.catid").arg(month, row);
    QString statements;
    // Only adding can need a new row. An empty row is inserted first, so the UPDATE below always
    // finds a row to add to.
    if (sign == QLatin1Char('+'))
        statements += QStringLiteral("INSERT INTO month_totals (month, catid) SELECT %1, %2.catid "
                                     "WHERE %2.tdate IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                                     "month_totals WHERE %3);\n")
                          .arg(month, row, key);
    // %1 is the sign, so the counts and sums are raised or lowered by the row's figures. Rows
    // without a date are left out here, as in the initial fill.
    statements += QStringLiteral("UPDATE month_totals SET tcount=tcount%1 1, inflow=inflow%1%2, "
                                 "outflow=outflow%1%3 WHERE %4.tdate IS NOT NULL AND %5;\n")
                      .arg(sign)
                      .arg(unitsOf(row + QStringLiteral(".inflow")),
                          unitsOf(row + QStringLiteral(".outflow")), row, key);
    // When a month and category drop to zero transactions their row is removed, so such groups
    // leave no row behind.
    if (sign == QLatin1Char('-'))
        statements += QStringLiteral("DELETE FROM month_totals WHERE %1 AND tcount=0;\n").arg(key);
    return statements;
}

// Order matters. The table and index come first, then a fill from the current transactions, then
// the triggers. The triggers only react to later writes, so the fill is not counted twice.
QStringList creationStatements()
{
    return {
        QStringLiteral("CREATE TABLE month_totals (month TEXT NOT NULL, catid INTEGER, "
                       "tcount INTEGER NOT NULL DEFAULT 0, inflow INTEGER NOT NULL DEFAULT 0, "
                       "outflow INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX month_totals_key ON month_totals (month, catid)"),
        QStringLiteral("INSERT INTO month_totals (month, catid, tcount, inflow, outflow) "
                       "SELECT %1, t.catid, count(*), sum(%2), sum(%3) FROM transactions t "
                       "WHERE t.tdate IS NOT NULL GROUP BY 1, 2")
            .arg(monthOf(QStringLiteral("t")), unitsOf(QStringLiteral("t.inflow")),
                unitsOf(QStringLiteral("t.outflow"))),
        QStringLiteral("CREATE TRIGGER month_totals_insert AFTER INSERT ON transactions BEGIN\n")
            + changeStatements(QStringLiteral("new"), QLatin1Char('+')) + QStringLiteral("END"),
        QStringLiteral("CREATE TRIGGER month_totals_delete AFTER DELETE ON transactions BEGIN\n")
            + changeStatements(QStringLiteral("old"), QLatin1Char('-')) + QStringLiteral("END"),
        QStringLiteral("CREATE TRIGGER month_totals_update AFTER UPDATE OF tdate, inflow, outflow, "
                       "catid ON transactions BEGIN\n")
            + changeStatements(QStringLiteral("old"), QLatin1Char('-'))
            + changeStatements(QStringLiteral("new"), QLatin1Char('+')) + QStringLiteral("END"),
    };
}

// Counts how many of the named objects exist in sqlite_master.
int presentObjectCount(TDatabase &db)
{
    QStringList names;
    for (const char *name : kObjectNames)
        names << QLatin1Char('\'') + QLatin1String(name) + QLatin1Char('\'');
    return db
        .QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN (%1)")
                        .arg(names.join(QLatin1Char(','))))
        .toInt();
}

} // namespace

bool PrepareMonthTotals(TDatabase &db)
{
    if (!db.Connected() || !db.TableExists(QStringLiteral("transactions")))
        return false;
    // When every object is already present there is nothing to do.
    if (presentObjectCount(db) == static_cast<int>(std::size(kObjectNames)))
        return true;
    // Commit is reached only when every statement ran. Any TDatabaseError makes the result false.
    try {
        TTransactionScope scope(db);
        // A partial set (left by another program) is made again from the start.
        for (const char *trigger :
            { "month_totals_insert", "month_totals_delete", "month_totals_update" })
            db.Execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(trigger)));
        db.Execute(QStringLiteral("DROP TABLE IF EXISTS month_totals"));
        for (const QString &statement : creationStatements())
            db.Execute(statement);
        scope.Commit();
        return true;
    } catch (const TDatabaseError &) {
        return false;
    }
}
