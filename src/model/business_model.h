// SPDX-License-Identifier: GPL-3.0-or-later
// The budget records: plain data holders that the stores fill from rows and
// write back, and that windows and the import pass around.
#pragma once

#include "base/date_time.h"
#include "model/color.h"

#include <QString>

#include <memory>
#include <vector>

class TParsedTransaction;

// Transaction type codes.
constexpr int ttExpense = 1; // amount in AmountOut / outflow
constexpr int ttIncome = 2; // amount in AmountIn / inflow
constexpr int ttRefund = 3; // money back on an expense category, in AmountIn / inflow

// Category type codes, and the codes the report summaries use.
constexpr int ctpExpense = 1;
constexpr int ctpIncome = 2;
constexpr int ctpReportIncome = 10;
constexpr int ctpReportExpense = 20;

// Import markers of TTransaction::AlreadyAdded.
constexpr int aaUndecided = 0;
constexpr int aaInFile = 1;
constexpr int aaNew = 2;

class TBaseTransaction {
public:
    TBaseTransaction() = default;
    virtual ~TBaseTransaction();
    TBaseTransaction(const TBaseTransaction &) = delete;
    TBaseTransaction &operator=(const TBaseTransaction &) = delete;

    int Id = 0; // 0 or less: not stored yet
    TDateTime Date = 0;
    int TransactionType = 0;
    double AmountIn = 0;
    double AmountOut = 0;
    int Category = 0; // 0: none
    QString ImportedCategory;
    QString Notes;
    // The statement entry this record was made from; only a TTransaction owns it.
    TParsedTransaction *ParsedTransaction = nullptr;
};

class TTransaction : public TBaseTransaction {
public:
    TTransaction() = default;
    ~TTransaction() override;

    int AutoId = 0; // the recurring transaction that produced it; 0 = entered directly
    int AutoScheduleId = 0; // that recurring transaction's schedule kind
    QString Reference; // statement reference, at most 63 characters stored
    QString AccountName; // not stored
    quint8 AccountType = 0; // not stored
    int AlreadyAdded = aaUndecided;
};

class TSchedule : public TBaseTransaction {
public:
    TSchedule() = default;

    TDateTime EndDate = 0; // 0: no end (stored as null)
    int ScheduleType = 0;
    bool Hold = false;
};

class TCategory {
public:
    int Id = 0;
    QString Name;
    int CategoryType = 0;
    TColor Color = clWindowText;
    TColor BackColor = clWindow;
    TColor BackColorDefault = clWindow;
    QString GroupName;
};

class TCategoryImportPattern {
public:
    int Id = 0;
    quint8 PatternType = 1;
    QString Pattern;
    int Category = 0;
    int Order = 0;
};

class TCategoryImportPatterns {
public:
    // Appends an empty pattern (type 1) and returns it.
    TCategoryImportPattern *Add();
    // Inserts an empty pattern at index and returns it.
    TCategoryImportPattern *Insert(int index);
    int Count() const { return static_cast<int>(FItems.size()); }
    TCategoryImportPattern *Items(int index) const { return FItems.at(index).get(); }
    void Delete(int index);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TCategoryImportPattern>> FItems;
};

class TDailyTotal {
public:
    int Day = 0; // day of the month
    double Income = 0;
    double Expense = 0;
    double Refund = 0;
};

class TDailyTotals {
public:
    // Appends an item for the day with all amounts 0, even when one exists.
    TDailyTotal *Add(int aDay);
    // The first item of the day, or none.
    TDailyTotal *GetTotal(int aDay) const;
    double GetTotalIncome(int aDay) const;
    double GetTotalExpense(int aDay) const;
    double GetTotalRefund(int aDay) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    TDailyTotal *Items(int index) const { return FItems.at(index).get(); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TDailyTotal>> FItems;
};

class TBudgetFile {
public:
    QString FileName; // full path
    QString Alias; // the name shown to the user
};
