// SPDX-License-Identifier: GPL-3.0-or-later
// The category picker: a fixed drop-down list of one category list of the
// data module (the unknown category first, "Add new..." last) with a colour
// marker beside every category that has its own colours.
//
// Use:
//   box->ResetCategories(dm, ttIncome, newId, defaultItem);  // fill or refill
//   box->CurrentCategoryId();      // 0 unknown, -1 "Add new...", else the id
//   connect(box, &TCategoryComboBox::addNewRequested, ...);  // run the add flow,
//       then ResetCategories(..., newId, ...) or RestoreIndexBeforeChoice()
// CategoryType() is the type whose list the box shows (the classic "tag").
// The box copies names and colours: after the data module reloads its lists
// the owner refills the box.
#pragma once

#include <QComboBox>

class Tdm;
class TCategoryList;

class TCategoryComboBox : public QComboBox {
    Q_OBJECT

public:
    // Item data roles besides the display text.
    enum Role { IdRole = Qt::UserRole, TextColorRole, BackColorRole, HasMarkerRole };

    explicit TCategoryComboBox(QWidget *parent = nullptr);

    // Fills the box with the list of aType (1 and 3: expenses, 2: income,
    // 0: all). The selection: newId when >= 1, else the category selected
    // before (when newId is 0), by its position in the new list; when that
    // selects nothing and defaultItem >= 0, defaultItem (0 when beyond the
    // list).
    void ResetCategories(Tdm &dm, int aType, int newId = 0, int defaultItem = 0);
    // Fills from a list without touching the selection rules above: nothing
    // is selected afterwards.
    void LoadList(const TCategoryList *list, int aType);

    // The type whose list is shown; 0 before the first fill.
    int CategoryType() const { return FCategoryType; }
    void SetCategoryType(int aType) { FCategoryType = aType; }

    // Id of the selected entry: 0 for the unknown category, -1 for
    // "Add new..."; 0 when nothing is selected.
    int CurrentCategoryId() const;
    int CategoryIdAt(int index) const;
    // Selects the first entry with that id; false (selection unchanged) when
    // there is none.
    bool SelectCategoryId(int id);
    // True while a real category (neither the first nor the last entry) is selected.
    bool IsRealCategorySelected() const;
    bool IsAddNewIndex(int index) const;

    // The index that was current when the list last dropped down or the
    // user last changed the entry with keys or wheel.
    int LastFirstItemIndex() const { return FLastFirstItemIndex; }
    // Selects LastFirstItemIndex again when it lies within the list; -1
    // (nothing was selected) leaves nothing selected.
    void RestoreIndexBeforeChoice();

    // Row height of the items, in the box and in the drop-down list.
    void SetItemHeight(int height);
    int ItemHeight() const { return FItemHeight; }
    // Typing a character while the list is closed drops it down first.
    void SetDropDownOnTyping(bool on) { FDropDownOnTyping = on; }

    void showPopup() override;

signals:
    // The user chose "Add new..." (the last entry).
    void addNewRequested();
    // The user chose an entry (after addNewRequested for "Add new...").
    void categoryChosen(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onActivated(int index);

    int FCategoryType = 0;
    int FLastFirstItemIndex = -1;
    int FItemHeight = 15;
    bool FDropDownOnTyping = false;
};
