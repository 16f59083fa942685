#pragma once
// Field-name/value pairs with which the database tree view and the data
// entry forms carry default values. Part of the unit zordbutils.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/variant.h"

namespace zor {

class TIBFBDefaultValues;

class TIBFBDefaultValue {
public:
    explicit TIBFBDefaultValue(TIBFBDefaultValues* collection) : collection_(collection) {}
    virtual ~TIBFBDefaultValue() = default;
    TIBFBDefaultValue(const TIBFBDefaultValue&) = delete;
    TIBFBDefaultValue& operator=(const TIBFBDefaultValue&) = delete;

    TIBFBDefaultValues* Collection() const { return collection_; }
    const std::string& FieldName() const { return fieldName_; }
    // Stores only a different name.
    virtual void SetFieldName(const std::string& name);
    const Variant& FieldValue() const { return fieldValue_; }
    virtual void SetFieldValue(const Variant& value);
    // Both properties, as one change of the collection.
    void Assign(const TIBFBDefaultValue& source);

private:
    void Changed();

    TIBFBDefaultValues* collection_;
    std::string fieldName_;
    Variant fieldValue_;
};

class TIBFBDefaultValues {
public:
    // owner: whatever holds the collection (not owned, may be null).
    explicit TIBFBDefaultValues(const void* owner = nullptr) : owner_(owner) {}
    virtual ~TIBFBDefaultValues() = default;
    TIBFBDefaultValues(const TIBFBDefaultValues&) = delete;
    TIBFBDefaultValues& operator=(const TIBFBDefaultValues&) = delete;

    const void* Owner() const { return owner_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TIBFBDefaultValue& Add();
    // An index out of range raises "List index out of bounds (<index>)".
    TIBFBDefaultValue& GetItem(int index) const;
    void SetItem(int index, const TIBFBDefaultValue& value) { GetItem(index).Assign(value); }
    void Delete(int index);
    void Clear();

    // Changes between these make one update at the end.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();

    // The items' field names joined by "-", in item order.
    const std::string& FieldNames() const { return fieldNames_; }

protected:
    // Called after every change made outside BeginUpdate/EndUpdate.
    virtual void Update();

private:
    friend class TIBFBDefaultValue;
    void Changed();

    const void* owner_;
    std::vector<std::unique_ptr<TIBFBDefaultValue>> items_;
    std::string fieldNames_;
    int updateCount_ = 0;
};

}  // namespace zor
