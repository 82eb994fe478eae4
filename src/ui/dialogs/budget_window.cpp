// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/budget_window.h"

#include "base/format_float.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/budget_against_actual.h"
#include "data/category_budgets.h"
#include "data/data_module.h"
#include "model/business_model.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/csv_export_steps.h"
#include "ui/widgets/dialog_helpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

// Ids of the window's texts, each looked up through the data module's Text; no default strings are
// kept in this file.
enum TextId {
    idIncome = 30036,
    idExpense = 30037,
    idBudget = 30451,
    idReportTitle = 30452,
    idReportMonth = 30453,
    idReportYear = 30454,
    idYear = 30458,
    idFillFromLastYear = 30459,
    idCopyPreviousMonth = 30460,
    idSameEveryMonth = 30461,
    idGroupTotal = 30462,
    idTotalExpenses = 30463,
    idTotalIncome = 30464,
    idExportToCsv = 30465,
    idAskFillFromLastYear = 30467,
    idHint = 30468,
    idPrint = 30469,
    idClose = 30470,
    idTotal = 30471,
};

const QString kAmountFormat = QStringLiteral(",0.00;-,0.00;0.00");

// The program's number box, which shows an emptied box as 0.00 once Enter
// or leaving it formats the text, but here an emptied box means "no plan of
// its own", so it remembers being empty at that moment.
class TPlanEdit : public TCalcEdit {
public:
    using TCalcEdit::TCalcEdit;

    // Also true when the box is blank right now, which covers an editor committed without Enter or
    // a focus change.
    bool Emptied() const { return FEmptied || text().trimmed().isEmpty(); }

protected:
    // The flag is taken before the base class formats the text, because after that an emptied box
    // already reads 0.00. Any key other than Return or Enter sets the flag back to false, so
    // typing after emptying counts as a value again.
    void keyPressEvent(QKeyEvent *event) override
    {
        FEmptied = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && text().trimmed().isEmpty();
        TCalcEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        FEmptied = text().trimmed().isEmpty();
        TCalcEdit::focusOutEvent(event);
    }

private:
    bool FEmptied = false;
};

// The grid's editor; an emptied box removes the month's own plan.
class TPlanDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The range starts at 0, so no plan can be entered below zero.
    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new TPlanEdit(parent);
        editor->setObjectName(QStringLiteral("edPlan"));
        editor->setRange(0, editor->maximum());
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return editor;
    }
    // A month with no plan opens as an empty box instead of 0.00. Selecting all lets the first key
    // typed replace the old amount.
    void setEditorData(QWidget *widget, const QModelIndex &index) const override
    {
        auto *editor = static_cast<TCalcEdit *>(widget);
        const QVariant amount = index.data(TfmBudget::kAmountRole);
        if (amount.isValid())
            editor->setValue(amount.toDouble());
        else
            editor->clear();
        editor->selectAll();
    }
    // Only the amount role is written, not the shown text; an emptied box stores an invalid
    // QVariant, which cellEdited reads as removing the month's own plan. The cast relies on
    // createEditor always making a TPlanEdit.
    void setModelData(
        QWidget *widget, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *editor = static_cast<TPlanEdit *>(widget);
        model->setData(index, editor->Emptied() ? QVariant() : QVariant(editor->value()),
            TfmBudget::kAmountRole);
    }
};

// No amount gives an empty cell, so unplanned months stay blank instead of showing 0.00.
QString amountText(const std::optional<double> &amount)
{
    return amount ? FormatFloat(kAmountFormat, *amount) : QString();
}

// The lines of the year by category, in the report's order. The unknown
// category takes no plan.
struct TYearLines {
    std::vector<TBudgetLine> Categories; // one per category, plans unset
    // Keyed by category id; index 0 is January. A month where the category has no line stays
    // unset.
    std::map<int, std::array<std::optional<double>, 12>> Plans;
};

// Each category is listed once, from the first month it appears in, while its plan for every month
// goes into Plans. Lines beyond the twelfth month and lines of category 0 are skipped. The stable
// sort keeps the order of first appearance among lines that BudgetLineBefore ranks equal.
TYearLines readYear(Tdm &dm, int year)
{
    TYearLines result;
    const std::vector<std::vector<TBudgetLine>> months = BudgetYear(dm, year);
    for (std::size_t month = 0; month < months.size() && month < 12; ++month)
        for (const TBudgetLine &line : months[month]) {
            if (line.CategoryId == 0)
                continue;
            auto [plans, added] = result.Plans.try_emplace(line.CategoryId);
            if (added)
                result.Categories.push_back(line);
            plans->second[month] = line.Planned;
        }
    std::stable_sort(result.Categories.begin(), result.Categories.end(), BudgetLineBefore);
    return result;
}

} // namespace

TfmBudget::TfmBudget(Tdm &dm, int year, int month, TReportTextSource texts, QWidget *parent)
    : QDialog(parent)
    , FDm(dm)
    , FReportTexts(std::move(texts))
{
    setObjectName(QStringLiteral("fmBudget"));
    setWindowTitle(text(idBudget));
    setSizeGripEnabled(true);

    auto *yearLabel = NamedWidget<QLabel>(this, "laYear");
    yearLabel->setText(text(idYear));
    seYear = NamedWidget<QSpinBox>(this, "seYear");
    seYear->setRange(1900, 9999);
    seYear->setValue(year);
    // The year shows as a year, without a thousands separator.
    seYear->setGroupSeparatorShown(false);
    yearLabel->setBuddy(seYear);
    btFillFromLastYear = NamedWidget<QPushButton>(this, "btFillFromLastYear");
    btCopyPreviousMonth = NamedWidget<QPushButton>(this, "btCopyPreviousMonth");
    btSameEveryMonth = NamedWidget<QPushButton>(this, "btSameEveryMonth");
    btPrint = NamedWidget<QPushButton>(this, "btPrint");
    btExport = NamedWidget<QPushButton>(this, "btExport");
    btClose = NamedWidget<QPushButton>(this, "btClose");
    btFillFromLastYear->setText(text(idFillFromLastYear));
    btCopyPreviousMonth->setText(text(idCopyPreviousMonth));
    btSameEveryMonth->setText(text(idSameEveryMonth));
    btPrint->setText(text(idPrint));
    btExport->setText(text(idExportToCsv));
    btClose->setText(text(idClose));
    for (QPushButton *button :
        { btFillFromLastYear, btCopyPreviousMonth, btSameEveryMonth, btPrint, btExport, btClose })
        button->setAutoDefault(false);

    auto *printMenu = new QMenu(btPrint);
    printMenu->setObjectName(QStringLiteral("pmBudgetPrint"));
    auto *exportMenu = new QMenu(btExport);
    exportMenu->setObjectName(QStringLiteral("pmBudgetExport"));
    // Two entries for each menu: Month uses the month of the current column, and Year passes month
    // 0 for the whole year.
    const std::pair<const char *, bool> reports[] = { { "Month", false }, { "Year", true } };
    for (const auto &[name, wholeYear] : reports) {
        const int title = wholeYear ? idReportYear : idReportMonth;
        // The lambda is evaluated when the action is triggered, so it follows the current cell
        // then. On the name or total column CurrentMonth is 0, and max turns that into 1, which is
        // January.
        auto month = [this, wholeYear] { return wholeYear ? 0 : std::max(1, CurrentMonth()); };
        QAction *print = printMenu->addAction(text(title));
        print->setObjectName(QStringLiteral("mnPrint%1").arg(QLatin1String(name)));
        connect(print, &QAction::triggered, this,
            [this, month] { ShowBudgetReport(FDm, Year(), month(), FReportTexts, this); });
        QAction *exported = exportMenu->addAction(text(title));
        exported->setObjectName(QStringLiteral("mnExport%1").arg(QLatin1String(name)));
        connect(exported, &QAction::triggered, this, [this, month] { exportCsv(month()); });
    }
    btPrint->setMenu(printMenu);
    btExport->setMenu(exportMenu);

    grBudget = NamedWidget<QTableWidget>(this, "grBudget");
    // Fourteen columns: the names at 0, the months at 1 to 12, and the year's total at 13.
    grBudget->setColumnCount(14);
    QStringList headers { QString() };
    for (int m = 1; m <= 12; ++m)
        headers << QLocale().standaloneMonthName(m, QLocale::ShortFormat);
    headers << text(idTotal);
    grBudget->setHorizontalHeaderLabels(headers);
    grBudget->verticalHeader()->hide();
    grBudget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Any key starts editing, so typing a figure writes straight into the cell; Delete and
    // Backspace are taken by the event filter before they get that far.
    grBudget->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    grBudget->setItemDelegate(new TPlanDelegate(grBudget));
    grBudget->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grBudget->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    // Months without plans would shrink to their headings; room for a
    // four-figure amount keeps the grid steady while plans are typed in.
    const int amountWidth
        = grBudget->fontMetrics().horizontalAdvance(FormatFloat(kAmountFormat, 9999.99));
    // The extra 10 pixels leave margin around the widest expected amount.
    grBudget->horizontalHeader()->setMinimumSectionSize(amountWidth + 10);
    grBudget->installEventFilter(this);
    laHint = NamedWidget<QLabel>(this, "laHint");
    laHint->setText(text(idHint));
    laHint->setWordWrap(true);

    auto *top = new QHBoxLayout;
    top->addWidget(yearLabel);
    top->addWidget(seYear);
    top->addSpacing(12);
    top->addWidget(btFillFromLastYear);
    top->addWidget(btCopyPreviousMonth);
    top->addWidget(btSameEveryMonth);
    top->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(laHint, 1);
    bottom->addWidget(btPrint);
    bottom->addWidget(btExport);
    bottom->addWidget(btClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grBudget, 1);
    layout->addLayout(bottom);

    // Changing the year rebuilds every row; the new value itself is read back through Year.
    connect(seYear, &QSpinBox::valueChanged, this, &TfmBudget::Reload);
    connect(grBudget, &QTableWidget::itemChanged, this, &TfmBudget::cellEdited);
    connect(grBudget, &QTableWidget::currentCellChanged, this, &TfmBudget::updateButtons);
    connect(btFillFromLastYear, &QPushButton::clicked, this, &TfmBudget::fillFromLastYear);
    connect(btCopyPreviousMonth, &QPushButton::clicked, this, &TfmBudget::copyPreviousMonth);
    connect(btSameEveryMonth, &QPushButton::clicked, this, &TfmBudget::sameEveryMonth);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);

    Reload();
    for (std::size_t row = 0; row < FRows.size(); ++row)
        if (FRows[row].Kind == TRowKind::Category) {
            // The first category row is made current because headings and totals can't be edited;
            // a month outside 1 to 12 is clamped, so month 0 opens on January.
            grBudget->setCurrentCell(int(row), std::clamp(month, 1, 12));
            break;
        }
    // Typing goes into the plans, not into the year.
    grBudget->setFocus();
    resize(1100, 560);
}

