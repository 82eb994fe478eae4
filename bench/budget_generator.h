// SPDX-License-Identifier: GPL-3.0-or-later
// Writes budget files the size of a long-kept household budget, for the
// benchmarks: years of transactions in date order, categories in groups and a
// set of recurring transactions of every common kind.
#pragma once

#include "base/date_time.h"

#include <QString>

struct TBudgetGeneratorOptions {
    int TransactionCount = 100000;
    // The span of the transactions: this many months up to LastDay.
    int Months = 240;
    int RecurringCount = 50;
    // Empty: a plain file; else the file is protected by this password.
    QString Password;
    // The last day that gets transactions; 0: today.
    TDateTime LastDay = 0;
    unsigned Seed = 20240601;
};

// The number of categories a generated file holds (in groups, a few income).
constexpr int kGeneratedCategoryCount = 60;

// Writes a new budget file with its month figures; the file must not exist
// yet. All rows are written in one database transaction.
void GenerateBudgetFile(const QString &fileName, const TBudgetGeneratorOptions &options);

// The password of the protected files that GeneratedBudgetFile makes.
inline const QString kGeneratedFilePassword = QStringLiteral("bench-secret");

// A generated file with transactionCount transactions over months months
// ending today, made once in the temporary folder and reused by later runs
// on the same day.
QString GeneratedBudgetFile(int transactionCount, bool encrypted, int months = 240);
