// SPDX-License-Identifier: GPL-3.0-or-later
// A main window on a started data module with a fresh budget file, driven
// offscreen. Windows that come with later work (the category dialog, the
// file choosers, the colour dialog, the update check) are played by the test.
#pragma once

#include "base/settings_store.h"
#include "data/data_module.h"
#include "support/budget_fixture.h"
#include "support/dialog_driving.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/data_grid.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class TTestMainWindow : public TfmMain {
public:
    using TfmMain::TfmMain;

    // Plays the category dialog: returns 1 (saved), 6 (saved, add another) or 0.
    std::function<int(TCategory &)> OnCategoryDialog;
    QList<std::pair<bool, bool>> UpdateChecks; // (silent, atstart) of each check
    QString RestoreFile;
    QString CopyFile;
    QString ExportFile; // empty: the export's save dialog is cancelled
    QString OfferedExportFile;
    QColor GridColor; // invalid: the colour dialog is cancelled
    QColor OfferedGridColor;
    bool Terminated = false;

protected:
    int ShowCategoryDialog(TCategory &category, bool) override
    {
        return OnCategoryDialog ? OnCategoryDialog(category) : 0;
    }
    void RunUpdateCheck(bool silent, bool atstart) override
    {
        UpdateChecks.append({ silent, atstart });
    }
    QString ChooseRestoreFile(const QString &) override { return RestoreFile; }
    QString ChooseCopyFile(const QString &) override { return CopyFile; }
    QString ChooseExportFile(const QString &suggested) override
    {
        OfferedExportFile = suggested;
        return ExportFile;
    }
    QColor ChooseGridColor(const QColor &initial) override
    {
        OfferedGridColor = initial;
        return GridColor;
    }
    void TerminateApplication() override { Terminated = true; }
};

class TMainWindowFixture {
public:
    // Normal mode unless a test asks otherwise: the offscreen screen is small.
    TMainWindowFixture() { Storage().WriteInteger(QStringLiteral("Netbook"), 0); }
    ~TMainWindowFixture() { window.reset(); }

    Tdm &dm() { return *budget.dm; }
    TScriptedHooks &hooks() { return budget.hooks; }
    TSettingsStore &Storage() { return *budget.dm->Storage(); }

    // Creates and shows the window and lets its first activation run.
    TTestMainWindow &Open()
    {
        window = std::make_unique<TTestMainWindow>(dm());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the main window was not shown");
        QCoreApplication::processEvents();
        return *window;
    }
    void Close()
    {
        window->close();
        window.reset();
    }

    int AddCategory(const QString &name, int type, TColor back = clWindow)
    {
        TCategory category;
        category.Name = name;
        category.CategoryType = type;
        category.BackColor = back;
        return dm().AddCategory(&category, true);
    }
    int AddTransaction(TDateTime date, int type, int catid, double amount,
        const QString &notes = QString(), int atid = 0)
    {
        TTransaction t;
        t.Date = date;
        t.TransactionType = type;
        t.Category = catid;
        (type == ttExpense ? t.AmountOut : t.AmountIn) = amount;
        t.Notes = notes;
        t.AutoId = atid;
        return dm().AddTransactionToDB(&t);
    }

    template <typename T> T *Child(const char *name) { return ::Child<T>(*window, name); }
    TDataGrid *Grid() { return window->TransactionsGrid(); }
    TDataSet &Rows() { return *dm().tmTransactions; }
    // tid of every shown transaction, in grid order.
    QList<int> ShownTids()
    {
        QList<int> tids;
        const int field = Rows().FieldIndex(QStringLiteral("tid"));
        for (int row = 0; row < Rows().RecordCount(); ++row)
            tids << Rows().ValueAt(row, field).toInt();
        return tids;
    }
    int CurrentTid() { return Rows().FieldByName(QStringLiteral("tid"))->AsInteger(); }
    int GridRowOfTid(int tid) { return ShownTids().indexOf(tid); }
    QPoint CellCentre(TDataGrid *grid, int row, const QString &field)
    {
        return grid->visualRect(grid->model()->index(row, grid->ColumnOfField(field))).center();
    }

    TBudgetFixture budget;
    std::unique_ptr<TTestMainWindow> window;
};

// A day of the current month, so that the window shows it at start.
inline TDateTime DayOfThisMonth(int day)
{
    const TDateTime today = Today();
    return EncodeDate(YearOf(today), MonthOf(today), day);
}
