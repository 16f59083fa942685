#pragma once
// CrearDatasetDeSQL: the right dataset for any SQL text. A table or view
// name, or a SELECT on one table, gives an editable TZorIBDataSet with
// generated insert, update, delete and refresh statements; a join, a
// procedure or any other statement a read-only TZorIBQuery. Part of the unit
// zordbutils.

#include <memory>
#include <string>
#include <vector>

#include "platform/firebird/fbdataset.h"

namespace zor {

class FbTransaction;

// The datasets a form (or any caller) owns; names are unique among them
// without regard to case.
using TDataSetOwner = std::vector<std::unique_ptr<FbDataSet>>;

// The owner's dataset of that name, or null.
FbDataSet* FindOwnedDataSet(const TDataSetOwner& owner, const std::string& name);

// What the editable dataset is asked to do.
enum TCrearDatasetOpcion : int {
    kCrearInsert = 1,
    kCrearUpdate = 2,
    kCrearDelete = 4,
};

struct TCrearDatasetSQL {
    std::string Name;  // empty: "DSet" + table name + the first free number from 1
    std::string InsertSQL;
    std::string DeleteSQL;
    std::string UpdateSQL;
    std::string RefreshSQL;
};

// The dataset is added to owner and returned. An empty SQL, or a transaction
// that is null or has no database, raises "CrearDatasetDeSQL error interno:
// error en los parámetros."; an editable dataset whose table has no metadata
// and lacks a statement the options ask for (or the refresh statement)
// raises "CrearDatasetDeSQL(<sql>): no se puede averiguar el nombre de la
// tabla de modificación.". A transaction started here is committed at the
// end, also on failure.
FbDataSet* CrearDatasetDeSQL(TDataSetOwner& owner, FbTransaction* transaction, std::string sql,
                             int options, const TCrearDatasetSQL& statements = {});

}  // namespace zor
