// SPDX-License-Identifier: GPL-3.0-or-later
// The statement reference of an imported transaction, as the budget file keeps it.
#pragma once

#include <QString>

// Characters the reference column of transactions holds.
constexpr int kReferenceLength = 63;

// A statement reference as it is stored: without surrounding blanks, cut to
// kReferenceLength characters, never inside a character and never ending in
// a blank. Storing and looking up both use it, so a reference that had to be
// cut is still found again, and storing a stored form keeps it unchanged.
QString StoredReference(const QString &reference);
