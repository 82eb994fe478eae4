// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the core tests: a temporary home, the C locale and an
// application object, then every GoogleTest case.
#include "base/application_identity.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    SetUpTestHome();
    QLocale::setDefault(QLocale::c());
    QCoreApplication application(argc, argv);
    SetApplicationIdentity();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
