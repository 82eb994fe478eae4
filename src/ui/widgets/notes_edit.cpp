// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/notes_edit.h"

#include <QKeyEvent>
#include <QMimeData>

TNotesEdit::TNotesEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

// Selected characters count as free, since typing or pasting replaces them. With FMaxLength 200,
// 195 characters and 3 selected, room is 200 - 192 = 8. It goes below zero when text set by the
// program is longer than the limit.
int TNotesEdit::room() const
{
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    return FMaxLength - (toPlainText().size() - selected);
}

void TNotesEdit::keyPressEvent(QKeyEvent *event)
{
    // Only Enter, Return and printable characters typed without Ctrl count as adding text, so
    // Backspace, Delete, arrows and Ctrl shortcuts still work in a full memo.
    const bool addsText = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || (!event->text().isEmpty() && event->text().at(0).isPrint()
            && !(event->modifiers() & Qt::ControlModifier));
    if (addsText && room() < 1) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TNotesEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    const int available = room();
    if (available <= 0)
        return;
    // Pasted or dropped text is cut to the room left: with room 8, a 20-character paste keeps its
    // first 8.
    insertPlainText(source->text().left(available));
}
