#include "platform/firebird/fbtransaction.h"

#include <algorithm>

#include "foundation/trace.h"
#include "platform/firebird/fbclient.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbparamblocks.h"

namespace zor {

FbTransaction::FbTransaction() = default;

FbTransaction::~FbTransaction() {
    if (Active()) {
        try {
            Rollback();
        } catch (const std::exception& error) {
            ZTRACE(tlError, "FbTransaction(" + name_ + ") destroyed: rollback failed: " + error.what());
            fb::ReleaseInterface(handle_);
        }
    }
    for (FbTransactionUser* user : std::vector(users_))
        if (std::find(users_.begin(), users_.end(), user) != users_.end()) user->TransactionGone();
    if (database_) database_->RemoveTransaction(this);
}

void FbTransaction::SetDefaultDatabase(FbDatabase* database) {
    if (database == database_) return;
    if (Active()) throw FbError("Cannot change the database of an active transaction");
    if (database_) database_->RemoveTransaction(this);
    database_ = database;
    if (database_) database_->AddTransaction(this);
}

Firebird::ITransaction* FbTransaction::CheckedHandle() const {
    if (!handle_) throw FbError("Transaction is not active");
    return handle_;
}

void FbTransaction::StartTransaction() {
    if (Active()) throw FbError("Transaction is active");
    if (!database_) throw FbError("Transaction has no database");
    Firebird::IAttachment* attachment = database_->CheckedAttachment();
    const ParameterBlock tpb = BuildTransactionParameterBlock(params_);
    handle_ = fb::Guard([&] {
        return attachment->startTransaction(&fb::Status(), static_cast<unsigned>(tpb.size()), tpb.data());
    });
    // The block holds bare tags after its version byte.
    readCommitted_ = std::find(tpb.begin() + (tpb.empty() ? 0 : 1), tpb.end(),
                               static_cast<unsigned char>(isc_tpb_read_committed)) != tpb.end();
    work_ = false;
}

void FbTransaction::Commit() { End(true); }
void FbTransaction::Rollback() { End(false); }

void FbTransaction::End(bool commit) {
    Firebird::ITransaction* handle = CheckedHandle();
    CloseUsers();
    if (commit) ++commitsSent_;
    try {
        fb::Guard([&] { commit ? handle->commit(&fb::Status()) : handle->rollback(&fb::Status()); });
    } catch (const FbError& error) {
        // A transaction whose connection is lost is gone with it: a handle
        // kept would make it look active to every later start. Its users
        // were closed above, before the end was sent.
        if (ClassifyFailure(error) == FbFailure::LostConnection) Lose();
        throw;
    }
    handle_ = nullptr;
    work_ = false;
}

void FbTransaction::Forget() noexcept {
    if (!handle_) return;
    CloseUsers();
    Lose();
}

void FbTransaction::Lose() noexcept {
    TellUsers(&FbTransactionUser::ConnectionLost);
    fb::ReleaseInterface(handle_);
    work_ = false;
}

void FbTransaction::CommitRetaining() {
    Firebird::ITransaction* handle = CheckedHandle();
    ++commitsSent_;
    try {
        fb::Guard([&] { handle->commitRetaining(&fb::Status()); });
    } catch (const FbError& error) {
        if (ClassifyFailure(error) == FbFailure::LostConnection) Forget();
        throw;
    }
    work_ = false;
}

bool FbTransaction::CommitRetainingIfNeeded() {
    if (!Active() || (!work_ && readCommitted_)) return false;
    CommitRetaining();
    return true;
}

bool FbTransaction::Renew() {
    if (!Active() || work_) return false;
    for (const FbTransactionUser* user : users_)
        if (user->Editing()) return false;
    TellUsers(&FbTransactionUser::NoteRenewal);
    TellUsers(&FbTransactionUser::TransactionRenewing);
    Firebird::ITransaction* handle = handle_;
    ++commitsSent_;
    fb::Guard([&] { handle->commit(&fb::Status()); });
    handle_ = nullptr;
    StartTransaction();
    return true;
}

void FbTransaction::RollbackRetaining() {
    Firebird::ITransaction* handle = CheckedHandle();
    fb::Guard([&] { handle->rollbackRetaining(&fb::Status()); });
    work_ = false;
}

void FbTransaction::SetActive(bool active) {
    if (active == Active()) return;
    active ? StartTransaction() : Commit();
}

void FbTransaction::CloseUsers() noexcept { TellUsers(&FbTransactionUser::TransactionEnding); }

void FbTransaction::TellUsers(void (FbTransactionUser::*notice)() noexcept) noexcept {
    // A user's handler may free another user: only those still bound are told.
    for (FbTransactionUser* user : std::vector(users_))
        if (std::find(users_.begin(), users_.end(), user) != users_.end()) (user->*notice)();
}

void FbTransaction::AddUser(FbTransactionUser* user) {
    if (std::find(users_.begin(), users_.end(), user) == users_.end()) users_.push_back(user);
}

void FbTransaction::RemoveUser(FbTransactionUser* user) noexcept { std::erase(users_, user); }

void FbTransaction::HandleChangedByStatement(Firebird::ITransaction* handle) noexcept {
    if (handle == handle_) return;
    // The server ended the transaction, and with it every cursor on it.
    CloseUsers();
    handle_ = handle;
    // What the statement started has work of its own to know, and an
    // isolation it did not tell us.
    work_ = false;
    readCommitted_ = false;
}

void FbTransaction::DatabaseGone(FbDatabase* database) noexcept {
    if (database != database_) return;
    // The database rolled back an active transaction before detaching; a
    // handle left over is dead with the attachment.
    CloseUsers();
    fb::ReleaseInterface(handle_);
    database_ = nullptr;
}

}  // namespace zor
