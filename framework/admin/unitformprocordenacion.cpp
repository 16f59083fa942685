/*
 * Lists the order rows of one procedure and parameter set and lets the user renumber them. SetCode
 * takes in the parameter text and opens the header, whose query gets its two values from
 * AsignarParametrosDataSet. After each post CabAfterPost reads the list again, so the rows follow
 * their new numbers.
 */
#include "framework/admin/unitformprocordenacion.h"

#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "framework/admin/controlesadmin.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/pagecontrol.h"

namespace zor {

namespace {

constexpr const char* kColumnas =
    "Select A.ID, A.NOMBRE_PROC, A.STRID_PARAMS, A.ORDEN, A.DESCRIPCION, A.CODIGO_1, A.CODIGO_2\n"
    "From Z_PROC_ORDENACION A";
constexpr const char* kNombreProc = "NOMBRE_PROC";
constexpr const char* kStridParams = "STRID_PARAMS";

}  // namespace

TFormProcOrdenacion::TFormProcOrdenacion(QWidget* owner) : TFormCabLinDet(owner) {
    Titulo = "Ordenación de informes";

    Cab.SetTableName("Z_PROC_ORDENACION");
    Cab.SetSelectSQL(std::string(kColumnas) +
                     "\nWhere A.NOMBRE_PROC = :NOMBRE_PROC\nAnd A.STRID_PARAMS = :STRID_PARAMS\nOrder By A.ORDEN");
    // Finds the row by ID and writes ORDEN alone, in step with the read-only fields set in
    // AfterOpen.
    Cab.ModifySQL = "Update Z_PROC_ORDENACION A Set \n  A.ORDEN = :ORDEN\nWhere A.ID = :OLD_ID";
    Cab.RefreshSQL = std::string(kColumnas) + "\nWhere A.ID = :ID";
    // The rows belong to the report's procedure.
    Cab.BeforeInsert = [](DataSet&) { throw Exception(kSoloOrden); };
    // The exception leaves the Before event, which stops the deletion before the row is touched.
    Cab.BeforeDelete = [](DataSet&) { throw Exception(kSoloOrden); };
    Cab.AfterPost = [this](DataSet& dataSet) { CabAfterPost(dataSet); };
    // A change to any other column would be lost, since ModifySQL does not write it, so those
    // fields are locked.
    Cab.AfterOpen = [](DataSet& dataSet) {
        for (int i = 0; i < dataSet.FieldCount(); ++i)
            if (dataSet.Fields(i).FieldName() != "ORDEN") dataSet.Fields(i).ReadOnly = true;
    };

    GridCabGeneral = GridAdmin(TSCabGeneral, "GridCabGeneral", DSCab);
    resize(640, 400);
}

void TFormProcOrdenacion::FormCreate() {
    TFormCabLinDet::FormCreate();
    SetModoListaPermitido(false);
}

// The base call comes first because opening the rows needs the parameters it takes from the text.
void TFormProcOrdenacion::SetCode(const std::string& text) {
    TFormCabLinDet::SetCode(text);
    AbrirDataSetsNivel(0, true);
}

void TFormProcOrdenacion::AsignarParametrosDataSet(DataSet& dataSet) {
    if (&dataSet != &Cab) {
        TFormCabLinDet::AsignarParametrosDataSet(dataSet);
        return;
    }
    const std::string nombreProc = Parametros().Values(kNombreProc);
    const std::string stridParams = Parametros().Values(kStridParams);
    Cab.Prepare();
    FbParam proc = Cab.ParamByName(kNombreProc);
    FbParam params = Cab.ParamByName(kStridParams);
    // One missing value clears both parameters: "NOMBRE_PROC=P" alone leaves P unused. In SQL a
    // comparison with null is never true, so the query still opens but gives no rows.
    if (nombreProc.empty() || stridParams.empty()) {
        proc.Clear();
        params.Clear();
        return;
    }
    proc.SetAsString(nombreProc);
    params.SetAsString(stridParams);
}

void TFormProcOrdenacion::FiltrarPorParametros(DataSet&) {}

// The query sorts by ORDEN only when it runs. With rows 1, 2 and 3, changing 3 to 0 moves that row
// to the top only after this re-read.
void TFormProcOrdenacion::CabAfterPost(DataSet& dataSet) { ReopenDataSet(dataSet, true); }

void RegistrarFormProcOrdenacion() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    if (factory.IsRegistered("TFormProcOrdenacion")) return;
    factory.Register<TFormProcOrdenacion>("TFormProcOrdenacion", {"TFormProcOrdenacion", "TFormCabLinDet",
                                                                  "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor
