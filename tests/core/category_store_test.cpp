// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/colors.h"
#include "data/data_module.h"
#include "support/budget_fixture.h"

#include <gtest/gtest.h>

namespace {

// Writes categories through the data module, then reads the stored values back with raw SQL, so
// checks see what reached the file rather than the loaded lists.
class CategoryStore : public BudgetTest {
protected:
    // Passes true as AddCategory's second argument. The AddAndUpdate test passes false and then
    // finds Categories not reloaded. Returns the id that AddCategory gives back.
    int addCategory(const QString &name, int type, const QString &group = QString(),
        TColor backColor = clWindow)
    {
        TCategory category;
        category.Name = name;
        category.CategoryType = type;
        category.GroupName = group;
        category.BackColor = backColor;
        return dm().AddCategory(&category, true);
    }
    // Both name and catid are spliced into the SQL, so name may be an expression such as
    // length(name). A NULL column comes back as an empty string.
    QString column(const QString &name, int catid)
    {
        return budget
            .Value(QStringLiteral("SELECT %1 FROM categories WHERE catid=%2").arg(name).arg(catid))
            .toString();
    }
    int count(const QString &sql) { return budget.Value(sql).toInt(); }
};

} // namespace

// Unknown types go into the expense list. Sorting ignores case: Bank, food, Odd. Groups that
// differ only in case and surrounding spaces collapse to one.
TEST_F(CategoryStore, ListsHoldTheSpecialEntriesAroundTheSortedCategoriesOfTheirType)
{
    const int food = addCategory(QStringLiteral("food"), ctpExpense, QStringLiteral("Home"));
    const int bank = addCategory(QStringLiteral("Bank"), ctpExpense, QStringLiteral(" home "));
    const int car = addCategory(QStringLiteral("Car"), ctpIncome, QStringLiteral("Auto"));
    // This raw insert bypasses AddCategory, so the row is only seen after the explicit
    // LoadCategories.
    budget.Sql(QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Odd', 9)"));
    dm().LoadCategories();

    // Each per-type list puts Unknown at index 0 and Add new... at the last index, here 4. The
    // plain Categories list has no such entries.
    EXPECT_EQ(dm().CategoriesExpense.Names(),
        QStringList({ QStringLiteral("Unknown"), QStringLiteral("Bank"), QStringLiteral("food"),
            QStringLiteral("Odd"), QStringLiteral("Add new...") }));
    EXPECT_EQ(dm().CategoriesIncome.Names(),
        QStringList(
            { QStringLiteral("Unknown"), QStringLiteral("Car"), QStringLiteral("Add new...") }));
    EXPECT_EQ(dm().Categories.Names(),
        QStringList({ QStringLiteral("Bank"), QStringLiteral("Car"), QStringLiteral("food"),
            QStringLiteral("Odd") }));
    // The first spelling of a group wins.
    EXPECT_EQ(dm().CategoryGroups, QStringList({ QStringLiteral("Auto"), QStringLiteral("Home") }));

    // Refunds pick from the expense list; unknown types have no list.
    EXPECT_EQ(dm().GetCategoryList(ttRefund), &dm().CategoriesExpense);
    // Type 0 selects the list of all categories; type 4 has none.
    EXPECT_EQ(dm().GetCategoryList(0), &dm().Categories);
    EXPECT_EQ(dm().GetCategoryList(4), nullptr);
    // Id 0 maps to Unknown's index 0 and id -1 to Add new...'s index 4. A category missing from
    // the type's list gives -1.
    EXPECT_EQ(dm().GetCategoryIndex(ttExpense, 0), 0);
    EXPECT_EQ(dm().GetCategoryIndex(ttExpense, -1), 4);
    EXPECT_EQ(dm().GetCategoryIndex(ttIncome, food), -1);
    EXPECT_EQ(dm().GetCategoryIndex(4, food), -1);
    // Index 1 is the first real category, Bank. An index past the end, 9, yields id 0.
    EXPECT_EQ(dm().GetCategoryId(ttExpense, 1), bank);
    EXPECT_EQ(dm().GetCategoryId(ttExpense, 9), 0);
    EXPECT_EQ(dm().GetCategory(ttIncome, 1)->Id, car);
    EXPECT_EQ(dm().GetCategory(ttIncome, -1), nullptr);
    // The unknown entry stands in the pickers but is never found by id.
    EXPECT_EQ(dm().GetCategoryById(0, 0), nullptr);
    // Lookup by id searches only the given type's list, so the income category Car is not found
    // among expenses.
    EXPECT_EQ(dm().GetCategoryById(ttExpense, -1), nullptr);
    EXPECT_EQ(dm().GetCategoryById(ttExpense, car), nullptr);
    // Type 0 searches all categories. An unknown id gives an empty name, type 0 and the default
    // colours clWindowText and clWindow.
    EXPECT_EQ(dm().GetCategoryNameById(0, car), QStringLiteral("Car"));
    EXPECT_EQ(dm().GetCategoryNameById(0, 999), QString());
    EXPECT_EQ(dm().GetCategoryTypeById(0, car), ctpIncome);
    EXPECT_EQ(dm().GetCategoryTypeById(0, 999), 0);
    EXPECT_EQ(dm().GetCategoryColor(0, 999), clWindowText);
    EXPECT_EQ(dm().GetCategoryBackColor(0, 999), clWindow);
}

TEST_F(CategoryStore, ClosedFileLeavesOnlyTheSpecialEntries)
{
    addCategory(QStringLiteral("Food"), ctpExpense, QStringLiteral("Home"));
    // With the connection closed, LoadCategories finds no rows, yet each per-type list still holds
    // its two special entries.
    dm().DBConnectionClose();
    dm().LoadCategories();
    EXPECT_EQ(dm().Categories.Count(), 0);
    EXPECT_TRUE(dm().CategoryGroups.isEmpty());
    EXPECT_EQ(dm().CategoriesExpense.Names(),
        QStringList({ QStringLiteral("Unknown"), QStringLiteral("Add new...") }));
    // Index 1 of the two-entry income list is Add new..., whose id is -1.
    EXPECT_EQ(dm().GetCategoryId(ttIncome, 1), -1);
}

TEST_F(CategoryStore, SpecialEntriesFollowTheLanguage)
{
    dm().LoadCategories();
    // The special entries' captions come from the translator, and the lists loaded just before
    // show the new texts without another LoadCategories.
    dm().Translate(30020, QStringLiteral("Inconnu"));
    dm().Translate(30001, QStringLiteral("Ajouter..."));
    EXPECT_EQ(dm().CategoriesIncome.Names(),
        QStringList({ QStringLiteral("Inconnu"), QStringLiteral("Ajouter...") }));
}

// Named constants turn into their names. Any other value becomes "$" plus eight hex digits:
// RGBColor(1, 2, 3) gives $00030201, with red in the lowest byte.
TEST_F(CategoryStore, ColorTextRoundTripsNamesAndValues)
{
    struct Case {
        TColor color;
        const char *text;
    };
    const Case cases[] = {
        { clRed, "clRed" },
        { clWindow, "clWindow" },
        { clWindowText, "clWindowText" },
        { clMoneyGreen, "clMoneyGreen" },
        { clNone, "clNone" },
        { RGBColor(1, 2, 3), "$00030201" },
        { 0x04CC99FF, "$04CC99FF" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ColorToText(c.color), QLatin1String(c.text));
        // Seeded with a value no case expects, so a parse that leaves it untouched fails.
        TColor read = 0x12345678;
        EXPECT_TRUE(TextToColor(QLatin1String(c.text), read)) << c.text;
        EXPECT_EQ(read, c.color) << c.text;
    }
    struct Parsed {
        const char *text;
        bool ok;
        TColor color;
    };
    // Decimal text, negative included, is read as the value itself, and "$" hex may be short.
    // Names match regardless of case. On failure the function returns false and keeps the prior
    // value, clBlue.
    const Parsed parsed[] = {
        { "255", true, clRed },
        { "-16777211", true, clWindow },
        { "$ff", true, clRed },
        { "clred", true, clRed },
        { "", false, clBlue },
        { "reddish", false, clBlue },
        { "$xyz", false, clBlue },
    };
    for (const Parsed &p : parsed) {
        TColor read = clBlue;
        EXPECT_EQ(TextToColor(QLatin1String(p.text), read), p.ok) << p.text;
        EXPECT_EQ(read, p.color) << p.text;
    }
}

TEST_F(CategoryStore, StoredColorsAreReadWithDefaultsForMissingOrBadText)
{
    // The NULL backcolor and the 'nonsense' color both fall back to their defaults; '$0000FF00'
    // reads as clLime.
    budget.Sql(QStringLiteral("INSERT INTO categories (name, typeid, color, backcolor) VALUES "
                              "('A', 1, 'clRed', '$0000FF00'), ('B', 1, 'nonsense', NULL)"));
    dm().LoadCategories();
    // Indices address the list of all categories, which has no special entries, so index 0 is A.
    const TCategory *a = dm().GetCategory(0, 0);
    const TCategory *b = dm().GetCategory(0, 1);
    EXPECT_EQ(a->Color, clRed);
    EXPECT_EQ(a->BackColor, clLime);
    // BackColorDefault stays clWindow even when a stored backcolor overrides it.
    EXPECT_EQ(a->BackColorDefault, clWindow);
    EXPECT_EQ(b->Color, clWindowText);
    EXPECT_EQ(b->BackColor, clWindow);
}

TEST_F(CategoryStore, ColorTableHasFixedEntriesAndRandomValuesOutside)
{
    // Indices 0 to 117 read a fixed table. Others, such as -1, 118 and 1000, give a random value
    // of at most 2147483646.
    EXPECT_EQ(Tdm::GetColor(3), RGBColor(255, 99, 71));
    EXPECT_EQ(Tdm::GetColor(0), RGBColor(0, 255, 0));
    EXPECT_EQ(Tdm::GetColor(117), RGBColor(0x2F, 0x4F, 0x4F));
    for (int index : { -1, 118, 1000 })
        EXPECT_LE(Tdm::GetColor(index), 2147483646u) << index;
    // GetColor is static, so these calls leave the module's MaxColorUsed at -1.
    EXPECT_EQ(dm().MaxColorUsed, -1);
}

TEST_F(CategoryStore, AddAndUpdateStoreTheRowAndReload)
{
    // Cleared first, so the assertion at 665 shows that AddCategory marks the module dirty.
    dm().Dirty = false;
    TCategory category;
    // A 40-character name is stored 31 characters long.
    category.Name = QString(40, QLatin1Char('x'));
    category.CategoryType = ctpIncome;
    category.GroupName = QStringLiteral("Work");
    const int id = dm().AddCategory(&category, false);
    EXPECT_GT(id, 0);
    EXPECT_EQ(category.Id, id);
    EXPECT_TRUE(dm().Dirty);
    EXPECT_EQ(column(QStringLiteral("length(name)"), id), QStringLiteral("31"));
    // On add, the default backcolor is stored as the text clWindow, while the unset text colour
    // leaves the color column NULL.
    EXPECT_EQ(column(QStringLiteral("backcolor"), id), QStringLiteral("clWindow"));
    EXPECT_TRUE(budget.Value(QStringLiteral("SELECT color FROM categories")).isNull());
    // With false as the second argument, the loaded lists are left as they were.
    EXPECT_EQ(dm().Categories.Count(), 0); // not reloaded

    TCategory changed;
    changed.Id = id;
    changed.Name = QStringLiteral("Salary");
    changed.CategoryType = ctpExpense;
    changed.GroupName = QStringLiteral("Job");
    // Not a named colour, so it is stored as "$" hex text.
    changed.BackColor = 0x04CCFF99;
    dm().UpdateCategory(&changed);
    EXPECT_EQ(column(QStringLiteral("name"), id), QStringLiteral("Salary"));
    EXPECT_EQ(column(QStringLiteral("typeid"), id), QStringLiteral("1"));
    EXPECT_EQ(column(QStringLiteral("groupname"), id), QStringLiteral("Job"));
    EXPECT_EQ(column(QStringLiteral("backcolor"), id), QStringLiteral("$04CCFF99"));
    // The lookup under the new type finds the category, so UpdateCategory reloads the lists.
    ASSERT_EQ(dm().GetCategoryById(ttExpense, id)->BackColor, 0x04CCFF99u);

    // On update, the default backcolor is stored as NULL or empty text, unlike AddCategory's
    // clWindow, and still reads back as clWindow.
    changed.BackColor = clWindow;
    dm().UpdateCategory(&changed);
    EXPECT_EQ(column(QStringLiteral("backcolor"), id), QString());
    EXPECT_EQ(dm().GetCategoryById(0, id)->BackColor, clWindow);
}

// The transaction of another category has a NULL stamp, so the count of 2 today-stamped rows means
// only the two moved transactions were restamped, including the one whose old stamp was replaced.
TEST_F(CategoryStore, ReplaceMovesTransactionsAndRecurringTransactionsTogether)
{
    const int old = addCategory(QStringLiteral("Old"), ctpExpense);
    const int other = addCategory(QStringLiteral("Other"), ctpExpense);
    const int replacement = addCategory(QStringLiteral("New"), ctpExpense);
    budget.Sql(QStringLiteral("INSERT INTO transactions (tdate, outflow, catid, stamp) VALUES "
                              "('2024-01-01', 1, %1, '2020-01-01 10:00:00'), "
                              "('2024-01-02', 2, %1, NULL), ('2024-01-03', 3, %2, NULL);"
                              "INSERT INTO schedule (tnext, stype, outflow, catid, typeid) VALUES "
                              "('2024-02-01', 4, 5, %1, 1), ('2024-02-01', 4, 6, %2, 1);")
                   .arg(old)
                   .arg(other));
    // These report whether any transaction or schedule row still points at the category id.
    EXPECT_TRUE(dm().CheckExistingTransactions(old));
    EXPECT_TRUE(dm().CheckExistingRecurringTransactions(old));
    EXPECT_FALSE(dm().CheckExistingTransactions(replacement));
    dm().Dirty = false;

    EXPECT_TRUE(dm().ReplaceCategory(old, replacement));

    EXPECT_TRUE(dm().Dirty);
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM transactions WHERE catid=%1").arg(replacement)),
        2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM transactions WHERE stamp='%1'")
                        .arg(DateToIsoText(Today()))),
        2);
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM schedule WHERE catid=%1").arg(replacement)), 1);
    // The schedule row of the unrelated category keeps its catid.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM schedule WHERE catid=%1").arg(other)), 1);
    EXPECT_FALSE(dm().CheckExistingRecurringTransactions(old));
    // Id 0, the unknown category, is refused with false.
    EXPECT_FALSE(dm().ReplaceCategory(0, replacement));
}

