// SPDX-License-Identifier: GPL-3.0-or-later
// The default category set-up: offers the default expense and income
// categories whose names the budget file does not hold yet and adds the
// checked ones.
#pragma once

#include "i18n/translatable.h"
#include "ui/widgets/window_texts.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QPushButton;
class QTableWidget;
class TCategory;

class TfmInitialSetup : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    using TNameExists = std::function<bool(const QString &name)>;
    // Stores one category; its new id (0 or less: not stored).
    using TAddCategory = std::function<int(TCategory &category)>;

    // The data module's names of the expense and income types.
    explicit TfmInitialSetup(const QString &expenseTypeName,
        const QString &incomeTypeName = QString(), QWidget *parent = nullptr);
    ~TfmInitialSetup() override;

    // True when at least one category was added.
    static bool GetInitialCategories(const TNameExists &nameExists, const TAddCategory &addCategory,
        const QString &expenseTypeName, const QString &incomeTypeName = QString(),
        QWidget *parent = nullptr);

    // Lists every default category whose name does not exist; the row count.
    int FillList(const TNameExists &nameExists);
    // Adds the checked rows in list order; true when one was added.
    bool AddChecked(const TAddCategory &addCategory);
    QTableWidget *List() const { return lvCategories; }

    void Translate(quint16 iKey, const QString &value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmInitialSetup"); }

private:
    void applyTexts();
    void selectAllClicked();

    TWindowTexts FTexts;
    QString FExpenseTypeName;
    QString FIncomeTypeName;
    // One category per row, in row order.
    std::vector<std::unique_ptr<TCategory>> FRows;

    QTableWidget *lvCategories;
    QCheckBox *ckSelectAll;
    QPushButton *btAddSelected;
    QPushButton *btClose;
};
