/*
 * Edits a plan and its rules and works out the plan's coming dates on a second page of the lines.
 * That page's query is opened by PCLinChange when the page is chosen, with the current plan's code
 * and fechaUltEjec_ as parameters. Since its rows depend on saved data, moving to another plan or
 * posting a header or rule goes through CerrarProxFechas, which closes the query and returns to
 * the rules. Choosing the page again then computes the dates anew.
 */
#include "reportdist/unitformssplan.h"

#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "framework/controls/zordbcheckbox.h"
#include "framework/controls/zordbedit.h"
#include "framework/grid/zordbgrid.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/pagecontrol.h"
#include "reportdist/controlesficha.h"
#include "reportdist/defectosservidor.h"
#include <QToolButton>

#include "database/zoribdataset.h"
#include "database/zoribquery.h"
#include "database/zorprocedures.h"
#include "framework/controls/zordbmemo.h"

namespace zor {

namespace {

// In code order, the rules in line order (the server gives no order of its
// own).
constexpr const char* kSelectCab = "Select * From SS_PLAN_CAB A\norder by A.CODIGO";
// Every column the update writes: a name typed before the first post is
// kept.
constexpr const char* kInsertCab =
    "Insert Into SS_PLAN_CAB(CODIGO, NOMBRE, DESCRIPCION, COD_CALENDARIO, SALTAR_EJEC_PERMITIDO, EJEC_SIEMPRE, "
    "AUTOGENERADO, TRG_OFF, TRG_OFF_PUESTO)\nValues(:CODIGO, :NOMBRE, :DESCRIPCION, :COD_CALENDARIO, "
    ":SALTAR_EJEC_PERMITIDO, :EJEC_SIEMPRE, :AUTOGENERADO, :TRG_OFF, :TRG_OFF_PUESTO)";
constexpr const char* kUpdateCab =
    "Update SS_PLAN_CAB A set\n  A.NOMBRE = :NOMBRE,\n  A.DESCRIPCION = :DESCRIPCION,\n"
    "  A.COD_CALENDARIO = :COD_CALENDARIO,\n  A.SALTAR_EJEC_PERMITIDO = :SALTAR_EJEC_PERMITIDO,\n"
    "  A.EJEC_SIEMPRE = :EJEC_SIEMPRE,\n  A.AUTOGENERADO = :AUTOGENERADO,\n  A.TRG_OFF = :TRG_OFF,\n"
    "  A.TRG_OFF_PUESTO = :TRG_OFF_PUESTO\nWhere A.CODIGO = :OLD_CODIGO";
constexpr const char* kDeleteCab = "Delete From SS_PLAN_CAB A Where A.CODIGO = :OLD_CODIGO";
constexpr const char* kRefreshCab = "Select * From SS_PLAN_CAB A Where A.CODIGO = :CODIGO";

// The quoted parameter name carries a dot: it names the header's CODIGO, which ties the rules to
// the current plan.
constexpr const char* kSelectLin =
    "Select * From SS_PLAN_LIN A\nWhere A.COD_PLAN = :\"Cab.CODIGO\"\norder by A.NRO_LINEA";
// Asignaciones splits this list at each comma followed by one space, so the literals must keep
// exactly that separator where they join. COD_PLAN and NRO_LINEA are left out, being the key.
constexpr const char* kColumnasLin =
    "EJEC_FECHA, EJEC_DIA_DE_MES, EJEC_DIAS_DE_MES, EJEC_LUNES, EJEC_MARTES, EJEC_MIERCOLES, EJEC_JUEVES, "
    "EJEC_VIERNES, EJEC_SABADO, EJEC_DOMINGO, EJEC_DIA_LABORAL, EJEC_DIA_FESTIVO, EJEC_CADA_MINUTOS, "
    "EJEC_HORA_DESDE, EJEC_HORA_HASTA, TRG_OFF, TRG_OFF_PUESTO, EJEC_PATRON_DIA_VARIABLE";
constexpr const char* kInsertLin = "Insert Into SS_PLAN_LIN(COD_PLAN, NRO_LINEA)\nValues(:COD_PLAN, :NRO_LINEA)";
constexpr const char* kDeleteLin =
    "Delete From SS_PLAN_LIN A Where A.COD_PLAN = :OLD_COD_PLAN AND A.NRO_LINEA = :OLD_NRO_LINEA";
constexpr const char* kRefreshLin =
    "Select * From SS_PLAN_LIN A Where A.COD_PLAN = :COD_PLAN AND A.NRO_LINEA = :NRO_LINEA";

constexpr const char* kSelectProxFechas = "select * from SS_SEL_PLAN_EJEC_N(:\"Cab.CODIGO\", :FECHA_ULT_EJEC, 6)";
// Written without the quotes it has in the SQL; Parametro copes with both forms.
constexpr const char* kParamCodigo = "Cab.CODIGO";
constexpr const char* kParamFecha = "FECHA_ULT_EJEC";
constexpr const char* kGenerarCodigo = "XJ4_GEN_NRO_TABLA";

// "A, B" as "A.A = :A,\n  A.B = :B".
std::string Asignaciones(const std::string& columnas) {
    std::string result;
    std::size_t start = 0;
    while (start < columnas.size()) {
        std::size_t end = columnas.find(", ", start);
        // The last name has no separator behind it and runs to the end of the text.
        if (end == std::string::npos) end = columnas.size();
        const std::string name = columnas.substr(start, end - start);
        result += std::string(result.empty() ? "" : ",\n  ") + "A." + name + " = :" + name;
        // Steps over the comma and the space. For "A, B" start goes from 0 to 3 and then to 6,
        // beyond the length of 4, which ends the loop.
        start = end + 2;
    }
    return result;
}

constexpr int kAnchoFechaHora = 22;

// Looks the parameter up by its bare name and then with the quotes included, so callers need not
// know which form the query keeps for a name such as "Cab.CODIGO".
FbQueryParam& Parametro(TZorIBQuery& query, const char* name) {
    if (FbQueryParam* param = query.FindParam(name)) return *param;
    return query.ParamByName("\"" + std::string(name) + "\"");
}

}  // namespace

TFormSSPlan::TFormSSPlan(QWidget* owner)
    : TFormCabLinDet(owner), LinProxFechas(Componente<TZorIBQuery>()), DSLinProxFechas(Componente<TZorDataSource>()) {
    Titulo = "Planificación";

    Cab.SetSelectSQL(kSelectCab);
    Cab.InsertSQL = kInsertCab;
    Cab.ModifySQL = kUpdateCab;
    Cab.DeleteSQL = kDeleteCab;
    Cab.RefreshSQL = kRefreshCab;
    // Posting and scrolling both make the computed dates out of date, so these handlers, like the
    // one for the lines, end in CerrarProxFechas.
    Cab.AfterPost = [this](DataSet& dataSet) { CabAfterPost(dataSet); };
    Cab.AfterScroll = [this](DataSet& dataSet) { CabAfterScroll(dataSet); };
    Cab.OnInicRegistro = [this](DataSet& dataSet) { CabInicRegistro(dataSet); };

    Lin.SetSelectSQL(kSelectLin);
    // A new rule is posted as soon as it is made (ClaveAuto): its key alone.
    Lin.InsertSQL = kInsertLin;
    // The insert stores the key alone, so whatever the user enters in a rule reaches the table
    // through this update. A column missing from kColumnasLin would not be saved.
    Lin.ModifySQL = "Update SS_PLAN_LIN A set\n  " + Asignaciones(kColumnasLin) +
                    "\nWhere A.COD_PLAN = :OLD_COD_PLAN AND A.NRO_LINEA = :OLD_NRO_LINEA";
    Lin.DeleteSQL = kDeleteLin;
    Lin.RefreshSQL = kRefreshLin;
    Lin.ClaveAuto = true;
    Lin.CampoInc = "NRO_LINEA";
    Lin.AfterPost = [this](DataSet& dataSet) { LinAfterPost(dataSet); };

    LinProxFechas.Name = "LinProxFechas";
    // Sharing the form's transaction lets the date calculation see rules that are posted but not
    // yet committed.
    LinProxFechas.SetTransaction(&IBT());
    LinProxFechas.SetSQL(kSelectProxFechas);
    // A date with its time, "28/12/2026 09:30:00", is wider than the
    // default of its kind: shown whole.
    // The grid sized its columns as the query opened: told again.
    LinProxFechas.AfterOpen = [](DataSet& dataSet) {
        for (Field* field : dataSet.FieldList())
            if (field->DataType() == FieldType::DateTime) field->SetDisplayWidth(kAnchoFechaHora);
        dataSet.NotifyDataSources(DataEvent::LayoutChange);
    };
    DSLinProxFechas.Name = "DSLinProxFechas";
    DSLinProxFechas.SetDataSet(&LinProxFechas);

    EdtCabCODIGO = NuevoEdit(TSCabGeneral, "EdtCabCODIGO", DSCab, "CODIGO", kColumnaEdits, 8, 100);
    EdtCabNOMBRE = NuevoEdit(TSCabGeneral, "EdtCabNOMBRE", DSCab, "NOMBRE", kColumnaEdits, 34, 340);
    EdtCabCOD_CALENDARIO =
        NuevoEdit(TSCabGeneral, "EdtCabCOD_CALENDARIO", DSCab, "COD_CALENDARIO", kColumnaEdits, 60, 100);
    // The yes/no settings in a column of their own, right of the edits.
    constexpr int kColumnaChecks = kColumnaEdits + 360;
    CBCabSALTAR_EJEC_PERMITIDO = NuevoCheck(TSCabGeneral, "CBCabSALTAR_EJEC_PERMITIDO", DSCab, "SALTAR_EJEC_PERMITIDO",
                                            "Se puede saltar una ejecución", kColumnaChecks, 8);
    CBCabEJEC_SIEMPRE =
        NuevoCheck(TSCabGeneral, "CBCabEJEC_SIEMPRE", DSCab, "EJEC_SIEMPRE", "Ejecutar siempre", kColumnaChecks, 34);
    CBCabAUTOGENERADO =
        NuevoCheck(TSCabGeneral, "CBCabAUTOGENERADO", DSCab, "AUTOGENERADO", "Autogenerado", kColumnaChecks, 60);
    TSCabDescripcion = PCCab->AddPage(QStringLiteral("Descripcion"), QStringLiteral("TSCabDescripcion"));
    MemoDESCRIPCION = NuevoMemo(TSCabDescripcion, "MemoDESCRIPCION", DSCab, "DESCRIPCION");
    PanelCab->resize(PanelCab->width(), 160);

    PCLin->SetTabVisible(TSLinGeneral, true);
    TSLinProxFechas = PCLin->AddPage(QStringLiteral("Próximas fechas"), QStringLiteral("TSLinProxFechas"));
    new widgets::DockLayout(TSLinProxFechas);
    GridLinProxFechas = new grid::TZorDBGrid(TSLinProxFechas);
    GridLinProxFechas->setObjectName(QStringLiteral("GridLinProxFechas"));
    widgets::SetAlign(GridLinProxFechas, widgets::Align::Client);
    GridLinProxFechas->SetDataSource(&DSLinProxFechas);
    GridLinProxFechas->SetReadOnly(true);
    // The page's own handler in place of the base's.
    disconnect(PCLin, &QTabWidget::currentChanged, this, nullptr);
    // Connected after the disconnect above, which removes every connection from this signal to the
    // form and would remove this one too. The guard keeps exceptions from leaving the slot, as Qt
    // does not support passing them through its signal handling.
    connect(PCLin, &QTabWidget::currentChanged, this, [this] { widgets::Guarded([this] { PCLinChange(); }); });
    resize(740, 480);
}

// The server's defaults are put on Cab after the base has dealt with level 0; other levels pass
// straight through, and the base's count is returned unchanged.
int TFormSSPlan::AbrirDataSetsNivel(int nivel, bool conFiltrosParametros) {
    const int count = TFormCabLinDet::AbrirDataSetsNivel(nivel, conFiltrosParametros);
    if (nivel == 0) PonerDefectosServidor(Cab, "SS_PLAN_CAB");
    return count;
}

// Fills gaps only: a code or an AUTOGENERADO value already in the record is kept. Otherwise the
// code is the first result of the numbering procedure, called with the table's name, and
// AUTOGENERADO becomes "N".
void TFormSSPlan::CabInicRegistro(DataSet& dataSet) {
    Field& codigo = dataSet.FieldByName("CODIGO");
    if (codigo.AsString().empty()) {
        Variant results;
        ExecProcedure(IBT(), kGenerarCodigo, VarArrayOf({Variant(GetTableName(dataSet))}), false, results);
        codigo.SetAsString(results[0].AsString());
    }
    Field& autogenerado = dataSet.FieldByName("AUTOGENERADO");
    if (autogenerado.AsString().empty()) autogenerado.SetAsString("N");
}

// The date belonged to the plan being left, so it goes back to 0, meaning none, before the list is
// closed.
void TFormSSPlan::CabAfterScroll(DataSet&) {
    SetFechaUltEjec(0);
    CerrarProxFechas();
}

// Header settings may alter the coming dates, so a list computed before the post is dropped.
void TFormSSPlan::CabAfterPost(DataSet&) { CerrarProxFechas(); }

// A changed rule alters the dates as well.
void TFormSSPlan::LinAfterPost(DataSet&) { CerrarProxFechas(); }

void TFormSSPlan::CerrarProxFechas() {
    // When the switch fires PCLinChange, that calls back here with the rules page active, so the
    // nested call skips this line and closes the query. The recursion ends there, and the Active
    // test below then finds nothing left to close.
    if (PCLin->ActivePage() == TSLinProxFechas) PCLin->SetActivePage(TSLinGeneral);
    if (LinProxFechas.Active()) LinProxFechas.Close();
}

// Turns the 0 that stands for no date into a null parameter, so that it is not sent as a real day.
void TFormSSPlan::PonerFechaUltEjec() {
    Parametro(LinProxFechas, kParamFecha).Value =
        fechaUltEjec_ != 0 ? Variant::FromDateTime(fechaUltEjec_) : Variant::Null();
}

// Opens the list only when its page is showing and a plan is current; in other cases the query is
// closed and the rules page comes back.
void TFormSSPlan::PCLinChange() {
    if (PCLin->ActivePage() != TSLinProxFechas || !Cab.Active() || Cab.IsEmpty()) {
        CerrarProxFechas();
        return;
    }
    // An open query is closed first so that the new parameters take effect and the dates are
    // computed again on each visit.
    if (LinProxFechas.Active()) LinProxFechas.Close();
    Parametro(LinProxFechas, kParamCodigo).Value = Variant(Cab.FieldByName("CODIGO").AsString());
    PonerFechaUltEjec();
    LinProxFechas.Open();
}

// An equal value returns at once and saves a new run of the query. For a new one, an open list is
// closed and reopened with the changed parameter, while a closed list stays closed and gets the
// date when PCLinChange opens it.
void TFormSSPlan::SetFechaUltEjec(TDateTime value) {
    if (value == fechaUltEjec_) return;
    fechaUltEjec_ = value;
    const bool abierta = LinProxFechas.Active();
    if (abierta) LinProxFechas.Close();
    PonerFechaUltEjec();
    if (abierta) LinProxFechas.Open();
}

// Registering twice is avoided by the check, so the function may be called again.
void RegistrarFormSSPlan() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    if (factory.IsRegistered("TFormSSPlan")) return;
    factory.Register<TFormSSPlan>("TFormSSPlan",
                                  {"TFormSSPlan", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor
