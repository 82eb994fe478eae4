// SPDX-License-Identifier: GPL-3.0-or-later
// The list of known budget files, each under an alias, kept in the settings
// file; the default file; names for new files and aliases.
#include "base/settings_store.h"
#include "base/utilities.h"
#include "data/data_module.h"

#include <QFileInfo>

namespace {

// Each known file is an item under this list path with FileName and Alias values beneath it; the
// default file is a separate value, so removing an entry from the list leaves the default as it
// was.
const QString kListPath = QStringLiteral("DBFiles");
const QString kItemRoot = QStringLiteral("BudgetFile");
const QString kDefaultKey = QStringLiteral("DB");

} // namespace

// Rebuilds every entry from the settings, so pointers to old entries dangle afterwards; the
// current file is found again by matching both file name and alias, and stays null when no entry
// matches. Always returns true.
bool Tdm::LoadBudgetFiles()
{
    // Keep pointing at the same file after a reload.
    const QString currentFile = CurrentBudgetFile ? CurrentBudgetFile->FileName : QString();
    const QString currentAlias = CurrentBudgetFile ? CurrentBudgetFile->Alias : QString();
    BudgetFiles.clear();
    CurrentBudgetFile = nullptr;
    FStorage->ReadList(kListPath, kItemRoot, [this](int index, const QString &itemPath) {
        auto entry = std::make_unique<TBudgetFile>();
        entry->FileName = FStorage->ReadUtf8String(itemPath + QStringLiteral("\\FileName"));
        // Items without a file name are dropped, so positions in BudgetFiles can differ from the
        // index ReadList passes; that index still names a missing alias, e.g. "File3" for index 3.
        if (entry->FileName.isEmpty())
            return;
        entry->Alias = FStorage->ReadUtf8String(
            itemPath + QStringLiteral("\\Alias"), QStringLiteral("File%1").arg(index));
        BudgetFiles.push_back(std::move(entry));
    });
    // No break: with duplicate entries the last match becomes current.
    for (const auto &entry : BudgetFiles)
        if (!currentFile.isEmpty() && entry->FileName == currentFile
            && entry->Alias == currentAlias)
            CurrentBudgetFile = entry.get();
    BudgetFilesLoaded = true;
    return true;
}

// Writes the whole list in its present order, one entry per index WriteList passes; the current
// file and the default are not part of it. False only without storage.
bool Tdm::SaveBudgetFiles()
{
    if (!FStorage)
        return false;
    FStorage->WriteList(kListPath, kItemRoot, static_cast<int>(BudgetFiles.size()),
        [this](int index, const QString &itemPath) {
            const TBudgetFile &entry = *BudgetFiles[index];
            FStorage->WriteUtf8String(itemPath + QStringLiteral("\\FileName"), entry.FileName);
            FStorage->WriteUtf8String(itemPath + QStringLiteral("\\Alias"), entry.Alias);
        });
    return true;
}

// First match in list order; skip leaves out an entry being edited, so its own alias does not
// count as taken.
TBudgetFile *Tdm::GetBudgetFileByAlias(const QString &alias, const TBudgetFile *skip) const
{
    for (const auto &entry : BudgetFiles)
        if (entry.get() != skip && entry->Alias == alias)
            return entry.get();
    return nullptr;
}

TBudgetFile *Tdm::GetBudgetFileByFileName(const QString &fileName, const TBudgetFile *skip) const
{
    for (const auto &entry : BudgetFiles)
        if (entry.get() != skip && entry->FileName == fileName)
            return entry.get();
    return nullptr;
}

TBudgetFile *Tdm::GetBudgetFileByIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(BudgetFiles.size()))
        return nullptr;
    return BudgetFiles[index].get();
}

// The list owns the entry, and the returned pointer stays valid until RemoveBudgetFile or
// LoadBudgetFiles. Nothing is saved here.
TBudgetFile *Tdm::AddBudgetFile(std::unique_ptr<TBudgetFile> entry)
{
    BudgetFiles.push_back(std::move(entry));
    return BudgetFiles.back().get();
}

// Current is cleared first because erasing destroys the entry it may point at; the list is not
// saved here.
void Tdm::RemoveBudgetFile(TBudgetFile *entry)
{
    if (entry == CurrentBudgetFile)
        CurrentBudgetFile = nullptr;
    std::erase_if(BudgetFiles, [entry](const auto &item) { return item.get() == entry; });
}

