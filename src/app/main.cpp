// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application_identity.h"
#include "ui/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    SetApplicationIdentity();
    QApplication::setApplicationDisplayName(kApplicationTitle);

    TfmMain mainWindow;
    mainWindow.show();
    return application.exec();
}
