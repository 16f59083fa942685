// A Firebird dataset and its transaction: bound to it, closed or kept open
// as it ends or is renewed, and where the dataset was when an end met a
// lost connection, for whoever connects again to open it there.

#include <functional>
#include <utility>

#include "foundation/trace.h"
#include "platform/firebird/fbdataset.h"

namespace zor {

void FbDataSet::SetDatabase(FbDatabase* database) {
    if (database == Database()) return;
    Close();
    Unprepare();
    for (FbStatement* statement : {&select_, &insert_, &modify_, &delete_, &refresh_})
        statement->SetDatabase(database);
}

void FbDataSet::SetTransaction(FbTransaction* transaction) {
    if (transaction == transaction_) return;
    Close();
    Bind(transaction);
    for (FbStatement* statement : {&select_, &insert_, &modify_, &delete_, &refresh_})
        statement->SetTransaction(transaction);
}

void FbDataSet::Bind(FbTransaction* transaction) {
    if (transaction_) transaction_->RemoveUser(this);
    transaction_ = transaction;
    if (transaction_) transaction_->AddUser(this);
}

void FbDataSet::TransactionEnding() noexcept {
    // Each step on its own: a failing handler must not leave the dataset open
    // on a cursor the server is about to close, showing the rows fetched so
    // far as if they were all.
    const auto step = [this](const std::function<void()>& action) noexcept {
        try {
            action();
        } catch (const std::exception& error) {
            ZTRACE(tlError, "FbDataSet(" + Name + ") at the end of its transaction: " + error.what());
        }
    };
    step([this] {
        if (BeforeTransactionEnd) BeforeTransactionEnd(*this);
    });
    // The end is sent after its users close: only its failure tells whether
    // the connection went, and then where the dataset was is gone unless
    // noted now.
    placeAtEnd_.reset();
    step([this] {
        if (Active()) placeAtEnd_ = CurrentPlace();
    });
    step([this] { Close(); });
    step([this] {
        if (AfterTransactionEnd) AfterTransactionEnd(*this);
    });
}

// A cursor with rows still to come is taken up again on the new
// transaction when they are needed; what is cached stays as it is.
void FbDataSet::NoteRenewal() noexcept { resumeCursor_ = MoreToFetch(); }

void FbDataSet::TransactionRenewing() noexcept { select_.Close(); }

void FbDataSet::ConnectionLost() noexcept { placeWhenLost_ = std::exchange(placeAtEnd_, std::nullopt); }

void FbDataSet::TransactionGone() noexcept {
    transaction_ = nullptr;
    try {
        if (TransactionFree) TransactionFree(*this);
    } catch (const std::exception& error) {
        ZTRACE(tlError, "FbDataSet(" + Name + ") TransactionFree: " + error.what());
    }
}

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
