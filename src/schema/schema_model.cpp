// SPDX-License-Identifier: GPL-3.0-or-later
#include "schema/schema_model.h"

// Only the name is lower-cased; type, size and decimals are stored exactly as passed.
TFieldDescription::TFieldDescription(
    const QString &aName, TColumnType aFieldType, int aSize, int aDecimals)
    : Name(aName.toLower())
    , FieldType(aFieldType)
    , Size(aSize)
    , Decimals(aDecimals)
{
}

// Both the name and the column list are lower-cased, so a definition given as "TDate,CatID" is
// held as "tdate,catid".
TIndexDescription::TIndexDescription(const QString &aName, const QString &aDefinition)
    : Name(aName.toLower())
    , Definition(aDefinition.toLower())
{
}

TTableStructure::TTableStructure(const QString &aName)
    : Name(aName.toLower())
{
}

// Lower-cases again because a description built elsewhere may carry any case, so the list key and
// Name always agree. A repeated name is appended beside the first one, and Find returns the
// earlier entry.
TFieldDescription *TTableStructure::AddField(std::unique_ptr<TFieldDescription> field)
{
    field->Name = field->Name.toLower();
    // The key is copied before the move, so Fields.Add never reads the name through an emptied
    // pointer, whatever order the arguments are evaluated in.
    const QString name = field->Name;
    return Fields.Add(name, std::move(field));
}

TFieldDescription *TTableStructure::AddField(
    const QString &aName, TColumnType aFieldType, int aSize, int aDecimals)
{
    return AddField(std::make_unique<TFieldDescription>(aName, aFieldType, aSize, aDecimals));
}

TIndexDescription *TTableStructure::AddIndex(std::unique_ptr<TIndexDescription> index)
{
    index->Name = index->Name.toLower();
    // The column list is lowered as well, matching what the TIndexDescription constructor does.
    index->Definition = index->Definition.toLower();
    const QString name = index->Name;
    return Indexes.Add(name, std::move(index));
}

TIndexDescription *TTableStructure::AddIndex(const QString &aName, const QString &aDefinition)
{
    return AddIndex(std::make_unique<TIndexDescription>(aName, aDefinition));
}

// Tables follow the same pattern: the lowered name is the key, copied before ownership moves into
// the list.
TTableStructure *TSchema::AddTable(std::unique_ptr<TTableStructure> table)
{
    table->Name = table->Name.toLower();
    const QString name = table->Name;
    return Tables.Add(name, std::move(table));
}
