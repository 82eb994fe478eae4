// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/date_time.h"
#include "base/format_float.h"
#include "data/data_set.h"

#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

namespace {

struct ScopedLocale {
    // Sets Qt's default locale while the object lives. The destructor puts back the C locale, not
    // whatever was set before, so tests that rely on C separators stay unaffected even if a check
    // fails midway.
    explicit ScopedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(QLocale::c()); }
};

// A small table shaped like the transactions table.
class Transactions : public TDataSet {
public:
    Transactions()
    {
        // The five fields are added in this order, so tid, tdate, name, notes and inflow are
        // columns 0 to 4 for ValueAt and AppendRecord. Fields have to exist before Open, because
        // AddField throws on an open table.
        AddField("tid", TFieldType::ftInteger);
        AddField("tdate", TFieldType::ftDateTime);
        AddField("name", TFieldType::ftString, 31);
        AddField("notes", TFieldType::ftString, 200);
        // The third section is a single space, so a zero inflow is shown as " ".
        AddField("inflow", TFieldType::ftBCD)->DisplayFormat = QStringLiteral(",0.00;-,0.00; ");
        Open();
    }

    void Add(int tid, TDateTime date, const QString &name, const QString &notes = QString(),
        const QVariant &inflow = 0.0)
    {
        // One value per field, in field order. The name text is cut to 31 characters by the field.
        AppendRecord({ tid, date, name, notes, inflow });
    }

    // The tids of the visible rows in their present order.
    std::vector<int> Tids() const
    {
        std::vector<int> tids;
        // RecordCount and ValueAt cover only visible rows in their present order, so filtered-out
        // rows are skipped and any sort shows.
        for (int recNo = 0; recNo < RecordCount(); ++recNo)
            tids.push_back(ValueAt(recNo, 0).toInt());
        return tids;
    }

    // Reads the row under the cursor, not a row by index.
    int CurrentTid() const { return FieldByName("tid")->AsInteger(); }

    using TDataSet::ActiveRow;
};

// A day for the rows; computed at run time, after the date helpers are set up.
TDateTime Day() { return EncodeDate(2024, 3, 15); }

// Writes through a fake store: numbers new rows, can be told to fail.
class StoredTable : public Transactions {
public:
    // Stays set until the test clears it, and makes both posting and deleting throw before
    // anything is counted.
    bool failNextWrite = false;
    int nextId = 100;
    int writes = 0;

protected:
    // Called by Post before the dataset keeps the change, so a throw here leaves the stored row as
    // it was. When a row is inserted, the next number is written into the tid column, so the first
    // new row gets 100.
    void InternalPost(Row &row, bool inserting) override
    {
        if (failNextWrite)
            throw std::runtime_error("disk full");
        ++writes;
        if (inserting)
            row[0] = nextId++;
    }
    // Deleting counts as a write too, and fails the same way while failNextWrite is set.
    void InternalDelete(const Row &) override
    {
        if (failNextWrite)
            throw std::runtime_error("locked");
        ++writes;
    }
};

} // namespace

// ---- FormatFloat ----------------------------------------------------------

TEST(FormatFloat, FollowsThePictureFormat)
{
    struct Case {
        const char *format;
        double value;
        const char *expected;
    };
    // Each case gives format, value and the expected text in the C locale. A format has up to
    // three sections split by ';': positive, negative, zero. The zero section is chosen after
    // rounding: 999.999 with two decimals becomes 1000.00, then grouped as 1,000.00. Quoted text
    // in either kind of quote is copied literally, even a ';' inside it, and a minus sign goes
    // before such literals: -$5.00. In 00-00 the digits of 1234 fill the placeholders around the
    // dash. An empty format prints the plain number, and 1e15 is printed in full, without an
    // exponent.
    const Case cases[] = {
        { ",0.00;-,0.00; ", 1234.5, "1,234.50" },
        { ",0.00;-,0.00; ", -3, "-3.00" },
        { ",0.00;-,0.00; ", 0, " " },
        { ",0.00;-,0.00; ", 0.004, " " }, // rounds to zero: the zero section
        { ",0.00;-,0.00; ", -1234567.891, "-1,234,567.89" },
        { ",0.00;-,0.00; ", 999.999, "1,000.00" },
        { "0;-0; ", 0, " " },
        { "0;-0; ", 42, "42" },
        { "0.##", 12, "12" },
        { "0.##", 12.5, "12.5" },
        { "0.##", 12.55, "12.55" },
        { "0.##", 12.555, "12.56" },
        { "0.##", -5, "-5" },
        { "0.00", 2.675, "2.68" }, // as written, not as the binary value
        { "0.00", -1.005, "-1.01" },
        { "0.0", 99.96, "100.0" },
        { "0", 0.5, "1" },
        { "0", 1e-20, "0" },
        { "0.00", 0.001, "0.00" },
        { "#", 0, "" },
        { "#.##", 0.5, ".5" },
        { "000", 7, "007" },
        { "00-00", 1234, "12-34" },
        { "#,##0", 1234567, "1,234,567" },
        { "\"$\"0.00", 5, "$5.00" },
        { "\"$\"0.00", -5, "-$5.00" },
        { "0 'pcs;'", 3, "3 pcs;" },
        { "0.00;;\"zero\"", -2, "-2.00" }, // empty negative section: the positive one with a minus
        { "0.00;;\"zero\"", 0, "zero" },
        { "", 1.5, "1.5" },
        { "0.00", 1e15, "1000000000000000.00" },
    };
    // The streamed message names the format and value of any case that fails.
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value).toStdString(), c.expected)
            << "format " << c.format << " value " << c.value;
}

