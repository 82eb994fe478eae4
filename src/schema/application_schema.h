// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "schema/schema_model.h"

// The tables a budget file holds: categories, schedule (recurring
// transactions), transactions, catimle (learned import patterns) and
// category_budgets (planned amounts per category and month).
class TApplicationSchema : public TSchema {
public:
    TApplicationSchema();
};
