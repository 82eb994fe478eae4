// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/transaction_search.h"

#include "base/format_float.h"
#include "data/csv_export.h"
#include "data/data_module.h"
#include "data/query.h"
#include "data/transaction_words.h"
#include "model/business_model.h"

#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

// The text the page's search box looks through, as SQL: name, joint, notes, joint.
const QString kSearchedSql
    = QStringLiteral("(ifnull(c.name,'')||'_@_'||ifnull(t.notes,'')||'_@_')");

// An amount as the search box compares it ("0.##"), as SQL.
QString amountTextSql(const QString &column)
{
    // Rounds to two decimals and trims trailing zeros and the point, as "0.##" does: 12.5 gives
    // '12.50', then '12.5'; 3 gives '3.00', then '3.', then '3'; anything that rounds to 0 is '0'.
    return QStringLiteral("(case when round(ifnull(%1,0),2)=0 then '0' else "
                          "rtrim(rtrim(printf('%.2f',ifnull(%1,0)),'0'),'.') end)")
        .arg(column);
}

// Puts a backslash before backslash, percent and underscore so that, under "escape '\'", typed
// text matches only itself: "50%" becomes "50\%".
QString likeEscaped(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

bool isAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 128)
            return false;
    return true;
}

// The filter is read as a number in the current locale with group separators refused, then written
// as "0.##"; "12.50" gives "12.5", and text that is not a number gives an empty string, which
// callers take as no amount test.
QString numberSearchText(const QString &filter)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool isNumber = false;
    const double number = locale.toDouble(filter, &isNumber);
    return isNumber ? FormatFloat(QStringLiteral("0.##"), number) : QString();
}

// Without the word index: a cheap test that lets through at least every row
// the exact filter keeps. The engine folds only ASCII letters, so other texts
// are left to the filter alone.
QString scanCondition(const QString &filter, Tdm::TSqlParams &params)
{
    // An empty result adds no narrowing here; the found_text condition added later still decides
    // each row.
    if (!isAscii(filter))
        return QString();
    // The escaped text gets % on both sides, so "rent" becomes "%rent%" and matches anywhere in
    // the joined name and notes.
    QStringList tests { kSearchedSql + QStringLiteral(" like :text escape '\\'") };
    params.emplace_back(
        QStringLiteral("text"), QStringLiteral("%") + likeEscaped(filter) + QStringLiteral("%"));
    const QString number = numberSearchText(filter);
    if (!number.isEmpty()) {
        tests << amountTextSql(QStringLiteral("t.inflow"))
                + QStringLiteral(" like :amount escape '\\'")
              << amountTextSql(QStringLiteral("t.outflow"))
                + QStringLiteral(" like :amount escape '\\'");
        // Only a trailing % is added, matching just the start of the amount text, as TestFilter's
        // startsWith does: "12" matches "12.5" and "120" but not "312".
        params.emplace_back(QStringLiteral("amount"), likeEscaped(number) + QStringLiteral("%"));
    }
    // The tests are joined with or, so a row passes when its text or either amount fits.
    return QStringLiteral("(") + tests.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

// With the word index: the rows whose notes or amounts it names, and those of
// the categories whose name holds the text.
QString indexCondition(Tdm &dm, const QString &filter, Tdm::TSqlParams &params)
{
    // An empty word query, or an index that cannot be prepared, returns an empty string, and
    // RunTransactionSearch then falls back to scanCondition.
    const QString words = TransactionWordsQuery(filter);
    if (words.isEmpty() || !PrepareTransactionWords(dm.dbConnection))
        return QString();
    // %1 becomes the parameter name, so one select serves both the word match and the amount
    // match.
    const QString match = QStringLiteral("select docid from transaction_words where "
                                         "transaction_words match :%1");
    QStringList sources { match.arg(QStringLiteral("words")) };
    params.emplace_back(QStringLiteral("words"), words);
    const QString number = numberSearchText(filter);
    if (!number.isEmpty()) {
        sources << match.arg(QStringLiteral("amount_words"));
        params.emplace_back(QStringLiteral("amount_words"), TransactionAmountQuery(number));
    }
    QStringList categories;
    // Every category name is read and compared in C++ against the already lowered filter; only the
    // matching numeric ids go into the SQL, so no typed text is placed in it.
    TStatement names(dm.dbConnection, QStringLiteral("select catid, name from categories"));
    while (names.Step())
        if (names.ColumnValue(1).toString().toLower().contains(filter))
            categories << QString::number(names.ColumnValue(0).toLongLong());
    if (!categories.isEmpty())
        sources << QStringLiteral("select tid from transactions where catid in (%1)")
                       .arg(categories.join(u','));
    return QStringLiteral("t.tid in (") + sources.join(QStringLiteral(" union "))
        + QStringLiteral(")");
}

QString valueText(sqlite3_value *value)
{
    // A SQL null gives a null pointer and so an empty QString; the byte count gives the exact
    // length.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

// found_text(filter, name, notes, inflow, outflow): the search box's test,
// so counts and sums can be taken and rows limited in the query itself.
void foundTextFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    // Arguments 3 and 4 are read as doubles, and SQLite gives 0.0 for a null, so a missing amount
    // is tested as 0; the 1 or 0 result feeds the where clause.
    sqlite3_result_int(context,
        Tdm::TestFilter(valueText(args[0]), valueText(args[1]), valueText(args[2]),
            sqlite3_value_double(args[3]), sqlite3_value_double(args[4]))
            ? 1
            : 0);
}

} // namespace

