// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/budget_commands.h"

#include "data/data_module.h"
#include "reports/budget_report.h"
#include "ui/charts/budget_chart.h"
#include "ui/dialogs/budget_window.h"
#include "ui/main_window/main_window.h"
#include "ui/widgets/tool_icons.h"
#include "ui/widgets/window_texts.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

// These are the data module's text ids, read through dm.Text rather than from a window's own
// texts.
enum TextId {
    idBudgetMenu = 30450,
    idBudget = 30451,
    idReportMonth = 30453,
    idReportYear = 30454,
    idPlannedExpenses = 30466,
};

// Keeps a control's text, one of the data module's, in the program's
// language. Registered after the data module, it reads the texts once the
// data module has taken a new language's.
class TBudgetText : public QObject, public ITranslatable {
public:
    TBudgetText(QObject *owner, Tdm &dm, int id, std::function<void(const QString &)> apply)
        : QObject(owner)
        , FDm(dm)
        , FId(id)
        , FApply(std::move(apply))
    {
        // The text is applied at once, so the control is labelled before any change of language.
        FApply(FDm.Text(FId));
        RegisterWithTranslator(this);
    }
    ~TBudgetText() override { UnregisterFromTranslator(this); }

    // Single keys are ignored, and PostTranslate reads the whole text again from the data module.
    void Translate(quint16, const QString &) override { }
    QString GetTranslateSectionName() const override { return QStringLiteral("TDM"); }
    void PostTranslate() override { FApply(FDm.Text(FId)); }

private:
    Tdm &FDm;
    int FId;
    std::function<void(const QString &)> FApply;
};

QAction *addAction(TfmMain &window, QMenu *menu, const char *name, int textId)
{
    QAction *item = menu->addAction(QString());
    item->setObjectName(QString::fromLatin1(name));
    // The TBudgetText has the action as its parent, so it is unregistered and deleted together
    // with the action.
    new TBudgetText(
        item, window.DataModule(), textId, [item](const QString &text) { item->setText(text); });
    return item;
}

TReportTextSource windowTexts(TfmMain &window)
{
    // The window is captured by reference, so the window must outlive every report that uses this
    // source.
    return [&window](
               const QString &name, QString &value) { return window.GetReportValue(name, value); };
}

bool budgetFileOpen(TfmMain &window)
{
    // This may open the budget file manager, which can close without a file. Only the connection
    // test that follows decides.
    window.EnsureBudgetFileOpen();
    return window.DataModule().CheckConnection();
}

} // namespace

void OpenBudgetWindow(TfmMain &window)
{
    if (!budgetFileOpen(window))
        return;
    Tdm &dm = window.DataModule();
    // FromDate is the start of the shown period, and its year and month choose what the Budget
    // window shows.
    const QDate shown = ToQDate(dm.FromDate);
    {
        // The dialog sits in its own scope, so it is destroyed before the views are marked dirty.
        TfmBudget budget(dm, shown.year(), shown.month(), windowTexts(window), &window);
        budget.exec();
    }
    // Plans show on the Categories page, in the side bar and on the Overview.
    window.MarkDirty(DirtyFlag::All, true);
}

void PrintBudgetReport(TfmMain &window, bool wholeYear)
{
    if (!budgetFileOpen(window))
        return;
    const QDate shown = ToQDate(window.DataModule().FromDate);
    // Month 0 asks for the whole year. For example, a shown date in March 2024 gives (2024, 3) or
    // (2024, 0).
    ShowBudgetReport(window.DataModule(), shown.year(), wholeYear ? 0 : shown.month(),
        windowTexts(window), &window);
}

void AddBudgetMenuItem(TfmMain &window, QMenu *menu)
{
    QAction *item = addAction(window, menu, "mnBudget", idBudgetMenu);
    // The window is the receiver, so the connection ends when the window is destroyed.
    QObject::connect(item, &QAction::triggered, &window, [&window] { OpenBudgetWindow(window); });
}

void AddBudgetReportItems(TfmMain &window, QMenu *menu)
{
    menu->addSeparator();
    QAction *month = addAction(window, menu, "BudgetAgainstActualMonth1", idReportMonth);
    QObject::connect(
        month, &QAction::triggered, &window, [&window] { PrintBudgetReport(window, false); });
    QAction *year = addAction(window, menu, "BudgetAgainstActualYear1", idReportYear);
    QObject::connect(
        year, &QAction::triggered, &window, [&window] { PrintBudgetReport(window, true); });
}

void AddBudgetToolButton(TfmMain &window, QToolBar *bar)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("sbBudget"));
    button->setIcon(ToolIcon(TToolIcon::Overview));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    bar->addWidget(button);
    new TBudgetText(button, window.DataModule(), idBudget,
        [button](const QString &text) { button->setText(text); });
    QObject::connect(
        button, &QToolButton::clicked, &window, [&window] { OpenBudgetWindow(window); });
}

std::vector<TExtraBars> PlannedExpensesBars(Tdm &dm, TDateTime calendarDate)
{
    // When ReadPlannedExpenses returns nothing, the result is an empty vector, so the chart gets
    // no extra bars.
    if (const auto planned = ReadPlannedExpenses(dm, calendarDate))
        return { PlannedBars(*planned, dm.Text(idPlannedExpenses)) };
    return {};
}
