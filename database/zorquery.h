#pragma once
// The query class of the connection object's pools, and a query paired
// with a transaction of its own.

#include <string>

#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

class TZorDB;

// A pool query. Its connection object owns it: callers give it back
// through the pool's free routines, never by deleting it.
class TZorQuery : public FbStatement {
public:
    explicit TZorQuery(TZorDB* zorDB) : zorDB_(zorDB) {}

    TZorDB* ZorDB() const { return zorDB_; }
    void SetZorDB(TZorDB* zorDB) { zorDB_ = zorDB; }

    // "Parameters:" and "  NAME=value" per parameter (while prepared),
    // "Fields:" and one such line per column (while the cursor is open), then
    // the SQL text; lines end with CR LF.
    std::string Description();

private:
    TZorDB* zorDB_;
};

// A query with a transaction: the caller's (not owned), or one made here
// (owned). The transaction is started; Commit ends what was started here.
class TZorQueryObj {
public:
    // A null database raises "TZorQueryObj.Create: aCon not assigned". A
    // null transaction is made (read-only unless readWrite) and handed back
    // through transaction; it belongs to this object and dangles once the
    // object is freed.
    TZorQueryObj(FbDatabase* database, FbTransaction*& transaction, bool readWrite);
    // Work this object started and nobody committed is rolled back (traced);
    // a destructor must not fail, so committing is Commit's.
    ~TZorQueryObj();
    TZorQueryObj(const TZorQueryObj&) = delete;
    TZorQueryObj& operator=(const TZorQueryObj&) = delete;

    FbStatement* Query() const { return query_; }
    // Null once the caller's transaction is gone.
    FbTransaction* Transaction() const;
    // Commits the transaction when it was not active at creation and is
    // active now.
    void Commit();

private:
    FbStatement* query_ = nullptr;
    FbTransaction* transaction_ = nullptr;
    bool ownsTransaction_ = false;
    bool transactionWasActive_ = false;
};

}  // namespace zor
