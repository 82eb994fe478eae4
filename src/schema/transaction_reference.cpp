// SPDX-License-Identifier: GPL-3.0-or-later
#include "schema/transaction_reference.h"

QString StoredReference(const QString &reference)
{
    QString stored = reference.trimmed();
    if (stored.size() <= kReferenceLength)
        return stored;
    // For example, a 70-character reference keeps 63 characters, minus a high surrogate left alone
    // at the cut, minus any blanks now at its end.
    stored.truncate(kReferenceLength);
    if (stored.back().isHighSurrogate())
        stored.chop(1);
    return stored.trimmed();
}
