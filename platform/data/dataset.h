#pragma once
// The dataset: a cursor over records with the toolkit's state machine
// (inactive, browse, edit, insert), its Before/After events in the order the
// forms rely on, fields, bookmarks, Locate/Lookup, record filtering and the
// notices to the data sources that feed the controls.
//
// Records live in the dataset's record cache, packed (recordcache.h) and
// decoded when read. A derived dataset decides where they come from: the
// memory dataset keeps them all; an SQL dataset fills the cache as the cursor
// needs rows (FetchMore) and writes the database in InternalPost/
// InternalDelete/InternalRefresh. The base keeps the cache consistent: it
// places a posted record, drops a deleted one and restores the old values on
// Cancel. The record being edited and its old values are kept apart as
// Records.
//
// Views read the cache by row: rows are the visible records fetched so far,
// numbered from 0 in cursor order. Reading a row neither moves the cursor nor
// fires an event. While the dataset filters through OnFilterRecord it keeps
// the list of its visible records, filled as records are fetched and
// rebuilt when the filter is switched on and by First, Last and Refresh.

#include "platform/core/variant.h"
#include "platform/data/dataerrors.h"
#include "platform/data/field.h"
#include "platform/data/fielddefs.h"
#include "platform/data/recordcache.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zor {

class DataSource;

enum class DataSetState {
    Inactive,
    Browse,
    Edit,
    Insert,
    SetKey,      // not entered by this toolkit; kept for the state's full range
    CalcFields,  // while OnCalcFields computes the calculated fields
    Opening,     // between BeforeOpen and the first record; not yet Active
};

// Edit or Insert: a record is being changed, until a post or a cancel.
constexpr bool IsEditing(DataSetState state) { return state == DataSetState::Edit || state == DataSetState::Insert; }

// What the error handlers (OnPostError, OnEditError, OnDeleteError) answer.
enum class DataAction { Fail, Abort, Retry };

struct LocateOptions {
    bool CaseInsensitive = false;  // text compared upper-cased on both sides
    bool PartialKey = false;       // text keys match a prefix of the field's text
};

// The notices a dataset sends to its data sources (and they to their links).
enum class DataEvent {
    FieldChange,      // one field's value changed (info: the field)
    RecordChange,     // the current record's values changed
    DataSetChange,    // the whole view changed (post, cancel, open...)
    DataSetScroll,    // the cursor moved (info: distance)
    LayoutChange,     // fields were added, removed or reordered
    UpdateRecord,     // controls: write your pending values into the fields
    UpdateState,      // the state changed
    CheckBrowseMode,  // about to leave the record or its state
    FocusControl,     // a field asks its control for the focus (info: the field)
};

// What happened to a range of rows, as a row notice tells it. The About
// notices come before the change and the others after it, so that an item
// model can forward them as its begin/end pairs; rows fetched from the
// server come as a pair right after the fetch, so a model keeps its own row
// count between the two. A reset means "read every row again" (open, close,
// sort, filter, refresh, EnableControls after hidden changes).
enum class RowChange { AboutToInsert, Inserted, AboutToRemove, Removed, Changed, AboutToReset, Reset };

struct RowNotice {
    RowChange change = RowChange::Reset;
    int first = 0;  // the first row concerned, 0-based
    int count = 0;  // rows concerned (0 for the resets)
    friend bool operator==(const RowNotice&, const RowNotice&) = default;
};

// One record of the cache, decoded. `values` holds one slot per data field, in the
// order of the field definitions; a derived dataset may keep slots of its own
// after them (a row key, say), which no field shows.
struct Record {
    std::vector<Variant> values;
    std::uint64_t id = 0;        // stable for the dataset's life; the default bookmark
    std::uint64_t sequence = 0;  // order in which records were added
};

// A remembered record. Empty (0) means "none"; what the number means is the
// dataset's business (the memory dataset: a record id; an SQL dataset: the
// row's position).
struct Bookmark {
    std::int64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(Bookmark, Bookmark) = default;
};

// The names of a ";"-separated field list, blanks around them dropped,
// empty ones skipped.
std::vector<std::string> SplitFieldNames(const std::string& names);

