// SPDX-License-Identifier: GPL-3.0-or-later
// A memo for the notes of a transaction: wraps lines, always shows its
// vertical scroll bar, moves the focus on with Tab and takes at most a set
// number of typed or pasted characters (text set by the program is kept whole).
#pragma once

#include <QPlainTextEdit>

class TNotesEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TNotesEdit(QWidget *parent = nullptr);

    void setMaxLength(int maxLength) { FMaxLength = maxLength; }
    int maxLength() const { return FMaxLength; }
    QString notes() const { return toPlainText(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Characters that may still be added in place of the selection.
    int room() const;

    int FMaxLength = 200;
};
