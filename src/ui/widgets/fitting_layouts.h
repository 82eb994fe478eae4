// SPDX-License-Identifier: GPL-3.0-or-later
// Layouts that keep texts whole whatever the language and the window's size:
// a tool bar that drops texts beside icons rather than hide buttons, a row
// that wraps its items, and a fixed-size window wide enough for its title.
#pragma once

#include <QLayout>
#include <QList>

class QToolBar;
class QWidget;

// The tool bar's buttons show their texts beside their icons while there is
// room; when there is not, buttons from the end show their icons only, with
// the text as their tip, so that no button goes into the overflow.
void FitToolBarToWidth(QToolBar *bar);

// The window stays at least as wide as its title needs in the title bar
// (a bold face beside the icon and the buttons), also after a new title.
void KeepTitleWhole(QWidget *window);
// The width a window needs to show title in its title bar.
int TitleBarWidth(const QWidget *window, const QString &title);

// Items side by side in a row that continues on the next line when full.
class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget *parent = nullptr);
    ~TFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(FItems.size()); }
    QLayoutItem *itemAt(int index) const override { return FItems.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the items out in rect (or only measures); the height used.
    int arrange(const QRect &rect, bool place) const;
    QList<QLayoutItem *> FItems;
};
