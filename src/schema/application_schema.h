// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "schema/schema_model.h"

// The tables a budget file holds: categories, schedule (recurring
// transactions), transactions and catimle (learned import patterns).
class TApplicationSchema : public TSchema {
public:
    TApplicationSchema();
};
