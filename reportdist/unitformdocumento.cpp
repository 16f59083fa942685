/*
 * Edits the documents of one task as header rows, the parameters of a document's command as lines,
 * and the rows of that command on a second lines page. Scrolling or posting the header passes the
 * command text to SetComando, which splits it and gives LinDatos its statement; the rows open only
 * when the data page is shown. The procedure picker feeds the same path: a choice posted in the
 * memory table MT builds a command, which is written into the header and posted. After a header
 * post and on destruction the parent form is told to read again.
 */
#include "reportdist/unitformdocumento.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

#include "database/zorcrearmemtab.h"
#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zordb.h"
#include "database/zoribdataset.h"
#include "database/zoribfbtable.h"
#include "database/zoribquery.h"
#include "database/zoribtextfields.h"
#include "database/zormemorytable.h"
#include "foundation/trace.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbcheckbox.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbmemo.h"
#include "framework/controls/zorlabel.h"
#include "framework/datamodules/unitdm.h"
#include "framework/dialogs/unitdlginputparam.h"
#include "framework/dialogs/unitdlginputparams.h"
#include "framework/grid/zordbgrid.h"
#include "framework/lookup/ojearvalorcampo.h"
#include "framework/ui/unitzorformbase.h"
#include "platform/core/datetext.h"
#include "platform/core/exception.h"
#include "platform/data/field.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbstatement.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/prompter.h"
#include "reportdist/comandodocumento.h"

