// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_texts.h"

#include "i18n/translator.h"

// An id given twice keeps its later text, since QHash::insert replaces the value.
TWindowTexts::TWindowTexts(std::initializer_list<std::pair<int, QString>> defaults)
{
    for (const auto &[id, text] : defaults)
        FTexts.insert(id, text);
}

// Only ids passed to the constructor can be set, so Set never adds entries.
bool TWindowTexts::Set(int id, const QString &value)
{
    auto found = FTexts.find(id);
    if (found == FTexts.end())
        return false;
    *found = value;
    return true;
}

// Exceptions thrown by Translate are not caught here and reach the caller.
void RegisterWithTranslator(ITranslatable *window) { GetTranslator()->Translate(window); }

void UnregisterFromTranslator(ITranslatable *window) { GetTranslator()->RemoveForm(window); }
