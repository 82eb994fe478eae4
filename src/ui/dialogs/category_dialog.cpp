// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/category_dialog.h"

#include "base/user_hooks.h"
#include "base/utilities.h"
#include "data/category_list.h"
#include "model/business_model.h"
#include "ui/widgets/category_marker.h"
#include "ui/widgets/dialog_helpers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Implements the category editor: a modal dialog for one category's name, group, type and colours,
// plus the swatch grid and colour sample widgets it uses. GetCategory constructs the dialog,
// LoadCategory copies the record into the controls and records the starting name, the listed names
// and up to 16 custom colours, exec runs it, and SaveCategory writes the controls back only after
// a save button. The chosen background lives in shColor's fill: ckColor, the 27 swatches and the
// QColorDialog opened by clicking the sample all set it, and clWindow means no own colour. Saving
// needs a non-empty name that is either the starting name or matches no listed name, ignoring
// case.
enum TextId {
    idCaption = 15001,
    idName = 15002,
    idColor = 15003,
    idColorHint = 15004,
    idGroup = 15005,
    idSave = 15006,
    idClose = 15007,
    idExpense = 15008,
    idIncome = 15009,
    idSaveAndAddMore = 15010,
    idNoGroupsYet = 15011,
    idNameEmpty = 15012,
    idNameExists = 15013,
    idAddCaption = 15014,
    idEditCaption = 15015,
};

// Caps both the name box and the group editor.
constexpr int kNameMaxLength = 31;
// OR-ed into every swatch colour, and IndexOfColor compares whole values, so a colour without this
// bit matches no swatch.
constexpr TColor kPaletteMark = 0x04000000u;
// Nine columns hold the 27 swatches in three rows.
constexpr int kSwatchColumns = 9;
constexpr int kSwatchSide = 10;
// The swatch area keeps the place of the designed bevel.
constexpr int kSwatchAreaWidth = 162;
constexpr int kSwatchAreaHeight = 57;
constexpr int kMaxCustomColors = 16;

QString trimRight(const QString &text)
{
    // Only trailing whitespace is removed, so "  Food  " becomes "  Food"; an all-blank text
    // becomes empty.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

// ---- Swatches ---------------------------------------------------------------

TColorSwatches::TColorSwatches(QWidget *parent)
    : QWidget(parent)
{
    // The fixed size fixes the grid that swatchRect derives: 162 / 9 gives cells 18 pixels wide,
    // 57 / 3 gives cells 19 high.
    setFixedSize(kSwatchAreaWidth, kSwatchAreaHeight);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

TColor TColorSwatches::SwatchColor(int index)
{
    // Out-of-range indexes give clWindow, the value the dialog uses for no own colour.
    if (index < 0 || index >= kCount)
        return clWindow;
    // Example: index 5 gives red kLevels[5 % 3] = 255, green kLevels[(5 / 3) % 3] = 204, blue
    // kLevels[5 / 9] = 153; index 26 gives 255, 255, 255, the white swatch used as default
    // elsewhere.
    static constexpr quint8 kLevels[] = { 153, 204, 255 };
    return kPaletteMark
        | RGBColor(kLevels[index % 3], kLevels[(index / 3) % 3], kLevels[index / 9]);
}

int TColorSwatches::IndexOfColor(TColor color)
{
    // Linear search over all swatches; clWindow or any colour without the palette mark yields -1.
    for (int i = 0; i < kCount; ++i)
        if (SwatchColor(i) == color)
            return i;
    return -1;
}

void TColorSwatches::Select(int index)
{
    SetSelected(index);
    // An out-of-range index clears the selection without calling OnSelect, so the callback only
    // ever receives a valid index.
    if (FSelected >= 0 && OnSelect)
        OnSelect(FSelected);
}

void TColorSwatches::SetSelected(int index)
{
    FSelected = index >= 0 && index < kCount ? index : -1;
    update();
}

QSize TColorSwatches::sizeHint() const { return QSize(kSwatchAreaWidth, kSwatchAreaHeight); }

QRect TColorSwatches::swatchRect(int index) const
{
    // rows is 27 rounded up over 9 columns, so 3. Index 10 is column 1, row 1, giving a 10 by 10
    // square at x = 18 + (18 - 10) / 2 = 22 and y = 19 + (19 - 10) / 2 = 23.
    const int rows = (kCount + kSwatchColumns - 1) / kSwatchColumns;
    const int cellWidth = width() / kSwatchColumns;
    const int cellHeight = height() / rows;
    const int column = index % kSwatchColumns;
    const int row = index / kSwatchColumns;
    return QRect(column * cellWidth + (cellWidth - kSwatchSide) / 2,
        row * cellHeight + (cellHeight - kSwatchSide) / 2, kSwatchSide, kSwatchSide);
}

void TColorSwatches::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    for (int i = 0; i < kCount; ++i) {
        const QRect square = swatchRect(i);
        painter.fillRect(square, ToQColor(SwatchColor(i)));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(square.adjusted(0, 0, -1, -1));
        // The selection ring is drawn 3 pixels outside the square, in the text colour.
        if (i == FSelected) {
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
            painter.drawRect(square.adjusted(-3, -3, 2, 2));
        }
    }
}

void TColorSwatches::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < kCount; ++i) {
        // The hit area is grown by 3 pixels on each side to match the ring; a press in a gap
        // between swatches selects nothing.
        if (swatchRect(i).adjusted(-3, -3, 3, 3).contains(at)) {
            Select(i);
            return;
        }
    }
}

// ---- Colour sample ----------------------------------------------------------

TColorSample::TColorSample(QWidget *parent)
    : QWidget(parent)
    , FFill(clWindow)
    , FOutline(clWindowText)
{
    setFixedSize(33, 21);
    setCursor(Qt::PointingHandCursor);
}

void TColorSample::SetFill(TColor color)
{
    FFill = color;
    update();
}

void TColorSample::SetOutline(TColor color)
{
    FOutline = color;
    update();
}

void TColorSample::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Hovering thickens the outline to 2 pixels; insetting by half the pen keeps the whole stroke
    // inside the widget.
    const int pen = FHover ? 2 : 1;
    painter.setPen(QPen(ToQColor(FOutline), pen));
    painter.setBrush(ToQColor(FFill));
    const qreal inset = pen / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 5, 5);
}

void TColorSample::mouseReleaseEvent(QMouseEvent *event)
{
    // Fires only for a left-button release still inside the sample, so dragging off before
    // releasing does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && OnRelease)
        OnRelease();
}

void TColorSample::enterEvent(QEnterEvent *)
{
    FHover = true;
    update();
}

void TColorSample::leaveEvent(QEvent *)
{
    FHover = false;
    update();
}

// ---- Dialog -----------------------------------------------------------------

TfmCategory::TfmCategory(QWidget *parent)
    : QDialog(parent)
    , FTexts({
          { idCaption, QStringLiteral("Category") },
          { idName, QStringLiteral("&Name:") },
          { idColor, QStringLiteral("&Color:") },
          { idColorHint, QStringLiteral("Click here to select custom color") },
          { idGroup, QStringLiteral("&Group:") },
          { idSave, QStringLiteral("Save") },
          { idClose, QStringLiteral("Close") },
          { idExpense, QStringLiteral("&Expense") },
          { idIncome, QStringLiteral("&Income") },
          { idSaveAndAddMore, QStringLiteral("Save && Add more") },
          { idNoGroupsYet, QStringLiteral("Just type new group name") },
          { idNameEmpty, QStringLiteral("Category name should not be empty.") },
          { idNameExists, QStringLiteral("Category \"%s\" already exists.") },
          { idAddCaption, QStringLiteral("Add a new category") },
          { idEditCaption, QStringLiteral("Edit category") },
      })
{
    setObjectName(QStringLiteral("fmCategory"));
    // Controls come first because the layout and the texts both use their pointers.
    buildControls();
    buildLayout();
    applyTexts();
    RegisterWithTranslator(this);
}

TfmCategory::~TfmCategory() { UnregisterFromTranslator(this); }

void TfmCategory::buildControls()
{
    rbOutFlow = NamedWidget<QRadioButton>(this, "rbOutFlow");
    rbInFlow = NamedWidget<QRadioButton>(this, "rbInFlow");
    rbOutFlow->setChecked(true);

    laName = NamedWidget<QLabel>(this, "laName");
    edName = NamedWidget<QLineEdit>(this, "edName");
    edName->setMaxLength(kNameMaxLength);
    laName->setBuddy(edName);

    laGroup = NamedWidget<QLabel>(this, "laGroup");
    edGroupName = NamedWidget<QComboBox>(this, "edGroupName");
    edGroupName->setEditable(true);
    // NoInsert keeps typed group names out of the list; SaveCategory reads the typed text through
    // currentText.
    edGroupName->setInsertPolicy(QComboBox::NoInsert);
    edGroupName->lineEdit()->setMaxLength(kNameMaxLength);
    // Typing offers the known groups that start with the text.
    edGroupName->completer()->setCompletionMode(QCompleter::PopupCompletion);
    edGroupName->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    laGroup->setBuddy(edGroupName);

    laColor = NamedWidget<QLabel>(this, "laColor");
    ckColor = NamedWidget<QCheckBox>(this, "ckColor");
    laColor->setBuddy(ckColor);
    // clicked is emitted only for user clicks, not for setChecked, so LoadCategory, swatchSelected
    // and sampleReleased can change the box without re-entering colorCheckClicked.
    connect(ckColor, &QCheckBox::clicked, this, &TfmCategory::colorCheckClicked);
    shColor = NamedWidget<TColorSample>(this, "shColor");
    shColor->OnRelease = [this] { sampleReleased(); };
    Palette = NamedWidget<TColorSwatches>(this, "Palette");
    Palette->OnSelect = [this](int index) { swatchSelected(index); };

    btSaveAndAddAnother = NamedWidget<QPushButton>(this, "btSaveAndAddAnother");
    btOk = NamedWidget<QPushButton>(this, "btOk");
    btCancel = NamedWidget<QPushButton>(this, "btCancel");
    btOk->setDefault(true);
    btSaveAndAddAnother->setAutoDefault(false);
    btCancel->setAutoDefault(false);
    // Both save buttons go through saveClicked, which validates before ending the dialog with its
    // code; Close ends it without any checks.
    connect(btOk, &QPushButton::clicked, this, [this] { saveClicked(SavedResult); });
    connect(btSaveAndAddAnother, &QPushButton::clicked, this,
        [this] { saveClicked(SavedAddAnotherResult); });
    connect(btCancel, &QPushButton::clicked, this, [this] { done(ClosedResult); });
}

void TfmCategory::buildLayout()
{
    auto *types = new QHBoxLayout;
    types->setSpacing(16);
    types->addWidget(rbOutFlow);
    types->addWidget(rbInFlow);
    types->addStretch();

    auto *colors = new QHBoxLayout;
    colors->setSpacing(8);
    colors->addWidget(ckColor, 0, Qt::AlignTop);
    colors->addWidget(shColor, 0, Qt::AlignTop);
    colors->addWidget(Palette, 0, Qt::AlignTop);
    colors->addStretch();

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(8);
    fields->setColumnStretch(1, 1);
    fields->addWidget(laName, 0, 0);
    fields->addWidget(edName, 0, 1);
    fields->addWidget(laGroup, 1, 0);
    fields->addWidget(edGroupName, 1, 1);
    fields->addWidget(laColor, 2, 0, Qt::AlignTop);
    fields->addLayout(colors, 2, 1);
    edName->setMinimumWidth(240);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addLayout(types);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(ButtonRow({ btSaveAndAddAnother, btOk, btCancel }));
    FixDialogSize(this);

    // The colour sample and swatches are not in this chain; they are used with the mouse.
    setTabOrder(rbOutFlow, rbInFlow);
    setTabOrder(rbInFlow, edName);
    setTabOrder(edName, edGroupName);
    setTabOrder(edGroupName, ckColor);
    setTabOrder(ckColor, btSaveAndAddAnother);
    setTabOrder(btSaveAndAddAnother, btOk);
    setTabOrder(btOk, btCancel);
}

int TfmCategory::GetCategory(TCategory &T, const TCategoryList &ExistingList,
    const QStringList &Groups, bool isNew, QWidget *parent)
{
    TfmCategory dialog(parent);
    dialog.LoadCategory(T, ExistingList, Groups, isNew);
    const int result = dialog.exec();
    // T is written only for the two save codes; any other exec result, including 0 when the window
    // is closed, becomes ClosedResult and leaves T untouched.
    if (result == SavedResult || result == SavedAddAnotherResult) {
        dialog.SaveCategory(T);
        return result;
    }
    return ClosedResult;
}

std::vector<TColor> TfmCategory::CustomColors(const TCategoryList &ExistingList)
{
    std::vector<TColor> colors;
    // Null entries, categories without an own colour and repeated colours are skipped, and the
    // scan stops at 16: colours A, B, A, clWindow, C give A, B, C.
    for (const TCategory *category : ExistingList) {
        if (!category || category->BackColor == clWindow)
            continue;
        if (std::find(colors.begin(), colors.end(), category->BackColor) != colors.end())
            continue;
        colors.push_back(category->BackColor);
        if (static_cast<int>(colors.size()) == kMaxCustomColors)
            break;
    }
    return colors;
}

void TfmCategory::LoadCategory(
    const TCategory &T, const TCategoryList &ExistingList, const QStringList &Groups, bool isNew)
{
    FIsNew = isNew;
    // Reapplied here because the window title depends on FIsNew, set just above.
    applyTexts();
    btSaveAndAddAnother->setVisible(isNew);
    (T.CategoryType == ctpExpense ? rbOutFlow : rbInFlow)->setChecked(true);
    // Trimmed exactly like enteredName, so an unchanged name compares equal in saveClicked.
    FStartName = trimRight(T.Name);
    FExistingNames.clear();
    // The list may contain the edited category itself; the FStartName check in saveClicked keeps
    // its own name from counting as a duplicate.
    for (const TCategory *category : ExistingList)
        if (category)
            FExistingNames.push_back(category->Name);
    FCustomColors = CustomColors(ExistingList);

    edName->setText(T.Name);
    edGroupName->clear();
    // With no groups a hint entry fills the list; setEditText then still shows the record's own
    // group text.
    edGroupName->addItems(Groups.isEmpty() ? QStringList { FTexts[idNoGroupsYet] } : Groups);
    edGroupName->setEditText(T.GroupName);

    ckColor->setChecked(T.BackColor != clWindow);
    shColor->SetFill(T.BackColor);
    shColor->SetOutline(T.Color);
    // Only a marked palette colour gets a selected swatch; any other colour leaves none (-1).
    Palette->SetSelected(TColorSwatches::IndexOfColor(T.BackColor));
    edName->setFocus();
}

void TfmCategory::SaveCategory(TCategory &T) const
{
    T.Name = enteredName();
    // The group is trimmed at both ends, while the name keeps leading blanks.
    T.GroupName = edGroupName->currentText().trimmed();
    T.CategoryType = rbOutFlow->isChecked() ? ctpExpense : ctpIncome;
    T.BackColor = shColor->Fill();
    T.Color = shColor->Outline();
}

QString TfmCategory::enteredName() const { return trimRight(edName->text()); }

void TfmCategory::colorCheckClicked()
{
    // Unchecking resets the fill but keeps the swatch selection, so checking again restores that
    // swatch's colour.
    if (!ckColor->isChecked()) {
        shColor->SetFill(clWindow);
        return;
    }
    // With no swatch selected, checking picks the last (white) swatch through Select, whose
    // OnSelect sets the fill.
    if (Palette->Selected() < 0)
        Palette->Select(TColorSwatches::kCount - 1);
    else
        shColor->SetFill(TColorSwatches::SwatchColor(Palette->Selected()));
}

void TfmCategory::swatchSelected(int index)
{
    shColor->SetFill(TColorSwatches::SwatchColor(index));
    ckColor->setChecked(true);
}

void TfmCategory::sampleReleased()
{
    // When no colour is on yet, the white swatch is chosen first, so cancelling the colour dialog
    // still leaves white set and the box checked.
    if (!ckColor->isChecked())
        Palette->Select(TColorSwatches::kCount - 1);
    QColorDialog dialog(ToQColor(shColor->Fill()), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // QColorDialog's custom colours are shared by the whole application; the first slots get this
    // file's colours and the rest white, so colours from an earlier call do not linger.
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        const bool known = i < static_cast<int>(FCustomColors.size());
        QColorDialog::setCustomColor(i, known ? ToQColor(FCustomColors[i]) : QColor(Qt::white));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid())
        return;
    // Only red, green and blue of the chosen colour are kept.
    shColor->SetFill(RGBColor(chosen.red(), chosen.green(), chosen.blue()));
    ckColor->setChecked(true);
}

void TfmCategory::saveClicked(int result)
{
    const QString name = enteredName();
    // An all-blank name counts as empty because enteredName trims trailing blanks.
    if (name.isEmpty()) {
        ShowMessageBox(FTexts[idNameEmpty], MessageBoxFlags::Ok);
        return;
    }
    // A name exactly equal to the starting one skips the duplicate check; any other is rejected
    // when a listed name matches it ignoring case, so "food" clashes with "Food".
    if (name != FStartName) {
        const bool exists = std::any_of(FExistingNames.begin(), FExistingNames.end(),
            [&](const QString &known) { return known.compare(name, Qt::CaseInsensitive) == 0; });
        if (exists) {
            ShowMessageBox(FormatText(FTexts[idNameExists], { name }), MessageBoxFlags::Ok);
            edName->setFocus();
            return;
        }
    }
    // Ends exec with the button's code, SavedResult or SavedAddAnotherResult.
    done(result);
}

void TfmCategory::Translate(quint16 iKey, const QString &value)
{
    if (FTexts.Set(iKey, value))
        applyTexts();
}

void TfmCategory::applyTexts()
{
    // The title follows FIsNew, so it is right only after LoadCategory has set it.
    setWindowTitle(FTexts[FIsNew ? idAddCaption : idEditCaption]);
    rbOutFlow->setText(FTexts[idExpense]);
    rbInFlow->setText(FTexts[idIncome]);
    laName->setText(FTexts[idName]);
    laGroup->setText(FTexts[idGroup]);
    laColor->setText(FTexts[idColor]);
    shColor->setToolTip(FTexts[idColorHint]);
    btSaveAndAddAnother->setText(FTexts[idSaveAndAddMore]);
    btOk->setText(FTexts[idSave]);
    btCancel->setText(FTexts[idClose]);
}
