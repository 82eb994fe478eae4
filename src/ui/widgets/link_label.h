// SPDX-License-Identifier: GPL-3.0-or-later
// A label that works as a web link: hand cursor, underlined while the mouse
// is over it, and a click opens its tool tip (or, without one, its text) in
// the web browser.
#pragma once

#include <QLabel>

class TLinkLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLinkLabel(QWidget *parent = nullptr);

    // The address a click opens.
    QString Address() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setUnderlined(bool underlined);
};
