// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/application_identity.h"
#include "base/crash_handler.h"
#include "base/date_time.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/budget_file_argument.h"
#include "data/data_module.h"
#include "ui/dialogs/crash_report_dialog.h"
#include "ui/dialogs/csv_config_dialog.h"
#include "ui/dialogs/help_window.h"
#include "ui/hearthledger_application.h"
#include "ui/main_window/main_window.h"
#include "ui/ui_hooks.h"
#include "ui/widgets/background_task.h"
#include "ui/widgets/program_resources.h"
#include "update/setup_start.h"
#include "update/update_addresses.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <exception>
#include <memory>

int main(int argc, char *argv[])
{
    THearthledgerApplication application(argc, argv);
    // A downloaded new version started as "setup" <installed program> replaces
    // that program and starts it; when it cannot, this is an ordinary start.
    if (RunSetupStart(QCoreApplication::arguments(), QCoreApplication::applicationFilePath()))
        return 0;
    SetApplicationIdentity();
    SetShortDateFormat(GetLocaleShortDateFormat());
    EnsureProgramResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/hearthledger-lite-256.png")));
    // Desktops match the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.hearthledger.HearthledgerLite"));
    TfmHelp::InstallHelpKey(&application);

    TUiHooks hooks;
    InstallUserHooks(&hooks);
    TUiCSVConfigProvider csvColumns;
    InstallCSVConfigProvider(&csvColumns);

    Tdm dm;
    hooks.SetDataModule(&dm);
    try {
        // A budget file opened from the file manager goes to the running instance.
        if (!dm.DataModuleCreate(ArgumentsForRunningInstance(QCoreApplication::arguments())))
            return 0; // another instance runs and has been brought forward
    } catch (const std::exception &error) {
        // The program still starts, without an open budget file.
        ShowMessageBox(QString::fromUtf8(error.what()), MessageBoxFlags::IconError);
    }

    if (!dm.DataFolder.isEmpty())
        InstallCrashHandler(dm.DataFolder);

    int exitCode = 0;
    {
        // A budget file on the command line was opened by the data module;
        // one handed over later by another start is opened here.
        auto mainWindow = std::make_unique<TfmMain>(dm);
        QObject::connect(
            &dm, &Tdm::AnotherInstanceStarted, mainWindow.get(), &TfmMain::OpenBudgetFileArgument);
        mainWindow->show();
        QTimer::singleShot(0, mainWindow.get(), [&dm, window = mainWindow.get()] {
            const QString site = VendorWebSite(dm.Storage());
            TfmCrashReport::OfferPendingReport(
                dm.DataFolder, site + QStringLiteral("feedback"), window);
        });
        exitCode = application.exec();
    }
    // The backup at the end runs while its progress window repaints; a failed
    // one was reported and is tried again at the next start.
    if (dm.Dirty && dm.CurrentBudgetFile) {
        TBackgroundTask backup(
            dm, nullptr, FormatText(dm.Text(30082), { dm.CurrentBudgetFile->Alias }), false);
        try {
            backup.Run([&dm] { dm.DoBackup(false); });
        } catch (const std::exception &error) {
            ShowMessageBox(QString::fromStdString(error.what()),
                MessageBoxFlags::IconError | MessageBoxFlags::Ok);
        }
        dm.Dirty = false;
    }
    dm.DataModuleDestroy();
    InstallUserHooks(nullptr);
    InstallCSVConfigProvider(nullptr);
    return exitCode;
}
