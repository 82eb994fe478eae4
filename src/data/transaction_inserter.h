// SPDX-License-Identifier: GPL-3.0-or-later
// Stores new transactions through one prepared statement, so that a run of
// many (an import) does not prepare and look up the table again for every
// row. Each row is filled as a single added transaction is and makes the
// same undo step.
#pragma once

#include <memory>
#include <vector>

class TQuery;
class TStatement;
class TTransaction;
class Tdm;

class TTransactionInserter {
public:
    explicit TTransactionInserter(Tdm &dm);
    ~TTransactionInserter();
    TTransactionInserter(const TTransactionInserter &) = delete;
    TTransactionInserter &operator=(const TTransactionInserter &) = delete;

    // Stores t and gives it its new id; 0 when the file is not open.
    int Add(TTransaction *t);

private:
    Tdm &FDm;
    // An empty row of the table that each transaction is filled into.
    std::unique_ptr<TQuery> FRow;
    std::unique_ptr<TStatement> FInsert;
    std::vector<int> FColumns; // FRow's fields that the statement writes, in order
};
