// SPDX-License-Identifier: GPL-3.0-or-later
// A rounded rectangle filled with one colour, drawn behind a key figure of the
// totals panels. Its value label is a child that covers it, right-aligned.
#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

class TRoundedShape : public QWidget {
    Q_OBJECT

public:
    // A width x kHeight shape holding a right-aligned value label named labelName.
    TRoundedShape(const QString &shapeName, const QString &labelName, QWidget *parent = nullptr,
        int width = kWidth);

    QColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(const QColor &color);
    QLabel *ValueLabel() const { return FLabel; }
    // The hint of the shape and of its label.
    void SetHint(const QString &hint);

    static constexpr int kWidth = 103;
    static constexpr int kHeight = 20;
    // Room between a figure and the right edge; plain value labels keep it too,
    // so that figures with and without a shape line up.
    static constexpr int kTextMargin = 6;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor FBrushColor;
    QLabel *FLabel;
};
