// SPDX-License-Identifier: GPL-3.0-or-later
// CSV statements. A CSV file has no fixed layout, so the user says which
// column holds what (the column window, reached through TCSVConfigProvider);
// the window's first proposal comes from the column names.
#pragma once

#include "import/csv_table.h"
#include "import/statement_callbacks.h"

#include <QString>
#include <QStringList>

#include <memory>

// What the column window gives back. Columns are 0-based; -1 means not used.
struct TCSVConfig {
    bool complete = false; // the user confirmed the window
    int DateField = -1;
    int AccountField = -1; // offered to the user; the reader does not use it
    int CheckNumField = -1;
    bool TwoAmountFields = false; // amounts in a credit and a debit column
    int AmountInField = -1; // the amount, or the credit column
    int AmountOutField = -1; // the debit column, with TwoAmountFields only
    int Description1Field = -1; // becomes the payee
    int Description2Field = -1; // becomes the memo
    int ReferenceField = -1;
    int CategoryField = -1;
    // The table the window opened; the reader takes it over.
    std::unique_ptr<TCSVTable> CSVDataset;
};

// The first column whose upper-cased name contains one of the words, trying
// the words in order; -1 when none does.
int GuessCSVColumn(const QStringList &columnNames, const QStringList &words);

// Proposes every column of config from the column names, as the column window
// does each time it opens the file; the table and "complete" are left alone.
void GuessCSVColumns(const QStringList &columnNames, TCSVConfig &config);

// The column window, as the core sees it: the program installs one that shows
// the window, tests a scripted one.
class TCSVConfigProvider {
public:
    virtual ~TCSVConfigProvider() = default;
    // The columns for the file, with the opened table; not complete when the
    // file cannot be opened as CSV or the user cancels.
    virtual TCSVConfig GetCSVConfig(const QString &fileName) = 0;
};

// Takes the proposals as they are, without asking anybody; reads only the
// column names.
class TGuessingCSVConfigProvider : public TCSVConfigProvider {
public:
    explicit TGuessingCSVConfigProvider(QChar separator = QChar())
        : FSeparator(separator)
    {
    }
    TCSVConfig GetCSVConfig(const QString &fileName) override;

private:
    QChar FSeparator;
};

// The installed provider; until one is installed every request is cancelled.
// The caller keeps ownership; null restores the default.
TCSVConfigProvider &CSVConfigProvider();
void InstallCSVConfigProvider(TCSVConfigProvider *provider);

// Reads a CSV statement: asks the column window for the columns, then reads
// every row. dateOrderIndex picks the first date order tried (0 month first,
// 1 day first). Returns the number of transactions delivered; 0 without doing
// anything when the file does not exist, the extension is not "CSV" or the
// window was not confirmed.
int ParseCSVFile(const QString &fileName, const QString &extension, int dateOrderIndex,
    const TImportResetCallback &resetCallback, const TImportItemCallback &viewCallback,
    const TLoadCallback &loadCallback);

// The reading itself, with columns already chosen; the table is taken from
// config, and a table read from a file lets go of its rows and reads them from
// the file again, so that they are not held beside the transactions.
int ReadCSVStatement(TCSVConfig &config, const QString &fileName, int dateOrderIndex,
    const TImportResetCallback &resetCallback, const TImportItemCallback &viewCallback,
    const TLoadCallback &loadCallback);
