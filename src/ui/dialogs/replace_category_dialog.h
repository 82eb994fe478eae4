// SPDX-License-Identifier: GPL-3.0-or-later
// Asks where the transactions and recurring transactions of a category that
// is being deleted should go: a category of the same type, or none.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class TCategoryComboBox;
class Tdm;

class TfmReplaceDeletingCategory : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Runs the add-category flow for a category type and rebuilds the
    // program's pickers; the new id, or -1 when none was added.
    using TAddCategory = std::function<int(int categoryType)>;

    TfmReplaceDeletingCategory(Tdm &dm, TAddCategory addCategory, QWidget *parent = nullptr);
    ~TfmReplaceDeletingCategory() override;

    // True with the chosen replacement in newcatid (0: no category) when the
    // user confirms.
    static bool ReplaceDeletingCategory(Tdm &dm, int catid, int &newcatid,
        TAddCategory addCategory = nullptr, QWidget *parent = nullptr);

    void LoadCategory(int catid);
    // The chosen replacement: its id, or -1 when "Add new..." or nothing is selected.
    int ChosenCategoryId() const;
    TCategoryComboBox *Picker() const { return cbCategory; }

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override
    {
        return QStringLiteral("TfmReplaceDeletingCategory");
    }

private:
    void applyTexts();
    void selectionChanged();
    void addNewRequested();

    Tdm &FDm;
    TAddCategory FAddCategory;
    TWindowTexts FTexts;
    int FCatId = 0;
    QString FDeletedName;
    bool FFound = false;

    QLabel *laToDelete;
    QLabel *laCategoryToBeDeleted;
    QLabel *laExplanation;
    QLabel *laReplacing;
    TCategoryComboBox *cbCategory;
    QPushButton *btReplace;
    QPushButton *btCancel;
};
