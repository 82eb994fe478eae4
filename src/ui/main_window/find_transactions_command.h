// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > Find in All Transactions: opens the find window beside the main
// window (or brings the open one forward) with the main window's commands.
#pragma once

class TfmMain;
class TfmFindTransactions;

TfmFindTransactions *ShowFindTransactions(TfmMain &main);
