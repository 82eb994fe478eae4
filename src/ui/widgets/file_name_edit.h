// SPDX-License-Identifier: GPL-3.0-or-later
// A file name box: a text box with a browse button that opens a file dialog.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

class TFileNameEdit : public QWidget {
    Q_OBJECT

public:
    enum class TDialogKind { Open, Save };

    explicit TFileNameEdit(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *LineEdit() const { return FEdit; }

    TDialogKind DialogKind = TDialogKind::Open;
    QString Filter;
    QString DefaultSuffix;
    // Where the dialog opens while the box is empty.
    QString StartFolder;

private:
    void browse();

    QLineEdit *FEdit;
    QToolButton *FBrowse;
};

// A file dialog filter "<kind> Files (<patterns>)" in the program's language;
// patterns are separated by blanks.
QString FilesFilter(const QString &kind, const QString &patterns);
// The file dialog filter of budget files.
QString BudgetFileFilter();