std::unique_ptr<TQuery> FindTransactions(Tdm &dm, const TTransactionSearch &search)
{
    // The totals that RunTransactionSearch returns are dropped here.
    auto found = std::make_unique<TQuery>(&dm.dbConnection, QStringLiteral("quFound"));
    RunTransactionSearch(dm, *found, search);
    return found;
}

TFoundTotals RunTransactionSearch(Tdm &dm, TQuery &found, const TTransactionSearch &search)
{
    const QString filter = search.Text.trimmed().toLower();
    QStringList conditions;
    Tdm::TSqlParams params;
    if (!filter.isEmpty()) {
        // The word index is tried first and the scan is the fallback; either one only narrows the
        // rows that found_text then tests.
        QString text = search.UseWordIndex ? indexCondition(dm, filter, params) : QString();
        if (text.isEmpty())
            text = scanCondition(filter, params);
        if (!text.isEmpty())
            conditions << text;
    }
    if (search.FromDay > 0) {
        conditions << QStringLiteral("t.tdate>=:from_day");
        params.emplace_back(QStringLiteral("from_day"), DateToIsoText(DateOf(search.FromDay)));
    }
    if (search.ToDay > 0) {
        conditions << QStringLiteral("t.tdate<:after_day");
        // ToDay is kept inclusive by comparing with the start of the next day using <, so rows
        // stored at any time on day D are kept when the bound is D+1.
        params.emplace_back(QStringLiteral("after_day"), DateToIsoText(DateOf(search.ToDay) + 1));
    }
    if (search.Type > 0) {
        conditions << QStringLiteral("t.typeid=:type");
        params.emplace_back(QStringLiteral("type"), search.Type);
    }
    // 0 means no category and matches both 0 and null; a negative id adds no condition.
    if (search.CategoryId == 0) {
        conditions << QStringLiteral("(t.catid=0 or t.catid is null)");
    } else if (search.CategoryId > 0) {
        conditions << QStringLiteral("t.catid=:catid");
        params.emplace_back(QStringLiteral("catid"), search.CategoryId);
    }
    if (!search.Group.isEmpty()) {
        conditions << QStringLiteral("c.groupname=:groupname");
        params.emplace_back(QStringLiteral("groupname"), search.Group);
    }
    // Null sides count as 0, so the bounds apply to whichever of inflow and outflow is set; 20 out
    // and null in gives 20.
    const QString amount = QStringLiteral("(ifnull(t.inflow,0)+ifnull(t.outflow,0))");
    if (search.MinAmount) {
        conditions << amount + QStringLiteral(">=:min_amount");
        params.emplace_back(QStringLiteral("min_amount"), *search.MinAmount);
    }
    if (search.MaxAmount) {
        conditions << amount + QStringLiteral("<=:max_amount");
        params.emplace_back(QStringLiteral("max_amount"), *search.MaxAmount);
    }

    if (!filter.isEmpty()) {
        // found_text is registered on the connection before the query that calls it is prepared.
        sqlite3_create_function(dm.dbConnection.Handle(), "found_text", 5, SQLITE_UTF8, nullptr,
            foundTextFunction, nullptr, nullptr);
        conditions << QStringLiteral("found_text(:filter,c.name,t.notes,t.inflow,t.outflow)");
        params.emplace_back(QStringLiteral("filter"), filter);
    }
    const QString from = QStringLiteral(" from transactions t left join categories c on "
                                        "c.catid=t.catid")
        + (conditions.isEmpty()
                ? QString()
                : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")));

    const QString columns = QStringLiteral(
        "select t.tid, t.tdate, t.typeid, t.catid, c.name, t.notes, t.inflow, t.outflow");
    TFoundTotals totals;
    QString sql = columns + from + QStringLiteral(" order by t.tdate, t.tid");
    if (search.MaxRows > 0) {
        // One pass counts and sums all and picks the latest rows; the grid's
        // rows are then read by their keys, without testing the text again.
        std::vector<std::pair<QString, qint64>> rows;
        // The same from and where clause with only the columns needed for counting, sums and
        // picking rows; every parameter is bound by name.
        TStatement all(
            dm.dbConnection, QStringLiteral("select t.tid, t.tdate, t.inflow, t.outflow") + from);
        for (const auto &[name, value] : params)
            all.Bind(name, value);
        while (all.Step()) {
            // Each pair is (date text, tid), so greater<> orders the newest date first and, on the
            // same date, the higher tid first.
            rows.emplace_back(all.ColumnValue(1).toString(), all.ColumnValue(0).toLongLong());
            totals.In += all.ColumnValue(2).toDouble();
            totals.Out += all.ColumnValue(3).toDouble();
        }
        totals.Count = int(rows.size());
        // shown is clamped to the row count: with 500 rows and MaxRows 200, the first 200 after
        // the partial sort are the latest 200; with 50 rows, all 50.
        const auto shown
            = rows.begin() + std::min<qsizetype>(qsizetype(rows.size()), search.MaxRows);
        std::partial_sort(rows.begin(), shown, rows.end(), std::greater<>());
        QStringList tids;
        for (auto row = rows.begin(); row != shown; ++row)
            tids << QString::number(row->second);
        sql = columns
            + QStringLiteral(" from transactions t left join categories c on c.catid=t.catid "
                             "where t.tid in (%1) order by t.tdate, t.tid")
                  .arg(tids.isEmpty() ? QStringLiteral("null") : tids.join(u','));
        // The new SQL has the ids written in and no placeholders, so the old parameters must not
        // be set on it.
        params.clear();
    }
    found.DisableControls();
    // The guard turns controls back on even if SetSQL or Open throws.
    const auto enable = qScopeGuard([&found] { found.EnableControls(); });
    found.SetSQL(sql);
    for (const auto &[name, value] : params)
        found.ParamByName(name).Value = value;
    // The in-memory filter is switched off so it cannot hide rows the SQL has already chosen.
    found.SetFiltered(false);
    found.OnFilterRecord = nullptr;
    found.Open();
    constexpr std::pair<const char *, int> titles[] = { { "tdate", 30003 }, { "typeid", 30011 },
        { "name", 30004 }, { "notes", 30005 }, { "inflow", 30006 }, { "outflow", 30007 } };
    for (const auto &[field, textId] : titles)
        found.FieldByName(QLatin1String(field))->DisplayLabel = dm.Text(textId);
    for (const char *money : { "inflow", "outflow" })
        found.FieldByName(QLatin1String(money))->DisplayFormat = QStringLiteral(",0.00;-,0.00; ");
    found.FieldByName(QStringLiteral("typeid"))->OnGetText
        = [&dm](const TField &field, const QVariant &value) {
              return dm.tmTransactionstypeidGetText(field, value);
          };
    for (const char *hidden : { "tid", "catid" })
        found.FieldByName(QLatin1String(hidden))->Visible = false;
    // With MaxRows the totals cover every row found, loaded or not; otherwise they are summed from
    // the rows the query loaded.
    return search.MaxRows > 0 ? totals : FoundTotals(found);
}

TFoundTotals FoundTotals(const TQuery &found)
{
    TFoundTotals totals;
    // A closed set gives zero count and sums.
    if (!found.Active())
        return totals;
    totals.Count = found.RecordCount();
    const int in = found.FieldIndex(QStringLiteral("inflow"));
    const int out = found.FieldIndex(QStringLiteral("outflow"));
    for (int recNo = 0; recNo < totals.Count; ++recNo) {
        totals.In += found.ValueAt(recNo, in).toDouble();
        totals.Out += found.ValueAt(recNo, out).toDouble();
    }
    return totals;
}

void ExportFoundTransactions(Tdm &dm, TQuery &found, const QString &fileName)
{
    TCSVExportFile file(fileName);
    QStringList titles;
    const QStringList fields { QStringLiteral("tdate"), QStringLiteral("typeid"),
        QStringLiteral("name"), QStringLiteral("notes"), QStringLiteral("inflow"),
        QStringLiteral("outflow") };
    for (const QString &field : fields)
        titles << Tdm::PrepareCSVValue(found.FieldByName(field)->DisplayLabel);
    file.WriteLine(titles);
    // The guard moves back to the saved row and turns controls back on, even when writing a line
    // throws.
    const TDataSet::TBookmark current = found.Bookmark();
    found.DisableControls();
    const auto restore = qScopeGuard([&found, current] {
        found.GotoBookmark(current);
        found.EnableControls();
    });
    for (int recNo = 0; recNo < found.RecordCount(); ++recNo) {
        // Rows are visited by position, and DisplayText for typeid goes through the OnGetText set
        // in RunTransactionSearch.
        found.SetRecNo(recNo);
        auto text = [&found](const char *field) {
            return found.FieldByName(QLatin1String(field))->DisplayText();
        };
        auto amount = [&found](const char *field) {
            return Tdm::PrepareCSVValue(
                FormatCSVAmount(found.FieldByName(QLatin1String(field))->AsFloat()));
        };
        file.WriteLine({ Tdm::PrepareCSVValue(FormatShortDate(
                             found.FieldByName(QStringLiteral("tdate"))->AsDateTime())),
            Tdm::PrepareCSVValue(text("typeid")), Tdm::PrepareCSVValue(text("name")),
            Tdm::PrepareCSVValue(text("notes")), amount("inflow"), amount("outflow") });
    }
    // The file is closed before the guard moves the cursor back.
    file.Close();
}