TEST(FormatFloat, UsesTheLocaleSeparators)
{
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    // The format text keeps ',' and '.' as placeholders. The locale decides the separators
    // actually printed: '.' groups thousands and ',' marks decimals.
    EXPECT_EQ(FormatFloat(",0.00;-,0.00; ", 1234.5), "1.234,50");
    EXPECT_EQ(FormatFloat(",0.00;-,0.00; ", -1234567.5), "-1.234.567,50");
    EXPECT_EQ(FormatFloat("0.##", 12.5), "12,5");
    EXPECT_EQ(FormatFloat("", 0.25), "0,25");
}

// ---- Fields -----------------------------------------------------------------

TEST(DataSetField, CoercesValuesToTheFieldType)
{
    TDataSet table;
    TField *integer = table.AddField("i", TFieldType::ftInteger);
    TField *word = table.AddField("w", TFieldType::ftWord);
    TField *money = table.AddField("m", TFieldType::ftBCD);
    TField *day = table.AddField("d", TFieldType::ftDate);
    TField *stamp = table.AddField("s", TFieldType::ftDateTime);
    TField *text = table.AddField("t", TFieldType::ftString, 5);
    TField *memo = table.AddField("n", TFieldType::ftString);

    // Text is parsed and doubles round to the nearest integer, 42.6 giving 43. A 64-bit value that
    // fits comes back as a plain int.
    EXPECT_EQ(integer->Coerce("42"), QVariant(42));
    EXPECT_EQ(integer->Coerce(42.6), QVariant(43));
    EXPECT_EQ(integer->Coerce(qlonglong(7)).typeId(), QMetaType::Int);
    // Word fields take 0 to 65535 and throw out_of_range beyond that. Integer fields throw for 1
    // << 40, which no int can hold.
    EXPECT_EQ(word->Coerce(65535), QVariant(65535));
    EXPECT_THROW(word->Coerce(65536), std::out_of_range);
    EXPECT_THROW(word->Coerce(-1), std::out_of_range);
    EXPECT_THROW(integer->Coerce("abc"), std::invalid_argument);
    EXPECT_THROW(integer->Coerce(qlonglong(1) << 40), std::out_of_range);

    // BCD keeps four decimals and rounds the same way for both signs: 1.23455 becomes 1.2346 and
    // -1.23455 becomes -1.2346, while 0.12344 becomes 0.1234.
    EXPECT_DOUBLE_EQ(money->Coerce(1.23455).toDouble(), 1.2346);
    EXPECT_DOUBLE_EQ(money->Coerce(-1.23455).toDouble(), -1.2346);
    EXPECT_DOUBLE_EQ(money->Coerce(2.00005).toDouble(), 2.0001);
    EXPECT_DOUBLE_EQ(money->Coerce(0.12344).toDouble(), 0.1234);
    EXPECT_DOUBLE_EQ(money->Coerce("12.5").toDouble(), 12.5);

    // Date fields drop the time of day, so 13:45 still gives the whole-day value. Date-time fields
    // keep it as a fraction of a day: noon adds 0.5. Day-first text is rejected with
    // invalid_argument.
    EXPECT_DOUBLE_EQ(day->Coerce("2024-03-15").toDouble(), Day());
    EXPECT_DOUBLE_EQ(day->Coerce("2024-03-15 13:45:00").toDouble(), Day());
    EXPECT_DOUBLE_EQ(stamp->Coerce("2024-03-15 12:00:00").toDouble(), Day() + 0.5);
    EXPECT_DOUBLE_EQ(stamp->Coerce(QDate(2024, 3, 15)).toDouble(), Day());
    EXPECT_THROW(day->Coerce("15/03/2024"), std::invalid_argument);

    // A field of size 5 keeps the first five characters. A field without a size keeps all 300.
    EXPECT_EQ(text->Coerce("abcdefgh"), QVariant("abcde"));
    EXPECT_EQ(text->Coerce("abc"), QVariant("abc"));
    EXPECT_EQ(memo->Coerce(QString(300, 'x')).toString().size(), 300);

    // Null stays null; empty text is null for everything but text fields.
    for (TField *field : { integer, money, day, text })
        EXPECT_FALSE(field->Coerce(QVariant()).isValid());
    // Text of blanks only counts as empty and so becomes null for an integer field.
    EXPECT_FALSE(integer->Coerce("  ").isValid());
    EXPECT_FALSE(day->Coerce("").isValid());
    // A text field turns "" into a valid variant holding an empty string, not into null.
    EXPECT_EQ(text->Coerce(""), QVariant(QString()));
}

TEST(DataSetField, ReadsNullAsZeroFalseOrEmpty)
{
    Transactions table;
    // A row of nulls, read back through typed accessors that return 0, false or empty instead of
    // throwing.
    table.AppendRecord({ QVariant(), QVariant(), QVariant(), QVariant(), QVariant() });
    EXPECT_TRUE(table.FieldByName("tid")->IsNull());
    EXPECT_EQ(table.FieldByName("tid")->AsInteger(), 0);
    EXPECT_EQ(table.FieldByName("tdate")->AsDateTime(), 0.0);
    EXPECT_EQ(table.FieldByName("name")->AsString(), QString());
    EXPECT_FALSE(table.FieldByName("inflow")->AsBoolean());
    // Null inflow shows nothing, while a stored zero shows the zero section's space, as in
    // DisplaysValuesWithTheirFormats.
    EXPECT_EQ(table.FieldByName("inflow")->DisplayText(), QString());
}

TEST(DataSetField, WritesOnlyInEditOrInsertState)
{
    Transactions table;
    table.Add(1, Day(), "Food");
    // The row is in browse state, so SetValue throws logic_error until Edit is called.
    EXPECT_THROW(table.FieldByName("name")->SetValue("Rent"), std::logic_error);
    table.Edit();
    table.FieldByName("name")->SetValue("A very long category name that is cut here");
    EXPECT_TRUE(table.Post());
    // The 43-character text is cut to the field's 31 characters, keeping the trailing space.
    EXPECT_EQ(table.FieldByName("name")->AsString(), "A very long category name that ");
}

TEST(DataSetField, DisplaysValuesWithTheirFormats)
{
    // The short date format is global, so it is saved first and put back at the end.
    const QString savedFormat = ShortDateFormat();
    SetShortDateFormat("dd.MM.yyyy");
    Transactions table;
    table.Add(1, Day() + 0.75, "Food", "", 1234.5);
    table.Add(2, Day(), "Rent", "", 0.0);
    TField *date = table.FieldByName("tdate");
    TField *inflow = table.FieldByName("inflow");

    // Day() + 0.75 is 18:00, so the time is shown. The whole-day value of row 1 shows the date
    // alone.
    EXPECT_EQ(table.DisplayTextAt(0, date->Index()), "15.03.2024 18:00:00");
    EXPECT_EQ(table.DisplayTextAt(1, date->Index()), "15.03.2024");
    EXPECT_EQ(table.DisplayTextAt(0, inflow->Index()), "1,234.50");
    EXPECT_EQ(table.DisplayTextAt(1, inflow->Index()), " ");
    // A field's own DisplayFormat takes precedence over the short date format.
    date->DisplayFormat = "yyyy/MM/dd";
    EXPECT_EQ(table.DisplayTextAt(0, date->Index()), "2024/03/15");

    // A text handler may read other fields of the row being shown.
    TField *name = table.FieldByName("name");
    name->OnGetText = [&table](const TField &field, const QVariant &value) {
        return value.toString() + "#" + table.FieldByName("tid")->AsString() + "#"
            + QString::number(field.Index());
    };
    // Expected text is the name, row 0's tid and the name field's index 2. So while row 0 is
    // shown, FieldByName reads that row and not the current one.
    EXPECT_EQ(table.DisplayTextAt(0, name->Index()), "Food#1#2");
    EXPECT_EQ(name->DisplayText(), "Rent#2#2"); // the current row: the last one added
    SetShortDateFormat(savedFormat);
}

TEST(DataSetField, FindsFieldsWithoutRegardToCase)
{
    Transactions table;
    // Lookups ignore case. FieldIndex answers -1 for a missing name, while FieldByName throws
    // runtime_error.
    EXPECT_EQ(table.FindField("TDATE"), table.Fields(1));
    EXPECT_EQ(table.FieldIndex("Notes"), 3);
    EXPECT_EQ(table.FieldIndex("none"), -1);
    EXPECT_THROW(table.FieldByName("none"), std::runtime_error);
    EXPECT_THROW(table.AddField("other", TFieldType::ftInteger), std::logic_error); // open
    table.Close();
    // Once closed the table accepts fields again, but a name that differs only in case from tid
    // throws invalid_argument.
    EXPECT_THROW(table.AddField("TID", TFieldType::ftInteger), std::invalid_argument);
}

