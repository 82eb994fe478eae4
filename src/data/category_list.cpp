// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/category_list.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {

// Collator of the current default locale, ignoring case; Sort and SortCategoryNames share it, so
// both orders agree.
QCollator nameCollator()
{
    QCollator collator { QLocale() };
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

// Null for an index outside 0..Count()-1.
TCategory *TCategoryList::Objects(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<std::size_t>(index)];
}

QString TCategoryList::Strings(int index) const
{
    const TCategory *category = Objects(index);
    return category ? category->Name : QString();
}

QStringList TCategoryList::Names() const
{
    QStringList names;
    names.reserve(Count());
    for (const TCategory *category : FItems)
        names << category->Name;
    return names;
}

// The index is clamped, so a negative one inserts at the front and a large one appends.
void TCategoryList::Insert(int index, TCategory *category)
{
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, category);
}

// Categories are deleted only when the list owns them; otherwise they are just forgotten.
void TCategoryList::Clear()
{
    if (FOwnsObjects)
        for (TCategory *category : FItems)
            delete category;
    FItems.clear();
}

// Stable, so names the collator finds equal keep their relative order.
void TCategoryList::Sort()
{
    const QCollator collator = nameCollator();
    std::stable_sort(FItems.begin(), FItems.end(), [&](const TCategory *a, const TCategory *b) {
        return collator.compare(a->Name, b->Name) < 0;
    });
}

void SortCategoryNames(QStringList &names)
{
    const QCollator collator = nameCollator();
    std::stable_sort(names.begin(), names.end(),
        [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}
