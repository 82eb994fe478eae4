// SPDX-License-Identifier: GPL-3.0-or-later
// The OFX tags the statement reader acts on; every other tag is Unknown.
#pragma once

#include <QStringView>

enum class TOFXTag {
    Unknown,
    // statements
    StmtRs,
    CCStmtRs,
    InvStmtRs,
    StmtRsEnd,
    CCStmtRsEnd,
    InvStmtRsEnd,
    // account fields
    AcctId,
    BankId,
    IntuBid,
    Org,
    Fid,
    AcctType,
    CurDef,
    DtStart,
    DtEnd,
    LedgerBal,
    AvailBal,
    LedgerBalEnd,
    BalAmt,
    // transactions
    StmtTrn,
    InvBuy,
    InvSell,
    Income,
    Transfer,
    InvExpense,
    StmtTrnEnd,
    InvBuyEnd,
    InvSellEnd,
    IncomeEnd,
    TransferEnd,
    InvExpenseEnd,
    // transaction fields
    TrnType,
    DtPosted,
    DtSettle,
    DtTrade,
    TrnAmt,
    Total,
    FitId,
    Name,
    Memo,
    CheckNum,
    UniqueId,
    UniqueIdType,
    Units,
    UnitPrice,
    Markup,
    Commission,
    Fees,
};

// The tag for a text such as "<TrnAmt>" (angle brackets included, any letter case).
TOFXTag LookUpOFXTag(QStringView text);

inline bool IsOFXStatementStart(TOFXTag tag)
{
    return tag == TOFXTag::StmtRs || tag == TOFXTag::CCStmtRs || tag == TOFXTag::InvStmtRs;
}

inline bool IsOFXStatementEnd(TOFXTag tag)
{
    return tag == TOFXTag::StmtRsEnd || tag == TOFXTag::CCStmtRsEnd || tag == TOFXTag::InvStmtRsEnd;
}

inline bool IsOFXAccountTag(TOFXTag tag)
{
    return tag >= TOFXTag::AcctId && tag <= TOFXTag::BalAmt;
}

inline bool IsOFXTransactionStart(TOFXTag tag)
{
    return tag >= TOFXTag::StmtTrn && tag <= TOFXTag::InvExpense;
}

inline bool IsOFXTransactionEnd(TOFXTag tag)
{
    return tag >= TOFXTag::StmtTrnEnd && tag <= TOFXTag::InvExpenseEnd;
}
