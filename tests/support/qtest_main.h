// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of a widget test: a temporary home, the offscreen platform and
// the C locale, then the Qt Test class.
#pragma once

#include "base/application_identity.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

#define HL_QTEST_MAIN(TestClass)                                                                   \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        SetUpTestHome();                                                                           \
        QLocale::setDefault(QLocale::c());                                                         \
        QApplication application(argc, argv);                                                      \
        SetApplicationIdentity();                                                                  \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