class DataSet {
public:
    using Event = std::function<void(DataSet&)>;
    using FilterRecordEvent = std::function<void(DataSet&, bool& accept)>;
    using ErrorEvent = std::function<void(DataSet&, const Exception& error, DataAction& action)>;
    // A factory for the field class of one type; see GetFieldClass.
    using FieldClass = std::unique_ptr<Field> (*)();

    DataSet();
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    std::string Name;
    // Free for the program's use; the forms keep a dataset's kind here.
    int Tag = 0;

    // --- state -----------------------------------------------------------
    DataSetState State() const { return state_; }
    bool Active() const { return state_ != DataSetState::Inactive && state_ != DataSetState::Opening; }
    virtual void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    // --- fields ----------------------------------------------------------
    FieldDefs& GetFieldDefs() { return fieldDefs_; }
    const FieldDefs& GetFieldDefs() const { return fieldDefs_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field& Fields(int index) const;
    const std::vector<Field*>& FieldList() const { return fields_; }
    // Without regard to case. FieldByName raises "Field 'X' not found".
    Field* FindField(const std::string& name) const;
    Field& FieldByName(const std::string& name) const;
    // The fields named in a ";"-separated list, in the list's order; raises
    // for a missing one.
    std::vector<Field*> GetFieldList(const std::string& names) const;
    // Adds a field that the dataset owns (a persistent field: made before
    // opening, kept across close and open). Only while closed.
    Field& AddField(std::unique_ptr<Field> field);
    // The class of the fields the dataset creates for a type when it opens.
    virtual FieldClass GetFieldClass(FieldType type) const;

    // --- navigation ------------------------------------------------------
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const { return bof_ && eof_ && state_ != DataSetState::Insert; }
    // 1-based number of the current record among the visible ones; 0 when
    // there is none (empty, inactive) or while inserting.
    int RecNo() const;
    // Visible records in the cache (for an SQL dataset: fetched so far).
    int RecordCount() const;

    // --- reads by row (no cursor move, no event) ---------------------------
    // Rows are the visible records fetched so far (RecordCount), from 0. The
    // current row while it is edited reads the edit buffer, as its controls
    // do; a row out of range reads as Null and "".
    int RowCount() const { return RecordCount(); }
    // The current record's row; -1 without one and while inserting.
    int CurrentRow() const;
    // While inserting, the row a view shows the new record at (the rows
    // from there on come one later until it is posted or cancelled); -1
    // in every other state. The fields read the new record meanwhile.
    int InsertRow() const;
    // The row a bookmark leads to (fetching as needed); -1 when none.
    int RowOfBookmark(Bookmark bookmark);
    Bookmark BookmarkOfRow(int row) const;
    // The field's value, edit text and display text in a row, through the
    // field's own rules (its class's conversions and formats).
    Variant RowValue(int row, const Field& field) const;
    std::string RowText(int row, const Field& field) const;
    std::string RowDisplayText(int row, const Field& field) const;

    // --- incremental fetch -------------------------------------------------
    // Records in the cache, visible or not.
    int FetchedCount() const { return static_cast<int>(cache_.Size()); }
    // Whether the source has records not fetched yet.
    bool CanFetchMore() const { return Active() && MoreToFetch(); }
    // Fetches at least `count` more records when there are so many (a whole
    // block of the source at a time); the number fetched.
    int FetchNext(int count);

    // --- editing ---------------------------------------------------------
    void Insert() { InsertOrAppend(false); }
    void Append() { InsertOrAppend(true); }
    void Edit();
    virtual void Post();
    void Cancel();
    virtual void Delete();
    void Refresh();
    void CheckBrowseMode();
    // Asks the controls to write their pending values into the fields.
    void UpdateRecord();
    bool Modified() const { return modified_; }
    virtual bool CanModify() const { return !ReadOnly; }
    bool ReadOnly = false;

    // --- bookmarks -------------------------------------------------------
    Bookmark GetBookmark() const;
    // Raises "Invalid bookmark" for one that leads to no record; nothing moves.
    void GotoBookmark(Bookmark bookmark);
    bool BookmarkValid(Bookmark bookmark);
    // <0, 0, >0 by the records' positions; an empty bookmark comes first.
    int CompareBookmarks(Bookmark a, Bookmark b);

    // --- search ----------------------------------------------------------
    // keyFields: names separated by ";". values: one value per key field, or
    // for a single key the value itself (an array with one element works too).
    bool Locate(const std::string& keyFields, const Variant& values, LocateOptions options = {});
    // Virtual so that a dataset can accept keys that are no field (an SQL
    // dataset's row key) and pass the others on.
    virtual bool Locate(const std::string& keyFields, const std::vector<Variant>& values,
                        LocateOptions options = {});
    // The values of resultFields (";"; an array when several) of the first
    // record matching the keys, without moving; Null when none matches.
    virtual Variant Lookup(const std::string& keyFields, const Variant& values, const std::string& resultFields);

    // --- filtering -------------------------------------------------------
    bool Filtered() const { return filtered_; }
    virtual void SetFiltered(bool value);
    // Filter text. The base only stores it: a derived dataset gives it its
    // meaning (an SQL table puts it into its WHERE).
    std::string Filter;
    FilterRecordEvent OnFilterRecord;

    // --- controls --------------------------------------------------------
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // --- calculated fields -----------------------------------------------
    // OnCalcFields computes the calculated fields of the record being read,
    // each time one of them is read (the state is CalcFields meanwhile,
    // with no notice; the handler sets them with SetValue). A lookup field
    // reads LookupResultField of the first record of LookupDataSet whose
    // LookupKeyFields equal this record's KeyFields. AutoCalcFields is kept
    // with the dataset's settings.
    bool AutoCalcFields = true;
    Event OnCalcFields;

    // --- events (single handlers, replaceable at run time) -----------------
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    Event BeforeRefresh, AfterRefresh, OnNewRecord;
    ErrorEvent OnPostError, OnEditError, OnDeleteError;
    // Takes source's handlers above, OnFilterRecord and AutoCalcFields: the
    // part every dataset's Assign copies.
    void AssignEvents(const DataSet& source);

    // --- for fields and data sources -------------------------------------
    // The value of a field in the record the fields show now (the edit
    // buffer while editing); Null without a record.
    const Variant& GetFieldValue(const Field& field) const;
    // Stores a data field's value: only in edit or insert state; runs
    // OnValidate before and OnChange and the field-change notice after.
    void SetFieldValue(Field& field, Variant value);
    void NotifyDataSources(DataEvent event, Field* field = nullptr, int distance = 0);
    // Moves a field to another position among the fields.
    void MoveField(Field& field, int index);
    void AttachDataSource(DataSource& source);
    void DetachDataSource(DataSource& source);

protected:
    // --- hooks a derived dataset implements ------------------------------
    // Opens the cursor: field definitions known, fields created (CreateFields),
    // cache filled or ready to fill. The base positions on the first record.
    virtual void InternalOpen() = 0;
    // Closes the cursor. The base then empties the cache and drops the fields
    // it created.
    virtual void InternalClose() {}
    // Appends more records to the cache (AddRecord); false when there are no
    // more. The base calls it when the cursor moves past the cached records.
    virtual bool FetchMore() { return false; }
    // Whether FetchMore would find more records; the base answers yes
    // until a FetchMore since the open has found none.
    virtual bool MoreToFetch() const;
    // Writes the edit buffer (EditBuffer, and for an edit OldRecord) where the
    // records live. The base then places the buffer into the cache. May update
    // the buffer (values the server computed).
    virtual void InternalPost();
    virtual void InternalDelete() {}
    virtual void InternalEdit() {}
    virtual void InternalCancel() {}
    // Re-reads the current record (CurrentRecord) or the whole cache.
    virtual void InternalRefresh() {}
    // Fills a new record's buffer; the base leaves every field Null.
    virtual void InternalInitRecord(Record& record);
    // Bookmark of a cached record, and the cache index a bookmark leads to
    // (fetching as needed). The base uses the record id.
    virtual Bookmark BookmarkOfRecord(std::size_t index) const;
    virtual std::optional<std::size_t> FindBookmarkRecord(Bookmark bookmark);

    // --- steps the framework's datasets override (each runs the event) ------
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoBeforeRefresh();
    virtual void DoAfterRefresh();
    virtual void DoOnNewRecord();

    // --- the cache, for derived datasets ---------------------------------
    // Creates a field for every definition that has no field yet, through
    // GetFieldClass, and binds every data field to its definition's slot.
    void CreateFields();
    // Number of value slots of a record (the data fields' definitions).
    int RecordSize() const { return fieldDefs_.Count(); }
    // A new record of the right size with its id and sequence taken.
    Record NewRecord();
    // Appends a fetched or loaded record (cursor unchanged).
    void AddRecord(const Record& record);
    // Appends a record packed by the caller, one value per slot; takes a new
    // id and sequence.
    void AddPackedRecord(std::string_view packed);
    std::size_t CachedCount() const { return cache_.Size(); }
    // A cached record decoded (a copy: UpdateCachedRecord stores changes),
    // and one value of it.
    const Record CachedRecord(std::size_t index) const;
    Variant CachedValue(std::size_t index, std::size_t slot) const { return cache_.Value(index, slot); }
    std::uint64_t CachedSequence(std::size_t index) const { return cache_.Sequence(index); }
    std::uint64_t CachedId(std::size_t index) const { return cache_.Id(index); }
    // Stores new values for a cached record (a re-read); its row is told.
    void UpdateCachedRecord(std::size_t index, const Record& record);
    // Fetches until the cache holds index, or nothing more comes.
    bool EnsureCached(std::size_t index);
    void FetchAll();
    // One FetchMore, with the row notices of what it added.
    bool FetchBlock();
    // The current record's cache index, when there is one.
    std::optional<std::size_t> CurrentIndex() const;
    // While inserting: the cache index the new record takes when posted
    // (CachedCount() when it is appended after the last record).
    std::size_t InsertIndex() const { return insertAt_; }
    // The buffer being edited or inserted, and the values of the cached
    // record it came from (null while inserting).
    Record& EditBuffer() { return buffer_; }
    const Record* OldRecord() const;
    // While editing: the values the edit now counts as read (a derived
    // dataset that read the record again under the user's typing).
    void SetOldRecord(Record record) { oldRecord_ = std::move(record); }
    // Reorders the cache by a permutation of its indices (order[i] = old
    // index of the record that goes to position i); the cursor stays on its
    // record. Only in browse state.
    void ReorderCache(const std::vector<std::size_t>& order);
    // Empties the cache; the cursor goes to "empty"; the views are reset.
    void ClearCache();
    // Back on the current record after the cache changed (data-set change
    // notice to the links).
    void Resync();
    // Makes a cached record current without events, for a derived dataset
    // that rebuilt its cache and returns to the record it was on (Resync
    // then tells the links).
    void SetCurrentIndex(std::size_t index);
    bool Destroying() const { return destroying_; }
    // For a derived destructor: close without events, as the component
    // library does while destroying.
    void CloseWhileDestroying();

private:
    void SetState(DataSetState state);
    void InsertOrAppend(bool append);
    void CheckActive() const;
    void CheckCanModify() const;
    void RunWithErrorHandler(const std::function<void()>& operation, const ErrorEvent& handler);
    void OpenCursor();
    void CloseCursor();
    bool Accepts(std::size_t index) const;
    std::optional<std::size_t> NextVisible(std::size_t from);
    std::optional<std::size_t> PriorVisible(std::size_t from);
    std::optional<std::size_t> VisibleFrom(std::size_t index);
    std::optional<std::size_t> FirstVisible() { return VisibleFrom(0); }
    std::optional<std::size_t> LastVisible();
    // The visible-record list, while OnFilterRecord filters.
    bool KeepsVisibleList() const { return filtered_ && static_cast<bool>(OnFilterRecord); }
    void EnsureVisibleList() const;
    void DropVisibleList() { visibleValid_ = false; visible_.clear(); }
    bool AcceptsRecord(const Record& record) const;
    std::optional<std::size_t> IndexOfRow(int row) const;
    int RowOfIndex(std::size_t index) const;
    // A record to read by row: the edit buffer for the current row being
    // edited, else the cached record decoded into rowRecord_.
    const Record* RecordOfRow(int row) const;
    // Reads through the field with `record` as the record the fields show.
    template <typename Read>
    auto Inspect(const Record* record, Read read) const;
    const Record& Decoded(std::size_t index) const;
    void Decode(std::size_t index) const;
    // The value of a calculated or lookup field in the record being read.
    const Variant& ComputedValue(const Field& field) const;
    void CacheChanged() { ++generation_; }
    // Rebuilds the visible-record list (a reset when it differs).
    void RefilterRecords();
    // Post and Delete: the cache, the visible list and the row notices.
    void PlaceInserted();
    void PlaceEdited();
    void RemoveCurrent();
    void NotifyRows(RowChange change, int first = 0, int count = 0);
    void BeginReset();
    void EndReset();
    std::optional<std::size_t> FindRecord(const std::vector<Field*>& keys, const std::vector<Variant>& values,
                                          LocateOptions options);
    void GoToRecord(std::size_t index);
    void DestroyCreatedFields();

    DataSetState state_ = DataSetState::Inactive;
    FieldDefs fieldDefs_;
    std::vector<std::unique_ptr<Field>> persistentFields_;
    std::vector<std::unique_ptr<Field>> createdFields_;
    std::vector<Field*> fields_;
    RecordCache cache_;
    // The record last decoded for the cursor, and the cache state it belongs to.
    mutable Record decoded_;
    mutable std::size_t decodedIndex_ = static_cast<std::size_t>(-1);
    mutable std::uint64_t decodedGeneration_ = 0;
    std::uint64_t generation_ = 1;
    mutable Record rowRecord_;  // the row last read, decoded
    mutable std::size_t rowIndex_ = static_cast<std::size_t>(-1);
    mutable std::uint64_t rowGeneration_ = 0;
    // Calculated fields' values set by OnCalcFields, and the last lookup.
    mutable std::vector<std::pair<const Field*, Variant>> computed_;
    mutable Variant lookedUp_;
    Record oldRecord_;          // the values before an edit
    // Cache indices of the visible records, ascending, while filtering.
    mutable std::vector<std::size_t> visible_;
    mutable bool visibleValid_ = false;
    int resetDepth_ = 0;
    bool fetching_ = false;
    bool exhausted_ = false;  // FetchMore found nothing since the open
    bool rowsHidden_ = false;  // row notices held back while controls were disabled
    std::uint64_t nextId_ = 1;
    std::uint64_t nextSequence_ = 1;
    std::size_t current_ = 0;  // cache index of the current record (valid when !(bof_ && eof_))
    bool bof_ = true;
    bool eof_ = true;
    Record buffer_;                    // edit/insert buffer
    std::size_t insertAt_ = 0;         // cache index an inserted record goes to
    std::size_t savedCurrent_ = 0;     // position before an insert, for Cancel
    bool savedBof_ = true;
    bool savedEof_ = true;
    // The record the fields show instead of the current one: under test
    // while filtering, or read by row.
    mutable const Record* filterRecord_ = nullptr;
    const Record* ActiveRecord() const;
    bool HasCurrent() const { return !(bof_ && eof_) && current_ < cache_.Size(); }
    bool modified_ = false;
    bool filtered_ = false;
    bool destroying_ = false;
    int disableCount_ = 0;
    DataSetState disableState_ = DataSetState::Inactive;
    DataEvent enableEvent_ = DataEvent::DataSetChange;
    std::vector<DataSource*> dataSources_;
};

inline bool IsEditing(const DataSet& dataSet) { return IsEditing(dataSet.State()); }
// No dataset is not being edited.
inline bool IsEditing(const DataSet* dataSet) { return dataSet != nullptr && IsEditing(dataSet->State()); }

// Keeps a dataset's controls disabled for a scope.
class ControlsDisabledScope {
public:
    explicit ControlsDisabledScope(DataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
    ~ControlsDisabledScope() { dataSet_.EnableControls(); }
    ControlsDisabledScope(const ControlsDisabledScope&) = delete;
    ControlsDisabledScope& operator=(const ControlsDisabledScope&) = delete;

private:
    DataSet& dataSet_;
};

}  // namespace zor
