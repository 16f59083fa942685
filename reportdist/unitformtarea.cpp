/*
 * Edits one task of a batch, with the header row in Cab, the task's documents in Lin, and its
 * parameters, recipients and mail pictures in three further datasets that share the form's
 * transaction. Changes to header fields are recorded by name as they happen. When the header is
 * posted, that list decides whether the mail pictures are synchronised under a savepoint, which a
 * refused post rolls back to. Copying a mail to or from a template passes through the one-row
 * memory table MT: a button opens it with the direction, a lookup writes the template code, and
 * posting it starts the copy.
 */
#include "reportdist/unitformtarea.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribfieldprops.h"
#include "database/zoribtextfields.h"
#include "database/zormemorytable.h"
#include "database/zorprocedures.h"
#include "foundation/zortokens.h"
#include "framework/base/accionesgenericas.h"
#include "framework/commands/mezclarmenu.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbcheckbox.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbimage.h"
#include "framework/controls/zordbmemo.h"
#include "framework/controls/zorlabel.h"
#include "framework/datamodules/reconexion.h"
#include "framework/grid/zordbgrid.h"
#include "framework/lookup/ojearvalorcampo.h"
#include "platform/core/exception.h"
#include "platform/firebird/fbstatement.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/prompter.h"
#include "reportdist/controlesficha.h"
#include "reportdist/imagenesemail.h"
#include "reportdist/sentenciastarea.h"

