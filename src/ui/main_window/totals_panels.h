// SPDX-License-Identifier: GPL-3.0-or-later
// The totals panels of the main window: actual totals, expected totals and the
// running total on the side bar, the day line under the transactions grid and,
// in netbook mode, the bottom panel that takes the actual totals and the day
// line over from the side bar.
//
// Use: the main window makes one TTotalsPanels, places its five widgets in its
// layouts (they are created as hidden children of the owner until placed) and
// after recomputing in the data module calls
//   ShowActualTotals(dm)    after dm.RefreshActualTotals()
//   ShowExpectedTotals(dm)  after dm.RefreshExpectedTotals()
//   ShowDayLine(dm, DayLineDate(...))  when the current transaction changes
// and hands every entry of its own "TfmMain" text section to Translate(); the
// ids these panels use are 29002, 29004, 29026, 29029, 29042, 29044, 29059,
// 29105, 29125 and 29126. The day line's "Income" is the data module's text
// 30036, read at each ShowDayLine(dm, ...).
// Every value label shows "0.00" and every shape is pale green until its
// first figure. Controls carry the object names the tests and the layout use
// (laIncome, ShapeNetIncome, laDailyTotal, laIncomeBottom, ...).
#pragma once

#include "base/date_time.h"
#include "ui/widgets/totals_figures.h"

#include <QWidget>

class QLabel;
class TRoundedShape;

// The texts of the panels with their built-in English values.
struct TTotalsTexts {
    QString Today = QStringLiteral("Today"); // 29002
    QString Actual = QStringLiteral("Actual"); // 29004
    QString Expected = QStringLiteral("Expected"); // 29026
    QString ExpensesCaption = QStringLiteral("expenses:"); // 29029
    QString IncomeCaption = QStringLiteral("income:"); // 29042
    QString NetIncomeCaption = QStringLiteral("net income:"); // 29044
    QString RunningTotalCaption = QStringLiteral("Running Total:"); // 29059
    QString Refunds = QStringLiteral("Refunds"); // 29105
    QString Yesterday = QStringLiteral("Yesterday"); // 29125
    QString Expenses = QStringLiteral("Expenses"); // 29126
    QString Income = QStringLiteral("Income"); // the data module's 30036

    // Takes a text of the main window's section; false for an id not used here.
    bool Set(int id, const QString &text);
};

// The name of a day on the day line: "Today", "Yesterday" or the short date.
QString DayLineName(const TTotalsTexts &texts, TDateTime day, TDateTime today);
// "Income: x, Expenses: y, Refunds: z".
QString DayLineText(const TTotalsTexts &texts, const TDayFigures &figures);

// paActualTotals.
class TActualTotalsPanel : public QWidget {
    Q_OBJECT

public:
    explicit TActualTotalsPanel(QWidget *parent = nullptr);
    void SetTexts(const TTotalsTexts &texts);
    void ShowActualTotals(const TTotalsFigures &figures);

private:
    QLabel *laActualSidebar;
    QLabel *laIncomeCaption;
    QLabel *laExpensesCaption;
    QLabel *laNetIncomeCaption;
    QLabel *laIncome;
    QLabel *laExpenses;
    TRoundedShape *ShapeNetIncome;
};

// paExpectedTotals.
class TExpectedTotalsPanel : public QWidget {
    Q_OBJECT

public:
    explicit TExpectedTotalsPanel(QWidget *parent = nullptr);
    void SetTexts(const TTotalsTexts &texts);
    // Expected income and expenses, then the expected total.
    void ShowExpectedTotals(const TTotalsFigures &figures);
    // The expected total, its colour and its hint.
    void ShowExpectedTotal(const TTotalsFigures &figures);

private:
    QLabel *laExpectedSidebar;
    QLabel *laExpectedIncomeCaption;
    QLabel *laExpectedExpenseCaption;
    QLabel *laExpectedTotalCaption;
    QLabel *laExpectedIncome;
    QLabel *laExpectedExpense;
    TRoundedShape *ShapeExpectedTotal;
};

// paRunningTotal.
class TRunningTotalPanel : public QWidget {
    Q_OBJECT

public:
    explicit TRunningTotalPanel(QWidget *parent = nullptr);
    void SetTexts(const TTotalsTexts &texts);
    void ShowRunningTotal(const TTotalsFigures &figures);

private:
    QLabel *laRunningTotalSidebar;
    TRoundedShape *ShapeRunningTotal;
};

// paDaySummary: " Today: " and the day's income, expenses and refunds.
class TDaySummaryPanel : public QWidget {
    Q_OBJECT

public:
    explicit TDaySummaryPanel(QWidget *parent = nullptr);
    // Shows the last day again in the new texts.
    void SetTexts(const TTotalsTexts &texts);
    void ShowDay(TDateTime day, const TDayFigures &figures, TDateTime today);

private:
    void showCurrentDay();

