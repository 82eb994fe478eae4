// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo as commands of the data module, and the names of steps.
#include "base/utilities.h"
#include "data/data_module.h"

namespace {

constexpr int kFirstStepText = 30205;
constexpr int kFirstEndText = 30222;

} // namespace

TUndoPlace Tdm::UndoLastStep()
{
    const TUndoPlace place = History.Undo();
    if (place.Done) {
        Dirty = true;
        LoadCategories();
        LoadCategoryImportPatterns();
    }
    return place;
}

TUndoPlace Tdm::RedoLastStep()
{
    const TUndoPlace place = History.Redo();
    if (place.Done) {
        Dirty = true;
        LoadCategories();
        LoadCategoryImportPatterns();
    }
    return place;
}

QString Tdm::UndoStepName(const TUndoStepInfo &step) const
{
    const bool named = step.Kind == TUndoKind::AddCategory || step.Kind == TUndoKind::EditCategory
        || step.Kind == TUndoKind::DeleteCategory;
    return FormatText(Text(kFirstStepText + static_cast<int>(step.Kind)),
        { named ? step.Name : QString::number(step.Count) })
        .trimmed();
}

QString Tdm::UndoEndText(TUndoEnd reason) const
{
    return Text(kFirstEndText + static_cast<int>(reason));
}
