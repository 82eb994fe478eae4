// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/message_answers.h"

#include "base/user_hooks.h"

int AnswerWhenClosed(int flags)
{
    // Only the button bits count; OkCancel and YesNoCancel answer Cancel, YesNo answers No,
    // everything else Ok.
    switch (flags & MessageBoxFlags::ButtonMask) {
    case MessageBoxFlags::OkCancel:
    case MessageBoxFlags::YesNoCancel:
        return MessageBoxResult::Cancel;
    case MessageBoxFlags::YesNo:
        return MessageBoxResult::No;
    default:
        return MessageBoxResult::Ok;
    }
}
