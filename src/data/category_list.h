// SPDX-License-Identifier: GPL-3.0-or-later
// An ordered list of categories as the pickers show them: each entry is a
// category shown under its name. One list owns its categories; the lists of
// one type share them.
#pragma once

#include "model/business_model.h"

#include <QStringList>

#include <vector>

class TCategoryList {
public:
    explicit TCategoryList(bool ownsObjects = false)
        : FOwnsObjects(ownsObjects)
    {
    }
    ~TCategoryList() { Clear(); }
    TCategoryList(const TCategoryList &) = delete;
    TCategoryList &operator=(const TCategoryList &) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    // The entry at index; nothing (or empty text) outside the list.
    TCategory *Objects(int index) const;
    QString Strings(int index) const;
    // The names in list order, for pickers.
    QStringList Names() const;

    void Add(TCategory *category) { FItems.push_back(category); }
    void Insert(int index, TCategory *category);
    // Empties the list; an owning list frees its categories.
    void Clear();
    // Orders by name without regard to case, in the user's locale order;
    // equal names keep their order.
    void Sort();

    std::vector<TCategory *>::const_iterator begin() const { return FItems.begin(); }
    std::vector<TCategory *>::const_iterator end() const { return FItems.end(); }

private:
    bool FOwnsObjects;
    std::vector<TCategory *> FItems;
};

// Orders names as category lists do: case-insensitive, in the user's locale order.
void SortCategoryNames(QStringList &names);
