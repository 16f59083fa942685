/*
 * Edits the data dictionary, with the tables in the header (Cab) and the columns of the current
 * table in the lines (Lin), and offers commands on it. Generating the script walks both datasets,
 * copies their rows into plain structures and puts the resulting text on the clipboard; the other
 * commands open the table or procedure of the current row, or the numbering form. One column list
 * per dataset feeds its select, update and refresh, which keeps them in step. The header panel's
 * height is stored on closing and restored once the panels have been laid out.
 */
#include "framework/admin/unitformdicinterno.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <algorithm>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribfbtable.h"
#include "framework/admin/controlesadmin.h"
#include "framework/commands/mezclarmenu.h"
#include "framework/datamodules/unitdm.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/placementstore.h"

namespace zor {

namespace {

// Loading and saving share this key; changing it loses the heights already stored.
constexpr const char* kAlturaCab = "PanelCab.Height";

// The key NOMBRE is left out because the update assigns what is listed here; SelectTablas adds it
// apart. LeerDiccionario reads some of these columns by name, so they cannot be dropped from the
// list alone.
const std::vector<std::string> kColumnasTabla = {
    "DESCRIPCION",         "GRAN_TABLA",    "TEMPORAL",     "INICIALIZACION",  "ES_TABLA",
    "WEB",                 "WEB_ENLACE",    "IMPORT_ALIAS", "IMPORT_TABLA",    "USUARIO_BLOQ",
    "PROTEGER_NO_NULO",    "TRASPASO_PROGRAMADO", "DATO_PERSONAL", "FORMATO_OEM", "TREE_VIEW",
    "USAR_TABLA_TEMPORAL", "SEPARAR_PROC",  "CAMPO_FILTRAR"};
// The same holds here for NOMBRE_TABLA and NOMBRE_CAMPO, which SelectCampos adds, and for the
// columns LeerCampo reads.
const std::vector<std::string> kColumnasCampo = {
    "FIELD_POSITION",   "ETIQUETA",          "ANCHURA",          "POSICION",          "SOLO_LECTURA",
    "VISIBLE",          "OJEAR_TABLA",       "OJEAR_SQL_SELECT", "OJEAR_SQL_INSERT",  "OJEAR_SQL_UPDATE",
    "OJEAR_SQL_DELETE", "OJEAR_SQL_REFRESH", "OBLIGATORIO",      "WEB_CABECERA",      "WEB_TOTALIZAR",
    "WEB_DERECHA",      "WEB_ENLACE",        "VALOR_DEFECTO",    "REFRESCAR",         "SECUENCIA_TRASPASO",
    "TRASPASO_PREVIO",  "TABLA_TRASPASO_PREVIO", "FILTRAR_F6",   "MOSTRAR_F6",        "AYUDA",
    "DATO_PERSONAL",    "CAMPO_NOT_NOT",     "NOT_NOT_VALORES",  "FILTRO_POR_DEFECTO", "MIN_NRO_DIGITOS",
    "FILTRO_DEL_SISTEMA", "OJEAR_DESC",      "CAMPO_ETIQUETA",   "DESCRIPCION"};

// "A.C1, A.C2, ..." with a line break every five columns.
std::string Columnas(const std::vector<std::string>& columns) {
    // The break falls before the columns with index 5, 10 and so on, so the sixth name starts the
    // second line. The comma goes before each name but the first, leaving none at the end.
    std::string result;
    for (std::size_t i = 0; i < columns.size(); ++i)
        result += (i == 0 ? "" : (i % 5 == 0 ? ", \n" : ", ")) + ("A." + columns[i]);
    return result;
}

// DESCRIPCION and WEB give "A.DESCRIPCION = :DESCRIPCION," and "A.WEB = :WEB" on lines of their
// own. These parameters carry the new values, while those starting with OLD_ in the Where carry
// the former key.
std::string Asignaciones(const std::vector<std::string>& columns) {
    std::string result;
    for (std::size_t i = 0; i < columns.size(); ++i)
        result += "\n  A." + columns[i] + " = :" + columns[i] + (i + 1 < columns.size() ? "," : "");
    return result;
}

std::string SelectTablas() { return "Select A.NOMBRE, " + Columnas(kColumnasTabla) + "\nFrom Z_DIC_TABLAS A"; }
std::string SelectCampos() {
    return "Select A.NOMBRE_TABLA, A.NOMBRE_CAMPO, " + Columnas(kColumnasCampo) + "\nFrom Z_DIC_CAMPOS A";
}

// Keeps NULL apart from an empty text, because the script writes a label for the second and not
// for the first.
std::optional<std::string> TextoONulo(const Field& field) {
    return field.IsNull() ? std::nullopt : std::optional<std::string>(field.AsString());
}

// Copies the current row, so the result stays valid when the dataset moves on or closes.
TDicCampoScript LeerCampo(const DataSet& lin) {
    const auto texto = [&](const char* name) { return lin.FieldByName(name).AsString(); };
    TDicCampoScript campo;
    campo.NombreTabla = texto("NOMBRE_TABLA");
    campo.NombreCampo = texto("NOMBRE_CAMPO");
    campo.Etiqueta = TextoONulo(lin.FieldByName("ETIQUETA"));
    campo.OjearTabla = texto("OJEAR_TABLA");
    campo.OjearSqlSelect = texto("OJEAR_SQL_SELECT");
    // Position 0 is a value like any other; a NULL one leaves Posicion unset and out of the
    // script.
    if (const Field& posicion = lin.FieldByName("POSICION"); !posicion.IsNull()) campo.Posicion = posicion.AsInteger();
    campo.Ayuda = texto("AYUDA");
    campo.OjearDesc = texto("OJEAR_DESC");
    campo.Visible = texto("VISIBLE");
    campo.SoloLectura = texto("SOLO_LECTURA");
    campo.Descripcion = texto("DESCRIPCION");
    return campo;
}

}  // namespace

TFormDicInterno::TFormDicInterno(QWidget* owner) : TFormCabLinDet(owner) {
    Titulo = "Diccionario interno";

    Cab.SetTableName("Z_DIC_TABLAS");
    Cab.SetSelectSQL(SelectTablas());
    // Neither dataset is given an insert statement here: the form's statements change, delete and
    // reread rows that already exist.
    Cab.ModifySQL = "Update Z_DIC_TABLAS A Set " + Asignaciones(kColumnasTabla) + "\nWhere A.NOMBRE = :OLD_NOMBRE";
    Cab.DeleteSQL = "Delete From Z_DIC_TABLAS A\nWhere A.NOMBRE = :NOMBRE";
    Cab.RefreshSQL = SelectTablas() + "\nWhere A.NOMBRE = :NOMBRE";

    Lin.SetTableName("Z_DIC_CAMPOS");
    // The parameter has the name of the header's key; LeerDiccionario sets it by hand for each
    // table.
    Lin.SetSelectSQL(SelectCampos() + "\nwhere A.NOMBRE_TABLA = :NOMBRE");
    Lin.ModifySQL = "Update Z_DIC_CAMPOS A Set " + Asignaciones(kColumnasCampo) +
                    "\nWhere A.NOMBRE_TABLA = :OLD_NOMBRE_TABLA AND \nA.NOMBRE_CAMPO = :OLD_NOMBRE_CAMPO";
    Lin.DeleteSQL = "Delete From Z_DIC_CAMPOS A\n"
                    "Where A.NOMBRE_TABLA = :NOMBRE_TABLA AND A.NOMBRE_CAMPO = :NOMBRE_CAMPO";
    Lin.RefreshSQL = SelectCampos() + "\nWhere A.NOMBRE_TABLA = :NOMBRE_TABLA AND A.NOMBRE_CAMPO = :NOMBRE_CAMPO";

    GridCabGeneral = GridAdmin(TSCabGeneral, "GridCabGeneral", DSCab);
    // The splitter is aligned to the top like a panel, so the user can drag the header's height,
    // which is then stored.
    Splitter1 = new widgets::DockSplitter(PanelCenter, widgets::Align::Top);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setCursor(Qt::SplitVCursor);
    PanelCab->resize(PanelCab->width(), 220);

    // The inherited menu entries are reused with another text and handler, so their object names
    // do not tell what they do here.
    Calcular1->setText(QStringLiteral("Generar script"));
    AsignarOnClick(Calcular1, [this] { Calcular1Click(); });
    Confirmar1->setText(QStringLiteral("Abrir"));
    AsignarOnClick(Confirmar1, [this] { Confirmar1Click(); });
    Numeraciones1 = Registro1->addAction(QStringLiteral("Numeraciones"));
    Numeraciones1->setObjectName(QStringLiteral("Numeraciones1"));
    AsignarOnClick(Numeraciones1, [this] { Numeraciones1Click(); });
    resize(800, 560);
}

// Guards the reading of the current row's NOMBRE in the commands that depend on it.
bool TFormDicInterno::HayTabla() const { return Cab.Active() && !Cab.IsEmpty(); }

// --- Generar script ---------------------------------------------------------------------

std::vector<TDicTablaScript> TFormDicInterno::LeerDiccionario() {
    std::vector<TDicTablaScript> tablas;
    // The lines are read here, row by row, without following the header.
    SetAutoRefreshDatasets(false);
    // Turns the automatic refresh on again however the method ends, by an early return or an
    // exception included. The call is guarded because an exception leaving a destructor would end
    // the program.
    struct Volver {
        TFormDicInterno& form;
        ~Volver() { widgets::GuardedInDestructor("TFormDicInterno.Calcular1Click", [this] { form.SetAutoRefreshDatasets(true); }); }
    } volver{*this};
    if (!Cab.Active()) return tablas;
    // The walk moves the header's cursor, so the user's row is remembered first; an empty dataset
    // has none and gets an empty bookmark.
    const Bookmark actual = Cab.IsEmpty() ? Bookmark{} : Cab.GetBookmark();
    for (Cab.First(); !Cab.Eof(); Cab.Next()) {
        TDicTablaScript tabla;
        tabla.Nombre = Cab.FieldByName("NOMBRE").AsString();
        tabla.Descripcion = Cab.FieldByName("DESCRIPCION").AsString();
        tabla.TreeView = Cab.FieldByName("TREE_VIEW").AsString();
        tabla.SepararProc = Cab.FieldByName("SEPARAR_PROC").AsString();
        tabla.CampoFiltrar = Cab.FieldByName("CAMPO_FILTRAR").AsString();
        // The lines are closed before the parameter changes and opened after it, so each pass
        // reads the columns of its own table; setting the value after opening would give those of
        // the table before.
        Lin.Close();
        Lin.Prepare();
        Lin.ParamByName("NOMBRE").SetAsString(tabla.Nombre);
        Lin.Open();
        for (Lin.First(); !Lin.Eof(); Lin.Next()) tabla.Campos.push_back(LeerCampo(Lin));
        tablas.push_back(std::move(tabla));
    }
    // The header is back on its row before the destructor of volver turns the refresh on again.
    if (!Cab.IsEmpty() && Cab.BookmarkValid(actual)) Cab.GotoBookmark(actual);
    return tablas;
}

// The whole dictionary is read before the clipboard is cleared, so a failure while reading leaves
// the clipboard's contents in place. Without an open header the script is just the COMMIT.
void TFormDicInterno::Calcular1Click() {
    const std::string script = ScriptDiccionario(LeerDiccionario());
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(script));
}