// ---- Cursor -----------------------------------------------------------------

TEST(DataSetCursor, EmptyDataSetIsAtBothEnds)
{
    Transactions table;
    // With no rows the cursor is at both ends, and RecNo and Bookmark are -1. Steps change
    // nothing, and Delete throws logic_error because there is no row.
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Bof());
    EXPECT_EQ(table.RecNo(), -1);
    EXPECT_EQ(table.Bookmark(), -1);
    table.Next();
    table.Prior();
    EXPECT_EQ(table.RecNo(), -1);
    EXPECT_THROW(table.Delete(), std::logic_error);
}

TEST(DataSetCursor, StepsStopAtTheEndsAndSetTheFlags)
{
    Transactions table;
    for (int tid = 1; tid <= 3; ++tid)
        table.Add(tid, Day(), "x");
    // First sets Bof directly.
    table.First();
    EXPECT_TRUE(table.Bof());
    EXPECT_FALSE(table.Eof());

    table.Next();
    // Eof and Bof are set only by a step that tries to go past an end. Standing on the last or
    // first row leaves them clear.
    table.Next();
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_FALSE(table.Eof()); // on the last row, but not past it
    table.Next();
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_TRUE(table.Eof());
    table.Prior();
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_FALSE(table.Eof());
    table.Prior();
    EXPECT_FALSE(table.Bof()); // on the first row, but not before it
    table.Prior();
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_TRUE(table.Bof());

    // MoveBy stops at the ends: 10 steps from row 0 of 3 rows stop at row 2 with Eof set, and -10
    // stops at row 0 with Bof.
    table.MoveBy(10);
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_TRUE(table.Eof());
    table.MoveBy(-10);
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_TRUE(table.Bof());
    // Last sets Eof directly, like First sets Bof.
    table.Last();
    EXPECT_TRUE(table.Eof());
    table.SetRecNo(1);
    // Moving with SetRecNo clears both flags.
    EXPECT_FALSE(table.Eof() || table.Bof());
    table.SetRecNo(7); // out of range: ignored
    EXPECT_EQ(table.RecNo(), 1);
}

TEST(DataSetCursor, NeighbourLookupOnTheLastAndOnlyRow)
{
    // Next, and when that stays put, Prior: the way the neighbour of a row is found.
    auto neighbour = [](Transactions &table) {
        // Next sets Eof only when it is already on the last row. Prior then sets Bof only when
        // there was a single row.
        table.Next();
        if (!table.Eof())
            return table.CurrentTid();
        table.Prior();
        return table.Bof() ? 0 : table.CurrentTid();
    };
    Transactions table;
    table.Add(1, Day(), "x");
    // One row: both steps fail, so the result is 0.
    EXPECT_EQ(neighbour(table), 0);
    table.Add(2, Day(), "x");
    table.Add(3, Day(), "x");
    table.Last();
    // From tid 3, Next fails and Prior lands on tid 2. From tid 1, Next reaches tid 2 at once.
    EXPECT_EQ(neighbour(table), 2);
    table.First();
    EXPECT_EQ(neighbour(table), 2);
}

TEST(DataSetCursor, LocatesAndKeepsBookmarksAcrossSorts)
{
    Transactions table;
    table.Add(1, Day() + 2, "b");
    table.Add(2, Day() + 1, "a");
    table.Add(3, Day(), "B");

    // The search text is converted to the field's type, so "2" finds integer 2 and the date text
    // finds the row whose day is Day().
    EXPECT_TRUE(table.Locate("tid", "2")); // converted to the field's type
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_FALSE(table.Locate("name", "A")); // texts match exactly
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_TRUE(table.Locate("tdate", "2024-03-15"));
    EXPECT_EQ(table.CurrentTid(), 3);

    const TDataSet::TBookmark mark = table.Bookmark();
    // Descending by tid, so the bookmarked row moves from position 2 to position 0.
    table.SortOnFields("tid", false, true);
    EXPECT_EQ(table.CurrentTid(), 3); // sorting keeps the current row
    table.First();
    EXPECT_TRUE(table.GotoBookmark(mark));
    EXPECT_EQ(table.CurrentTid(), 3);
    table.Delete();
    // After its row is deleted the bookmark is invalid, and GotoBookmark returns false without
    // moving.
    EXPECT_FALSE(table.BookmarkValid(mark));
    EXPECT_FALSE(table.GotoBookmark(mark));
}

// ---- Sort -------------------------------------------------------------------

