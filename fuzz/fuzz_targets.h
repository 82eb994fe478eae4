// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzzers feed the statement readers with, shared by the libFuzzer
// programs (built by build.sh) and by the replay test of the test suite.
#pragma once

#include "base/utilities.h"
#include "import/import_parser.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace statement_fuzz {

inline QByteArrayView Bytes(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Keeps what a reader delivers for a while and looks at it, so that lifetimes
// and account links are exercised as the import window would.
struct TReceiver {
    std::vector<std::unique_ptr<TParsedTransaction>> Items;
    int Progress = 0;

    TImportItemCallback View()
    {
        return [this](std::unique_ptr<TParsedTransaction> t) {
            (void)t->Notes();
            (void)t->AccountName();
            if (Items.size() % 7 == 3)
                return; // dropped at once: its account may go with it
            Items.push_back(std::move(t));
        };
    }
    TLoadCallback Load()
    {
        return [this](int mode, int) { return mode != lmProgress || ++Progress < 1000000; };
    }
    TImportResetCallback Reset()
    {
        return [this] { Items.clear(); };
    }
    void Check() const
    {
        for (const auto &t : Items) {
            if (TParsedAccount *account = t->Account()) {
                (void)account->MinDate();
                (void)account->Transactions();
            }
        }
    }
};

// An input is read as the import window reads a statement, so that the seeds,
// real statements, are read with their own separator and date order: read with
// wrong ones they end at the header or the first date, and their mutations
// would mostly try the error paths. To reach the other separators, date orders
// and hand-chosen columns too, an input that starts with a control byte no
// text starts with takes those choices from its second byte; the statement
// follows.
struct TFuzzInput {
    QByteArrayView Statement;
    bool Chosen = false;
    uint8_t Choice = 0;
};

inline TFuzzInput SplitChoice(const uint8_t *data, size_t size)
{
    const bool chosen
        = size > 0 && data[0] != 0 && data[0] < 0x20 && (data[0] < '\t' || data[0] > '\r');
    if (!chosen)
        return { Bytes(data, size), false, 0 };
    const size_t used = size > 1 ? 2 : 1;
    return { Bytes(data + used, size - used), true, size > 1 ? data[1] : uint8_t(0) };
}

// The entries of the CSV column window's separator list.
inline constexpr char kSeparatorEntries[] = { ',', ';', '\t', ':', '@' };

// The separator a user settles on in the column window, which opens with the
// locale's one: the entry that splits the first lines into the most cells,
// the window's first choice when none splits more.
inline QChar UsersSeparator(TTextLines &lines)
{
    QStringList first;
    QStringView line;
    while (first.size() < 10 && lines.Next(line)) {
        if (!line.isEmpty())
            first.append(line.left(kMaxCSVLineLength).toString());
    }
    lines.Rewind();
    const auto cells = [&first](QChar separator) {
        qsizetype count = 0;
        for (const QString &text : first)
            count += SplitCSVLine(text, separator).size();
        return count;
    };
    QChar best = LocaleListSeparator();
    qsizetype most = cells(best);
    for (const char entry : kSeparatorEntries) {
        if (const qsizetype count = cells(QLatin1Char(entry)); count > most) {
            best = QLatin1Char(entry);
            most = count;
        }
    }
    return best;
}

inline void FuzzOFX(const uint8_t *data, size_t size)
{
    TTextLines lines = TTextLines::FromBytes(Bytes(data, size).toByteArray());
    TReceiver receiver;
    TOFXParser::ParseLines(lines, QStringLiteral("fuzz.ofx"), receiver.Load(), receiver.View());
    receiver.Check();
}

inline void FuzzQIF(const uint8_t *data, size_t size)
{
    const TFuzzInput input = SplitChoice(data, size);
    // The window starts with month first (its stored choice until the user
    // changes it); the reader turns to another order when the dates need it.
    const int order = input.Chosen ? input.Choice % 3 : 0;
    TTextLines lines = TTextLines::FromBytes(input.Statement.toByteArray());
    TReceiver receiver;
    TQIFParser::ParseLines(lines, QStringLiteral("fuzz.qif"), receiver.Load(), receiver.View(),
        receiver.Reset(), TDateHelper::GetDateFormatByIndex(order));
    receiver.Check();
}

inline void FuzzCSV(const uint8_t *data, size_t size)
{
    const TFuzzInput input = SplitChoice(data, size);
    const int pick = input.Choice;
    TTextLines lines = TTextLines::FromBytes(input.Statement.toByteArray());
    const QChar separator = input.Chosen
        ? QLatin1Char(kSeparatorEntries[pick % std::size(kSeparatorEntries)])
        : UsersSeparator(lines);
    TCSVConfig config;
    config.CSVDataset = MakeCSVTable(lines, separator);
    if (!config.CSVDataset)
        return;
    GuessCSVColumns(config.CSVDataset->ColumnNames, config);
    if (pick & 0x80) { // columns chosen by hand, also ones the file does not have
        config.TwoAmountFields = !config.TwoAmountFields;
        config.AmountOutField = pick % 7;
        config.Description2Field = pick % 5 - 1;
        config.CategoryField = pick % 11;
    }
    config.complete = true;
    TReceiver receiver;
    ReadCSVStatement(config, QStringLiteral("fuzz.csv"), input.Chosen ? (pick >> 3) % 2 : 0,
        receiver.Reset(), receiver.View(), receiver.Load());
    receiver.Check();
}

inline void FuzzDates(const uint8_t *data, size_t size)
{
    const QString text = DecodeStatementText(Bytes(data, size));
    for (const QString &order : TDateHelper::GetDefaultDateFormats()) {
        TDateTime date = 0;
        QString fitted = order;
        if (TDateHelper::ConvertDate(text, date, fitted)
            && !TDateHelper::GetDefaultDateFormats().contains(fitted))
            __builtin_trap(); // an order that is not in the list
    }
    (void)TDateHelper::LocateMonth(text);
    (void)TOFXParser::OFXStrToDate(text);
    (void)TOFXParser::OFXStrToAmount(text);
    (void)ParseAmountText(text);
    (void)TQIFParser::SplitLine(text);
    (void)SplitCSVLine(text, QLatin1Char(','));
}

} // namespace statement_fuzz
