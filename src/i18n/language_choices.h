// SPDX-License-Identifier: GPL-3.0-or-later
// The lists of languages the user chooses from: the language menu and the two
// lists of the translation editor. Each walks the locales we know and names a
// language by its code and a caption such as "de - Deutsch ( Deutschland )".
#pragma once

#include <QList>
#include <QString>

class TLingwellTranslator;

struct TLanguageChoice {
    QString Code; // "de-de", "hr"
    QString Caption;
};

// Languages with a translation, each caption once, sorted by caption: a
// locale's code with its country when that has a translation, else its
// language alone. The language menu offers these.
QList<TLanguageChoice> MenuLanguages(const TLingwellTranslator &translator);

// Languages with a translation, both the language alone and with the country,
// each caption once, sorted by caption: what the translation editor can
// edit or start from.
QList<TLanguageChoice> ExistingLanguages(const TLingwellTranslator &translator);

// Every language alone and with its country, translated or not, each caption
// once, sorted by caption: what a new translation can be made for.
QList<TLanguageChoice> NewLanguages(const TLingwellTranslator &translator);

// The position of code in choices, -1 when absent.
int IndexOfLanguage(const QList<TLanguageChoice> &choices, const QString &code);

// A caption laid out left to right as written, also in a right-to-left menu
// and where it holds names written right to left ("ar - <Arabic name> (
// <country> )" would otherwise be reordered around its brackets).
QString LeftToRightCaption(const QString &caption);

// Arabic, Hebrew and the other languages written from right to left.
bool IsRightToLeftLanguage(const QString &code);
