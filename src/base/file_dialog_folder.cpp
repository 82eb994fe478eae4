// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/file_dialog_folder.h"

#include "base/settings_store.h"
#include "base/utilities.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kLastFolderSetting = QStringLiteral("FileDialogs\\LastFolder");

} // namespace

QString FileDialogFolder(const TSettingsStore *storage)
{
    // Without a store there is no remembered folder, so the Documents folder is used.
    const QString last = storage ? storage->ReadUtf8String(kLastFolderSetting) : QString();
    // A folder since removed, or cut to the setting's length, is not offered.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return QDir::cleanPath(last);
    return QDir::cleanPath(GetDocumentsFolder());
}

void RememberFileDialogFolder(TSettingsStore *storage, const QString &chosen)
{
    if (!storage || chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    // A chosen folder is stored as itself and a chosen file by its folder, both absolute and
    // cleaned, so no trailing '/' is kept.
    storage->WriteUtf8String(kLastFolderSetting,
        QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath()));
}
