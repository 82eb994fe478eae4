// SPDX-License-Identifier: GPL-3.0-or-later
// A long command run on a thread of its own can be stopped by the user: while
// a TEngineStopScope lives on that thread, the first engine statement the
// thread runs after the stop was asked for fails with SQLITE_INTERRUPT, and
// the transaction it was in rolls back. The statements after it (rollback,
// clean-up) run normally, so a stop is delivered once.
#pragma once

#include <atomic>

class TEngineStopScope {
public:
    explicit TEngineStopScope(const std::atomic<bool> &stopAsked);
    ~TEngineStopScope();
    TEngineStopScope(const TEngineStopScope &) = delete;
    TEngineStopScope &operator=(const TEngineStopScope &) = delete;

    // True once a statement was stopped: the command did not complete.
    bool Delivered() const { return FDelivered; }

private:
    friend int EngineStopHandler(void *);
    const std::atomic<bool> &FStopAsked;
    TEngineStopScope *FOuter;
    bool FDelivered = false;
};

// The engine's progress handler every connection gets: non-zero stops the
// statement running on the calling thread.
int EngineStopHandler(void *);

// The code TDatabaseError carries for a stopped statement (SQLITE_INTERRUPT).
constexpr int kEngineStoppedCode = 9;
