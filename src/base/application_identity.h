// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The product name shown to people.
inline const QString kApplicationTitle = QStringLiteral("Hearthledger Lite");

// Names the application so that its settings land in ~/.config/hearthledger-lite/.
// Call once, right after the application object exists.
void SetApplicationIdentity();
