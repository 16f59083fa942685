/*
 * Feeds one settings form from three sources: the current connection's row in Z_CONEXION, the
 * options kept in a file, and a flag kept by the data module. FormAbrirDataset steps in when the
 * two memory tables are to be opened and has them filled by code, and the fill also remembers the
 * loaded values. PostDataSets later reads the tables back and compares with what was loaded or
 * stored, so that unchanged values cause no write of the flag or the connection list. Between the
 * two, a key typed in the database list can produce its own connection text through
 * AccesoParaClave.
 */
#include "reportdist/unitformopciones.h"

#include <QHeaderView>
#include <QToolButton>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zormemorytable.h"
#include "framework/controls/zordbcheckbox.h"
#include "framework/controls/zordbedit.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/prompter.h"
#include "reportdist/controlesficha.h"
#include "reportdist/unitdmpdf.h"

namespace zor {

namespace {

constexpr const char* kColumnasConexion =
    "Select A.ID_CONEXION, A.USUARIO, A.COD_APLICACION, A.IP, A.PUERTO_MENSAJES, A.NOMBRE_MAQUINA, \n"
    "A.NOMBRE_USUARIO_PC, A.FECHA_CREADO, A.FECHA_ACTIVADO, A.TRACE From Z_CONEXION A";
constexpr const char* kPrefijoClave = "kqz";

// The check boxes of the memory tables store the Boolean's display texts.
void ValoresVerdad(TZorDBCheckBox& check) {
    check.SetValueChecked("True");
    check.SetValueUnchecked("False");
}

}  // namespace

// The search runs on a lower-cased copy, but the result is cut from the original text, so
// everything outside the replaced keys keeps its case. With old key "Uno" and new key "DOS",
// "Srv:KQZUNO.fdb" becomes "Srv:kqzdos.fdb". A text without the old key comes back unchanged.
std::string AccesoParaClave(const std::string& acceso, const std::string& claveVieja, const std::string& claveNueva) {
    const std::string buscado = Utf8LowerCase(kPrefijoClave + claveVieja);
    const std::string nuevo = Utf8LowerCase(kPrefijoClave + claveNueva);
    const std::string minusculas = Utf8LowerCase(acceso);
    // Lower-casing keeps the byte offsets of ASCII text; the keys are.
    if (minusculas.size() != acceso.size()) return acceso;
    std::string result;
    std::size_t start = 0;
    for (std::size_t found = minusculas.find(buscado); found != std::string::npos;
         found = minusculas.find(buscado, start)) {
        result += acceso.substr(start, found - start) + nuevo;
        // The search goes on behind the match in the source text, not in the result. A new key
        // that contains the old one, such as "a" to "ab", is therefore not replaced a second time
        // and the loop ends.
        start = found + buscado.size();
    }
    return result + acceso.substr(start);
}

TFormOpciones::TFormOpciones(QWidget* owner)
    : TFormCabLinDet(owner),
      MTCab(Componente<TZorMemoryTable>()),
      MTCabDbs(Componente<TZorMemoryTable>()),
      DSMTCab(Componente<TZorDataSource>()),
      DSMTCabDbs(Componente<TZorDataSource>()) {
    Titulo = "Opciones";

    // CURRENT_CONNECTION is Firebird's number for the session that runs the query, so the header
    // shows this session's own row. The refresh goes by the loaded ID_CONEXION instead.
    Cab.SetSelectSQL(std::string(kColumnasConexion) + "\nWhere A.ID_CONEXION = CURRENT_CONNECTION");
    // TRACE is the one column written back; the others are there for reading.
    Cab.ModifySQL = "Update Z_CONEXION A Set \n  A.TRACE = :TRACE\nWhere A.ID_CONEXION = :OLD_ID_CONEXION";
    Cab.RefreshSQL = std::string(kColumnasConexion) + "\nWhere A.ID_CONEXION = :ID_CONEXION";
    Cab.AfterOpen = [this](DataSet& dataSet) { CabAfterOpen(dataSet); };

    MTCab.Name = "MTCab";
    MTCab.IBTransaction = &IBT();
    MTCab.Level = 0;
    MTCab.GetFieldDefs().Add("FICHERO_CONFIG", FieldType::String, 128);
    // Declared as the settings' record has it; nothing fills or writes it.
    MTCab.GetFieldDefs().Add("MAX_REGS", FieldType::Integer);
    MTCab.GetFieldDefs().Add("MOSTRAR_LOGIN", FieldType::Boolean);
    MTCab.GetFieldDefs().Add("USAR_FP_REPORT", FieldType::Boolean);
    MTCab.AfterOpen = [](DataSet& dataSet) {
        dataSet.FieldByName("FICHERO_CONFIG").SetDisplayLabel("Fichero conf.");
        dataSet.FieldByName("MAX_REGS").SetDisplayLabel("Nº max. regs. envío");
        dataSet.FieldByName("MOSTRAR_LOGIN").SetDisplayLabel("Mostrar login");
        dataSet.FieldByName("USAR_FP_REPORT").SetDisplayLabel("Usar FPReport");
    };
    DSMTCab.Name = "DSMTCab";
    DSMTCab.SetDataSet(&MTCab);

    MTCabDbs.Name = "MTCabDbs";
    MTCabDbs.IBTransaction = &IBT();
    MTCabDbs.Level = 0;
    MTCabDbs.GetFieldDefs().Add("CLAVE_INSTALACION", FieldType::String, 10);
    MTCabDbs.GetFieldDefs().Add("ACCESO_DB", FieldType::String, 255);
    MTCabDbs.AfterOpen = [](DataSet& dataSet) {
        dataSet.FieldByName("CLAVE_INSTALACION").SetDisplayLabel("Código instalación");
        dataSet.FieldByName("ACCESO_DB").SetDisplayLabel("Acceso a base de datos");
    };
    // This handler refuses every insert it sees, so code that has to add rows must take it off
    // first, as LlenarMTCabDbs does.
    MTCabDbs.BeforeInsert = [this](DataSet& dataSet) { MTCabDbsBeforeInsert(dataSet); };
    MTCabDbs.BeforePost = [this](DataSet& dataSet) { MTCabDbsBeforePost(dataSet); };
    MTCabDbs.AfterPost = [this](DataSet& dataSet) { MTCabDbsAfterPost(dataSet); };
    DSMTCabDbs.Name = "DSMTCabDbs";
    DSMTCabDbs.SetDataSet(&MTCabDbs);

    OnAbrirDataset = [this](TZorFormBase&, DataSet& dataSet, bool& abrir) { FormAbrirDataset(dataSet, abrir); };

    ZorDBEdit1 = NuevoEdit(TSCabGeneral, "ZorDBEdit1", DSMTCab, "FICHERO_CONFIG", kColumnaEdits, 8, 420);
    // The path is for information: PostDataSets does not read this field back.
    ZorDBEdit1->SetReadOnly(true);
    ZorDBEdit2 = NuevoEdit(TSCabGeneral, "ZorDBEdit2", DSCab, "TRACE", kColumnaEdits, 34, 40);
    DBCBMostrarLogin = NuevoCheck(TSCabGeneral, "DBCBMostrarLogin", DSMTCab, "MOSTRAR_LOGIN", "Mostrar Login",
                                  kColumnaEdits, 60);
    ValoresVerdad(*DBCBMostrarLogin);
    DBCBMostrarLogin1 = NuevoCheck(TSCabGeneral, "DBCBMostrarLogin1", DSMTCab, "USAR_FP_REPORT", "Usar FPReport",
                                   kColumnaEdits, 86);
    ValoresVerdad(*DBCBMostrarLogin1);
    // The box stays bound to USAR_FP_REPORT while hidden, so the loaded value takes part in
    // posting without the user being able to click it.
    DBCBMostrarLogin1->hide();

    TSCabDbs = PCCab->AddPage(QStringLiteral("Bases de datos"), QStringLiteral("TSCabDbs"));
    new widgets::DockLayout(TSCabDbs);
    DBGridCabBds = new grid::TZorDBGrid(TSCabDbs);
    DBGridCabBds->setObjectName(QStringLiteral("DBGridCabBds"));
    widgets::SetAlign(DBGridCabBds, widgets::Align::Client);
    DBGridCabBds->SetDataSource(&DSMTCabDbs);
    DBGridCabBds->horizontalHeader()->setStretchLastSection(true);
    PanelCab->resize(PanelCab->width(), 200);
    resize(640, 320);
}

void TFormOpciones::FormCreate() {
    TFormCabLinDet::FormCreate();
    SetModoListaPermitido(false);
}

// --- opening ---------------------------------------------------------------------------

void TFormOpciones::FormAbrirDataset(DataSet& dataSet, bool& abrir) {
    // The datasets are told apart by address. Setting abrir to false tells the caller that the
    // table is already open and filled; for any other dataset, Cab included, abrir is left as it
    // came.
    if (&dataSet == &MTCab) {
        LlenarMTCab();
        abrir = false;
    } else if (&dataSet == &MTCabDbs) {
        LlenarMTCabDbs();
        abrir = false;
    }
}

// Reopens the table and posts a single row. Without a main data module MOSTRAR_LOGIN is left
// unset, and when the form's data module is not a TDMPdf the same goes for USAR_FP_REPORT.
void TFormOpciones::LlenarMTCab() {
    auto* pdf = dynamic_cast<TDMPdf*>(GetDM());
    TDMPrincipal* principal = DMPrincipal();
    if (MTCab.Active()) MTCab.Close();
    MTCab.Open();
    MTCab.Insert();
    MTCab.FieldByName("FICHERO_CONFIG").SetAsString(FicheroOpciones());
    if (principal != nullptr)
        MTCab.FieldByName("MOSTRAR_LOGIN").SetAsBoolean(principal->Opciones().BASE_DE_DATOS().MostrarLogin);
    // PostDataSets compares with this value to see whether the flag was changed in the form.
    usarFPReportInicial_ = pdf != nullptr && pdf->GetUsarFPReport();
    if (pdf != nullptr) MTCab.FieldByName("USAR_FP_REPORT").SetAsBoolean(usarFPReportInicial_);
    MTCab.Post();
    // The edit took its label when the table opened, before its caption.
    ZorDBEdit1->SetLabelCaption("FieldName", MTCab.FieldByName("FICHERO_CONFIG").DisplayName());
}

// Adds one row per data module, in index order. That order matters, because PostDataSets joins the
// rows again by position. An index without a data module still gets its row, with an empty key and
// its connection text.
void TFormOpciones::LlenarMTCabDbs() {
    TDMPrincipal* principal = DMPrincipal();
    DataSet::Event beforeInsert = std::move(MTCabDbs.BeforeInsert);
    // A moved-from handler has no state to rely on, so it is cleared explicitly; otherwise the
    // Append calls below might still meet the refusal.
    MTCabDbs.BeforeInsert = nullptr;
    // The destructor puts the handler back however the method ends. If an exception left the loop
    // without this, the user could add databases from then on.
    struct Volver {
        TZorMemoryTable& table;
        DataSet::Event& handler;
        ~Volver() { table.BeforeInsert = std::move(handler); }
    } volver{MTCabDbs, beforeInsert};
    if (MTCabDbs.Active()) MTCabDbs.Close();
    MTCabDbs.Open();
    for (int i = 0; principal != nullptr && i < principal->CountDM(); ++i) {
        TDM* dm = principal->DM(i);
        MTCabDbs.Append();
        MTCabDbs.FieldByName("CLAVE_INSTALACION").SetAsString(dm != nullptr ? dm->ClaveInstalacion() : "");
        MTCabDbs.FieldByName("ACCESO_DB").SetAsString(principal->ConexionDM(i));
        MTCabDbs.Post();
        // The first row alone serves as the pattern from which MTCabDbsBeforePost derives a
        // connection text.
        if (i > 0) continue;
        claveInicial_ = MTCabDbs.FieldByName("CLAVE_INSTALACION").AsString();
        accesoInicial_ = MTCabDbs.FieldByName("ACCESO_DB").AsString();
    }
    MTCabDbs.First();
}

void TFormOpciones::CabAfterOpen(DataSet& dataSet) { dataSet.FieldByName("TRACE").SetDisplayLabel("Depuración"); }

// --- the database list --------------------------------------------------------------------

void TFormOpciones::MTCabDbsBeforeInsert(DataSet&) { throw Exception(kSoloUnaBaseDeDatos); }

// Fills in the connection text when the row has a key but its access is empty; a text the user
// left or typed is not touched. If the first row was loaded with key "uno" and access
// "srv:kqzuno", clearing the access and typing the key "Dos" posts "srv:kqzdos".
void TFormOpciones::MTCabDbsBeforePost(DataSet& dataSet) {
    const std::string clave = dataSet.FieldByName("CLAVE_INSTALACION").AsString();
    Field& acceso = dataSet.FieldByName("ACCESO_DB");
    if (clave.empty() || !acceso.AsString().empty()) return;
    acceso.SetAsString(AccesoParaClave(accesoInicial_, claveInicial_, clave));
}

// The list is written when the form posts.
void TFormOpciones::MTCabDbsAfterPost(DataSet&) {}

// --- posting ----------------------------------------------------------------------------------

bool TFormOpciones::PostDataSets() {
    // The inherited posting comes first, and the memory tables are read after it.
    const bool result = TFormCabLinDet::PostDataSets();
    TDMPrincipal* principal = DMPrincipal();
    if (principal == nullptr) return result;
    TZorAppOptBaseDeDatos& baseDeDatos = principal->Opciones().BASE_DE_DATOS();
    if (MTCab.Active()) {
        baseDeDatos.MostrarLogin = MTCab.FieldByName("MOSTRAR_LOGIN").AsBoolean();
        // Written only when changed: an unset flag stays unset.
        const bool usarFPReport = MTCab.FieldByName("USAR_FP_REPORT").AsBoolean();
        auto* pdf = dynamic_cast<TDMPdf*>(GetDM());
        if (pdf != nullptr && usarFPReport != usarFPReportInicial_) {
            pdf->SetUsarFPReport(usarFPReport);
            // The written value becomes the new base of comparison, so posting again without a
            // change does not write the flag twice.
            usarFPReportInicial_ = usarFPReport;
        }
    }
    if (MTCabDbs.Active()) {
        std::string conexion;
        // Joined by position: an empty first text keeps its place before the ";".
        bool primera = true;
        for (MTCabDbs.First(); !MTCabDbs.Eof(); MTCabDbs.Next()) {
            // The flag, not an empty conexion, decides about the separator: rows "" and "b" give
            // ";b", and "a", "" and "b" give "a;;b". Testing conexion for emptiness would turn the
            // first case into "b" and shift the positions.
            conexion += (primera ? "" : ";") + MTCabDbs.FieldByName("ACCESO_DB").AsString();
            primera = false;
        }
        // The comparison keeps an ordinary post from asking for a restart; the message appears
        // when the joined list differs from the stored one.
        if (conexion != baseDeDatos.Conexion) {
            baseDeDatos.Conexion = conexion;
            principal->Opciones().Save(FicheroOpciones());
            widgets::CurrentPrompter().MsgInfo(kReiniciar);
        }
    }
    return result;
}

// The check makes a repeated call do nothing. The names run from the class itself up through its
// ancestors.
void RegistrarFormOpciones() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    if (factory.IsRegistered("TFormOpciones")) return;
    factory.Register<TFormOpciones>(
        "TFormOpciones", {"TFormOpciones", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor
