// SPDX-License-Identifier: GPL-3.0-or-later
// The expressions of report texts. A text is literal except for its bracketed
// parts, each of which is replaced by its value:
//   [name]                      a report variable (DATE, PAGE#, ... or one the
//                               program supplies)
//   [frDB."field"]              a field of the bound data set's current record
//   [SUM(frDB."field")]         the sum of a field over the band's scope
//   [SUM(frDB."a") - SUM(frDB."b")]   sums, fields and numbers added or
//                               subtracted
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct TReportTerm {
    enum class Kind { Number, Field, Sum };
    Kind kind = Kind::Number;
    double sign = 1;
    double number = 0;
    QString field;
};

// The terms of an arithmetic expression; nothing when the text is none (it is
// then a variable name).
std::optional<std::vector<TReportTerm>> ParseReportTerms(const QString &expression);

// Replaces every bracketed part of text by evaluate(its content). A "[" without
// its "]" stays as it is.
QString ExpandReportText(
    const QString &text, const std::function<QString(const QString &expression)> &evaluate);

// The fields that text sums, each once.
QStringList SummedReportFields(const QString &text);
