// The dataset's state machine: opening and closing, its fields and their
// values, navigation, editing, and the notices to its data sources. The
// record cache and the fetching are in datasetcache.cpp, the visible rows and
// the reads by row in datasetrows.cpp, the searches in datasetsearch.cpp.

#include "platform/data/dataset.h"

#include "platform/core/utf8.h"
#include "platform/data/datasource.h"
#include "platform/data/fields.h"
#include "platform/data/fieldvalues.h"

#include <algorithm>
#include <utility>

namespace zor {

DataSet::DataSet() = default;

// The derived part is already gone here, so the state is set directly and InternalClose is not
// called; a derived destructor that needs its cursor closed calls CloseWhileDestroying first. The
// loop walks a copy because a source may detach itself during the call.
DataSet::~DataSet() {
    destroying_ = true;
    state_ = DataSetState::Inactive;
    for (DataSource* source : std::vector<DataSource*>(dataSources_)) source->SetDataSet(nullptr);
}

void DataSet::CloseWhileDestroying() {
    destroying_ = true;
    if (state_ == DataSetState::Inactive) return;
    try {
        SetState(DataSetState::Inactive);
        CloseCursor();
    } catch (...) {
        // Nothing leaves a destructor; the records go with the dataset.
    }
}

// --- state ---------------------------------------------------------------------

void DataSet::SetState(DataSetState state) {
    if (state_ == state) return;
    state_ = state;
    // The modified mark survives only a change to another editing state; going to Browse or
    // Inactive clears it.
    modified_ = modified_ && IsEditing(state);
    NotifyDataSources(DataEvent::UpdateState);
}

void DataSet::SetActive(bool value) {
    // A call made while InternalOpen is still running is ignored, as is one that asks for the
    // state the dataset already has.
    if (state_ == DataSetState::Opening || value == Active()) return;
    if (value) {
        DoBeforeOpen();
        // When the open fails, the exception leaves from here with the dataset inactive again, and
        // neither AfterOpen nor AfterScroll runs.
        OpenCursor();
        SetState(DataSetState::Browse);
        // The views learn of the records the open fetched.
        NotifyRows(RowChange::AboutToReset);
        NotifyRows(RowChange::Reset);
        DoAfterOpen();
        if (!IsEmpty()) DoAfterScroll();
    } else {
        if (!destroying_) DoBeforeClose();
        // The links hear of the close first, while the cache and the created fields still exist;
        // CloseCursor then takes both away.
        SetState(DataSetState::Inactive);
        CloseCursor();
        if (!destroying_) DoAfterClose();
    }
}

void DataSet::OpenCursor() {
    state_ = DataSetState::Opening;  // links learn of the open once it is complete
    exhausted_ = false;
    try {
        InternalOpen();
        bof_ = true;
        std::optional<std::size_t> first = FirstVisible();
        // Without a visible record both flags end up true, and that pair is what IsEmpty and
        // HasCurrent read as "no record".
        eof_ = !first;
        current_ = first.value_or(0);
    } catch (...) {
        state_ = DataSetState::Inactive;
        try {
            CloseCursor();
        } catch (...) {
            // The open's own failure is the one to report.
        }
        throw;
    }
}

// Also cleans up after a failed open. InternalClose runs before the cache and the created fields
// go, so a derived dataset can still use them while it closes.
void DataSet::CloseCursor() {
    buffer_ = Record();
    oldRecord_ = Record();
    modified_ = false;
    InternalClose();
    ClearCache();
    DestroyCreatedFields();
}

void DataSet::CheckActive() const {
    if (!Active()) DatabaseError(dataerror::DataSetClosed);
}

void DataSet::CheckCanModify() const {
    if (!CanModify()) DatabaseError(dataerror::DataSetReadOnly);
}

// --- fields --------------------------------------------------------------------

Field& DataSet::Fields(int index) const { return *fields_.at(static_cast<std::size_t>(index)); }

Field* DataSet::FindField(const std::string& name) const {
    for (Field* field : fields_)
        if (Utf8SameText(field->FieldName(), name)) return field;
    return nullptr;
}

Field& DataSet::FieldByName(const std::string& name) const {
    Field* field = FindField(name);
    if (!field) DatabaseError(dataerror::FieldNotFound, {name});
    return *field;
}

std::vector<std::string> SplitFieldNames(const std::string& names) {
    std::vector<std::string> list;
    std::size_t start = 0;
    // Each pass takes the piece up to the next ";" or the end. For " A ;;B" the pieces are " A ",
    // "" and "B", and the list becomes A, B: a piece without a non-blank character adds nothing.
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == std::string::npos) end = names.size();
        std::string name = names.substr(start, end - start);
        std::size_t first = name.find_first_not_of(' ');
        if (first != std::string::npos) list.push_back(name.substr(first, name.find_last_not_of(' ') - first + 1));
        start = end + 1;
    }
    return list;
}

