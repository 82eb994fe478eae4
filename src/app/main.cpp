// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application_identity.h"
#include "app/data_module.h"
#include "app/date_time.h"
#include "app/user_hooks.h"
#include "app/utilities.h"
#include "ui/main_window.h"
#include "ui/ui_hooks.h"
#include "update/setup_start.h"

#include <QApplication>

#include <exception>
#include <memory>

namespace {

// An error that no command catches is shown in a message box and the program
// keeps running.
class THearthledgerApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            reportError(QString::fromUtf8(error.what()));
        } catch (...) {
            reportError(QStringLiteral("Unknown error."));
        }
        return false;
    }

private:
    static void reportError(const QString &message)
    {
        ShowMessageBox(message, MessageBoxFlags::IconError);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    THearthledgerApplication application(argc, argv);
    // A downloaded new version started as "setup" <installed program> replaces
    // that program and starts it; when it cannot, this is an ordinary start.
    if (RunSetupStart(QCoreApplication::arguments(), QCoreApplication::applicationFilePath()))
        return 0;
    SetApplicationIdentity();
    SetShortDateFormat(GetLocaleShortDateFormat());

    TUiHooks hooks;
    InstallUserHooks(&hooks);

    Tdm dm;
    hooks.SetDataModule(&dm);
    try {
        if (!dm.DataModuleCreate(QCoreApplication::arguments()))
            return 0; // another instance runs and has been brought forward
    } catch (const std::exception &error) {
        // The program still starts, without an open budget file.
        ShowMessageBox(QString::fromUtf8(error.what()), MessageBoxFlags::IconError);
    }

    int exitCode = 0;
    {
        auto mainWindow = std::make_unique<TfmMain>(dm);
        mainWindow->show();
        exitCode = application.exec();
    }
    dm.DataModuleDestroy();
    InstallUserHooks(nullptr);
    return exitCode;
}
