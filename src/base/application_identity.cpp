// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/application_identity.h"

#include <QCoreApplication>

void SetApplicationIdentity()
{
    // An empty organisation name keeps the settings folder under the application name alone.
    // HL_VERSION must expand to a string literal, as QStringLiteral needs one.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("hearthledger-lite"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HL_VERSION));
}
