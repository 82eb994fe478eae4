// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo as commands of the data module, and the names of steps.
#include "base/utilities.h"
#include "data/data_module.h"

#include <QRegularExpression>

namespace {

constexpr int kFirstStepText = 30205;
constexpr int kFirstEndText = 30222;

// A step of one transaction reads "Import" rather than "Import (1 transactions)":
// the count in brackets goes, and no language needs a singular form of it.
QString withoutCount(QString text)
{
    static const QRegularExpression counted(QStringLiteral(
        "\\s*[(\\x{FF08}][^()\\x{FF08}\\x{FF09}]*%d[^()\\x{FF08}\\x{FF09}]*[)\\x{FF09}]"));
    return text.remove(counted);
}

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
    QString text = Text(kFirstStepText + static_cast<int>(step.Kind));
    if (!named && step.Count == 1)
        text = withoutCount(text);
    return FormatText(text, { named ? step.Name : QString::number(step.Count) }).trimmed();
}

QString Tdm::UndoEndText(TUndoEnd reason) const
{
    return Text(kFirstEndText + static_cast<int>(reason));
}
