// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/totals_panels.h"

#include "data/data_module.h"
#include "ui/widgets/rounded_shape.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Builds and fills the main window's totals widgets: side-bar panels for actual, expected and
// running totals, a one-line day summary, and a bottom panel that repeats them in three narrow
// parts for netbook mode. TTotalsPanels owns one of each panel and sends every figure update to
// each panel that shows it. It keeps the single TTotalsTexts that Translate changes by id and
// applyTexts pushes to all five panels. The day summary and the bottom panel remember the last day
// shown, so a later text change can rename that day. The helpers below make the labels, grids and
// rows, so all panels share spacing and alignment.
enum TextId {
    idToday = 29002,
    idActual = 29004,
    idExpected = 29026,
    idExpensesCaption = 29029,
    idIncomeCaption = 29042,
    idNetIncomeCaption = 29044,
    idRunningTotalCaption = 29059,
    idRefunds = 29105,
    idYesterday = 29125,
    idExpenses = 29126,
};

// Vertical gap between rows of the side-bar grids; the bottom grids use 0 instead.
constexpr int kRowSpacing = 2;
// The bottom panel must fit beside the side bar of a small window, so its
// figures are narrower than the side bar's.
constexpr int kBottomValueWidth = 80;

// The label is a child of parent, so Qt deletes it with the panel, and its object name lets it be
// found by name.
QLabel *makeLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// Same as makeLabel, with the label's own font switched to bold; used for panel titles and the day
// name.
QLabel *makeTitle(const QString &name, QWidget *parent)
{
    QLabel *label = makeLabel(name, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A figure without a shape, lined up with those on shapes.
QLabel *makeValue(const QString &name, QWidget *parent, int width = TRoundedShape::kWidth)
{
    QLabel *label = makeLabel(name, parent);
    // Placeholder until the first ShowActual/ShowExpected/ShowDay call replaces it.
    label->setText(QStringLiteral("0.00"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Same height as a shape and the same right text margin, so the digits of a plain figure end
    // exactly where the digits on a shape in the row below end.
    label->setFixedSize(width, TRoundedShape::kHeight);
    label->setContentsMargins(0, 0, TRoundedShape::kTextMargin, 0);
    return label;
}

// The panel gets this grid as its layout; the margins and spacing are shared by the three side-bar
// panels.
QGridLayout *makeGrid(QWidget *panel)
{
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(kRowSpacing);
    // Only the caption column stretches, so spare width goes to the captions and the figures stay
    // pinned to the right edge.
    grid->setColumnStretch(0, 1);
    return grid;
}

// A part of the bottom panel: tight margins, rows from the top.
QGridLayout *makeBottomGrid(QWidget *part, int rows)
{
    auto *grid = new QGridLayout(part);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    // The empty row after the last used row takes all spare height; with rows = 4, rows 0 to 3
    // stay packed at the top and row 4 absorbs the rest.
    grid->setRowStretch(rows, 1);
    return grid;
}

// The caption goes in column, its figure in column + 1, right-aligned so narrower widgets still
// end at the grid's right edge.
void addRow(QGridLayout *grid, int row, QLabel *caption, QWidget *value, int column = 0)
{
    grid->addWidget(caption, row, column);
    grid->addWidget(value, row, column + 1, Qt::AlignRight);
}

// The colour compares actual plus expected outflow with actual plus expected inflow; TotalOut 300
// and ExpectedOut 200 give 500 against TotalIn 400 and ExpectedIn 250, which give 650.
void showExpectedTotalOn(TRoundedShape *shape, const TTotalsFigures &figures)
{
    shape->ValueLabel()->setText(FormatTotal(figures.ExpectedTotal()));
    shape->SetBrushColor(CategoryChartColor(
        figures.TotalOut + figures.ExpectedOut, figures.TotalIn + figures.ExpectedIn));
    shape->SetHint(ExpectedTotalHint(figures));
}

void showNetIncomeOn(TRoundedShape *shape, const TTotalsFigures &figures)
{
    shape->ValueLabel()->setText(FormatTotal(figures.NetIncome));
    // Unlike the expected total, the colour here uses the actual figures only.
    shape->SetBrushColor(CategoryChartColor(figures.TotalOut, figures.TotalIn));
}

void showRunningTotalOn(TRoundedShape *shape, const TTotalsFigures &figures)
{
    shape->ValueLabel()->setText(FormatTotal(figures.RunningTotal));
    // Passing 0 as the outflow makes the colour depend on the running total alone.
    shape->SetBrushColor(CategoryChartColor(0, figures.RunningTotal));
}

// Frames the day name with a leading space and a colon, for example " Today: ".
QString dayLabelText(const TTotalsTexts &texts, TDateTime day, TDateTime today)
{
    return QStringLiteral(" %1: ").arg(DayLineName(texts, day, today));
}

} // namespace

// Points target at the member that matches id, then writes once; an unknown id returns false
// before anything changes, and a repeated id overwrites the earlier text.
bool TTotalsTexts::Set(int id, const QString &text)
{
    QString *target = nullptr;
    switch (id) {
    case idToday:
        target = &Today;
        break;
    case idActual:
        target = &Actual;
        break;
    case idExpected:
        target = &Expected;
        break;
    case idExpensesCaption:
        target = &ExpensesCaption;
        break;
    case idIncomeCaption:
        target = &IncomeCaption;
        break;
    case idNetIncomeCaption:
        target = &NetIncomeCaption;
        break;
    case idRunningTotalCaption:
        target = &RunningTotalCaption;
        break;
    case idRefunds:
        target = &Refunds;
        break;
    case idYesterday:
        target = &Yesterday;
        break;
    case idExpenses:
        target = &Expenses;
        break;
    default:
        return false;
    }
    *target = text;
    return true;
}

// Compares calendar dates with the time dropped; a date exactly one day before today's date is
// Yesterday, and any other date, later ones included, gets its short date.
QString DayLineName(const TTotalsTexts &texts, TDateTime day, TDateTime today)
{
    const TDateTime date = DateOf(day);
    if (date == DateOf(today))
        return texts.Today;
    if (date == DateOf(today) - 1)
        return texts.Yesterday;
    return FormatShortDate(date);
}

// Uses the capitalised Income, Expenses and Refunds texts, not the lowercase captions, with each
// figure formatted by FormatTotal.
QString DayLineText(const TTotalsTexts &texts, const TDayFigures &figures)
{
    return QStringLiteral("%1: %2, %3: %4, %5: %6")
        .arg(texts.Income, FormatTotal(figures.Income), texts.Expenses,
            FormatTotal(figures.Expense), texts.Refunds, FormatTotal(figures.Refund));
}

// ---- Side bar ---------------------------------------------------------------

TActualTotalsPanel::TActualTotalsPanel(QWidget *parent)
    : QWidget(parent)
    , laActualSidebar(makeTitle(QStringLiteral("laActualSidebar"), this))
    , laIncomeCaption(makeLabel(QStringLiteral("laIncomeCaption"), this))
    , laExpensesCaption(makeLabel(QStringLiteral("laExpensesCaption"), this))
    , laNetIncomeCaption(makeLabel(QStringLiteral("laNetIncomeCaption"), this))
    , laIncome(makeValue(QStringLiteral("laIncome"), this))
    , laExpenses(makeValue(QStringLiteral("laExpenses"), this))
    , ShapeNetIncome(
          new TRoundedShape(QStringLiteral("ShapeNetIncome"), QStringLiteral("laNetIncome"), this))
{
    setObjectName(QStringLiteral("paActualTotals"));
    QGridLayout *grid = makeGrid(this);
    // The bold title spans both columns of row 0; the three figure rows follow below it.
    grid->addWidget(laActualSidebar, 0, 0, 1, 2);
    addRow(grid, 1, laIncomeCaption, laIncome);
    addRow(grid, 2, laExpensesCaption, laExpenses);
    addRow(grid, 3, laNetIncomeCaption, ShapeNetIncome);
    // Shows the built-in English texts until the owner passes translated ones.
    SetTexts(TTotalsTexts());
}

void TActualTotalsPanel::SetTexts(const TTotalsTexts &texts)
{
    laActualSidebar->setText(texts.Actual);
    laIncomeCaption->setText(texts.IncomeCaption);
    laExpensesCaption->setText(texts.ExpensesCaption);
    laNetIncomeCaption->setText(texts.NetIncomeCaption);
}

void TActualTotalsPanel::ShowActualTotals(const TTotalsFigures &figures)
{
    // Income and expenses are plain labels; net income goes on a shape so it also gets a colour.
    laIncome->setText(FormatTotal(figures.TotalIn));
    laExpenses->setText(FormatTotal(figures.TotalOut));
    showNetIncomeOn(ShapeNetIncome, figures);
}

TExpectedTotalsPanel::TExpectedTotalsPanel(QWidget *parent)
    : QWidget(parent)
    , laExpectedSidebar(makeTitle(QStringLiteral("laExpectedSidebar"), this))
    , laExpectedIncomeCaption(makeLabel(QStringLiteral("laExpectedIncomeCaption"), this))
    , laExpectedExpenseCaption(makeLabel(QStringLiteral("laExpectedExpenseCaption"), this))
    , laExpectedTotalCaption(makeLabel(QStringLiteral("laExpectedTotalCaption"), this))
    , laExpectedIncome(makeValue(QStringLiteral("laExpectedIncome"), this))
    , laExpectedExpense(makeValue(QStringLiteral("laExpectedExpense"), this))
    , ShapeExpectedTotal(new TRoundedShape(
          QStringLiteral("ShapeExpectedTotal"), QStringLiteral("laExpectedTotal"), this))
{
    setObjectName(QStringLiteral("paExpectedTotals"));
    QGridLayout *grid = makeGrid(this);
    grid->addWidget(laExpectedSidebar, 0, 0, 1, 2);
    addRow(grid, 1, laExpectedIncomeCaption, laExpectedIncome);
    addRow(grid, 2, laExpectedExpenseCaption, laExpectedExpense);
    addRow(grid, 3, laExpectedTotalCaption, ShapeExpectedTotal);
    SetTexts(TTotalsTexts());
}

void TExpectedTotalsPanel::SetTexts(const TTotalsTexts &texts)
{
    // Only the title differs from the actual panel; the three captions are the same texts.
    laExpectedSidebar->setText(texts.Expected);
    laExpectedIncomeCaption->setText(texts.IncomeCaption);
    laExpectedExpenseCaption->setText(texts.ExpensesCaption);
    laExpectedTotalCaption->setText(texts.NetIncomeCaption);
}

void TExpectedTotalsPanel::ShowExpectedTotals(const TTotalsFigures &figures)
{
    laExpectedIncome->setText(FormatTotal(figures.ExpectedIn));
    laExpectedExpense->setText(FormatTotal(figures.ExpectedOut));
    // Split out so that an update of the actual totals alone can refresh the expected total, whose
    // value and colour also depend on them.
    ShowExpectedTotal(figures);
}

void TExpectedTotalsPanel::ShowExpectedTotal(const TTotalsFigures &figures)
{
    showExpectedTotalOn(ShapeExpectedTotal, figures);
}

TRunningTotalPanel::TRunningTotalPanel(QWidget *parent)
    : QWidget(parent)
    , laRunningTotalSidebar(makeLabel(QStringLiteral("laRunningTotalSidebar"), this))
    , ShapeRunningTotal(new TRoundedShape(
          QStringLiteral("ShapeRunningTotal"), QStringLiteral("laRunningTotal"), this))
{
    setObjectName(QStringLiteral("paRunningTotal"));
    QGridLayout *grid = makeGrid(this);
    // A single row with no title: the caption and the shape.
    addRow(grid, 0, laRunningTotalSidebar, ShapeRunningTotal);
    SetTexts(TTotalsTexts());
}

void TRunningTotalPanel::SetTexts(const TTotalsTexts &texts)
{
    laRunningTotalSidebar->setText(texts.RunningTotalCaption);
}

void TRunningTotalPanel::ShowRunningTotal(const TTotalsFigures &figures)
{
    showRunningTotalOn(ShapeRunningTotal, figures);
}

// ---- Day line -----------------------------------------------------------------

TDaySummaryPanel::TDaySummaryPanel(QWidget *parent)
    : QWidget(parent)
    , laDailyTotalLabel(makeTitle(QStringLiteral("laDailyTotalLabel"), this))
    , laDailyTotal(makeLabel(QStringLiteral("laDailyTotal"), this))
{
    setObjectName(QStringLiteral("paDaySummary"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 3, 4, 3);
    layout->setSpacing(0);
    layout->addWidget(laDailyTotalLabel);
    // Stretch 1 gives the day line all the width left after the day name.
    layout->addWidget(laDailyTotal, 1);
    SetTexts(TTotalsTexts());
}

void TDaySummaryPanel::SetTexts(const TTotalsTexts &texts)
{
    // Stored so a later ShowDay uses the current language; once a day has been shown, both the day
    // name and the line are redrawn in the new texts, and before that only the name is set while
    // the line stays empty.
    FTexts = texts;
    if (FDayShown)
        showCurrentDay();
    else
        laDailyTotalLabel->setText(QStringLiteral(" %1: ").arg(texts.Today));
}

void TDaySummaryPanel::ShowDay(TDateTime day, const TDayFigures &figures, TDateTime today)
{
    // Everything is kept so that SetTexts can redraw this day without new figures.
    FDayShown = true;
    FDay = day;
    FToday = today;
    FFigures = figures;
    showCurrentDay();
}

void TDaySummaryPanel::showCurrentDay()
{
    laDailyTotalLabel->setText(dayLabelText(FTexts, FDay, FToday));
    laDailyTotal->setText(DayLineText(FTexts, FFigures));
}

// ---- Netbook bottom panel -------------------------------------------------------

TBottomTotalsPanel::TBottomTotalsPanel(QWidget *parent)
    : QWidget(parent)
{
    // The panel has no layout of its own; FStrip carries the parts and resizeEvent places it by
    // hand.
    setObjectName(QStringLiteral("paBottomTotals"));
    // The parts keep their size on an inner strip; a window too narrow for
    // them cuts off the right end instead of squeezing the figures.
    FStrip = new QWidget(this);
    auto *layout = new QHBoxLayout(FStrip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(makeActualPart());
    layout->addWidget(makeExpectedRunningTotalPart());
    layout->addWidget(makeTodayPart());
    // The trailing stretch keeps the parts packed to the left when the strip is wider than they
    // need.
    layout->addStretch(1);
    // Ignored width lets the parent layout give the panel any width, even less than the strip; the
    // height stays fixed at the hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Must come after the make*Part calls, because it writes into the labels they create.
    SetTexts(TTotalsTexts());
}

// Taken from the strip, since the panel has no layout that could report a size.
QSize TBottomTotalsPanel::sizeHint() const { return FStrip->sizeHint(); }

QSize TBottomTotalsPanel::minimumSizeHint() const
{
    // Zero width, so the window can shrink the panel freely; the height still fits the tallest
    // part.
    return { 0, FStrip->minimumSizeHint().height() };
}

void TBottomTotalsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The strip is never narrower than its minimum; a panel 600 wide with a strip minimum of 700
    // gets a 700-wide strip, and its last 100 pixels fall outside the panel.
    FStrip->setGeometry(0, 0, qMax(width(), FStrip->minimumSizeHint().width()), height());
}

QWidget *TBottomTotalsPanel::makeActualPart()
{
    auto *part = new QWidget(FStrip);
    part->setObjectName(QStringLiteral("paActualBottom"));
    laActualBottom = makeTitle(QStringLiteral("laActualBottom"), part);
    laIncomeBottomCaption = makeLabel(QStringLiteral("laIncomeBottomCaption"), part);
    laExpensesBottomCaption = makeLabel(QStringLiteral("laExpensesBottomCaption"), part);
    laNetIncomeBottomCaption = makeLabel(QStringLiteral("laNetIncomeBottomCaption"), part);
    laIncomeBottom = makeValue(QStringLiteral("laIncomeBottom"), part, kBottomValueWidth);
    laExpensesBottom = makeValue(QStringLiteral("laExpensesBottom"), part, kBottomValueWidth);
    ShapeNetIncomeBottom = new TRoundedShape(QStringLiteral("ShapeNetIncomeBottom"),
        QStringLiteral("laNetIncomeBottom"), part, kBottomValueWidth);
    // Rows 0 to 3 are used, so row 4 is the stretching filler.
    QGridLayout *grid = makeBottomGrid(part, 4);
    grid->addWidget(laActualBottom, 0, 0, 1, 2);
    addRow(grid, 1, laIncomeBottomCaption, laIncomeBottom);
    addRow(grid, 2, laExpensesBottomCaption, laExpensesBottom);
    addRow(grid, 3, laNetIncomeBottomCaption, ShapeNetIncomeBottom);
    return part;
}

QWidget *TBottomTotalsPanel::makeExpectedRunningTotalPart()
{
    auto *part = new QWidget(FStrip);
    part->setObjectName(QStringLiteral("paExpectedRunningTotalBottom"));
    laExpectedBottom = makeTitle(QStringLiteral("laExpectedBottom"), part);
    laExpectedIncomeBottomCaption
        = makeLabel(QStringLiteral("laExpectedIncomeBottomCaption"), part);
    laExpectedExpenseBottomCaption
        = makeLabel(QStringLiteral("laExpectedExpenseBottomCaption"), part);
    laExpectedTotalBottomCaption = makeLabel(QStringLiteral("laExpectedTotalBottomCaption"), part);
    laExpectedIncomeBottom
        = makeValue(QStringLiteral("laExpectedIncomeBottom"), part, kBottomValueWidth);
    laExpectedExpenseBottom
        = makeValue(QStringLiteral("laExpectedExpenseBottom"), part, kBottomValueWidth);
    ShapeExpectedTotalBottom = new TRoundedShape(QStringLiteral("ShapeExpectedTotalBottom"),
        QStringLiteral("laExpectedTotalBottom"), part, kBottomValueWidth);
    laRunningTotalBottomLabel = makeLabel(QStringLiteral("laRunningTotalBottomLabel"), part);
    ShapeRunningTotalBottom = new TRoundedShape(QStringLiteral("ShapeRunningTotalBottom"),
        QStringLiteral("laRunningTotalBottom"), part, kBottomValueWidth);
    // Five rows are used here (0 to 4), so row 5 is the filler.
    QGridLayout *grid = makeBottomGrid(part, 5);
    grid->addWidget(laExpectedBottom, 0, 0, 1, 2);
    addRow(grid, 1, laExpectedIncomeBottomCaption, laExpectedIncomeBottom);
    addRow(grid, 2, laExpectedExpenseBottomCaption, laExpectedExpenseBottom);
    addRow(grid, 3, laExpectedTotalBottomCaption, ShapeExpectedTotalBottom);
    // The balance closes the column, a little apart from the month's figures.
    grid->setRowMinimumHeight(4, TRoundedShape::kHeight + 4);
    addRow(grid, 4, laRunningTotalBottomLabel, ShapeRunningTotalBottom);
    // Bottom alignment puts the running total at the foot of its taller row, so the extra 4 pixels
    // show as a gap above it.
    grid->setAlignment(ShapeRunningTotalBottom, Qt::AlignRight | Qt::AlignBottom);
    grid->setAlignment(laRunningTotalBottomLabel, Qt::AlignLeft | Qt::AlignBottom);
    return part;
}

QWidget *TBottomTotalsPanel::makeTodayPart()
{
    auto *part = new QWidget(FStrip);
    part->setObjectName(QStringLiteral("paTodayBottom"));
    laDailyTotalLabelBottom = makeTitle(QStringLiteral("laDailyTotalLabelBottom"), part);
    laTodayIncomeBottomCaption = makeLabel(QStringLiteral("laTodayIncomeBottomCaption"), part);
    laTodayExpensesBottomCaption = makeLabel(QStringLiteral("laTodayExpensesBottomCaption"), part);
    laTodayNetIncomeBottomCaption
        = makeLabel(QStringLiteral("laTodayNetIncomeBottomCaption"), part);
    laTodayIncomeBottom = makeValue(QStringLiteral("laTodayIncomeBottom"), part, kBottomValueWidth);
    laTodayExpensesBottom
        = makeValue(QStringLiteral("laTodayExpensesBottom"), part, kBottomValueWidth);
    laTodayNetIncomeBottom
        = makeValue(QStringLiteral("laTodayNetIncomeBottom"), part, kBottomValueWidth);
    QGridLayout *grid = makeBottomGrid(part, 4);
    grid->addWidget(laDailyTotalLabelBottom, 0, 0, 1, 2);
    addRow(grid, 1, laTodayIncomeBottomCaption, laTodayIncomeBottom);
    addRow(grid, 2, laTodayExpensesBottomCaption, laTodayExpensesBottom);
    addRow(grid, 3, laTodayNetIncomeBottomCaption, laTodayNetIncomeBottom);
    // The day's net income is kept but not shown.
    laTodayNetIncomeBottomCaption->hide();
    laTodayNetIncomeBottom->hide();
    return part;
}

void TBottomTotalsPanel::SetTexts(const TTotalsTexts &texts)
{
    // Kept so that ShowDay can name the day in the current language.
    FTexts = texts;
    laActualBottom->setText(texts.Actual);
    laExpectedBottom->setText(texts.Expected);
    // Each part has its own caption label, but all three take the same text.
    for (QLabel *caption :
        { laIncomeBottomCaption, laExpectedIncomeBottomCaption, laTodayIncomeBottomCaption })
        caption->setText(texts.IncomeCaption);
    for (QLabel *caption :
        { laExpensesBottomCaption, laExpectedExpenseBottomCaption, laTodayExpensesBottomCaption })
        caption->setText(texts.ExpensesCaption);
    for (QLabel *caption :
        { laNetIncomeBottomCaption, laExpectedTotalBottomCaption, laTodayNetIncomeBottomCaption })
        caption->setText(texts.NetIncomeCaption);
    laRunningTotalBottomLabel->setText(texts.RunningTotalCaption);
    // Before any day is shown, the title is the plain Today text, without the " %1: " framing used
    // once a day is shown.
    laDailyTotalLabelBottom->setText(FDayShown ? dayLabelText(texts, FDay, FToday) : texts.Today);
}

// The expected total and the running total are refreshed too, because both are derived from the
// actual figures.
void TBottomTotalsPanel::ShowActualTotals(const TTotalsFigures &figures)
{
    laIncomeBottom->setText(FormatTotal(figures.TotalIn));
    laExpensesBottom->setText(FormatTotal(figures.TotalOut));
    showNetIncomeOn(ShapeNetIncomeBottom, figures);
    ShowExpectedTotal(figures);
    showRunningTotalOn(ShapeRunningTotalBottom, figures);
}

void TBottomTotalsPanel::ShowExpectedTotals(const TTotalsFigures &figures)
{
    laExpectedIncomeBottom->setText(FormatTotal(figures.ExpectedIn));
    laExpectedExpenseBottom->setText(FormatTotal(figures.ExpectedOut));
    ShowExpectedTotal(figures);
}

void TBottomTotalsPanel::ShowExpectedTotal(const TTotalsFigures &figures)
{
    showExpectedTotalOn(ShapeExpectedTotalBottom, figures);
}

// Only the day and today are stored, not the figures, so SetTexts can rename the day but the
// figures stay as last set.
void TBottomTotalsPanel::ShowDay(TDateTime day, const TDayFigures &figures, TDateTime today)
{
    FDayShown = true;
    FDay = day;
    FToday = today;
    laDailyTotalLabelBottom->setText(dayLabelText(FTexts, day, today));
    // Refunds count as income here; income 100, refund 20 and expense 50 show 120 as income and 70
    // as the hidden net income.
    laTodayIncomeBottom->setText(FormatTotal(figures.Income + figures.Refund));
    laTodayExpensesBottom->setText(FormatTotal(figures.Expense));
    laTodayNetIncomeBottom->setText(FormatTotal(figures.Income + figures.Refund - figures.Expense));
}

// ---- All panels ---------------------------------------------------------------

TTotalsPanels::TTotalsPanels(QWidget *owner)
    : paActualTotals(new TActualTotalsPanel(owner))
    , paExpectedTotals(new TExpectedTotalsPanel(owner))
    , paRunningTotal(new TRunningTotalPanel(owner))
    , paDaySummary(new TDaySummaryPanel(owner))
    , paBottomTotals(new TBottomTotalsPanel(owner))
{
    // Netbook mode starts off.
    paBottomTotals->hide();
}

// The side-bar expected total is redrawn because its colour, and ExpectedTotal, take in the actual
// figures; the bottom panel does the same inside its own ShowActualTotals.
void TTotalsPanels::ShowActualTotals(const TTotalsFigures &figures)
{
    paActualTotals->ShowActualTotals(figures);
    paBottomTotals->ShowActualTotals(figures);
    paExpectedTotals->ShowExpectedTotal(figures);
    paRunningTotal->ShowRunningTotal(figures);
}

void TTotalsPanels::ShowExpectedTotals(const TTotalsFigures &figures)
{
    paExpectedTotals->ShowExpectedTotals(figures);
    paBottomTotals->ShowExpectedTotals(figures);
}

// Both day views get the same day, figures and current date.
void TTotalsPanels::ShowDayLine(TDateTime day, const TDayFigures &figures, TDateTime today)
{
    paDaySummary->ShowDay(day, figures, today);
    paBottomTotals->ShowDay(day, figures, today);
}

void TTotalsPanels::ShowDayLine(const Tdm &dm, TDateTime day)
{
    // Texts are pushed to all five panels only when the data module's income text differs from the
    // stored one, not on every day change.
    if (FTexts.Income != dm.Text(30036)) {
        FTexts.Income = dm.Text(30036);
        applyTexts();
    }
    // The figures come from the data module for this day, and Today() supplies the current date
    // used to pick Today or Yesterday.
    ShowDayLine(day, TDayFigures::From(dm, day), Today());
}

bool TTotalsPanels::Translate(int id, const QString &text)
{
    // Ids that are not used here are rejected without touching any panel; the false result lets
    // the caller offer the entry elsewhere.
    if (!FTexts.Set(id, text))
        return false;
    applyTexts();
    return true;
}

void TTotalsPanels::applyTexts()
{
    paActualTotals->SetTexts(FTexts);
    paExpectedTotals->SetTexts(FTexts);
    paRunningTotal->SetTexts(FTexts);
    paDaySummary->SetTexts(FTexts);
    paBottomTotals->SetTexts(FTexts);
}

void TTotalsPanels::SetNetbookMode(bool on)
{
    // The expected-totals and running-total panels are not touched, so they stay visible in both
    // modes.
    paActualTotals->setVisible(!on);
    paDaySummary->setVisible(!on);
    paBottomTotals->setVisible(on);
}
