/*
 * Keeps an ordered list of name/value items and a joined text of their field names. An item's
 * setters report to its collection, which rebuilds the text at once unless an update is open; then
 * the outermost EndUpdate does it, so FieldNames can be out of date in between.
 */
#include "database/zoribfbdefaultvalues.h"

#include "platform/core/exception.h"

namespace zor {

void TIBFBDefaultValue::SetFieldName(const std::string& name) {
    if (name == fieldName_) return;
    fieldName_ = name;
    Changed();
}

void TIBFBDefaultValue::SetFieldValue(const Variant& value) {
    fieldValue_ = value;
    Changed();
}

void TIBFBDefaultValue::Assign(const TIBFBDefaultValue& source) {
    if (&source == this) return;
    if (collection_) collection_->BeginUpdate();
    SetFieldName(source.FieldName());
    SetFieldValue(source.FieldValue());
    if (collection_) collection_->EndUpdate();
}

void TIBFBDefaultValue::Changed() {
    if (collection_) collection_->Changed();
}

TIBFBDefaultValue& TIBFBDefaultValues::Add() {
    items_.push_back(std::make_unique<TIBFBDefaultValue>(this));
    Changed();
    return *items_.back();
}

TIBFBDefaultValue& TIBFBDefaultValues::GetItem(int index) const {
    if (index < 0 || index >= Count()) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return *items_[static_cast<std::size_t>(index)];
}

void TIBFBDefaultValues::Delete(int index) {
    // Called only for its range check, which must come before the iterator arithmetic in erase.
    GetItem(index);
    items_.erase(items_.begin() + index);
    Changed();
}

void TIBFBDefaultValues::Clear() {
    items_.clear();
    Changed();
}

void TIBFBDefaultValues::EndUpdate() {
    // The first test keeps an unmatched EndUpdate from driving the count below zero.
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TIBFBDefaultValues::Changed() {
    if (updateCount_ == 0) Update();
}

void TIBFBDefaultValues::Update() {
    std::string names;
    // A newly added item has no name yet, so "A" followed by one gives "A-".
    for (std::size_t i = 0; i < items_.size(); ++i) names += (i ? "-" : "") + items_[i]->FieldName();
    fieldNames_ = names;
}

}  // namespace zor
