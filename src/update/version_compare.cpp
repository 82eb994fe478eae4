// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/version_compare.h"

#include <QStringList>

#include <algorithm>

namespace {

// The parts of a version with their leading zeros dropped, so that numbers of
// any length compare by length first and then digit by digit.
std::optional<QStringList> versionParts(const QString &text)
{
    // Surrounding whitespace is dropped before splitting, so " 1.2 " still parses, while "1..2",
    // "1." or an empty text produce an empty part and so give no version.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    QStringList numbers;
    for (const QString &part : parts) {
        if (part.isEmpty())
            return std::nullopt;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        }
        // Leading zeros go but one digit always stays, so "007" becomes "7" and "000" becomes "0".
        qsizetype firstSignificant = 0;
        while (firstSignificant < part.size() - 1 && part[firstSignificant] == QLatin1Char('0'))
            ++firstSignificant;
        numbers.append(part.mid(firstSignificant));
    }
    return numbers;
}

int compareNumbers(const QString &a, const QString &b)
{
    // Both texts are digit strings without leading zeros, so the longer one is the larger number
    // ("10" beats "9" by length alone). At equal length, comparing characters matches numeric
    // order for digits.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

std::optional<int> CompareVersions(const QString &a, const QString &b)
{
    const auto partsA = versionParts(a);
    const auto partsB = versionParts(b);
    if (!partsA || !partsB)
        return std::nullopt;
    const qsizetype count = std::max(partsA->size(), partsB->size());
    const QString zero = QStringLiteral("0");
    for (qsizetype i = 0; i < count; ++i) {
        const int order = compareNumbers(partsA->value(i, zero), partsB->value(i, zero));
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}

bool IsNewerVersion(const QString &offered, const QString &running)
{
    const auto order = CompareVersions(offered, running);
    // A text that is no version on either side gives false, never an error.
    return order && *order > 0;
}
