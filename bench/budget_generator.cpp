// SPDX-License-Identifier: GPL-3.0-or-later
#include "budget_generator.h"

#include "base/utilities.h"
#include "data/month_totals.h"
#include "schema/application_schema.h"
#include "schema/database.h"
#include "schema/db_schema.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// One row of the category table: typicalAmount is the centre of the amounts that amountNear draws,
// weight is the share of transactions drawn for the category by writeTransactions, and the empty
// strings are written as empty text. For example, Groceries at 14 is drawn 280 times as often as
// Tax Refund at 0.05.
struct CategoryTemplate {
    const char *name;
    const char *group; // "" for none
    int type; // 1 expense, 2 income
    double typicalAmount;
    double weight; // relative number of transactions
    const char *backColor; // "" for none
};

// 50 expense and 10 income categories, the way a household sorts its money.
const CategoryTemplate kCategories[] = {
    { "Rent", "Home", 1, 950, 1, "clMoneyGreen" },
    { "Electricity", "Home", 1, 70, 1, "" },
    { "Water", "Home", 1, 35, 0.5, "" },
    { "Heating", "Home", 1, 90, 0.7, "" },
    { "Internet", "Home", 1, 40, 1, "clSkyBlue" },
    { "Phone", "Home", 1, 25, 1, "" },
    { "Home Insurance", "Home", 1, 300, 0.1, "" },
    { "Repairs", "Home", 1, 120, 0.6, "" },
    { "Furniture", "Home", 1, 250, 0.2, "" },
    { "Garden", "Home", 1, 30, 0.8, "" },
    { "Groceries", "Food", 1, 55, 14, "clCream" },
    { "Restaurants", "Food", 1, 45, 4, "" },
    { "Coffee", "Food", 1, 4, 9, "" },
    { "Takeaway", "Food", 1, 25, 3, "" },
    { "Lunch at work", "Food", 1, 9, 6, "" },
    { "Fuel", "Transport", 1, 60, 5, "$00C0C0FF" },
    { "Car Insurance", "Transport", 1, 600, 0.1, "" },
    { "Car Service", "Transport", 1, 280, 0.3, "" },
    { "Parking", "Transport", 1, 6, 3, "" },
    { "Public Transport", "Transport", 1, 3, 5, "" },
    { "Taxi", "Transport", 1, 18, 1, "" },
    { "Doctor", "Health", 1, 60, 0.6, "" },
    { "Pharmacy", "Health", 1, 18, 2, "" },
    { "Dentist", "Health", 1, 120, 0.3, "" },
    { "Gym", "Health", 1, 35, 1, "" },
    { "Health Insurance", "Health", 1, 180, 1, "" },
    { "Optician", "Health", 1, 150, 0.1, "" },
    { "School", "Children", 1, 80, 1, "clYellow" },
    { "Childcare", "Children", 1, 400, 1, "" },
    { "Toys", "Children", 1, 25, 1.5, "" },
    { "Kids Clothing", "Children", 1, 40, 1, "" },
    { "Activities", "Children", 1, 30, 1, "" },
    { "Clothing", "Personal", 1, 60, 1.5, "" },
    { "Hairdresser", "Personal", 1, 35, 0.7, "" },
    { "Gifts", "Personal", 1, 40, 1.2, "" },
    { "Books", "Personal", 1, 20, 1, "" },
    { "Hobbies", "Personal", 1, 45, 1, "" },
    { "Cosmetics", "Personal", 1, 15, 1, "" },
    { "Holidays", "Leisure", 1, 700, 0.3, "clAqua" },
    { "Cinema", "Leisure", 1, 22, 1, "" },
    { "Concerts", "Leisure", 1, 70, 0.3, "" },
    { "Streaming", "Leisure", 1, 12, 1, "" },
    { "Games", "Leisure", 1, 30, 0.6, "" },
    { "Sports", "Leisure", 1, 25, 1, "" },
    { "Bank Fees", "Finance", 1, 5, 1, "" },
    { "Taxes", "Finance", 1, 400, 0.2, "" },
    { "Charity", "Finance", 1, 25, 0.5, "" },
    { "Savings", "Finance", 1, 200, 1, "" },
    { "Loan Payment", "Finance", 1, 320, 1, "" },
    { "Pets", "", 1, 30, 1.5, "" },
    { "Salary", "Income", 2, 3400, 1, "clLime" },
    { "Bonus", "Income", 2, 1500, 0.1, "" },
    { "Interest", "Income", 2, 12, 1, "" },
    { "Dividends", "Income", 2, 150, 0.3, "" },
    { "Rental Income", "Income", 2, 650, 1, "" },
    { "Gifts Received", "", 2, 80, 0.3, "" },
    { "Side Job", "Income", 2, 300, 0.7, "" },
    { "Child Benefit", "Income", 2, 220, 1, "" },
    { "Tax Refund", "Income", 2, 600, 0.05, "" },
    { "Sales", "", 2, 60, 0.4, "" },
};
// writeSchedule draws its index from kGeneratedCategoryCount rather than from the table, so the
// table must hold exactly that many rows.
static_assert(std::size(kCategories) == kGeneratedCategoryCount);

// Each generated note starts with one of these payees.
const char *const kPayees[] = { "SUPERMARKET", "Corner Shop", "Fuel Station 24", "City Power Co",
    "Mobile Operator", "Cafe Rosa", "Pharmacy", "Hardware Store", "Bookshop", "Online Marketplace",
    "Employer Ltd", "Landlord", "Vet Clinic", "Airline", "Bakery", "Cinema City", "Gym Club" };
// Up to four of these words follow the payee in a note.
const char *const kWords[] = { "weekly", "shopping", "monthly", "payment", "card", "transfer",
    "for", "the", "kids", "school", "birthday", "present", "repair", "invoice", "food" };

// Recurring kinds by their stored numbers, most of them monthly as in real budgets.
const int kRecurringKinds[] = { 4, 4, 4, 1, 4, 2, 4, 5, 3, 8, 4, 6, 11, 4, 10, 1, 4, 7, 4, 0 };

// Fills a freshly schema-checked database. writeCategories records the row ids in categoryIds in
// table order, and both later steps look ids up by table index, so the categories must be written
// first.
class Generator {
public:
    // The engine is seeded from options.Seed, so equal options replay the same sequence of engine
    // draws. options is held by reference and must outlive the generator.
    Generator(TDatabase &database, const TBudgetGeneratorOptions &options)
        : db(database)
        , options(options)
        , random(options.Seed)
    {
    }

    void Run()
    {
        // Every insert of the three steps runs inside this one scope; the commit is reached only
        // when all three return.
        TTransactionScope scope(db);
        writeCategories();
        writeSchedule();
        writeTransactions();
        scope.Commit();
    }

private:
    // The lognormal factor has a median of 1, so about half the amounts fall below typical. The
    // result is rounded to cents and floored at 0.01 so that no amount is zero. For example,
    // typical 4 with a factor of 0.001 gives 0.4 cents, which rounds to 0 and becomes 0.01.
    double amountNear(double typical)
    {
        std::lognormal_distribution<double> spread(0.0, 0.45);
        return std::max(0.01, std::round(typical * spread(random) * 100.0) / 100.0);
    }

    // Uniform over 0 to count - 1 inclusive, so count must be at least 1.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

    QString notes()
    {
        // A note looks like "Cafe Rosa weekly card": one payee, then 0 to 4 words from pick(5).
        QString text = QLatin1String(kPayees[pick(std::size(kPayees))]);
        for (int words = pick(5); words > 0; --words)
            text += QLatin1Char(' ') + QLatin1String(kWords[pick(std::size(kWords))]);
        return text;
    }

    void writeCategories()
    {
        TStatement insert(db,
            QStringLiteral("INSERT INTO categories (name, typeid, color, backcolor, groupname) "
                           "VALUES (:name, :typeid, '', :backcolor, :groupname)"));
        // The inserts run in table order, so categoryIds[i] is the id of kCategories[i]. The
        // statement is reset after each run so it can be bound again.
        for (const CategoryTemplate &category : kCategories) {
            insert.Bind(QStringLiteral(":name"), QString::fromUtf8(category.name));
            insert.Bind(QStringLiteral(":typeid"), category.type);
            insert.Bind(QStringLiteral(":backcolor"), QString::fromUtf8(category.backColor));
            insert.Bind(QStringLiteral(":groupname"), QString::fromUtf8(category.group));
            insert.Execute();
            insert.Reset();
            categoryIds.push_back(static_cast<int>(db.LastInsertId()));
        }
    }