TEST_F(CategoryStore, FailedReplaceChangesNothing)
{
    const int old = addCategory(QStringLiteral("Old"), ctpExpense);
    // Dropping schedule makes the schedule update fail after transactions were already handled.
    // The count at 730 shows the transaction move is rolled back with it.
    budget.Sql(QStringLiteral("INSERT INTO transactions (tdate, outflow, catid) VALUES "
                              "('2024-01-01', 1, %1); DROP TABLE schedule;")
                   .arg(old));
    EXPECT_FALSE(dm().ReplaceCategory(old, 77));
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM transactions WHERE catid=%1").arg(old)), 1);
}

TEST_F(CategoryStore, DeleteRemovesOnlyTheCategory)
{
    const int food = addCategory(QStringLiteral("Food"), ctpExpense);
    addCategory(QStringLiteral("Rent"), ctpExpense);
    budget.Sql(QStringLiteral("INSERT INTO transactions (tdate, outflow, catid) VALUES "
                              "('2024-01-01', 1, %1)")
                   .arg(food));
    dm().Dirty = false;

    // Only the categories row goes and the lists are reloaded. Transactions keep the now-dangling
    // catid, so its name then looks up as empty.
    dm().DeleteCategory(food);

    EXPECT_TRUE(dm().Dirty);
    EXPECT_EQ(dm().Categories.Names(), QStringList({ QStringLiteral("Rent") }));
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM transactions WHERE catid=%1").arg(food)), 1);
    EXPECT_EQ(dm().GetCategoryNameById(0, food), QString());
}

