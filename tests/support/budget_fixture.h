// SPDX-License-Identifier: GPL-3.0-or-later
// A started data module on a fresh account: a new empty budget file is open,
// the user is scripted. Use as a GoogleTest fixture or as a plain object.
#pragma once

#include "data/data_module.h"
#include "i18n/translator.h"
#include "support/scripted_hooks.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <memory>

class TBudgetFixture
{
public:
    TBudgetFixture()
    {
        UseFreshHome();
        DestroyTranslator();
        dm = std::make_unique<Tdm>(TDataModuleOptions { QString(), false });
        dm->DataModuleCreate();
    }
    ~TBudgetFixture()
    {
        dm.reset();
        DestroyTranslator();
    }

    // A new data module on the same account, as the next start of the program.
    void Restart()
    {
        dm.reset();
        DestroyTranslator();
        dm = std::make_unique<Tdm>(TDataModuleOptions { QString(), false });
        dm->DataModuleCreate();
    }

    // Runs SQL on the open budget file (for arranging rows a test needs).
    void Sql(const QString &sql) { dm->dbConnection.Execute(sql); }
    QVariant Value(const QString &sql) { return dm->dbConnection.QueryValue(sql); }

    TScriptedHooks hooks;
    std::unique_ptr<Tdm> dm;
};

class BudgetTest : public ::testing::Test
{
protected:
    TBudgetFixture budget;
    Tdm &dm() { return *budget.dm; }
};
