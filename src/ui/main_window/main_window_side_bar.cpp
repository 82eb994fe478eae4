// SPDX-License-Identifier: GPL-3.0-or-later
// The side bar of the main window: calendar, help panel, the quick-add and
// add-recurring sheets and the totals panels; the quick-add commands.
#include "base/settings_store.h"
#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/data_module.h"
#include "ui/main_window/category_budget_columns.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_text_ids.h"
#include "ui/widgets/calc_edit.h"
#include "ui/widgets/category_combo_box.h"
#include "ui/widgets/data_grid.h"
#include "ui/widgets/date_box.h"
#include "ui/widgets/notes_edit.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fixed width of the side bar in pixels; every panel stacked in its column gets this width.
constexpr int kSideBarWidth = 237;
constexpr int kHelpPanelHeight = 40;
constexpr int kAddPanelHeight = 224;
// Settings key under which hideHelpPanel stores 1 once the user closes the help panel.
const QString kHideHelpPanelKey = QStringLiteral("fmMain\\HideHelpPanel");

// The tag of a type button: the category list it shows.
const char *const kTagProperty = "tag";

// Creates a widget owned by its Qt parent and gives it an object name, so it can be found later by
// name.
template <typename TWidget> TWidget *named(QWidget *parent, const char *name)
{
    auto *widget = new TWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// Builds the side bar column from top to bottom: calendar, help panel, the add panel, the actual
// and expected totals, the budget-left panel and the running total. The order of the addWidget
// calls is the order on screen. The stretch at the end pushes all panels to the top.
QWidget *TfmMain::buildSideBar()
{
    paSideBar = named<QWidget>(this, "paSideBar");
    paSideBar->setFixedWidth(kSideBarWidth);
    auto *column = new QVBoxLayout(paSideBar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);

    // The calendar's selection, click, double-click and page-change signals each go to their own
    // handler on the main window.
    mcActivityCalendar = named<QCalendarWidget>(paSideBar, "mcActivityCalendar");
    mcActivityCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mcActivityCalendar->setGridVisible(false);
    // The week starts on the day that the default locale uses.
    mcActivityCalendar->setFirstDayOfWeek(QLocale().firstDayOfWeek());
    connect(mcActivityCalendar, &QCalendarWidget::selectionChanged, this,
        &TfmMain::calendarSelectionChanged);
    connect(mcActivityCalendar, &QCalendarWidget::clicked, this, &TfmMain::calendarClick);
    connect(mcActivityCalendar, &QCalendarWidget::activated, this, &TfmMain::calendarDoubleClick);
    connect(mcActivityCalendar, &QCalendarWidget::currentPageChanged, this,
        &TfmMain::calendarPageChanged);
    column->addWidget(mcActivityCalendar);

    // buildHelpPanel parents its panel to paSideBar, so it must run after paSideBar has been
    // created above.
    column->addWidget(buildHelpPanel());

    // pcAdd must exist before the two sheet builders run, because they use it as the parent. Page
    // 0 is the quick-add sheet and page 1 is the add-recurring sheet, following the order of
    // addWidget.
    pcAdd = named<QStackedWidget>(paSideBar, "pcAdd");
    pcAdd->setFixedHeight(kAddPanelHeight);
    tsAddTransaction = buildQuickAddSheet();
    tsAddSchedule = buildAddScheduleSheet();
    pcAdd->addWidget(tsAddTransaction);
    pcAdd->addWidget(tsAddSchedule);
    column->addWidget(pcAdd);

    column->addWidget(FTotals->ActualTotals());
    column->addWidget(FTotals->ExpectedTotals());
    column->addWidget(new TBudgetLeftPanel(paSideBar));
    column->addWidget(FTotals->RunningTotal());
    column->addStretch(1);
    return paSideBar;
}

// Builds a fixed-height row with a wide help button and a small close button pinned to the top.
// Closing goes through hideHelpPanel, which also remembers the choice.
QWidget *TfmMain::buildHelpPanel()
{
    paHelp = named<QWidget>(paSideBar, "paHelp");
    paHelp->setFixedHeight(kHelpPanelHeight);
    auto *row = new QHBoxLayout(paHelp);
    row->setContentsMargins(4, 4, 2, 4);
    BitBtn2 = named<QPushButton>(paHelp, "BitBtn2");
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    bindText(MainText::OpenOnlineHelp, BitBtn2);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmMain::OnlineHelp);
    sbClose = named<QToolButton>(paHelp, "sbClose");
    sbClose->setText(QStringLiteral("x"));
    sbClose->setAutoRaise(true);
    // A tool button has no text binding overload, so the translated text is set as its tooltip
    // through a lambda instead of as its caption.
    bindText(MainText::HideHelpPanel, [this](const QString &text) { sbClose->setToolTip(text); });
    connect(sbClose, &QToolButton::clicked, this, &TfmMain::hideHelpPanel);
    row->addWidget(BitBtn2, 1);
    row->addWidget(sbClose, 0, Qt::AlignTop);
    return paHelp;
}

// Builds the quick-add form as a two-column grid. Row 0 holds the type radio buttons across both
// columns. Below them are date, category, notes and amount, each with its label on the left, and
// the add button sits in the last row.
QWidget *TfmMain::buildQuickAddSheet()
{
    using namespace MainText;
    auto *sheet = named<QWidget>(pcAdd, "tsAddTransaction");
    auto *grid = new QGridLayout(sheet);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);

    auto *types = new QHBoxLayout;
    types->setSpacing(6);
    rbOutFlow = named<QRadioButton>(sheet, "rbOutFlow");
    rbInFlow = named<QRadioButton>(sheet, "rbInFlow");
    rbRefund = named<QRadioButton>(sheet, "rbRefund");
    const std::pair<QRadioButton *, int> buttons[]
        = { { rbOutFlow, Expense }, { rbInFlow, Income }, { rbRefund, Refund } };
    // Each radio button gets its text bound, and only the toggle to checked calls
    // typeButtonClicked. Without that check, the button being unchecked would reload the list a
    // second time.
    for (const auto &[button, textId] : buttons) {
        bindText(textId, button);
        types->addWidget(button);
        connect(button, &QRadioButton::toggled, this, [this, button](bool checked) {
            if (checked)
                typeButtonClicked(button);
        });
    }
    rbOutFlow->setProperty(kTagProperty, ctpExpense);
    rbInFlow->setProperty(kTagProperty, ctpIncome);
    // A refund uses the expense category list, just as an expense does, so the two buttons share
    // the same tag.
    rbRefund->setProperty(kTagProperty, ctpExpense);
    types->addStretch();
    grid->addLayout(types, 0, 0, 1, 2);

    // Makes a label whose text follows language switches. When colon is true, a colon is added to
    // the translated text, so "Date" is shown as "Date:".
    auto label = [&](const char *name, int textId, bool colon) {
        auto *caption = named<QLabel>(sheet, name);
        bindText(textId, [caption, colon](const QString &text) {
            caption->setText(colon ? text + QLatin1Char(':') : text);
        });
        return caption;
    };
    laDate = label("laDate", Date, true);
    edDate = named<TDateBox>(sheet, "edDate");
    laSecond = label("laSecond", Category, true);
    cbCategory = named<TCategoryComboBox>(sheet, "cbCategory");
    cbCategory->SetItemHeight(15);
    cbCategory->setMaxVisibleItems(12);
    cbCategory->SetDropDownOnTyping(true);
    connect(cbCategory, &TCategoryComboBox::addNewRequested, this, &TfmMain::cbCategoryAddNew);
    connect(cbCategory, &TCategoryComboBox::categoryChosen, this, &TfmMain::cbCategoryChosen);
    laNotes = label("laNotes", Notes, true);
    edNotes = named<TNotesEdit>(sheet, "edNotes");
    edNotes->setMaxLength(200);
    edNotes->setTabChangesFocus(true);
    laAmount = label("laAmount", Amount, false);
    edAmount = named<TCalcEdit>(sheet, "edAmount");
    edAmount->setDecimals(2);
    edAmount->setValue(0);
    // Pressing Enter in the amount field adds the transaction, through edAmountEnter.
    connect(edAmount, &TCalcEdit::enterPressed, this, &TfmMain::edAmountEnter);
    btAddTransaction = named<QPushButton>(sheet, "btAddTransaction");
    bindText(MainText::AddTransaction, btAddTransaction);
    connect(btAddTransaction, &QPushButton::clicked, this, &TfmMain::btAddTransactionClick);

    grid->addWidget(laDate, 1, 0);
    grid->addWidget(edDate, 1, 1);
    grid->addWidget(laSecond, 2, 0);
    grid->addWidget(cbCategory, 2, 1);
    grid->addWidget(laNotes, 3, 0, Qt::AlignTop);
    grid->addWidget(edNotes, 3, 1);
    grid->addWidget(laAmount, 4, 0);
    grid->addWidget(edAmount, 4, 1);
    grid->addWidget(btAddTransaction, 5, 1);
    // Only the notes row and the field column grow, so any extra height of the fixed-height sheet
    // goes to the notes editor.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    return sheet;
}

// Builds the recurring sheet: read-only help text with no frame or background fill, above a button
// that opens the new-recurring command.
QWidget *TfmMain::buildAddScheduleSheet()
{
    auto *sheet = named<QWidget>(pcAdd, "tsAddSchedule");
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(4, 4, 4, 4);
    Memo1 = named<QPlainTextEdit>(sheet, "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->viewport()->setAutoFillBackground(false);
    bindText(MainText::RecurringHelp, [this](const QString &text) { Memo1->setPlainText(text); });
    btAddSchedule = named<QPushButton>(sheet, "btAddSchedule");
    bindText(MainText::AddRecurring, btAddSchedule);
    connect(btAddSchedule, &QPushButton::clicked, this, &TfmMain::NewRecurring);
    column->addWidget(Memo1, 1);
    column->addWidget(btAddSchedule);
    return sheet;
}

// The panel is always hidden for this session. The choice is kept only when Storage returns a
// store, and it is saved as the integer 1 under kHideHelpPanelKey.
void TfmMain::hideHelpPanel()
{
    paHelp->hide();
    if (TSettingsStore *store = Storage())
        store->WriteInteger(kHideHelpPanelKey, 1);
}

// ---- Quick add -------------------------------------------------------------

int TfmMain::SelectedTransactionType() const
{
    // Income and refund are checked explicitly; any other state, including no button checked,
    // counts as an expense.
    if (rbInFlow->isChecked())
        return ttIncome;
    if (rbRefund->isChecked())
        return ttRefund;
    return ttExpense;
}

// Clicking a button that is already checked reloads its list. Otherwise the button is checked, and
// the resulting toggled signal reaches typeButtonClicked through the connection made in
// buildQuickAddSheet.
void TfmMain::rbClicked(QRadioButton *button)
{
    if (button->isChecked())
        typeButtonClicked(button);
    else
        button->setChecked(true);
}

// Reloads the category box with the list for the button's tag. It only picks an item when LoadList
// left nothing selected and the list is not empty. Then, for the same list, it restores the
// previous index, and for a different list it picks the first item. For example, with index 3 and
// five items, it keeps 3 on the same list and picks 0 on a switch. With a previous index of -1 on
// the same list, nothing is selected.
void TfmMain::typeButtonClicked(QRadioButton *button)
{
    const int tag = button->property(kTagProperty).toInt();
    const bool sameList = tag == cbCategory->CategoryType();
    const int before = cbCategory->currentIndex();
    cbCategory->LoadList(FDm.GetCategoryList(tag), tag);
    if (cbCategory->count() == 0 || cbCategory->currentIndex() >= 0)
        return;
    const int wanted = sameList ? before : 0;
    if (wanted >= 0 && wanted < cbCategory->count())
        cbCategory->setCurrentIndex(wanted);
}

void TfmMain::btAddTransactionClick()
{
    // If there is no connection, the method first tries to open a budget file and checks again. It
    // returns quietly if there is still no connection.
    if (!FDm.CheckConnection()) {
        EnsureBudgetFileOpen();
        if (!FDm.CheckConnection())
            return;
    }
    if (!ConfirmAmount(edAmount->value(), Text(MainText::AmountNotSet)))
        return;
    // Clears the grid selection before adding, so the locate in ChangeViewForTransaction leaves
    // only the new row selected.
    grTransactions->clearSelection();
    TTransaction t;
    // The category is passed as the combo's current index, and the type comes from the radio
    // buttons.
    FDm.AssignTransaction(&t, DateTimeFromQDate(edDate->date()), SelectedTransactionType(),
        cbCategory->currentIndex(), edAmount->value(), edNotes->notes());
    AddTransaction(t);
}

void TfmMain::edAmountEnter()
{
    // The add runs through the button's own click handler. Focus then goes back to the category
    // box so the next entry can begin at once.
    btAddTransaction->click();
    cbCategory->setFocus();
}

bool TfmMain::ConfirmAmount(double aValue, const QString &aLabel, const QString &aTitle)
{
    // The test is an exact comparison with zero, so any nonzero amount, even 0.001, passes without
    // a question. Only a zero amount asks, and only a Yes answer continues.
    if (aValue != 0)
        return true;
    const int flags
        = MessageBoxFlags::YesNo | MessageBoxFlags::IconWarning | MessageBoxFlags::DefaultButton2;
    return ShowMessageBox(aLabel, flags, aTitle) == MessageBoxResult::Yes;
}

bool TfmMain::AddTransaction(TTransaction &t)
{
    // A result of 0 or less counts as a failure. The fields keep their contents so the entry can
    // be tried again.
    if (FDm.AddTransactionToDB(&t) <= 0)
        return false;
    // After a successful add, only the amount and notes are cleared; the date, type and category
    // stay for the next entry.
    edAmount->setValue(0);
    edNotes->clear();
    ChangeViewForTransaction(t);
    return true;
}

// The new category is added to the list that matches the type selected in the quick-add sheet.
void TfmMain::cbCategoryAddNew() { AddCategoryToComboBox(cbCategory, SelectedTransactionType()); }

void TfmMain::cbCategoryChosen()
{
    // The transactions grid highlights the category the box shows.
    if (pcMain->currentIndex() == 0)
        grTransactions->viewport()->update();
}
