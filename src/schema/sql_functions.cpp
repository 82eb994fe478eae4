// SPDX-License-Identifier: GPL-3.0-or-later
#include "schema/sql_functions.h"

#include "base/date_time.h"

#include <sqlite3.h>

namespace {

// The second argument is returned when the first is not null and is non-zero as a number,
// otherwise the third. Text that does not read as a number counts as zero, so iif('abc', 1, 2)
// gives 2.
void iifFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const bool condition = sqlite3_value_type(arguments[0]) != SQLITE_NULL
        && sqlite3_value_double(arguments[0]) != 0.0;
    sqlite3_result_value(context, arguments[condition ? 1 : 2]);
}

// The aggregate context holds one duplicated value, which the engine zero-fills on the first row.
// Each row frees the previous copy and keeps its own, so at the end of the group the slot holds
// the value of the last row stepped.
void lastStep(sqlite3_context *context, int, sqlite3_value **arguments)
{
    auto **slot = static_cast<sqlite3_value **>(
        sqlite3_aggregate_context(context, sizeof(sqlite3_value *)));
    if (!slot)
        return sqlite3_result_error_nomem(context);
    sqlite3_value_free(*slot);
    *slot = sqlite3_value_dup(arguments[0]);
}

// Asking with size 0 allocates nothing, so a group without rows gives null. The result copies the
// kept value before that value is freed.
void lastFinal(sqlite3_context *context)
{
    auto **slot = static_cast<sqlite3_value **>(sqlite3_aggregate_context(context, 0));
    if (!slot || !*slot)
        return sqlite3_result_null(context);
    sqlite3_result_value(context, *slot);
    sqlite3_value_free(*slot);
    *slot = nullptr;
}

// A date argument as the engine stores it: ISO text or a day number.
bool readDate(sqlite3_value *value, QDate &date)
{
    // Numbers are taken as day numbers. Text goes through the ISO parser. Any other type, null
    // included, gives no date.
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        date = ToQDate(sqlite3_value_double(value));
        return date.isValid();
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        bool ok = false;
        const TDateTime day = IsoTextToDateTime(QString::fromUtf8(text), &ok);
        date = ToQDate(day);
        // For text, success is the parser's verdict, not the validity of the converted date.
        return ok;
    }
    default:
        return false;
    }
}

// One template serves year, month and day, with the member pointer picking the part. An unreadable
// date gives null, not an error.
template <int (QDate::*Part)() const>
void datePartFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    QDate date;
    if (!readDate(arguments[0], date))
        return sqlite3_result_null(context);
    sqlite3_result_int(context, (date.*Part)());
}

void nowFunction(sqlite3_context *context, int, sqlite3_value **)
{
    const QByteArray text = DateTimeToIsoText(Now()).toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the text, which it needs because the byte array is
    // freed when the function returns.
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

} // namespace

void RegisterSqlFunctions(sqlite3 *handle)
{
    // iif and the date parts are deterministic, so the engine may evaluate them once per set of
    // arguments. now changes between calls, and last depends on row order, so neither is marked
    // deterministic.
    const int deterministic = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(
        handle, "iif", 3, deterministic, nullptr, iifFunction, nullptr, nullptr);
    sqlite3_create_function(handle, "last", 1, SQLITE_UTF8, nullptr, nullptr, lastStep, lastFinal);
    sqlite3_create_function(handle, "year", 1, deterministic, nullptr,
        datePartFunction<&QDate::year>, nullptr, nullptr);
    sqlite3_create_function(handle, "month", 1, deterministic, nullptr,
        datePartFunction<&QDate::month>, nullptr, nullptr);
    sqlite3_create_function(
        handle, "day", 1, deterministic, nullptr, datePartFunction<&QDate::day>, nullptr, nullptr);
    sqlite3_create_function(handle, "now", 0, SQLITE_UTF8, nullptr, nowFunction, nullptr, nullptr);
}
