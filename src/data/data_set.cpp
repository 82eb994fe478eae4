// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/data_set.h"

#include "data/data_set_private.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

int TDataSet::Impl::visibleIndexOf(int position) const
{
    // visible holds record positions in ascending order, because RebuildVisible pushes them in
    // order and StoreNewRow inserts by lower_bound, so a binary search works here. The result is
    // the row number of position, or -1 when that record is hidden or position is -1.
    const auto found = std::lower_bound(visible.begin(), visible.end(), position);
    if (found == visible.end() || *found != position)
        return -1;
    return static_cast<int>(found - visible.begin());
}

// Rows stored one after the other lie together in memory, whatever order a
// sort gave them since; visiting them in the order they were stored keeps a
// pass over all rows cache-friendly. Bookmarks count up as rows are stored.
std::vector<int> TDataSet::Impl::positionsInStorageOrder() const
{
    std::vector<int> order(records.size());
    if (records.empty())
        return order;
    // Bookmarks are distinct because each stored row takes nextBookmark++. The lowest and highest
    // bookmarks therefore bound a table with one slot per possible bookmark.
    const auto [lowest, highest] = std::minmax_element(records.begin(), records.end(),
        [](const Record &a, const Record &b) { return a.bookmark < b.bookmark; });
    const TBookmark first = lowest->bookmark;
    const TBookmark span = highest->bookmark - first + 1;
    // Guards against a huge, mostly empty table. For example, 3 rows with bookmarks 0, 50 and 100
    // give a span of 101, which is more than 12, so storage order is not worked out.
    if (span > 4 * static_cast<TBookmark>(records.size())) {
        // Few rows left of many stored: the present order is as good.
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    // Slot b - first holds the position of the row with bookmark b, and -1 for bookmarks no longer
    // in use. Reading the slots in order then yields positions by bookmark.
    std::vector<int> byBookmark(static_cast<std::size_t>(span), -1);
    for (std::size_t i = 0; i < records.size(); ++i)
        byBookmark[records[i].bookmark - first] = static_cast<int>(i);
    std::size_t next = 0;
    // Every row fills exactly one slot, so exactly records.size() positions are copied and order
    // is filled completely.
    for (const int position : byBookmark)
        if (position >= 0)
            order[next++] = position;
    return order;
}

int TDataSet::Impl::positionOfBookmark(TBookmark bookmark) const
{
    // A linear scan, because records are kept in view order, not bookmark order.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].bookmark == bookmark)
            return static_cast<int>(i);
    return -1;
}

TDataSet::TDataSet(const QString &name, QObject *parent)
    : QObject(parent)
    , d(new Impl)
{
    setObjectName(name);
}

TDataSet::~TDataSet() = default;

// ---- Fields ---------------------------------------------------------------

TField *TDataSet::AddField(const QString &name, TFieldType type, int size)
{
    // The new field's index is the current field count, so indexes follow the order in which
    // fields are added.
    if (Active())
        throw std::logic_error("Fields of an open data set cannot change: " + name.toStdString());
    // FindField ignores case, so "ID" and "id" count as duplicates.
    if (FindField(name))
        throw std::invalid_argument("Duplicate field name: " + name.toStdString());
    FFields.push_back(std::make_unique<TField>(this, FieldCount(), name, type, size));
    NotifyReset();
    return FFields.back().get();
}

void TDataSet::ClearFields()
{
    if (Active())
        throw std::logic_error("Fields of an open data set cannot change");
    FFields.clear();
    NotifyReset();
}

TField *TDataSet::FindField(const QString &name) const
{
    for (const auto &field : FFields)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    if (TField *field = FindField(name))
        return field;
    throw std::runtime_error(
        "Field '" + name.toStdString() + "' not found in " + objectName().toStdString());
}

int TDataSet::FieldIndex(const QString &name) const
{
    const TField *field = FindField(name);
    return field ? field->Index() : -1;
}

// ---- Open and close -------------------------------------------------------

void TDataSet::Open()
{
    if (Active())
        return;
    // The opening flag lets AppendRecord, when called during InternalOpen, push rows directly
    // without posting, filtering or signals.
    ClearRows();
    d->opening = true;
    try {
        InternalOpen();
        // Rows loaded by InternalOpen have not met the record filter yet.
        if (FFiltered && OnFilterRecord)
            for (Impl::Record &record : d->records)
                record.visible = AcceptsRow(record.values);
    } catch (...) {
        // A failed load leaves no partial rows. The state stays inactive and the exception goes on
        // to the caller.
        d->opening = false;
        ClearRows();
        throw;
    }
    d->opening = false;
    FState = TDataSetState::dsBrowse;
    // Passing -1 keeps no row, so the first visible row becomes current, or none when every row is
    // filtered out.
    RebuildVisible(-1);
    d->bof = true;
    NotifyReset();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    // A pending edit is discarded, not posted.
    Cancel();
    ClearRows();
    FState = TDataSetState::dsInactive;
    NotifyReset();
}

void TDataSet::EmptyTable()
{
    CheckActive();
    Cancel();
    ClearRows();
    NotifyReset();
}

void TDataSet::ClearRows()
{
    d->records.clear();
    d->visible.clear();
    d->current = -1;
    d->eof = false;
    d->bof = false;
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw std::logic_error(
            "Cannot perform this operation on a closed data set: " + objectName().toStdString());
}

// Posts a pending edit; false when a BeforePost handler refused it.
bool TDataSet::CheckBrowseMode()
{
    CheckActive();
    // Returns true when nothing is being edited. Otherwise it returns whether the edit was posted.
    return !Editing() || Post();
}

// ---- Cursor ---------------------------------------------------------------

int TDataSet::RecordCount() const { return static_cast<int>(d->visible.size()); }

int TDataSet::RecNo() const { return d->current; }

void TDataSet::MoveTo(int recNo, bool eof, bool bof)
{
    // Cursor is snapshotted before the change so that NotifyCursor signals only a real move.
    const CursorState before = Cursor();
    d->current = recNo;
    d->eof = eof;
    d->bof = bof;
    NotifyCursor(before);
}

void TDataSet::SetRecNo(int recNo)
{
    // An out-of-range row number is ignored without error.
    if (!CheckBrowseMode() || recNo < 0 || recNo >= RecordCount())
        return;
    MoveTo(recNo, false, false);
}

void TDataSet::First()
{
    if (CheckBrowseMode())
        MoveTo(IsEmpty() ? -1 : 0, false, true);
}

void TDataSet::Last()
{
    // On an empty set this gives row -1 with Eof set.
    if (CheckBrowseMode())
        MoveTo(RecordCount() - 1, true, false);
}

void TDataSet::Next() { MoveBy(1); }

void TDataSet::Prior() { MoveBy(-1); }

void TDataSet::MoveBy(int distance)
{
    // A zero distance returns before any pending edit is posted.
    if (distance == 0 || !CheckBrowseMode())
        return;
    if (IsEmpty()) {
        MoveTo(-1, distance > 0, distance < 0);
        return;
    }
    // Stepping past either end leaves the cursor on the end row and sets the flag.
    const qint64 target = static_cast<qint64>(d->current) + distance;
    const int last = RecordCount() - 1;
    if (target > last)
        MoveTo(last, true, false);
    else if (target < 0)
        MoveTo(0, false, true);
    else
        MoveTo(static_cast<int>(target), false, false);
}

// An empty view reports both Eof and Bof, whatever the flags say.
bool TDataSet::Eof() const { return d->visible.empty() || d->eof; }

bool TDataSet::Bof() const { return d->visible.empty() || d->bof; }

TDataSet::TBookmark TDataSet::Bookmark() const
{
    const int position = d->currentPosition();
    return position >= 0 ? d->records[position].bookmark : -1;
}

bool TDataSet::GotoBookmark(TBookmark bookmark)
{
    if (!CheckBrowseMode())
        return false;
    // A row hidden by the filter has a position but no row number, so going to its bookmark fails.
    // BookmarkValid still reports it valid.
    const int recNo = d->visibleIndexOf(d->positionOfBookmark(bookmark));
    if (recNo < 0)
        return false;
    MoveTo(recNo, false, false);
    return true;
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const
{
    return d->positionOfBookmark(bookmark) >= 0;
}

// ---- Editing --------------------------------------------------------------

void TDataSet::Append()
{
    if (!CheckBrowseMode())
        return;
    // One invalid QVariant per field. The appending flag makes Post store the row at the end
    // instead of before the current row.
    d->editBuffer.assign(FFields.size(), QVariant());
    d->appending = true;
    FState = TDataSetState::dsInsert;
}

void TDataSet::Insert()
{
    if (!CheckBrowseMode())
        return;
    d->editBuffer.assign(FFields.size(), QVariant());
    d->appending = false;
    FState = TDataSetState::dsInsert;
}

void TDataSet::Edit()
{
    CheckActive();
    if (Editing())
        return;
    // Editing an empty set starts an insert instead.
    if (IsEmpty()) {
        Insert();
        return;
    }
    // The edit works on a copy, so Cancel only has to drop the buffer.
    d->editBuffer = d->records[d->currentPosition()].values;
    FState = TDataSetState::dsEdit;
}

bool TDataSet::Post()
{
    CheckActive();
    if (!Editing())
        return true;
    const bool inserting = FState == TDataSetState::dsInsert;
    try {
        // A TAbort from BeforePost or InternalPost refuses the post while leaving the edit
        // pending. Any other exception propagates. InternalPost may change the buffer before it is
        // stored.
        if (BeforePost)
            BeforePost(*this);
        InternalPost(d->editBuffer, inserting);
    } catch (const TAbort &) {
        return false;
    }
    Row values = std::move(d->editBuffer);
    d->editBuffer.clear();
    FState = TDataSetState::dsBrowse;
    // An insert goes before the current row's storage position. With appending set, or with no
    // current row, it goes at the end.
    if (!inserting)
        StoreEditedRow(std::move(values));
    else if (d->appending || d->current < 0)
        StoreNewRow(d->records.size(), std::move(values));
    else
        StoreNewRow(d->currentPosition(), std::move(values));
    // AfterPost runs once the row is stored and its signals are sent.
    if (AfterPost)
        AfterPost(*this);
    return true;
}

void TDataSet::Cancel()
{
    if (!Editing())
        return;
    d->editBuffer.clear();
    FState = TDataSetState::dsBrowse;
}

bool TDataSet::Delete()
{
    CheckActive();
    // Deleting during an insert only drops the unsaved row, and delete handlers are not called.
    if (FState == TDataSetState::dsInsert) {
        Cancel(); // the new row was never stored
        return true;
    }
    Cancel();
    if (IsEmpty())
        throw std::logic_error(
            "Cannot delete from an empty data set: " + objectName().toStdString());
    try {
        if (BeforeDelete)
            BeforeDelete(*this);
        // A TAbort thrown here cancels the delete and leaves the rows untouched.
        InternalDelete(d->records[d->currentPosition()].values);
    } catch (const TAbort &) {
        return false;
    }

    const CursorState before = Cursor();
    const int recNo = d->current;
    const int position = d->visible[recNo];
    const bool tell = ShouldNotify();
    if (tell)
        emit rowAboutToBeRemoved(recNo);
    // Erasing a record moves every later record down one place. Entries after recNo are larger
    // positions, so each is decremented. Example: visible [0,2,3], deleting row 1 (position 2)
    // leaves [0,3], which becomes [0,2].
    d->records.erase(d->records.begin() + position);
    d->visible.erase(d->visible.begin() + recNo);
    for (auto it = d->visible.begin() + recNo; it != d->visible.end(); ++it)
        --*it;
    // The next row takes the place of the deleted one, or the new last row.
    d->current = std::min(recNo, RecordCount() - 1);
    d->eof = false;
    d->bof = false;
    if (tell)
        emit rowRemoved(recNo);
    NotifyCursor(before);

    if (AfterDelete)
        AfterDelete(*this);
    return true;
}

void TDataSet::AppendRecord(Row values)
{
    // During Open rows are loaded directly, so there is no edit to post.
    if (!d->opening && !CheckBrowseMode())
        return;
    // Shorter rows are padded with invalid values. Those stay invalid, while the others are
    // converted by their field.
    if (values.size() > FFields.size())
        throw std::invalid_argument("More values than fields in " + objectName().toStdString());
    values.resize(FFields.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i].isValid())
            values[i] = FFields[i]->Coerce(values[i]);
    // Rows loaded during Open are marked visible here. Open applies the filter after InternalOpen
    // returns.
    if (d->opening)
        d->records.push_back({ d->nextBookmark++, std::move(values), true });
    else
        StoreNewRow(d->records.size(), std::move(values));
}

// Stores a new row before position and makes it current when it passes the filter.
void TDataSet::StoreNewRow(std::size_t position, Row values)
{
    const CursorState before = Cursor();
    const bool visible = AcceptsRow(values);
    const int newPosition = static_cast<int>(position);
    // Entries at or after the insertion point shift up to keep the positions correct. Example:
    // visible [0,1,2] and an insert at 1 give [0,2,3]. lower_bound then yields row 1, and the
    // result is [0,1,2,3].
    if (position < d->records.size())
        for (int &p : d->visible)
            if (p >= newPosition)
                ++p;
    d->records.insert(
        d->records.begin() + newPosition, { d->nextBookmark++, std::move(values), visible });
    // A row the filter rejects is still stored but sends no row signal and does not move the
    // cursor.
    if (visible) {
        const int recNo
            = static_cast<int>(std::lower_bound(d->visible.begin(), d->visible.end(), newPosition)
                - d->visible.begin());
        const bool tell = ShouldNotify();
        if (tell)
            emit rowAboutToBeInserted(recNo);
        d->visible.insert(d->visible.begin() + recNo, newPosition);
        d->current = recNo;
        d->eof = false;
        d->bof = false;
        if (tell)
            emit rowInserted(recNo);
    }
    NotifyCursor(before);
}

// Writes an edited current row back; it leaves the view when the filter now rejects it.
void TDataSet::StoreEditedRow(Row values)
{
    const CursorState before = Cursor();
    const int recNo = d->current;
    Impl::Record &record = d->records[d->visible[recNo]];
    record.values = std::move(values);
    // The filter is rerun on the new values. A rejected row stays in records, hidden, so no
    // positions shift and only its visible entry goes.
    record.visible = AcceptsRow(record.values);
    if (record.visible) {
        if (ShouldNotify())
            emit rowChanged(recNo);
        return;
    }
    const bool tell = ShouldNotify();
    if (tell)
        emit rowAboutToBeRemoved(recNo);
    d->visible.erase(d->visible.begin() + recNo);
    d->current = std::min(recNo, RecordCount() - 1);
    if (tell)
        emit rowRemoved(recNo);
    NotifyCursor(before);
}

// The default hooks accept every post and delete unchanged.
void TDataSet::InternalPost(Row &, bool) { }

void TDataSet::InternalDelete(const Row &) { }

const TDataSet::Row *TDataSet::ActiveRow() const
{
    // readRow, when set, takes precedence over both the edit buffer and the current row.
    if (d->readRow)
        return d->readRow;
    if (Editing())
        return &d->editBuffer;
    const int position = d->currentPosition();
    return position >= 0 ? &d->records[position].values : nullptr;
}

TDataSet::Row *TDataSet::EditRow() { return Editing() ? &d->editBuffer : nullptr; }

// ---- Locate and direct access ---------------------------------------------

bool TDataSet::Locate(const QString &fieldName, const QVariant &value)
{
    // An unknown field throws before any pending edit is posted.
    const TField *field = FieldByName(fieldName);
    if (!CheckBrowseMode())
        return false;
    // The search value is converted once. The first visible row that matches becomes current.
    const QVariant wanted = field->Coerce(value);
    const int index = field->Index();
    for (int recNo = 0; recNo < RecordCount(); ++recNo) {
        if (field->SameValue(d->records[d->visible[recNo]].values[index], wanted)) {
            MoveTo(recNo, false, false);
            return true;
        }
    }
    return false;
}

const QVariant &TDataSet::ValueAt(int recNo, int fieldIndex) const
{
    // at() throws std::out_of_range for a bad row number or field index.
    return d->records.at(d->visible.at(recNo)).values.at(fieldIndex);
}

QString TDataSet::DisplayTextAt(int recNo, int fieldIndex) const
{
    const Row &row = d->records.at(d->visible.at(recNo)).values;
    TReadRowScope scope(*d, &row);
    return Fields(fieldIndex)->DisplayTextOf(row.at(fieldIndex));
}

TDataSet::TBookmark TDataSet::BookmarkAt(int recNo) const
{
    return d->records.at(d->visible.at(recNo)).bookmark;
}

// ---- Filter -----------------------------------------------------------------

bool TDataSet::AcceptsRow(const Row &row)
{
    if (!FFiltered || !OnFilterRecord)
        return true;
    TReadRowScope scope(*d, &row);
    return OnFilterRecord(*this);
}

void TDataSet::SetFiltered(bool filtered)
{
    if (filtered == FFiltered)
        return;
    // On a closed set only the flag changes. Open applies the filter.
    if (!Active()) {
        FFiltered = filtered;
        return;
    }
    // A pending edit must post before rows are refiltered; otherwise nothing changes.
    if (!CheckBrowseMode())
        return;
    FFiltered = filtered;
    Refilter();
}

void TDataSet::Refilter()
{
    if (!Active() || !CheckBrowseMode())
        return;
    // Test everything first so that a throwing handler leaves the rows as they were.
    std::vector<char> verdicts(d->records.size());
    for (const int position : d->positionsInStorageOrder())
        verdicts[position] = AcceptsRow(d->records[position].values);
    for (std::size_t i = 0; i < d->records.size(); ++i)
        d->records[i].visible = verdicts[i];
    // The current row stays current if it still passes the filter.
    RebuildVisible(d->currentPosition());
    NotifyReset();
}

// Lists the visible rows again; the row at keepPosition stays current when it
// is visible, else the first row becomes current. The caller sends the reset.
void TDataSet::RebuildVisible(int keepPosition)
{
    d->visible.clear();
    // Positions are pushed in ascending order, which keeps visible sorted as visibleIndexOf
    // requires.
    for (std::size_t i = 0; i < d->records.size(); ++i)
        if (d->records[i].visible)
            d->visible.push_back(static_cast<int>(i));
    const int kept = keepPosition >= 0 ? d->visibleIndexOf(keepPosition) : -1;
    d->current = kept >= 0 ? kept : (d->visible.empty() ? -1 : 0);
    d->eof = false;
    d->bof = false;
}

// ---- Controls -------------------------------------------------------------

void TDataSet::DisableControls() { ++FDisableCount; }

void TDataSet::EnableControls()
{
    // Extra EnableControls calls are ignored, so the count never goes below zero.
    if (FDisableCount == 0)
        return;
    // A single layoutReset stands in for every row and cursor signal suppressed while controls
    // were disabled.
    if (--FDisableCount == 0 && d->changedWhileDisabled) {
        d->changedWhileDisabled = false;
        emit layoutReset();
    }
}

void TDataSet::LayoutChanged() { NotifyReset(); }

// Whether views may be told of a change now; otherwise the outermost
// EnableControls tells them later.
bool TDataSet::ShouldNotify()
{
    // Records that a change was suppressed, so the outermost EnableControls sends a reset.
    if (FDisableCount > 0) {
        d->changedWhileDisabled = true;
        return false;
    }
    return true;
}

void TDataSet::NotifyReset()
{
    if (ShouldNotify())
        emit layoutReset();
}

void TDataSet::NotifyCursor(const CursorState &before)
{
    const CursorState after = Cursor();
    // Both the row number and the bookmark are compared. After a delete the row number can stay
    // the same while a different row becomes current, and that still signals.
    if (after.recNo == before.recNo && after.bookmark == before.bookmark)
        return;
    if (ShouldNotify())
        emit currentChanged(after.recNo);
}
