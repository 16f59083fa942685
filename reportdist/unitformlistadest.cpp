/*
 * Edits recipient lists, whose recipients are either rows stored for the list (static) or the
 * result of a select kept in its header (dynamic). AplicarTipoLista, run when the lines' level
 * opens and after each header post, points the shared data source DSLinDinEstat at the right
 * dataset and opens the dynamic query when its text has changed. Confirming records the source's
 * fields through a stored procedure and marks the header. Unconfirming first looks up the
 * confirmed batches that use the list and afterwards opens them in their own form.
 */
#include "reportdist/unitformlistadest.h"

#include <QPushButton>

#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zordb.h"
#include "framework/commands/mezclarmenu.h"
#include "framework/controls/zordbcheckbox.h"
#include "framework/controls/zordbedit.h"
#include "framework/datamodules/reconexion.h"
#include "framework/datamodules/unitdm.h"
#include "framework/grid/zordbgrid.h"
#include "framework/ui/unitzorformbase.h"
#include "platform/core/exception.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/prompter.h"
#include "reportdist/controlesficha.h"
#include "reportdist/defectosservidor.h"
#include <QToolButton>

#include "database/zorfilter.h"
#include "database/zoribdataset.h"
#include "database/zoribquery.h"
#include "database/zorpreparequery.h"
#include "database/zorprocedures.h"
#include "database/zorsqlparam.h"
#include "foundation/zortext.h"
#include "foundation/zortokens.h"
#include "framework/controls/zordbmemo.h"

