#include "framework/export/dbexportarexcel.h"

#include "foundation/zorappopt.h"
#include "framework/base/dialogosfichero.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/export/datasetexport.h"
#include "framework/export/unitdlgexportresultado.h"
#include "framework/ui/unitformbase.h"
#include "platform/core/exception.h"
#include "platform/data/datasource.h"
#include "platform/widgets/prompter.h"

namespace zor {

bool DBExportarExcel(TDMPrincipal& principal) {
    DataSource* source = principal.GetDataSourceActivo();
    if (!principal.DataSetActivo(source)) return false;
    DataSet& dataSet = *source->GetDataSet();
    const std::string carpeta = principal.Opciones().CARPETA().GetExport();
    if (carpeta.empty()) throw Exception(kSinCarpetaExportacion);

    widgets::FileRequest request;
    request.caption = "Exportar a hoja de cálculo";
    request.folder = carpeta;
    request.fileName = principal.NombreFicheroExportacion(&dataSet) + ".xls";
    request.filter = FiltroQt(kFiltroExportacion);
    request.defaultExtension = ".xls";
    // The form the user works in, taken before the file dialog takes the
    // activation away from it.
    QWidget* activo = principal.GetFormActivo();
    const std::optional<std::string> fichero = widgets::CurrentPrompter().SaveFileName(request);
    if (!fichero) return true;

    const int count = ExportDataSetToFile(dataSet, *fichero);
    if (dynamic_cast<TFormBase*>(activo) != nullptr) AbrirDlgExportResultado(principal, activo, *fichero, count);
    return true;
}

void DBImportarExcel() { throw Exception("Función TDMPrincipal.DBImportarExcelExecute no soportada."); }

}  // namespace zor
