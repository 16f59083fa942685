#pragma once
// A transaction on one database: its parameter names (the transaction's
// parameter block), start, commit, commit-retaining, rollback, and its
// active state, which the layer keeps since the API has none.
//
// A plain commit or rollback first closes every statement and dataset bound
// to the transaction (the server would leave their cursors dead); the
// retaining forms keep them open, which is how datasets stay readable after
// saving.

#include <string>
#include <vector>

#include "platform/core/stringlist.h"

namespace Firebird {
class ITransaction;
}

namespace zor {

class FbDatabase;

// What a transaction tells the statements and datasets bound to it.
class FbTransactionUser {
public:
    // The transaction is about to end with a plain commit or rollback: close
    // the cursor.
    virtual void TransactionEnding() noexcept = 0;
    // The transaction object is being destroyed: forget it.
    virtual void TransactionGone() noexcept = 0;
    // The transaction is about to be committed and started again (Renew).
    // First every user notes what it must take up again, then every user
    // gives up its cursor; by default as at the end of the transaction.
    virtual void NoteRenewal() noexcept {}
    virtual void TransactionRenewing() noexcept { TransactionEnding(); }
    // Holds typed values not yet posted (a dataset in edit or insert): the
    // transaction is not renewed under them.
    virtual bool Editing() const noexcept { return false; }
    // The connection was found lost as the transaction ended or committed
    // (or was let go with it): the user has just been closed as at the end
    // of the transaction, for the lost connection and not by anyone's
    // choice, so whoever connects again may open it again.
    virtual void ConnectionLost() noexcept {}

protected:
    ~FbTransactionUser() = default;
};

class FbTransaction {
public:
    FbTransaction();
    // An active transaction is rolled back (errors are traced).
    ~FbTransaction();
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    StringList& Params() { return params_; }
    const StringList& Params() const { return params_; }

    FbDatabase* DefaultDatabase() const { return database_; }
    void SetDefaultDatabase(FbDatabase* database);

    bool Active() const { return handle_ != nullptr; }
    bool InTransaction() const { return Active(); }
    // Starting an active transaction raises, as committing an inactive one.
    void StartTransaction();
    void Commit();
    void CommitRetaining();
    void Rollback();
    void RollbackRetaining();
    // true starts; false ends with a commit (what ends here are reads).
    void SetActive(bool active);
    // The connection is lost: the handle is released without a word to the
    // server, and the statements and datasets on it close as at its end and
    // hear why (FbTransactionUser::ConnectionLost). A commit or rollback
    // that fails for a lost connection does this too.
    void Forget() noexcept;

    // Whether the transaction did anything since it started or last
    // committed or rolled back that a commit would publish: a statement run
    // on it that is no plain select (see FbStatement), which the statements
    // report through MarkWork.
    bool HasWork() const { return work_; }
    void MarkWork() noexcept { work_ = true; }
    // The commit retaining of the datasets' commit points (after a scroll, a
    // post, a delete): sent only when it changes anything, that is when the
    // transaction has work, or when it is not read committed (there the
    // commit also moves the transaction's snapshot on, so that the next
    // select sees what others committed). True when it was sent.
    bool CommitRetainingIfNeeded();
    // A full commit and a new transaction with the same parameters, when
    // the transaction has no work; its datasets stay open on the records
    // they hold and fetch the rest on a new cursor. Commit retaining keeps
    // the server's oldest active transaction (and the oldest snapshot, which
    // holds back garbage collection) where the transaction first started; a
    // program that sits open for days needs this to let them move on. Not
    // while a user is editing (FbTransactionUser::Editing). True when it
    // was renewed.
    bool Renew();
    // Commits and commits retaining sent to the server since construction.
    long CommitsSent() const { return commitsSent_; }

    // For the layer's own classes.
    Firebird::ITransaction* Handle() const { return handle_; }
    Firebird::ITransaction* CheckedHandle() const;
    void AddUser(FbTransactionUser* user);
    void RemoveUser(FbTransactionUser* user) noexcept;
    void DatabaseGone(FbDatabase* database) noexcept;
    // A statement ("commit", "rollback", "set transaction") ended the
    // transaction or started another: the handle the execution gave back,
    // null when none is active any more. The old handle is already gone.
    void HandleChangedByStatement(Firebird::ITransaction* handle) noexcept;

private:
    void CloseUsers() noexcept;
    // The users, already closed, hear that the connection went; the handle
    // is released.
    void Lose() noexcept;
    void TellUsers(void (FbTransactionUser::*notice)() noexcept) noexcept;
    void End(bool commit);

    std::string name_;
    StringList params_;
    FbDatabase* database_ = nullptr;
    Firebird::ITransaction* handle_ = nullptr;
    std::vector<FbTransactionUser*> users_;
    bool work_ = false;
    bool readCommitted_ = false;
    long commitsSent_ = 0;
};

}  // namespace zor
