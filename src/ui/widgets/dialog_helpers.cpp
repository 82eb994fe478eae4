// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/dialog_helpers.h"

#include "ui/widgets/fitting_layouts.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

// The style sheet property sets which character the mask uses, but the box masks nothing unless
// the echo mode is Password.
void MaskPasswordBox(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons)
{
    // The caller takes ownership of the returned layout. The leading stretch pushes the buttons to
    // the right end, and they appear in the order given.
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}

void FixDialogSize(QDialog *dialog)
{
    // With SetFixedSize the dialog always takes its layout's size hint, so it grows and shrinks
    // with its contents. A dialog without a layout only gets the window flags.
    if (dialog->layout())
        dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
    // A title and a close button only: nothing to minimise or maximise.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // A small window would otherwise cut its own title.
    KeepTitleWhole(dialog);
}

void CenterOnScreen(QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        return;
    // The frame geometry includes the title bar and border, so the whole window is centred in the
    // screen's available area.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

QString MenuLabel(const QString &text)
{
    // Doubling each "&" stops the menu from underlining the next letter: "R&D" becomes "R&&D",
    // which shows as "R&D".
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QAction *AddNameItem(QMenu *menu, const QIcon &icon, const QString &name)
{
    QAction *item = menu->addAction(icon, MenuLabel(name));
    // The item's data holds the name without the doubled "&", so handlers read the real name.
    item->setData(name);
    return item;
}
