// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/window_texts.h"

#include "i18n/translator.h"

TWindowTexts::TWindowTexts(std::initializer_list<std::pair<int, QString>> defaults)
{
    for (const auto &[id, text] : defaults)
        FTexts.insert(id, text);
}

bool TWindowTexts::Set(int id, const QString &value)
{
    auto found = FTexts.find(id);
    if (found == FTexts.end())
        return false;
    *found = value;
    return true;
}

void RegisterWithTranslator(ITranslatable *window)
{
    try {
        GetTranslator()->Translate(window);
    } catch (const TLanguageFileError &error) {
        // The start checks the file once and says so; one that went bad since
        // leaves the window in its own texts rather than unmade.
        qWarning("%s", error.what());
    }
}

void UnregisterFromTranslator(ITranslatable *window) { GetTranslator()->RemoveForm(window); }
