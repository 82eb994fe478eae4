// SPDX-License-Identifier: GPL-3.0-or-later
// The category lists in memory and every lookup on them: all categories, the
// expense and income pickers with their special entries, and the group names.
#include "data/colors.h"
#include "data/data_module.h"

#include <QScopeGuard>

namespace {

// Text ids of the two special picker entries. renameSpecialCategories reads them again, so both
// names follow the current text.
constexpr int kUnknownCategoryText = 30020;
constexpr int kAddNewCategoryText = 30001;

// Upper-cases ASCII letters only, as category names are compared.
QString asciiUpper(const QString &text)
{
    // Only a to z change, so "é" and "É" stay different. The copy leaves the caller's string as it
    // was.
    QString result = text;
    for (QChar &c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return result;
}

// asciiUpper(a) == asciiUpper(b) without making either: the import asks this
// for every statement row and every category.
bool equalAsciiUpper(QStringView a, QStringView b)
{
    // Strings of different length can never match. Equal lengths are compared unit by unit: "Food"
    // and "fOOD" match, "Food" and "Foods" do not.
    if (a.size() != b.size())
        return false;
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upper(a[i].unicode()) != upper(b[i].unicode()))
            return false;
    return true;
}

// TextToColor leaves color as it was when it cannot read the text, so an empty or unreadable
// column keeps defaultColor.
TColor colorOrDefault(const QString &text, TColor defaultColor)
{
    TColor color = defaultColor;
    TextToColor(text, color);
    return color;
}

} // namespace

TQuery *Tdm::createCategoriesTable()
{
    // dbConnection is declared after this member; only its address is kept here.
    auto *table = new TQuery(&dbConnection, QStringLiteral("tbCategories"), this);
    table->SetSQL(
        QStringLiteral("SELECT catid, name, typeid, color, backcolor, groupname FROM categories"));
    table->SetUpdateTable(QStringLiteral("categories"), QStringLiteral("catid"));
    return table;
}

TCategory *Tdm::unknownCategory()
{
    // Made on first use and then kept, so each reload inserts the same object into both pickers.
    if (!FUnknownCategory) {
        FUnknownCategory = std::make_unique<TCategory>();
        // Id 0 is also what GetCategoryId returns outside a list. GetCategoryById refuses it, so
        // this entry never comes back from an id lookup.
        FUnknownCategory->Id = 0;
        FUnknownCategory->Name = Text(kUnknownCategoryText);
    }
    return FUnknownCategory.get();
}

TCategory *Tdm::addNewCategory()
{
    if (!FAddNewCategory) {
        FAddNewCategory = std::make_unique<TCategory>();
        // Id -1 matches no stored category. Because GetCategoryById refuses ids of 0 and below,
        // this entry is found only by index.
        FAddNewCategory->Id = -1;
        FAddNewCategory->Name = Text(kAddNewCategoryText);
    }
    return FAddNewCategory.get();
}

void Tdm::renameSpecialCategories()
{
    // Only entries already made are renamed, in place, so pickers holding them show the new text
    // without a reload.
    if (FUnknownCategory)
        FUnknownCategory->Name = Text(kUnknownCategoryText);
    if (FAddNewCategory)
        FAddNewCategory->Name = Text(kAddNewCategoryText);
}

void Tdm::LoadCategories()
{
    // All four lists are emptied first, so nothing from an earlier load stays in them.
    CategoriesExpense.Clear();
    CategoriesIncome.Clear();
    Categories.Clear();
    CategoryGroups.clear();
    bool controlsDisabled = false;
    // Whatever happens while reading, the pickers keep their special entries.
    const auto finish = qScopeGuard([this, &controlsDisabled] {
        // The guard runs after the sorts below, so the unknown entry lands at index 0 and the
        // add-new entry last, outside the sorted names. The list of all categories gets neither.
        CategoriesExpense.Insert(0, unknownCategory());
        CategoriesIncome.Insert(0, unknownCategory());
        CategoriesExpense.Add(addNewCategory());
        CategoriesIncome.Add(addNewCategory());
        // EnableControls pairs only with a DisableControls that actually ran, which is not the
        // case when the connection check fails.
        if (controlsDisabled)
            tbCategories->EnableControls();
        tbCategories->Close();
    });
    if (!CheckConnection())
        return;

    tbCategories->DisableControls();
    controlsDisabled = true;
    // Closing before opening runs the query again, so rows changed since the last load are read.
    tbCategories->Close();
    tbCategories->Open();
    const TField *id = tbCategories->FieldByName(QStringLiteral("catid"));
    const TField *name = tbCategories->FieldByName(QStringLiteral("name"));
    const TField *type = tbCategories->FieldByName(QStringLiteral("typeid"));
    const TField *color = tbCategories->FieldByName(QStringLiteral("color"));
    const TField *backColor = tbCategories->FieldByName(QStringLiteral("backcolor"));
    const TField *group = tbCategories->FieldByName(QStringLiteral("groupname"));
    for (tbCategories->First(); !tbCategories->Eof(); tbCategories->Next()) {
        auto category = std::make_unique<TCategory>();
        category->Id = id->AsInteger();
        category->Name = name->AsString();
        category->CategoryType = type->AsInteger();
        // Columns without a readable colour fall back to the window's text and background colours.
        category->Color = colorOrDefault(color->AsString(), clWindowText);
        category->BackColor = colorOrDefault(backColor->AsString(), clWindow);
        category->BackColorDefault = clWindow;
        category->GroupName = group->AsString().trimmed();
        // Each group name is kept once regardless of case, and the first spelling wins: "Home"
        // then "home" keeps only "Home". Empty groups are left out.
        if (!category->GroupName.isEmpty()
            && !CategoryGroups.contains(category->GroupName, Qt::CaseInsensitive))
            CategoryGroups << category->GroupName;
        TCategory *stored = category.release();
        Categories.Add(stored);
        (stored->CategoryType == ctpIncome ? CategoriesIncome : CategoriesExpense).Add(stored);
    }
    Categories.Sort();
    CategoriesExpense.Sort();
    CategoriesIncome.Sort();
    SortCategoryNames(CategoryGroups);
}

TCategoryList *Tdm::GetCategoryList(int aType)
{
    // Type 0 selects all categories, and refunds pick from the expense list. Unknown types give
    // nothing, which every lookup below turns into its empty result.
    switch (aType) {
    case 0:
        return &Categories;
    case ttExpense:
    case ttRefund:
        return &CategoriesExpense;
    case ttIncome:
        return &CategoriesIncome;
    default:
        return nullptr;
    }
}

TCategory *Tdm::GetCategory(int aType, int Index)
{
    const TCategoryList *list = GetCategoryList(aType);
    return list ? list->Objects(Index) : nullptr;
}

int Tdm::GetCategoryIndex(int aType, int Category)
{
    const TCategoryList *list = GetCategoryList(aType);
    if (!list)
        return -1;
    // In a picker list index 0 holds the unknown entry, so category 0 is found at 0 and category
    // -1 at the last index. The result is -1 when nothing matches.
    for (int index = 0; index < list->Count(); ++index)
        if (list->Objects(index)->Id == Category)
            return index;
    return -1;
}

int Tdm::GetCategoryId(int aType, int Index)
{
    const TCategory *category = GetCategory(aType, Index);
    // 0 is also the unknown entry's id, so an out-of-range index and the unknown entry read alike.
    return category ? category->Id : 0;
}

TCategory *Tdm::GetCategoryById(int aType, int Id)
{
    // Ids of 0 and below, those of the special entries, never match.
    if (Id <= 0)
        return nullptr;
    const TCategoryList *list = GetCategoryList(aType);
    if (!list)
        return nullptr;
    for (TCategory *category : *list)
        if (category->Id == Id)
            return category;
    return nullptr;
}

QString Tdm::GetCategoryNameById(int aType, int Id)
{
    const TCategory *category = GetCategoryById(aType, Id);
    return category ? category->Name : QString();
}

int Tdm::GetCategoryTypeById(int aType, int Id)
{
    const TCategory *category = GetCategoryById(aType, Id);
    return category ? category->CategoryType : 0;
}

TColor Tdm::GetCategoryColor(int aType, int Id)
{
    const TCategory *category = GetCategoryById(aType, Id);
    // Same fallback as LoadCategories uses for a missing text colour.
    return category ? category->Color : clWindowText;
}

TColor Tdm::GetCategoryBackColor(int aType, int Id)
{
    const TCategory *category = GetCategoryById(aType, Id);
    // Same fallback as LoadCategories uses for a missing background.
    return category ? category->BackColor : clWindow;
}

QString Tdm::GetCTypeIdName(int ctypeid) const
{
    switch (ctypeid) {
    case ctpExpense:
        return Text(30037);
    case ctpIncome:
        return Text(30036);
    default:
        return QString();
    }
}

QString Tdm::GetCTypeIdNameInReport(int ctypeid)
{
    switch (ctypeid) {
    // Fixed English words, not looked up through Text as in GetCTypeIdName.
    case ctpReportIncome:
        return QStringLiteral("Income");
    case ctpReportExpense:
        return QStringLiteral("Expense");
    default:
        return QString();
    }
}

// An index outside the table gives a random colour, a new one each call.
TColor Tdm::GetColor(int index) { return ColorTableEntry(index); }

bool Tdm::CheckCategoryNameExists(const QString &CategoryName) const
{
    // Both sides are trimmed and upper-cased, so " food" matches "FOOD". The search covers all
    // categories regardless of type.
    const QString wanted = asciiUpper(CategoryName.trimmed());
    for (const TCategory *category : Categories)
        if (asciiUpper(category->Name.trimmed()) == wanted)
            return true;
    return false;
}

void Tdm::FindOrAddCategory(TBaseTransaction *T) const
{
    if (!T)
        return;
    // Only the imported text is trimmed; stored names are compared untrimmed.
    const QStringView wanted = QStringView(T->ImportedCategory).trimmed();
    if (wanted.isEmpty())
        return;
    for (const TCategory *category : Categories) {
        if (equalAsciiUpper(category->Name, wanted)) {
            // The first match in name order wins. No match leaves T->Category as it was.
            T->Category = category->Id;
            return;
        }
    }
}

void Tdm::LocateCategory(int catid)
{
    // Id 0 is still located; only negative ids are skipped.
    if (!CheckConnection() || catid < 0)
        return;
    try {
        // Only an open summary is searched, and Locate's result is not used.
        if (quCategories->Active())
            quCategories->Locate(QStringLiteral("catid"), catid);
    } catch (...) {
        // The summary may be closed or not list the category: nothing to select.
    }
}
