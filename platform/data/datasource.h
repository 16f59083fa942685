#pragma once
// The data source sits between one dataset and the controls that show it;
// each control listens through a data link. The dataset tells its data
// sources what happened (DataEvent); a source passes it on to its links as
// the calls below, in the order the links were attached. No notice reaches
// the links while the dataset's controls are disabled.

#include "platform/data/dataset.h"

#include <functional>
#include <string>
#include <vector>

namespace zor {

class DataLink;

class DataSource {
public:
    DataSource() = default;
    virtual ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    std::string Name;
    // Free for the program's use; the forms keep here whether a generated
    // source's input controls exist.
    int Tag = 0;

    DataSet* GetDataSet() const { return dataSet_; }
    void SetDataSet(DataSet* dataSet);
    // The dataset's state as the links see it: Inactive without a dataset or
    // while disabled.
    DataSetState State() const { return state_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Controls may put the dataset into edit state when the user types.
    bool AutoEdit = true;
    // Puts the dataset into edit state when AutoEdit allows and it browses.
    void Edit();
    bool IsLinkedTo(const DataSet* dataSet) const;

    const std::vector<DataLink*>& DataLinks() const { return links_; }

    std::function<void(DataSource&)> OnStateChange;
    std::function<void(DataSource&, Field*)> OnDataChange;
    std::function<void(DataSource&)> OnUpdateData;
    // Rows inserted, removed, changed or reset (dataset.h, RowNotice).
    std::function<void(DataSource&, const RowNotice&)> OnRowNotice;

    // From the dataset.
    void NotifyEvent(DataEvent event, Field* field, int distance);
    void NotifyRows(const RowNotice& notice);
    // The dataset is about to free the fields it created; the links let
    // go of them at once, also while the controls are disabled.
    void ReleaseFields();

    // For DataLink.
    void AddDataLink(DataLink& link);
    void RemoveDataLink(DataLink& link);

protected:
    // The overridable notices: a field's value or the record changed (field
    // null for the whole record), and the state changed.
    virtual void DoDataChange(Field* field);
    virtual void DoStateChange();
    virtual void DoUpdateData();

private:
    void UpdateState();
    void NotifyLinks(DataEvent event, Field* field, int distance);

    DataSet* dataSet_ = nullptr;
    DataSetState state_ = DataSetState::Inactive;
    bool enabled_ = true;
    std::vector<DataLink*> links_;
};

// A listener on a data source. The base answers each notice by calling the
// more general one (scrolled → data set changed → record changed (all
// fields)), so a link overrides only what it cares about.
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* GetDataSource() const { return dataSource_; }
    void SetDataSource(DataSource* source);
    DataSet* GetDataSet() const { return dataSource_ ? dataSource_->GetDataSet() : nullptr; }
    bool Active() const { return active_; }
    bool Editing() const { return editing_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    // Marks a link of a control that shows data (grids, edits).
    bool VisualControl = false;

    // Asks the data source to put the dataset in edit state; true when the
    // link is editing afterwards.
    virtual bool Edit();
    // Makes the control write its pending value into the field.
    void UpdateRecord();

    // From the data source.
    void NotifyEvent(DataEvent event, Field* field, int distance);
    void UpdateState();
    void NotifyRows(const RowNotice& notice) {
        if (active_) RowsNotified(notice);
    }
    void ReleaseFields() { FieldsReleased(); }

protected:
    // Row notices, for links of views that show many rows; the other
    // notices keep coming as before.
    virtual void RowsNotified(const RowNotice&) {}
    // The dataset's created fields are about to be freed (a close, also
    // one with the controls disabled, as a reopen in place does): a link
    // that keeps a field drops it here, without telling its control, which
    // learns of the new fields when the controls are enabled again.
    virtual void FieldsReleased() {}
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int distance);
    virtual void LayoutChanged() { DataSetChanged(); }
    // field null: every field of the record.
    virtual void RecordChanged(Field* field);
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}
    virtual void FocusControl(Field* field);

private:
    void SetActive(bool value);
    void SetEditing(bool value);

    DataSource* dataSource_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
    bool updating_ = false;
};

// The link of a control bound to one field (edit, memo, check box).
class FieldDataLink : public DataLink {
public:
    using Event = std::function<void(FieldDataLink&)>;

    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& name);
    // The field of that name while the link is active, else null.
    Field* GetField() const { return field_; }
    bool CanModify() const;
    bool Edit() override;
    // The control's value differs from the field's.
    bool Modified() const { return modified_; }
    void SetModified() { modified_ = true; }
    // Shows the field's value again and forgets the control's change.
    void Reset();

    Event OnDataChange;
    Event OnEditingChange;
    Event OnUpdateData;
    Event OnActiveChange;
    Event OnLayoutChanged;
    Event OnFocusControl;

    // While one lives, the link's data-change notices are not passed to
    // OnDataChange (a control writing its own value does not want it back).
    class SuspendDataChange {
    public:
        explicit SuspendDataChange(FieldDataLink& link) : link_(link) { ++link_.suspended_; }
        ~SuspendDataChange() { --link_.suspended_; }
        SuspendDataChange(const SuspendDataChange&) = delete;
        SuspendDataChange& operator=(const SuspendDataChange&) = delete;

    private:
        FieldDataLink& link_;
    };

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(Field* field) override;
    void UpdateData() override;
    void FocusControl(Field* field) override;
    void FieldsReleased() override;

private:
    void UpdateField();
    void SetField(Field* field);

    std::string fieldName_;
    Field* field_ = nullptr;
    // The field was let go of unseen: the control is told of the next one
    // whatever it is.
    bool released_ = false;
    bool modified_ = false;
    int suspended_ = 0;
};

}  // namespace zor