TfmBudget::~TfmBudget() = default;

QString TfmBudget::text(int id) const { return FDm.Text(id); }

int TfmBudget::Year() const { return seYear->value(); }

void TfmBudget::SetYear(int year) { seYear->setValue(year); }

// Column 0 (the name) and column 13 (the year) give 0; columns 1 to 12 give their month.
int TfmBudget::CurrentMonth() const
{
    const int column = grBudget->currentColumn();
    return column >= 1 && column <= 12 ? column : 0;
}

int TfmBudget::CategoryRow(int categoryId) const
{
    for (std::size_t row = 0; row < FRows.size(); ++row)
        if (FRows[row].Kind == TRowKind::Category && FRows[row].CategoryId == categoryId)
            return int(row);
    return -1;
}

// The current cell is kept across the rebuild when its row still exists; a new year can have fewer
// rows, and then no cell is made current.
void TfmBudget::Reload()
{
    const int row = grBudget->currentRow();
    const int column = grBudget->currentColumn();
    buildRows();
    fillCells();
    if (row >= 0 && row < grBudget->rowCount())
        grBudget->setCurrentCell(row, column);
    updateButtons();
}

// Expenses come first, then income; any category type other than income falls under expenses. A
// type with no categories gets neither a heading nor a total. Groups rely on the sort in readYear
// keeping a group's lines next to each other. For Food/Bread, Food/Milk and an ungrouped Rent, the
// expense rows are Heading, Food heading, Bread, Milk, Food total, Rent, expense total.
void TfmBudget::buildRows()
{
    const TYearLines year = readYear(FDm, Year());
    FRows.clear();
    for (int type : { ctpExpense, ctpIncome }) {
        std::vector<const TBudgetLine *> ofType;
        for (const TBudgetLine &line : year.Categories)
            if ((line.CategoryType == ctpIncome) == (type == ctpIncome))
                ofType.push_back(&line);
        if (ofType.empty())
            continue;
        FRows.push_back(
            { TRowKind::Heading, 0, text(type == ctpIncome ? idIncome : idExpense), {}, {} });
        for (std::size_t i = 0; i < ofType.size(); ++i) {
            const TBudgetLine &line = *ofType[i];
            const bool groupStarts = i == 0 || ofType[i - 1]->GroupName != line.GroupName;
            if (groupStarts && !line.GroupName.isEmpty())
                FRows.push_back({ TRowKind::GroupHeading, 0, line.GroupName, line.GroupName, {} });
            FRows.push_back({ TRowKind::Category, line.CategoryId, line.CategoryName,
                line.GroupName, year.Plans.at(line.CategoryId) });
            const bool groupEnds
                = i + 1 == ofType.size() || ofType[i + 1]->GroupName != line.GroupName;
            if (groupEnds && !line.GroupName.isEmpty())
                FRows.push_back({ TRowKind::GroupTotal, 0,
                    FormatText(text(idGroupTotal), { line.GroupName }), line.GroupName, {} });
        }
        FRows.push_back({ TRowKind::TypeTotal, 0,
            text(type == ctpIncome ? idTotalIncome : idTotalExpenses), {}, {} });
    }
}

// While FFilling is set, cellEdited ignores itemChanged, so filling the cells is never taken for
// an edit.
void TfmBudget::fillCells()
{
    FFilling = true;
    grBudget->clearContents();
    grBudget->setRowCount(int(FRows.size()));
    QFont bold = grBudget->font();
    bold.setBold(true);
    const QColor totalsBack = palette().color(QPalette::AlternateBase);
    // Sums of the group and of the type, per month and for the year.
    using TSums = std::array<std::optional<double>, 13>;
    // Index 0 to 11 holds January to December and index 12 the year. Sums stay unset until some
    // amount is added, so a column with no plans shows blank instead of 0.00. For Bread with
    // January 10 and Milk with January 5, no February plans, the group shows 15 in January, blank
    // in February and 15 for the year.
    TSums groupSums {};
    TSums typeSums {};
    QString group;
    auto add = [](std::optional<double> &sum, std::optional<double> amount) {
        if (amount)
            sum = sum.value_or(0) + *amount;
    };
    for (int row = 0; row < int(FRows.size()); ++row) {
        const TRow &line = FRows[row];
        TSums amounts {};
        switch (line.Kind) {
        case TRowKind::Heading:
            // A new type starts both sums again, so expense totals never run into income.
            typeSums = {};
            groupSums = {};
            break;
        case TRowKind::GroupHeading:
            break;
        case TRowKind::Category:
            // A category in a different group from the one before starts the group sum again;
            // ungrouped categories share the empty group name.
            if (line.Group != group)
                groupSums = {};
            group = line.Group;
            for (int m = 0; m < 12; ++m) {
                amounts[m] = line.Plans[m];
                add(amounts[12], line.Plans[m]);
            }
            for (int column = 0; column < 13; ++column) {
                add(groupSums[column], amounts[column]);
                add(typeSums[column], amounts[column]);
            }
            break;
        case TRowKind::GroupTotal:
            amounts = groupSums;
            break;
        case TRowKind::TypeTotal:
            amounts = typeSums;
            break;
        }
        const bool total = line.Kind == TRowKind::GroupTotal || line.Kind == TRowKind::TypeTotal;
        auto *name = new QTableWidgetItem(line.Name);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (line.Kind == TRowKind::GroupHeading) {
            QFont italic = bold;
            italic.setItalic(true);
            name->setFont(italic);
        } else if (line.Kind != TRowKind::Category) {
            name->setFont(bold);
        }
        if (total)
            name->setBackground(totalsBack);
        grBudget->setItem(row, kNameColumn, name);
        for (int column = 1; column <= kYearColumn; ++column) {
            // Column 1 reads amounts[0], January, and column 13 reads amounts[12], the year.
            const std::optional<double> &amount = amounts[column - 1];
            auto *cell = new QTableWidgetItem(amountText(amount));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (amount)
                cell->setData(kAmountRole, *amount);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            const bool month = line.Kind == TRowKind::Category && column <= 12;
            if (month)
                flags |= Qt::ItemIsEditable;
            // A month's own plan stands out from the every-month plan.
            if (month ? HasMonthOverride(FDm, line.CategoryId, Year(), column)
                      : line.Kind != TRowKind::Category)
                cell->setFont(bold);
            if (total)
                cell->setBackground(totalsBack);
            cell->setFlags(flags);
            grBudget->setItem(row, column, cell);
        }
    }
    FFilling = false;
}

// Copying the previous month works on a whole month, so any month column enables it, even on a
// heading or total row; the same plan for every month needs a category row.
void TfmBudget::updateButtons()
{
    const int row = grBudget->currentRow();
    const bool onCategory
        = row >= 0 && row < int(FRows.size()) && FRows[row].Kind == TRowKind::Category;
    btCopyPreviousMonth->setEnabled(CurrentMonth() > 0);
    btSameEveryMonth->setEnabled(onCategory && CurrentMonth() > 0);
}

// The column of the edited item is its month.
void TfmBudget::cellEdited(QTableWidgetItem *item)
{
    if (FFilling || !item)
        return;
    const int row = item->row();
    const int month = item->column();
    if (row < 0 || row >= int(FRows.size()) || FRows[row].Kind != TRowKind::Category || month < 1
        || month > 12)
        return;
    const int category = FRows[row].CategoryId;
    const QVariant amount = item->data(kAmountRole);
    if (!amount.isValid()) {
        // Typing the amount that the month already gets from the every-month plan stores nothing.
        // For example, with an every-month plan of 100, typing 100 into March with no March plan
        // of its own changes nothing, while typing 120 stores 120 for March.
        SetMonthPlan(FDm, category, Year(), month, std::nullopt);
    } else if (HasMonthOverride(FDm, category, Year(), month)
        || PlannedAmount(FDm, category, Year(), month) != amount.toDouble()) {
        // The every-month plan typed again stays the every-month plan.
        SetMonthPlan(FDm, category, Year(), month, amount.toDouble());
    }
    // Reloading inside the item's own signal would delete it under the view.
    QMetaObject::invokeMethod(this, &TfmBudget::Reload, Qt::QueuedConnection);
}

// Only selected month cells that have a plan of their own are cleared; the grid is reloaded only
// when at least one was.
void TfmBudget::clearSelectedOverrides()
{
    bool changed = false;
    for (const QTableWidgetItem *item : grBudget->selectedItems()) {
        const int row = item->row();
        const int month = item->column();
        if (FRows[row].Kind != TRowKind::Category || month < 1 || month > 12
            || !HasMonthOverride(FDm, FRows[row].CategoryId, Year(), month))
            continue;
        SetMonthPlan(FDm, FRows[row].CategoryId, Year(), month, std::nullopt);
        changed = true;
    }
    if (changed)
        Reload();
}

bool TfmBudget::eventFilter(QObject *watched, QEvent *event)
{
    // Delete takes back the months' own plans: the every-month plan applies again.
    // An open editor gets its keys itself, not through the grid.
    if (watched == grBudget && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            // Returning true consumes the key, so the grid does not open an editor for it.
            clearSelectedOverrides();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Nothing changes unless the user confirms; the question names the shown year and the year before
// it.
void TfmBudget::fillFromLastYear()
{
    const QString year = QString::number(Year());
    const QString last = QString::number(Year() - 1);
    if (ShowMessageBox(FormatText(text(idAskFillFromLastYear), { year, last }),
            MessageBoxFlags::IconQuestion | MessageBoxFlags::YesNo)
        != MessageBoxResult::Yes)
        return;
    FillPlansFromLastYearsActuals(FDm, Year());
    Reload();
}

// The change covers every category of the current month, not only the current row.
void TfmBudget::copyPreviousMonth()
{
    if (CurrentMonth() == 0)
        return;
    CopyPlansFromPreviousMonth(FDm, Year(), CurrentMonth());
    Reload();
}

void TfmBudget::sameEveryMonth()
{
    const int row = grBudget->currentRow();
    if (row < 0 || row >= int(FRows.size()) || FRows[row].Kind != TRowKind::Category
        || CurrentMonth() == 0)
        return;
    MakePlanEveryMonth(FDm, FRows[row].CategoryId, Year(), CurrentMonth());
    Reload();
}

QString TfmBudget::ChooseExportFile(const QString &suggested)
{
    return ChooseCsvFile(this, suggested, QStringLiteral("CSV"));
}

void TfmBudget::exportCsv(int month)
{
    // The suggested name is the report title, a space, the period text and .csv, where month 0
    // means the whole year. The file chooser is called through the virtual ChooseExportFile, so a
    // derived class can supply the path.
    RunCsvExport(
        FDm,
        text(idReportTitle) + QLatin1Char(' ') + BudgetPeriodText(Year(), month)
            + QStringLiteral(".csv"),
        [this](const QString &suggested) { return ChooseExportFile(suggested); },
        [this, month](
            const QString &chosen) { ExportBudgetAgainstActual(FDm, chosen, Year(), month); });
}
