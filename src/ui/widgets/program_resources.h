// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages and the program's icon live in resources of the window
// library; a static library's resources are only there once registered.
#pragma once

// Registers them; safe to call any number of times.
void EnsureProgramResources();