TEST(DataSetSort, IsStableOverSeveralFields)
{
    Transactions table;
    table.Add(1, Day() + 1, "b");
    table.Add(2, Day(), "b");
    table.Add(3, Day() + 1, "a");
    table.Add(4, Day(), "a");
    table.Add(5, Day(), "b");
    table.Add(6, Day() + 1, "a");

    // Field lists split on ';' or ',', with spaces allowed. Ascending by date, then name: the
    // earlier day's a (4) comes before its b rows (2, 5), then the later day's a rows (3, 6) and b
    // (1).
    table.SortOnFields("tdate;name");
    EXPECT_EQ(table.Tids(), (std::vector<int> { 4, 2, 5, 3, 6, 1 }));
    table.SortOnFields("tdate , name", false, true);
    EXPECT_EQ(table.Tids(), (std::vector<int> { 1, 3, 6, 2, 5, 4 })); // ties keep their order
    // Sorting by tid first restores insertion order, so the ties under the descending name sort
    // keep it: b rows 1, 2, 5, then a rows 3, 4, 6.
    table.SortOnFields("tid");
    table.SortOnFields("name", false, true);
    EXPECT_EQ(table.Tids(), (std::vector<int> { 1, 2, 5, 3, 4, 6 }));

    // Later rows go to the end whatever the order.
    table.Add(7, Day() - 10, "a");
    // A row added after a sort is not placed by that sort: tid 7 has the earliest date but stays
    // last.
    EXPECT_EQ(table.Tids().back(), 7);
}

TEST(DataSetSort, ComparesTextsByCaseAndPutsNullsFirst)
{
    Transactions table;
    table.Add(1, Day(), "banana");
    table.Add(2, Day(), "Apple");
    table.Add(3, Day(), "apple");
    table.Add(4, Day(), QString());
    table.AppendRecord({ 5, Day(), QVariant() });

    // Case-sensitive order: the null variant (5) comes first, then the null string (4), then Apple
    // before apple, then banana.
    table.SortOnFields("name");
    EXPECT_EQ(table.Tids(), (std::vector<int> { 5, 4, 2, 3, 1 }));
    table.SortOnFields("tid");
    // Case-insensitively Apple and apple tie and keep the tid order set just before, so 2 stays
    // ahead of 3.
    table.SortOnFields("name", true);
    EXPECT_EQ(table.Tids(), (std::vector<int> { 5, 4, 2, 3, 1 }));
    // Descending with case ignored reverses the groups but not the tie: banana, then 2 and 3, then
    // the null string, and the null variant last.
    table.SortOnFields("name", true, true);
    EXPECT_EQ(table.Tids(), (std::vector<int> { 1, 2, 3, 4, 5 }));

    // Numbers compare as numbers, not as their texts.
    table.Close();
    // Close drops the rows but keeps the fields, so Open gives an empty table ready for new rows.
    table.Open();
    for (double amount : { 10.0, 9.5, -2.0, 100.0 })
        table.Add(static_cast<int>(amount), Day(), "x", "", amount);
    table.SortOnFields("inflow");
    // As texts, "100" would come before "9.5". Numerically 9.5 (tid 9) falls between -2 and 10.
    EXPECT_EQ(table.Tids(), (std::vector<int> { -2, 9, 10, 100 }));

    // One unknown name in the list makes the whole sort throw invalid_argument.
    EXPECT_THROW(table.SortOnFields("tdate;nothing"), std::invalid_argument);
}

TEST(DataSetSort, AgreesWithAPlainStableSortOnSharedPrefixes)
{
    // Texts from a tiny alphabet share long beginnings, end inside and beyond
    // the compared chunks, and include nulls and empty texts.
    std::mt19937 random(7);
    // A length of -1 gives a null name and 0 an empty text, so nulls and empty texts are both
    // about one case in thirteen.
    std::uniform_int_distribution<int> length(-1, 11);
    std::uniform_int_distribution<int> letter(0, 5);
    std::uniform_int_distribution<int> amount(0, 2);
    // A surrogate pair sorts below U+FF61 by its units.
    const QStringList letters = { "a", "A", "b", QString::fromUtf8("\u00e9"),
        QString::fromUtf8("\uff61"), QString::fromUtf8("\U0001F600") };
    Transactions table;
    struct Row {
        int tid;
        QVariant name;
        double inflow;
    };
    // The expected rows are kept separately in insertion order, for the reference sort.
    std::vector<Row> rows;
    for (int tid = 0; tid < 3000; ++tid) {
        const int size = length(random);
        QString name;
        for (int i = 0; i < size; ++i)
            name += letters[letter(random)];
        rows.push_back({ tid, size < 0 ? QVariant() : QVariant(name), double(amount(random)) });
        // The row is added with an empty name and then edited, so the name, null variants
        // included, goes through SetValue and the field's coercion.
        table.Add(tid, Day(), QString(), QString(), rows.back().inflow);
        table.Edit();
        table.FieldByName("name")->SetValue(rows.back().name);
        table.Post();
    }

    for (const bool caseInsensitive : { false, true }) {
        for (const bool descending : { false, true }) {
            const Qt::CaseSensitivity cs
                = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // The reference: a null sorts before any text, texts compare by QString::compare in
            // the chosen case mode, and equal names fall back to inflow.
            auto compare = [cs](const Row &a, const Row &b) {
                const int byName = a.name.isValid() && b.name.isValid()
                    ? a.name.toString().compare(b.name.toString(), cs)
                    : int(a.name.isValid()) - int(b.name.isValid());
                if (byName != 0)
                    return byName;
                return a.inflow < b.inflow ? -1 : (a.inflow > b.inflow ? 1 : 0);
            };
            std::vector<Row> expected = rows;
            std::stable_sort(expected.begin(), expected.end(), [&](const Row &a, const Row &b) {
                // Descending reverses the comparison only. Because the sort is stable, ties keep
                // insertion order in both directions.
                return descending ? compare(a, b) > 0 : compare(a, b) < 0;
            });
            std::vector<int> expectedTids;
            for (const Row &row : expected)
                expectedTids.push_back(row.tid);

            // Sorting by tid first puts the table back in insertion order, the same input the
            // reference sort started from.
            table.SortOnFields("tid");
            table.SortOnFields("name;inflow", caseInsensitive, descending);
            EXPECT_EQ(table.Tids(), expectedTids)
                << "case-insensitive " << caseInsensitive << " descending " << descending;
        }
    }
}

