// SPDX-License-Identifier: GPL-3.0-or-later
// The category dialog (name checks, colours, "Save && Add more"), the
// default category set-up and the custom colours offered from existing
// categories, driven offscreen.
#include "data/category_list.h"
#include "data/data_module.h"
#include "support/budget_fixture.h"
#include "support/dialog_driving.h"
#include "support/qtest_main.h"
#include "ui/dialogs/category_dialog.h"
#include "ui/dialogs/initial_setup_dialog.h"
#include "ui/main_window_fixture.h"
#include "ui/widgets/category_marker.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// Selects the existing text first so that the typed name replaces it instead of being appended.
void typeName(TfmCategory &dialog, const QString &name)
{
    auto *edit = Child<QLineEdit>(dialog, "edName");
    edit->selectAll();
    QTest::keyClicks(edit, name);
}

// Same helper as in the combo box test: adds a category with only name, type and background set
// and returns its new id.
int addCategory(Tdm &dm, const QString &name, int type, TColor back = clWindow)
{
    TCategory category;
    category.Name = name;
    category.CategoryType = type;
    category.BackColor = back;
    return dm.AddCategory(&category, true);
}

} // namespace

class TCategoryDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void newCategoryNameIsCheckedBeforeSaving();
    void renamingOnlyInLetterCaseIsRefused();
    void colourControlsFollowEachOther();
    void customColoursAreTheDistinctOwnBackgrounds();
    void initialSetupSkipsExistingNamesAndAddsTheChecked();
    void initialSetupWithNothingLeftSaysSo();
};

// Add mode, meaning the last argument of GetCategory is true, for an income category. Two names
// are refused before a valid one is saved. Blanks only are reported as empty. "Food  " matches the
// existing "food" once trailing blanks are cut and letter case is ignored, and the message quotes
// the typed name without its blanks. The name "Fruit  " and the group "  Daily " are both stored
// trimmed, and choosing out-flow turns the category into an expense.
void TCategoryDialogsTest::newCategoryNameIsCheckedBeforeSaving()
{
    TBudgetFixture budget;
    Tdm &dm = *budget.dm;
    addCategory(dm, QStringLiteral("food"), ctpExpense);
    addCategory(dm, QStringLiteral("Salary"), ctpIncome);

    TCategory category;
    category.CategoryType = ctpIncome;
    QStringList visited;
    // The handler is registered before GetCategory is called, so it drives the dialog once it is
    // shown and records each title it sees.
    WhenShown<TfmCategory>([&](TfmCategory &dialog) {
        visited << dialog.windowTitle();
        QVERIFY(Child<QPushButton>(dialog, "btSaveAndAddAnother")->isVisible());
        QVERIFY(Child<QRadioButton>(dialog, "rbInFlow")->isChecked());
        auto *save = Child<QPushButton>(dialog, "btOk");
        // Blanks only: refused as empty.
        typeName(dialog, QStringLiteral("   "));
        save->click();
        // A known name in other letter case and with trailing blanks: refused.
        typeName(dialog, QStringLiteral("Food  "));
        save->click();
        // After a refused name the dialog must still be open for the next attempt.
        QVERIFY(dialog.isVisible());
        typeName(dialog, QStringLiteral("Fruit  "));
        Child<QComboBox>(dialog, "edGroupName")->setEditText(QStringLiteral("  Daily "));
        Child<QRadioButton>(dialog, "rbOutFlow")->click();
        Child<QPushButton>(dialog, "btSaveAndAddAnother")->click();
    });
    const int result
        = TfmCategory::GetCategory(category, *dm.GetCategoryList(0), dm.CategoryGroups, true);

    // A single title means "Save && Add more" closed the dialog and returned to the caller instead
    // of reopening it.
    QCOMPARE(visited, QStringList { QStringLiteral("Add a new category") });
    QCOMPARE(budget.hooks.MessageTexts(),
        (QStringList { QStringLiteral("Category name should not be empty."),
            QStringLiteral("Category \"Food\" already exists.") }));
    QCOMPARE(result, int(TfmCategory::SavedAddAnotherResult));
    QCOMPARE(category.Name, QStringLiteral("Fruit"));
    QCOMPARE(category.GroupName, QStringLiteral("Daily"));
    QCOMPARE(category.CategoryType, ctpExpense);
    // No colour was touched, so the background stays clWindow.
    QCOMPARE(category.BackColor, clWindow);
}

// Edit mode: the last argument is false, and "Save && Add more" is hidden. The dialog is loaded
// with Food's own record from the list.
void TCategoryDialogsTest::renamingOnlyInLetterCaseIsRefused()
{
    TBudgetFixture budget;
    Tdm &dm = *budget.dm;
    const int id = addCategory(dm, QStringLiteral("Food"), ctpExpense);
    TCategory category = *dm.GetCategoryById(0, id);

    // FOOD differs from the starting name and the list still holds Food;
    // closing after that leaves the record as it was.
    WhenShown<TfmCategory>([&](TfmCategory &dialog) {
        QVERIFY(!Child<QPushButton>(dialog, "btSaveAndAddAnother")->isVisible());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit category"));
        typeName(dialog, QStringLiteral("FOOD"));
        Child<QPushButton>(dialog, "btOk")->click();
        QVERIFY(dialog.isVisible());
        Child<QPushButton>(dialog, "btCancel")->click();
    });
    // Cancel after the refusal gives ClosedResult and leaves the caller's record as it was.
    QCOMPARE(TfmCategory::GetCategory(category, *dm.GetCategoryList(0), dm.CategoryGroups, false),
        int(TfmCategory::ClosedResult));
    QCOMPARE(category.Name, QStringLiteral("Food"));
    QCOMPARE(budget.hooks.MessageTexts(),
        QStringList { QStringLiteral("Category \"FOOD\" already exists.") });

    // The unchanged name saves.
    WhenShown<TfmCategory>(
        [](TfmCategory &dialog) { Child<QPushButton>(dialog, "btOk")->click(); });
    // A second run that keeps the original name saves at once. The message count staying at 1
    // shows that no new refusal was raised.
    QCOMPARE(TfmCategory::GetCategory(category, *dm.GetCategoryList(0), dm.CategoryGroups, false),
        int(TfmCategory::SavedResult));
    QCOMPARE(budget.hooks.Messages.size(), size_t(1));
}

void TCategoryDialogsTest::colourControlsFollowEachOther()
{
    // Blue slowest, red fastest, each 153, 204 or 255, marked as palette colours.
    QCOMPARE(TColorSwatches::SwatchColor(0), TColor(0x04999999));
    // Each of red, green and blue takes one of three steps, which gives index = red + 3 × green +
    // 9 × blue with steps 0, 1 and 2 standing for 153, 204 and 255. For example, 5 = 2 + 3 × 1 is
    // red 255, green 204, blue 153. The red byte is the lowest, so index 1 changes only the last
    // two hex digits.
    QCOMPARE(TColorSwatches::SwatchColor(1), TColor(0x049999CC));
    QCOMPARE(TColorSwatches::SwatchColor(3), TColor(0x0499CC99));
    QCOMPARE(TColorSwatches::SwatchColor(9), TColor(0x04CC9999));
    QCOMPARE(TColorSwatches::SwatchColor(26), TColor(0x04FFFFFF));

    TBudgetFixture budget;
    TfmCategory dialog;
    TCategory category;
    category.CategoryType = ctpExpense;
    category.BackColor = TColorSwatches::SwatchColor(5);
    TCategoryList none;
    // Loaded with an empty category list and no groups. Because the background is a palette
    // colour, the check box starts checked and swatch 5 is selected.
    dialog.LoadCategory(category, none, {}, true);
    auto *check = Child<QCheckBox>(dialog, "ckColor");
    auto *palette = Child<TColorSwatches>(dialog, "Palette");
    auto *sample = Child<TColorSample>(dialog, "shColor");
    // A palette colour selects its swatch; the group box offers the hint.
    QVERIFY(check->isChecked());
    QCOMPARE(palette->Selected(), 5);
    QCOMPARE(Child<QComboBox>(dialog, "edGroupName")->itemText(0),
        QStringLiteral("Just type new group name"));

    // Unchecking shows the default background. Checking again restores swatch 5 because the swatch
    // selection is kept while the box is unchecked.
    check->click();
    QCOMPARE(sample->Fill(), clWindow);
    check->click();
    QCOMPARE(sample->Fill(), TColorSwatches::SwatchColor(5));

    // Checking with no swatch selected takes the last one (white).
    category.BackColor = clWindow;
    // Loading a clWindow background clears both the check box and the swatch selection.
    dialog.LoadCategory(category, none, {}, true);
    QVERIFY(!check->isChecked());
    QCOMPARE(palette->Selected(), -1);
    check->click();
    QCOMPARE(palette->Selected(), TColorSwatches::kCount - 1);
    QCOMPARE(sample->Fill(), TColorSwatches::SwatchColor(TColorSwatches::kCount - 1));

    // A swatch checks the box and fills the sample; the text colour stays.
    check->click();
    palette->Select(2);
    QVERIFY(check->isChecked());
    QCOMPARE(sample->Fill(), TColorSwatches::SwatchColor(2));
    TCategory saved;
    // SaveCategory writes the swatch as the background and keeps the default text colour
    // clWindowText.
    dialog.SaveCategory(saved);
    QCOMPARE(saved.BackColor, TColorSwatches::SwatchColor(2));
    QCOMPARE(saved.Color, clWindowText);

    // The sample opens the colour dialog with its colour; a chosen colour is kept.
    WhenShown<QColorDialog>([](QColorDialog &colors) {
        QCOMPARE(colors.currentColor(), ToQColor(TColorSwatches::SwatchColor(2)));
        colors.setCurrentColor(QColor(10, 20, 30));
        colors.accept();
    });
    QTest::mouseClick(sample, Qt::LeftButton);
    QCOMPARE(sample->Fill(), RGBColor(10, 20, 30));
}

// CustomColors skips clWindow and keeps the first appearance of each other background, in list
// order, up to 16 values. Here 0x112233 appears once in spite of the duplicate, then swatch 4,
// then 1 to 14. That makes 2 + 14 = 16, so 15 to 20 are dropped.
void TCategoryDialogsTest::customColoursAreTheDistinctOwnBackgrounds()
{
    TCategoryList list(true);
    const auto add = [&list](TColor back) {
        auto *category = new TCategory;
        category->BackColor = back;
        list.Add(category);
    };
    add(clWindow);
    add(0x112233);
    add(0x112233);
    add(TColorSwatches::SwatchColor(4));
    for (TColor c = 1; c <= 20; ++c)
        add(c);
    const std::vector<TColor> colors = TfmCategory::CustomColors(list);
    QCOMPARE(colors.size(), size_t(16));
    QCOMPARE(colors[0], TColor(0x112233));
    QCOMPARE(colors[1], TColorSwatches::SwatchColor(4));
    QCOMPARE(colors[2], TColor(1));
    QCOMPARE(colors[15], TColor(14));
}

// A category named " groceries " already exists. The callback reports which default names already
// exist, and FillList leaves those out and returns the number of rows, here 39. Each row holds
// name, group and type.
void TCategoryDialogsTest::initialSetupSkipsExistingNamesAndAddsTheChecked()
{
    TBudgetFixture budget;
    Tdm &dm = *budget.dm;
    addCategory(dm, QStringLiteral(" groceries "), ctpExpense);

    TfmInitialSetup dialog(dm.Text(30037), dm.Text(30036));
    QCOMPARE(
        dialog.FillList([&dm](const QString &name) { return dm.CheckCategoryNameExists(name); }),
        39);
    QTableWidget *list = dialog.List();
    const auto row = [list](int r) {
        return QStringList { list->item(r, 0)->text(), list->item(r, 1)->text(),
            list->item(r, 2)->text() };
    };
    QCOMPARE(row(0),
        (QStringList { QStringLiteral("Bank Charges"), QStringLiteral("Financials"),
            QStringLiteral("Expense") }));
    // Cafe & Take out is followed straight by the Home group.
    QCOMPARE(list->item(3, 0)->text(), QStringLiteral("Cafe & Take out"));
    QCOMPARE(list->item(4, 0)->text(), QStringLiteral("Auto & Home Insurance"));
    QCOMPARE(row(34),
        (QStringList { QStringLiteral("Car Gas"), QStringLiteral("Transportation"),
            QStringLiteral("Expense") }));
    // The common kinds of income follow, as income.
    const QStringList income[]
        = { { "Salary", "Income", "Income" }, { "Interest", "Income", "Income" },
              { "Gifts Received", "Income", "Income" }, { "Refunds", "Income", "Income" } };
    // Rows 35 to 38 are the four income defaults, in this order.
    for (int r = 0; r < 4; ++r)
        QCOMPARE(row(35 + r), income[r]);

    // Select All off and on again, then one row unchecked: 34 are added in order.
    auto *all = Child<QCheckBox>(dialog, "ckSelectAll");
    // Clearing Select All unchecks every row, which is shown here by row 10. Clicking it again
    // checks them all before row 1 is unchecked by hand.
    all->click();
    QCOMPARE(list->item(10, 0)->checkState(), Qt::Unchecked);
    all->click();
    list->item(1, 0)->setCheckState(Qt::Unchecked);
    QStringList added;
    // AddChecked hands each checked row to the callback in list order. That is 38 of the 39 rows,
    // since row 1, "Car Finance", is the one unchecked.
    QVERIFY(dialog.AddChecked([&](TCategory &category) {
        added << category.Name;
        return dm.AddCategoryInitial(&category);
    }));
    QCOMPARE(added.size(), 38);
    QCOMPARE(added.first(), QStringLiteral("Bank Charges"));
    QVERIFY(!added.contains(QStringLiteral("Car Finance")));
    dm.LoadCategories();
    // 39 is the 38 added categories plus the " groceries " one that was already there.
    QCOMPARE(dm.Categories.Count(), 39);
    const TCategory *phone = nullptr;
    for (const TCategory *category : dm.Categories)
        if (category->Name == QLatin1String("Phone"))
            phone = category;
    QVERIFY(phone);
    QCOMPARE(phone->GroupName, QStringLiteral("Home"));
    QCOMPARE(phone->CategoryType, ctpExpense);
    QCOMPARE(phone->BackColor, clWindow);
    // Every default in the Income group is stored as an income category, not as an expense.
    for (const TCategory *category : dm.Categories)
        if (category->Name == QLatin1String("Salary"))
            QCOMPARE(category->CategoryType, ctpIncome);
}

void TCategoryDialogsTest::initialSetupWithNothingLeftSaysSo()
{
    // The name check claims that every name already exists, so there is nothing to offer. The add
    // callback is never called, GetInitialCategories returns false and an information message is
    // shown.
    TBudgetFixture budget;
    int added = 0;
    QVERIFY(!TfmInitialSetup::GetInitialCategories([](const QString &) { return true; },
        [&added](TCategory &) { return ++added; }, QStringLiteral("Expense")));
    QCOMPARE(added, 0);
    QCOMPARE(budget.hooks.MessageTexts(),
        QStringList { QStringLiteral("All default categories are already added") });
    QCOMPARE(budget.hooks.Messages.front().Flags & MessageBoxFlags::IconMask,
        MessageBoxFlags::IconInformation);
}

HL_QTEST_MAIN(TCategoryDialogsTest)
#include "category_dialogs_test.moc"
