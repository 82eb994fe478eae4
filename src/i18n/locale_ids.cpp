// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/locale_ids.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <array>

namespace {

// One row of the id table: a numeric id and the language, territory and script it maps to. The
// rows are searched by id in FindEntry and by locale in LocaleIdFor.
struct LocaleIdEntry {
    int id;
    QLocale::Language language;
    QLocale::Territory territory;
    // AnyScript is the default. LocaleIdFor treats it as matching any script, and LocaleForId
    // passes it on so that Qt picks the language's usual script. Only rows that must tell scripts
    // apart name one, such as the two rows for Serbian in Serbia.
    QLocale::Script script = QLocale::AnyScript;
};

using L = QLocale;

// Ascending by id. Covers every language and country of the built-in language
// files and the common variants of each, plus the other widely used locales.
constexpr std::array kLocaleIds {
    LocaleIdEntry { 1025, L::Arabic, L::SaudiArabia },
    LocaleIdEntry { 1026, L::Bulgarian, L::Bulgaria },
    LocaleIdEntry { 1027, L::Catalan, L::Spain },
    LocaleIdEntry { 1028, L::Chinese, L::Taiwan },
    LocaleIdEntry { 1029, L::Czech, L::CzechRepublic },
    LocaleIdEntry { 1030, L::Danish, L::Denmark },
    LocaleIdEntry { 1031, L::German, L::Germany },
    LocaleIdEntry { 1032, L::Greek, L::Greece },
    LocaleIdEntry { 1033, L::English, L::UnitedStates },
    LocaleIdEntry { 1034, L::Spanish, L::Spain },
    LocaleIdEntry { 1035, L::Finnish, L::Finland },
    LocaleIdEntry { 1036, L::French, L::France },
    LocaleIdEntry { 1037, L::Hebrew, L::Israel },
    LocaleIdEntry { 1038, L::Hungarian, L::Hungary },
    LocaleIdEntry { 1039, L::Icelandic, L::Iceland },
    LocaleIdEntry { 1040, L::Italian, L::Italy },
    LocaleIdEntry { 1041, L::Japanese, L::Japan },
    LocaleIdEntry { 1042, L::Korean, L::SouthKorea },
    LocaleIdEntry { 1043, L::Dutch, L::Netherlands },
    LocaleIdEntry { 1044, L::NorwegianBokmal, L::Norway },
    LocaleIdEntry { 1045, L::Polish, L::Poland },
    LocaleIdEntry { 1046, L::Portuguese, L::Brazil },
    LocaleIdEntry { 1048, L::Romanian, L::Romania },
    LocaleIdEntry { 1049, L::Russian, L::Russia },
    LocaleIdEntry { 1050, L::Croatian, L::Croatia },
    LocaleIdEntry { 1051, L::Slovak, L::Slovakia },
    LocaleIdEntry { 1052, L::Albanian, L::Albania },
    LocaleIdEntry { 1053, L::Swedish, L::Sweden },
    LocaleIdEntry { 1054, L::Thai, L::Thailand },
    LocaleIdEntry { 1055, L::Turkish, L::Turkey },
    LocaleIdEntry { 1056, L::Urdu, L::Pakistan },
    LocaleIdEntry { 1057, L::Indonesian, L::Indonesia },
    LocaleIdEntry { 1058, L::Ukrainian, L::Ukraine },
    LocaleIdEntry { 1059, L::Belarusian, L::Belarus },
    LocaleIdEntry { 1060, L::Slovenian, L::Slovenia },
    LocaleIdEntry { 1061, L::Estonian, L::Estonia },
    LocaleIdEntry { 1062, L::Latvian, L::Latvia },
    LocaleIdEntry { 1063, L::Lithuanian, L::Lithuania },
    LocaleIdEntry { 1065, L::Persian, L::Iran },
    LocaleIdEntry { 1066, L::Vietnamese, L::Vietnam },
    LocaleIdEntry { 1067, L::Armenian, L::Armenia },
    LocaleIdEntry { 1069, L::Basque, L::Spain },
    LocaleIdEntry { 1071, L::Macedonian, L::Macedonia },
    LocaleIdEntry { 1078, L::Afrikaans, L::SouthAfrica },
    LocaleIdEntry { 1079, L::Georgian, L::Georgia },
    LocaleIdEntry { 1081, L::Hindi, L::India },
    LocaleIdEntry { 1082, L::Maltese, L::Malta },
    LocaleIdEntry { 1086, L::Malay, L::Malaysia },
    LocaleIdEntry { 1087, L::Kazakh, L::Kazakhstan },
    LocaleIdEntry { 1089, L::Swahili, L::Kenya },
    LocaleIdEntry { 1093, L::Bengali, L::India },
    LocaleIdEntry { 1097, L::Tamil, L::India },
    LocaleIdEntry { 1106, L::Welsh, L::UnitedKingdom },
    LocaleIdEntry { 1110, L::Galician, L::Spain },
    LocaleIdEntry { 1124, L::Filipino, L::Philippines },
    LocaleIdEntry { 2049, L::Arabic, L::Iraq },
    LocaleIdEntry { 2052, L::Chinese, L::China },
    LocaleIdEntry { 2055, L::German, L::Switzerland },
    LocaleIdEntry { 2057, L::English, L::UnitedKingdom },
    LocaleIdEntry { 2058, L::Spanish, L::Mexico },
    LocaleIdEntry { 2060, L::French, L::Belgium },
    LocaleIdEntry { 2064, L::Italian, L::Switzerland },
    LocaleIdEntry { 2067, L::Dutch, L::Belgium },
    LocaleIdEntry { 2068, L::NorwegianNynorsk, L::Norway },
    LocaleIdEntry { 2070, L::Portuguese, L::Portugal },
    LocaleIdEntry { 2072, L::Romanian, L::Moldova },
    LocaleIdEntry { 2073, L::Russian, L::Moldova },
    LocaleIdEntry { 2077, L::Swedish, L::Finland },
    LocaleIdEntry { 2108, L::Irish, L::Ireland },
    LocaleIdEntry { 3073, L::Arabic, L::Egypt },
    LocaleIdEntry { 3076, L::Chinese, L::HongKong },
    LocaleIdEntry { 3079, L::German, L::Austria },
    LocaleIdEntry { 3081, L::English, L::Australia },
    LocaleIdEntry { 3082, L::Spanish, L::Spain },
    LocaleIdEntry { 3084, L::French, L::Canada },
    LocaleIdEntry { 4100, L::Chinese, L::Singapore },
    LocaleIdEntry { 4103, L::German, L::Luxembourg },
    LocaleIdEntry { 4105, L::English, L::Canada },
    LocaleIdEntry { 4108, L::French, L::Switzerland },
    LocaleIdEntry { 4122, L::Croatian, L::BosniaAndHerzegowina },
    LocaleIdEntry { 5124, L::Chinese, L::Macau },
    LocaleIdEntry { 5127, L::German, L::Liechtenstein },
    LocaleIdEntry { 5129, L::English, L::NewZealand },
    LocaleIdEntry { 5132, L::French, L::Luxembourg },
    LocaleIdEntry { 5146, L::Bosnian, L::BosniaAndHerzegowina, L::LatinScript },
    LocaleIdEntry { 6145, L::Arabic, L::Morocco },
    LocaleIdEntry { 6153, L::English, L::Ireland },
    LocaleIdEntry { 6156, L::French, L::Monaco },
    LocaleIdEntry { 7177, L::English, L::SouthAfrica },
    LocaleIdEntry { 8202, L::Spanish, L::Venezuela },
    LocaleIdEntry { 9226, L::Spanish, L::Colombia },
    LocaleIdEntry { 9242, L::Serbian, L::Serbia, L::LatinScript },
    LocaleIdEntry { 10241, L::Arabic, L::Syria },
    LocaleIdEntry { 10250, L::Spanish, L::Peru },
    LocaleIdEntry { 10266, L::Serbian, L::Serbia, L::CyrillicScript },
    LocaleIdEntry { 11265, L::Arabic, L::Jordan },
    LocaleIdEntry { 11274, L::Spanish, L::Argentina },
    LocaleIdEntry { 12289, L::Arabic, L::Lebanon },
    LocaleIdEntry { 13321, L::English, L::Philippines },
    LocaleIdEntry { 13322, L::Spanish, L::Chile },
    LocaleIdEntry { 14337, L::Arabic, L::UnitedArabEmirates },
    LocaleIdEntry { 16393, L::English, L::India },
    LocaleIdEntry { 18441, L::English, L::Singapore },
    LocaleIdEntry { 21514, L::Spanish, L::UnitedStates },
};

// Linear search by id. It returns a pointer into the static table, which stays valid for the whole
// program, or nullptr for an id that has no row (1047, for instance, falls between 1046 and 1048).
const LocaleIdEntry *FindEntry(int localeId)
{
    const auto found = std::find_if(kLocaleIds.begin(), kLocaleIds.end(),
        [localeId](const LocaleIdEntry &entry) { return entry.id == localeId; });
    return found == kLocaleIds.end() ? nullptr : &*found;
}

// Qt's C locale reports the language QLocale::C. The code functions below give it fixed English
// and United States codes, because Qt has no ISO codes for it.
bool IsCLocale(const QLocale &locale) { return locale.language() == QLocale::C; }

} // namespace

// The special ids are checked first because they have no table rows. Ids 0 and 1024 give
// QLocale(), the process default, which QLocale::setDefault can change; 2048 gives the system
// locale. For example, 2055 gives German, AnyScript, Switzerland. Both 1034 and 3082 give Spanish
// in Spain.
std::optional<QLocale> LocaleForId(int localeId)
{
    if (localeId == kUserDefaultLocaleId || localeId == kNeutralLocaleId)
        return QLocale();
    if (localeId == kSystemDefaultLocaleId)
        return QLocale::system();
    const LocaleIdEntry *entry = FindEntry(localeId);
    if (!entry)
        return std::nullopt;
    return QLocale(entry->language, entry->script, entry->territory);
}

// The walk goes in ascending id order and returns the first matching row, so a locale that two
// rows share gets the lower id: Spanish in Spain gives 1034, never 3082. The special ids 0, 1024
// and 2048 are never returned. A locale whose territory is AnyTerritory, or is missing from the
// table, gives 0.
int LocaleIdFor(const QLocale &locale)
{
    for (const LocaleIdEntry &entry : kLocaleIds) {
        // The territory must match exactly. The script matters only for rows that name one:
        // Serbian in Serbia gives 9242 for Latin and 10266 for Cyrillic, and 0 for any other
        // script.
        if (entry.language == locale.language() && entry.territory == locale.territory()
            && (entry.script == QLocale::AnyScript || entry.script == locale.script()))
            return entry.id;
    }
    return 0;
}

// The result holds the table ids only, so it never contains 0, 1024 or 2048. The sort keeps the
// list ascending whatever order the table rows are in.
QList<int> KnownLocaleIds()
{
    QList<int> ids;
    ids.reserve(qsizetype(kLocaleIds.size()));
    for (const LocaleIdEntry &entry : kLocaleIds)
        ids.append(entry.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// For a German locale, languageToCode gives "de". AnyLanguage gives an empty string rather than a
// code.
QString LanguageCodeOf(const QLocale &locale)
{
    if (IsCLocale(locale))
        return QStringLiteral("en");
    if (locale.language() == QLocale::AnyLanguage)
        return QString();
    return QLocale::languageToCode(locale.language()).toLower();
}

// The C locale gives "us", which pairs with the "en" from LanguageCodeOf, so it reads as "en-us".
// AnyTerritory gives an empty string.
QString CountryCodeOf(const QLocale &locale)
{
    if (IsCLocale(locale))
        return QStringLiteral("us");
    if (locale.territory() == QLocale::AnyTerritory)
        return QString();
    return QLocale::territoryToCode(locale.territory()).toLower();
}

// The C locale bypasses the cache and the vote and returns its own name directly.
QString PlainNativeLanguageName(const QLocale &locale)
{
    if (IsCLocale(locale))
        return locale.nativeLanguageName();
    // Language lists ask for every known locale each time they are shown.
    static QMutex guard;
    // The cache lives until program end and is never cleared. Its key leaves out the territory, so
    // every territory of one language and script shares a single result: the first Swiss German
    // call settles the name for German in that script everywhere.
    static QHash<QPair<int, int>, QString> names;
    const QPair<int, int> key(locale.language(), locale.script());
    // The lock is held until return. It covers the lookup, the whole computation and the insert,
    // so a second thread waits and then finds the cached name instead of computing it again.
    const QMutexLocker lock(&guard);
    const auto cached = names.constFind(key);
    if (cached != names.constEnd())
        return *cached;

    // Counts how often each native name occurs among all of Qt's locales for this language and
    // script, across every territory.
    QHash<QString, int> votes;
    for (const QLocale &other :
        QLocale::matchingLocales(locale.language(), locale.script(), QLocale::AnyTerritory))
        ++votes[other.nativeLanguageName()];
    // A tie goes to the locale's own name.
    QString name = locale.nativeLanguageName();
    // Only a strictly higher count replaces the current name. If name A has 3 votes and the
    // locale's own name B has 1, A wins. If both have 2, B stays. An empty key never wins. If B is
    // absent from the votes, votes.value gives 0, so any non-empty name with a vote beats it.
    for (auto vote = votes.constBegin(); vote != votes.constEnd(); ++vote) {
        if (!vote.key().isEmpty() && vote.value() > votes.value(name))
            name = vote.key();
    }
    // The result is cached even when it is empty.
    names.insert(key, name);
    return name;
}