    // Categories here are drawn uniformly, not by weight. The amount goes to inflow for income and
    // to outflow for everything else.
    void writeSchedule()
    {
        TStatement insert(db,
            QStringLiteral("INSERT INTO schedule (tnext, tend, stype, inflow, outflow, catid, "
                           "typeid, notes, hold) VALUES (:tnext, :tend, :stype, :inflow, "
                           ":outflow, :catid, :typeid, :notes, :hold)"));
        // This is the first day of lastDay's month: if lastDay is the 17th, subtracting 17 and
        // adding 1 gives the 1st.
        const TDateTime monthStart = lastDay() - DayOf(lastDay()) + 1;
        for (int i = 0; i < options.RecurringCount; ++i) {
            const int category = pick(kGeneratedCategoryCount);
            const CategoryTemplate &t = kCategories[category];
            const double amount = amountNear(t.typicalAmount);
            // The next due date falls from 5 days before that month start to 34 days after it.
            const TDateTime next = monthStart + pick(40) - 5;
            QVariant end;
            // Every fifth schedule (i = 4, 9, 14, ...) ends 10 to 409 days after its next date.
            // The others keep an empty QVariant for tend.
            if (i % 5 == 4)
                end = DateToIsoText(next + 10 + pick(400));
            insert.Bind(QStringLiteral(":tnext"), DateToIsoText(next));
            insert.Bind(QStringLiteral(":tend"), end);
            // The kinds cycle by i through the 20 listed values, so schedule 20 repeats the kind
            // of schedule 0.
            insert.Bind(QStringLiteral(":stype"), kRecurringKinds[i % std::size(kRecurringKinds)]);
            insert.Bind(QStringLiteral(":inflow"), t.type == 2 ? amount : 0.0);
            insert.Bind(QStringLiteral(":outflow"), t.type == 2 ? 0.0 : amount);
            insert.Bind(QStringLiteral(":catid"), categoryIds[category]);
            insert.Bind(QStringLiteral(":typeid"), t.type);
            insert.Bind(QStringLiteral(":notes"), notes());
            // Every tenth schedule (i = 9, 19, ...) is written on hold.
            insert.Bind(QStringLiteral(":hold"), i % 10 == 9 ? 1 : 0);
            insert.Execute();
            insert.Reset();
        }
    }

    // Any LastDay that is not positive means today.
    TDateTime lastDay() const { return options.LastDay > 0 ? options.LastDay : Today(); }

    // The days of the transactions, in order, spread over the whole span.
    std::vector<int> transactionDays(TDateTime firstDay)
    {
        // The span counts both ends: if firstDay is lastDay - 29, the span is 30 and the offsets
        // run from 0 to 29.
        const int span = static_cast<int>(lastDay() - firstDay) + 1;
        std::vector<int> days(options.TransactionCount);
        for (int &day : days)
            day = pick(span);
        // Sorting makes the rows go in by date. Several rows may share an offset.
        std::sort(days.begin(), days.end());
        return days;
    }

