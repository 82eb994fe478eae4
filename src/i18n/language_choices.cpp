// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/language_choices.h"

#include "i18n/locale_ids.h"
#include "i18n/translator.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

// Collects choices, each caption once, in the order they are offered.
class TChoiceList {
public:
    void Add(const TMyLocaleInfo &info)
    {
        if (FCaptions.contains(info.Caption))
            return;
        FCaptions.insert(info.Caption);
        FChoices.append({ info.CountryLanguage, info.Caption });
    }
    QList<TLanguageChoice> Sorted()
    {
        std::stable_sort(FChoices.begin(), FChoices.end(),
            [](const TLanguageChoice &a, const TLanguageChoice &b) {
                return a.Caption.compare(b.Caption, Qt::CaseInsensitive) < 0;
            });
        return FChoices;
    }

private:
    QSet<QString> FCaptions;
    QList<TLanguageChoice> FChoices;
};

} // namespace

QList<TLanguageChoice> MenuLanguages(const TLingwellTranslator &translator)
{
    TChoiceList list;
    for (const int id : KnownLocaleIds()) {
        TMyLocaleInfo info = translator.GetMyLocaleInfo(id, true);
        if (!translator.IsTranslationAvailable(info.CountryLanguage))
            info = translator.GetMyLocaleInfo(id, false);
        if (translator.IsTranslationAvailable(info.CountryLanguage))
            list.Add(info);
    }
    return list.Sorted();
}

QList<TLanguageChoice> ExistingLanguages(const TLingwellTranslator &translator)
{
    TChoiceList list;
    for (const int id : KnownLocaleIds()) {
        for (const bool withCountry : { false, true }) {
            const TMyLocaleInfo info = translator.GetMyLocaleInfo(id, withCountry);
            if (translator.IsTranslationAvailable(info.CountryLanguage))
                list.Add(info);
        }
    }
    return list.Sorted();
}

QList<TLanguageChoice> NewLanguages(const TLingwellTranslator &translator)
{
    TChoiceList list;
    for (const int id : KnownLocaleIds()) {
        for (const bool withCountry : { false, true })
            list.Add(translator.GetMyLocaleInfo(id, withCountry));
    }
    return list.Sorted();
}

int IndexOfLanguage(const QList<TLanguageChoice> &choices, const QString &code)
{
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].Code == code)
            return i;
    }
    return -1;
}

bool IsRightToLeftLanguage(const QString &code)
{
    const QString language = code.section(QLatin1Char('-'), 0, 0);
    if (language.isEmpty() || language == kNoTranslationLanguage)
        return false;
    return QLocale(language).textDirection() == Qt::RightToLeft;
}
