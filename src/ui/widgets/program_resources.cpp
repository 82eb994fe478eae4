// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/program_resources.h"

#include <QtCore/qglobal.h>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void registerProgramResources()
{
    Q_INIT_RESOURCE(help);
    Q_INIT_RESOURCE(icons);
}

void EnsureProgramResources()
{
    static const bool registered = [] {
        registerProgramResources();
        return true;
    }();
    Q_UNUSED(registered);
}
