// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/data_set.h"
#include "support/qtest_main.h"
#include "ui/widgets/data_set_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Builds an open table of the given number of records, with tid hidden, name shown under the label
// Category and inflow formatted, then puts the cursor on the first record.
std::unique_ptr<TDataSet> MakeTable(int rows)
{
    auto table = std::make_unique<TDataSet>("tmTransactions");
    table->AddField("tid", TFieldType::ftInteger)->Visible = false;
    table->AddField("name", TFieldType::ftString, 31)->DisplayLabel = "Category";
    // The same format gives the second row's 2001.0 as "2,001.00", as checked below.
    table->AddField("inflow", TFieldType::ftBCD)->DisplayFormat = ",0.00;-,0.00; ";
    table->Open();
    for (int tid = 1; tid <= rows; ++tid)
        table->AppendRecord({ tid, QStringLiteral("row %1").arg(tid), tid * 1000.5 });
    table->First();
    return table;
}

// Reads tid from the record under the table's cursor.
int CurrentTid(const TDataSet &table) { return table.FieldByName("tid")->AsInteger(); }

} // namespace

class TDataSetModelTest : public QObject {
    Q_OBJECT

private slots:
    void showsVisibleFieldsWithTheirTexts();
    void staysConsistentThroughChanges();
    void viewAndCursorFollowEachOther();
    void staysSilentWhileControlsAreDisabled();
};

