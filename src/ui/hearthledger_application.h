// SPDX-License-Identifier: GPL-3.0-or-later
// The program's application object: an error that no command catches is shown
// in a message box and the program keeps running.
#pragma once

#include <QApplication>

class THearthledgerApplication : public QApplication {
    Q_OBJECT

public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override;
};
