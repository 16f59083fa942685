#include "database/recordposition.h"

#include <utility>

#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbdataset.h"

namespace zor {

namespace {

// The dataset keeps the record as read beside the buffer being edited for
// its own update statement; telling what the user changed, after the
// attachment under an edit was lost, needs both. A class derived from the
// dataset may name those protected members, and the member pointers it
// gives reach any dataset: this is the one place outside the dataset
// classes that reads them.
struct EdicionDelDataSet : DataSet {
    using DataSet::EditBuffer;
    using DataSet::OldRecord;
};

bool SameValue(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull();
    return a == b;
}

}  // namespace

RecordPosition CurrentRecordPosition(const DataSet& dataSet) {
    if (const auto* fbDataSet = dynamic_cast<const FbDataSet*>(&dataSet)) {
        FbDataSet::RecordPlace place = fbDataSet->CurrentPlace();
        return {std::move(place.keyFields), std::move(place.values)};
    }
    RecordPosition position;
    if (!dataSet.Active() || dataSet.State() == DataSetState::Insert || (dataSet.Bof() && dataSet.Eof()))
        return position;
    for (const Field* field : dataSet.FieldList()) {
        position.keyFields += (position.keyFields.empty() ? "" : ";") + field->FieldName();
        position.values.push_back(field->IsNull() ? Variant::Null() : field->Value());
    }
    return position;
}

bool IsAtRecordPosition(const DataSet& dataSet, const RecordPosition& position) {
    if (position.Empty()) return false;
    const RecordPosition current = CurrentRecordPosition(dataSet);
    if (current.keyFields != position.keyFields || current.values.size() != position.values.size()) return false;
    for (std::size_t i = 0; i < current.values.size(); ++i)
        if (!SameValue(current.values[i], position.values[i])) return false;
    return true;
}

bool LocateRecordPosition(DataSet& dataSet, const RecordPosition& position) {
    if (position.Empty() || !dataSet.Active()) return false;
    return dataSet.Locate(position.keyFields, position.values);
}

bool ChangedByEdit(const DataSet& dataSet, const Field& field) {
    const auto* fbDataSet = dynamic_cast<const FbDataSet*>(&dataSet);
    const Record* read = fbDataSet != nullptr ? (dataSet.*(&EdicionDelDataSet::OldRecord))() : nullptr;
    if (read == nullptr) return false;
    const Record& typed = (const_cast<DataSet&>(dataSet).*(&EdicionDelDataSet::EditBuffer))();
    return !SameValue(fbDataSet->GetBufferFieldValue(typed, &field, -1),
                      fbDataSet->GetBufferFieldValue(*read, &field, -1));
}

void CheckDataSetConnection(const DataSet& dataSet) {
    const auto* fbDataSet = dynamic_cast<const FbDataSet*>(&dataSet);
    if (fbDataSet == nullptr || fbDataSet->Database() == nullptr || !fbDataSet->Database()->Connected()) return;
    // Any round trip does; the page size is the smallest answer.
    fbDataSet->Database()->PageSize();
}

}  // namespace zor