    void writeTransactions()
    {
        // The span starts the day after the same day Months months before lastDay.
        const TDateTime first = DateOf(AddMonthsKeepDay(-options.Months, lastDay())) + 1;
        std::vector<double> weights;
        for (const CategoryTemplate &category : kCategories)
            weights.push_back(category.weight);
        std::discrete_distribution<int> categoryOf(weights.begin(), weights.end());
        std::uniform_real_distribution<double> chance(0.0, 1.0);

        TStatement insert(db,
            QStringLiteral("INSERT INTO transactions (tdate, inflow, outflow, catid, typeid, atid, "
                           "notes, reference, account, stamp) VALUES (:tdate, :inflow, :outflow, "
                           ":catid, :typeid, :atid, :notes, :reference, '', :stamp)"));
        // Because the sorted days repeat, the date text is rebuilt only when the day changes.
        int previousDay = -1;
        QString dateText;
        int serial = 0;
        for (int day : transactionDays(first)) {
            if (day != previousDay) {
                dateText = DateToIsoText(first + day);
                previousDay = day;
            }
            const int category = categoryOf(random);
            const CategoryTemplate &t = kCategories[category];
            const double amount = amountNear(t.typicalAmount);
            int type = t.type;
            // About 3% of expense draws become type 3. Since the type is no longer 1, the amount
            // then lands in inflow, as it does for income.
            if (type == 1 && chance(random) < 0.03)
                type = 3; // a refund
            // About 70% of rows count as imported and get a reference.
            const bool imported = chance(random) < 0.7;
            insert.Bind(QStringLiteral(":tdate"), dateText);
            insert.Bind(QStringLiteral(":inflow"), type == 1 ? 0.0 : amount);
            insert.Bind(QStringLiteral(":outflow"), type == 1 ? amount : 0.0);
            insert.Bind(QStringLiteral(":catid"), categoryIds[category]);
            insert.Bind(QStringLiteral(":typeid"), type);
            // About 10% of rows point at a schedule number from 1 to RecurringCount; the rest get
            // 0.
            insert.Bind(QStringLiteral(":atid"),
                chance(random) < 0.1 ? 1 + pick(options.RecurringCount) : 0);
            insert.Bind(QStringLiteral(":notes"), notes());
            // serial counts only imported rows, so references run FIT000000001, FIT000000002, ...
            // without repeats within a file.
            insert.Bind(QStringLiteral(":reference"),
                imported ? QStringLiteral("FIT%1").arg(++serial, 9, 10, QLatin1Char('0'))
                         : QString());
            // The stamp is the row's date with an hour from 08 to 19 and a minute from 00 to 59.
            // For example, draws of 3 and 7 give " 11:07:00".
            insert.Bind(QStringLiteral(":stamp"),
                dateText
                    + QStringLiteral(" %1:%2:00")
                          .arg(8 + pick(12), 2, 10, QLatin1Char('0'))
                          .arg(pick(60), 2, 10, QLatin1Char('0')));
            insert.Execute();
            insert.Reset();
        }
    }

    TDatabase &db;
    const TBudgetGeneratorOptions &options;
    std::mt19937 random;
    // Filled by writeCategories and indexed like kCategories.
    std::vector<int> categoryIds;
};

} // namespace

// The steps run in order: create the file, open it with no password, build the schema, write the
// rows, then prepare the month figures. The password is set only after all of that has been
// written.
void GenerateBudgetFile(const QString &fileName, const TBudgetGeneratorOptions &options)
{
    TDatabase::CreateEmptyFile(fileName);
    TDatabase db;
    db.Open(fileName, QString());
    TADODBSchema(db).PerformCheck(TApplicationSchema());
    Generator(db, options).Run();
    PrepareMonthTotals(db);
    if (!options.Password.isEmpty())
        db.SetPassword(options.Password);
}

// The file name holds the count, the months, the protection and today's date, so the same
// arguments on the same day map to one file. LastDay and Seed keep their defaults, so the file
// ends today.
QString GeneratedBudgetFile(int transactionCount, bool encrypted, int months)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/hearthledger-bench");
    QDir().mkpath(folder);
    const QString fileName
        = QStringLiteral("%1/budget-%2-%3m-%4-%5.hlgf")
              .arg(folder)
              .arg(transactionCount)
              .arg(months)
              .arg(encrypted ? QStringLiteral("protected") : QStringLiteral("plain"))
              .arg(DateToIsoText(Today()));
    // A file already made by an earlier run is reused as it is.
    if (QFile::exists(fileName))
        return fileName;
    // The data is written under a ".part" name and renamed only after generation returns, so an
    // interrupted run leaves nothing under the final name. Removing any leftover partial first
    // keeps CreateEmptyFile from meeting an existing file.
    const QString partial = fileName + QStringLiteral(".part");
    QFile::remove(partial);
    TBudgetGeneratorOptions options;
    options.TransactionCount = transactionCount;
    options.Months = months;
    if (encrypted)
        options.Password = kGeneratedFilePassword;
    GenerateBudgetFile(partial, options);
    QFile::rename(partial, fileName);
    return fileName;
}
