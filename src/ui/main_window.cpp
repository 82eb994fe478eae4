// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include "app/application_identity.h"

TfmMain::TfmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(kApplicationTitle);
    resize(1000, 700);
}
