// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/date_box.h"

#include "base/date_time.h"
#include "i18n/translator.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

// The order of day, month and year in a date format: "dMy", "Mdy", "yMd", ...
QString fieldOrder(const QString &format)
{
    QString order;
    for (QChar c : format) {
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'))
            && !order.contains(c))
            order += c;
    }
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

// A year typed with two digits: the one of that ending nearest to today,
// at most 20 years ahead.
int fullYear(int typed, int digits)
{
    if (digits == 4)
        return typed;
    const int thisYear = QDate::currentDate().year();
    int year = thisYear - thisYear % 100 + typed;
    if (year > thisYear + 20)
        year -= 100;
    return year;
}

struct TTyped {
    std::optional<QDate> date; // a whole date was typed
    bool partial = false; // digits and separators that may still become one
};

TTyped readTyped(const QString &text, const QString &format)
{
    TTyped result;
    const QString trimmed = text.trimmed();
    for (QChar c : trimmed) {
        if (c.isLetter())
            return result;
    }
    static const QRegularExpression digitRuns(QStringLiteral("\\d+"));
    QStringList groups;
    for (auto it = digitRuns.globalMatch(trimmed); it.hasNext();)
        groups << it.next().captured();
    const QString order = fieldOrder(format);
    // Without separators the fields have fixed widths: two digits each and a
    // year of two or four.
    if (groups.size() == 1 && (groups[0].size() == 6 || groups[0].size() == 8)) {
        const QString digits = groups[0];
        const int yearWidth = digits.size() - 4;
        groups.clear();
        int at = 0;
        for (QChar field : order) {
            const int width = field == QLatin1Char('y') ? yearWidth : 2;
            groups << digits.mid(at, width);
            at += width;
        }
    }
    int digitCount = 0;
    for (const QString &group : groups)
        digitCount += group.size();
    // One run of digits may still become a date without separators.
    result.partial = digitCount <= 8
        && (groups.size() <= 1
            || (groups.size() <= 3
                && std::all_of(
                    groups.begin(), groups.end(), [](const QString &g) { return g.size() <= 4; })));
    if (groups.size() != 3)
        return result;
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const int value = groups[i].toInt();
        switch (order[i].toLatin1()) {
        case 'd':
            day = value;
            break;
        case 'M':
            month = value;
            break;
        default:
            if (groups[i].size() != 2 && groups[i].size() != 4)
                return result;
            year = fullYear(value, int(groups[i].size()));
        }
    }
    const QDate date(year, month, day);
    if (date.isValid())
        result.date = date;
    return result;
}

} // namespace

TDateBox::TDateBox(QWidget *parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(ShortDateFormat());
    SetCalendarLocale(*calendarWidget(), LanguageLocale());
}

QLocale TDateBox::LanguageLocale()
{
    const QString code = GetTranslator()->Language();
    if (code.isEmpty() || code == kNoTranslationLanguage)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    const QString language = code.section(QLatin1Char('-'), 0, 0).toLower();
    const QString country = code.section(QLatin1Char('-'), 1, 1).toUpper();
    return QLocale(country.isEmpty() ? language : language + QLatin1Char('_') + country);
}

void TDateBox::ApplyLanguageToCalendars()
{
    const QLocale locale = LanguageLocale();
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *calendar = qobject_cast<QCalendarWidget *>(widget))
            SetCalendarLocale(*calendar, locale);
    }
}

void TDateBox::SetCalendarLocale(QCalendarWidget &calendar, const QLocale &locale)
{
    calendar.setLocale(locale);
    // A column holds about as much as "Wed"; some languages' short names are
    // whole words ("الثلاثاء") that would be cut.
    const QFontMetrics metrics(calendar.font());
    const int room = metrics.horizontalAdvance(QStringLiteral("Wed")) * 3 / 2;
    bool fits = true;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        fits = fits && metrics.horizontalAdvance(locale.dayName(day, QLocale::ShortFormat)) <= room;
    calendar.setHorizontalHeaderFormat(
        fits ? QCalendarWidget::ShortDayNames : QCalendarWidget::SingleLetterDayNames);
}

QValidator::State TDateBox::validate(QString &input, int &pos) const
{
    const TTyped typed = readTyped(input, displayFormat());
    if (typed.date)
        return QValidator::Acceptable;
    // The date edit's own check rewrites what it cannot read (day 31 of
    // February becomes 28): only a text it accepts unchanged counts.
    QString own = input;
    int ownPos = pos;
    if (QDateEdit::validate(own, ownPos) == QValidator::Acceptable && own == input)
        return QValidator::Acceptable;
    return typed.partial ? QValidator::Intermediate : QValidator::Invalid;
}

QDateTime TDateBox::dateTimeFromText(const QString &text) const
{
    const TTyped typed = readTyped(text, displayFormat());
    if (typed.date)
        return QDateTime(*typed.date, QTime(0, 0));
    return QDateEdit::dateTimeFromText(text);
}

void TDateBox::keyPressEvent(QKeyEvent *event)
{
    // Characters go into the text as typed; the date edit's own handling
    // would jump between its sections and reject a whole date.
    const QString text = event->text();
    const bool typing = !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typing)
        QAbstractSpinBox::keyPressEvent(event);
    else
        QDateEdit::keyPressEvent(event);
}

void TDateBox::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    // Typing replaces the whole date rather than one of its parts.
    lineEdit()->selectAll();
}
