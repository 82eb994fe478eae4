// SPDX-License-Identifier: GPL-3.0-or-later
// Numeric locale ids in the Windows numbering (1031 German/Germany, 2055
// German/Switzerland, ...). The installer stores the chosen language as such an
// id, and language lists walk the ids we know, so the translator speaks in them
// and turns them into QLocale values here.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// The user's default locale. We read it as QLocale(), the process default:
// that is the system locale unless the program (or a test) set another one
// with QLocale::setDefault.
inline constexpr int kUserDefaultLocaleId = 1024;
// The system's locale as the operating system reports it (QLocale::system()).
inline constexpr int kSystemDefaultLocaleId = 2048;
// The neutral id, which Windows also resolves to the user's default locale.
inline constexpr int kNeutralLocaleId = 0;

// The locale an id stands for; nullopt for an id that names no locale we know.
std::optional<QLocale> LocaleForId(int localeId);

// The id of a locale by its language, country and (when the table names one)
// script; 0 when it is not in the table.
int LocaleIdFor(const QLocale &locale);

// Every specific locale id we know, ascending: the "locales known to the
// system" that language lists walk.
QList<int> KnownLocaleIds();

// Lower-case ISO 639 language code ("de", "nb", "fil"). The C locale reads as
// English, as Qt documents it.
QString LanguageCodeOf(const QLocale &locale);
// Lower-case ISO 3166 country code ("de", "ch"); empty when the locale names
// no country. The C locale reads as the United States.
QString CountryCodeOf(const QLocale &locale);

// The language's own name for itself without a regional variant ("Deutsch"
// for Swiss German, "English" for American English): the name most locales
// of that language and script give. Empty when there is none.
QString PlainNativeLanguageName(const QLocale &locale);