TEST_F(CategoryStore, NameChecksCompareTrimmedAndAsciiUpperCased)
{
    // The trailing space is kept in the stored name.
    addCategory(QStringLiteral("Food "), ctpExpense);
    addCategory(QStringLiteral("Café"), ctpExpense);
    // Both sides are trimmed and upper-cased only in ASCII. "CAFé" matches "Café" because é stays
    // as it is, but "CAFÉ" does not. "Foo" finds no match because whole names are compared, not
    // prefixes.
    EXPECT_TRUE(dm().CheckCategoryNameExists(QStringLiteral("  fOOD")));
    EXPECT_TRUE(dm().CheckCategoryNameExists(QStringLiteral("CAFé")));
    EXPECT_FALSE(dm().CheckCategoryNameExists(QStringLiteral("CAFÉ")));
    EXPECT_FALSE(dm().CheckCategoryNameExists(QStringLiteral("Foo")));

    // The import lookup trims the imported text but not the stored name.
    TTransaction t;
    // " food " is trimmed to "food", but the stored "Food " keeps its space, so no category is
    // matched and Category stays 0.
    t.ImportedCategory = QStringLiteral(" food ");
    dm().FindOrAddCategory(&t);
    EXPECT_EQ(t.Category, 0);
    const int rent = addCategory(QStringLiteral("Rent"), ctpExpense);
    t.ImportedCategory = QStringLiteral(" rent ");
    dm().FindOrAddCategory(&t);
    EXPECT_EQ(t.Category, rent);
}