// ---- Filter -----------------------------------------------------------------

TEST(DataSetFilter, TestsEveryRowAgainWhenSwitchedOffAndOn)
{
    Transactions table;
    QString wanted = "food";
    // The lambda captures wanted by reference. A change to it takes effect only when rows are
    // tested again, not immediately.
    table.OnFilterRecord = [&wanted](TDataSet &dataSet) {
        return dataSet.FieldByName("name")->AsString().toLower().contains(wanted);
    };
    table.Add(1, Day(), "Food");
    table.Add(2, Day(), "Rent");
    table.Add(3, Day(), "Fast food");
    table.Last();

    table.SetFiltered(true);
    EXPECT_EQ(table.Tids(), (std::vector<int> { 1, 3 }));
    EXPECT_EQ(table.CurrentTid(), 3); // the current row stays when it passes

    wanted = "rent";
    table.SetFiltered(true); // no change of the switch, no new test
    EXPECT_EQ(table.Tids(), (std::vector<int> { 1, 3 }));
    table.SetFiltered(false);
    table.SetFiltered(true);
    // Switching off and on again tests every row with the new word.
    EXPECT_EQ(table.Tids(), (std::vector<int> { 2 }));
    wanted = "f";
    // Refilter tests the rows again without toggling the switch.
    table.Refilter();
    EXPECT_EQ(table.Tids(), (std::vector<int> { 1, 3 }));

    // A closed table keeps the switch; reopened rows meet the filter.
    table.Close();
    EXPECT_TRUE(table.Filtered());
    table.Open();
    table.Add(4, Day(), "Rent");
    table.Add(5, Day(), "Fees");
    // Rows added to a reopened, filtered table are tested as they come: Rent lacks an f and is
    // hidden, Fees is shown.
    EXPECT_EQ(table.Tids(), (std::vector<int> { 5 }));
    table.SetFiltered(false);
    EXPECT_EQ(table.Tids(), (std::vector<int> { 4, 5 }));

    // Rows are tested wherever a sort put them.
    table.Add(6, Day(), "Food");
    table.Add(7, Day(), "Beer");
    table.SortOnFields("tid", false, true);
    wanted = "e";
    table.SetFiltered(true);
    // Descending by tid the rows run 7, 6, 5, 4. The letter e keeps Beer, Fees and Rent and drops
    // Food.
    EXPECT_EQ(table.Tids(), (std::vector<int> { 7, 5, 4 }));
}

TEST(DataSetFilter, KeepsTheVisibleRowsRightAfterPosts)
{
    Transactions table;
    table.OnFilterRecord
        = [](TDataSet &dataSet) { return dataSet.FieldByName("name")->AsString() != "hidden"; };
    // The filter is on before any rows exist, so each row is tested as it is added.
    table.SetFiltered(true);
    for (int tid = 1; tid <= 4; ++tid)
        table.Add(tid, Day(), "shown");

    table.SetRecNo(1);
    table.Edit();
    table.FieldByName("name")->SetValue("hidden");
    table.Post();
    // Each post tests its row again, so the edited row disappears at once.
    EXPECT_EQ(table.Tids(), (std::vector<int> { 1, 3, 4 }));
    EXPECT_EQ(table.CurrentTid(), 3); // the next row takes its place

    table.Append();
    table.FieldByName("tid")->SetValue(5);
    table.FieldByName("name")->SetValue("hidden");
    // The appended row is stored but hidden, and the cursor goes back to the row it was on before
    // Append.
    table.Post();
    EXPECT_EQ(table.Tids(), (std::vector<int> { 1, 3, 4 }));
    EXPECT_EQ(table.CurrentTid(), 3);

    table.Last();
    // Insert places the new row before tid 4 in the full order as well, as the unfiltered list at
    // the end shows.
    table.Insert(); // before the current row
    table.FieldByName("tid")->SetValue(6);
    table.FieldByName("name")->SetValue("shown");
    table.Post();
    EXPECT_EQ(table.Tids(), (std::vector<int> { 1, 3, 6, 4 }));
    EXPECT_EQ(table.CurrentTid(), 6);

    table.SetFiltered(false);
    EXPECT_EQ(table.Tids(), (std::vector<int> { 1, 2, 3, 6, 4, 5 }));
}

