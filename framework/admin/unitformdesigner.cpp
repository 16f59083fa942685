/*
 * Edits form definitions as a tree of four datasets: Cab holds the forms, Lin and LinTabla depend
 * on Cab's row as its tabs and tables, and Det depends on LinTabla's row as that table's fields.
 * The constructor first gives the datasets their statements and events, then places the controls
 * bound to them. A new row takes the upper part of its key from the row above it. Meanwhile
 * codigoActual_ follows the header: it is read again on opening and scrolling, and computed from
 * type and name while a form is being inserted.
 */
#include "framework/admin/unitformdesigner.h"

#include <QToolButton>

#include <algorithm>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribtextfields.h"
#include "foundation/zorbaseutils.h"
#include "framework/admin/controlesadmin.h"
#include "framework/admin/sentenciasadmin.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbmemo.h"
#include "framework/datamodules/unitdm.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/utf8.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/pagecontrol.h"

namespace zor {

namespace {

constexpr const char* kForm = "Z_FORM";
constexpr const char* kPestana = "Z_FORM_PESTANA";
constexpr const char* kTabla = "Z_FORM_TABLA";
constexpr const char* kCampo = "Z_FORM_CAMPO";

const ColumnasAdmin kClaveForm = {"COD_APLICACION", "CODIGO"};
// The key starts with the columns that identify the upper row; ClaveDe fills these in a new row,
// and the last one tells the rows of one form apart.
const ColumnasAdmin kClavePestana = {"COD_APLICACION", "COD_FORM", "CODIGO"};
// This copy must stay below kClavePestana: constants of one source file are initialised in order,
// and copying earlier would take an empty vector.
const ColumnasAdmin kClaveTabla = kClavePestana;
const ColumnasAdmin kClaveCampo = {"COD_APLICACION", "COD_FORM", "COD_TABLA", "NOMBRE_CAMPO"};

// What each table's modify statement writes. The header's name and title
// pattern are written too: the header page edits them.
const ColumnasAdmin kColumnasForm = {"NOMBRE",        "DESCRIPCION",  "COD_FORM_TIPO", "ES_FIJO",
                                     "ES_CLASE_BASE", "NOMBRE_CLASE", "TITULO_PATRON"};
// A key column must not appear in these lists, because the insert joins key and columns and SQL
// rejects a column named twice.
const ColumnasAdmin kColumnasPestana = {"ETIQUETA", "COD_POSICION", "ES_FIJO", "VISIBLE", "ORDEN", "PERTENECE_A"};
const ColumnasAdmin kColumnasTabla = {"DESCRIPCION", "NOMBRE_TABLA",        "SQL",         "SQL_INSERT",
                                      "SQL_DELETE",  "SQL_UPDATE",          "SQL_REFRESH", "SQL_PRINT",
                                      "SOLO_LECTURA", "COD_FORM_TABLA_TIPO", "COD_FORM_PESTANA",
                                      "COD_FORM_POSICION", "NIVEL"};
const ColumnasAdmin kColumnasCampo = {"COD_FORM_PESTANA", "ETIQUETA", "VISIBLE", "POS_X", "POS_Y",
                                      "ANCHURA",          "POSICION", "FILA",    "ORDER_BY", "ORDEN"};

// One page with one memo; field is a column of Z_FORM_TABLA, so it must also be in kColumnasTabla
// for its edits to be written.
struct PaginaSQL {
    const char* caption;
    const char* page;
    const char* memo;
    const char* field;
};
// The position here is also the index in TSDetSQL and MemoSQL, so the six entries, those arrays
// and the loop in CrearControles change together.
constexpr PaginaSQL kPaginasSQL[6] = {
    {"SQL Select", "TSDetSQL", "MemoSQL", "SQL"},
    {"SQL Insert", "TSDetSQLInsert", "MemoSQLInsert", "SQL_INSERT"},
    {"SQL Delete", "TSDetSQLDelete", "MemoSQLDelete", "SQL_DELETE"},
    {"SQL Update", "TSDetSQLUpdate", "MemoSQLUpdate", "SQL_UPDATE"},
    {"SQL Refresh", "TSDetSQLRefresh", "MemoSQLRefresh", "SQL_REFRESH"},
    {"SQL Print", "TSDetSQLPrint", "MemoSQLPrint", "SQL_PRINT"},
};

// The first list is taken by value, so the shared constants are not altered by the append.
ColumnasAdmin Mas(ColumnasAdmin columns, const ColumnasAdmin& more) {
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

// The dataset's statements: a new row writes its key and what was typed
// into it before its first post.
void Sentencias(TZorIBDataSet& dataSet, const char* table, const ColumnasAdmin& key, const ColumnasAdmin& columns) {
    dataSet.SetTableName(table);
    dataSet.InsertSQL = InsertAdmin(table, Mas(key, columns));
    // The key is written by the insert alone. The update finds its row through the OLD_ parameters
    // and leaves the key columns as they are.
    dataSet.ModifySQL = UpdateAdmin(table, columns, key);
    dataSet.DeleteSQL = DeleteAdmin(table, key);
    dataSet.RefreshSQL = RefreshAdmin(table, key);
}

// A new row's key from the row above it: pairs of own field and the upper
// dataset's field.
void ClaveDe(DataSet& dataSet, const DataSet& superior,
             std::initializer_list<std::pair<const char*, const char*>> pairs) {
    // Without an upper row there is nothing to copy and the key stays as it is. A field that
    // already has a value is kept too.
    if (!superior.Active() || superior.IsEmpty()) return;
    for (const auto& [own, upper] : pairs) {
        Field& field = dataSet.FieldByName(own);
        if (field.IsNull()) field.SetValue(superior.FieldByName(upper).Value());
    }
}

}  // namespace

TFormDesigner::TFormDesigner(QWidget* owner)
    : TFormCabLinDet(owner), LinTabla(Componente<TZorIBDataSet>()), DSLinTabla(Componente<TZorDataSource>()) {
    Titulo = "Formularios";
    CrearDataSets();
    CrearControles();
    resize(760, 560);
}

void TFormDesigner::CrearDataSets() {
    // The parameter gets its value in AsignarParametrosDataSet, which falls back on the data
    // module's application.
    Cab.SetSelectSQL("select *\nfrom Z_FORM\nwhere COD_APLICACION = :COD_APLICACION");
    Sentencias(Cab, kForm, kClaveForm, kColumnasForm);
    Cab.AfterOpen = [this](DataSet& dataSet) { CabAfterOpen(dataSet); };
    Cab.AfterScroll = [this](DataSet& dataSet) { CabAfterScroll(dataSet); };
    Cab.OnInicRegistro = [this](DataSet& dataSet) {
        // The application code is part of the primary key the statements use, so a new form gets
        // it here unless it has one already.
        if (dataSet.FieldByName("COD_APLICACION").IsNull() && GetDM() != nullptr)
            dataSet.FieldByName("COD_APLICACION").SetAsString(GetDM()->CodAplicacion());
    };

    // The parameter names join the upper dataset's name and its field, and the quotes hold the dot
    // inside a single name.
    Lin.SetSelectSQL("select *\nfrom Z_FORM_PESTANA\nwhere COD_APLICACION = :\"Cab.COD_APLICACION\"\n"
                     "and COD_FORM = :\"Cab.CODIGO\"");
    Sentencias(Lin, kPestana, kClavePestana, kColumnasPestana);
    Lin.OnInicRegistro = [this](DataSet& dataSet) {
        ClaveDe(dataSet, Cab, {{"COD_APLICACION", "COD_APLICACION"}, {"COD_FORM", "CODIGO"}});
    };

    // Det's parameters start with this name, so renaming the dataset means changing Det's select
    // too.
    LinTabla.Name = "LinTabla";
    LinTabla.SetTransaction(&IBT());
    LinTabla.Level = 1;
    LinTabla.SetSelectSQL("select *\nfrom Z_FORM_TABLA\nwhere COD_APLICACION = :\"Cab.COD_APLICACION\"\n"
                          "and COD_FORM = :\"Cab.CODIGO\"");
    Sentencias(LinTabla, kTabla, kClaveTabla, kColumnasTabla);
    LinTabla.OnInicRegistro = [this](DataSet& dataSet) {
        ClaveDe(dataSet, Cab, {{"COD_APLICACION", "COD_APLICACION"}, {"COD_FORM", "CODIGO"}});
    };
    DSLinTabla.Name = "DSLinTabla";
    DSLinTabla.SetDataSet(&LinTabla);

    // The fields depend on the current table, not on the current tab of Lin; the tab is just a
    // column of theirs, COD_FORM_PESTANA.
    Det.SetSelectSQL("select *\nfrom Z_FORM_CAMPO\nwhere COD_APLICACION = :\"LinTabla.COD_APLICACION\"\n"
                     "and COD_FORM = :\"LinTabla.COD_FORM\"\nand COD_TABLA = :\"LinTabla.CODIGO\"");
    Sentencias(Det, kCampo, kClaveCampo, kColumnasCampo);
    Det.OnInicRegistro = [this](DataSet& dataSet) {
        // Two of the three key parts have the same name in both tables; the table's own CODIGO
        // becomes COD_TABLA in its fields.
        ClaveDe(dataSet, LinTabla,
                {{"COD_APLICACION", "COD_APLICACION"}, {"COD_FORM", "COD_FORM"}, {"COD_TABLA", "CODIGO"}});
    };
}

void TFormDesigner::CrearControles() {
    // The tops run 8, 34, 60 and 86, so the last edit ends at 107 and fits in the 150 pixels given
    // to the panel below.
    EdtCabCODIGO = EditAdmin(TSCabGeneral, "EdtCabCODIGO", DSCab, "CODIGO", 8, 200);
    EdtCabNOMBRE = EditAdmin(TSCabGeneral, "EdtCabNOMBRE", DSCab, "NOMBRE", 8 + kPasoEditsAdmin, 360);
    EdtCabCOD_FORM_TIPO = EditAdmin(TSCabGeneral, "EdtCabCOD_FORM_TIPO", DSCab, "COD_FORM_TIPO", 8 + 2 * kPasoEditsAdmin, 160);
    EdtCabTITULO_PATRON =
        EditAdmin(TSCabGeneral, "EdtCabTITULO_PATRON", DSCab, "TITULO_PATRON", 8 + 3 * kPasoEditsAdmin, 360);
    TSCabDescripcion = PCCab->AddPage(QStringLiteral("Descripción"), QStringLiteral("TSCabDescripcion"));
    MemoDESCRIPCION = MemoAdmin(TSCabDescripcion, "MemoDESCRIPCION", DSCab, "DESCRIPCION");
    PCCab->SetTabVisible(TSCabGeneral, true);
    PanelCab->resize(PanelCab->width(), 150);

    PCLin->setTabText(PCLin->indexOf(TSLinGeneral), QStringLiteral("Pestañas"));
    PCLin->SetTabVisible(TSLinGeneral, true);
    TSLinTabla = PCLin->AddPage(QStringLiteral("Tablas"), QStringLiteral("TSLinTabla"));
    GridLinTabla = GridAdmin(TSLinTabla, "GridLinTabla", DSLinTabla);

    PCDet->setTabText(PCDet->indexOf(TSDetGeneral), QStringLiteral("Campos"));
    PCDet->SetTabVisible(TSDetGeneral, true);
    for (int i = 0; i < 6; ++i) {
        const PaginaSQL& pagina = kPaginasSQL[i];
        TSDetSQL[i] = PCDet->AddPage(QString::fromLatin1(pagina.caption), QString::fromLatin1(pagina.page));
        // These pages sit among the detail's, yet their memos edit the current row of LinTabla:
        // moving through the fields in Det does not change what they show.
        MemoSQL[i] = MemoAdmin(TSDetSQL[i], pagina.memo, DSLinTabla, pagina.field);
    }
    PCDet->SetActivePage(TSDetSQL[5]);
}

// --- the header's code ---------------------------------------------------------------

void TFormDesigner::CabAfterOpen(DataSet& dataSet) {
    Etiquetar(dataSet, {{"CODIGO", "Código"}, {"NOMBRE", "Nombre"}, {"COD_FORM_TIPO", "Tipo"},
                        {"TITULO_PATRON", "Patrón del título"}, {"DESCRIPCION", "Descripción"}});
    GuardarCodigoActual();
    // The cast passes over a column that is missing or whose field is of another class.
    for (const char* name : {"CODIGO", "COD_FORM_TIPO", "NOMBRE"})
        if (auto* field = dynamic_cast<TZorIBStringField*>(dataSet.FindField(name))) field->DelayPost = true;
    // CODIGO gets no handler, since the code is computed from these two fields alone.
    for (const char* name : {"COD_FORM_TIPO", "NOMBRE"})
        if (Field* field = dataSet.FindField(name)) field->OnChange = [this](Field& changed) { CampoCabChange(changed); };
    GuardarCodigoActual();
}

void TFormDesigner::CabAfterScroll(DataSet&) { GuardarCodigoActual(); }

// Reading the field needs an open dataset with a row, hence the test first; otherwise the code is
// left empty. A code computed during an insert is replaced the next time this runs.
void TFormDesigner::GuardarCodigoActual() {
    codigoActual_ = Cab.Active() && !Cab.IsEmpty() ? Cab.FieldByName("CODIGO").AsString() : std::string();
}

// Outside an insert the code stays as stored, so renaming an existing form does not change it.
// Type goes before name, and the result is kept in codigoActual_ without writing the CODIGO field.
void TFormDesigner::CampoCabChange(Field&) {
    if (Cab.State() != DataSetState::Insert) return;
    codigoActual_ =
        GenerarCodigo(Cab.FieldByName("COD_FORM_TIPO").AsString() + Cab.FieldByName("NOMBRE").AsString());
}

std::string TFormDesigner::GenerarCodigo(const std::string& base) {
    // What cannot be folded becomes a blank, and every blank goes.
    std::string code = StringToASCII(base, " ", true, true, true);
    // The blanks typed by the user and those put in place of unfoldable characters go together
    // here: "Ventas día" ends as "VENTASDIA".
    code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
    // After the folding the text is plain ASCII, so an ASCII upper case is enough.
    return AsciiUpperCase(code);
}

void TFormDesigner::AsignarParametrosDataSet(DataSet& dataSet) {
    // The base class goes first, so a value it assigns wins and the application is filled in just
    // when the parameter is still null.
    TFormCabLinDet::AsignarParametrosDataSet(dataSet);
    if (&dataSet != &Cab || GetDM() == nullptr) return;
    FbParam application = Cab.ParamByName("COD_APLICACION");
    if (application.IsNull()) application.SetAsString(GetDM()->CodAplicacion());
}

void RegistrarFormDesigner() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    // A repeated call does nothing. The list below gives the class and then its ancestors, nearest
    // first, and has to follow the real inheritance.
    if (factory.IsRegistered("TFormDesigner")) return;
    factory.Register<TFormDesigner>(
        "TFormDesigner", {"TFormDesigner", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor
