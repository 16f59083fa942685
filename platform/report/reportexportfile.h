#pragma once
// Saving a prepared report to a file in the format its extension names:
// .pdf, .csv, .htm or .html, .txt.

#include <string>

#include "platform/report/preparedreport.h"

namespace zor::report {

// Raises EReportError "No se puede escribir el fichero <name>" when the
// file cannot be written, "Formato de exportación desconocido: <ext>" for
// an extension no export writes.
void SaveExport(const PreparedReport& report, const std::string& fileName);

}  // namespace zor::report
