/*
 * Carries a dataset's notices to the controls that show it, and the controls' edits back towards
 * the dataset. A source keeps a state derived from its dataset and acts when that state changes;
 * each link derives its active and editing flags from the source's state in turn. Field and record
 * events reach the links first and the source's own handlers after them. A link bound to one field
 * looks it up by name when it becomes active, and writes the control's value back only when it was
 * marked as modified.
 */
#include "platform/data/datasource.h"

#include "platform/data/datashown.h"

#include <algorithm>
#include <utility>

namespace zor {

namespace {

DataShownListener& ListenerOfDataShown() {
    // A static inside the function is built on first use, so a listener can be set even while
    // other globals are still being initialised.
    static DataShownListener listener;
    return listener;
}

void TellDataShown() {
    if (const DataShownListener& listener = ListenerOfDataShown()) listener();
}

}  // namespace

DataShownListener SetDataShownListener(DataShownListener listener) {
    return std::exchange(ListenerOfDataShown(), std::move(listener));
}

// --- DataSource ----------------------------------------------------------------

DataSource::~DataSource() {
    // Works on a copy, because SetDataSource(nullptr) calls RemoveDataLink, which erases from
    // links_. Each link then finds itself without a source and turns inactive.
    for (DataLink* link : std::vector<DataLink*>(links_)) link->SetDataSource(nullptr);
    if (dataSet_) dataSet_->DetachDataSource(*this);
}

void DataSource::SetDataSet(DataSet* dataSet) {
    if (dataSet_ == dataSet) return;
    if (dataSet_) {
        dataSet_->DetachDataSource(*this);
        // The links let go of the old dataset before they take the new one,
        // also when both are open: a grid switched between two open datasets
        // takes the new one's columns and rows.
        dataSet_ = nullptr;
        UpdateState();
    }
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->AttachDataSource(*this);
    UpdateState();
}

void DataSource::SetEnabled(bool value) {
    enabled_ = value;
    UpdateState();
}

void DataSource::Edit() {
    // Tests the source's own state_, which is Inactive while disabled, so a disabled source starts
    // no edit even when its dataset is browsing.
    if (AutoEdit && dataSet_ && state_ == DataSetState::Browse) dataSet_->Edit();
}

bool DataSource::IsLinkedTo(const DataSet* dataSet) const { return dataSet && dataSet_ == dataSet; }

void DataSource::AddDataLink(DataLink& link) {
    links_.push_back(&link);
    // Brings a link attached to an already open source up to date at once; no state change would
    // follow to tell it.
    link.UpdateState();
}

void DataSource::RemoveDataLink(DataLink& link) { std::erase(links_, &link); }

void DataSource::UpdateState() {
    DataSetState state = enabled_ && dataSet_ ? dataSet_->State() : DataSetState::Inactive;
    // The links see a dataset that is still opening as inactive.
    if (state == DataSetState::Opening) state = DataSetState::Inactive;
    // Two browsing datasets compare equal here, Browse against Browse, which is why SetDataSet
    // passes through Inactive between them.
    if (state == state_) return;
    bool wasInactive = state_ == DataSetState::Inactive;
    // Stored before anyone is told, because the links read State() back while they handle the
    // notice.
    state_ = state;
    TellDataShown();
    NotifyLinks(DataEvent::UpdateState, nullptr, 0);
    DoStateChange();
    // Opening sends no data-change notice of its own: the source's
    // OnDataChange learns of the first record here.
    if (wasInactive) DoDataChange(nullptr);
}

void DataSource::NotifyLinks(DataEvent event, Field* field, int distance) {
    // The copy keeps the loop valid when a notice attaches or detaches links. The search skips a
    // link that was removed meanwhile and may already be destroyed; one added meanwhile waits for
    // the next notice.
    for (DataLink* link : std::vector<DataLink*>(links_))
        if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->NotifyEvent(event, field, distance);
}

void DataSource::NotifyEvent(DataEvent event, Field* field, int distance) {
    // Comes before the Inactive test, since a source that is Inactive must still hear that its
    // dataset has opened.
    if (event == DataEvent::UpdateState) return UpdateState();
    if (state_ == DataSetState::Inactive) return;
    // With UpdateRecord this order lets the controls write their pending values before
    // OnUpdateData runs.
    NotifyLinks(event, field, distance);
    switch (event) {
    case DataEvent::FieldChange:
    case DataEvent::RecordChange:
    case DataEvent::DataSetChange:
    case DataEvent::DataSetScroll:
    case DataEvent::LayoutChange: TellDataShown(); break;
    default: break;
    }
    switch (event) {
    case DataEvent::FieldChange: DoDataChange(field); break;
    case DataEvent::RecordChange:
    case DataEvent::DataSetChange:
    case DataEvent::DataSetScroll:
    case DataEvent::LayoutChange: DoDataChange(nullptr); break;
    case DataEvent::UpdateRecord: DoUpdateData(); break;
    default: break;
    }
}

void DataSource::NotifyRows(const RowNotice& notice) {
    if (state_ == DataSetState::Inactive) return;
    for (DataLink* link : std::vector<DataLink*>(links_))
        if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->NotifyRows(notice);
    if (OnRowNotice) OnRowNotice(*this, notice);
}

void DataSource::ReleaseFields() {
    // Has no Inactive test, unlike NotifyEvent and NotifyRows: a link must drop its field pointer
    // whatever the source's state.
    for (DataLink* link : std::vector<DataLink*>(links_))
        if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->ReleaseFields();
}

void DataSource::DoDataChange(Field* field) {
    if (OnDataChange) OnDataChange(*this, field);
}

void DataSource::DoStateChange() {
    if (OnStateChange) OnStateChange(*this);
}

void DataSource::DoUpdateData() {
    if (OnUpdateData) OnUpdateData(*this);
}

// --- DataLink --------------------------------------------------------------------

DataLink::~DataLink() {
    // Only leaves the source, without UpdateState: the derived part is already destroyed, so its
    // overrides could no longer be reached.
    if (dataSource_) dataSource_->RemoveDataLink(*this);
}

void DataLink::SetDataSource(DataSource* source) {
    if (dataSource_ == source) return;
    if (dataSource_) dataSource_->RemoveDataLink(*this);
    dataSource_ = source;
    if (dataSource_)
        dataSource_->AddDataLink(*this);
    else
        UpdateState();
}

void DataLink::SetReadOnly(bool value) {
    if (readOnly_ == value) return;
    readOnly_ = value;
    UpdateState();
}

void DataLink::UpdateState() {
    DataSetState state = dataSource_ ? dataSource_->State() : DataSetState::Inactive;
    // Goes before SetEditing so that, on opening, a FieldDataLink has its field before the editing
    // notice.
    SetActive(state != DataSetState::Inactive);
    SetEditing(IsEditing(state) && !readOnly_);
}

void DataLink::SetActive(bool value) {
    if (active_ == value) return;
    // Set before the hook, because FieldDataLink looks up its field from ActiveChanged and tests
    // Active() there.
    active_ = value;
    ActiveChanged();
}

void DataLink::SetEditing(bool value) {
    if (editing_ == value) return;
    editing_ = value;
    EditingChanged();
}

bool DataLink::Edit() {
    if (!readOnly_ && dataSource_) dataSource_->Edit();
    // UpdateState sets this flag, not Edit, so the result shows what really happened: with
    // AutoEdit off it comes back unchanged.
    return editing_;
}

void DataLink::UpdateRecord() {
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        // Left set after an exception, the flag would make the link ignore every later field and
        // record change.
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void DataLink::NotifyEvent(DataEvent event, Field* field, int distance) {
    if (event == DataEvent::UpdateState) return UpdateState();
    if (!active_) return;
    switch (event) {
    case DataEvent::FieldChange:
    case DataEvent::RecordChange:
        // The control writing its own value into the field is not told of it.
        if (!updating_) RecordChanged(field);
        break;
    case DataEvent::DataSetChange: DataSetChanged(); break;
    case DataEvent::DataSetScroll: DataSetScrolled(distance); break;
    case DataEvent::LayoutChange: LayoutChanged(); break;
    case DataEvent::UpdateRecord: UpdateRecord(); break;
    case DataEvent::CheckBrowseMode: CheckBrowseMode(); break;
    case DataEvent::FocusControl: FocusControl(field); break;
    case DataEvent::UpdateState: break;
    }
}

void DataLink::DataSetScrolled(int) { DataSetChanged(); }

void DataLink::RecordChanged(Field*) {}

void DataLink::FocusControl(Field*) {}

// --- FieldDataLink ---------------------------------------------------------------

void FieldDataLink::SetFieldName(const std::string& name) {
    if (fieldName_ == name) return;
    fieldName_ = name;
    // While the link is inactive this finds no field; the name is kept and looked up again in
    // ActiveChanged.
    UpdateField();
}

bool FieldDataLink::CanModify() const { return !ReadOnly() && field_ && field_->CanModify(); }

bool FieldDataLink::Edit() {
    if (CanModify()) DataLink::Edit();
    return Editing();
}

void FieldDataLink::Reset() {
    RecordChanged(nullptr);
    modified_ = false;
}

void FieldDataLink::UpdateField() {
    DataSet* dataSet = GetDataSet();
    SetField(Active() && dataSet && !fieldName_.empty() ? &dataSet->FieldByName(fieldName_) : nullptr);
}

void FieldDataLink::SetField(Field* field) {
    // After a release field_ is already null, so a lookup that also gives null would look like no
    // change and the control would keep showing the old value. released_ forces the notice
    // through.
    if (field_ == field && !released_) return;
    released_ = false;
    field_ = field;
    EditingChanged();
    RecordChanged(nullptr);
}

void FieldDataLink::ActiveChanged() {
    UpdateField();
    if (OnActiveChange) OnActiveChange(*this);
}

void FieldDataLink::EditingChanged() {
    if (OnEditingChange) OnEditingChange(*this);
}

void FieldDataLink::FieldsReleased() {
    if (field_ == nullptr) return;
    field_ = nullptr;
    released_ = true;
}

void FieldDataLink::LayoutChanged() {
    // Looks up the field first, because the base call ends in RecordChanged(nullptr), where the
    // control reads it.
    UpdateField();
    DataLink::LayoutChanged();
    if (OnLayoutChanged) OnLayoutChanged(*this);
}

void FieldDataLink::RecordChanged(Field* field) {
    // Null stands for the whole record and passes; a change of another field leaves this link's
    // modified_ alone.
    if (field && field != field_) return;
    if (suspended_ == 0 && OnDataChange) OnDataChange(*this);
    modified_ = false;
}

void FieldDataLink::UpdateData() {
    if (!modified_) return;
    // If the handler raises, modified_ stays set, so the pending value is still known and the next
    // UpdateData tries again.
    if (field_ && OnUpdateData) OnUpdateData(*this);
    modified_ = false;
}

void FieldDataLink::FocusControl(Field* field) {
    if (field && field == field_ && OnFocusControl) OnFocusControl(*this);
}

}  // namespace zor
