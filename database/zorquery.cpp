#include "zorquery.h"

#include "exception.h"
#include "trace.h"
#include "zordbcomponents.h"
#include "zorvariants.h"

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
    ownsTransaction_ = transaction == nullptr;
    transactionWasActive_ = transaction && transaction->Active();
    if (!transactionWasActive_) ZTRACE(tlTrace, "Start RWTransaction");
    FbDatabase* db = database;
    CreateDBComponents("", "", "", "", db, transaction, query_, true, readWrite, false, "");
    transaction_ = transaction;
}

TZorQueryObj::~TZorQueryObj() {
    if (!transactionWasActive_ && transaction_ && transaction_->Active()) {
        ZTRACE(tlWarning, "TZorQueryObj: rollback of a transaction nobody committed");
        try {
            transaction_->Rollback();
        } catch (const std::exception& error) {
            ZTRACE(tlError, std::string("TZorQueryObj: rollback failed: ") + error.what());
        }
    }
    CloseAndFree(query_);
    if (ownsTransaction_) CloseAndFree(transaction_);
}

void TZorQueryObj::Commit() {
    if (transactionWasActive_ || !transaction_ || !transaction_->Active()) return;
    ZTRACE(tlTrace, "Commit RWTransaction");
    transaction_->Commit();
}

}  // namespace zor
