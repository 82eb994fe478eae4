// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/transaction_search.h"

#include "base/format_float.h"
#include "data/data_module.h"
#include "data/query.h"
#include "model/business_model.h"

#include <QLocale>

namespace {

// The text the page's search box looks through, as SQL: name, joint, notes, joint.
const QString kSearchedSql
    = QStringLiteral("(ifnull(c.name,'')||'_@_'||ifnull(t.notes,'')||'_@_')");

// An amount as the search box compares it ("0.##"), as SQL.
QString amountTextSql(const QString &column)
{
    return QStringLiteral("(case when round(ifnull(%1,0),2)=0 then '0' else "
                          "rtrim(rtrim(printf('%.2f',ifnull(%1,0)),'0'),'.') end)")
        .arg(column);
}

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

// The SQL part of the text condition: a cheap test that lets through at least
// every row the exact filter keeps. The engine folds only ASCII letters, so
// other texts are left to the filter alone.
QString textCondition(const QString &filter, Tdm::TSqlParams &params)
{
    if (!isAscii(filter))
        return QString();
    QStringList tests { kSearchedSql + QStringLiteral(" like :text escape '\\'") };
    params.emplace_back(
        QStringLiteral("text"), QStringLiteral("%") + likeEscaped(filter) + QStringLiteral("%"));
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool isNumber = false;
    const double number = locale.toDouble(filter, &isNumber);
    if (isNumber) {
        const QString prefix
            = likeEscaped(FormatFloat(QStringLiteral("0.##"), number)) + QStringLiteral("%");
        tests << amountTextSql(QStringLiteral("t.inflow"))
                + QStringLiteral(" like :amount escape '\\'")
              << amountTextSql(QStringLiteral("t.outflow"))
                + QStringLiteral(" like :amount escape '\\'");
        params.emplace_back(QStringLiteral("amount"), prefix);
    }
    return QStringLiteral("(") + tests.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

} // namespace

std::unique_ptr<TQuery> FindTransactions(Tdm &dm, const TTransactionSearch &search)
{
    const QString filter = search.Text.trimmed().toLower();
    QStringList conditions;
    Tdm::TSqlParams params;
    if (!filter.isEmpty()) {
        const QString text = textCondition(filter, params);
        if (!text.isEmpty())
            conditions << text;
    }
    if (search.FromDay > 0) {
        conditions << QStringLiteral("t.tdate>=:from_day");
        params.emplace_back(QStringLiteral("from_day"), DateToIsoText(DateOf(search.FromDay)));
    }
    if (search.ToDay > 0) {
        conditions << QStringLiteral("t.tdate<:after_day");
        params.emplace_back(QStringLiteral("after_day"), DateToIsoText(DateOf(search.ToDay) + 1));
    }
    if (search.Type > 0) {
        conditions << QStringLiteral("t.typeid=:type");
        params.emplace_back(QStringLiteral("type"), search.Type);
    }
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
    const QString amount = QStringLiteral("(ifnull(t.inflow,0)+ifnull(t.outflow,0))");
    if (search.MinAmount) {
        conditions << amount + QStringLiteral(">=:min_amount");
        params.emplace_back(QStringLiteral("min_amount"), *search.MinAmount);
    }
    if (search.MaxAmount) {
        conditions << amount + QStringLiteral("<=:max_amount");
        params.emplace_back(QStringLiteral("max_amount"), *search.MaxAmount);
    }

    auto found = std::make_unique<TQuery>(&dm.dbConnection, QStringLiteral("quFound"));
    found->SetSQL(QStringLiteral("select t.tid, t.tdate, t.typeid, t.catid, c.name, t.notes, "
                                 "t.inflow, t.outflow from transactions t left join categories c "
                                 "on c.catid=t.catid%1 order by t.tdate, t.tid")
                      .arg(conditions.isEmpty() ? QString()
                                                : QStringLiteral(" where ")
                                  + conditions.join(QStringLiteral(" and "))));
    for (const auto &[name, value] : params)
        found->ParamByName(name).Value = value;
    if (!filter.isEmpty()) {
        TQuery *rows = found.get();
        found->OnFilterRecord = [rows, filter](TDataSet &) {
            return Tdm::TestFilter(filter, rows->FieldByName(QStringLiteral("name"))->AsString(),
                rows->FieldByName(QStringLiteral("notes"))->AsString(),
                rows->FieldByName(QStringLiteral("inflow"))->AsFloat(),
                rows->FieldByName(QStringLiteral("outflow"))->AsFloat());
        };
        found->SetFiltered(true);
    }
    found->Open();
    constexpr std::pair<const char *, int> titles[] = { { "tdate", 30003 }, { "typeid", 30011 },
        { "name", 30004 }, { "notes", 30005 }, { "inflow", 30006 }, { "outflow", 30007 } };
    for (const auto &[field, textId] : titles)
        found->FieldByName(QLatin1String(field))->DisplayLabel = dm.Text(textId);
    for (const char *money : { "inflow", "outflow" })
        found->FieldByName(QLatin1String(money))->DisplayFormat = QStringLiteral(",0.00;-,0.00; ");
    found->FieldByName(QStringLiteral("typeid"))->OnGetText
        = [&dm](const TField &field, const QVariant &value) {
              return dm.tmTransactionstypeidGetText(field, value);
          };
    for (const char *hidden : { "tid", "catid" })
        found->FieldByName(QLatin1String(hidden))->Visible = false;
    return found;
}

TFoundTotals FoundTotals(const TQuery &found)
{
    TFoundTotals totals;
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
