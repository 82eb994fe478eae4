// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/search_box.h"

#include <QKeyEvent>

TSearchBox::TSearchBox(const QString &placeholder, QWidget *parent)
    : QLineEdit(parent)
    , FPlaceholder(placeholder)
{
    // Text set by the box itself (FSettingText) and any change while the placeholder is shown
    // never reach SearchChanged, so showing or clearing the placeholder sets no filter.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!FSettingText && !FPlaceholderShown)
            emit SearchChanged(text);
    });
    ShowPlaceholderLook();
}

void TSearchBox::setLook(bool placeholder)
{
    FPlaceholderShown = placeholder;
    QFont look = font();
    look.setItalic(placeholder);
    setFont(look);
    QPalette colors = palette();
    colors.setColor(QPalette::Text,
        placeholder ? colors.color(QPalette::Disabled, QPalette::Text)
                    : QPalette().color(QPalette::Text));
    setPalette(colors);
}

void TSearchBox::ShowPlaceholderLook()
{
    setLook(true);
    // setLook has already raised FPlaceholderShown, and FSettingText must be up before setText,
    // since textChanged fires inside that call.
    FSettingText = true;
    setText(FPlaceholder);
    FSettingText = false;
}

void TSearchBox::ShowActiveLook()
{
    // Clears only while the placeholder text is still there; a search left in the box keeps its
    // text when the focus comes back.
    if (FPlaceholderShown && text() == FPlaceholder) {
        FSettingText = true;
        clear();
        FSettingText = false;
    }
    setLook(false);
}

void TSearchBox::ClearSearch()
{
    if (FPlaceholderShown)
        return;
    // Not guarded by FSettingText, so the emptied text reaches SearchChanged and the filter is
    // removed before the placeholder returns.
    setText(QString());
    if (!hasFocus())
        ShowPlaceholderLook();
}

void TSearchBox::SetPlaceholder(const QString &placeholder)
{
    const bool showingOld = FPlaceholderShown && text() == FPlaceholder;
    FPlaceholder = placeholder;
    if (showingOld) {
        FSettingText = true;
        setText(FPlaceholder);
        FSettingText = false;
    }
}

void TSearchBox::focusInEvent(QFocusEvent *event)
{
    ShowActiveLook();
    QLineEdit::focusInEvent(event);
}

void TSearchBox::focusOutEvent(QFocusEvent *event)
{
    // Only an empty box takes the placeholder on leaving, so a typed search keeps showing and
    // filtering.
    QLineEdit::focusOutEvent(event);
    if (text().isEmpty())
        ShowPlaceholderLook();
}

void TSearchBox::keyPressEvent(QKeyEvent *event)
{
    // These keys are consumed here and never reach QLineEdit.
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit LeaveToGrid();
        return;
    default:
        break;
    }
    // Ctrl+J types a line feed.
    if (event->text() == QStringLiteral("\n")) {
        emit LeaveToGrid();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
