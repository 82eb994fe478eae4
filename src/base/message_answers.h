// SPDX-License-Identifier: GPL-3.0-or-later
// What a message box answers when it is closed without a button: Cancel
// when there is one, No for a Yes/No question, else the only button.
#pragma once

int AnswerWhenClosed(int flags);