// --- Abrir and Numeraciones -----------------------------------------------------------------

void TFormDicInterno::Confirmar1Click() {
    // With no current table or no data module the command does nothing, without a message.
    if (!HayTabla() || GetDM() == nullptr) return;
    const std::string nombre = Cab.FieldByName("NOMBRE").AsString();
    // The dictionary row holds just a name; what it stands for is looked up in the production
    // database's metadata.
    const TIBFBTable metadatos(&GetDM()->IBDBProd(), nombre);
    if (metadatos.Kind() == kIBFBTable) {
        // For CLIENTES the parameters are
        // "NOMBRE_TABLA=CLIENTES;TIPO_FORM=REJILLA;SOLO_LECTURA=S": a generic form showing the
        // table as a read-only grid.
        AbrirForm(this, "TFormCabLinDet", 0, "NOMBRE_TABLA=" + nombre + ";TIPO_FORM=REJILLA;SOLO_LECTURA=S");
    } else if (metadatos.Kind() == kIBFBProcedure) {
        // A procedure without output columns has nothing to show, so it is refused before the
        // query form is opened.
        if (metadatos.GetFieldCount() == 0) throw Exception("El procedimiento " + nombre + kNoDevuelveCampos);
        AbrirForm(this, "TFormConsulta", 0, "NOMBRE_TABLA=" + nombre);
    } else {
        throw Exception(kTipoDesconocido + nombre);
    }
}

// The form also opens without a current table, then with empty parameters. It belongs to the main
// form when there is one, and to this form otherwise.
void TFormDicInterno::Numeraciones1Click() {
    QWidget* principal = FormPrincipal() != nullptr ? FormPrincipal() : this;
    AbrirForm(principal, "TFormNumeracion", 0, HayTabla() ? "TABLA=" + Cab.FieldByName("NOMBRE").AsString() : "");
}

// --- the header's height -------------------------------------------------------------------

void TFormDicInterno::RestaurarAlturaCab() {
    const std::string file = FicheroOpciones();
    if (file.empty() || !XMLPropStorageActivo) return;
    const std::optional<int> stored = widgets::PlacementStore(file).LoadValue(RaizPropiedades(), kAlturaCab);
    if (!stored) return;
    // The minimum is applied on reading too, so a smaller stored number cannot shrink the header
    // below it. The layout is then run again to fit the other panels to the new height.
    PanelCab->resize(PanelCab->width(), std::max(*stored, kAlturaMinimaCab));
    if (widgets::DockLayout* layout = widgets::DockLayoutOf(PanelCenter)) layout->Realign();
}

void TFormDicInterno::GuardarAlturaCab() {
    const std::string file = FicheroOpciones();
    if (file.empty() || !XMLPropStorageActivo) return;
    widgets::PlacementStore(file).SaveValue(RaizPropiedades(), kAlturaCab,
                                            std::max(PanelCab->height(), kAlturaMinimaCab));
}

void TFormDicInterno::AjustarPaneles() {
    // The pending state is read before the base class runs, since that call may change it. Later
    // adjustments find nothing pending and so keep the height the user has dragged.
    const bool pendiente = AjustePendiente();
    TFormCabLinDet::AjustarPaneles();
    // Once the panels are laid out, the header takes its stored height.
    if (pendiente) RestaurarAlturaCab();
}

void TFormDicInterno::closeEvent(QCloseEvent* event) {
    // The height is saved while the panel is still in place, and guarded so that a failure in
    // writing it does not keep the form from closing.
    widgets::Guarded([this] { GuardarAlturaCab(); });
    TFormCabLinDet::closeEvent(event);
}

void RegistrarFormDicInterno() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    // Registering again is skipped, so the call can be repeated.
    if (factory.IsRegistered("TFormDicInterno")) return;
    factory.Register<TFormDicInterno>(
        "TFormDicInterno", {"TFormDicInterno", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor
