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

#include "stringlist.h"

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
    void End(bool commit);

    std::string name_;
    StringList params_;
    FbDatabase* database_ = nullptr;
    Firebird::ITransaction* handle_ = nullptr;
    std::vector<FbTransactionUser*> users_;
};

}  // namespace zor
