// SPDX-License-Identifier: GPL-3.0-or-later
#include "large_budget.h"

#include "base/settings_store.h"
#include "budget_generator.h"
#include "data/data_module.h"

#include <QFile>

#include <stdexcept>

TLargeBudgetCopy::TLargeBudgetCopy(int transactions, int months)
{
    // Hooks are installed before the data module exists and removed in the destructor only after
    // it is gone.
    InstallUserHooks(&FHooks);
    const QString copy = FilePath(QStringLiteral("budget.hlgf"));
    // The data module works on a copy in this object's folder, so the generated file is never
    // written.
    if (!QFile::copy(GeneratedBudgetFile(transactions, false, months), copy))
        throw std::runtime_error("cannot copy the generated budget file");
    // Settings also live in the temporary folder.
    FDm = std::make_unique<Tdm>(
        TDataModuleOptions { FilePath(QStringLiteral("settings.ini")), false });
    FDm->DataModuleCreate();
    auto entry = std::make_unique<TBudgetFile>();
    entry->FileName = copy;
    entry->Alias = QStringLiteral("Large");
    FDm->ChangeDatabaseTo(FDm->AddBudgetFile(std::move(entry)));
    FDm->InitData();
    // Setup is checked here, so callers can rely on an open file.
    if (!FDm->CheckConnection())
        throw std::runtime_error("cannot open the budget file");
    // Windows opened on it are laid out in normal mode.
    FDm->Storage()->WriteInteger(QStringLiteral("Netbook"), 0);
}

TLargeBudgetCopy::~TLargeBudgetCopy()
{
    // Resetting first destroys the data module while the hooks are still installed.
    FDm.reset();
    InstallUserHooks(nullptr);
}
