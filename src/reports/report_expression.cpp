// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/report_expression.h"

namespace {

// Reads the text left to right with FPos as the only state; FText is a reference, so the parser
// must not outlive the string, which ParseReportTerms guarantees by using it as a temporary.
class TTermParser {
public:
    explicit TTermParser(const QString &text)
        : FText(text)
    {
    }

    // Reads a term, then repeatedly an operator and another term; each term takes the sign of the
    // operator before it, and the first term is +1. For example, SUM(frDB."a") - 2 gives a Sum of
    // a with sign 1 and the Number 2 with sign -1. A bad term, or any character other than + or -
    // after a term, makes the whole result nullopt.
    std::optional<std::vector<TReportTerm>> Terms()
    {
        std::vector<TReportTerm> terms;
        double sign = 1;
        for (;;) {
            std::optional<TReportTerm> term = Term();
            if (!term)
                return std::nullopt;
            term->sign = sign;
            terms.push_back(*term);
            SkipBlanks();
            if (AtEnd())
                return terms;
            if (Accept(u'+'))
                sign = 1;
            else if (Accept(u'-'))
                sign = -1;
            else
                return std::nullopt;
        }
    }

private:
    std::optional<TReportTerm> Term()
    {
        SkipBlanks();
        TReportTerm term;
        // The match ignores case, so sum( is accepted too, but a blank between SUM and ( is not.
        if (AcceptWord(QStringLiteral("SUM("))) {
            std::optional<QString> field = Field();
            SkipBlanks();
            if (!field || !Accept(u')'))
                return std::nullopt;
            term.kind = TReportTerm::Kind::Sum;
            term.field = *field;
            return term;
        }
        if (std::optional<QString> field = Field()) {
            term.kind = TReportTerm::Kind::Field;
            term.field = *field;
            return term;
        }
        const qsizetype start = FPos;
        while (!AtEnd() && (FText.at(FPos).isDigit() || FText.at(FPos) == u'.'))
            ++FPos;
        bool ok = false;
        term.number = FText.mid(start, FPos - start).toDouble(&ok);
        return ok ? std::optional(term) : std::nullopt;
    }

    // frDB."name"
    std::optional<QString> Field()
    {
        SkipBlanks();
        if (!AcceptWord(QStringLiteral("frDB.\"")))
            return std::nullopt;
        // The name runs to the next double quote, so a field name cannot contain one.
        const qsizetype end = FText.indexOf(u'"', FPos);
        if (end < 0)
            return std::nullopt;
        QString name = FText.mid(FPos, end - FPos);
        FPos = end + 1;
        return name;
    }

    bool AcceptWord(const QString &word)
    {
        // Compares from FPos onward without moving; FPos advances only on a match.
        if (!QStringView(FText).mid(FPos).startsWith(word, Qt::CaseInsensitive))
            return false;
        FPos += word.size();
        return true;
    }
    bool Accept(QChar c)
    {
        if (AtEnd() || FText.at(FPos) != c)
            return false;
        ++FPos;
        return true;
    }
    void SkipBlanks()
    {
        while (!AtEnd() && FText.at(FPos).isSpace())
            ++FPos;
    }
    bool AtEnd() const { return FPos >= FText.size(); }

    const QString &FText;
    qsizetype FPos = 0;
};

} // namespace

std::optional<std::vector<TReportTerm>> ParseReportTerms(const QString &expression)
{
    return TTermParser(expression).Terms();
}

// Each "[" is paired with the first "]" after it, with no nesting: "x[A]y" gives "x" +
// evaluate("A") + "y", while "[a[b]c]" evaluates "a[b" and leaves "c]" as literal text. When no
// "]" follows, the rest of the text is copied unchanged.
QString ExpandReportText(
    const QString &text, const std::function<QString(const QString &expression)> &evaluate)
{
    QString result;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'[', pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open);
        // Also reached when no "[" remains, because close is then -1.
        if (close < 0) {
            result += text.mid(pos);
            break;
        }
        result += text.mid(pos, open - pos);
        result += evaluate(text.mid(open + 1, close - open - 1));
        pos = close + 1;
    }
    return result;
}

// The text is expanded only to visit each bracketed part, and the evaluated values are thrown
// away. Fields are kept in the order of their first SUM.
QStringList SummedReportFields(const QString &text)
{
    QStringList fields;
    ExpandReportText(text, [&fields](const QString &expression) {
        if (const auto terms = ParseReportTerms(expression))
            for (const TReportTerm &term : *terms)
                if (term.kind == TReportTerm::Kind::Sum && !fields.contains(term.field))
                    fields << term.field;
        return QString();
    });
    return fields;
}