namespace zor {

const char* const kListaSinCabecera = "TFormListaDest.LinDinamicaAfterOpen error interno: Cabecera no activa.";
const char* const kListaSinConsulta =
    "La lista no tiene una consulta de destinatarios que se pueda abrir: no se puede confirmar.";

namespace {

constexpr const char* kSelectCab = "Select *\nFrom SS_LISTA_DEST\norder by CODIGO";
// Every column the update writes: a name typed before the first post is
// kept.
constexpr const char* kInsertCab =
    "Insert Into SS_LISTA_DEST(CODIGO, NOMBRE, DESCRIPCION, ESTATICA, SELECT_SQL, CONFIRMADO, TIPO_DOCUMENTO, "
    "UPDATE_SQL)\nValues(:CODIGO, :NOMBRE, :DESCRIPCION, :ESTATICA, :SELECT_SQL, :CONFIRMADO, :TIPO_DOCUMENTO, "
    ":UPDATE_SQL)";
// CODIGO is missing from the written columns: a list keeps its code once inserted, and the row is
// found by the old value.
constexpr const char* kUpdateCab =
    "Update SS_LISTA_DEST A set\n  A.NOMBRE = :NOMBRE,\n  A.DESCRIPCION = :DESCRIPCION,\n  A.ESTATICA = :ESTATICA,\n"
    "  A.SELECT_SQL = :SELECT_SQL,\n  A.CONFIRMADO = :CONFIRMADO,\n  A.TIPO_DOCUMENTO = :TIPO_DOCUMENTO,\n"
    "  A.UPDATE_SQL = :UPDATE_SQL\nWhere A.CODIGO = :OLD_CODIGO";
constexpr const char* kDeleteCab = "Delete From SS_LISTA_DEST A Where A.CODIGO = :OLD_CODIGO";
constexpr const char* kRefreshCab = "Select * From SS_LISTA_DEST A Where A.CODIGO = :CODIGO";

constexpr const char* kSelectCampos =
    "Select * From SS_LISTA_DEST_CAMPOS A\nWhere A.COD_LISTA = :\"Cab.CODIGO\"\norder by A.NOMBRE_CAMPO_DSET";
constexpr const char* kInsertCampos =
    "Insert Into SS_LISTA_DEST_CAMPOS(COD_LISTA, NOMBRE_CAMPO_DSET, ETIQUETA)\n"
    "Values(:COD_LISTA, :NOMBRE_CAMPO_DSET, :ETIQUETA)";
constexpr const char* kUpdateCampos =
    "Update SS_LISTA_DEST_CAMPOS A set\n  A.ETIQUETA = :ETIQUETA,\n  A.COMPROBAR = :COMPROBAR\n"
    "Where A.COD_LISTA = :OLD_COD_LISTA and A.NOMBRE_CAMPO_DSET = :OLD_NOMBRE_CAMPO_DSET";
constexpr const char* kDeleteCampos =
    "Delete From SS_LISTA_DEST_CAMPOS A\n"
    "Where A.COD_LISTA = :OLD_COD_LISTA and A.NOMBRE_CAMPO_DSET = :OLD_NOMBRE_CAMPO_DSET";
constexpr const char* kRefreshCampos =
    "Select * From SS_LISTA_DEST_CAMPOS A\n"
    "Where A.COD_LISTA = :COD_LISTA and A.NOMBRE_CAMPO_DSET = :NOMBRE_CAMPO_DSET";

constexpr const char* kSelectEstatica =
    "Select * From SS_LISTA_DEST_LIN A\nWhere A.COD_LISTA = :\"Cab.CODIGO\"\norder by A.ID";
constexpr const char* kInsertEstatica =
    "Insert Into SS_LISTA_DEST_LIN(ID, COD_LISTA, TIPO_TERCERO, COD_TERCERO, RAZON_SOCIAL, CORREO_E, TIPO_TAREA, "
    "VALOR_1, VALOR_2, VALOR_3, VALOR_4, FECHA_ENVIADO)\nValues(:ID, :COD_LISTA, :TIPO_TERCERO, :COD_TERCERO, "
    ":RAZON_SOCIAL, :CORREO_E, :TIPO_TAREA, :VALOR_1, :VALOR_2, :VALOR_3, :VALOR_4, :FECHA_ENVIADO)";
// COD_LISTA is not written, so an edited recipient stays in its list; ID alone finds the row.
constexpr const char* kUpdateEstatica =
    "Update SS_LISTA_DEST_LIN A set\n  A.TIPO_TERCERO = :TIPO_TERCERO,\n  A.COD_TERCERO = :COD_TERCERO,\n"
    "  A.RAZON_SOCIAL = :RAZON_SOCIAL,\n  A.CORREO_E = :CORREO_E,\n  A.TIPO_TAREA = :TIPO_TAREA,\n"
    "  A.VALOR_1 = :VALOR_1,\n  A.VALOR_2 = :VALOR_2,\n  A.VALOR_3 = :VALOR_3,\n  A.VALOR_4 = :VALOR_4,\n"
    "  A.FECHA_ENVIADO = :FECHA_ENVIADO\nWhere A.ID = :OLD_ID";
constexpr const char* kDeleteEstatica = "Delete From SS_LISTA_DEST_LIN A Where A.ID = :OLD_ID";
constexpr const char* kRefreshEstatica = "Select * From SS_LISTA_DEST_LIN A Where A.ID = :ID";

// The grouping gives one row per batch: a batch with three tasks that use the list comes back
// once, not three times.
constexpr const char* kSelectLotesAfectados =
    "select a.CODIGO, a.NOMBRE from SS_LOTE a join SS_TAREA b on a.CODIGO = b.COD_LOTE and "
    "b.COD_LISTA_DEST = :COD_LISTA_DEST and a.CONFIRMADO = 'S' group by a.CODIGO, a.NOMBRE";

constexpr const char* kGenerarCodigo = "XJ4_GEN_NRO_TABLA";
constexpr const char* kInsCampos = "SS_INS_LISTA_DEST_CAMPOS";
constexpr const char* kSelectTerceros = "SELECT * FROM TERCERO";

constexpr const char* kPreguntaConfirmar = "¿Confirmar la lista?";
constexpr const char* kPreguntaDesconfirmar = "¿Desconfirmar la lista?";
constexpr const char* kAvisoLotes = "Al desconfirmar la lista se desconfirmarán automáticamente los siguientes lotes:";
constexpr const char* kPreguntaSeguir = "¿Quiere seguir?";
constexpr const char* kAvisoVentanaLotes =
    "Lista desconfirmada - se va a abrir una ventana con los lotes desconfirmados, para que los pueda confirmar "
    "más adelante.";

constexpr const char* kClaseLote = "TFormLote";

// Sets up one dataset on the form's transaction. The name counts, because the lines' selects refer
// to the header through parameters such as "Cab.CODIGO"; the level is 0 for the header and 1 for
// both datasets of lines.
void PrepararDataSet(TZorIBDataSet& dataSet, const char* name, int level, FbTransaction& transaction,
                     const char* select, const char* insert, const char* update, const char* remove,
                     const char* refresh) {
    dataSet.Name = name;
    dataSet.Level = level;
    dataSet.SetTransaction(&transaction);
    dataSet.SetSelectSQL(select);
    dataSet.InsertSQL = insert;
    dataSet.ModifySQL = update;
    dataSet.DeleteSQL = remove;
    dataSet.RefreshSQL = refresh;
}



// The space counts as well as the codes below it. The unsigned type matters: the bytes of a UTF-8
// "ñ" are above 127 and, as signed values, would be negative and be trimmed away.
bool EsControl(unsigned char c) { return c <= ' '; }

// Without leading and trailing blanks and control characters.
std::string Recortado(std::string_view text) {
    while (!text.empty() && EsControl(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && EsControl(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

// The text the query runs: a sort or filter of the user rewrites it.
std::string TextoConsulta(TZorIBQuery& query) {
    // A blank statement is returned as it stands, so the parser is not asked to read an empty
    // text.
    if (Recortado(query.SQL()).empty()) return query.SQL();
    TZorParsedSQL& parsed = GetParsedSQL(query.SelectStatement());
    return parsed.IsModified() ? parsed.GetModSql() : query.SQL();
}

}  // namespace

TFormListaDest::TFormListaDest(QWidget* owner)
    : TFormCabLinDet(owner),
      LinEstatica(Componente<TZorIBDataSet>()),
      LinDinamica(Componente<TZorIBQuery>()),
      DSLinDinEstat(Componente<TZorDataSource>()) {
    Titulo = "Listas de destinatarios";
    RefrescarDatasets = true;

    PrepararDataSet(Cab, "Cab", 0, IBT(), kSelectCab, kInsertCab, kUpdateCab, kDeleteCab, kRefreshCab);
    Cab.AfterPost = [this](DataSet& dataSet) { CabAfterPost(dataSet); };
    Cab.OnInicRegistro = [this](DataSet& dataSet) { CabInicRegistro(dataSet); };
    // The inherited lines dataset holds the fields recorded for the list, not its recipients,
    // which is why GridLinGeneral is pointed at DSLinDinEstat further down.
    PrepararDataSet(Lin, "Lin", 1, IBT(), kSelectCampos, kInsertCampos, kUpdateCampos, kDeleteCampos,
                    kRefreshCampos);
    PrepararDataSet(LinEstatica, "LinEstatica", 1, IBT(), kSelectEstatica, kInsertEstatica, kUpdateEstatica,
                    kDeleteEstatica, kRefreshEstatica);
    LinEstatica.PostSoloAlCambiar = true;
    // The key comes from the table's generator when the record is made, so
    // that the record posted can be found again to be changed.
    LinEstatica.CampoInc = "ID";
    LinEstatica.IncGenerador = true;
    LinEstatica.AfterOpen = [this](DataSet& dataSet) { LinEstaticaAfterOpen(dataSet); };
    LinEstatica.OnInicRegistro = [this](DataSet& dataSet) { LinEstaticaInicRegistro(dataSet); };
    LinDinamica.Name = "LinDinamica";
    LinDinamica.SetTransaction(&IBT());
    LinDinamica.AfterOpen = [this](DataSet& dataSet) { LinDinamicaAfterOpen(dataSet); };
    DSLinDinEstat.Name = "DSLinDinEstat";
    // The source starts on the dynamic query; AplicarTipoLista compares against this setting to
    // see whether it has to switch.
    DSLinDinEstat.SetDataSet(&LinDinamica);

    // The header's pages.
    EdtCODIGO = NuevoEdit(TSCabGeneral, "EdtCODIGO", DSCab, "CODIGO", kColumnaEdits, 8, 100);
    EdtNOMBRE = NuevoEdit(TSCabGeneral, "EdtNOMBRE", DSCab, "NOMBRE", kColumnaEdits, 34, 340);
    CBESTATICA = NuevoCheck(TSCabGeneral, "CBESTATICA", DSCab, "ESTATICA", "ESTATICA", kColumnaEdits, 60);
    EdtTIPO_DOCUMENTO = NuevoEdit(TSCabGeneral, "EdtTIPO_DOCUMENTO", DSCab, "TIPO_DOCUMENTO", kColumnaEdits, 86, 100);
    TSCabSel = PCCab->AddPage(QStringLiteral("Selección"), QStringLiteral("TSCabSel"));
    new widgets::DockLayout(TSCabSel);
    auto* botones = new widgets::DockPanel(TSCabSel, widgets::Align::Top);
    botones->resize(botones->width(), 33);
    BtnClientes = NuevoBoton(botones, "BtnClientes", "Clientes", 4, 4);
    BtnProveedores = NuevoBoton(botones, "BtnProveedores", "Proveedores", 108, 4);
    BtnTerceros = NuevoBoton(botones, "BtnTerceros", "Terceros", 212, 4);
    // One handler serves the three buttons, and the captured pointer tells it which one was
    // pressed.
    for (QPushButton* boton : {BtnClientes, BtnProveedores, BtnTerceros})
        connect(boton, &QPushButton::clicked, this,
                [this, boton] { widgets::Guarded([this, boton] { BtnClientesClick(boton); }); });
    MemoSELECT_SQL = NuevoMemo(TSCabSel, "MemoSELECT_SQL", DSCab, "SELECT_SQL");
    TSCabAct = PCCab->AddPage(QStringLiteral("Actualización"), QStringLiteral("TSCabAct"));
    MemoUPDATE_SQL = NuevoMemo(TSCabAct, "MemoUPDATE_SQL", DSCab, "UPDATE_SQL");
    TSCabDescripcion = PCCab->AddPage(QStringLiteral("Descripción"), QStringLiteral("TSCabDescripcion"));
    MemoDESCRIPCION = NuevoMemo(TSCabDescripcion, "MemoDESCRIPCION", DSCab, "DESCRIPCION");
    PanelCab->resize(PanelCab->width(), 150);

    // The lines' pages: the recipients, and the fields recorded.
    PCLin->setTabText(PCLin->indexOf(TSLinGeneral), QStringLiteral("Selección"));
    PCLin->SetTabVisible(TSLinGeneral, true);
    GridLinGeneral->SetDataSource(&DSLinDinEstat);
    TSLinCampos = PCLin->AddPage(QStringLiteral("Campos"), QStringLiteral("TSLinCampos"));
    new widgets::DockLayout(TSLinCampos);
    GridLinCampos = new grid::TZorDBGrid(TSLinCampos);
    GridLinCampos->setObjectName(QStringLiteral("GridLinCampos"));
    widgets::SetAlign(GridLinCampos, widgets::Align::Client);
    GridLinCampos->SetDataSource(&DSLin);
    // The recorded fields are written by the procedure called at confirmation, so this grid only
    // shows them.
    GridLinCampos->SetReadOnly(true);

    AsignarOnClick(Confirmar1, [this] { Confirmar1Click(); });
    resize(800, 520);
}

bool TFormListaDest::ListaActual() const { return Cab.Active() && !Cab.IsEmpty(); }

// The base class opens the datasets first, as both additions need them: the server's defaults go
// onto the open header, and the choice of lines reads the header's current row. The count returned
// is the base's own and leaves out a dynamic query opened here.
int TFormListaDest::AbrirDataSetsNivel(int nivel, bool conFiltrosParametros) {
    const int count = TFormCabLinDet::AbrirDataSetsNivel(nivel, conFiltrosParametros);
    if (nivel == 0) PonerDefectosServidor(Cab, "SS_LISTA_DEST");
    if (nivel == 1) AplicarTipoLista();
    return count;
}

void TFormListaDest::MostrarSelectSoloLectura(bool soloLectura) { MemoSoloLectura(*MemoSELECT_SQL, soloLectura); }

// Fits the lines to the current header. Any ESTATICA text other than "S", an empty one included,
// counts as a dynamic list.
void TFormListaDest::AplicarTipoLista() {
    if (!ListaActual()) return;
    if (Cab.FieldByName("ESTATICA").AsString() == "S") {
        // Already on the static rows: the query was closed and the memo locked at the switch, so
        // there is nothing to repeat.
        if (DSLinDinEstat.GetDataSet() == &LinEstatica) return;
        // The source moves first, so the grid no longer depends on the query when that is closed.
        DSLinDinEstat.SetDataSet(&LinEstatica);
        LinDinamica.Close();
        MostrarSelectSoloLectura(true);
        return;
    }
    const std::string texto = Recortado(Cab.FieldByName("SELECT_SQL").AsString());
    // Both texts are compared trimmed, so a blank line added at the end of the statement does not
    // run the query again. The query's side includes the user's sort or filter.
    if (texto != Recortado(TextoConsulta(LinDinamica))) {
        LinDinamica.Close();
        // An emptied statement only closes the query. It then stays inactive, and
        // GrabarConfirmacion refuses to confirm the list.
        if (!texto.empty()) {
            PrepareQuery(LinDinamica, Cab.FieldByName("SELECT_SQL").AsString(), {}, nullptr, false, 0);
            // While this is set, LinDinamicaAfterOpen does nothing: the text has just come from
            // the header, and writing it back could edit and post Cab from within its own
            // AfterPost. It is cleared on failure too, or later openings would go unnoticed.
            abriendoDinamica_ = true;
            try {
                LinDinamica.Open();
            } catch (...) {
                abriendoDinamica_ = false;
                throw;
            }
            abriendoDinamica_ = false;
        }
    }
    if (DSLinDinEstat.GetDataSet() == &LinDinamica) return;
    DSLinDinEstat.SetDataSet(&LinDinamica);
    MostrarSelectSoloLectura(false);
}

// Handles the openings that AplicarTipoLista did not make, such as the one after a sort or filter
// by the user: the text the query now runs is saved as the list's SELECT_SQL. Unchanged text
// leaves the header alone.
void TFormListaDest::LinDinamicaAfterOpen(DataSet&) {
    if (abriendoDinamica_) return;
    if (!ListaActual()) throw Exception(kListaSinCabecera);
    Field& select = Cab.FieldByName("SELECT_SQL");
    const std::string texto = TextoConsulta(LinDinamica);
    if (texto == select.AsString()) return;
    Cab.Edit();
    select.SetAsString(texto);
    // The post calls AplicarTipoLista again, which finds the same text on both sides and leaves
    // the open query as it is, so the two handlers do not call each other without end.
    Cab.Post();
}

void TFormListaDest::LinEstaticaAfterOpen(DataSet& dataSet) {
    if (Field* id = dataSet.FindField("ID")) id->Visible = false;
}

void TFormListaDest::LinEstaticaInicRegistro(DataSet& dataSet) {
    // The select of the lines filters by COD_LISTA, so a recipient without the header's code would
    // not appear when the lines are next opened.
    if (ListaActual()) dataSet.FieldByName("COD_LISTA").SetAsString(Cab.FieldByName("CODIGO").AsString());
}

void TFormListaDest::CabInicRegistro(DataSet& dataSet) {
    Field& codigo = dataSet.FieldByName("CODIGO");
    // A code that is already there is kept, and no new one is asked of the procedure.
    if (!codigo.AsString().empty()) return;
    Variant results;
    // The procedure receives the table's name and gives the new code as its first result.
    ExecProcedure(IBT(), kGenerarCodigo, VarArrayOf({Variant(GetTableName(dataSet))}), false, results);
    codigo.SetAsString(results[0].AsString());
}

// The post may have changed ESTATICA or SELECT_SQL, and the lines depend on both.
void TFormListaDest::CabAfterPost(DataSet&) { AplicarTipoLista(); }

// The third button matches neither test and gets the statement without a condition, while
// BtnClientes gives "SELECT * FROM TERCERO WHERE TIPO = 'CL'". The query is not opened here: the
// post does it through CabAfterPost.
void TFormListaDest::BtnClientesClick(QPushButton* sender) {
    if (!ListaActual()) return;
    std::string texto = kSelectTerceros;
    if (sender == BtnClientes) texto += " WHERE TIPO = 'CL'";
    if (sender == BtnProveedores) texto += " WHERE TIPO = 'PR'";
    Cab.Edit();
    Cab.FieldByName("SELECT_SQL").SetAsString(texto);
    Cab.Post();
}

void TFormListaDest::Confirmar1Click() {
    if (!ListaActual()) return;
    // The pending edit's post and the affected batches are read before the
    // question: a cut met there is carried on after the reconnection.
    HacerTrasReconectar([this] {
        // Posted first, so that CONFIRMADO and the code used from here on are those of the saved
        // record.
        if (IsEditing(Cab)) Cab.Post();
        if (Cab.FieldByName("CONFIRMADO").AsString() != "S") {
            Confirmar();
        } else {
            Desconfirmar();
        }
    });
}

// The question stands outside the inner step, so carrying that step on after a cut does not ask it
// again. registro is made before the question and used after it, because the record written must
// be the one the user answered for.
void TFormListaDest::Confirmar() {
    TRegistroPreguntado registro(Cab);
    if (!widgets::CurrentPrompter().MsgSiNo(kPreguntaConfirmar)) return;
    HacerTrasReconectar([&] {
        registro.Reencontrar();
        GrabarConfirmacion();
    });
}

// Writes the list's fields and its confirmed mark as one unit: either all of it is committed, or
// the recording is rolled back and the error passed on.
void TFormListaDest::GrabarConfirmacion() {
    const bool estatica = Cab.FieldByName("ESTATICA").AsString() == "S";
    // The fields exist only while the source is open: a dynamic list whose
    // statement cannot be opened has none to record, and is not confirmed.
    if (estatica) {
        if (!LinEstatica.Active()) AbrirDataSet(LinEstatica);
    } else {
        // Opens the query if its text differs from the header's. If it is still closed after that,
        // the confirmation ends before anything has been written.
        AplicarTipoLista();
        if (!LinDinamica.Active()) throw Exception(kListaSinConsulta);
    }
    DataSet& origen = estatica ? static_cast<DataSet&>(LinEstatica) : static_cast<DataSet&>(LinDinamica);
    const Variant codigo(Cab.FieldByName("CODIGO").AsString());
    // One transaction for every call: the closing call drops the fields
    // that this transaction did not record.
    if (!IBT().InTransaction()) IBT().StartTransaction();
    try {
        Variant ignored;
        // One call per field with its name, its label and "N"; the call after the loop carries
        // nulls and "S" and closes the recording. A source with two fields therefore makes three
        // calls.
        for (Field* field : origen.FieldList())
            ExecProcedure(IBT(), kInsCampos,
                          VarArrayOf({codigo, Variant(field->FieldName()), Variant(field->DisplayLabel()),
                                      Variant(std::string("N"))}),
                          false, ignored);
        ExecProcedure(IBT(), kInsCampos,
                      VarArrayOf({codigo, Variant::Null(), Variant::Null(), Variant(std::string("S"))}), false,
                      ignored);
        Cab.Edit();
        Cab.FieldByName("CONFIRMADO").SetAsString("S");
        Cab.Post();
    } catch (...) {
        // Nothing of a recording that did not end is kept.
        if (Cab.State() == DataSetState::Edit) Cab.Cancel();
        // The guard keeps a failing rollback from taking the place of the first error, which is
        // thrown on below. The retaining form leaves the transaction usable for the form's
        // datasets.
        widgets::GuardedInDestructor("TFormListaDest.Confirmar", [this] { IBT().RollbackRetaining(); });
        throw;
    }
    IBT().CommitRetaining();
    // With the parameters of this list: the lines may still show the list
    // before it.
    AbrirDataSet(Lin);
}

// Gathers the codes for the later filter and, in the same order, the lines for the question: batch
// "12" named "Enero" gives "12-Enero", and one with a NULL name gives "12-".
TFormListaDest::LotesAfectados TFormListaDest::BuscarLotesAfectados(const std::string& codigoLista) {
    LotesAfectados lotes;
    TDM* dm = GetDM();
    // Without a module or session the result is empty, and Desconfirmar asks its plain question.
    if (dm == nullptr || dm->Sesion() == nullptr) return lotes;
    TZorDB& sesion = *dm->Sesion();
    // On the form's transaction: it sees what the form has written and not yet committed.
    FbTransaction* transaction = &IBT();
    FbStatement* query = sesion.GetRWQueryTr(transaction);
    try {
        query->SetSQL(kSelectLotesAfectados);
        query->ParamByName("COD_LISTA_DEST").SetAsString(codigoLista);
        query->ExecQuery();
        for (; !query->Eof(); query->Next()) {
            const std::string codigo = query->FieldByName("CODIGO").AsString();
            FbColumn nombre = query->FieldByName("NOMBRE");
            lotes.codigos.push_back(codigo);
            lotes.lineas.push_back(codigo + "-" + (nombre.IsNull() ? std::string() : nombre.AsString()));
        }
    } catch (...) {
        // The query is freed on this path too, inside the guard, so that a failure while freeing
        // does not hide the error of the read.
        widgets::GuardedInDestructor("TFormListaDest.BuscarLotesAfectados", [&] { sesion.FreeRWQueryTr(query); });
        throw;
    }
    sesion.FreeRWQueryTr(query);
    return lotes;
}

void TFormListaDest::Desconfirmar() {
    // Read before anything changes: the search keeps only batches still confirmed, and by the
    // notice shown to the user they lose that mark together with the list, so a later search would
    // miss them.
    const LotesAfectados lotes = BuscarLotesAfectados(Cab.FieldByName("CODIGO").AsString());
    std::string lineas;
    for (const std::string& linea : lotes.lineas) lineas += (lineas.empty() ? "" : "\r\n") + linea;
    const std::string pregunta =
        lineas.empty() ? std::string(kPreguntaDesconfirmar)
                       : std::string(kAvisoLotes) + "\r\n" + lineas + "\r\n" + kPreguntaSeguir;
    // Taken while Cab is still on the record in question, and used after the answer to return to
    // it before the edit.
    TRegistroPreguntado registro(Cab);
    if (!widgets::CurrentPrompter().MsgSiNo(pregunta)) return;
    HacerTrasReconectar([&] {
        registro.Reencontrar();
        try {
            Cab.Edit();
            Cab.FieldByName("CONFIRMADO").SetAsString("N");
            Cab.Post();
        } catch (...) {
            // Cancels only if the edit is still open, so a failure that came before it began
            // leaves the dataset alone.
            if (Cab.State() == DataSetState::Edit) Cab.Cancel();
            throw;
        }
        // Committed before the batches' form is opened, so that it can read their new state
        // whichever transaction it uses.
        IBT().CommitRetaining();
    });
    // The codes come from the search made before the question; with none there is no window to
    // announce or open.
    if (lotes.codigos.empty()) return;
    widgets::CurrentPrompter().MsgInfo(kAvisoVentanaLotes);
    // Each code whole: a filter "=A|=B" keeps only those batches, where
    // "A|B" would keep every batch whose code begins with one of them.
    const std::string filtro = FiltroValoresIguales(lotes.codigos);
    // The main form is preferred as the owner of the new window, with this form's own parent as
    // the fallback.
    QWidget* principal = FormPrincipal();
    // A ";" separates the parameters of a form, so the filter goes through QuoteToken: a code that
    // contained one would otherwise cut the value short.
    AbrirForm(principal != nullptr ? principal : parentWidget(), kClaseLote, 0,
              "CODIGO=" + QuoteToken(filtro, '"', ";"));
}

void RegistrarFormListaDest() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    // A second call finds the name taken and leaves the factory as it is.
    if (factory.IsRegistered("TFormListaDest")) return;
    factory.Register<TFormListaDest>(
        "TFormListaDest", {"TFormListaDest", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor
