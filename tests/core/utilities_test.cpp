// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "statement_reading.h"
#include "support/test_environment.h"

#include <QDir>
#include <QLocale>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Sets the default QLocale for the rest of the scope and puts back the C locale when it ends, not
// the locale that was default before, so later tests always parse with C rules.
struct ScopedLocale {
    explicit ScopedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

// Each case adds a count of months to a start date; when the target month lacks the start day, the
// expected result is that month's last day plus kLastMillisecondOfDay, e.g. 31 January 2023 plus
// one month gives 28 February 2023 at its last millisecond, and 29 February 2024 plus twelve gives
// 28 February 2025 at its last millisecond.
TEST(AddMonthsKeepDay, KeepsTheDayOrTakesTheLastMomentOfTheMonth)
{
    struct Case {
        int months;
        TDateTime from;
        TDateTime expected;
    };
    const Case cases[] = {
        { 1, EncodeDate(2023, 1, 31), EncodeDate(2023, 2, 28) + kLastMillisecondOfDay },
        // 30 February does not exist, so even in a leap year the month's last moment.
        { 1, EncodeDate(2024, 1, 30), EncodeDate(2024, 2, 29) + kLastMillisecondOfDay },
        { 1, EncodeDate(2024, 1, 29), EncodeDate(2024, 2, 29) },
        { -1, EncodeDate(2023, 3, 31), EncodeDate(2023, 2, 28) + kLastMillisecondOfDay },
        { 1, EncodeDate(2023, 2, 28), EncodeDate(2023, 3, 28) },
        { 12, EncodeDate(2024, 2, 29), EncodeDate(2025, 2, 28) + kLastMillisecondOfDay },
        { -13, EncodeDate(2023, 1, 15), EncodeDate(2021, 12, 15) },
        // The time of the starting date is dropped.
        { 1, EncodeDateTime(2023, 5, 10, 18, 30, 0), EncodeDate(2023, 6, 10) },
    };
    // The month count and start date are streamed into the failure message so a failing case can
    // be told apart from the others.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(AddMonthsKeepDay(c.months, c.from), c.expected)
            << c.months << " from " << DateToIsoText(c.from).toStdString();
}

TEST(YearMonthNumber, IsYearTimesHundredPlusMonth)
{
    EXPECT_EQ(YearMonthNumber(EncodeDate(2011, 5, 17)), 201105);
    // A fraction of 0.99 is almost a whole day yet still falls on 31 December, so the number stays
    // 199912 and does not move to the next month.
    EXPECT_EQ(YearMonthNumber(EncodeDate(1999, 12, 31) + 0.99), 199912);
}

TEST(ParseAmountText, ReadsStatementAmounts)
{
    // Brackets make the amount negative, and the currency sign and thousands separator are
    // skipped, so "($1,234.50)" reads as -1234.5; text with no number at all gives 0.
    EXPECT_DOUBLE_EQ(ParseAmountText(QStringLiteral("($1,234.50)")), -1234.5);
    EXPECT_DOUBLE_EQ(ParseAmountText(QStringLiteral("abc")), 0);
    EXPECT_DOUBLE_EQ(ParseAmountText(QStringLiteral("")), 0);
    EXPECT_DOUBLE_EQ(ParseAmountText(QStringLiteral("-12.25")), -12.25);
    EXPECT_DOUBLE_EQ(ParseAmountText(QStringLiteral("\u20AC 7.5")), 7.5);
    // Brackets around a negative number keep it negative.
    EXPECT_DOUBLE_EQ(ParseAmountText(QStringLiteral("(-3)")), -3);
}

// Every spelling of infinity or not-a-number, and values such as 1e999 that overflow a double,
// must come back as 0; isfinite is checked as well because a NaN would fail the equality check
// without saying why.
TEST(ParseAmountText, InfinityAndNotANumberAreNoAmounts)
{
    for (const char *text : { "inf", "INF", "-inf", "+Inf", "nan", "NaN", "-nan", "infinity",
             "-Infinity", "(inf)", "$inf", " nan ", "1e999", "-1e999" }) {
        const double value = ParseAmountText(QString::fromLatin1(text));
        EXPECT_TRUE(std::isfinite(value)) << text;
        EXPECT_EQ(value, 0) << text;
    }
}

TEST(ParseAmountText, UsesTheLocaleDecimalSeparatorForTheFirstDot)
{
    // German writes a comma for decimals, yet "12.50" must still read as 12.5, while a second dot,
    // as in "1.2.3", makes the text no amount and gives 0.
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(ParseAmountText(QStringLiteral("12.50")), 12.5);
    EXPECT_DOUBLE_EQ(ParseAmountText(QStringLiteral("1.2.3")), 0);
}

TEST(IsoText, RoundTripsDatesAndStamps)
{
    const TDateTime stamp = EncodeDateTime(2026, 12, 12, 21, 5, 9);
    EXPECT_EQ(DateToIsoText(stamp), QStringLiteral("2026-12-12"));
    EXPECT_EQ(DateTimeToIsoText(stamp), QStringLiteral("2026-12-12 21:05:09"));
    bool ok = false;
    EXPECT_DOUBLE_EQ(IsoTextToDateTime(QStringLiteral("2026-12-12 21:05:09"), &ok), stamp);
    EXPECT_TRUE(ok);
    // The test shows that 1899-12-30 maps to 0, the day TDateTime counts from, and that ok is
    // still true for it; a zero result on its own therefore cannot be taken as failure.
    EXPECT_DOUBLE_EQ(IsoTextToDateTime(QStringLiteral("1899-12-30"), &ok), 0);
    EXPECT_TRUE(ok);
    // 30 February does not exist, so ok must turn false even though the text has the right shape.
    IsoTextToDateTime(QStringLiteral("2026-02-30"), &ok);
    EXPECT_FALSE(ok);
    IsoTextToDateTime(QStringLiteral("yesterday"), &ok);
    EXPECT_FALSE(ok);
    // The last millisecond of a day survives the trip to QDateTime.
    EXPECT_EQ(ToQDateTime(EncodeDate(2023, 2, 28) + kLastMillisecondOfDay).time(),
        QTime(23, 59, 59, 999));
}

// Stored dates and stamps are the day and time as given, whatever the local
// zone does on that day: a stamp in the hour a clock skips stays as it is.
TEST(IsoText, StorageTextKeepsTheGivenDayAndTime)
{
    // Berlin changes its clocks on 29 March 2026, when 02:30 is skipped, and on 25 October 2026,
    // when 02:30 happens twice; neither stamp may be shifted. Milliseconds are dropped from the
    // text, and year 5 is padded to four digits.
    const TScopedTimeZone berlin("Europe/Berlin");
    const struct {
        TDateTime value;
        const char *text;
    } cases[] = {
        { EncodeDate(2026, 3, 29), "2026-03-29" },
        { EncodeDateTime(2026, 3, 29, 2, 30, 0), "2026-03-29 02:30:00" },
        { EncodeDateTime(2026, 10, 25, 2, 30, 59), "2026-10-25 02:30:59" },
        { EncodeDateTime(1999, 12, 31, 23, 59, 59, 999), "1999-12-31 23:59:59" },
        { EncodeDate(5, 1, 2), "0005-01-02" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateTimeToStorageText(c.value), QLatin1String(c.text)) << c.text;
}

// Now() is the local clock, also across a change of zone.
TEST(IsoText, NowFollowsTheLocalZone)
{
    for (const char *zone : { "UTC", "Asia/Kolkata", "America/New_York" }) {
        const TScopedTimeZone scoped(zone);
        const TDateTime expected = DateTimeFromQDateTime(QDateTime::currentDateTime());
        // 2.0 / 86400 is two seconds in day units, which leaves room for the clock to tick between
        // the two reads.
        EXPECT_NEAR(Now(), expected, 2.0 / 86400) << zone;
    }
}

TEST(DataFolder, IsMadeUnderDocumentsAndEndsWithSeparator)
{
    // The test expects the folder under the test home and expects it to exist already on return,
    // so GetDataFolder has to create it.
    const QString folder = GetDataFolder(QStringLiteral("Hearthledger Lite"), QStringLiteral("t"));
    EXPECT_TRUE(folder.startsWith(TestHomePath()));
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Hearthledger Lite/")));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(GetTempFolder().endsWith(QLatin1Char('/')));
}

TEST(Helpers, IfThenTextAndShortDateFormat)
{
    EXPECT_EQ(IfThenText(true, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a"));
    EXPECT_EQ(IfThenText(false, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_FALSE(GetLocaleShortDateFormat().isEmpty());
}

TEST(UserHooks, InstalledHooksReceiveMessageBoxesAndAddresses)
{
    // Recorder answers every message box with Yes and logs both the message texts and the opened
    // addresses, in call order, into one list.
    struct Recorder : TUserHooks {
        QStringList asked;
        int ShowMessageBox(const QString &text, int, const QString &) override
        {
            asked << text;
            return MessageBoxResult::Yes;
        }
        void OpenUrl(const QString &address) override { asked << address; }
    } recorder;
    InstallUserHooks(&recorder);
    EXPECT_EQ(
        ShowMessageBox(QStringLiteral("Sure?"), MessageBoxFlags::YesNo), MessageBoxResult::Yes);
    OpenUrl(QStringLiteral("https://example.org/"));
    // The hooks are removed before the list is checked, so the last call below reaches the default
    // hooks and not the recorder.
    InstallUserHooks(nullptr);
    EXPECT_EQ(recorder.asked,
        (QStringList { QStringLiteral("Sure?"), QStringLiteral("https://example.org/") }));
    // The quiet default declines questions.
    EXPECT_EQ(
        ShowMessageBox(QStringLiteral("Sure?"), MessageBoxFlags::YesNo), MessageBoxResult::No);
}