bool Tdm::IsBudgetFileAliasExists(const QString &alias, const TBudgetFile *entry) const
{
    return GetBudgetFileByAlias(alias, entry) != nullptr;
}

bool Tdm::IsBudgetFileFileNameExists(const QString &fileName, const TBudgetFile *entry) const
{
    return GetBudgetFileByFileName(fileName, entry) != nullptr;
}

bool Tdm::IsBudgetFileDefault(const TBudgetFile *entry)
{
    return entry && entry->FileName == GetDefaultBudgetFileName();
}

// Empty when no default is stored; the value read is also kept in CurrentDefaultFileName.
QString Tdm::GetDefaultBudgetFileName()
{
    if (!FStorage->ValueStored(kDefaultKey))
        return QString();
    // Written in the UTF-8 form so that any path survives; a value from the
    // plain form (which is not valid UTF-8 beyond ASCII) is still understood.
    QString name = FStorage->ReadUtf8String(kDefaultKey);
    if (name.isEmpty())
        name = FStorage->ReadString(kDefaultKey);
    CurrentDefaultFileName = name;
    return name;
}

void Tdm::SetDefaultBudgetFileName(const TBudgetFile *entry)
{
    if (entry)
        FStorage->WriteUtf8String(kDefaultKey, entry->FileName);
    else
        FStorage->DeleteValue(kDefaultKey);
}

// A single pass in list order: n rises each time an entry equals the current candidate, so entries
// holding the base text and then the base text plus " 2" give the base text plus " 3".
QString Tdm::GetNewBudgetAlias() const
{
    const QString base = Text(30018);
    int n = 1;
    for (const auto &entry : BudgetFiles) {
        const QString candidate = n == 1 ? base : base + QLatin1Char(' ') + QString::number(n);
        if (entry->Alias == candidate)
            ++n;
    }
    return n == 1 ? base : base + QLatin1Char(' ') + QString::number(n);
}

// With GrabExistingOne the loop stops at once and the unnumbered name is returned whether or not
// it exists; otherwise the first n from 1 to 999 free under both extensions wins, and n = 1000 is
// returned unchecked when all are taken. Folder and base name are joined without adding a
// separator.
QString Tdm::GetNewBudgetFileName(bool GrabExistingOne) const
{
    const QString folder
        = GetDataFolder(kDataFolderName, QStringLiteral("Select a folder to save data file"));
    auto base = [&folder](int n) {
        return folder + kBudgetFileBaseName + (n > 1 ? QString::number(n) : QString());
    };
    int n = 1;
    for (; n < 1000; ++n) {
        if (GrabExistingOne)
            break;
        if (!QFileInfo::exists(base(n) + kBudgetFileExtension)
            && !QFileInfo::exists(base(n) + kOldBudgetFileExtension))
            break;
    }
    return base(n) + kBudgetFileExtension;
}

QString Tdm::GetDBFileName() const
{
    return CurrentBudgetFile ? CurrentBudgetFile->FileName : QString();
}

// The default name is read before the list reload, and recovery runs before the existence check,
// so a file rebuilt from its working copy loads as existing. A default missing from the list is
// added under a new alias; with no usable default, the unnumbered new file name is used, created
// only if absent, added and made the default.
TBudgetFile *Tdm::GetBudgetFileToLoad()
{
    const QString defaultFile = GetDefaultBudgetFileName();
    LoadBudgetFiles();
    // A stop inside a replacement may have left the file only as a working copy.
    RecoverBudgetFile(defaultFile);
    if (!defaultFile.isEmpty() && QFileInfo::exists(defaultFile)) {
        TBudgetFile *entry = GetBudgetFileByFileName(defaultFile);
        if (!entry) {
            auto added = std::make_unique<TBudgetFile>();
            added->FileName = defaultFile;
            added->Alias = GetNewBudgetAlias();
            entry = AddBudgetFile(std::move(added));
            SaveBudgetFiles();
        }
        return entry;
    }
    auto created = std::make_unique<TBudgetFile>();
    created->FileName = GetNewBudgetFileName(true);
    created->Alias = GetNewBudgetAlias();
    if (!QFileInfo::exists(created->FileName))
        CreateDataBaseFile(created->FileName);
    TBudgetFile *entry = AddBudgetFile(std::move(created));
    SaveBudgetFiles();
    SetDefaultBudgetFileName(entry);
    return entry;
}
