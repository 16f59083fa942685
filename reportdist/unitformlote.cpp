/*
 * Sets up and runs the batch form: a batch in Cab, its tasks in Lin and the batches that exclude
 * it in LinLotesEx, the last two selected by the code of the current batch. The constructor gives
 * the datasets their statements and events first, then builds the controls and the menu. While a
 * task is edited, cuerposEditados_ collects the text columns that changed; LinBeforePost turns
 * that set into the update statement, and posting, cancelling or reopening empties it. The menu
 * and button handlers work on the current batch or task and call stored procedures or open other
 * forms, passing them the batch code.
 */
#include "reportdist/unitformlote.h"

#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zorfilter.h"
#include "database/zoribdataset.h"
#include "database/zorprocedures.h"
#include "database/zorsqltext.h"
#include "framework/base/parametroform.h"
#include "framework/ui/unitzorformbase.h"
#include "platform/core/exception.h"
#include "platform/widgets/formfactory.h"
#include "reportdist/sentenciasform.h"

namespace zor {

namespace {

constexpr const char* kTablaLote = "SS_LOTE";
constexpr const char* kTablaTarea = "SS_TAREA";
constexpr const char* kTablaLoteExclusivo = "SS_LOTE_EXCLUSIVO";
constexpr const char* kGenNroTabla = "XJ4_GEN_NRO_TABLA";
constexpr const char* kLoteCopiar = "SS_LOTE_COPIAR";
constexpr const char* kMoverNroLinea = "UT_MOVER_NRO_LINEA";
constexpr const char* kFormTarea = "TFormTarea";
constexpr const char* kFormResultado = "TFormResultado";

// The columns that the insert and update statements write and whose server defaults are read.
// CODIGO is left out because it is the key: ConCodigo adds it for the insert, and the update uses
// its old value only to find the row.
const Columnas kColumnasLote = {"NOMBRE",  "DESCRIPCION",    "CONFIRMADO",        "SUSPENDIDO",
                                "NRO_SUSPENDIDO", "MAX_NRO_SUSPENDIDO", "MAX_EJEC_MINUTOS", "COD_PLAN",
                                "ERROR_EMAIL_REMITENTE", "ERROR_EMAIL_DESTINATARIO", "TRG_OFF",
                                "FECHA_EJEC_REPETIR"};
// This list drives three things: the update statement, the columns left editable, and the search
// for text columns to watch. ACTIVO has a label below but is not listed here, so the form's update
// statement does not write it.
const Columnas kColumnasTarea = {"NOMBRE",         "DESCRIPCION",          "SUSPENDER_ON_ERROR",
                                 "PARAR_ON_ERROR", "EJEC_SIEMPRE",         "FALLO_ENVIO_ES_ERROR",
                                 "COD_LISTA_DEST", "COD_EMAIL_PLANTILLA",  "EMAIL_ASUNTO",
                                 "EMAIL_CUERPO_PREFIJO", "EMAIL_CUERPO",   "EMAIL_CUERPO_FIRMA",
                                 "CON_USUARIO",    "CON_GRUPO",            "CON_CONTRASENA"};
// COD_LOTE_EX is part of the row's key and editable too, which is why the update statement looks
// for the row by OLD_COD_LOTE_EX: changing A to B must still find the row stored under A.
const Columnas kColumnasLoteExclusivo = {"COD_LOTE_EX", "NOM_LOTE_EX"};

// The batch's columns the dictionary gives no label.
const Etiquetas kEtiquetasLote = {{"DESCRIPCION", "Descripción"},
                                  {"NRO_SUSPENDIDO", "Suspensiones"},
                                  {"MAX_EJEC_MINUTOS", "Máx. minutos de ejecución"},
                                  {"TRG_OFF", "Sin auditar"}};
const Etiquetas kEtiquetasTarea = {{"COD_LOTE", "Lote"},
                                   {"DESCRIPCION", "Descripción"},
                                   {"ACTIVO", "Activa"},
                                   {"SUSPENDER_ON_ERROR", "Suspender si falla"},
                                   {"PARAR_ON_ERROR", "Parar si falla"},
                                   {"EJEC_SIEMPRE", "Ejecutar siempre"},
                                   {"FALLO_ENVIO_ES_ERROR", "Fallo de envío es error"},
                                   {"COD_EMAIL_PLANTILLA", "Plantilla de correo"},
                                   {"EMAIL_CUERPO_PREFIJO", "Encabezado del cuerpo"},
                                   {"EMAIL_CUERPO", "Cuerpo"},
                                   {"EMAIL_CUERPO_FIRMA", "Firma"}};
const Etiquetas kEtiquetasLoteExclusivo = {
    {"COD_LOTE", "Lote"}, {"COD_LOTE_EX", "Lote que lo excluye"}, {"NOM_LOTE_EX", "Nombre"}};

// Shared by the statement set in CrearDataSets and the one LinBeforePost rebuilds, so both find
// the task by the key it had before the edit.
constexpr const char* kDondeTarea = "Where A.COD_LOTE = :OLD_COD_LOTE AND A.NRO_LINEA = :OLD_NRO_LINEA";

// Puts the key in front of a copy, leaving the shared list as it was.
Columnas ConCodigo(const Columnas& columns) {
    Columnas all = {"CODIGO"};
    all.insert(all.end(), columns.begin(), columns.end());
    return all;
}

// A text (memo) column: written only when it was edited here, so that an
// edit of another column of the task does not write back a body that the
// task form has saved meanwhile.
bool ColumnaGrande(const DataSet& dataSet, const std::string& column) {
    // Decided by the type of the open field, not by a list of names, so it can only be asked once
    // the dataset has its fields. A column the dataset lacks counts as not large.
    const Field* field = dataSet.FindField(column);
    return field != nullptr && (field->DataType() == FieldType::Memo || field->DataType() == FieldType::Blob);
}

// The first output of a procedure; null when it gave none.
Variant PrimeraSalida(const Variant& outputs) {
    if (!outputs.IsArray() || outputs.ElementCount() == 0) return Variant::Null();
    return outputs[0];
}

}  // namespace

// LinLotesEx and DSLinLotesEx are references, so they have to be bound in the initialiser list,
// before the body uses them.
TFormLote::TFormLote(QWidget* owner)
    : TFormCabLinDet(owner), LinLotesEx(Componente<TZorIBDataSet>()), DSLinLotesEx(Componente<TZorDataSource>()) {
    setWindowTitle(QStringLiteral("Lotes"));
    RefrescarDatasets = true;
    CrearDataSets();
    CrearControles();
    CrearMenu();
}

void TFormLote::CrearDataSets() {
    Cab.SetSelectSQL("Select * From SS_LOTE A order by A.CODIGO");
    // Every column the modify statement writes: a batch posted before its
    // first field was left keeps what was typed into it.
    Cab.InsertSQL = SentenciaInsertar(kTablaLote, ConCodigo(kColumnasLote));
    Cab.ModifySQL = SentenciaModificar(kTablaLote, kColumnasLote, "Where A.CODIGO = :OLD_CODIGO");
    Cab.DeleteSQL = "Delete From SS_LOTE A\nWhere A.CODIGO = :CODIGO";
    Cab.RefreshSQL = "Select * From SS_LOTE A\nWhere A.CODIGO = :CODIGO";
    Cab.OnInicRegistro = [this](DataSet& dataSet) { CabInicRegistro(dataSet); };
    Cab.AfterOpen = [this](DataSet& dataSet) { CabAfterOpen(dataSet); };

    Lin.SetSelectSQL("Select *\nFrom SS_TAREA A\nwhere A.COD_LOTE = :\"Cab.CODIGO\"\norder by A.NRO_LINEA");
    Lin.ClaveAuto = true;
    Lin.CampoInc = "NRO_LINEA";
    // The insert stores the key pair alone; the other task columns reach the row through the
    // update statement.
    Lin.InsertSQL = "Insert Into SS_TAREA(COD_LOTE, NRO_LINEA)\nValues(:COD_LOTE, :NRO_LINEA)";
    // A starting value with all the editable columns; LinBeforePost replaces it before a post.
    Lin.ModifySQL = SentenciaModificar(kTablaTarea, kColumnasTarea, kDondeTarea);
    Lin.DeleteSQL = "Delete From SS_TAREA A\nWhere A.COD_LOTE = :COD_LOTE AND A.NRO_LINEA = :NRO_LINEA";
    Lin.RefreshSQL = "Select *\nFrom SS_TAREA A\nWhere A.COD_LOTE = :COD_LOTE AND A.NRO_LINEA = :NRO_LINEA";
    Lin.AfterOpen = [this](DataSet& dataSet) { LinAfterOpen(dataSet); };
    Lin.BeforePost = [this](DataSet& dataSet) { LinBeforePost(dataSet); };
    // Once the row is saved or the edit dropped, the marks no longer describe pending changes.
    // Left in place, they would make the next task's post write text columns nobody touched there.
    Lin.AfterPost = [this](DataSet&) { cuerposEditados_.clear(); };
    Lin.AfterCancel = [this](DataSet&) { cuerposEditados_.clear(); };

    // Cab and Lin come from the base form; this dataset is the form's own, so its name,
    // transaction and level are set here.
    LinLotesEx.Name = "LinLotesEx";
    LinLotesEx.SetTransaction(&IBT());
    LinLotesEx.Level = 1;
    LinLotesEx.SetSelectSQL(
        "Select *\nFrom SS_LOTE_EXCLUSIVO A\nwhere A.COD_LOTE = :\"Cab.CODIGO\"\norder by A.COD_LOTE_EX");
    LinLotesEx.InsertSQL = "Insert Into SS_LOTE_EXCLUSIVO(COD_LOTE, COD_LOTE_EX)\nValues(:COD_LOTE, :COD_LOTE_EX)";
    LinLotesEx.ModifySQL = SentenciaModificar(kTablaLoteExclusivo, kColumnasLoteExclusivo,
                                              "Where A.COD_LOTE = :OLD_COD_LOTE AND A.COD_LOTE_EX = :OLD_COD_LOTE_EX");
    LinLotesEx.DeleteSQL =
        "Delete From SS_LOTE_EXCLUSIVO A\nWhere A.COD_LOTE = :COD_LOTE AND A.COD_LOTE_EX = :COD_LOTE_EX";
    LinLotesEx.RefreshSQL =
        "Select *\nFrom SS_LOTE_EXCLUSIVO A\nWhere A.COD_LOTE = :COD_LOTE AND A.COD_LOTE_EX = :COD_LOTE_EX";
    LinLotesEx.AfterOpen = [](DataSet& dataSet) {
        SoloLecturaFueraDe(dataSet, kColumnasLoteExclusivo);
        EtiquetasPorDefecto(dataSet, kEtiquetasLoteExclusivo);
    };
    DSLinLotesEx.Name = "DSLinLotesEx";
    DSLinLotesEx.SetDataSet(&LinLotesEx);
}

// --- dataset events ------------------------------------------------------------

void TFormLote::CabAfterOpen(DataSet& dataSet) {
    EtiquetasPorDefecto(dataSet, kEtiquetasLote);
    if (defectosLeidos_) return;
    // Set before the read, so the defaults are asked for once per form: later openings skip them,
    // even if that first read threw.
    defectosLeidos_ = true;
    ValoresDefectoServidor(Cab, kTablaLote, kColumnasLote);
}

void TFormLote::LinAfterOpen(DataSet& dataSet) {
    cuerposEditados_.clear();
    SoloLecturaFueraDe(dataSet, kColumnasTarea);
    EtiquetasPorDefecto(dataSet, kEtiquetasTarea);
    for (const std::string& column : kColumnasTarea) {
        if (!ColumnaGrande(dataSet, column)) continue;
        // The handler notes the column name in a set, so typing in the same text many times leaves
        // one entry.
        dataSet.FieldByName(column).OnChange = [this](Field& field) { cuerposEditados_.insert(field.FieldName()); };
    }
}

// Rebuilds the update statement for this post: ordinary columns always go in, text columns only if
// marked as edited. For example, if EMAIL_CUERPO is a memo and only NOMBRE changed, EMAIL_CUERPO
// is left out and the stored body stays as it is.
void TFormLote::LinBeforePost(DataSet& dataSet) {
    Columnas columns;
    for (const std::string& column : kColumnasTarea)
        if (!ColumnaGrande(dataSet, column) || cuerposEditados_.count(column) > 0) columns.push_back(column);
    Lin.ModifySQL = SentenciaModificar(kTablaTarea, columns, kDondeTarea);
}

void TFormLote::CabInicRegistro(DataSet& dataSet) {
    Field& codigo = dataSet.FieldByName("CODIGO");
    // A record that already has a code keeps it, and no number is drawn from the generator.
    if (!codigo.AsString().empty()) return;
    Variant outputs;
    // Runs without the commit that Duplicar1Click asks for, so the form's pending work is not
    // committed just because a new record was started.
    ExecProcedure(IBT(), kGenNroTabla, VarArrayOf({Variant(GetTableName(dataSet))}), false, outputs);
    codigo.SetAsString(VarToStr(PrimeraSalida(outputs)));
}

// --- menu and buttons ------------------------------------------------------------

bool TFormLote::LoteActual() const { return Cab.Active() && !Cab.IsEmpty(); }

void TFormLote::Confirmar1Click() {
    if (!LoteActual()) return;
    ConfirmarRegistro("el lote " + Cab.FieldByName("CODIGO").AsString(), nullptr, "");
}

void TFormLote::Duplicar1Click() {
    if (!LoteActual()) return;
    Variant outputs;
    // Committed, so that the new form's own transaction sees the copy.
    ExecProcedure(IBT(), kLoteCopiar, VarArrayOf({Variant(Cab.FieldByName("CODIGO").AsString()), Variant::Null()}),
                  true, outputs);
    const std::string nuevo = VarToStr(PrimeraSalida(outputs));
    // Equality with the code as it stands, whatever signs it holds.
    AbrirForm(FormPrincipal(), "TFormLote", -1, ParametroForm("CODIGO", FiltroValoresIguales({nuevo})));
}

void TFormLote::Resultados1Click() {
    QWidget* form = AbrirForm(FormPrincipal(), kFormResultado, 0, "");
    // The results form opens even with no current batch, and then shows no added filter. The cast
    // also covers a null form or one of another class, which has no DSCab to filter.
    auto* resultados = dynamic_cast<TFormCabLinDet*>(form);
    if (resultados == nullptr || !LoteActual()) return;
    resultados->DSCab.AddFiltro("COD_LOTE", FiltroValoresIguales({Cab.FieldByName("CODIGO").AsString()}));
}

void TFormLote::BtnAbrirTareasClick() {
    if (!LoteActual()) return;
    AbrirForm(this, kFormTarea, 0, ParametroForm("COD_LOTE", Cab.FieldByName("CODIGO").AsString()));
}

void TFormLote::UpDownLinClick(TUDBtnType button) {
    if (!Lin.Active() || Lin.IsEmpty()) return;
    // A pending edit goes first: posted after the move it would name the
    // task by its old number.
    Lin.CheckBrowseMode();
    const int direccion = button == TUDBtnType::btNext ? -1 : 1;
    // Holds until the method returns, by whichever path, so the controls do not follow the
    // reopening and the search row by row.
    ControlsDisabledScope disabled(Lin);
    // The condition goes into the procedure's own statements: the code is
    // a quoted literal there.
    const std::string condicion = "COD_LOTE=" + SqlQuotedString(Lin.FieldByName("COD_LOTE").AsString());
    Variant outputs;
    ExecProcedure(IBT(), kMoverNroLinea,
                  VarArrayOf({Variant(std::string(kTablaTarea)), Variant(std::string("NRO_LINEA")),
                              Lin.FieldByName("NRO_LINEA").Value(), Variant(condicion), Variant(direccion)}),
                  true, outputs);
    const Variant nuevo = PrimeraSalida(outputs);
    // Without a new number there is nothing to go to, so the list is left as it stands, without
    // reopening.
    if (nuevo.IsNull() || nuevo.IsEmpty()) return;
    // The numbers changed in the database, not in the loaded rows, so the tasks are read again
    // before the search. If task 3 is sent with -1 and the procedure answers 2, the cursor ends on
    // row 2, still on the moved task.
    ReopenDataSet(Lin, false);
    Lin.Locate("NRO_LINEA", nuevo);
}

void RegistrarFormLote() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    // Makes repeated calls harmless: the class is registered the first time only.
    if (factory.IsRegistered("TFormLote")) return;
    factory.Register<TFormLote>("TFormLote",
                                {"TFormLote", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor
