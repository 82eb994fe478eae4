// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Any input goes to the date readers; only a crash or trap fails.
    statement_fuzz::FuzzDates(data, size);
    return 0;
}
