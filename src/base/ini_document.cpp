// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ini_document.h"

#include "base/windows_1252.h"

namespace {

// Case folding is the key of both hash indexes, so "Colors" and "COLORS" reach the same section or
// entry, while the stored name keeps the spelling that was added first.
QString Folded(const QString &name) { return name.toCaseFolded(); }

// The name between "[" and the last "]", or the rest of the line when the
// "]" is missing.
QString SectionHeaderName(const QString &trimmedLine)
{
    const qsizetype close = trimmedLine.lastIndexOf(QLatin1Char(']'));
    // For "[Main]" the "]" is at 5, so 4 characters from position 1 give "Main"; for "[Main"
    // lastIndexOf gives -1 and mid takes the rest, "Main"; "[]" gives length 0 and an empty name.
    const qsizetype length = close > 0 ? close - 1 : -1;
    return trimmedLine.mid(1, length).trimmed();
}

} // namespace

TIniDocument TIniDocument::Parse(const QByteArray &bytes)
{
    TIniDocument document;
    // -1 means no usable section, so key lines are dropped until a named header appears; a header
    // that trims to an empty name sets it back to -1 and its lines are dropped too.
    qsizetype current = -1;
    qsizetype lineStart = 0;
    while (lineStart < bytes.size()) {
        qsizetype lineEnd = bytes.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = bytes.size();
        QByteArray raw = bytes.mid(lineStart, lineEnd - lineStart);
        // The next line starts after the '\n'; on the last line without '\n' lineEnd is the size,
        // so lineStart passes it and the loop ends.
        lineStart = lineEnd + 1;

        raw.replace('\0', QByteArray());
        const QString line = DecodeWindows1252(raw);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const QString name = SectionHeaderName(trimmed);
            // A repeated header gets the position of its first appearance, so its keys are
            // appended there.
            current = name.isEmpty() ? -1 : document.SectionPositionFor(name);
            continue;
        }
        // The header test uses the trimmed line, but the split uses the raw one: "  a = b\r" gives
        // key "a" and value " b", because only the key is trimmed and only trailing CRs are cut
        // from the value.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (current < 0 || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (key.isEmpty())
            continue;
        QString value = line.mid(equals + 1);
        while (value.endsWith(QLatin1Char('\r')))
            value.chop(1);
        // AddIfMissing ignores a key already in the section, which is why the first of two values
        // wins.
        document.AddIfMissing(document.m_sections[current], key, value);
    }
    return document;
}

QByteArray TIniDocument::Serialize() const
{
    QString text;
    for (const Section &section : m_sections) {
        // Sections whose keys were all removed, or whose header had no keys, stay in m_sections
        // but are not written; a blank line goes between written sections.
        if (section.entries.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + section.name + QLatin1String("]\n");
        for (const Entry &entry : section.entries)
            text += entry.key + QLatin1Char('=') + entry.value + QLatin1Char('\n');
    }
    return EncodeWindows1252(text);
}

const QString *TIniDocument::Find(const QString &section, const QString &key) const
{
    const Section *found = FindSection(section);
    if (!found)
        return nullptr;
    // The returned pointer points into the entries list, so a later Set or Remove on this document
    // can leave it dangling.
    const auto position = found->entryIndex.constFind(Folded(key));
    return position == found->entryIndex.cend() ? nullptr : &found->entries[*position].value;
}

void TIniDocument::Set(const QString &section, const QString &key, const QString &value)
{
    Section &target = m_sections[SectionPositionFor(section)];
    const auto position = target.entryIndex.constFind(Folded(key));
    if (position != target.entryIndex.cend())
        target.entries[*position].value = value;
    else
        AddIfMissing(target, key, value);
}

bool TIniDocument::Remove(const QString &section, const QString &key)
{
    // The section is looked up here rather than through FindSection because it must be changed.
    const auto sectionPosition = m_sectionIndex.constFind(Folded(section));
    if (sectionPosition == m_sectionIndex.cend())
        return false;
    Section &target = m_sections[*sectionPosition];
    const auto position = target.entryIndex.constFind(Folded(key));
    if (position == target.entryIndex.cend())
        return false;
    const qsizetype removed = *position;
    target.entryIndex.erase(position);
    target.entries.removeAt(removed);
    // removeAt shifts every later entry down by one, so their index values are rewritten: removing
    // position 1 from a, b, c moves c to 1; entries before removed keep their positions.
    for (qsizetype i = removed; i < target.entries.size(); ++i)
        target.entryIndex[Folded(target.entries[i].key)] = i;
    return true;
}

QStringList TIniDocument::Keys(const QString &section) const
{
    QStringList keys;
    if (const Section *found = FindSection(section))
        for (const Entry &entry : found->entries)
            keys.append(entry.key);
    return keys;
}

QStringList TIniDocument::SectionNames() const
{
    QStringList names;
    for (const Section &section : m_sections)
        if (!section.entries.isEmpty())
            names.append(section.name);
    return names;
}

const TIniDocument::Section *TIniDocument::FindSection(const QString &name) const
{
    const auto position = m_sectionIndex.constFind(Folded(name));
    return position == m_sectionIndex.cend() ? nullptr : &m_sections[*position];
}

qsizetype TIniDocument::SectionPositionFor(const QString &name)
{
    const QString folded = Folded(name);
    const auto position = m_sectionIndex.constFind(folded);
    if (position != m_sectionIndex.cend())
        return *position;
    // The index gets the size before the append, which is exactly the position the new section
    // takes.
    m_sectionIndex.insert(folded, m_sections.size());
    m_sections.append(Section { name, {}, {} });
    return m_sections.size() - 1;
}

void TIniDocument::AddIfMissing(Section &section, const QString &key, const QString &value)
{
    const QString folded = Folded(key);
    if (section.entryIndex.contains(folded))
        return;
    section.entryIndex.insert(folded, section.entries.size());
    section.entries.append(Entry { key, value });
}
