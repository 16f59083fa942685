// Where a Firebird dataset's current record is found again after the
// dataset is opened anew.

#include "fbdataset.h"

namespace zor {

FbDataSet::RecordPlace FbDataSet::CurrentPlace() const {
    RecordPlace place;
    if (!Active() || State() == DataSetState::Insert || (Bof() && Eof())) return place;
    if (std::string dbKey = GetDBKey(); !dbKey.empty()) {
        place.keyFields = kDbKeyName;
        place.values.push_back(Variant(std::move(dbKey)));
        return place;
    }
    // While editing, the record as read, not the typed buffer.
    const Record* read = OldRecord();
    const auto add = [&](const Field& field) {
        place.keyFields += (place.keyFields.empty() ? "" : ";") + field.FieldName();
        if (read != nullptr)
            place.values.push_back(GetBufferFieldValue(*read, &field, -1));
        else
            place.values.push_back(field.IsNull() ? Variant::Null() : field.Value());
    };
    for (const std::string& name : KeyFieldNames)
        if (const Field* field = FindField(name)) add(*field);
    if (place.keyFields.empty())
        for (const Field* field : FieldList()) add(*field);
    return place;
}

}  // namespace zor
