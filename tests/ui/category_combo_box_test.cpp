// SPDX-License-Identifier: GPL-3.0-or-later
// The category picker: its entries for each type, the selection kept over a
// refill, the "Add new..." entry and the colour markers.
#include "data/category_list.h"
#include "support/budget_fixture.h"
#include "support/qtest_main.h"
#include "ui/widgets/category_combo_box.h"
#include "ui/widgets/category_marker.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <memory>

namespace {

// Builds a category with only name, type and background set and returns the id that AddCategory
// gives back. The background defaults to clWindow, which the marker checks below treat as having
// no colour of its own.
int addCategory(Tdm &dm, const QString &name, int type, TColor back = clWindow)
{
    TCategory category;
    category.Name = name;
    category.CategoryType = type;
    category.BackColor = back;
    return dm.AddCategory(&category, true);
}

// Collects the item texts in display order so that a whole list can be checked with one QCOMPARE.
QStringList entries(const QComboBox &box)
{
    QStringList names;
    for (int i = 0; i < box.count(); ++i)
        names << box.itemText(i);
    return names;
}

} // namespace

class TCategoryComboBoxTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this before every test slot, so each test starts with a fresh fixture and these
    // three categories. Only Groceries (yellow) and Salary (an explicit RGB value) get their own
    // background; Rent keeps clWindow.
    void init()
    {
        budget = std::make_unique<TBudgetFixture>();
        Tdm &dm = *budget->dm;
        rentId = addCategory(dm, QStringLiteral("Rent"), ctpExpense);
        groceriesId = addCategory(dm, QStringLiteral("Groceries"), ctpExpense, clYellow);
        salaryId = addCategory(dm, QStringLiteral("Salary"), ctpIncome, RGBColor(0x20, 0x80, 0xC0));
    }
    // QTest runs this after every slot; it releases the fixture together with its data module.
    void cleanup() { budget.reset(); }

    // Expense and refund share one list: "Unknown" first, then the expense names sorted
    // alphabetically, then "Add new..." last. Income shows only Salary between the two special
    // entries. Type 0 shows every category, sorted, with neither special entry.
    void showsTheListOfTheType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("names");
        const QStringList expenses { "Unknown", "Groceries", "Rent", "Add new..." };
        QTest::newRow("expense") << int(ttExpense) << expenses;
        QTest::newRow("refund uses expenses") << int(ttRefund) << expenses;
        QTest::newRow("income") << int(ttIncome)
                                << QStringList { "Unknown", "Salary", "Add new..." };
        QTest::newRow("all") << 0 << QStringList { "Groceries", "Rent", "Salary" };
    }
    // ResetCategories is called with 0 for both the category to select and the fallback index, so
    // the first entry must be current for every type.
    void showsTheListOfTheType()
    {
        QFETCH(int, type);
        QFETCH(QStringList, names);
        TCategoryComboBox box;
        box.ResetCategories(*budget->dm, type, 0, 0);
        QCOMPARE(entries(box), names);
        QCOMPARE(box.CategoryType(), type);
        QCOMPARE(box.currentIndex(), 0);
    }

    // "Unknown" carries id 0 and "Add new..." carries -1, so the real categories are the entries
    // with a positive id.
    void entriesCarryIdsAndMarkers()
    {
        TCategoryComboBox box;
        box.ResetCategories(*budget->dm, ttExpense, 0, 0);
        QCOMPARE(box.CategoryIdAt(0), 0);
        QCOMPARE(box.CategoryIdAt(1), groceriesId);
        QCOMPARE(box.CategoryIdAt(2), rentId);
        QCOMPARE(box.CategoryIdAt(3), -1);
        QVERIFY(box.IsAddNewIndex(3));
        // Only a category with its own colours has a marker, never the special entries.
        QCOMPARE(box.itemData(1, TCategoryComboBox::HasMarkerRole).toBool(), true);
        // clYellow converts to pure yellow, 255, 255, 0.
        QCOMPARE(
            box.itemData(1, TCategoryComboBox::BackColorRole).value<QColor>(), QColor(255, 255, 0));
        QCOMPARE(box.itemData(2, TCategoryComboBox::HasMarkerRole).toBool(), false);
        QCOMPARE(box.itemData(0, TCategoryComboBox::HasMarkerRole).toBool(), false);
        QCOMPARE(box.itemData(3, TCategoryComboBox::HasMarkerRole).toBool(), false);
    }

    // Refilling selects by id and not by row index. Before the refill Rent is at index 2. After
    // Books is added the list reads Unknown, Books, Groceries, Rent, so Rent is at index 3 and
    // still has to be current.
    void refillKeepsOrChoosesTheSelection()
    {
        Tdm &dm = *budget->dm;
        TCategoryComboBox box;
        box.ResetCategories(dm, ttExpense, 0, 0);
        QVERIFY(box.SelectCategoryId(rentId));
        QVERIFY(box.IsRealCategorySelected());
        // A new category sorted before Rent moves it down; the selection follows.
        const int booksId = addCategory(dm, QStringLiteral("Books"), ctpExpense);
        box.ResetCategories(dm, ttExpense, 0, 0);
        QCOMPARE(box.currentText(), QStringLiteral("Rent"));
        // When the third argument is an id that is in the list, that category is selected.
        box.ResetCategories(dm, ttExpense, booksId, 0);
        QCOMPARE(box.CurrentCategoryId(), booksId);
        // A category not in the list falls back to the default item.
        box.ResetCategories(dm, ttExpense, salaryId, 2);
        QCOMPARE(box.currentIndex(), 2);
        box.ResetCategories(dm, ttExpense, salaryId, 99);
        QCOMPARE(box.currentIndex(), 0);
        box.ResetCategories(dm, ttExpense, salaryId, -1);
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.CurrentCategoryId(), 0);
        QVERIFY(!box.IsRealCategorySelected());
    }

    // Groceries is the choice to return to. Picking "Add new..." with the mouse or with the
    // keyboard has to emit addNewRequested once, and RestoreIndexBeforeChoice must bring Groceries
    // back each time.
    void choosingAddNewAsksTheOwnerAndCanBeUndone()
    {
        TCategoryComboBox box;
        box.ResetCategories(*budget->dm, ttExpense, groceriesId, 0);
        box.show();
        box.setFocus();
        QSignalSpy addNew(&box, &TCategoryComboBox::addNewRequested);
        QSignalSpy chosen(&box, &TCategoryComboBox::categoryChosen);

        // Picked from the dropped-down list.
        box.showPopup();
        QAbstractItemView *list = box.view();
        QVERIFY(list->isVisible());
        // The dropped-down list must be at least one and a half times as wide as the box. The test
        // uses integer arithmetic: a 200-pixel box needs a popup of 300 pixels or more.
        QVERIFY(list->window()->width() >= box.width() * 15 / 10);
        const QModelIndex last = box.model()->index(box.count() - 1, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(last).center());
        QCOMPARE(addNew.count(), 1);
        // categoryChosen reports the row index, here the last row.
        QCOMPARE(chosen.last().at(0).toInt(), box.count() - 1);
        box.RestoreIndexBeforeChoice();
        QCOMPARE(box.CurrentCategoryId(), groceriesId);

        // Reached with the keyboard while the list is closed.
        QTest::keyClick(&box, Qt::Key_End);
        QCOMPARE(addNew.count(), 2);
        box.RestoreIndexBeforeChoice();
        QCOMPARE(box.CurrentCategoryId(), groceriesId);

        // Other entries do not ask.
        QTest::keyClick(&box, Qt::Key_Down);
        QCOMPARE(addNew.count(), 2);
        QCOMPARE(box.currentText(), QStringLiteral("Rent"));
    }

    // With drop-down on typing turned on, a typed letter opens the list and moves to the first
    // entry that starts with it. For 'r' that is Rent at row 2, because Unknown and Groceries come
    // before it and start with other letters.
    void typingDropsTheListDownWhenAsked()
    {
        TCategoryComboBox box;
        box.ResetCategories(*budget->dm, ttExpense, 0, 0);
        box.SetDropDownOnTyping(true);
        box.show();
        box.setFocus();
        QTest::keyClick(&box, 'r');
        QVERIFY(box.view()->isVisible());
        QCOMPARE(box.view()->currentIndex().row(), 2);
        box.hidePopup();
    }

    void markerSitsAtTheRightEnd()
    {
        // A 100 by 15 white image; whatever the marker leaves white is outside its square.
        QImage image(100, 15, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawCategoryMarker(painter, QRect(0, 0, 100, 15), Qt::black, Qt::red);
        painter.end();
        // Side 13 from x = 86 to 98, y = 1 to 13; a pixel gap to the right edge.
        QCOMPARE(QColor(image.pixel(92, 7)), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(84, 7)), QColor(Qt::white));
        QCOMPARE(QColor(image.pixel(99, 7)), QColor(Qt::white));
        QCOMPARE(QColor(image.pixel(92, 0)), QColor(Qt::white));
        QCOMPARE(QColor(image.pixel(92, 14)), QColor(Qt::white));
        // The reported width of 14 is the marker's 13-pixel side plus the one-pixel gap at x = 99.
        QCOMPARE(CategoryMarkerWidth(QRect(0, 0, 100, 15)), 14);
    }

    // clWindow and clWindowText resolve through the given palette's Base and Text roles. A plain
    // RGB value passes through unchanged.
    void colorsOfStoredValues()
    {
        QPalette palette;
        palette.setColor(QPalette::Base, QColor(1, 2, 3));
        palette.setColor(QPalette::Text, QColor(4, 5, 6));
        QCOMPARE(ToQColor(clWindow, palette), QColor(1, 2, 3));
        QCOMPARE(ToQColor(clWindowText, palette), QColor(4, 5, 6));
        QCOMPARE(ToQColor(RGBColor(10, 20, 30), palette), QColor(10, 20, 30));
        // The palette mark of the category dialog does not change the colour.
        QCOMPARE(ToQColor(0x04000000u | RGBColor(153, 204, 255), palette), QColor(153, 204, 255));
    }

private:
    // Created in init and released in cleanup; the three ids are also refreshed in init.
    std::unique_ptr<TBudgetFixture> budget;
    int rentId = 0;
    int groceriesId = 0;
    int salaryId = 0;
};

HL_QTEST_MAIN(TCategoryComboBoxTest)
#include "category_combo_box_test.moc"