// ---- Editing and deleting ---------------------------------------------------

TEST(DataSetEdit, PostWritesThroughTheStoreFirst)
{
    StoredTable table;
    table.Append();
    table.FieldByName("name")->SetValue("Food");
    // Post calls the store first. The number it assigns ends up in the visible row.
    EXPECT_TRUE(table.Post());
    EXPECT_EQ(table.CurrentTid(), 100); // the store's number
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);

    table.Edit();
    table.FieldByName("name")->SetValue("Rent");
    table.failNextWrite = true;
    // The store's exception passes through Post. The edit is kept pending, so the same Post can
    // simply be retried.
    EXPECT_THROW(table.Post(), std::runtime_error);
    EXPECT_EQ(table.State(), TDataSetState::dsEdit);
    EXPECT_EQ(table.ValueAt(0, 2), QVariant("Food")); // the stored row is unchanged
    table.failNextWrite = false;
    EXPECT_TRUE(table.Post());
    EXPECT_EQ(table.ValueAt(0, 2), QVariant("Rent"));

    table.Edit();
    table.FieldByName("name")->SetValue("Other");
    table.Cancel();
    // Cancel drops the pending value and shows the stored Rent again.
    EXPECT_EQ(table.FieldByName("name")->AsString(), "Rent");

    table.failNextWrite = true;
    EXPECT_THROW(table.Delete(), std::runtime_error);
    EXPECT_EQ(table.RecordCount(), 1);
    table.failNextWrite = false;

    // Moving the cursor posts a pending edit.
    table.Edit();
    table.FieldByName("name")->SetValue("Moved");
    table.First();
    EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(table.ValueAt(0, 2), QVariant("Moved"));
    // Three writes: the insert, the second edit post and the post made by First. The failed post
    // and the failed delete threw before counting.
    EXPECT_EQ(table.writes, 3);
}

TEST(DataSetEdit, BeforePostAbortKeepsTheEditState)
{
    Transactions table;
    // TAbort from BeforePost makes Post return false instead of throwing. The row stays in insert
    // state, so the missing name can be filled and posted again.
    table.BeforePost = [](TDataSet &dataSet) {
        if (dataSet.FieldByName("name")->AsString().isEmpty())
            throw TAbort();
    };
    table.Append();
    EXPECT_FALSE(table.Post());
    EXPECT_EQ(table.State(), TDataSetState::dsInsert);
    EXPECT_EQ(table.RecordCount(), 0);
    table.FieldByName("name")->SetValue("Food");
    EXPECT_TRUE(table.Post());
    EXPECT_EQ(table.RecordCount(), 1);
}

TEST(DataSetDelete, HooksCanCancelAndTheNextRowBecomesCurrent)
{
    Transactions table;
    for (int tid = 1; tid <= 4; ++tid)
        table.Add(tid, Day(), "x");
    std::vector<int> asked;
    bool answer = false;
    int afterDeletes = 0;
    // The hook sees the row about to be deleted. Throwing TAbort makes Delete return false and
    // skips AfterDelete.
    table.BeforeDelete = [&](TDataSet &dataSet) {
        asked.push_back(dataSet.FieldByName("tid")->AsInteger());
        if (!answer)
            throw TAbort();
    };
    table.AfterDelete = [&](TDataSet &) { ++afterDeletes; };

    table.SetRecNo(1);
    EXPECT_FALSE(table.Delete());
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(afterDeletes, 0);

    answer = true;
    EXPECT_TRUE(table.Delete());
    EXPECT_EQ(table.Tids(), (std::vector<int> { 1, 3, 4 }));
    // After deleting tid 2 at position 1, tid 3 moves into that position and becomes current.
    EXPECT_EQ(table.CurrentTid(), 3);
    table.Last();
    table.Delete();
    EXPECT_EQ(table.CurrentTid(), 3); // the new last row
    EXPECT_FALSE(table.Eof());
    // The refused call asked about tid 2, and so did the accepted retry, hence 2 twice and then 4.
    EXPECT_EQ(asked, (std::vector<int> { 2, 2, 4 }));
    EXPECT_EQ(afterDeletes, 2);
}

