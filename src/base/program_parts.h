// SPDX-License-Identifier: GPL-3.0-or-later
// The libraries the program is built on, with the versions it runs with and
// their licences, as the About box lists them.
#pragma once

#include <QString>

#include <vector>

struct TProgramPart {
    QString Name;
    QString Version; // of the library the program runs with
    QString Licence;
    QString Url; // where its source and licence are published
};

std::vector<TProgramPart> ProgramParts();

// The program's own licence.
inline const QString kProgramLicence = QStringLiteral("GPL-3.0-or-later");
inline const QString kProgramLicenceUrl
    = QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html");
