// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/business_model.h"

#include "import/parsed_statement.h"

TBaseTransaction::~TBaseTransaction() = default;

// The base destructor is virtual, so deleting a TTransaction through a TBaseTransaction pointer
// still frees its parsed entry here.
TTransaction::~TTransaction() { delete ParsedTransaction; }

TCategoryImportPattern *TCategoryImportPatterns::Add()
{
    FItems.push_back(std::make_unique<TCategoryImportPattern>());
    return FItems.back().get();
}

TCategoryImportPattern *TCategoryImportPatterns::Insert(int index)
{
    // The index is clamped to 0..Count(): with 3 patterns, Insert(7) appends at position 3 and
    // Insert(-1) puts the new one first.
    const auto position = FItems.begin() + qBound(0, index, Count());
    return FItems.insert(position, std::make_unique<TCategoryImportPattern>())->get();
}

// Here index must lie in 0..Count()-1.
void TCategoryImportPatterns::Delete(int index) { FItems.erase(FItems.begin() + index); }

TDailyTotal *TDailyTotals::Add(int aDay)
{
    FItems.push_back(std::make_unique<TDailyTotal>());
    FItems.back()->Day = aDay;
    return FItems.back().get();
}

TDailyTotal *TDailyTotals::GetTotal(int aDay) const
{
    // A linear search; when Add has made duplicate days, the earliest added wins.
    for (const auto &item : FItems)
        if (item->Day == aDay)
            return item.get();
    return nullptr;
}

double TDailyTotals::GetTotalIncome(int aDay) const
{
    // A day without an item reads as 0, as in the two getters below.
    const TDailyTotal *total = GetTotal(aDay);
    return total ? total->Income : 0;
}

double TDailyTotals::GetTotalExpense(int aDay) const
{
    const TDailyTotal *total = GetTotal(aDay);
    return total ? total->Expense : 0;
}

double TDailyTotals::GetTotalRefund(int aDay) const
{
    const TDailyTotal *total = GetTotal(aDay);
    return total ? total->Refund : 0;
}