std::vector<Field*> DataSet::GetFieldList(const std::string& names) const {
    std::vector<Field*> list;
    for (const std::string& name : SplitFieldNames(names)) list.push_back(&FieldByName(name));
    return list;
}

Field& DataSet::AddField(std::unique_ptr<Field> field) {
    if (state_ != DataSetState::Inactive) DatabaseError(dataerror::DataSetOpen);
    if (FindField(field->FieldName())) DatabaseError(dataerror::DuplicateFieldName, {field->FieldName()});
    field->AttachTo(this);
    // fields_ holds plain pointers in display order, while persistentFields_ owns the object. The
    // pointer must be taken before the move on the next line empties the unique_ptr.
    fields_.push_back(field.get());
    persistentFields_.push_back(std::move(field));
    return *fields_.back();
}

DataSet::FieldClass DataSet::GetFieldClass(FieldType type) const { return DefaultFieldClass(type); }

// Matches the definitions with the fields by name. Without declared fields it creates one per
// definition; with them it only binds those, and definitions that have no field are passed over.
void DataSet::CreateFields() {
    // Slots left from an earlier open are cleared first, so that the last loop can notice a
    // declared data field whose definition is no longer there.
    for (Field* field : fields_) field->BindSlot(-1);
    bool persistent = !persistentFields_.empty();
    for (const FieldDef& def : fieldDefs_) {
        Field* field = FindField(def.Name);
        if (!field && persistent) continue;  // only the declared fields are shown
        if (!field) {
            FieldClass make = GetFieldClass(def.DataType);
            // A type for which GetFieldClass gives no factory gets no field; its slot stays in the
            // records unseen.
            if (!make) continue;
            std::unique_ptr<Field> created = make();
            created->SetFieldName(def.Name);
            if (def.DataType == FieldType::String || def.DataType == FieldType::BCD) created->Size = def.Size;
            // The cast only for a precision to give: it costs more than the
            // rest of a field's creation for the classes of several bases.
            if (def.Precision > 0)
                if (auto* bcd = dynamic_cast<BCDField*>(created.get())) bcd->Precision = def.Precision;
            created->Required = def.Required;
            created->AttachTo(this);
            field = created.get();
            fields_.push_back(field);
            createdFields_.push_back(std::move(created));
        }
        // Definitions count from 1 and record slots from 0: FieldNo 3 reads values[2]. Calculated
        // and lookup fields keep slot -1.
        if (field->Kind == FieldKind::Data) field->BindSlot(def.FieldNo - 1);
    }
    for (Field* field : fields_)
        if (field->Kind == FieldKind::Data && field->Slot() < 0)
            DatabaseError(dataerror::FieldNotFound, {field->FieldName()});
}

