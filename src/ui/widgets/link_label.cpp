// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/link_label.h"

#include "base/utilities.h"

#include <QMouseEvent>

TLinkLabel::TLinkLabel(QWidget *parent)
    : QLabel(parent)
{
    // The hand cursor and the link colour make the label look clickable.
    setCursor(Qt::PointingHandCursor);
    setForegroundRole(QPalette::Link);
}

// When a tool tip is set it holds the address, so the label can show other text. Otherwise the
// text itself is the address.
QString TLinkLabel::Address() const { return toolTip().isEmpty() ? text() : toolTip(); }

void TLinkLabel::enterEvent(QEnterEvent *event)
{
    setUnderlined(true);
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent *event)
{
    setUnderlined(false);
    QLabel::leaveEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The link opens only if the button is released over the label, so dragging off cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        OpenUrl(Address());
    QLabel::mouseReleaseEvent(event);
}

void TLinkLabel::setUnderlined(bool underlined)
{
    // Underlining changes the label's own font, which is set again on every enter and leave.
    QFont underlinedFont = font();
    underlinedFont.setUnderline(underlined);
    setFont(underlinedFont);
}
