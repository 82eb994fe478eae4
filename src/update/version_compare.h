// SPDX-License-Identifier: GPL-3.0-or-later
// Program versions such as "1.9.3.0": numbers separated by dots.
#pragma once

#include <QString>

#include <optional>

// Compares two versions number by number, part by part, so that 1.10.0.0 is
// newer than 1.9.3.0; missing trailing parts count as 0 ("1.10" equals
// "1.10.0.0"). Negative, zero or positive like strcmp; nothing when either
// text is not a version (empty, letters, empty parts).
std::optional<int> CompareVersions(const QString &a, const QString &b);

// True only when offered is a version that is newer than running.
bool IsNewerVersion(const QString &offered, const QString &running);