void DataSet::DestroyCreatedFields() {
    if (createdFields_.empty()) return;
    // No link may hold a field across a close and open: with the controls
    // disabled the links have not yet seen the dataset close.
    for (DataSource* source : std::vector<DataSource*>(dataSources_))
        if (std::find(dataSources_.begin(), dataSources_.end(), source) != dataSources_.end()) source->ReleaseFields();
    // The plain pointers leave fields_ before the objects they point to are destroyed. Declared
    // fields stay in the list for the next open.
    std::erase_if(fields_, [this](Field* field) {
        return std::any_of(createdFields_.begin(), createdFields_.end(),
                           [field](const std::unique_ptr<Field>& created) { return created.get() == field; });
    });
    createdFields_.clear();
}

// The index is the position in the list once the field has been taken out: moving A to 2 in A B C
// D gives B C A D. A negative index means the front, one past the end means the back, and a field
// not in the list is ignored.
void DataSet::MoveField(Field& field, int index) {
    auto at = std::find(fields_.begin(), fields_.end(), &field);
    if (at == fields_.end()) return;
    fields_.erase(at);
    std::size_t position = std::min(static_cast<std::size_t>(std::max(index, 0)), fields_.size());
    fields_.insert(fields_.begin() + static_cast<std::ptrdiff_t>(position), &field);
    if (Active()) NotifyDataSources(DataEvent::LayoutChange);
}

// --- values ----------------------------------------------------------------------

const Record* DataSet::ActiveRecord() const {
    // The order matters: a record under test or read by row hides even the edit buffer, and the
    // edit buffer hides the cached record it came from.
    if (filterRecord_) return filterRecord_;
    if (IsEditing(state_)) return &buffer_;
    return HasCurrent() ? &Decoded(current_) : nullptr;
}

const Record& DataSet::Decoded(std::size_t index) const {
    // The decoded copy is good only for the same index in the same generation; whatever changes
    // the cache has to raise generation_, or stale values would be read. The returned reference
    // shows another record after the next Decode.
    if (decodedIndex_ != index || decodedGeneration_ != generation_) Decode(index);
    return decoded_;
}

// Apart from Decoded, so that reading a value of the record already decoded
// (every field of the current record after the first) stays short.
[[gnu::noinline]] void DataSet::Decode(std::size_t index) const {
    cache_.Decode(index, decoded_);
    decodedIndex_ = index;
    decodedGeneration_ = generation_;
}

const Variant& DataSet::GetFieldValue(const Field& field) const {
    if (field.Kind != FieldKind::Data) return ComputedValue(field);
    const Record* record = ActiveRecord();
    const auto slot = static_cast<std::size_t>(field.Slot());  // none (-1) is out of range
    if (!record || slot >= record->values.size()) return NullVariant();
    return record->values[slot];
}

// The result refers to lookedUp_, to an entry of computed_ or to the shared Null, so a later
// computed read can overwrite it; a caller that needs it longer copies it.
const Variant& DataSet::ComputedValue(const Field& field) const {
    const Record* record = ActiveRecord();
    if (!record) return NullVariant();
    if (field.Kind == FieldKind::Lookup) {
        if (!field.LookupDataSet || !field.LookupDataSet->Active() || field.KeyFields.empty()) return NullVariant();
        std::vector<Variant> keys;
        for (const Field* key : GetFieldList(field.KeyFields)) keys.push_back(key->GetAsVariant());
        // A single key goes as the plain value, several go as one array in the order of KeyFields.
        lookedUp_ = field.LookupDataSet->Lookup(field.LookupKeyFields,
                                                keys.size() == 1 ? keys.front() : VarArrayOf(keys),
                                                field.LookupResultField);
        return lookedUp_;
    }
    // When the handler itself reads a calculated field, the state is already CalcFields: it gets
    // what it has set so far, or Null, and is not started again.
    if (state_ != DataSetState::CalcFields) {
        if (!OnCalcFields) return NullVariant();
        computed_.clear();
        // The handler reads this record's fields whatever the state says.
        const Record* savedRecord = std::exchange(filterRecord_, record);
        auto& self = const_cast<DataSet&>(*this);
        // The state is swapped directly because SetState would send a notice and, as CalcFields is
        // not an editing state, would clear modified_ in the middle of an edit. Both saved values
        // are put back on a throw as well.
        const DataSetState savedState = std::exchange(self.state_, DataSetState::CalcFields);
        try {
            OnCalcFields(self);
        } catch (...) {
            self.state_ = savedState;
            filterRecord_ = savedRecord;
            throw;
        }
        self.state_ = savedState;
        filterRecord_ = savedRecord;
    }
    for (const auto& [computedField, value] : computed_)
        if (computedField == &field) return value;
    return NullVariant();
}

