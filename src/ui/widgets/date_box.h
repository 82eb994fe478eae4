// SPDX-License-Identifier: GPL-3.0-or-later
// The date box of every window: a date edit with a calendar drop-down that
// takes a date typed whole in the order of the program's date format
// ("14032026", "14.03.2026", "14.3.26" for day-month-year), instead of
// jumping between its sections. The drop-down calendar names months and days
// in the program's language.
#pragma once

#include <QDateEdit>
#include <QLocale>

class QCalendarWidget;

class TDateBox : public QDateEdit {
    Q_OBJECT

public:
    explicit TDateBox(QWidget *parent = nullptr);

    // The locale of the program's language, for month and day names.
    static QLocale LanguageLocale();
    // Gives every calendar of the open windows the language's names; called
    // when the language changes.
    static void ApplyLanguageToCalendars();
    // Gives calendar the locale's names, with one-letter day names where the
    // short ones are words too long for a day's column.
    static void SetCalendarLocale(QCalendarWidget &calendar, const QLocale &locale);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};
