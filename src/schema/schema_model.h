// SPDX-License-Identifier: GPL-3.0-or-later
// A description of tables, columns and indexes: what a budget file should hold
// (TApplicationSchema) or what a file does hold (read by TADODBSchema).
// Every name that enters the model is lower-cased first.
#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

enum TColumnType {
    ctUnknown,
    ctAutoNumber,
    ctLongInteger,
    ctByte,
    ctNumber,
    ctCurrency,
    ctString,
    ctDateTime,
};

class TFieldDescription {
public:
    TFieldDescription() = default;
    TFieldDescription(
        const QString &aName, TColumnType aFieldType, int aSize = 0, int aDecimals = 0);

    QString Name;
    TColumnType FieldType = ctUnknown;
    int Size = 0; // characters, for ctString
    int Decimals = 0;
};

class TIndexDescription {
public:
    TIndexDescription() = default;
    TIndexDescription(const QString &aName, const QString &aDefinition);

    QString Name;
    QString Definition; // the indexed columns separated by ","
};

// An ordered list of names, each owning one object; found by name without
// regard to letter case.
template <typename T> class TNamedList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const QString &Names(int index) const { return FItems.at(index).first; }
    T *Objects(int index) const { return FItems.at(index).second.get(); }

    int IndexOf(const QString &name) const
    {
        for (int i = 0; i < Count(); ++i)
            if (FItems[i].first.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    T *Find(const QString &name) const
    {
        const int index = IndexOf(name);
        return index < 0 ? nullptr : Objects(index);
    }
    T *Add(const QString &name, std::unique_ptr<T> object)
    {
        FItems.emplace_back(name, std::move(object));
        return FItems.back().second.get();
    }
    void Clear() { FItems.clear(); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<std::pair<QString, std::unique_ptr<T>>> FItems;
};

class TTableStructure {
public:
    TTableStructure() = default;
    explicit TTableStructure(const QString &aName);

    TFieldDescription *AddField(std::unique_ptr<TFieldDescription> field);
    TFieldDescription *AddField(
        const QString &aName, TColumnType aFieldType, int aSize = 0, int aDecimals = 0);
    TIndexDescription *AddIndex(std::unique_ptr<TIndexDescription> index);
    TIndexDescription *AddIndex(const QString &aName, const QString &aDefinition);

    QString Name;
    TNamedList<TFieldDescription> Fields;
    TNamedList<TIndexDescription> Indexes;
};

class TSchema {
public:
    virtual ~TSchema() = default;
    TTableStructure *AddTable(std::unique_ptr<TTableStructure> table);

    TNamedList<TTableStructure> Tables;
};
