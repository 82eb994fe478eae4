// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzzers feed the statement readers with, shared by the libFuzzer
// programs (built by build.sh) and by the replay test of the test suite.
#pragma once

#include "base/utilities.h"
#include "import/import_parser.h"

#include <cstddef>
#include <cstdint>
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

inline void FuzzOFX(const uint8_t *data, size_t size)
{
    TTextLines lines = TTextLines::FromBytes(Bytes(data, size).toByteArray());
    TReceiver receiver;
    TOFXParser::ParseLines(lines, QStringLiteral("fuzz.ofx"), receiver.Load(), receiver.View());
    receiver.Check();
}

inline void FuzzQIF(const uint8_t *data, size_t size)
{
    // The first byte picks the date order the reading starts with.
    const int order = size > 0 ? data[0] % 3 : 0;
    TTextLines lines = TTextLines::FromBytes(Bytes(data, size).toByteArray());
    TReceiver receiver;
    TQIFParser::ParseLines(lines, QStringLiteral("fuzz.qif"), receiver.Load(), receiver.View(),
        receiver.Reset(), TDateHelper::GetDateFormatByIndex(order));
    receiver.Check();
}

inline void FuzzCSV(const uint8_t *data, size_t size)
{
    // The first byte picks the separator and the date order.
    const char separators[] = { ',', ';', '\t', ':', '@' };
    const int pick = size > 0 ? data[0] : 0;
    const QChar separator = QLatin1Char(separators[pick % 5]);
    TTextLines lines = TTextLines::FromBytes(Bytes(data, size).toByteArray());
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
    ReadCSVStatement(config, QStringLiteral("fuzz.csv"), (pick >> 3) % 2, receiver.Reset(),
        receiver.View(), receiver.Load());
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
