// SPDX-License-Identifier: GPL-3.0-or-later
// The budget file manager: the list of known budget files under their
// aliases, with add, edit, remove, open and the default file.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TBudgetFile;
class Tdm;

class TfmBudgetFileManager : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    TfmBudgetFileManager(Tdm &dm, QWidget *parent = nullptr);
    ~TfmBudgetFileManager() override;

    // Shows the manager with aBudgetFile's row selected; the selected entry
    // when it is closed by Open selected, none otherwise.
    static TBudgetFile *GetBudgetFile(Tdm &dm, TBudgetFile *aBudgetFile, QWidget *parent);

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override
    {
        return QStringLiteral("TfmBudgetFileManager");
    }

private:
    void buildControls();
    void applyTexts();
    // Rebuilds the rows from the list and selects the row of fileName (else the first).
    void UpdateBudgetFilesView(const QString &fileName);
    void UpdateDefaultCheckBoxView();
    TBudgetFile *selectedBudgetFile() const;

    void btAddClick();
    void btEditClick();
    void btDeleteClick();
    void btOpenSelectedClick();
    void cbMarkDefaultClick();
    // Asks whether to delete the file of a removed entry, and deletes it.
    void offerToDeleteFile(const QString &fileName);

    Tdm &FDm;
    TWindowTexts FTexts;
    QLabel *Label1;
    QTableWidget *ListView1;
    QPushButton *btAdd;
    QPushButton *btEdit;
    QPushButton *btDelete;
    QPushButton *btOpenSelected;
    QCheckBox *cbMarkDefault;
};
