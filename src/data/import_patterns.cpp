// SPDX-License-Identifier: GPL-3.0-or-later
// Learned import patterns: notes texts that the user gave a category while
// importing. A later statement entry whose notes contain such a text gets
// that category proposed.
#include "data/data_module.h"

namespace {

// Patterns are cut to this many characters before they are compared or written, so a notes text
// longer than this becomes a pattern made of its first 200 characters after trimming.
constexpr int kMaxPatternLength = 200;
// Every learned notes pattern is stored with this type, but FindCategoryImportPattern ignores the
// type, so patterns are told apart by their text alone.
constexpr int kNotesSubstringPattern = 0;

// Upper-casing and trimming match what LoadCategoryImportPatterns does to stored texts, so a text
// normalized here compares equal to the same text loaded from the file. For example, "  Rent
// payment " gives "RENT PAYMENT".
QString normalizedPattern(const QString &text)
{
    return text.toUpper().trimmed().left(kMaxPatternLength);
}

} // namespace

// Rebuilds the in-memory list from table catimle in vorder order. The list is emptied first, so
// without a connection it stays empty and SearchImportPattern then proposes nothing.
void Tdm::LoadCategoryImportPatterns()
{
    CategoryImportPatterns.Clear();
    if (!CheckConnection())
        return;
    TQuery query(&dbConnection);
    query.SetSQL(QStringLiteral("SELECT * FROM catimle order by vorder"));
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        TCategoryImportPattern *pattern = CategoryImportPatterns.Add();
        pattern->Id = query.FieldByName(QStringLiteral("cilid"))->AsInteger();
        pattern->PatternType
            = static_cast<quint8>(query.FieldByName(QStringLiteral("patterntype"))->AsInteger());
        // Loaded texts are upper-cased and trimmed here but not cut to kMaxPatternLength.
        pattern->Pattern
            = query.FieldByName(QStringLiteral("pattern"))->AsString().toUpper().trimmed();
        pattern->Category = query.FieldByName(QStringLiteral("catid"))->AsInteger();
        pattern->Order = query.FieldByName(QStringLiteral("vorder"))->AsInteger();
    }
}

// Returns the category of the first pattern in list order whose text occurs anywhere in the
// upper-cased, trimmed notes, and 0 when none does. Loaded patterns come in vorder; patterns added
// since come after them. For example, notes "card payment acme store" and a pattern "ACME" give
// that pattern's category.
int Tdm::SearchImportPattern(const QString &s) const
{
    const QString notes = s.toUpper().trimmed();
    for (int i = 0; i < CategoryImportPatterns.Count(); ++i) {
        const TCategoryImportPattern *pattern = CategoryImportPatterns.Items(i);
        // Empty patterns are skipped because an empty string is contained in every text and would
        // match every entry.
        if (!pattern->Pattern.isEmpty() && notes.contains(pattern->Pattern))
            return pattern->Category;
    }
    return 0;
}

// Linear search by exact normalized text. It returns the live list element, so a caller that
// changes it must write it back with UpdateCategoryImportPatternToDB.
TCategoryImportPattern *Tdm::FindCategoryImportPattern(
    int /*aPatternType*/, const QString &aPattern) const
{
    const QString wanted = normalizedPattern(aPattern);
    for (int i = 0; i < CategoryImportPatterns.Count(); ++i)
        if (CategoryImportPatterns.Items(i)->Pattern == wanted)
            return CategoryImportPatterns.Items(i);
    return nullptr;
}

TCategoryImportPattern *Tdm::AddCategoryImportPattern(
    int aPatternType, const QString &aPattern, int catid)
{
    // When the text is already known, the existing pattern is returned unchanged and catid is not
    // applied to it.
    if (TCategoryImportPattern *existing = FindCategoryImportPattern(aPatternType, aPattern))
        return existing;
    TCategoryImportPattern *pattern = CategoryImportPatterns.Add();
    pattern->PatternType = static_cast<quint8>(aPatternType);
    pattern->Pattern = normalizedPattern(aPattern);
    pattern->Category = catid;
    UpdateCategoryImportPatternToDB(pattern);
    return pattern;
}

// Writes one pattern. A pattern whose Id is not positive, or whose row is not found, is appended
// and gets its new cilid back in Id. Otherwise the existing row is edited. Order is not written.
void Tdm::UpdateCategoryImportPatternToDB(TCategoryImportPattern *aCIP)
{
    if (!aCIP)
        return;
    const std::unique_ptr<TQuery> row = GetOneForUpdate(
        QStringLiteral("catimle"), QStringLiteral("cilid"), aCIP->Id > 0 ? aCIP->Id : 0);
    if (!row)
        return;
    // Patterns are learned while an import is prepared: part of its step.
    const TUndoStep step(History, TUndoKind::Import);
    const bool isNew = aCIP->Id <= 0 || row->IsEmpty();
    if (isNew)
        row->Append();
    else
        row->Edit();
    row->FieldByName(QStringLiteral("patterntype"))->SetValue(aCIP->PatternType);
    row->FieldByName(QStringLiteral("pattern"))->SetValue(aCIP->Pattern.left(kMaxPatternLength));
    row->FieldByName(QStringLiteral("catid"))->SetValue(aCIP->Category);
    row->Post();
    if (isNew)
        aCIP->Id = row->FieldByName(QStringLiteral("cilid"))->AsInteger();
    Dirty = true;
}

// The user's latest choice wins. A known text is pointed at the new category and saved; an unknown
// text is added as a new pattern.
void Tdm::LearnImportPattern(const QString &s, int catid)
{
    if (TCategoryImportPattern *pattern = FindCategoryImportPattern(kNotesSubstringPattern, s)) {
        pattern->Category = catid;
        UpdateCategoryImportPatternToDB(pattern);
        return;
    }
    AddCategoryImportPattern(kNotesSubstringPattern, s, catid);
}