TEST_F(CategoryStore, InitialSetupAddsTheChosenCategoriesThroughTheUser)
{
    addCategory(QStringLiteral("Groceries"), ctpExpense);
    QStringList offered;
    // The hook gets an exists check, which trims and ignores case, so " groceries " matches
    // Groceries. It also gets an add callback that returns the new id. The hook returns false as
    // soon as an add returns 0 or less.
    budget.hooks.OnInitialCategories = [&](const auto &exists, const auto &add) {
        for (const char *name : { " groceries ", "Cable", "Phone" }) {
            if (exists(QLatin1String(name)))
                continue;
            offered << QLatin1String(name);
            TCategory category;
            category.Name = QLatin1String(name);
            category.CategoryType = ctpExpense;
            category.GroupName = QStringLiteral("Home");
            if (add(category) <= 0)
                return false;
        }
        return true;
    };

    // Setup returns the hook's result and reloads, so the two added names sort in with Groceries
    // and the group Home appears.
    EXPECT_TRUE(dm().CategoriesInitialSetup());
    EXPECT_EQ(offered, QStringList({ QStringLiteral("Cable"), QStringLiteral("Phone") }));
    EXPECT_EQ(dm().Categories.Names(),
        QStringList(
            { QStringLiteral("Cable"), QStringLiteral("Groceries"), QStringLiteral("Phone") }));
    EXPECT_EQ(dm().CategoryGroups, QStringList({ QStringLiteral("Home") }));

    // Without a hook, setup adds nothing and returns false.
    budget.hooks.OnInitialCategories = nullptr;
    EXPECT_FALSE(dm().CategoriesInitialSetup());
}