// ---- Controls ---------------------------------------------------------------

TEST(DataSetControls, NestedDisablingSendsOneResetAtTheEnd)
{
    Transactions table;
    QSignalSpy resets(&table, &TDataSet::layoutReset);
    QSignalSpy moves(&table, &TDataSet::currentChanged);
    QSignalSpy inserts(&table, &TDataSet::rowInserted);

    // Disabling nests as a count. Signals stay silent until the count is back to zero, and then
    // one layoutReset stands for everything that happened in between.
    table.DisableControls();
    table.DisableControls();
    table.Add(1, Day(), "x");
    table.Add(2, Day(), "y");
    table.SortOnFields("name", false, true);
    table.EnableControls();
    EXPECT_TRUE(table.ControlsDisabled());
    EXPECT_EQ(resets.count(), 0);
    table.EnableControls();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(inserts.count(), 0);
    // An extra EnableControls does not push the count below zero.
    table.EnableControls(); // unbalanced: ignored
    EXPECT_FALSE(table.ControlsDisabled());

    // Nothing changed: nothing to tell.
    table.DisableControls();
    table.EnableControls();
    EXPECT_EQ(resets.count(), 1);

    // A cursor move alone counts as a change.
    table.DisableControls();
    table.Last();
    table.EnableControls();
    EXPECT_EQ(resets.count(), 2);
}

TEST(DataSetControls, SendsFineSignalsWhenEnabled)
{
    Transactions table;
    QSignalSpy resets(&table, &TDataSet::layoutReset);
    QSignalSpy moves(&table, &TDataSet::currentChanged);
    QSignalSpy aboutToInsert(&table, &TDataSet::rowAboutToBeInserted);
    QSignalSpy inserts(&table, &TDataSet::rowInserted);
    QSignalSpy changes(&table, &TDataSet::rowChanged);
    QSignalSpy removals(&table, &TDataSet::rowRemoved);

    // Each append sends the about-to-insert and inserted signals, the second with position 1, plus
    // a current-row move.
    table.Add(1, Day(), "x");
    table.Add(2, Day(), "y");
    EXPECT_EQ(aboutToInsert.count(), 2);
    EXPECT_EQ(inserts.count(), 2);
    EXPECT_EQ(inserts.at(1).at(0).toInt(), 1);
    EXPECT_EQ(moves.count(), 2);

    table.First();
    table.Edit();
    table.FieldByName("name")->SetValue("z");
    table.Post();
    ASSERT_EQ(changes.count(), 1);
    // Posting an edit sends rowChanged with the row's position.
    EXPECT_EQ(changes.at(0).at(0).toInt(), 0);

    moves.clear();
    table.Delete();
    ASSERT_EQ(removals.count(), 1);
    EXPECT_EQ(removals.at(0).at(0).toInt(), 0);
    ASSERT_EQ(moves.count(), 1); // same position, another row
    // The next row moves into position 0, so the move signal carries the same position.
    EXPECT_EQ(moves.at(0).at(0).toInt(), 0);

    EXPECT_EQ(resets.count(), 0);
    // A sort sends one layoutReset and no per-row signals.
    table.SortOnFields("name");
    EXPECT_EQ(resets.count(), 1);
}

// ---- Open and close ---------------------------------------------------------

TEST(DataSetOpen, CloseDropsRowsAndOpenLoadsThemAgain)
{
    class Loader : public TDataSet {
    public:
        int loads = 0;
        bool fail = false;

    protected:
        // Runs on every Open. The field is added only once because fields survive Close, and
        // values are id times the load count so a second load can be told apart: row 2 holds 3 * 2
        // = 6.
        void InternalOpen() override
        {
            if (FieldCount() == 0)
                AddField("id", TFieldType::ftInteger);
            ++loads;
            for (int id = 1; id <= 3; ++id)
                AppendRecord({ id * loads });
            // The throw comes after three rows were appended. The checks below expect them to be
            // gone and the dataset inactive.
            if (fail)
                throw std::runtime_error("query failed");
        }
    };
    Loader query;
    query.Open();
    EXPECT_EQ(query.RecordCount(), 3);
    // Open puts the cursor on row 0 with Bof set.
    EXPECT_EQ(query.RecNo(), 0);
    EXPECT_TRUE(query.Bof());
    query.Close();
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(query.RecordCount(), 0);
    // On a closed dataset, cursor moves throw logic_error.
    EXPECT_THROW(query.First(), std::logic_error);
    query.Open();
    EXPECT_EQ(query.ValueAt(2, 0), QVariant(6));

    query.Close();
    query.fail = true;
    EXPECT_THROW(query.Open(), std::runtime_error);
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(query.RecordCount(), 0);
}