void DataSet::SetFieldValue(Field& field, Variant value) {
    // Inside OnCalcFields a calculated field's value goes to computed_, not to a record; setting
    // it twice keeps the later value. Nothing is marked modified and no notice goes out.
    if (state_ == DataSetState::CalcFields && field.Kind == FieldKind::Calculated) {
        for (auto& [computedField, stored] : computed_)
            if (computedField == &field) return void(stored = std::move(value));
        computed_.emplace_back(&field, std::move(value));
        return;
    }
    if (field.Kind != FieldKind::Data || field.Slot() < 0) DatabaseError(dataerror::FieldReadOnly, {field.DisplayName()});
    // While filterRecord_ is set the fields show some other record, so a write would land in an
    // edit buffer that the caller is not looking at.
    if (!IsEditing(state_) || filterRecord_) DatabaseError(dataerror::NotEditing);
    Variant& slot = buffer_.values.at(static_cast<std::size_t>(field.Slot()));
    if (field.OnValidate) {
        // OnValidate sees the new value and may refuse it by raising.
        Variant previous = std::exchange(slot, std::move(value));
        try {
            field.OnValidate(field);
        } catch (...) {
            // A refused value leaves the buffer as it was, and the modified mark, OnChange and the
            // notice below are not reached.
            slot = std::move(previous);
            throw;
        }
    } else {
        slot = std::move(value);
    }
    modified_ = true;
    if (field.OnChange) field.OnChange(field);
    // The notice comes after OnChange, so the controls read the values as that handler left them.
    NotifyDataSources(DataEvent::FieldChange, &field);
}


// --- navigation ----------------------------------------------------------------

void DataSet::First() {
    // A pending edit is posted or cancelled before the cursor moves; if that post fails, the
    // exception stops the move here.
    CheckBrowseMode();
    DoBeforeScroll();
    RefilterRecords();
    std::optional<std::size_t> first = FirstVisible();
    // On a dataset with a single record this leaves bof_ true and eof_ false; eof_ turns true only
    // when a move tries to go past the record.
    bof_ = true;
    eof_ = !first;
    current_ = first.value_or(0);
    NotifyDataSources(DataEvent::DataSetChange);
    DoAfterScroll();
}

void DataSet::Last() {
    CheckBrowseMode();
    DoBeforeScroll();
    RefilterRecords();
    std::optional<std::size_t> last = LastVisible();
    eof_ = true;
    bof_ = !last;
    current_ = last.value_or(0);
    NotifyDataSources(DataEvent::DataSetChange);
    DoAfterScroll();
}

// Returns the steps really taken, negative when going back. On the third of five visible records
// MoveBy(10) moves 2, stays on the fifth, sets eof_ and returns 2.
int DataSet::MoveBy(int distance) {
    CheckBrowseMode();
    DoBeforeScroll();
    // The toolkit fires BeforeScroll even when the cursor cannot move, but
    // then no AfterScroll.
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
    // Both flags are cleared before the walk, and only a step that finds no record sets one.
    // Arriving exactly on the last record therefore leaves eof_ false.
    bof_ = eof_ = false;
    int moved = 0;
    if (distance > 0) {
        while (moved < distance) {
            std::optional<std::size_t> next = NextVisible(current_);
            if (!next) {
                eof_ = true;
                break;
            }
            current_ = *next;
            ++moved;
        }
    } else {
        while (moved < -distance) {
            std::optional<std::size_t> prior = PriorVisible(current_);
            if (!prior) {
                bof_ = true;
                break;
            }
            current_ = *prior;
            ++moved;
        }
        moved = -moved;
    }
    // This is sent even when moved is 0: Next on the last record changes only eof_, and the links
    // still need to hear of it.
    NotifyDataSources(DataEvent::DataSetScroll, nullptr, moved);
    DoAfterScroll();
    return moved;
}

void DataSet::GoToRecord(std::size_t index) {
    DoBeforeScroll();
    current_ = index;
    bof_ = eof_ = false;
    Resync();
    DoAfterScroll();
}

// --- editing -------------------------------------------------------------------

const Record* DataSet::OldRecord() const { return state_ == DataSetState::Edit ? &oldRecord_ : nullptr; }

// Ends any pending edit so that the caller may move or change the state. It raises when the
// dataset is closed.
void DataSet::CheckBrowseMode() {
    CheckActive();
    NotifyDataSources(DataEvent::CheckBrowseMode);
    // The state is read after the notice, since a link may have ended the edit. UpdateRecord must
    // come before the test of modified_, because the values the controls write there are what may
    // set it.
    if (IsEditing(state_)) {
        UpdateRecord();
        // A record the user never touched is dropped, not posted: defaults
        // written while creating it do not count as changes.
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void DataSet::UpdateRecord() {
    if (!IsEditing(state_)) DatabaseError(dataerror::NotEditing);
    NotifyDataSources(DataEvent::UpdateRecord);
}

// Retry runs the operation again, as often as the handler asks. Fail, which is also the answer of
// a handler that leaves action alone, rethrows the original error, and Abort replaces it with
// EAbort. An exception not derived from Exception passes by the handler.
void DataSet::RunWithErrorHandler(const std::function<void()>& operation, const ErrorEvent& handler) {
    for (;;) {
        DataAction action = DataAction::Fail;
        try {
            operation();
            return;
        } catch (const Exception& error) {
            if (!handler) throw;
            handler(*this, error, action);
            if (action == DataAction::Fail) throw;
        }
        if (action == DataAction::Abort) throw EAbort();
    }
}

void DataSet::InsertOrAppend(bool append) {
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeInsert();
    DoBeforeScroll();
    // The position is saved before anything below changes it; Cancel and a failing OnNewRecord
    // return to it.
    savedCurrent_ = current_;
    savedBof_ = bof_;
    savedEof_ = eof_;
    // Append needs the whole source in the cache to know where the end is, while an insert goes
    // before the current record. With 10 records cached, none left to fetch and the cursor on
    // index 4, insertAt_ is 4 for Insert and 10 for Append.
    if (append) {
        FetchAll();
        insertAt_ = cache_.Size();
    } else {
        insertAt_ = HasCurrent() ? current_ : cache_.Size();
    }
    buffer_ = NewRecord();
    InternalInitRecord(buffer_);
    bof_ = eof_ = false;
    // The state changes before OnNewRecord runs, as SetFieldValue accepts the handler's default
    // values only in an editing state.
    SetState(DataSetState::Insert);
    try {
        DoOnNewRecord();
    } catch (...) {
        // The handler may have cancelled the insert itself before raising; only an insert still
        // open is undone here.
        if (state_ == DataSetState::Insert) {
            buffer_ = Record();
            current_ = savedCurrent_;
            bof_ = savedBof_;
            eof_ = savedEof_;
            SetState(DataSetState::Browse);
            Resync();
        }
        throw;
    }
    // Defaults written by OnNewRecord went through SetFieldValue and set the mark; clearing it
    // lets CheckBrowseMode drop a record that nobody filled in.
    modified_ = false;
    NotifyDataSources(DataEvent::DataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

void DataSet::InternalInitRecord(Record&) {}

void DataSet::Edit() {
    if (IsEditing(state_)) return;
    CheckBrowseMode();
    CheckCanModify();
    // With no record to edit, Edit starts a new one instead.
    if (IsEmpty()) {
        Append();
        return;
    }
    DoBeforeEdit();
    // Decoded after BeforeEdit, so the buffer holds whatever that handler left in the cache. The
    // second copy keeps the values as read, which OldRecord hands out until the post or cancel.
    cache_.Decode(current_, buffer_);
    oldRecord_ = buffer_;
    // InternalEdit runs while the state is still Browse, so a refusal leaves the dataset browsing.
    RunWithErrorHandler([this] { InternalEdit(); }, OnEditError);
    modified_ = false;
    SetState(DataSetState::Edit);
    NotifyDataSources(DataEvent::RecordChange);
    DoAfterEdit();
}

// The base only checks the required data fields and raises for the first one that is Null.
// Read-only fields are exempt. An override that wants this check has to call it.
void DataSet::InternalPost() {
    for (Field* field : fields_)
        if (field->Required && !field->ReadOnly && field->Kind == FieldKind::Data && field->IsNull())
            DatabaseError(dataerror::FieldRequired, {field->DisplayName()});
}

void DataSet::Post() {
    CheckActive();
    if (!IsEditing(state_)) DatabaseError(dataerror::NotEditing);
    // The controls write their pending values first, so that BeforePost and the checks in
    // InternalPost see them.
    NotifyDataSources(DataEvent::UpdateRecord);
    NotifyDataSources(DataEvent::CheckBrowseMode);
    DoBeforePost();
    // If this raises, the state and the buffer are untouched: the record stays in editing and can
    // be corrected and posted again.
    RunWithErrorHandler([this] { InternalPost(); }, OnPostError);
    // The buffer goes into the cache before it is emptied, and while the state still tells an
    // insert from an edit.
    if (state_ == DataSetState::Insert)
        PlaceInserted();
    else
        PlaceEdited();
    buffer_ = Record();
    oldRecord_ = Record();
    bof_ = eof_ = false;
    modified_ = false;
    SetState(DataSetState::Browse);
    Resync();
    DoAfterPost();
}

void DataSet::Cancel() {
    if (!IsEditing(state_)) return;
    NotifyDataSources(DataEvent::CheckBrowseMode);
    DoBeforeCancel();
    // Remembered now, because SetState below overwrites the state that tells the two cases apart.
    bool inserting = state_ == DataSetState::Insert;
    InternalCancel();
    buffer_ = Record();
    oldRecord_ = Record();
    modified_ = false;
    if (inserting) {
        current_ = savedCurrent_;
        bof_ = savedBof_;
        eof_ = savedEof_;
    }
    SetState(DataSetState::Browse);
    // The views showed the edited values in the current row.
    const int row = inserting ? -1 : RowOfIndex(current_);
    if (row >= 0) NotifyRows(RowChange::Changed, row, 1);
    Resync();
    DoAfterCancel();
}

void DataSet::Delete() {
    CheckActive();
    CheckCanModify();
    // A record being inserted is not in the cache yet, so deleting it just means cancelling it.
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (IsEmpty()) DatabaseError(dataerror::DataSetEmpty);
    NotifyDataSources(DataEvent::CheckBrowseMode);
    DoBeforeDelete();
    DoBeforeScroll();
    // A failure here leaves the cache and the cursor as they were. Values typed in a pending edit
    // are discarded with the record, not posted.
    RunWithErrorHandler([this] { InternalDelete(); }, OnDeleteError);
    RemoveCurrent();
    buffer_ = Record();
    modified_ = false;
    // The record that followed becomes current, else the one before.
    std::optional<std::size_t> next = VisibleFrom(current_);
    if (!next) next = PriorVisible(current_);
    current_ = next.value_or(0);
    bof_ = eof_ = !next;
    SetState(DataSetState::Browse);
    Resync();
    DoAfterDelete();
    DoAfterScroll();
}

void DataSet::Refresh() {
    CheckBrowseMode();
    DoBeforeRefresh();
    BeginReset();
    try {
        InternalRefresh();
        // A new generation makes the decoded copies stale, so the next read decodes the refreshed
        // records.
        CacheChanged();
        RefilterRecords();
        // The current record may have gone or may no longer pass the filter. The cursor then takes
        // the next visible record from the same index on, else the last one, else none.
        if (!HasCurrent() || !Accepts(current_)) {
            std::optional<std::size_t> visible = current_ < cache_.Size() ? VisibleFrom(current_) : std::nullopt;
            if (!visible) visible = LastVisible();
            current_ = visible.value_or(0);
            bof_ = eof_ = !visible;
        }
    } catch (...) {
        // The depth has to come back down on a failure too; left raised, it would suppress the
        // later row notices for inserts, removals and changes.
        EndReset();
        throw;
    }
    EndReset();
    Resync();
    DoAfterRefresh();
}

// --- controls and notices ------------------------------------------------------

void DataSet::DisableControls() {
    // Only the outermost call records the state to compare with; nested calls just count, and as
    // many EnableControls calls are needed.
    if (disableCount_ == 0) {
        disableState_ = state_;
        enableEvent_ = DataEvent::DataSetChange;
    }
    ++disableCount_;
}

void DataSet::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    // However many row changes were held back, the views get one reset.
    if (rowsHidden_) {
        rowsHidden_ = false;
        NotifyRows(RowChange::AboutToReset);
        NotifyRows(RowChange::Reset);
    }
    // If the dataset was closed and opened again meanwhile, both states are Browse and no state
    // notice goes out; enableEvent_ is then LayoutChange, which tells the links that the fields
    // may be new.
    if (disableState_ != state_) NotifyDataSources(DataEvent::UpdateState);
    if (disableState_ != DataSetState::Inactive && state_ != DataSetState::Inactive)
        NotifyDataSources(enableEvent_);
}

namespace {

// A control's handler may detach or destroy another data source of the
// dataset (a form closing): only those still attached hear the notice.
[[gnu::noinline]] void SendToDataSources(const std::vector<DataSource*>& sources, DataEvent event, Field* field,
                                         int distance) {
    for (DataSource* source : std::vector<DataSource*>(sources))
        if (std::find(sources.begin(), sources.end(), source) != sources.end())
            source->NotifyEvent(event, field, distance);
}

}  // namespace

// Every move of the cursor sends two notices: without data sources they
// cost a test.
void DataSet::NotifyDataSources(DataEvent event, Field* field, int distance) {
    // Notices sent while the controls are disabled are dropped, not queued. Only a close or a
    // layout change leaves a trace, by turning the event sent on enabling into LayoutChange.
    if (disableCount_ == 0) {
        if (!dataSources_.empty()) SendToDataSources(dataSources_, event, field, distance);
    } else if ((event == DataEvent::UpdateState && state_ == DataSetState::Inactive) ||
               event == DataEvent::LayoutChange) {
        enableEvent_ = DataEvent::LayoutChange;
    }
}

void DataSet::NotifyRows(RowChange change, int first, int count) {
    // During a fetch nothing is sent from here.
    if (dataSources_.empty() || fetching_) return;
    if (disableCount_ > 0 || !Active()) {
        // Changes on a closed dataset are simply forgotten; those made with the controls disabled
        // are remembered as a reset owed by EnableControls.
        rowsHidden_ = rowsHidden_ || disableCount_ > 0;
        return;
    }
    const bool reset = change == RowChange::AboutToReset || change == RowChange::Reset;
    // Resets still pass at this point, because BeginReset raises the depth before it sends its own
    // notice.
    if (resetDepth_ > 0 && !reset) return;
    const RowNotice notice{change, first, count};
    for (DataSource* source : std::vector<DataSource*>(dataSources_))
        if (std::find(dataSources_.begin(), dataSources_.end(), source) != dataSources_.end())
            source->NotifyRows(notice);
}

// Row notices inside a reset are dropped: the reset tells it all.
void DataSet::BeginReset() {
    if (resetDepth_++ == 0) NotifyRows(RowChange::AboutToReset);
}

// Every BeginReset needs its EndReset; only the outermost pair reaches the views.
void DataSet::EndReset() {
    if (--resetDepth_ == 0) NotifyRows(RowChange::Reset);
}

void DataSet::Resync() { NotifyDataSources(DataEvent::DataSetChange); }

void DataSet::AttachDataSource(DataSource& source) {
    // Attaching the same source twice keeps one entry, so it hears each notice once.
    if (std::find(dataSources_.begin(), dataSources_.end(), &source) == dataSources_.end())
        dataSources_.push_back(&source);
}

void DataSet::DetachDataSource(DataSource& source) { std::erase(dataSources_, &source); }

// --- event steps ---------------------------------------------------------------

void DataSet::DoBeforeOpen() { if (BeforeOpen) BeforeOpen(*this); }
// Like the other steps here, it does nothing without a handler. An override that does not call the
// base version keeps the event from firing.
void DataSet::DoAfterOpen() { if (AfterOpen) AfterOpen(*this); }
void DataSet::DoBeforeClose() { if (BeforeClose) BeforeClose(*this); }
void DataSet::DoAfterClose() { if (AfterClose) AfterClose(*this); }
void DataSet::DoBeforeInsert() { if (BeforeInsert) BeforeInsert(*this); }
void DataSet::DoAfterInsert() { if (AfterInsert) AfterInsert(*this); }
void DataSet::DoBeforeEdit() { if (BeforeEdit) BeforeEdit(*this); }
void DataSet::DoAfterEdit() { if (AfterEdit) AfterEdit(*this); }
void DataSet::DoBeforePost() { if (BeforePost) BeforePost(*this); }
void DataSet::DoAfterPost() { if (AfterPost) AfterPost(*this); }
void DataSet::DoBeforeCancel() { if (BeforeCancel) BeforeCancel(*this); }
void DataSet::DoAfterCancel() { if (AfterCancel) AfterCancel(*this); }
void DataSet::DoBeforeDelete() { if (BeforeDelete) BeforeDelete(*this); }
void DataSet::DoAfterDelete() { if (AfterDelete) AfterDelete(*this); }
void DataSet::DoBeforeScroll() { if (BeforeScroll) BeforeScroll(*this); }
void DataSet::DoAfterScroll() { if (AfterScroll) AfterScroll(*this); }
void DataSet::DoBeforeRefresh() { if (BeforeRefresh) BeforeRefresh(*this); }
void DataSet::DoAfterRefresh() { if (AfterRefresh) AfterRefresh(*this); }
void DataSet::DoOnNewRecord() { if (OnNewRecord) OnNewRecord(*this); }

// Handlers are overwritten even by empty ones, so an event unset in source is unset here
// afterwards. An event added to the class needs its own line in this list.
void DataSet::AssignEvents(const DataSet& source) {
    AutoCalcFields = source.AutoCalcFields;
    OnCalcFields = source.OnCalcFields;
    OnFilterRecord = source.OnFilterRecord;
    BeforeOpen = source.BeforeOpen;
    AfterOpen = source.AfterOpen;
    BeforeClose = source.BeforeClose;
    AfterClose = source.AfterClose;
    BeforeInsert = source.BeforeInsert;
    AfterInsert = source.AfterInsert;
    BeforeEdit = source.BeforeEdit;
    AfterEdit = source.AfterEdit;
    BeforePost = source.BeforePost;
    AfterPost = source.AfterPost;
    BeforeCancel = source.BeforeCancel;
    AfterCancel = source.AfterCancel;
    BeforeDelete = source.BeforeDelete;
    AfterDelete = source.AfterDelete;
    BeforeScroll = source.BeforeScroll;
    AfterScroll = source.AfterScroll;
    BeforeRefresh = source.BeforeRefresh;
    AfterRefresh = source.AfterRefresh;
    OnNewRecord = source.OnNewRecord;
    OnPostError = source.OnPostError;
    OnEditError = source.OnEditError;
    OnDeleteError = source.OnDeleteError;
}

}  // namespace zor
