/*
 * Describes a query's parameters, current row and SQL as text, and pairs a query with a
 * transaction that is either the caller's or made here. Two facts fixed at construction steer the
 * pair: whether the transaction belongs to the object and whether it was already active. Commit
 * and the destructor end only a transaction that was not active then, so a caller's running work
 * is left alone.
 */
#include "database/zorquery.h"

#include "database/zordbcomponents.h"
#include "foundation/trace.h"
#include "foundation/zorvariants.h"
#include "platform/core/exception.h"

namespace zor {

namespace {
constexpr const char* kLineEnd = "\r\n";
}

std::string TZorQuery::Description() {
    std::string text = std::string("Parameters:") + kLineEnd;
    if (Prepared())
        for (int i = 0; i < ParamCount(); ++i)
            text += "  " + Params(i).Name() + "=" + VariantToText(Params(i).Value()) + kLineEnd;
    if (Open()) {
        // Past the last row (or on none) the columns read as Null.
        text += std::string("Fields:") + kLineEnd;
        for (int i = 0; i < FieldCount(); ++i)
            text += "  " + Fields(i).Name() + "=" +
                    VariantToText(Eof() ? Variant::Null() : Fields(i).AsVariant()) + kLineEnd;
    }
    return text + SQL();
}

TZorQueryObj::TZorQueryObj(FbDatabase* database, FbTransaction*& transaction, bool readWrite) {
    if (!database) throw Exception("TZorQueryObj.Create: aCon not assigned");
    // Taken before CreateDBComponents, which receives transaction by reference and fills in a null
    // one; afterwards the two cases would look the same.
    ownsTransaction_ = transaction == nullptr;
    transactionWasActive_ = transaction && transaction->Active();
    if (!transactionWasActive_) ZTRACE(tlTrace, "Start RWTransaction");
    FbDatabase* db = database;
    CreateDBComponents("", "", "", "", db, transaction, query_, true, readWrite, false, "");
    transaction_ = transaction;
}

TZorQueryObj::~TZorQueryObj() {
    // Read before the query is freed, because Transaction() needs query_ to tell whether a
    // caller's transaction is still there.
    FbTransaction* transaction = Transaction();
    if (!transactionWasActive_ && transaction && transaction->Active()) {
        ZTRACE(tlWarning, "TZorQueryObj: rollback of a transaction nobody committed");
        try {
            transaction->Rollback();
        } catch (const std::exception& error) {
            ZTRACE(tlError, std::string("TZorQueryObj: rollback failed: ") + error.what());
        }
    }
    CloseAndFree(query_);
    if (ownsTransaction_) CloseAndFree(transaction_);
}

FbTransaction* TZorQueryObj::Transaction() const {
    if (ownsTransaction_) return transaction_;
    // The caller's transaction may be freed first (an error path between
    // getting the query and giving it back); the query has then let go of
    // it.
    return query_ && query_->Transaction() == transaction_ ? transaction_ : nullptr;
}

void TZorQueryObj::Commit() {
    FbTransaction* transaction = Transaction();
    // After a commit the transaction is inactive, so a second call does nothing and the destructor
    // finds nothing to roll back.
    if (transactionWasActive_ || !transaction || !transaction->Active()) return;
    ZTRACE(tlTrace, "Commit RWTransaction");
    transaction->Commit();
}

}  // namespace zor
