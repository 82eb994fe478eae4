// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory table of all recurring transactions that the Recurring page
// shows: its fields and texts, search filter, sort and reload.
#include "data/data_module.h"
#include "data/query.h"

#include <cmath>

namespace {

constexpr int kRandomKind = 6;
// The mark of a held recurring transaction; the list draws it in a symbol font.
const QString kHoldMark = QStringLiteral("\u0426");
// Sections for positive, negative and zero values, so a zero amount shows as a blank.
const QString kMoneyFormat = QStringLiteral(",0.00;-,0.00; ");

// Display labels of the table by text id.
struct FieldLabel {
    int textId;
    const char *field;
};
// Shared by createScheduleTable and translateScheduleLabel. atid and catid have no label.
constexpr FieldLabel kLabels[] = {
    { 30011, "typeid" },
    { 30004, "name" },
    { 30042, "stype" },
    { 30041, "tnext" },
    { 30040, "tend" },
    { 30005, "notes" },
    { 30006, "inflow" },
    { 30007, "outflow" },
    { 30046, "hold" },
};

TField *field(TDataSet &data, const char *name) { return data.FieldByName(QLatin1String(name)); }

// Rounds to 4 decimals, as money is stored; for example 12.34567 gives 12.3457.
double roundMoney(double value) { return std::round(value * 10000.0) / 10000.0; }

// Restores a data set's controls and opens it on every way out of a reload.
class TReloadGuard {
public:
    // Switches the data set's controls off for the life of the guard. The destructor reopens the
    // data set if it was left closed and switches controls back on, on return and on exceptions
    // alike.
    explicit TReloadGuard(TDataSet &data)
        : FData(data)
    {
        FData.DisableControls();
    }
    ~TReloadGuard()
    {
        if (!FData.Active())
            FData.Open();
        FData.EnableControls();
    }
    TReloadGuard(const TReloadGuard &) = delete;
    TReloadGuard &operator=(const TReloadGuard &) = delete;

private:
    // A reference: the guard must not outlive the data set.
    TDataSet &FData;
};

} // namespace

// Builds tmSchedule with fields in display order. The kind, next date, end and hold columns get
// their text from the tmSchedule...GetText methods; atid is hidden.
void Tdm::createScheduleTable()
{
    auto *table = new TDataSet(QStringLiteral("tmSchedule"), this);
    tmSchedule = table;
    auto add = [table](const char *name, TFieldType type, int size = 0) {
        return table->AddField(QLatin1String(name), type, size);
    };
    add("atid", TFieldType::ftInteger)->Visible = false;
    add("typeid", TFieldType::ftWord)->OnGetText = [this](const TField &f, const QVariant &value) {
        return tmTransactionstypeidGetText(f, value);
    };
    add("name", TFieldType::ftString, 31)->DisplayWidth = 15;
    add("stype", TFieldType::ftWord)->OnGetText = [this](const TField &f, const QVariant &) {
        return tmSchedulestypeGetText(*f.DataSet());
    };
    TField *next = add("tnext", TFieldType::ftDateTime);
    next->DisplayWidth = 10;
    next->OnGetText = [this](const TField &f, const QVariant &) {
        return tmScheduletnextGetText(*f.DataSet());
    };
    TField *end = add("tend", TFieldType::ftDateTime);
    end->DisplayWidth = 10;
    end->OnGetText
        = [this](const TField &f, const QVariant &) { return tmScheduletendGetText(*f.DataSet()); };
    add("notes", TFieldType::ftString, 200)->DisplayWidth = 15;
    // Both money columns share the same width and format.
    for (const char *money : { "inflow", "outflow" }) {
        TField *amount = add(money, TFieldType::ftBCD);
        amount->DisplayWidth = 10;
        amount->DisplayFormat = kMoneyFormat;
    }
    add("catid", TFieldType::ftInteger);
    add("hold", TFieldType::ftWord)->OnGetText
        = [this](const TField &f, const QVariant &) { return tmScheduleholdGetText(*f.DataSet()); };
    for (const FieldLabel &label : kLabels)
        field(*table, label.field)->DisplayLabel = Text(label.textId);

    table->OnFilterRecord = [this](TDataSet &data) { return tmScheduleFilterRecord(data); };
    // Posting goes through the same handler as deleting: both mark the file changed.
    // LoadrecurringToMemoryTable restores Dirty because of this.
    table->AfterPost = [this](TDataSet &data) { tmScheduleAfterDelete(data); };
    table->AfterDelete = [this](TDataSet &data) { tmScheduleAfterDelete(data); };
    table->Open();
}

// Relabels only the columns whose label uses textId; other ids and calls made before the table
// exists change nothing.
void Tdm::translateScheduleLabel(int textId, const QString &text)
{
    if (!tmSchedule)
        return;
    for (const FieldLabel &label : kLabels)
        if (label.textId == textId)
            field(*tmSchedule, label.field)->DisplayLabel = text;
}

// Rows without an id, or with a negative kind, show nothing. A kind outside the table shows text
// 30038 followed by its number.
QString Tdm::tmSchedulestypeGetText(TDataSet &row) const
{
    const int kind = field(row, "stype")->AsInteger();
    if (field(row, "atid")->AsInteger() <= 0 || kind < 0)
        return QString();
    if (GetScheduleIndexById(kind) < 0)
        return Text(30038) + QString::number(kind);
    return GetScheduleNameById(kind);
}

QString Tdm::tmScheduletnextGetText(TDataSet &row) const
{
    // The kind without dates shows no next date.
    if (field(row, "stype")->AsInteger() == kRandomKind)
        return QString();
    const TField *next = field(row, "tnext");
    const TField *end = field(row, "tend");
    // A recurring transaction past its end date has run out: no next date.
    if (!end->IsNull() && DateOf(end->AsDateTime()) < DateOf(next->AsDateTime()))
        return QString();
    return next->IsNull() ? QString() : FormatShortDate(next->AsDateTime());
}

QString Tdm::tmScheduletendGetText(TDataSet &row) const
{
    const TField *end = field(row, "tend");
    return end->IsNull() ? QString() : FormatShortDate(end->AsDateTime());
}

QString Tdm::tmScheduleholdGetText(TDataSet &row) const
{
    // Any hold value above 0 shows the mark.
    return field(row, "hold")->AsInteger() > 0 ? kHoldMark : QString();
}

// An empty search shows every row; otherwise TestFilter decides on the name, notes and both
// amounts.
bool Tdm::tmScheduleFilterRecord(TDataSet &row)
{
    const QString &filter = Filters[veSchedule];
    if (filter.isEmpty())
        return true;
    return TestFilter(filter, field(row, "name")->AsString(), field(row, "notes")->AsString(),
        field(row, "inflow")->AsFloat(), field(row, "outflow")->AsFloat());
}

void Tdm::tmScheduleAfterDelete(TDataSet &) { Dirty = true; }

void Tdm::SortMemoryDatasetRecurring(const QString &fieldname, bool sortorder)
{
    // Remembered even when fieldname is empty, so SortMemoryDatasetRecurringLast can reapply it
    // after a reload; an empty field only clears the choice.
    SortMemoryDatasetRecurringBy = fieldname;
    SortMemoryDatasetRecurringOrder = sortorder;
    if (!fieldname.isEmpty() && tmSchedule)
        tmSchedule->SortOnFields(fieldname, false, sortorder);
}

void Tdm::SortMemoryDatasetRecurringLast()
{
    SortMemoryDatasetRecurring(SortMemoryDatasetRecurringBy, SortMemoryDatasetRecurringOrder);
}

// The argument is unused: the reload always keeps the current row.
void Tdm::RefreshRecurring(int)
{
    if (CheckConnection())
        LoadrecurringToMemoryTable(0);
}

// Refills the in-memory table from the database. With atid 0 the cursor goes back to the item that
// was current, if there was one.
void Tdm::LoadrecurringToMemoryTable(int atid)
{
    if (!CheckConnection())
        return;
    std::unique_ptr<TQuery> source = GetTable(QStringLiteral("schedule"));
    if (!source)
        return;
    // Made before the table is closed, so the table is open and its controls are on again however
    // the reload ends.
    TReloadGuard guard(*tmSchedule);
    // Copying rows into memory writes nothing to the file: it must not make the
    // file look changed (that would take a backup at every shutdown).
    const bool wasDirty = Dirty;
    if (atid == 0 && tmSchedule->Active() && !tmSchedule->IsEmpty())
        atid = field(*tmSchedule, "atid")->AsInteger();
    const bool filtered = tmSchedule->Filtered();
    // Closing and reopening empties the table before the rows are copied in.
    tmSchedule->Close();
    // Rows are appended with no filter on; the filter is switched back on only after sorting.
    tmSchedule->SetFiltered(false);
    tmSchedule->Open();
    for (source->First(); !source->Eof(); source->Next())
        appendScheduleRow(*source);
    // Each appended row's Post marks the file changed through AfterPost; this puts back the state
    // from before the copy.
    Dirty = wasDirty;
    SortMemoryDatasetRecurringLast();
    tmSchedule->SetFiltered(filtered);
    tmSchedule->Locate(QStringLiteral("atid"), atid);
}

// Copies the source's current row. The end is kept only for items with dates, and the name shown
// is the category's.
void Tdm::appendScheduleRow(TDataSet &source)
{
    const int kind = field(source, "stype")->AsInteger();
    const TDateTime next = field(source, "tnext")->AsDateTime();
    const TDateTime end = field(source, "tend")->AsDateTime();
    const int catid = field(source, "catid")->AsInteger();
    tmSchedule->Append();
    field(*tmSchedule, "atid")->SetValue(field(source, "atid")->AsInteger());
    field(*tmSchedule, "stype")->SetValue(kind);
    // A recurring transaction without a next date is shown as due today.
    field(*tmSchedule, "tnext")->SetValue(next > 0 ? next : Today());
    if (end > 0 && kind != kRandomKind)
        field(*tmSchedule, "tend")->SetValue(end);
    // Amounts are rounded to the stored 4 decimals so that the display format and the filter see
    // those values.
    field(*tmSchedule, "inflow")->SetValue(roundMoney(field(source, "inflow")->AsFloat()));
    field(*tmSchedule, "outflow")->SetValue(roundMoney(field(source, "outflow")->AsFloat()));
    field(*tmSchedule, "catid")->SetValue(catid);
    field(*tmSchedule, "typeid")->SetValue(field(source, "typeid")->AsInteger());
    field(*tmSchedule, "notes")->SetValue(field(source, "notes")->AsString());
    field(*tmSchedule, "hold")->SetValue(field(source, "hold")->AsInteger());
    field(*tmSchedule, "name")->SetValue(GetCategoryNameById(0, catid));
    tmSchedule->Post();
}
