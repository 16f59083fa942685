#include "platform/report/census/designdbscan.h"

#include <string>
#include <vector>

#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/report/designcensus.h"

namespace zor::report {
namespace {

constexpr const char* kReportDesigns = "select CODIGO, PLANTILLA from VW_TPV_INFORME_FR order by CODIGO";
constexpr const char* kDocumentDesigns =
    "select COD_LOTE, NRO_LIN_TAREA, NRO_LINEA, DISENO_LAZ from SS_DOC order by COD_LOTE, NRO_LIN_TAREA, NRO_LINEA";

// Every row of sql whose last column holds a design: the other columns
// joined by "/" after prefix name the design.
void Scan(FbDatabase& database, FbTransaction& transaction, const char* sql, const std::string& prefix,
          DesignCensus& census) {
    FbStatement statement(&database, &transaction);
    statement.SetSQL(sql);
    statement.ExecQuery();
    const int designColumn = statement.FieldCount() - 1;
    for (; !statement.Eof(); statement.Next()) {
        FbColumn design = statement.Fields(designColumn);
        if (design.IsNull()) continue;
        std::string source = prefix;
        for (int i = 0; i < designColumn; ++i) source += (i ? "/" : " ") + statement.Fields(i).AsString();
        const std::vector<uint8_t> bytes = design.AsBytes();
        census.AddDesign(source, std::string(bytes.begin(), bytes.end()));
    }
}

}  // namespace

void ScanDatabaseDesigns(FbDatabase& database, DesignCensus& census) {
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    for (const char* param : {"read", "read_committed", "rec_version"}) transaction.Params().Add(param);
    transaction.StartTransaction();
    Scan(database, transaction, kReportDesigns, "VW_TPV_INFORME_FR", census);
    Scan(database, transaction, kDocumentDesigns, "SS_DOC", census);
    transaction.Commit();
}

}  // namespace zor::report
