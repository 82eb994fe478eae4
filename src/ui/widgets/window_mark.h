// SPDX-License-Identifier: GPL-3.0-or-later
// The small coloured rounded square in the top left corner of a dialog that
// tells related windows apart (lime: a transaction, aqua: a recurring one).
#pragma once

#include <QColor>
#include <QWidget>

class TWindowMark : public QWidget {
    Q_OBJECT

public:
    explicit TWindowMark(const QColor &color, QWidget *parent = nullptr);
    QColor Color() const { return FColor; }

    static constexpr int kSide = 17;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor FColor;
};
