// SPDX-License-Identifier: GPL-3.0-or-later
// Small pieces every dialog of the program uses: named controls (the names
// are how tests and the translator find them), masked password boxes, the
// button row and the fixed dialog border.
#pragma once

#include <QWidget>

#include <initializer_list>

class QAction;
class QDialog;
class QHBoxLayout;
class QIcon;
class QLineEdit;
class QMenu;
class QPushButton;

template <typename TWidget> TWidget *NamedWidget(QWidget *parent, const char *name)
{
    auto *widget = new TWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Shows every typed character as "*".
void MaskPasswordBox(QLineEdit *edit);
// The buttons right-aligned in one row.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons);
// The dialog keeps the size its layout gives it; the user cannot resize it.
void FixDialogSize(QDialog *dialog);
// Moves a top-level window to the middle of its screen.
void CenterOnScreen(QWidget *window);
// A text for a menu item that shows it as it is: a "&" in it is no underline.
QString MenuLabel(const QString &text);
// Adds an item that shows a name (a category's) as it is: a "&" in it is no
// underline. The item's data holds the name itself.
QAction *AddNameItem(QMenu *menu, const QIcon &icon, const QString &name);