namespace zor {

namespace {

constexpr const char* kClase = "TFormTarea";
// Takes the batch code, the task's line number, the template code and the direction, "S" for task
// to template and "N" for template to task. A first result of "S" means the destination already
// had a mail, and leads to the second question in MTAfterPost.
constexpr const char* kProcCopiarPlantilla = "SS_TAREA_COPIAR_PLANTILLA";
// Taken before the images are synchronised and rolled back to when the
// task row is refused, so that the post leaves nothing behind.
constexpr const char* kPuntoImagenes = "SINC_IMAGENES_TAREA";

// Layout of the header's fields: the label sits left of the edit
// (TZorLabel's own placement). "Lista de destinatarios" is longer than the
// standard label: the labels are wider by kEtiquetaExtra, the edits that
// much right of the standard column.
constexpr int kFila = 26;
constexpr int kEtiquetaExtra = 24;
constexpr int kColumna0 = kColumnaEdits + kEtiquetaExtra;
// Left edge of the check boxes on the general page and of the two template buttons on the mail
// page. The buttons start one row down because the subject edit, 460 wide from kColumna0, would
// run under them on the first row.
constexpr int kColumnaChecks = 480;
// Holds the four rows of the mail panel: 8 + 4 * 26 = 112, plus 4 to spare. A fifth row needs a
// larger value here.
constexpr int kAltoCabEmail = 116;

QString Q(const char* text) { return QString::fromUtf8(text); }

// A page whose children dock (client-aligned grids and memos).
QWidget* NuevaPagina(widgets::PageControl* pages, const char* name, const char* caption) {
    QWidget* page = pages->AddPage(Q(caption), Q(name));
    new widgets::DockLayout(page);
    return page;
}

grid::TZorDBGrid* NuevaRejilla(QWidget* parent, const char* name, DataSource& source, widgets::Align align) {
    auto* grid = new grid::TZorDBGrid(parent);
    grid->setObjectName(Q(name));
    grid->SetDataSource(&source);
    widgets::SetAlign(grid, align);
    return grid;
}

// Runs on the dataset's own database and transaction. The savepoint statements depend on this: a
// savepoint exists only in the transaction that made it, and must cover the same work as the row's
// post.
void Ejecutar(FbDataSet& dataSet, const std::string& sql) {
    FbStatement statement(dataSet.Database(), dataSet.Transaction());
    statement.SetSQL(sql);
    statement.ExecQuery();
    statement.Close();
}

// The grids under a task show its rows only: the task's key is the
// header's.
void OcultarClaveTarea(DataSet& dataSet) {
    // The columns are hidden but stay in the dataset, so code can still read them. A dataset
    // without one of them is accepted, as FindField then gives null.
    for (const char* name : {"COD_LOTE", "NRO_LIN_TAREA"})
        if (Field* field = dataSet.FindField(name)) field->Visible = false;
}

// The page's labels grow to the left; their right edge stays by the edit.
void EnsancharEtiquetas(QWidget* page) {
    // Call this once per page, after its edits are made. It widens just the labels that exist at
    // that moment, and a second call would add another 24 pixels to each. Only direct children are
    // touched, so the mail page passes the panel that holds its edits.
    for (TZorLabel* label : page->findChildren<TZorLabel*>(Qt::FindDirectChildrenOnly))
        label->SetBounds(QRect(label->pos(), QSize(label->width() + kEtiquetaExtra, label->height())));
}

// The path is taken as UTF-8, and binary mode keeps the bytes as they are on disk. A file that
// cannot be opened throws, while an empty one gives an empty vector.
std::vector<uint8_t> LeerBytes(const std::string& path) {
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    if (!file) throw Exception("No se puede leer el fichero " + path + ".");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

TFormTarea::TFormTarea(QWidget* owner)
    : TFormCabLinDet(owner),
      LinParams(Componente<TZorIBDataSet>()),
      LinDest(Componente<TZorIBDataSet>()),
      LinImgEmail(Componente<TZorIBDataSet>()),
      MT(Componente<TZorMemoryTable>()),
      DSLinParams(Componente<TZorDataSource>()),
      DSLinDest(Componente<TZorDataSource>()),
      DSLinImgEmail(Componente<TZorDataSource>()) {
    setObjectName(QStringLiteral("FormTarea"));
    Titulo = "Tareas";
    RefrescarDatasets = true;
    // The datasets and their sources come first because the pages bind their controls to them. The
    // page-change signal is connected last, so that nothing that happens while the pages are built
    // reaches PCCabChange.
    PrepararDatasets();
    CrearPaginaGeneral();
    CrearPaginaEmail();
    CrearPaginaDescripcion();
    CrearLineas();
    connect(PCCab, &QTabWidget::currentChanged, this, [this] { widgets::Guarded([this] { PCCabChange(); }); });
}

TFormTarea::~TFormTarea() {
    // The batch form that opened this one shows the tasks as they are now.
    widgets::GuardedInDestructor("TFormTarea.FormDestroy", [this] {
        // The cast gives null when the form has no parent or its parent is of another kind, and
        // then nothing is called. The guard around it is needed because an exception that leaves a
        // destructor ends the program.
        if (auto* lote = dynamic_cast<TFormCabLinDet*>(parentWidget())) lote->DataSetScrolled(Cab);
    });
}

// --- datasets ---------------------------------------------------------------------

void TFormTarea::PrepararDatasets() {
    // Sets what the three extra datasets have in common. Sharing the form's transaction means
    // their rows are committed or rolled back together with the header's.
    const auto preparar = [this](TZorIBDataSet& dataSet, const char* name, TZorDataSource& source,
                                 const char* sourceName) {
        dataSet.Name = name;
        dataSet.SetTransaction(&IBT());
        dataSet.Level = 1;
        source.Name = sourceName;
        source.SetDataSet(&dataSet);
    };
    preparar(LinParams, "LinParams", DSLinParams, "DSLinParams");
    preparar(LinDest, "LinDest", DSLinDest, "DSLinDest");
    preparar(LinImgEmail, "LinImgEmail", DSLinImgEmail, "DSLinImgEmail");
    // The statements are matched to the datasets by name. A name that is not one of the five
    // listed here is passed over, so a new dataset needs a branch here as well as its statements.
    for (const SentenciasDataset& sentencias : SentenciasFormTarea()) {
        TZorIBDataSet* dataSet = sentencias.Nombre == "Cab"           ? &Cab
                                 : sentencias.Nombre == "Lin"         ? &Lin
                                 : sentencias.Nombre == "LinParams"   ? &LinParams
                                 : sentencias.Nombre == "LinDest"     ? &LinDest
                                 : sentencias.Nombre == "LinImgEmail" ? &LinImgEmail
                                                                      : nullptr;
        if (dataSet == nullptr) continue;
        dataSet->SetTableName(sentencias.Tabla);
        dataSet->SetSelectSQL(sentencias.Select);
        dataSet->InsertSQL = sentencias.Insert;
        dataSet->ModifySQL = sentencias.Modify;
        dataSet->DeleteSQL = sentencias.Delete;
        dataSet->RefreshSQL = sentencias.Refresh;
        dataSet->ClaveAuto = sentencias.ClaveAuto;
        // The incremented field is set only along with ClaveAuto. The other datasets get an empty
        // name.
        dataSet->CampoInc = sentencias.ClaveAuto ? "NRO_LINEA" : "";
    }

    Cab.OnInicRegistro = [this](DataSet& dataSet) { CabInicRegistro(dataSet); };
    Cab.BeforePost = [this](DataSet& dataSet) { CabBeforePost(dataSet); };
    Cab.AfterPost = [this](DataSet& dataSet) { CabAfterPost(dataSet); };
    // The task row refused: the images go back to where they were.
    Cab.OnPostError = [this](DataSet&, const Exception&, DataAction&) {
        // The flag is true only between a finished synchronisation in CabBeforePost and the end of
        // that post. When it is false no savepoint was taken for this post, and rolling back to it
        // would fail or undo other work. FCamposCambiados is left as it is, so the next attempt
        // synchronises the pictures again.
        if (!cuerpoCambiado_) return;
        cuerpoCambiado_ = false;
        // The row's own error is the one the user sees.
        widgets::GuardedInDestructor("TFormTarea.CabPostError", [this] {
            Ejecutar(Cab, std::string("rollback to savepoint ") + kPuntoImagenes);
        });
    };
    DSCab.OnDataChange = [this](DataSource& sender, Field* field) { DSCabDataChange(sender, field); };
    LinParams.AfterOpen = [this](DataSet& dataSet) {
        OcultarClaveTarea(dataSet);
        LinParamsAfterOpen(dataSet);
    };
    // This copies the handler, so it must stay below the assignment to LinParams. The recipients'
    // grid then gets the same hidden key columns and the same treatment of NOMBRE_CAMPO_DSET.
    LinDest.AfterOpen = LinParams.AfterOpen;
    // The picture shows beside the grid.
    LinImgEmail.AfterOpen = [](DataSet& dataSet) {
        OcultarClaveTarea(dataSet);
        dataSet.FieldByName("CONTENIDO").Visible = false;
    };

    // The documents' grid writes only what it edits (the document form
    // writes the command and the design) and nothing it does not write.
    DSLin.OnDataChange = [this](DataSource&, Field* field) {
        // A null field announces a change of the whole record and names no column. Columns filled
        // in while a row is being inserted are not recorded either, because the list serves only
        // the update statement built in LinBeforePost.
        if (field != nullptr && Lin.State() == DataSetState::Edit) linCambiados_.push_back(field->FieldName());
    };
    // Each edit starts with an empty list. Otherwise the columns touched in a cancelled edit would
    // be written by the next one.
    Lin.BeforeEdit = [this](DataSet&) { linCambiados_.clear(); };
    Lin.BeforePost = [this](DataSet& dataSet) { LinBeforePost(dataSet); };
    Lin.AfterOpen = [](DataSet& dataSet) {
        OcultarClaveTarea(dataSet);
        ProtegerColumnasNoEscritas(dataSet);
    };

    // MT holds one request for a template copy: which template, and in which direction. It has no
    // table behind it, and its row is thrown away as soon as MTAfterPost has read it.
    MT.Name = "MT";
    MT.IBTransaction = &IBT();
    MT.GetFieldDefs().Add("COD_PLANTILLA", FieldType::String, 10);
    MT.GetFieldDefs().Add("DE_TAREA_A_PLANTILLA", FieldType::String, 1);
    MT.AfterOpen = [](DataSet& dataSet) {
        Field& codigo = dataSet.FieldByName("COD_PLANTILLA");
        codigo.SetDisplayLabel("Cód. plantilla");
        if (auto* lookup = dynamic_cast<TZorLookupProps*>(&codigo)) lookup->SetOjearTabla("EMAIL_PLANTILLA");
    };
    MT.AfterPost = [this](DataSet& dataSet) { MTAfterPost(dataSet); };
}

// --- controls ---------------------------------------------------------------------

void TFormTarea::CrearPaginaGeneral() {
    PCCab->setTabText(PCCab->indexOf(TSCabGeneral), QStringLiteral("General"));
    int top = 8;
    // Returns the top of the current row and moves on to the next, giving 8, 34, 60 and so on. The
    // order of the calls below is therefore the order on screen.
    const auto fila = [&top] {
        const int current = top;
        top += kFila;
        return current;
    };
    EdtCOD_LOTE = NuevoEdit(TSCabGeneral, "EdtCOD_LOTE", DSCab, "COD_LOTE", kColumna0, fila(), 100);
    EdtCOD_LOTE->SetReadOnly(true);
    EdtNRO_LINEA = NuevoEdit(TSCabGeneral, "EdtNRO_LINEA", DSCab, "NRO_LINEA", kColumna0, fila(), 100);
    EdtNRO_LINEA->SetReadOnly(true);
    EdtNOMBRE = NuevoEdit(TSCabGeneral, "EdtNOMBRE", DSCab, "NOMBRE", kColumna0, fila(), 300);
    EdtTIPO_TAREA = NuevoEdit(TSCabGeneral, "EdtTIPO_TAREA", DSCab, "TIPO_TAREA", kColumna0, fila(), 120);
    EdtCOD_LISTA_DEST = NuevoEdit(TSCabGeneral, "EdtCOD_LISTA_DEST", DSCab, "COD_LISTA_DEST", kColumna0, fila(), 120);
    EdtCON_USUARIO = NuevoEdit(TSCabGeneral, "EdtCON_USUARIO", DSCab, "CON_USUARIO", kColumna0, fila(), 160);
    EdtCON_GRUPO = NuevoEdit(TSCabGeneral, "EdtCON_GRUPO", DSCab, "CON_GRUPO", kColumna0, fila(), 160);
    EdtCON_CONTRASENA = NuevoEdit(TSCabGeneral, "EdtCON_CONTRASENA", DSCab, "CON_CONTRASENA", kColumna0, fila(), 160);
    EdtCON_CONTRASENA->Edit()->setEchoMode(QLineEdit::Password);
    EnsancharEtiquetas(TSCabGeneral);

    // The check boxes form a second column that starts again at the top. They are made after the
    // labels were widened, so that step does not touch them.
    top = 8;
    CBACTIVO = NuevoCheck(TSCabGeneral, "CBACTIVO", DSCab, "ACTIVO", "Activa", kColumnaChecks, fila());
    CBEJEC_SIEMPRE = NuevoCheck(TSCabGeneral, "CBEJEC_SIEMPRE", DSCab, "EJEC_SIEMPRE", "Ejecutar siempre", kColumnaChecks, fila());
    CBFALLO_ENVIO_ES_ERROR = NuevoCheck(TSCabGeneral, "CBFALLO_ENVIO_ES_ERROR", DSCab, "FALLO_ENVIO_ES_ERROR",
                                        "Un fallo de envío es un error", kColumnaChecks, fila());
    CBPARAR_ON_ERROR =
        NuevoCheck(TSCabGeneral, "CBPARAR_ON_ERROR", DSCab, "PARAR_ON_ERROR", "Parar si hay un error", kColumnaChecks, fila());
    CBSUSPENDER_ON_ERROR = NuevoCheck(TSCabGeneral, "CBSUSPENDER_ON_ERROR", DSCab, "SUSPENDER_ON_ERROR",
                                      "Suspender el lote si hay un error", kColumnaChecks, fila());
    // The header is fitted to what its pages need: this page's fields.
    TSCabGeneral->setMinimumHeight(8 + 8 * kFila);
}

void TFormTarea::CrearPaginaEmail() {
    TSCabEmail = PCCab->AddPage(QStringLiteral("E-Mail"), QStringLiteral("TSCabEmail"));
    new widgets::DockLayout(TSCabEmail);
    auto* datos = new widgets::DockPanel(TSCabEmail, widgets::Align::Top);
    datos->setObjectName(QStringLiteral("PanelEmailDatos"));
    datos->resize(datos->width(), kAltoCabEmail);
    EdtEMAIL_ASUNTO = NuevoEdit(datos, "EdtEMAIL_ASUNTO", DSCab, "EMAIL_ASUNTO", kColumna0, 8, 460);
    EdtEMAIL_DE = NuevoEdit(datos, "EdtEMAIL_DE", DSCab, "EMAIL_DE", kColumna0, 8 + kFila, 220);
    EdtEMAIL_CONTESTAR_A =
        NuevoEdit(datos, "EdtEMAIL_CONTESTAR_A", DSCab, "EMAIL_CONTESTAR_A", kColumna0, 8 + 2 * kFila, 220);
    EdtCOD_SERVIDOR_SMTP =
        NuevoEdit(datos, "EdtCOD_SERVIDOR_SMTP", DSCab, "COD_SERVIDOR_SMTP", kColumna0, 8 + 3 * kFila, 120);
    EnsancharEtiquetas(datos);
    BtnCargarPlantilla = new TZorBitBtn(QStringLiteral("Cargar desde plantilla"), datos);
    BtnCargarPlantilla->setObjectName(QStringLiteral("BtnCargarPlantilla"));
    BtnCargarPlantilla->setGeometry(kColumnaChecks, 8 + kFila, 170, 24);
    BtnGuardarPlantilla = new TZorBitBtn(QStringLiteral("Guardar como plantilla"), datos);
    BtnGuardarPlantilla->setObjectName(QStringLiteral("BtnGuardarPlantilla"));
    BtnGuardarPlantilla->setGeometry(kColumnaChecks, 8 + 2 * kFila + 4, 170, 24);
    // Both buttons run the same handler, which tells the direction of the copy from the button
    // passed as its sender.
    for (TZorBitBtn* button : {BtnCargarPlantilla, BtnGuardarPlantilla})
        connect(button, &QPushButton::clicked, this,
                [this, button] { widgets::Guarded([this, button] { BtnCargarPlantillaClick(button); }); });

    PCEmail = new widgets::PageControl(TSCabEmail);
    PCEmail->setObjectName(QStringLiteral("PCEmail"));
    widgets::SetAlign(PCEmail, widgets::Align::Client);
    TSEmailCuerpoPrefijo = NuevaPagina(PCEmail, "TSEmailCuerpoPrefijo", "Email prefijo");
    MemoEMAIL_CUERPO_PREFIJO = NuevoMemo(TSEmailCuerpoPrefijo, "MemoEMAIL_CUERPO_PREFIJO", DSCab, "EMAIL_CUERPO_PREFIJO");
    TSEmailCuerpo = NuevaPagina(PCEmail, "TSEmailCuerpo", "Email cuerpo");
    MemoEMAIL_CUERPO = NuevoMemo(TSEmailCuerpo, "MemoEMAIL_CUERPO", DSCab, "EMAIL_CUERPO");
    TSEmailCuerpoFirma = NuevaPagina(PCEmail, "TSEmailCuerpoFirma", "Email firma");
    MemoEMAIL_CUERPO_FIRMA = NuevoMemo(TSEmailCuerpoFirma, "MemoEMAIL_CUERPO_FIRMA", DSCab, "EMAIL_CUERPO_FIRMA");
    TSEmailParams = NuevaPagina(PCEmail, "TSEmailParams", "Parámetros");
    GridLinParams = NuevaRejilla(TSEmailParams, "GridLinParams", DSLinParams, widgets::Align::Client);
    TSEmailDestinatarios = NuevaPagina(PCEmail, "TSEmailDestinatarios", "Destinatarios");
    GridLinDest = NuevaRejilla(TSEmailDestinatarios, "GridLinDest", DSLinDest, widgets::Align::Client);
    TSEmailImagenes = NuevaPagina(PCEmail, "TSEmailImagenes", "Imagenes");
    GridLinImgEmail = NuevaRejilla(TSEmailImagenes, "GridLinImgEmail", DSLinImgEmail, widgets::Align::Left);
    GridLinImgEmail->resize(360, GridLinImgEmail->height());
    // The file name is the one column shown: it fills the grid, and a long
    // path keeps its end, the file's own name, in sight.
    GridLinImgEmail->horizontalHeader()->setStretchLastSection(true);
    GridLinImgEmail->setTextElideMode(Qt::ElideLeft);
    auto* splitter = new widgets::DockSplitter(TSEmailImagenes, widgets::Align::Left);
    splitter->setObjectName(QStringLiteral("SplitterImagenes"));
    DBImgLinContenido = new TZorDBImage(TSEmailImagenes);
    DBImgLinContenido->setObjectName(QStringLiteral("DBImgLinContenido"));
    // The picture reads from the same source as the grid, so it follows the row selected there.
    DBImgLinContenido->SetDataSource(&DSLinImgEmail);
    DBImgLinContenido->SetDataField("CONTENIDO");
    DBImgLinContenido->Stretch = true;
    widgets::SetAlign(DBImgLinContenido, widgets::Align::Client);
}

void TFormTarea::CrearPaginaDescripcion() {
    TSCabDesc = PCCab->AddPage(QStringLiteral("Descripción"), QStringLiteral("TSCabDesc"));
    new widgets::DockLayout(TSCabDesc);
    MemoDESCRIPCION = NuevoMemo(TSCabDesc, "MemoDESCRIPCION", DSCab, "DESCRIPCION");
}

void TFormTarea::CrearLineas() {
    PCLin->setTabText(PCLin->indexOf(TSLinGeneral), QStringLiteral("Documentos"));
    PCLin->SetTabVisible(TSLinGeneral, true);
    PanelLinBtn = new widgets::DockPanel(TSLinGeneral, widgets::Align::Top);
    PanelLinBtn->setObjectName(QStringLiteral("PanelLinBtn"));
    PanelLinBtn->resize(PanelLinBtn->width(), 30);
    UpDownLin = new QToolButton(PanelLinBtn);
    UpDownLin->setObjectName(QStringLiteral("UpDownLin"));
    UpDownLin->hide();
    BtnAbrirDocs = new TZorSpeedButton(PanelLinBtn);
    BtnAbrirDocs->setObjectName(QStringLiteral("BtnAbrirDocs"));
    BtnAbrirDocs->setText(QStringLiteral("Abrir documentos"));
    BtnAbrirDocs->setGeometry(4, 3, 140, 24);
    connect(BtnAbrirDocs, &QToolButton::clicked, this, [this] { widgets::Guarded([this] { BtnAbrirDocsClick(); }); });
    // The grid docks under the buttons.
    GridLinGeneral->raise();
    widgets::SetAlign(GridLinGeneral, widgets::Align::Client);

    Importar1 = ItemMenu("Importar1");
    if (Importar1 != nullptr) {
        // Every earlier connection of the menu item's signal is removed, so that one click runs
        // Importar1Click alone. That method hands the click on to the generic import itself when
        // the pictures are not in view.
        QObject::disconnect(Importar1, &QAction::triggered, nullptr, nullptr);
        AsignarOnClick(Importar1, [this] { Importar1Click(); });
    }
}

// --- creation ------------------------------------------------------------------------

void TFormTarea::FormCreate() {
    TFormCabLinDet::FormCreate();
    // Fields may have reported changes while the base class set the form up. Those are not edits
    // by the user and must not cause a synchronisation at the first post.
    FCamposCambiados.clear();
}

// --- handlers -------------------------------------------------------------------------

bool TFormTarea::HayTarea() const { return Cab.Active() && !Cab.IsEmpty(); }

void TFormTarea::CabInicRegistro(DataSet& dataSet) {
    // A new task belongs to the batch named in the parameters the form was opened with. The user
    // cannot type it, as its edit is read-only.
    dataSet.FieldByName("COD_LOTE").SetAsString(Parametros().Values("COD_LOTE"));
}

void TFormTarea::DSCabDataChange(DataSource&, Field* field) {
    if (field != nullptr) FCamposCambiados.push_back(field->FieldName());
}

void TFormTarea::LinParamsAfterOpen(DataSet& dataSet) {
    if (auto* field = dynamic_cast<TZorIBStringField*>(dataSet.FindField("NOMBRE_CAMPO_DSET"))) field->SetCodigo(false);
}

// Brings the task's pictures into line with its mail bodies before the row is written. The work is
// done only if one of the fields in kCamposCuerpoEmail was changed; any other post empties the
// list and goes on without a savepoint.
void TFormTarea::CabBeforePost(DataSet& dataSet) {
    cuerpoCambiado_ = false;
    const bool tocaCuerpo = std::any_of(FCamposCambiados.begin(), FCamposCambiados.end(), [](const std::string& name) {
        return std::find(kCamposCuerpoEmail.begin(), kCamposCuerpoEmail.end(), name) != kCamposCuerpoEmail.end();
    });
    if (!tocaCuerpo) {
        FCamposCambiados.clear();
        return;
    }
    TareaEmail tarea;
    tarea.CodLote = dataSet.FieldByName("COD_LOTE").AsString();
    tarea.NroLinea = dataSet.FieldByName("NRO_LINEA").AsInteger();
    // All the bodies are loaded, not just the changed ones, and in the order of
    // kCamposCuerpoEmail, since Cuerpos is indexed in parallel with that array.
    for (std::size_t i = 0; i < kCamposCuerpoEmail.size(); ++i)
        tarea.Cuerpos[i] = dataSet.FieldByName(kCamposCuerpoEmail[i]).AsString();
    // This must come before the synchronisation, so that the rollback covers everything it writes.
    // Firebird lets the same name be used again in a transaction, the new savepoint replacing the
    // old one, so repeated posts do not clash.
    Ejecutar(Cab, std::string("savepoint ") + kPuntoImagenes);
    try {
        SincronizarImagenesEmail(*Cab.Database(), *Cab.Transaction(), tarea, FCamposCambiados,
                                 [](const std::string& text) { widgets::CurrentPrompter().MsgError(text); });
    } catch (...) {
        // The guard keeps a failing rollback from replacing the first error. That error is then
        // thrown on, which stops the post.
        widgets::GuardedInDestructor("TFormTarea.CabBeforePost", [this] {
            Ejecutar(Cab, std::string("rollback to savepoint ") + kPuntoImagenes);
        });
        throw;
    }
    // Kept until the row is written: a refused post synchronises again.
    cuerpoCambiado_ = true;
}

void TFormTarea::CabAfterPost(DataSet&) {
    // The changes are now in the row, so recording starts afresh for the next edit.
    FCamposCambiados.clear();
    if (LinParams.Active()) ReopenDataSet(LinParams, true);
    if (cuerpoCambiado_) {
        cuerpoCambiado_ = false;
        SincronizarDataSet(Cab);
    }
}

void TFormTarea::PCCabChange() {
    if (PCCab->ActivePage() == TSCabEmail) {
        // The height must be read before the header is stretched. With a header 250 high, 250 is
        // kept, the header fills the form while the mail page is shown, and it returns to 250 when
        // another page is chosen. Moving between two other pages changes nothing, as the header is
        // then not client-aligned.
        FAlturaCab = PanelCab->height();
        PanelLin->hide();
        widgets::SetAlign(PanelCab, widgets::Align::Client);
    } else if (widgets::AlignOf(PanelCab) == widgets::Align::Client && FAlturaCab > 0) {
        widgets::SetAlign(PanelCab, widgets::Align::Top);
        PanelCab->resize(PanelCab->width(), FAlturaCab);
        PanelLin->show();
    }
}

void TFormTarea::Importar1Click() {
    // The import replaces the picture of the current row, so it needs a row to exist as well as
    // the pictures' page to be in front. With an empty list the click goes to the generic import.
    const bool enImagenes = LinImgEmail.Active() && !LinImgEmail.IsEmpty() && PCCab->ActivePage() == TSCabEmail &&
                            PCEmail->ActivePage() == TSEmailImagenes;
    if (!enImagenes) {
        if (IAccionesGenericas* acciones = AccionesDe(DMPrincipal())) acciones->EjecutarAccion("Importar");
        return;
    }
    widgets::FileRequest request;
    request.defaultExtension = ".bmp";
    // No metafile reader here: EMF gives way to the PNG and GIF Qt reads.
    request.filter = "Ficheros gráficos (*.bmp *.jpg *.png *.gif);;Todos los ficheros (*)";
    const std::optional<std::string> file = widgets::CurrentPrompter().OpenFileName(request);
    if (!file) return;
    // The file is read before the row enters edit, so an unreadable file leaves the row untouched.
    std::vector<uint8_t> bytes = LeerBytes(*file);
    LinImgEmail.Edit();
    try {
        LinImgEmail.FieldByName("CONTENIDO").SetAsVariant(Variant::FromBytes(std::move(bytes)));
        LinImgEmail.Post();
    } catch (...) {
        // Takes the row out of edit after a failure, so that the half-made change is not posted
        // later.
        LinImgEmail.Cancel();
        throw;
    }
}

void TFormTarea::BtnAbrirDocsClick() {
    if (!HayTarea()) return;
    const std::string params = "COD_LOTE=" + QuoteToken(Cab.FieldByName("COD_LOTE").AsString(), '"', ";") +
                               ";NRO_LIN_TAREA=" + std::to_string(Cab.FieldByName("NRO_LINEA").AsInteger());
    AbrirForm(this, "TFormDocumento", 0, params);
}

// Asked before anything is copied. PreguntaPlantillaConDatos is asked after the copy, and only if
// the destination already had a mail.
std::string TFormTarea::PreguntaPlantilla(bool deTareaAPlantilla) {
    return deTareaAPlantilla ? "¿Sobreescribir los datos de la plantilla?" : "¿Sobreescribir los datos de la tarea?";
}

std::string TFormTarea::PreguntaPlantillaConDatos(bool deTareaAPlantilla) {
    return deTareaAPlantilla ? "La plantilla ya tenía un correo. ¿Sobreescribirlo con el de la tarea?"
                             : "La tarea ya tenía un correo. ¿Sobreescribirlo con el de la plantilla?";
}

void TFormTarea::BtnCargarPlantillaClick(QObject* sender) {
    // Drops a request left over from an earlier click whose lookup was cancelled.
    MT.Close();
    if (!HayTarea()) return;
    // The first thing sent to the server: a lost connection met here is
    // reconnected and the click goes on with the same task.
    TRegistroPreguntado tarea(Cab);
    if (!HacerTrasReconectar([&] {
            tarea.Reencontrar();
            // Commits what the form's transaction holds so far. If the user later turns the copy
            // down, the rollback in MTAfterPost goes back no further than this point.
            IBT().CommitRetaining();
        }))
        return;
    const std::string direccion = sender == BtnGuardarPlantilla ? "S" : "N";
    const DataSet::Event afterPost = std::move(MT.AfterPost);
    // The post below stores only the direction, with the code still empty. With the handler in
    // place, MTAfterPost would take that for a request without a template and close MT before the
    // lookup could open. The handler is put back on both the normal and the failing path.
    MT.AfterPost = nullptr;
    try {
        MT.Open();
        MT.Insert();
        MT.FieldByName("DE_TAREA_A_PLANTILLA").SetAsString(direccion);
        MT.Post();
    } catch (...) {
        MT.AfterPost = afterPost;
        throw;
    }
    MT.AfterPost = afterPost;
    ElegirPlantilla(MT.FieldByName("COD_PLANTILLA"));
}

void TFormTarea::MTAfterPost(DataSet&) {
    // Both values are read before MT is closed, because its row is gone afterwards.
    const std::string codigo = MT.FieldByName("COD_PLANTILLA").AsString();
    const bool deTareaAPlantilla = MT.FieldByName("DE_TAREA_A_PLANTILLA").AsString() == "S";
    MT.Close();
    if (codigo.empty() || !HayTarea()) {
        if (Cab.Active()) Cab.Refresh();
        return;
    }
    // Remembers the task the question is about. If the connection is lost and restored while the
    // user answers, Reencontrar brings Cab back to that task before its key is read for the
    // procedure.
    TRegistroPreguntado tarea(Cab);
    if (!widgets::CurrentPrompter().MsgSiNo(PreguntaPlantilla(deTareaAPlantilla))) {
        if (Cab.Active()) Cab.Refresh();
        return;
    }
    bool teniaDatos = false;
    HacerTrasReconectar([&] {
        tarea.Reencontrar();
        Variant results;
        ExecProcedure(IBT(), kProcCopiarPlantilla,
                      VarArrayOf({Variant(Cab.FieldByName("COD_LOTE").AsString()),
                                  Variant(Cab.FieldByName("NRO_LINEA").AsInteger()), Variant(codigo),
                                  Variant(std::string(deTareaAPlantilla ? "S" : "N"))}),
                      false, results);
        // A missing or null result counts as a destination without a mail, so the second question
        // is skipped.
        teniaDatos = results.IsArray() && !results[0].IsNull() && results[0].AsString() == "S";
    });
    // The copy waits in the form's transaction while the user answers: a
    // reconnection meanwhile has dropped it.
    const TTrabajoPreguntado copia;
    if (teniaDatos && !widgets::CurrentPrompter().MsgSiNo(PreguntaPlantillaConDatos(deTareaAPlantilla))) {
        // The procedure has already run by now, and refusing undoes its work. The transaction
        // stays open, so the form keeps working.
        IBT().RollbackRetaining();
        return;
    }
    copia.Comprobar();
    IBT().CommitRetaining();
    // The procedure writes behind the dataset's back. The row is read again so that a mail copied
    // from a template shows in the edits.
    Cab.Refresh();
}

// The lookup over EMAIL_PLANTILLA writes the chosen code into MT; posting
// MT runs MTAfterPost. MT is no dataset of a data source of this form, so
// the lookup's own deferred post passes it by: it is posted here, when a
// modal lookup returns or a window of its own closes. A cancelled lookup
// leaves MT unposted and nothing happens.
void TFormTarea::ElegirPlantilla(Field& codigo) {
    const auto publicar = [this](TZorFormBase&) {
        // MT arrives here already posted, so it is in edit only if the lookup has written a code.
        // This test also makes the second call below harmless when the lookup has already posted,
        // as MTAfterPost has closed MT by then.
        if (MT.Active() && IsEditing(MT)) MT.Post();
    };
    OjearValorCampo(this, &codigo, false, {}, publicar);
    publicar(*this);
}

void TFormTarea::LinBeforePost(DataSet& dataSet) {
    // An inserted row keeps the full insert statement. For an edited one the update is built anew
    // from the columns recorded since BeforeEdit, so that a column written meanwhile by the
    // document form is not overwritten with an old value.
    if (dataSet.State() != DataSetState::Edit) return;
    Lin.ModifySQL = SentenciaModificarDocumento(linCambiados_);
    linCambiados_.clear();
}

void RegistrarFormTarea() {
    widgets::FormFactory& factory = widgets::FormFactory::Instance();
    // A repeated call does nothing, so the form may be registered from more than one place. The
    // list below names the class first and then its ancestors, from nearest to farthest.
    if (factory.IsRegistered(kClase)) return;
    factory.Register<TFormTarea>(kClase,
                                 {"TFormTarea", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor
