// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of one window by translator id, with the built-in English texts
// as defaults. The translator replaces entries; the window then re-applies
// them to its controls.
#pragma once

#include <QHash>
#include <QString>

#include <initializer_list>
#include <utility>

class TWindowTexts {
public:
    TWindowTexts(std::initializer_list<std::pair<int, QString>> defaults);

    // Replaces a known text; false (and nothing changes) for an unknown id.
    bool Set(int id, const QString &value);
    // The current text of an id; empty for an unknown id.
    QString operator[](int id) const { return FTexts.value(id); }

private:
    QHash<int, QString> FTexts;
};

class ITranslatable;

// Hands a window to the translator, which applies the current language and
// keeps it for later language switches; the other one takes it out again.
// A language file that cannot be read leaves the window's own texts.
void RegisterWithTranslator(ITranslatable *window);
void UnregisterFromTranslator(ITranslatable *window);
