// SPDX-License-Identifier: GPL-3.0-or-later
// The small pictures of the main window's tool buttons and page tabs, drawn
// by the program so that they look the same on every desktop.
#pragma once

#include <QIcon>

enum class TToolIcon {
    New,
    Edit,
    Delete,
    Recur,
    Print,
    Import,
    Process,
    ProcessToday,
    Month,
    Year,
    SetCategory,
    Transactions,
    Recurring,
    Categories,
    Overview,
};

QIcon ToolIcon(TToolIcon kind);
