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
        // A caption seen before is dropped, so the order of Add calls decides which code keeps a
        // caption that two locales share.
        if (FCaptions.contains(info.Caption))
            return;
        FCaptions.insert(info.Caption);
        FChoices.append({ info.CountryLanguage, info.Caption });
    }
    QList<TLanguageChoice> Sorted()
    {
        // Sorts the collected list in place; stable_sort keeps the order of addition among
        // captions that are equal without regard to case, such as "De" and "de".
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
        // The code with its country is tried first; the language alone is used only when the
        // country code has no translation, and the locale is skipped when neither has one.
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
        // The language alone is added before the form with its country, so when both give the same
        // caption the code without country is the one kept.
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
        // Every known locale is added in both forms, with no check for a translation.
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
    // Only the part before the first '-' is looked at: "ar-eg" gives "ar", "hr" stays "hr".
    const QString language = code.section(QLatin1Char('-'), 0, 0);
    // An empty code or the no-translation language is treated as left to right without asking
    // QLocale.
    if (language.isEmpty() || language == kNoTranslationLanguage)
        return false;
    return QLocale(language).textDirection() == Qt::RightToLeft;
}

QString LeftToRightCaption(const QString &caption)
{
    QString text = caption;
    if (std::any_of(caption.begin(), caption.end(), [](QChar c) {
            return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
        })) {
        // Left-to-right marks keep each bracket beside the name it closes or opens.
        const QChar mark(0x200E);
        // For "ar - X ( Y )" a mark goes before " ( "; the insert below puts another before the
        // closing " )".
        text.replace(QStringLiteral(" ( "), mark + QStringLiteral(" ( "));
        if (text.endsWith(QStringLiteral(" )")))
            text.insert(text.size() - 2, mark);
    }
    // A left-to-right isolate keeps the order in a menu that runs right to left,
    // also where the desktop rather than the program draws the menu.
    return QChar(0x2066) + text + QChar(0x2069);
}
