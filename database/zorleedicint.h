#pragma once
// LeeDicInt: the one reader of the data dictionary tables. It fills a
// TDicInterno for a dataset from Z_DIC_TABLAS, z_dic_campos, the user's
// column protections, the read-only-by-synchronisation columns, the form's
// placement rows (Z_FORM_CAMPO, Z_FORM_CAMPO_USUARIO), the extended settings
// of z_get_dic_campos_ext and the primary-key columns, with the SELECT
// analysis telling which table and column stand behind each result column.

#include <string>

#include "platform/core/stringlist.h"

namespace zor {

class DataSet;
class DescribedCatalogue;
class FbStatement;
class FbTransaction;
class TDicInterno;

// What the reader asks of a dataset beyond the client layer: the design
// name of the form that owns it (empty without an owner), its own title
// (empty when it sets none) and the catalogue rows it read when it
// described its select (null when it keeps none).
class DicOwnedDataSet {
public:
    virtual ~DicOwnedDataSet() = default;
    virtual std::string OwnerDesignName() const = 0;
    virtual std::string OwnTitle() const = 0;
    virtual DescribedCatalogue* KeptCatalogue() { return nullptr; }
};

// Reads the dictionary of a Firebird dataset or query, or of a memory table
// (always its table's own columns, on its IBTransaction), into dic, which
// the caller has reset (entries are only added). tableOnly reads the table's
// own columns instead of the SELECT's. keyFields (may be null) receives the
// primary-key columns of a table. Database errors pass out; a transaction
// started here is committed on the way. Always 0.
int LeeDicInt(DataSet* dataSet, TDicInterno* dic, bool tableOnly, StringList* keyFields);

// A statement of the dictionary's own reads (and of the SELECT analysis's
// metadata lookups): the transaction's database's kept statement for sql
// (`FbDatabase::KeptStatement`), now bound to the transaction. The caller
// closes its cursor. GUI thread only.
FbStatement& DicStatement(FbTransaction& transaction, const std::string& sql);

// Forgets the cached application code of the connection (tests).
void ResetLeeDicIntCache();

// The number of statements the last LeeDicInt sent to the server.
int LeeDicIntStatementCount();

}  // namespace zor
