// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/category_budget_columns.h"

#include "base/utilities.h"
#include "data/category_budgets.h"
#include "data/data_module.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/data_grid.h"
#include "ui/widgets/totals_figures.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

// These are the field names of the categories data set that this code reads.
const QString kBudget = QStringLiteral("budget");
const QString kSpent = QStringLiteral("spent");
const QString kLeft = QStringLiteral("budgetleft");
const QString kCatId = QStringLiteral("catid");
// These are ids of the data module's texts.
constexpr int kGroupLineText = 30404;
constexpr int kNoGroupText = 30405;
constexpr int kBudgetHintText = 30406;
constexpr int kBudgetLeftCaption = 30403;

// used is spent divided by planned. Above kBudgetRedShare the colour is red, from
// kBudgetAmberShare up to it amber, and below that green.
QColor barColor(double used)
{
    if (used > kBudgetRedShare)
        return QColor(0xE5, 0x73, 0x73); // red
    if (used >= kBudgetAmberShare)
        return QColor(0xF2, 0xB8, 0x4B); // amber
    return QColor(0x8B, 0xC3, 0x4A); // green
}

// Draws the grid's own cell, with a bar beneath the text of the Left column
// as long as the row has a plan: its length the share of the plan used.
class TBudgetBarDelegate : public QStyledItemDelegate {
public:
    // cells is the grid's previous delegate and still paints the cell. This delegate only adds the
    // bar and belongs to the grid.
    TBudgetBarDelegate(TDataGrid *grid, QAbstractItemDelegate *cells)
        : QStyledItemDelegate(grid)
        , FGrid(grid)
        , FCells(cells)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        FCells->paint(painter, option, index);
        TDataSet *data = FGrid->DataSet();
        const int budget = data->FieldIndex(kBudget);
        const int spent = data->FieldIndex(kSpent);
        const QVariant plan = data->ValueAt(index.row(), budget);
        // A row whose budget is null has no plan, so it gets no bar.
        if (plan.isNull())
            return;
        const double planned = plan.toDouble();
        const double actual = data->ValueAt(index.row(), spent).toDouble();
        // With planned 200 and spent 150, used is 0.75. A negative spent gives 0. A zero plan with
        // spending gives 2, which counts as overspent, and a zero plan with nothing spent gives 0.
        const double used = planned > 0 ? std::max(0.0, actual / planned) : (actual > 0 ? 2 : 0);
        // A thin strip along the cell's foot, clear of the figures.
        const QRect area = option.rect.adjusted(3, option.rect.height() - 4, -3, -1);
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0, 0, 0, 28));
        painter->drawRoundedRect(area, 2, 2);
        QRect filled = area;
        // The fill is capped at the full strip. For example, width 100 with used 0.75 gives 75,
        // and used 2 gives 100.
        filled.setWidth(static_cast<int>(std::lround(area.width() * std::min(used, 1.0))));
        // In right-to-left layouts the bar grows from the right edge.
        if (layoutDirectionOf() == Qt::RightToLeft)
            filled.moveRight(area.right());
        // Receiving more than an income plan is no warning.
        const bool income
            = data->ValueAt(index.row(), data->FieldIndex(QStringLiteral("ctypeid"))).toInt()
            == ctpIncome;
        // Income rows are coloured as if nothing had been used.
        painter->setBrush(barColor(income ? 0 : used));
        // A zero-width fill is skipped, and the grey track alone is shown.
        if (filled.width() > 0)
            painter->drawRoundedRect(filled, 2, 2);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The size comes from the inner delegate, and the bar is drawn inside that size.
        return FCells->sizeHint(option, index);
    }

private:
    Qt::LayoutDirection layoutDirectionOf() const { return FGrid->layoutDirection(); }

    TDataGrid *FGrid;
    QAbstractItemDelegate *FCells;
};

// The number box over the Budget cell while it is edited. Enter or leaving
// the box keeps the amount, Escape drops it.
class TBudgetEditor : public QObject {
public:
    TBudgetEditor(Tdm &dm, TDataGrid *grid, std::function<void()> changed)
        : QObject(grid)
        , FDm(dm)
        , FGrid(grid)
        , FChanged(std::move(changed))
    {
        setObjectName(QStringLiteral("CategoryBudgetEditor"));
    }

    // Open fails, and returns false, if a box is already open, if the Budget column is hidden, if
    // the data set is inactive or empty, if there is no connection, or if the current row's
    // category is not found.
    bool Open()
    {
        TDataSet *data = FGrid->DataSet();
        const int column = FGrid->ColumnOfField(kBudget);
        if (FBox || column < 0 || !data->Active() || data->IsEmpty() || !FDm.CheckConnection())
            return false;
        const int row = data->RecNo();
        FCatId = data->FieldByName(kCatId)->AsInteger();
        if (FCatId <= 0 || !FDm.GetCategoryById(0, FCatId))
            return false;
        // The month is fixed when the box opens, so close writes to that month even if the shown
        // period changes meanwhile.
        FYear = YearOf(FDm.FromDate);
        FMonth = MonthOf(FDm.FromDate);
        const QModelIndex index = FGrid->model()->index(row, column);
        FGrid->scrollTo(index);
        FBox = new TCalcEdit(FGrid->viewport());
        FBox->setObjectName(QStringLiteral("edCategoryBudget"));
        // The upper limit is 999999999.
        FBox->setRange(0, 999999999);
        const QVariant plan = data->ValueAt(row, data->FieldIndex(kBudget));
        // The box writes 0.00 for an empty text on Enter: whether the user
        // left it empty is read from the edits.
        FEmpty = plan.isNull();
        // A null plan shows an empty box instead of 0.00, so leaving it unchanged keeps "no plan".
        if (FEmpty)
            FBox->clear();
        else
            FBox->setValue(plan.toDouble());
        // FEmpty follows each edit, so a text cleared to blanks means no plan.
        connect(FBox, &QLineEdit::textEdited, this,
            [this](const QString &text) { FEmpty = text.trimmed().isEmpty(); });
        // The box covers the cell, placed in the viewport coordinates that visualRect returns.
        FBox->setGeometry(FGrid->visualRect(index));
        FBox->installEventFilter(this);
        connect(FBox, &TCalcEdit::enterPressed, this, [this] { close(true); });
        FBox->show();
        FBox->setFocus();
        FBox->selectAll();
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FBox) {
            // While the calculator is open, Escape is left to the box, and the edit stays open.
            if (event->type() == QEvent::KeyPress
                && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
                && !FBox->isCalculatorOpen()) {
                close(false);
                return true;
            }
            // Leaving the box for another window's control keeps the amount;
            // the calculator's drop-down is part of the box.
            if (event->type() == QEvent::FocusOut && !FBox->isCalculatorOpen())
                QMetaObject::invokeMethod(
                    this, [this] { close(true); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void close(bool keep)
    {
        // FBox is cleared first, so a second call, such as Enter followed by a queued FocusOut,
        // returns here.
        if (!FBox)
            return;
        QPointer<TCalcEdit> box = FBox;
        FBox = nullptr;
        // Both values are read before the box is hidden and handed to deleteLater.
        const bool empty = FEmpty;
        const double amount = box->value();
        // The filter is removed before focus moves to the grid, so the FocusOut this causes cannot
        // call close again.
        box->removeEventFilter(this);
        box->setObjectName(QString());
        box->hide();
        box->deleteLater();
        FGrid->setFocus();
        if (!keep)
            return;
        const std::optional<double> before = PlannedAmount(FDm, FCatId, FYear, FMonth);
        const std::optional<double> wanted = empty ? std::nullopt : std::optional<double>(amount);
        // The write is skipped when nothing changed. An example is 100 kept as 100, or empty kept
        // as empty when the month has no override. Empty with an override still writes with no
        // amount.
        if (before == wanted && (wanted || !HasMonthOverride(FDm, FCatId, FYear, FMonth)))
            return;
        SetShownMonthPlan(FDm, FCatId, FYear, FMonth, wanted);
        if (FChanged)
            FChanged();
    }

    Tdm &FDm;
    TDataGrid *FGrid;
    std::function<void()> FChanged;
    QPointer<TCalcEdit> FBox;
    bool FEmpty = false;
    int FCatId = 0;
    int FYear = 0;
    int FMonth = 0;
};

// F2 on the grid edits the Budget cell.
class TBudgetKeys : public QObject {
public:
    TBudgetKeys(TDataGrid *grid, TBudgetEditor *editor)
        : QObject(grid)
        , FEditor(editor)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only a plain F2 counts. It is consumed only when the editor really opened, and otherwise
        // it passes on to the grid.
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier)
            return FEditor->Open();
        return false;
    }

private:
    TBudgetEditor *FEditor;
};

// Per group: the plans of its expense categories that have one, what they
// spent and what is left; only groups with such a plan are named.
QString groupTotalsText(Tdm &dm, TDataSet &data)
{
    struct TSums {
        double Budget = 0, Spent = 0;
    };
    // Groups are keyed by the lowercase name, so "Food" and "food" add up together, and order
    // keeps the first spelling seen.
    QMap<QString, TSums> groups;
    QStringList order;
    const int budget = data.FieldIndex(kBudget);
    const int spent = data.FieldIndex(kSpent);
    const int group = data.FieldIndex(QStringLiteral("groupname"));
    const int type = data.FieldIndex(QStringLiteral("ctypeid"));
    // If any needed field is missing, the text is empty, and refresh then hides the line.
    if (budget < 0 || spent < 0 || group < 0 || type < 0)
        return QString();
    for (int row = 0; row < data.RecordCount(); ++row) {
        const QVariant plan = data.ValueAt(row, budget);
        // Only expense rows that have a plan are counted. Income and unplanned rows are left out.
        if (plan.isNull() || data.ValueAt(row, type).toInt() != ctpExpense)
            continue;
        QString name = data.ValueAt(row, group).toString().trimmed();
        // A blank group name is shown under kNoGroupText.
        if (name.isEmpty())
            name = dm.Text(kNoGroupText);
        if (!groups.contains(name.toLower()))
            order << name;
        TSums &sums = groups[name.toLower()];
        sums.Budget += plan.toDouble();
        sums.Spent += data.ValueAt(row, spent).toDouble();
    }
    SortCategoryNames(order);
    QStringList parts;
    for (const QString &name : order) {
        const TSums &sums = groups[name.toLower()];
        // kGroupLineText gets the name, the plan, the spending and what is left. For example, plan
        // 300 and spent 120 show 180 left.
        parts << FormatText(dm.Text(kGroupLineText),
            { name, FormatTotal(sums.Budget), FormatTotal(sums.Spent),
                FormatTotal(sums.Budget - sums.Spent) });
    }
    // The groups are joined on one line, five spaces apart.
    return parts.join(QStringLiteral("     "));
}

} // namespace

QWidget *InstallCategoryBudgets(
    Tdm &dm, TDataGrid *grid, std::function<void()> planChanged, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("paCategoriesGrid"));
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The grid moves into the returned holder, and the caller places the holder where the grid
    // was.
    grid->setParent(holder);
    layout->addWidget(grid, 1);
    auto *line = new QLabel(holder);
    line->setObjectName(QStringLiteral("laBudgetGroups"));
    line->setWordWrap(true);
    line->setContentsMargins(4, 0, 4, 2);
    line->hide();
    layout->addWidget(line);

    // The editor and the key filter both have the grid as parent, so they live exactly as long as
    // the grid.
    auto *editor = new TBudgetEditor(dm, grid, std::move(planChanged));
    grid->installEventFilter(new TBudgetKeys(grid, editor));
    QObject::connect(grid, &TDataGrid::DataRowDoubleClicked, editor, [grid, editor](int) {
        // A double click opens the editor only when the current cell is in the Budget column.
        if (grid->FieldNameOfColumn(grid->currentIndex().column()) == kBudget)
            editor->Open();
    });

    TDataSet *data = grid->DataSet();
    // The captured dm is a reference, so the data module must outlive the grid's signals.
    auto refresh = [&dm, grid, line, data] {
        const int left = grid->ColumnOfField(kLeft);
        // The column is looked up on each refresh, because a reset can move it. The type check
        // stops one bar delegate from wrapping another.
        if (left >= 0 && !dynamic_cast<TBudgetBarDelegate *>(grid->itemDelegateForColumn(left)))
            grid->setItemDelegateForColumn(
                left, new TBudgetBarDelegate(grid, grid->itemDelegate()));
        // An inactive data set gives an empty text, which hides the line.
        const QString text = data->Active() ? groupTotalsText(dm, *data) : QString();
        line->setText(text);
        line->setVisible(!text.isEmpty());
        grid->setToolTip(dm.Text(kBudgetHintText));
    };
    // The line is the receiver, so the refreshes stop once it is destroyed.
    QObject::connect(data, &TDataSet::layoutReset, line, refresh);
    QObject::connect(data, &TDataSet::rowChanged, line, refresh);
    // The first call sets the delegate and the line for the data already loaded.
    refresh();
    return holder;
}

TBudgetLeftPanel::TBudgetLeftPanel(QWidget *parent)
    : QWidget(parent)
    , laBudgetLeftCaption(new QLabel(this))
    , laBudgetLeft(new QLabel(this))
{
    setObjectName(QStringLiteral("paBudgetLeft"));
    laBudgetLeftCaption->setObjectName(QStringLiteral("laBudgetLeftCaption"));
    laBudgetLeft->setObjectName(QStringLiteral("laBudgetLeft"));
    laBudgetLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    grid->setColumnStretch(0, 1);
    grid->addWidget(laBudgetLeftCaption, 0, 0);
    grid->addWidget(laBudgetLeft, 0, 1);
    // The panel stays hidden until ShowBudgetLeft finds an amount.
    hide();
}

void TBudgetLeftPanel::ShowBudgetLeft(Tdm &dm)
{
    // Without a connection, or when ExpensePlanLeft returns nothing, the panel is hidden.
    const std::optional<double> left = dm.CheckConnection()
        ? ExpensePlanLeft(dm, YearOf(dm.FromDate), MonthOf(dm.FromDate))
        : std::nullopt;
    setVisible(left.has_value());
    if (!left)
        return;
    laBudgetLeftCaption->setText(dm.Text(kBudgetLeftCaption));
    laBudgetLeft->setText(FormatTotal(*left));
    // Overspent shows in red, as a negative total does.
    QPalette palette = laBudgetLeft->palette();
    // A negative amount turns red. Any other amount takes the application's text colour, which
    // also clears an earlier red.
    palette.setColor(QPalette::WindowText,
        *left < 0 ? QColor(Qt::red) : QApplication::palette().color(QPalette::WindowText));
    laBudgetLeft->setPalette(palette);
}