void TDataSetModelTest::showsVisibleFieldsWithTheirTexts()
{
    auto table = MakeTable(3);
    TDataSetModel model(table.get());
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 2); // tid is hidden
    // Hidden field 0 gets no column, so model column 1 maps to field 2 and field 0 maps to -1.
    QCOMPARE(model.FieldIndexOfColumn(1), 2);
    QCOMPARE(model.ColumnOfField(0), -1);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Category"));
    // inflow has no display label, so its header falls back to the field name.
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("inflow"));
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("row 2"));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("2,001.00"));
    // EditRole gives the raw number, not the formatted text.
    QCOMPARE(model.data(model.index(1, 1), Qt::EditRole).toDouble(), 2001.0);
    // The number column is right-aligned and the text column is not.
    QCOMPARE(model.data(model.index(1, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
        int(Qt::AlignRight));
    QCOMPARE(model.data(model.index(1, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, 0);

    // Changed field settings show after LayoutChanged.
    table->Fields(0)->Visible = true;
    // The model only picks up the changed Visible after LayoutChanged.
    table->LayoutChanged();
    QCOMPARE(model.columnCount(), 3);
}

void TDataSetModelTest::staysConsistentThroughChanges()
{
    auto table = MakeTable(5);
    TDataSetModel model(table.get());
    // The tester checks each signal the model emits against the item model rules and fails the
    // test on any mismatch.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTableView view;
    view.setModel(&model);
    // Links the view's current index to the table cursor, which check() compares after each
    // change.
    model.SetSelectionModel(view.selectionModel());

    // After every change the row counts agree and the view's current row is the cursor's record.
    auto check = [&] {
        QCOMPARE(model.rowCount(), table->RecordCount());
        QCOMPARE(view.currentIndex().row(), table->RecNo());
    };

    table->AppendRecord({ 6, QStringLiteral("row 6"), 1.0 });
    check();
    // Inserting at record 2 with only tid set leaves the name at row 2 empty.
    table->SetRecNo(2);
    table->Insert();
    table->FieldByName("tid")->SetValue(7);
    table->Post();
    check();
    QCOMPARE(model.data(model.index(2, 0)).toString(), QString());
    table->Edit();
    table->FieldByName("name")->SetValue("edited");
    table->Post();
    QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("edited"));
    // Removes the inserted tid 7; deleting the last record next removes tid 6, leaving tids 1 to
    // 5.
    table->Delete();
    check();
    table->Last();
    table->Delete();
    check();

    // Keeps odd tids, so of 1 to 5 the view shows 1, 3 and 5.
    table->OnFilterRecord
        = [](TDataSet &dataSet) { return dataSet.FieldByName("tid")->AsInteger() % 2 == 1; };
    table->SetFiltered(true);
    check();
    QCOMPARE(model.rowCount(), 3);
    // An edit that the filter rejects takes the row out of the view.
    table->First();
    table->Edit();
    // tid 8 is even, so posting it drops the row and leaves 3 and 5.
    table->FieldByName("tid")->SetValue(8);
    table->Post();
    check();
    QCOMPARE(model.rowCount(), 2);

    // Sorting on column 0, the name, descending puts "row 5" before "row 3".
    model.sort(0, Qt::DescendingOrder);
    check();
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("row 5"));
    table->SetFiltered(false);
    table->EmptyTable();
    check();
    table->Close();
    // A closed table shows no rows.
    QCOMPARE(model.rowCount(), 0);
}

void TDataSetModelTest::viewAndCursorFollowEachOther()
{
    auto table = MakeTable(10);
    TDataSetModel model(table.get());
    QTableView view;
    view.setModel(&model);
    model.SetSelectionModel(view.selectionModel());
    QCOMPARE(view.currentIndex().row(), 0);

    // View row 6 moves the cursor to the seventh record, tid 7.
    view.setCurrentIndex(model.index(6, 1));
    QCOMPARE(table->RecNo(), 6);
    QCOMPARE(CurrentTid(*table), 7);

    // tid 3 is record 2; the view moves there, keeps the column and selects the whole row.
    QVERIFY(table->Locate("tid", 3));
    QCOMPARE(view.currentIndex().row(), 2);
    QCOMPARE(view.currentIndex().column(), 1); // the column the user was in
    QVERIFY(view.selectionModel()->isRowSelected(2, QModelIndex()));

    // A sort keeps the current row, which moves in the view.
    table->SortOnFields("tid", false, true);
    QCOMPARE(CurrentTid(*table), 3);
    QCOMPARE(view.currentIndex().row(), 7);

    // Deleting: the next row becomes current in both.
    table->Delete();
    QCOMPARE(CurrentTid(*table), 2);
    QCOMPARE(view.currentIndex().row(), table->RecNo());
}

void TDataSetModelTest::staysSilentWhileControlsAreDisabled()
{
    auto table = MakeTable(4);
    TDataSetModel model(table.get());
    QTableView view;
    view.setModel(&model);
    model.SetSelectionModel(view.selectionModel());
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // Counts every structural and data signal, plus current-row moves in the view.
    QSignalSpy moves(view.selectionModel(), &QItemSelectionModel::currentChanged);

    // Called twice, so controls stay off until EnableControls is called twice; only the second
    // call speaks.
    table->DisableControls();
    table->DisableControls();
    table->AppendRecord({ 5, QStringLiteral("row 5"), 0.0 });
    table->First();
    // After the append the table has five records; deleting from the first leaves three, and the
    // edit then renames tid 3.
    table->Delete();
    table->Delete();
    table->Edit();
    table->FieldByName("name")->SetValue("quiet");
    table->Post();
    // A view painting meanwhile reads the rows it still knows of without harm.
    QCOMPARE(model.rowCount(), 4);
    // Row 3 lies past the table's three records now and reads as empty rather than failing.
    QCOMPARE(model.data(model.index(3, 0)).toString(), QString());
    table->EnableControls();
    QCOMPARE(resets.count() + inserts.count() + removals.count() + changes.count(), 0);
    QCOMPARE(moves.count(), 0);
    table->EnableControls();
    // The batch of changes is announced as one reset instead of signals per change.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(inserts.count() + removals.count() + changes.count(), 0);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(view.currentIndex().row(), table->RecNo());
}

HL_QTEST_MAIN(TDataSetModelTest)
#include "data_set_model_test.moc"
