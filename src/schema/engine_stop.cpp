// SPDX-License-Identifier: GPL-3.0-or-later
#include "schema/engine_stop.h"

namespace {

// Per thread: the window's thread never stops its own statements.
thread_local TEngineStopScope *tStop = nullptr;

} // namespace

TEngineStopScope::TEngineStopScope(const std::atomic<bool> &stopAsked)
    : FStopAsked(stopAsked)
    , FOuter(tStop)
{
    tStop = this;
}

TEngineStopScope::~TEngineStopScope() { tStop = FOuter; }

int EngineStopHandler(void *)
{
    TEngineStopScope *stop = tStop;
    if (!stop || stop->FDelivered || !stop->FStopAsked.load(std::memory_order_relaxed))
        return 0;
    stop->FDelivered = true;
    return 1;
}
