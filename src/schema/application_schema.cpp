// SPDX-License-Identifier: GPL-3.0-or-later
#include "schema/application_schema.h"

#include "schema/transaction_reference.h"

namespace {

// Categories carry a name, a typeid, two colour texts and a groupname. Only groupname is indexed,
// under an index of the same name.
void addCategories(TSchema &schema)
{
    // AddTable takes the new structure and returns a pointer through which its fields are added.
    auto *table = schema.AddTable(std::make_unique<TTableStructure>(QStringLiteral("categories")));
    table->AddField(QStringLiteral("catid"), ctAutoNumber);
    table->AddField(QStringLiteral("name"), ctString, 31);
    // A ctByte field is enough for a small set of type codes.
    table->AddField(QStringLiteral("typeid"), ctByte);
    table->AddField(QStringLiteral("color"), ctString, 31);
    table->AddField(QStringLiteral("backcolor"), ctString, 31);
    table->AddField(QStringLiteral("groupname"), ctString, 31);
    table->AddIndex(QStringLiteral("groupname"), QStringLiteral("groupname"));
}

void addSchedule(TSchema &schema)
{
    // Each schedule row has its next date (tnext), an end date (tend), a schedule type, amounts, a
    // category and a hold flag. No index is declared on it.
    auto *table = schema.AddTable(std::make_unique<TTableStructure>(QStringLiteral("schedule")));
    table->AddField(QStringLiteral("atid"), ctAutoNumber);
    table->AddField(QStringLiteral("tnext"), ctDateTime);
    table->AddField(QStringLiteral("tend"), ctDateTime);
    table->AddField(QStringLiteral("stype"), ctByte);
    // Inflow and outflow are separate currency fields.
    table->AddField(QStringLiteral("inflow"), ctCurrency);
    table->AddField(QStringLiteral("outflow"), ctCurrency);
    table->AddField(QStringLiteral("catid"), ctLongInteger);
    table->AddField(QStringLiteral("typeid"), ctByte);
    table->AddField(QStringLiteral("notes"), ctString, 200);
    table->AddField(QStringLiteral("hold"), ctByte);
}

void addTransactions(TSchema &schema)
{
    auto *table
        = schema.AddTable(std::make_unique<TTableStructure>(QStringLiteral("transactions")));
    table->AddField(QStringLiteral("tid"), ctAutoNumber);
    table->AddField(QStringLiteral("tdate"), ctDateTime);
    table->AddField(QStringLiteral("inflow"), ctCurrency);
    table->AddField(QStringLiteral("outflow"), ctCurrency);
    table->AddField(QStringLiteral("catid"), ctLongInteger);
    table->AddField(QStringLiteral("typeid"), ctByte);
    // atid has the same name and type as the schedule's key.
    table->AddField(QStringLiteral("atid"), ctLongInteger);
    table->AddField(QStringLiteral("notes"), ctString, 200);
    // The reference length comes from transaction_reference.h, so the column and that code use the
    // same limit.
    table->AddField(QStringLiteral("reference"), ctString, kReferenceLength);
    table->AddField(QStringLiteral("account"), ctString, 24);
    table->AddField(QStringLiteral("stamp"), ctDateTime);
    // Each listed column gets its own single-column index, named as the column.
    for (const char *column : { "tdate", "catid", "typeid", "atid", "reference", "stamp" })
        table->AddIndex(QLatin1String(column), QLatin1String(column));
}

void addCatimle(TSchema &schema)
{
    // Each catimle row pairs a pattern, and its patterntype, with a catid. vorder is a plain long
    // integer field.
    auto *table = schema.AddTable(std::make_unique<TTableStructure>(QStringLiteral("catimle")));
    table->AddField(QStringLiteral("cilid"), ctAutoNumber);
    table->AddField(QStringLiteral("patterntype"), ctByte);
    table->AddField(QStringLiteral("pattern"), ctString, 200);
    table->AddField(QStringLiteral("catid"), ctLongInteger);
    table->AddField(QStringLiteral("vorder"), ctLongInteger);
}

// Planned amounts per category: year = month = 0 is the every-month plan,
// any other row one month's own plan. Few rows (a category and month each),
// read by month.
void addCategoryBudgets(TSchema &schema)
{
    auto *table
        = schema.AddTable(std::make_unique<TTableStructure>(QStringLiteral("category_budgets")));
    // The plans are stored per category, year and month.
    table->AddField(QStringLiteral("cbid"), ctAutoNumber);
    table->AddField(QStringLiteral("catid"), ctLongInteger);
    table->AddField(QStringLiteral("byear"), ctLongInteger);
    table->AddField(QStringLiteral("bmonth"), ctByte);
    table->AddField(QStringLiteral("amount"), ctCurrency);
    // There are indexes on byear and on catid but none on bmonth.
    table->AddIndex(QStringLiteral("category_budgets_year"), QStringLiteral("byear"));
    table->AddIndex(QStringLiteral("category_budgets_catid"), QStringLiteral("catid"));
}

} // namespace

// The five tables are added in this fixed order.
TApplicationSchema::TApplicationSchema()
{
    addCategories(*this);
    addSchedule(*this);
    addTransactions(*this);
    addCatimle(*this);
    addCategoryBudgets(*this);
}
