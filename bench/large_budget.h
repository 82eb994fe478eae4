// SPDX-License-Identifier: GPL-3.0-or-later
// A started data module on a copy of a generated budget file, in a folder of
// its own that goes with it, so the shared generated file stays as it is.
#pragma once

#include "base/user_hooks.h"

#include <QTemporaryDir>

#include <memory>

class Tdm;

class TLargeBudgetCopy {
public:
    // months: how many months of history the generated file spreads them over.
    explicit TLargeBudgetCopy(int transactions, int months = 240);
    ~TLargeBudgetCopy();
    TLargeBudgetCopy(const TLargeBudgetCopy &) = delete;
    TLargeBudgetCopy &operator=(const TLargeBudgetCopy &) = delete;

    Tdm &Dm() { return *FDm; }
    // A file name in the copy's folder.
    QString FilePath(const QString &name) const { return FFolder.filePath(name); }

private:
    TUserHooks FHooks;
    QTemporaryDir FFolder;
    std::unique_ptr<Tdm> FDm;
};
