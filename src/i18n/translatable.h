// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Implemented by every window and by the data module: the translator hands
// each one the entries of its own section of the language file.
class ITranslatable
{
public:
    virtual ~ITranslatable() = default;

    // Applies one entry; ids the object does not know are ignored.
    virtual void Translate(quint16 iKey, const QString &value) = 0;
    // The section to read: the class name ("TfmWelcome", "TDM", ...).
    virtual QString GetTranslateSectionName() const = 0;
    // Called once after all entries of a pass.
    virtual void PostTranslate() {}
};
