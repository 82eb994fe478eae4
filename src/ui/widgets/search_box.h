// SPDX-License-Identifier: GPL-3.0-or-later
// The search box of a page: grey italic text showing "Search..." while it is
// empty and without the focus (placeholder look, no filter), the user's text
// in the usual look otherwise. Down, Enter and line feed hand the focus on to
// the page's grid.
#pragma once

#include <QLineEdit>

class TSearchBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TSearchBox(const QString &placeholder, QWidget *parent = nullptr);

    // True while the placeholder is shown: the box filters nothing.
    bool IsPlaceholderShown() const { return FPlaceholderShown; }
    // The search text; empty while the placeholder is shown.
    QString SearchText() const { return FPlaceholderShown ? QString() : text(); }
    // Empties the box (which removes its filter); without the focus it shows
    // the placeholder again.
    void ClearSearch();
    // A new placeholder text; a box showing the old one shows the new one.
    void SetPlaceholder(const QString &placeholder);
    void ShowPlaceholderLook();
    void ShowActiveLook();

signals:
    // The text changed while the box is in its active look.
    void SearchChanged(const QString &text);
    // Down, Enter or line feed: the focus should go to the grid.
    void LeaveToGrid();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setLook(bool placeholder);

    QString FPlaceholder;
    bool FPlaceholderShown = false;
    bool FSettingText = false;
};
