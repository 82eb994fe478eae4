// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/budget_file_argument.h"

#include "data/data_module.h"
#include "model/business_model.h"

#include <QFileInfo>
#include <QUrl>

namespace {

QString localPath(const QString &argument)
{
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(argument).toLocalFile();
    return argument;
}

bool isBudgetFile(const QFileInfo &file)
{
    // The suffix check ignores letter case, and only existing regular files pass.
    const QString suffix = file.suffix().toLower();
    return file.isFile() && (suffix == QLatin1String("hlgf") || suffix == QLatin1String("mdb"));
}

bool sameFile(const QString &a, const QString &b)
{
    // Equal strings match even for a missing file; otherwise both canonical paths must exist and
    // agree.
    if (a == b)
        return true;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString BudgetFileArgument(const QStringList &arguments)
{
    // Only the program name plus exactly one argument counts as opening a budget file.
    if (arguments.size() != 2)
        return QString();
    const QFileInfo file(localPath(arguments.at(1)));
    return isBudgetFile(file) ? file.absoluteFilePath() : QString();
}

QStringList ArgumentsForRunningInstance(const QStringList &arguments)
{
    const QString budgetFile = BudgetFileArgument(arguments);
    if (budgetFile.isEmpty())
        return arguments;
    // The running instance gets an absolute path, since its working folder may differ from this
    // start's.
    return { arguments.at(0), budgetFile };
}

TBudgetFile *FindOrAddBudgetFile(Tdm &dm, const QString &fileName)
{
    if (!dm.BudgetFilesLoaded)
        dm.LoadBudgetFiles();
    for (const auto &entry : dm.GetBudgetFileList())
        if (sameFile(entry->FileName, fileName))
            return entry.get();
    auto added = std::make_unique<TBudgetFile>();
    added->FileName = QFileInfo(fileName).absoluteFilePath();
    const QString baseName = QFileInfo(fileName).completeBaseName();
    // Alias from the base name, so "/x/Home.hlgf" gives "Home", unless it is empty or already
    // taken.
    added->Alias = baseName.isEmpty() || dm.IsBudgetFileAliasExists(baseName, nullptr)
        ? dm.GetNewBudgetAlias()
        : baseName;
    TBudgetFile *entry = dm.AddBudgetFile(std::move(added));
    // The new entry is saved at once, so the list on disk includes it.
    dm.SaveBudgetFiles();
    return entry;
}
