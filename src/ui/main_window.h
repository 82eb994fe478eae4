// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

class TfmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfmMain(QWidget *parent = nullptr);
};
