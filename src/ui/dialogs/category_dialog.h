// SPDX-License-Identifier: GPL-3.0-or-later
// The category dialog: name, group, type and colours of one category. It
// edits a record the caller owns; the caller stores it afterwards.
//
// Use:
//   int result = TfmCategory::GetCategory(T, dm.Categories, dm.CategoryGroups, isNew, parent);
//   // 1 saved, 6 saved and the user wants to add another, 2 closed
#pragma once

#include "i18n/translatable.h"
#include "model/color.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TCategory;
class TCategoryList;

// The 27 swatches of the category dialog: 9 columns of squares, one of them
// selected at most.
class TColorSwatches : public QWidget {
public:
    explicit TColorSwatches(QWidget *parent = nullptr);

    static constexpr int kCount = 27;
    // Red, green and blue each 153, 204 or 255, red changing fastest; the
    // highest byte marks a palette colour.
    static TColor SwatchColor(int index);
    // The swatch of a colour, -1 when it is none of them.
    static int IndexOfColor(TColor color);

    int Selected() const { return FSelected; }
    // Selects a swatch (-1: none) and tells OnSelect when one is selected.
    void Select(int index);
    // Selects a swatch without telling anyone.
    void SetSelected(int index);
    std::function<void(int index)> OnSelect;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRect swatchRect(int index) const;
    int FSelected = -1;
};

// The colour sample of the category dialog: a rounded rectangle filled with
// the background colour and outlined with the text colour.
class TColorSample : public QWidget {
public:
    explicit TColorSample(QWidget *parent = nullptr);

    TColor Fill() const { return FFill; }
    TColor Outline() const { return FOutline; }
    void SetFill(TColor color);
    void SetOutline(TColor color);
    // Releasing the mouse on the sample.
    std::function<void()> OnRelease;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    TColor FFill;
    TColor FOutline;
    bool FHover = false;
};

class TfmCategory : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    enum Result { SavedResult = 1, ClosedResult = 2, SavedAddAnotherResult = 6 };

    explicit TfmCategory(QWidget *parent = nullptr);
    ~TfmCategory() override;

    // Edits T in place; one of Result. ExistingList holds every category of
    // the file (for the name check and the custom colours).
    static int GetCategory(TCategory &T, const TCategoryList &ExistingList,
        const QStringList &Groups, bool isNew, QWidget *parent = nullptr);

    void LoadCategory(const TCategory &T, const TCategoryList &ExistingList,
        const QStringList &Groups, bool isNew);
    // Writes the controls into T (after a save).
    void SaveCategory(TCategory &T) const;

    // The distinct own background colours of the list, in list order, at
    // most 16: the custom colours the colour dialog offers.
    static std::vector<TColor> CustomColors(const TCategoryList &ExistingList);

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmCategory"); }

private:
    void buildControls();
    void buildLayout();
    void applyTexts();
    void colorCheckClicked();
    void swatchSelected(int index);
    void sampleReleased();
    void saveClicked(int result);
    // The name as it is saved: the box's text without trailing blanks.
    QString enteredName() const;

    TWindowTexts FTexts;
    bool FIsNew = true;
    QString FStartName;
    std::vector<QString> FExistingNames;
    std::vector<TColor> FCustomColors;

    QRadioButton *rbOutFlow;
    QRadioButton *rbInFlow;
    QLabel *laName;
    QLineEdit *edName;
    QLabel *laGroup;
    QComboBox *edGroupName;
    QLabel *laColor;
    QCheckBox *ckColor;
    TColorSample *shColor;
    TColorSwatches *Palette;
    QPushButton *btSaveAndAddAnother;
    QPushButton *btOk;
    QPushButton *btCancel;
};
