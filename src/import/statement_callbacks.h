// SPDX-License-Identifier: GPL-3.0-or-later
// How the statement readers talk to whoever asked them to read.
#pragma once

#include "import/parsed_statement.h"

#include <functional>
#include <memory>

// A transaction that was read; from then on the receiver owns it.
using TImportItemCallback = std::function<void(std::unique_ptr<TParsedTransaction>)>;
// Progress: loadMode lmStart (progress 0), lmProgress (progress = transactions so
// far; answering false asks the reader to stop), lmEnd (progress 0).
using TLoadCallback = std::function<bool(int loadMode, int progress)>;
// The reader starts the file again: everything delivered so far is void.
using TImportResetCallback = std::function<void()>;

constexpr int lmStart = 0;
constexpr int lmProgress = 1;
constexpr int lmEnd = 2;

// Calls a load callback, if there is one; true means "go on".
inline bool ReportLoad(const TLoadCallback &callback, int loadMode, int progress)
{
    return !callback || callback(loadMode, progress);
}

// Hands a transaction on; without a receiver it is destroyed.
inline void DeliverTransaction(
    const TImportItemCallback &callback, std::unique_ptr<TParsedTransaction> transaction)
{
    if (callback)
        callback(std::move(transaction));
}

inline void ReportReset(const TImportResetCallback &callback)
{
    if (callback)
        callback();
}

// Reports the end of reading when it goes out of scope, also when reading
// ends with an exception.
class TLoadEndReport {
public:
    explicit TLoadEndReport(const TLoadCallback &callback)
        : FCallback(callback)
    {
    }
    ~TLoadEndReport()
    {
        try {
            ReportLoad(FCallback, lmEnd, 0);
        } catch (...) {
            // An end report must not turn one failure into two.
        }
    }
    TLoadEndReport(const TLoadEndReport &) = delete;
    TLoadEndReport &operator=(const TLoadEndReport &) = delete;

private:
    const TLoadCallback &FCallback;
};