    QLabel *laDailyTotalLabel;
    QLabel *laDailyTotal;
    TTotalsTexts FTexts;
    bool FDayShown = false;
    TDateTime FDay = 0;
    TDateTime FToday = 0;
    TDayFigures FFigures;
};

// paBottomTotals (netbook mode): paActualBottom, paExpectedRunningTotalBottom
// and paTodayBottom side by side.
class TBottomTotalsPanel : public QWidget {
    Q_OBJECT

public:
    explicit TBottomTotalsPanel(QWidget *parent = nullptr);
    void SetTexts(const TTotalsTexts &texts);
    // Actual totals and the running total, then the expected total.
    void ShowActualTotals(const TTotalsFigures &figures);
    void ShowExpectedTotals(const TTotalsFigures &figures);
    void ShowExpectedTotal(const TTotalsFigures &figures);
    void ShowDay(TDateTime day, const TDayFigures &figures, TDateTime today);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeActualPart();
    QWidget *makeExpectedRunningTotalPart();
    QWidget *makeTodayPart();

    QWidget *FStrip;
    QLabel *laActualBottom;
    QLabel *laIncomeBottomCaption;
    QLabel *laExpensesBottomCaption;
    QLabel *laNetIncomeBottomCaption;
    QLabel *laIncomeBottom;
    QLabel *laExpensesBottom;
    TRoundedShape *ShapeNetIncomeBottom;
    QLabel *laExpectedBottom;
    QLabel *laExpectedIncomeBottomCaption;
    QLabel *laExpectedExpenseBottomCaption;
    QLabel *laExpectedTotalBottomCaption;
    QLabel *laExpectedIncomeBottom;
    QLabel *laExpectedExpenseBottom;
    TRoundedShape *ShapeExpectedTotalBottom;
    QLabel *laRunningTotalBottomLabel;
    TRoundedShape *ShapeRunningTotalBottom;
    QLabel *laDailyTotalLabelBottom;
    QLabel *laTodayIncomeBottomCaption;
    QLabel *laTodayExpensesBottomCaption;
    QLabel *laTodayNetIncomeBottomCaption;
    QLabel *laTodayIncomeBottom;
    QLabel *laTodayExpensesBottom;
    QLabel *laTodayNetIncomeBottom;
    TTotalsTexts FTexts;
    // The day shown last, named again when the texts change.
    bool FDayShown = false;
    TDateTime FDay = 0;
    TDateTime FToday = 0;
};

// The five panels together; what the main window's ShowActualTotals,
// ShowExpectedTotals and ShowDayLine hand their figures to.
class TTotalsPanels {
public:
    // The widgets become (hidden) children of owner until placed in a layout;
    // the bottom panel starts hidden, as netbook mode is off.
    explicit TTotalsPanels(QWidget *owner);

    TActualTotalsPanel *ActualTotals() const { return paActualTotals; }
    TExpectedTotalsPanel *ExpectedTotals() const { return paExpectedTotals; }
    TRunningTotalPanel *RunningTotal() const { return paRunningTotal; }
    TDaySummaryPanel *DaySummary() const { return paDaySummary; }
    TBottomTotalsPanel *BottomTotals() const { return paBottomTotals; }

    // Actual totals, net income and running total, and the expected total.
    void ShowActualTotals(const TTotalsFigures &figures);
    void ShowActualTotals(const Tdm &dm) { ShowActualTotals(TTotalsFigures::From(dm)); }
    // Expected income and expenses, and the expected total.
    void ShowExpectedTotals(const TTotalsFigures &figures);
    void ShowExpectedTotals(const Tdm &dm) { ShowExpectedTotals(TTotalsFigures::From(dm)); }
    // The day line and the bottom Today part; today is the current date.
    void ShowDayLine(TDateTime day, const TDayFigures &figures, TDateTime today);
    // Reads the day's figures from dm.DailyTotals and the "Income" text from dm.
    void ShowDayLine(const Tdm &dm, TDateTime day);

    // One entry of the main window's text section; false when not ours.
    bool Translate(int id, const QString &text);
    const TTotalsTexts &Texts() const { return FTexts; }

    // Netbook mode: hides the side bar's actual totals and the day line and
    // shows the bottom panel; off does the reverse.
    void SetNetbookMode(bool on);

private:
    void applyTexts();

    TTotalsTexts FTexts;
    TActualTotalsPanel *paActualTotals;
    TExpectedTotalsPanel *paExpectedTotals;
    TRunningTotalPanel *paRunningTotal;
    TDaySummaryPanel *paDaySummary;
    TBottomTotalsPanel *paBottomTotals;
};