namespace zor {

// Constants at namespace scope have internal linkage in C++ by default; the extern declarations in
// the header give these two external linkage.
const char* const kValorNoEsString =
    "TFormDocumento.LinAfterOpen error interno: campo VALOR no es un TZorIBStringField.";
const char* const kNombreCampoNoEsString =
    "TFormDocumento.LinAfterOpen error interno: campo NOMBRE_CAMPO_DSET no es un TZorIBStringField.";

namespace {

constexpr char kClase[] = "TFormDocumento";
constexpr char kTitulo[] = "Documentos";
constexpr char kPaginaParametros[] = "Parámetros del comando";
constexpr char kPaginaDatos[] = "Datos";
constexpr char kTituloAdjunto[] = "Seleccionar adjunto";

constexpr char kCabSelect[] =
    "Select *\n"
    "From SS_DOC A\n"
    "where A.COD_LOTE = :COD_LOTE\n"
    "and A.NRO_LIN_TAREA = :NRO_LIN_TAREA";
constexpr char kCabInsert[] =
    "insert into SS_DOC (COD_LOTE, NRO_LIN_TAREA, NRO_LINEA)\n"
    "values (:COD_LOTE, :NRO_LIN_TAREA, :NRO_LINEA)";
constexpr char kCabModify[] =
    "update SS_DOC set NOMBRE = :NOMBRE, DESCRIPCION = :DESCRIPCION, COMANDO = :COMANDO,\n"
    "  DISENO_LAZ = :DISENO_LAZ, COD_FORMATO_EXPORT = :COD_FORMATO_EXPORT, FICHERO = :FICHERO,\n"
    "  NOMBRE_FICHERO = :NOMBRE_FICHERO, ACTIVO = :ACTIVO\n"
    "where COD_LOTE = :OLD_COD_LOTE and NRO_LIN_TAREA = :OLD_NRO_LIN_TAREA and NRO_LINEA = :OLD_NRO_LINEA";
constexpr char kCabDelete[] =
    "delete from SS_DOC\n"
    "where COD_LOTE = :OLD_COD_LOTE and NRO_LIN_TAREA = :OLD_NRO_LIN_TAREA and NRO_LINEA = :OLD_NRO_LINEA";
constexpr char kCabRefresh[] =
    "select * from SS_DOC\n"
    "where COD_LOTE = :COD_LOTE and NRO_LIN_TAREA = :NRO_LIN_TAREA and NRO_LINEA = :NRO_LINEA";

// The parameters are named after header fields, quoted because of the dot, and tie the lines to
// the current document.
constexpr char kLinSelect[] =
    "select A.* from SS_DOC_PARAM A\n"
    "where A.COD_LOTE = :\"Cab.COD_LOTE\"\n"
    "and A.NRO_LIN_TAREA = :\"Cab.NRO_LIN_TAREA\"\n"
    "and A.NRO_LIN_DOC = :\"Cab.NRO_LINEA\"\n"
    "order by A.NOMBRE";
// The lines have an update but no insert or delete, as the database itself keeps the parameter
// rows of a command. NOMBRE belongs to the key, so it stands only in the where clause and cannot
// be renamed here.
constexpr char kLinModify[] =
    "update SS_DOC_PARAM set VALOR = :VALOR, COD_LISTA_DEST = :COD_LISTA_DEST,\n"
    "  NOMBRE_CAMPO_DSET = :NOMBRE_CAMPO_DSET, ETIQUETA = :ETIQUETA, COMPROBAR = :COMPROBAR\n"
    "where COD_LOTE = :OLD_COD_LOTE and NRO_LIN_TAREA = :OLD_NRO_LIN_TAREA\n"
    "and NRO_LIN_DOC = :OLD_NRO_LIN_DOC and NOMBRE = :OLD_NOMBRE";
constexpr char kLinRefresh[] =
    "select * from SS_DOC_PARAM\n"
    "where COD_LOTE = :COD_LOTE and NRO_LIN_TAREA = :NRO_LIN_TAREA\n"
    "and NRO_LIN_DOC = :NRO_LIN_DOC and NOMBRE = :NOMBRE";

// The procedure picker: the selectable procedures the dictionary knows.
constexpr char kCampoProc[] = "NOMBRE_PROC";
constexpr int kLongitudProc = 60;
constexpr char kProcTabla[] = "RDB$PROCEDURES";
// In Firebird, procedure type 1 is a selectable procedure, one whose rows can be read with a
// select; executable ones are left out. The join also drops dictionary names that have no
// procedure in the database.
constexpr char kProcSQL[] =
    "select a.NOMBRE, a.DESCRIPCION, b.RDB$DESCRIPTION as \"Descripción\"\n"
    "from Z_DIC_TABLAS a\n"
    "join RDB$PROCEDURES b on b.RDB$PROCEDURE_NAME = a.NOMBRE\n"
    "where b.RDB$PROCEDURE_TYPE = 1\n"
    "order by 1";
constexpr char kEtiquetaSQL[] =
    "select ETIQUETA from Z_DIC_CAMPOS where NOMBRE_TABLA = :NOMBRE_TABLA and NOMBRE_CAMPO = :NOMBRE_CAMPO";

// Header layout: the label column left of each control (TZorLabel keeps
// 123 pixels), rows 26 apart.
constexpr int kColumna1 = 129;
constexpr int kColumna2 = 540;
constexpr int kFila = 26;
constexpr int kAlturaEdit = 20;
// 8 + 7 * 26 + 40 = 230 pixels: a margin of 8, seven rows (0 to 6, the last one the check box) and
// 40 more.
constexpr int kAlturaCab = 8 + 7 * kFila + 40;
constexpr int kAnchuraForm = 920;
constexpr int kAlturaForm = 600;

// Makes an edit bound to one field, with its label, at a given row: row 3 starts at 8 + 3 * 26 =
// 86 pixels. The object name is "Edt" plus the field name, as in "EdtNOMBRE".
TZorDBEdit* NuevoEdit(QWidget* page, DataSource& source, const char* field, int left, int row, int width) {
    auto* edit = new TZorDBEdit(page);
    edit->setObjectName(QString("Edt") + field);
    edit->SetDataSource(&source);
    edit->SetDataField(field);
    edit->setGeometry(left, 8 + row * kFila, width, kAlturaEdit);
    edit->SetReadOnlyColor(widgets::clBtnFace);
    auto* label = new TZorLabel(page);
    label->SetZorDBEdit(edit);
    label->SetDBEditCaption("FieldName");
    return edit;
}

}  // namespace

// Statements, key numbering and handlers are set before the controls are made, because
// CrearControles binds them to these datasets. The reference members have to be bound in the
// initialiser list, so the components are created there.
TFormDocumento::TFormDocumento(QWidget* owner)
    : TFormCabLinDet(owner),
      LinDatos(Componente<TZorIBQuery>()),
      DSLinDatos(Componente<TZorDataSource>()),
      LinParams(Componente<TZorMemoryTable>()),
      MT(Componente<TZorMemoryTable>()) {
    Titulo = kTitulo;
    setWindowTitle(QString::fromUtf8(kTitulo));
    RefrescarDatasets = true;

    Cab.SetTableName("SS_DOC");
    Cab.SetSelectSQL(kCabSelect);
    Cab.InsertSQL = kCabInsert;
    Cab.ModifySQL = kCabModify;
    Cab.DeleteSQL = kCabDelete;
    Cab.RefreshSQL = kCabRefresh;
    Cab.ClaveAuto = true;
    Cab.CampoInc = "NRO_LINEA";
    Cab.AfterPost = [this](DataSet& d) { CabAfterPost(d); };
    Cab.AfterScroll = [this](DataSet& d) { CabAfterScroll(d); };
    Cab.OnInicRegistro = [this](DataSet& d) { CabInicRegistro(d); };

    Lin.SetTableName("SS_DOC_PARAM");
    Lin.SetSelectSQL(kLinSelect);
    Lin.ModifySQL = kLinModify;
    Lin.RefreshSQL = kLinRefresh;
    Lin.AfterOpen = [this](DataSet& d) { LinAfterOpen(d); };

    LinDatos.Name = "LinDatos";
    LinDatos.SetTransaction(&IBT());
    LinDatos.AfterOpen = [this](DataSet& d) { LinDatosAfterOpen(d); };
    DSLinDatos.Name = "DSLinDatos";
    DSLinDatos.SetDataSet(&LinDatos);

    LinParams.Name = "LinParams";

    MT.Name = "MT";
    // The picker's table lives in memory and has this one field, the name of the chosen procedure.
    MT.GetFieldDefs().Add(kCampoProc, FieldType::String, kLongitudProc);
    MT.AfterPost = [this](DataSet& d) { MTAfterPost(d); };

    CrearControles();
    CrearMenuInforme();
}

// An exception that left the destructor would end the program, so the notice to the parent runs
// inside the guard.
TFormDocumento::~TFormDocumento() {
    widgets::GuardedInDestructor("TFormDocumento.FormDestroy", [this] { AvisarTarea(); });
}

// The task form shows this form's documents among its lines: it reads them
// again, so that what it shows and writes starts from what was saved here.
void TFormDocumento::AvisarTarea() {
    // A parent of another class, or none at all, gives a null pointer and nothing is told.
    if (auto* owner = dynamic_cast<TFormCabLinDet*>(parentWidget())) owner->DataSetScrolled(Cab);
}

void TFormDocumento::CrearControles() {
    // The header's pages have no layout: the panel is made as tall as the
    // general page's controls and the form as wide.
    PanelCab->resize(PanelCab->width(), kAlturaCab);
    resize(kAnchuraForm, kAlturaForm);
    PCCab->setTabText(PCCab->indexOf(TSCabGeneral), QStringLiteral("General"));
    EdtCOD_LOTE = NuevoEdit(TSCabGeneral, DSCab, "COD_LOTE", kColumna1, 0, 90);
    EdtNRO_LIN_TAREA = NuevoEdit(TSCabGeneral, DSCab, "NRO_LIN_TAREA", kColumna1, 1, 90);
    EdtNRO_LINEA = NuevoEdit(TSCabGeneral, DSCab, "NRO_LINEA", kColumna1, 2, 90);
    // The key is shown but not typed: CabInicRegistro fills the first two fields and the dataset
    // numbers NRO_LINEA through CampoInc.
    for (TZorDBEdit* key : {EdtCOD_LOTE, EdtNRO_LIN_TAREA, EdtNRO_LINEA}) key->SetReadOnly(true);
    EdtNOMBRE = NuevoEdit(TSCabGeneral, DSCab, "NOMBRE", kColumna1, 3, 260);
    EdtCOD_FORMATO_EXPORT = NuevoEdit(TSCabGeneral, DSCab, "COD_FORMATO_EXPORT", kColumna1, 4, 90);
    EdtNOMBRE_FICHERO = NuevoEdit(TSCabGeneral, DSCab, "NOMBRE_FICHERO", kColumna1, 5, 260);

    CBActivo = new TZorDBCheckBox(TSCabGeneral);
    CBActivo->setObjectName(QStringLiteral("CBActivo"));
    CBActivo->setText(QStringLiteral("Activo"));
    CBActivo->SetDataSource(&DSCab);
    CBActivo->SetDataField("ACTIVO");
    CBActivo->SetValueChecked("S");
    CBActivo->SetValueUnchecked("N");
    CBActivo->setGeometry(kColumna1, 8 + 6 * kFila, 120, kAlturaEdit);

    MemoCOMANDO = new TZorDBMemo(TSCabGeneral);
    MemoCOMANDO->setObjectName(QStringLiteral("MemoCOMANDO"));
    MemoCOMANDO->SetDataSource(&DSCab);
    MemoCOMANDO->SetDataField("COMANDO");
    // The memo is 5 * 26 + 20 - 26 = 124 pixels high and ends at 132, which leaves free the row of
    // buttons starting at 8 + 5 * 26 = 138.
    MemoCOMANDO->setGeometry(kColumna2, 8, 360, 5 * kFila + kAlturaEdit - kFila);
    auto* memoLabel = new TZorLabel(TSCabGeneral);
    memoLabel->SetZorDBEdit(MemoCOMANDO);
    memoLabel->SetDBEditCaption("FieldName");

    // Buttons that leave the focus where it is, so that the header's
    // control stays the active one.
    const auto boton = [this](const char* name, const char* caption, int left, void (TFormDocumento::*click)()) {
        auto* button = new TZorBitBtn(QString::fromUtf8(caption), TSCabGeneral);
        button->setObjectName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(left, 8 + 5 * kFila, 110, 24);
        // Qt does not support exceptions that leave a slot, and the handlers throw for such things
        // as a file that cannot be read, so each click runs inside the guard.
        connect(button, &QPushButton::clicked, this, [this, click] { widgets::Guarded([&] { (this->*click)(); }); });
        return button;
    };
    BtnSelInforme = boton("BtnSelInforme", "Sel. informe", kColumna2, &TFormDocumento::BtnSelInformeClick);
    BtnSelFichero = boton("BtnSelFichero", "Sel. fichero", kColumna2 + 120, &TFormDocumento::BtnSelFicheroClick);

    TSCabDescripcion = PCCab->AddPage(QString::fromUtf8("Descripción"), QStringLiteral("TSCabDescripcion"));
    new widgets::DockLayout(TSCabDescripcion);
    MemoDESCRIPCION = new TZorDBMemo(TSCabDescripcion);
    MemoDESCRIPCION->setObjectName(QStringLiteral("MemoDESCRIPCION"));
    MemoDESCRIPCION->SetDataSource(&DSCab);
    MemoDESCRIPCION->SetDataField("DESCRIPCION");
    widgets::SetAlign(MemoDESCRIPCION, widgets::Align::Client);

    PCLin->setTabText(PCLin->indexOf(TSLinGeneral), QString::fromUtf8(kPaginaParametros));
    PCLin->SetTabVisible(TSLinGeneral, true);
    TSLinDatos = PCLin->AddPage(QString::fromUtf8(kPaginaDatos), QStringLiteral("TSLinDatos"));
    new widgets::DockLayout(TSLinDatos);
    GridLinDatos = new grid::TZorDBGrid(TSLinDatos);
    GridLinDatos->setObjectName(QStringLiteral("GridLinDatos"));
    widgets::SetAlign(GridLinDatos, widgets::Align::Client);
    GridLinDatos->SetDataSource(&DSLinDatos);
    // Connected last, so that setting up the pages above does not call PCLinChange before the data
    // grid has its source.
    connect(PCLin, &QTabWidget::currentChanged, this, [this] { widgets::Guarded([this] { PCLinChange(); }); });
}

void TFormDocumento::FormCreate() {
    TFormCabLinDet::FormCreate();
    fComandos_.clear();
    fNombreFichero_.clear();
}

// The handlers ask this before they read or edit a field of Cab; IsEmpty is reached only when the
// dataset is open.
bool TFormDocumento::HayDocumento() { return Cab.Active() && !Cab.IsEmpty(); }

// --- the command and its data -------------------------------------------------------

void TFormDocumento::SetComando(const std::string& text) {
    // Equal text returns at once, so a move between two documents with the same command leaves the
    // open rows and the visible page as they are.
    if (text == fComando_) return;
    fComando_ = text;
    fComandos_ = SepararComandos(text);
    if (TraceEnabled(tlTrace)) {
        std::string lines = "Comandos: \n";
        for (const std::string& statement : fComandos_) lines += statement + "\n";
        Trace(tlTrace, lines);
    }
    // The rows still belong to the former command, so they are closed before the statement
    // changes.
    LinDatos.Close();
    // Only a single statement can be shown as rows. With two statements, or none, the SQL is left
    // empty and AbrirLinDatos returns without opening anything.
    LinDatos.SetSQL(fComandos_.size() == 1 ? fComandos_.front() : std::string());
    // The rows are opened by a change of page. If the data page stayed in front, no change would
    // follow and the new command's rows would not be asked for.
    PCLin->setCurrentWidget(TSLinGeneral);
}

// The query stays open only while its page is in front. Leaving the page closes it, so coming back
// asks for the parameters again and reads fresh rows.
void TFormDocumento::PCLinChange() {
    if (PCLin->currentWidget() == TSLinDatos) {
        AbrirLinDatos();
    } else {
        LinDatos.Close();
    }
}

void TFormDocumento::AbrirLinDatos() {
    // The second test keeps a repeated call from asking the parameters again over rows that are
    // already open.
    if (LinDatos.SQL().empty() || LinDatos.Active()) return;
    PedirParametrosConsulta(this, &LinDatos, "", "");
    LinDatos.Open();
}

// Runs after each opening, when LinDatos already has the parameter values asked in AbrirLinDatos,
// so LinParams matches the rows on show.
void TFormDocumento::LinDatosAfterOpen(DataSet&) { CrearMemTabFromDataset(LinParams, LinDatos, true, true, nullptr); }

// --- the header ---------------------------------------------------------------------

void TFormDocumento::CabInicRegistro(DataSet&) {
    // A new document takes the batch and task line from the parameters the form was opened with;
    // without them it would not meet the conditions of the header's select.
    Cab.FieldByName("COD_LOTE").SetAsString(Parametros().Values("COD_LOTE"));
    Cab.FieldByName("NRO_LIN_TAREA").SetAsString(Parametros().Values("NRO_LIN_TAREA"));
}

// Takes the command and file name of the row reached as the known state, against which
// CabAfterPost later measures a change. With no document the command becomes empty, which also
// closes the data and clears its statement.
void TFormDocumento::CabAfterScroll(DataSet&) {
    if (HayDocumento()) {
        SetComando(Cab.FieldByName("COMANDO").AsString());
        fNombreFichero_ = Cab.FieldByName("NOMBRE_FICHERO").AsString();
    } else {
        SetComando("");
        fNombreFichero_.clear();
    }
}

// Compares the posted row with the values last seen. A new NOMBRE alone leaves the parameter lines
// untouched, while a new COMANDO or NOMBRE_FICHERO reopens them if they are open.
void TFormDocumento::CabAfterPost(DataSet&) {
    bool changed = false;
    const std::string comando = Cab.FieldByName("COMANDO").AsString();
    if (comando != fComando_) {
        changed = true;
        SetComando(comando);
    }
    const std::string nombreFichero = Cab.FieldByName("NOMBRE_FICHERO").AsString();
    if (nombreFichero != fNombreFichero_) {
        changed = true;
        fNombreFichero_ = nombreFichero;
    }
    // The database keeps the parameter rows of the new command.
    if (changed && Lin.Active()) ReopenDataSet(Lin, true);
    // Outside the test above, since the parent shows documents whose other columns may have
    // changed too.
    AvisarTarea();
}

void TFormDocumento::SincronizarDataSet(DataSet& dataSet) {
    TFormCabLinDet::SincronizarDataSet(dataSet);
    // With the focus on a lines control the header has not moved, so the loaded design and the
    // state of the file name are kept.
    if (GetControlDataSet() != &Cab) return;
    // The design may belong to another row than the current one, so it is dropped and has to be
    // loaded again before its next use.
    fInforme_.reset();
    Field* fichero = Cab.Active() ? Cab.FindField("FICHERO") : nullptr;
    EdtNOMBRE_FICHERO->SetReadOnly(fichero != nullptr && !fichero->IsNull());
}

// --- the parameters -----------------------------------------------------------------

void TFormDocumento::LinAfterOpen(DataSet&) {
    // The handler is set on the field object, which can be looked up only once Lin is open. The
    // cast gives null both for a missing column and for one of another class, and either stops the
    // opening with an error.
    auto* valor = dynamic_cast<TZorIBStringField*>(Lin.FindField("VALOR"));
    if (valor == nullptr) throw Exception(kValorNoEsString);
    valor->OnSeleccion = [this](Field& field) { EditarValorParametro(field); };
    auto* nombreCampo = dynamic_cast<TZorIBStringField*>(Lin.FindField("NOMBRE_CAMPO_DSET"));
    if (nombreCampo == nullptr) throw Exception(kNombreCampoNoEsString);
    nombreCampo->SetCodigo(false);
    // The keys repeat the header's document.
    for (const char* name : {"COD_LOTE", "NRO_LIN_TAREA", "NRO_LIN_DOC"})
        if (Field* field = Lin.FindField(name)) field->Visible = false;
}

// Works on the current line of Lin and ignores the field passed in. The type of the answer decides
// the stored text: a date goes through DateToStr, other values through AsString.
void TFormDocumento::EditarValorParametro(Field&) {
    Variant value;
    if (!PedirParametro(this, value)) return;
    // Accepting without editing gives no value: the stored one stays.
    if (value.IsEmpty()) return;
    try {
        Lin.Edit();
        Field& field = Lin.FieldByName("VALOR");
        if (value.Type() == varDate) {
            field.SetAsString(DateToStr(value.AsDateTime()));
        } else {
            field.SetAsString(value.AsString());
        }
        Lin.Post();
    } catch (...) {
        // The exception is held first, so that it survives whatever Cancel does. The line then
        // leaves its edit state before the message is shown.
        const std::exception_ptr error = std::current_exception();
        Lin.Cancel();
        widgets::ReportException(error);
    }
}

// --- the attached file --------------------------------------------------------------

void TFormDocumento::BtnSelFicheroClick() {
    if (!HayDocumento()) return;
    widgets::FileRequest request;
    request.caption = kTituloAdjunto;
    const std::optional<std::string> chosen = widgets::CurrentPrompter().OpenFileName(request);
    if (!chosen) return;
    const QString path = QString::fromStdString(*chosen);
    // A folder or a missing file is refused before Cab enters its edit state, so a failure here
    // leaves nothing to cancel.
    if (!QFileInfo(path).isFile()) throw Exception("El fichero " + *chosen + " no existe.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception("No se puede leer el fichero " + *chosen + ": " + file.errorString().toStdString());
    const QByteArray content = file.readAll();
    Cab.Edit();
    // The bytes go in as they are, without any text conversion. The cast to a reference throws if
    // FICHERO is not a blob field.
    dynamic_cast<BlobField&>(Cab.FieldByName("FICHERO"))
        .SetAsBytes(std::vector<std::uint8_t>(content.begin(), content.end()));
    // Only the last part of the path is stored: "/datos/enero/informe.pdf" gives "informe.pdf".
    Cab.FieldByName("NOMBRE_FICHERO").SetAsString(QFileInfo(path).fileName().toStdString());
    Cab.Post();
    // Makes the attachment permanent while keeping the transaction's context, so the form's open
    // datasets can go on using it.
    IBT().CommitRetaining();
    // Applied again after the post, so that the read-only state of the file name follows the
    // content just stored.
    SincronizarDataSet(Cab);
}

// --- the procedure picker -----------------------------------------------------------

void TFormDocumento::BtnSelInformeClick() {
    if (!HayDocumento()) return;
    // The blank row posted below is not a choice, so the handler that builds a command is detached
    // until that row is in place.
    MT.AfterPost = nullptr;
    // The lookup reads the procedures through the memory table's transaction.
    MT.IBTransaction = &IBT();
    if (!MT.Active()) MT.Open();
    // Each click adds a blank row, so the lookup starts from an empty name even when an earlier
    // choice is still in the table.
    MT.Insert();
    MT.Post();
    MT.AfterPost = [this](DataSet& d) { MTAfterPost(d); };
    Field& field = MT.FieldByName(kCampoProc);
    if (auto* lookup = dynamic_cast<TZorIBStringField*>(&field)) {
        lookup->SetOjearTabla(kProcTabla);
        lookup->SetOjearSQLText(kProcSQL);
    }
    OjearProcedimiento(field);
}

// The lookup over the dictionary's procedures writes the choice into the
// memory table; posting it builds the command (MTAfterPost). The memory
// table is no dataset of a data source of this form, so the lookup's own
// deferred post passes it by: it is posted here, when a modal lookup
// returns or a window of its own closes.
void TFormDocumento::OjearProcedimiento(Field& nombreProc) {
    // Posts only a row that is being edited. The function can run twice, at the window's close and
    // after the return, and the second run finds nothing left to post.
    const auto publicar = [this](TZorFormBase&) {
        if (IsEditing(MT)) MT.Post();
    };
    OjearValorCampo(this, &nombreProc, false, {}, publicar);
    // The argument is not used; the form passes itself just to fit the callback's signature.
    publicar(*this);
}

// Walks the chosen procedure's parameters, looks up a label for each in Z_DIC_CAMPOS and has
// ComandoProcedimiento build the command from names and labels. Posting the header then calls
// CabAfterPost, which applies the command and reopens the parameter lines.
void TFormDocumento::MTAfterPost(DataSet&) {
    const std::string proc = MT.FieldByName(kCampoProc).AsString();
    if (proc.empty()) return;
    TDM* module = GetDM();
    TIBFBTable metadata(module->Sesion()->Connection(), proc);
    std::vector<TParametroProcedimiento> parametros;
    TZorDB& session = *module->Sesion();
    FbTransaction* transaction = &IBT();
    FbStatement* query = session.GetRWQueryTr(transaction);
    try {
        query->SetSQL(kEtiquetaSQL);
        // The procedure's name is set once for the whole loop; only NOMBRE_CAMPO changes from one
        // run of the statement to the next.
        query->ParamByName("NOMBRE_TABLA").SetAsString(proc);
        for (int i = 0; i < metadata.GetParamCount(); ++i) {
            TParametroProcedimiento parametro{metadata.GetParam(i).Name, {}};
            query->ParamByName("NOMBRE_CAMPO").SetAsString(parametro.Nombre);
            query->ExecQuery();
            // A parameter without a dictionary row keeps an empty label and still enters the list,
            // so names and order follow the metadata.
            if (!query->Eof()) parametro.Etiqueta = query->Fields(0).AsString();
            // Closed on each turn, because the same statement is run again with the next
            // parameter's name.
            query->Close();
            parametros.push_back(std::move(parametro));
        }
    } catch (...) {
        // The first failure is the one to report.
        try {
            session.FreeRWQueryTr(query);
        } catch (const std::exception& error) {
            ZTRACE(tlError, std::string("TFormDocumento.MTAfterPost: ") + error.what());
        }
        throw;
    }
    // Given back before the header is edited, so an error in the post below has no query left to
    // free.
    session.FreeRWQueryTr(query);
    const std::string comando = ComandoProcedimiento(proc, parametros);
    Cab.Edit();
    Cab.FieldByName("COMANDO").SetAsString(comando);
    Cab.Post();
}

void RegistrarFormDocumento() {
    // The names run from the form's own class up through its ancestors to TForm.
    widgets::FormFactory::Instance().Register<TFormDocumento>(
        kClase, {kClase, "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor
