// SPDX-License-Identifier: GPL-3.0-or-later
// One data set class for query results and in-memory tables alike: typed
// fields with their display settings, rows, a current-row cursor, a record
// filter, a stable multi-field sort, locate, nested DisableControls and the
// delete hooks. Grids show it through TDataSetModel (ui/).
#pragma once

#include "base/date_time.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

enum class TFieldType {
    ftUnknown,
    ftInteger, // 32-bit signed
    ftWord, // 16-bit unsigned
    ftSmallint, // 16-bit signed
    ftLargeint, // 64-bit signed
    ftBoolean,
    ftFloat,
    ftCurrency, // double, rounded to 4 decimals on write
    ftBCD, // as ftCurrency
    ftDate, // TDateTime, whole days
    ftDateTime, // TDateTime
    ftString, // Size characters at most
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TDataSet;

class TField {
public:
    TField(TDataSet *dataSet, int index, QString name, TFieldType type, int size);

    TDataSet *DataSet() const { return FDataSet; }
    int Index() const { return FIndex; }
    const QString &FieldName() const { return FName; }
    TFieldType DataType() const { return FType; }
    int Size() const { return FSize; }

    // Display settings used by grids and reports.
    QString DisplayLabel; // empty: the field name is shown
    int DisplayWidth = 10; // in characters
    bool Visible = true;
    // A number format such as ",0.00;-,0.00; " (see FormatFloat); date fields
    // take it as a Qt date format.
    QString DisplayFormat;
    int Tag = 0;
    // Replaces the display text of a value (e.g. a type code shown as its name).
    std::function<QString(const TField &field, const QVariant &value)> OnGetText;

    QString DisplayName() const { return DisplayLabel.isEmpty() ? FName : DisplayLabel; }

    // The value in the active row (the current row, or the row being filtered
    // or edited). A null value reads as 0, false or an empty text.
    QVariant Value() const;
    bool IsNull() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    double AsCurrency() const { return AsFloat(); }
    TDateTime AsDateTime() const;
    QString AsString() const;
    bool AsBoolean() const;

    // Writes need the data set in edit or insert state. Values are converted to
    // the field's type; strings are cut to Size characters.
    void SetValue(const QVariant &value);
    void Clear() { SetValue(QVariant()); }

    // The text a grid shows: OnGetText when set, else the value formatted with
    // DisplayFormat (numbers) or the short date format (dates).
    QString DisplayText() const;
    QString DisplayTextOf(const QVariant &value) const;

    // Converts a value to the field's type (null stays null). Text that is no
    // value of the type throws std::invalid_argument, an integer out of the
    // type's range std::out_of_range; empty text gives null for non-text fields.
    QVariant Coerce(const QVariant &value) const;
    // Whether two values of this field's type (as Coerce gives them) are equal.
    bool SameValue(const QVariant &a, const QVariant &b) const;

private:
    const QVariant &Cell() const; // the active row's cell, or a null value

    TDataSet *FDataSet;
    int FIndex;
    QString FName;
    TFieldType FType;
    int FSize;
};

// Thrown by a BeforeDelete or BeforePost handler (or by ui code) to stop the
// operation silently.
struct TAbort { };

class TDataSet : public QObject {
    Q_OBJECT

public:
    using Row = std::vector<QVariant>;
    struct Impl; // the storage, shared by the data set's source files

    explicit TDataSet(const QString &name = QString(), QObject *parent = nullptr);
    ~TDataSet() override;

    QString Name() const { return objectName(); }

    // Field definitions; only while the data set is closed (or before the first
    // open). Names are compared without regard to letter case.
    TField *AddField(const QString &name, TFieldType type, int size = 0);
    void ClearFields();
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TField *Fields(int index) const { return FFields.at(index).get(); }
    TField *FindField(const QString &name) const;
    TField *FieldByName(const QString &name) const; // throws std::runtime_error when absent
    int FieldIndex(const QString &name) const; // -1 when absent

    // Open/close. Closing drops every row; InternalOpen loads them (queries).
    void Open();
    void Close();
    bool Active() const { return FState != TDataSetState::dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return FState; }

    // Cursor over the visible rows (filter and order applied). Next on the last
    // row stays there and sets Eof, Prior on the first sets Bof; First sets
    // Bof, Last sets Eof. Moving the cursor of a closed data set throws
    // std::logic_error.
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const; // 0-based position of the current row; -1 when empty
    void SetRecNo(int recNo);
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Eof() const;
    bool Bof() const;

    // A bookmark names a row for as long as it exists, whatever the order.
    using TBookmark = qint64;
    TBookmark Bookmark() const; // -1 when empty
    bool GotoBookmark(TBookmark bookmark);
    bool BookmarkValid(TBookmark bookmark) const;

    // Finds the first visible row, in the present order, whose field equals
    // value (compared after conversion to the field's type) and makes it current.
    bool Locate(const QString &fieldName, const QVariant &value);

    // Editing. Append/Insert start a new row, Edit the current one (or a new
    // row when there is none); Post keeps the change, Cancel drops it. Delete
    // removes the current row; the next row (or the new last one) becomes
    // current. Post and Delete give false when a Before handler threw TAbort:
    // Post then stays in its edit state, Delete keeps the row. Moving the
    // cursor, sorting or filtering posts a pending edit first.
    void Append();
    void Insert();
    void Edit();
    bool Post();
    void Cancel();
    bool Delete();
    // Appends a whole row in one step (fast path for loading) and makes it
    // current; values are converted as by the fields; no hooks.
    void AppendRecord(Row values);
    void EmptyTable();

    // Record filter: when Filtered is on, only rows the handler accepts are
    // visible. The handler reads the row under test through the fields. Rows
    // are tested when they are stored and all again by SetFiltered/Refilter;
    // then the current row stays when it passes, else the first row is current.
    std::function<bool(TDataSet &)> OnFilterRecord;
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool filtered);
    void Refilter(); // tests every row again

    // Stable sort on a field list separated by ";" or ",": ascending unless
    // descending, texts compared case-sensitively unless caseInsensitive.
    // Reorders the rows themselves and keeps the current row; later appends go
    // to the end. An unknown field name throws std::invalid_argument.
    void SortOnFields(
        const QString &fieldNames, bool caseInsensitive = false, bool descending = false);

    // Controls: while disabled (nesting counts), views are not told of changes;
    // the last EnableControls tells them everything changed.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }
    // Tells views that field settings (visibility, labels, formats) changed.
    void LayoutChanged();

    // Delete hooks: BeforeDelete may throw TAbort to keep the row.
    std::function<void(TDataSet &)> BeforeDelete;
    std::function<void(TDataSet &)> AfterDelete;
    std::function<void(TDataSet &)> BeforePost;
    std::function<void(TDataSet &)> AfterPost;

    // Direct access for views: the value of a field in a visible row.
    const QVariant &ValueAt(int recNo, int fieldIndex) const;
    QString DisplayTextAt(int recNo, int fieldIndex) const;
    // The bookmark of a visible row (for views that need a stable key).
    TBookmark BookmarkAt(int recNo) const;

signals:
    // Everything may have changed: rows, order, fields or the current row.
    void layoutReset();
    // One visible row's values changed.
    void rowChanged(int recNo);
    // The current row moved, or another row took its place.
    void currentChanged(int recNo);
    // One visible row comes or goes; the AboutTo signals are sent before the
    // change so that views can bracket it.
    void rowAboutToBeInserted(int recNo);
    void rowInserted(int recNo);
    void rowAboutToBeRemoved(int recNo);
    void rowRemoved(int recNo);

protected:
    // Query data sets load their rows here (called by Open with the data set
    // empty) and write edits through InternalPost/InternalDelete before the
    // row in memory changes. An exception leaves the data set as it was.
    virtual void InternalOpen() { }
    virtual void InternalPost(Row &row, bool inserting);
    virtual void InternalDelete(const Row &row);

    // The row being read by field accessors (current, filtered or edited row).
    const Row *ActiveRow() const;
    Row *EditRow();

private:
    friend class TField;
    struct CursorState {
        int recNo;
        TBookmark bookmark;
    };

    bool Editing() const
    {
        return FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert;
    }
    void CheckActive() const;
    bool CheckBrowseMode();
    CursorState Cursor() const { return { RecNo(), Bookmark() }; }
    void NotifyCursor(const CursorState &before);
    bool ShouldNotify();
    void NotifyReset();
    void MoveTo(int recNo, bool eof, bool bof);
    bool AcceptsRow(const Row &row);
    void RebuildVisible(int keepPosition);
    void StoreNewRow(std::size_t position, Row values);
    void StoreEditedRow(Row values);
    void ClearRows();

    std::unique_ptr<Impl> d;
    std::vector<std::unique_ptr<TField>> FFields;
    TDataSetState FState = TDataSetState::dsInactive;
    bool FFiltered = false;
    int FDisableCount = 0;
};

// Keeps a data set's views quiet for the life of the guard, also on errors.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TDataSet &data)
        : FData(data)
    {
        FData.DisableControls();
    }
    ~TControlsDisabled() { FData.EnableControls(); }
    TControlsDisabled(const TControlsDisabled &) = delete;
    TControlsDisabled &operator=(const TControlsDisabled &) = delete;

private:
    TDataSet &FData;
};
