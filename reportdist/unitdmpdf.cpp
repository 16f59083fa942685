/*
 * Loads the engine flag on first demand through the session's read-only query and stores it
 * through the read-write one, with a text cache whose empty state means not yet read.
 */
#include "reportdist/unitdmpdf.h"

#include "database/zordb.h"
#include "database/zorquery.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

void TDMPdf::DataModuleCreate() {
    TDM::DataModuleCreate();
    fUsarFPReport_.clear();
}

bool TDMPdf::GetUsarFPReport() {
    if (fUsarFPReport_.empty() && Sesion() != nullptr) {
        TZorQuery* query = Sesion()->DefaultROQuery();
        query->SetSQL("select SS_USAR_FP_REPORT from Z_DATABASE rows 1");
        query->Prepare();
        query->ExecQuery();
        if (!query->Eof()) fUsarFPReport_ = query->Fields(0).AsString();
        query->Close();
        query->Transaction()->Commit();
    }
    // A flag that is missing or NULL compares as false here, without "N" being put in the cache.
    return fUsarFPReport_ == "S";
}

void TDMPdf::SetUsarFPReport(bool value) {
    const std::string nuevo = value ? "S" : "N";
    // With nothing cached even false differs ("N" against ""), so a first write of false does
    // reach the table.
    if (nuevo == fUsarFPReport_) return;
    TZorQuery* query = Sesion()->DefaultRWQuery();
    try {
        query->SetSQL("update Z_DATABASE set SS_USAR_FP_REPORT = :usarFPReport");
        query->Prepare();
        query->ParamByName("usarFPReport").SetAsString(nuevo);
        query->ExecQuery();
        query->Transaction()->Commit();
    } catch (...) {
        if (query->Transaction() != nullptr && query->Transaction()->Active()) query->Transaction()->Rollback();
        throw;
    }
    // Only now: a failed update leaves the value the database still holds.
    fUsarFPReport_ = nuevo;
}

}  // namespace zor
