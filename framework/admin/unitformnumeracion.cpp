/*
 * The constructor fills the inherited header and line datasets with their SQL, handlers and edits.
 * Opening the lines is then taken over by FormAbrirDataset: AbrirLineas binds the parameters,
 * opens the counters and only afterwards narrows them to the header's table. The line query itself
 * knows nothing of the header, so that filter is what ties the two together. New counters get
 * their company, simulation mode and table from LinInicRegistro.
 */
#include "framework/admin/unitformnumeracion.h"

#include "database/zordatasource.h"
#include "database/zordb.h"
#include "database/zoribdataset.h"
#include "framework/admin/controlesadmin.h"
#include "framework/admin/sentenciasadmin.h"
#include "framework/controls/zordbedit.h"
#include "framework/datamodules/unitdm.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/pagecontrol.h"

namespace zor {

namespace {

// The six columns that identify one counter, shared by the delete and the refresh. ModifySQL
// spells out the same six with OLD_ parameters, so a change to the key has to be made in both
// places.
constexpr const char* kClaveContador =
    "Where A.COD_EMPRESA = :COD_EMPRESA AND A.TABLA = :TABLA AND A.RECTIFICATIVO = :RECTIFICATIVO AND "
    "A.ANNO = :ANNO AND A.MES = :MES AND A.SIMULACION = :SIMULACION";
// Shared by the list and the refresh, so that a refreshed row has the same columns as an opened
// one. It stops before any Where, which lets the joins or the key be appended.
constexpr const char* kColumnasContador =
    "Select A.COD_EMPRESA, A.TABLA, A.RECTIFICATIVO, A.ANNO, A.MES, \nA.SIMULACION, A.NUMERO\n"
    "From XJ4_NUMERACION_CONTADOR A";

}  // namespace

TFormNumeracion::TFormNumeracion(QWidget* owner) : TFormCabLinDet(owner) {
    Titulo = "Numeraciones";

    Cab.SetTableName("XJ4_NUMERACION_TABLAS");
    Cab.SetSelectSQL("Select A.TABLA, A.RECTIFICATIVO, A.COD_SISTEMA\nFrom XJ4_NUMERACION_TABLAS A\nOrder By A.TABLA");
    Cab.InsertSQL = "Insert Into XJ4_NUMERACION_TABLAS(TABLA, RECTIFICATIVO, COD_SISTEMA)\n"
                    "Values(:TABLA, :RECTIFICATIVO, :COD_SISTEMA)";
    // RECTIFICATIVO is both edited and part of the key. The row is therefore looked up by the OLD_
    // values: with the new value the Where would miss the row being changed.
    Cab.ModifySQL = "Update XJ4_NUMERACION_TABLAS A Set \n  A.RECTIFICATIVO = :RECTIFICATIVO,\n"
                    "  A.COD_SISTEMA = :COD_SISTEMA\nWhere A.TABLA = :OLD_TABLA AND A.RECTIFICATIVO = :OLD_RECTIFICATIVO";
    Cab.DeleteSQL = "Delete From XJ4_NUMERACION_TABLAS A\nWhere A.TABLA = :TABLA AND A.RECTIFICATIVO = :RECTIFICATIVO";
    Cab.RefreshSQL = "Select A.TABLA, A.RECTIFICATIVO, A.COD_SISTEMA\nFrom XJ4_NUMERACION_TABLAS A\n"
                     "Where A.TABLA = :TABLA AND A.RECTIFICATIVO = :RECTIFICATIVO";

    Cab.AfterOpen = [](DataSet& dataSet) {
        Etiquetar(dataSet, {{"TABLA", "Tabla"}, {"RECTIFICATIVO", "Rectificativo"}, {"COD_SISTEMA", "Cód. sistema"}});
    };

    Lin.SetTableName("VW_XJ4_NUMERACION_CONTADOR");
    // The joins do the limiting: a counter appears only if its company is an installation key in
    // EMPRESA and its SIMULACION is that of the TPV_DATOS_CONEXION row of this database
    // connection.
    Lin.SetSelectSQL(std::string(kColumnasContador) +
                     "\nJoin EMPRESA B On A.COD_EMPRESA = B.CLAVE_INSTALACION\nJoin TPV_DATOS_CONEXION C On "
                     "C.ID_CONEXION = \nCURRENT_CONNECTION And C.SIMULACION = A.SIMULACION");
    Lin.InsertSQL = "Insert Into XJ4_NUMERACION_CONTADOR(COD_EMPRESA, TABLA, RECTIFICATIVO, ANNO, MES, \n"
                    "SIMULACION, NUMERO)\nValues(:COD_EMPRESA, :TABLA, :RECTIFICATIVO, :ANNO, :MES, :SIMULACION, "
                    ":NUMERO)";
    // Only NUMERO is written; the other six columns just find the row.
    Lin.ModifySQL = "Update XJ4_NUMERACION_CONTADOR A Set \n  A.NUMERO = :NUMERO\n"
                    "Where A.COD_EMPRESA = :OLD_COD_EMPRESA AND A.TABLA = :OLD_TABLA AND "
                    "A.RECTIFICATIVO = :OLD_RECTIFICATIVO AND A.ANNO = :OLD_ANNO AND A.MES = :OLD_MES AND "
                    "A.SIMULACION = :OLD_SIMULACION";
    Lin.DeleteSQL = std::string("Delete From XJ4_NUMERACION_CONTADOR A\n") + kClaveContador;
    // Reads by the full key and without the joins of the list, so it finds the counter whatever
    // company or mode the connection has.
    Lin.RefreshSQL = std::string(kColumnasContador) + "\n" + kClaveContador;
    Lin.AfterOpen = [this](DataSet& dataSet) { LinAfterOpen(dataSet); };
    Lin.OnInicRegistro = [this](DataSet& dataSet) { LinInicRegistro(dataSet); };

    OnAbrirDataset = [this](TZorFormBase&, DataSet& dataSet, bool& abrir) { FormAbrirDataset(dataSet, abrir); };

    EdtCabTABLA = EditAdmin(TSCabGeneral, "EdtCabTABLA", DSCab, "TABLA", 8, 220);
    EdtCabRECTIFICATIVO = EditAdmin(TSCabGeneral, "EdtCabRECTIFICATIVO", DSCab, "RECTIFICATIVO", 8 + kPasoEditsAdmin, 30);
    EdtCabCOD_SISTEMA = EditAdmin(TSCabGeneral, "EdtCabCOD_SISTEMA", DSCab, "COD_SISTEMA", 8 + 2 * kPasoEditsAdmin, 120);
    resize(620, 440);
}

// Active is tested first, so IsEmpty is asked only of an open header.
bool TFormNumeracion::HayCabecera() const { return Cab.Active() && !Cab.IsEmpty(); }

// The lines are already open when this returns, hence abrir goes back false; for any other dataset
// it is left as it came.
void TFormNumeracion::FormAbrirDataset(DataSet& dataSet, bool& abrir) {
    if (&dataSet != &Lin) return;
    AbrirLineas();
    abrir = false;
}

// Reopens the lines and tries to stay on the same row. The bookmark has to be taken before Close,
// and is put back last, once the filter is on, and only if it is still valid.
void TFormNumeracion::AbrirLineas() {
    ControlsDisabledScope disabled(Lin);
    const bool abierta = Lin.Active() && !Lin.IsEmpty();
    const Bookmark posicion = abierta ? Lin.GetBookmark() : Bookmark{};
    Lin.Close();
    AsignarParametrosDataSet(Lin);
    Lin.Open();
    // A header on table X adds the condition "=X" on TABLA. With no header rows no filter is added
    // here, and the counters of every table the joins let through remain.
    if (HayCabecera()) DSLin.AddFiltro("TABLA", "=" + Cab.FieldByName("TABLA").AsString());
    if (abierta && Lin.BookmarkValid(posicion)) Lin.GotoBookmark(posicion);
}

void TFormNumeracion::LinAfterOpen(DataSet& dataSet) {
    Etiquetar(dataSet, {{"TABLA", "Tabla"}, {"RECTIFICATIVO", "Rectificativo"}, {"ANNO", "Año"}, {"MES", "Mes"},
                        {"NUMERO", "Número"}});
    // Hidden but still needed in the dataset: both columns belong to the key that the update,
    // delete and refresh use.
    dataSet.FieldByName("SIMULACION").Visible = false;
    dataSet.FieldByName("COD_EMPRESA").Visible = false;
}

// Without a data module both columns stay as they are; with one but no session, the company is set
// to an empty text.
void TFormNumeracion::LinInicRegistro(DataSet& dataSet) {
    if (TDM* dm = GetDM()) {
        dataSet.FieldByName("SIMULACION").SetAsInteger(dm->Simulacion());
        std::string empresa;
        if (TZorDB* sesion = dm->Sesion()) sesion->GetDatoEmpresa(0, empresa);
        dataSet.FieldByName("COD_EMPRESA").SetAsString(empresa);
    }
    Field& tabla = dataSet.FieldByName("TABLA");
    if (HayCabecera() && tabla.AsString().empty()) tabla.SetAsString(Cab.FieldByName("TABLA").AsString());
}

// A second call does nothing, as the name is already registered by then.
void RegistrarFormNumeracion() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    if (factory.IsRegistered("TFormNumeracion")) return;
    factory.Register<TFormNumeracion>(
        "TFormNumeracion", {"TFormNumeracion", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor
