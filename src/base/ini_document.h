// SPDX-License-Identifier: GPL-3.0-or-later
// The sections and keys of an INI file, kept in file order. Section and key
// names compare without regard to letter case, as classic INI files do; values
// keep their case. The file's bytes are Windows-1252 text.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TIniDocument {
public:
    // Reads whatever makes sense in the bytes and skips the rest: lines without
    // "=", lines before the first section, empty names and NUL bytes. A section
    // header without "]" names the section by the rest of its line. A section
    // that appears twice is merged into its first appearance; of a key that
    // appears twice in a section the first value counts.
    static TIniDocument Parse(const QByteArray &bytes);
    // "[section]" lines each followed by its "key=value" lines; empty sections
    // are left out.
    QByteArray Serialize() const;

    // nullptr when the key is not stored.
    const QString *Find(const QString &section, const QString &key) const;
    // A new section goes to the end of the file, a new key to the end of its
    // section; an existing key keeps its place.
    void Set(const QString &section, const QString &key, const QString &value);
    // True when the key was stored.
    bool Remove(const QString &section, const QString &key);

    QStringList Keys(const QString &section) const;
    QStringList SectionNames() const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
        QHash<QString, qsizetype> entryIndex; // case-folded key -> position in entries
    };

    const Section *FindSection(const QString &name) const;
    // Position of the section, added at the end when missing.
    qsizetype SectionPositionFor(const QString &name);
    void AddIfMissing(Section &section, const QString &key, const QString &value);

    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // case-folded name -> position in m_sections
};
