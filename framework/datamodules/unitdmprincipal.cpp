#include "framework/datamodules/unitdmprincipal.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <ctime>

#include "database/zordatasetutils.h"
#include "database/zordbdic.h"
#include "database/zoribdataset.h"
#include "foundation/trace.h"
#include "foundation/zorbaseutils.h"
#include "foundation/zortokens.h"
#include "foundation/zorvariables.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/datamodules/formadatamodule.h"
#include "framework/datamodules/traduccionesqt.h"
#include "framework/datamodules/zoractions.h"
#include "framework/shell/probarlogin.h"
#include "framework/shell/unitinitappbase.h"
#include "platform/data/dataset.h"
#include "platform/data/datashown.h"
#include "platform/data/datasource.h"
#include "platform/firebird/fberror.h"
#include "platform/widgets/cursorguard.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/formevents.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/prompter.h"

namespace zor {

namespace {

constexpr char kMarcadorIdle[] = "MarcadorIdle";

// Marks the module's idle work due on every data notice the sources hear
// and on every key and click (a text typed into an edit is in no field yet,
// so no data notice tells of it). The previous listener comes back when it
// goes.
class MarcadorIdle : public QObject {
public:
    explicit MarcadorIdle(TDMPrincipal& principal) : QObject(&principal), principal_(principal) {
        setObjectName(QLatin1String(kMarcadorIdle));
        anterior_ = SetDataShownListener([this] { principal_.MarcarIdle(); });
        if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
    }
    ~MarcadorIdle() override {
        if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
        SetDataShownListener(std::move(anterior_));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonRelease) principal_.MarcarIdle();
        return QObject::eventFilter(watched, event);
    }

private:
    TDMPrincipal& principal_;
    DataShownListener anterior_;
};

constexpr const char* kVaciarActual =
    "Error interno en TDMPrincipal.SetIdxDMActual: se intenta vaciar el datamodule actual.";
constexpr const char* kCerrarAntesDePrueba =
    "Antes de cambiar el modo de prueba hay que cerrar todas las ventanas de la aplicación.";
constexpr const char* kDatosExportados = "Datos exportados";
// The failures the server's codes tell apart: a Spanish line before the
// server's own text.
constexpr std::string_view kConexionPerdida = "Se ha perdido la conexión con la base de datos.";
constexpr std::string_view kPreguntaReconectar =
    "Lo que no se ha grabado sigue en los formularios.\r\n¿Volver a conectar con la base de datos ahora?";
constexpr std::string_view kSinReconectar = "No se ha podido volver a conectar con la base de datos:";
constexpr std::string_view kConflicto =
    "Otro usuario está modificando este registro: vuelva a intentarlo dentro de un momento. Lo que ha escrito "
    "sigue en el formulario.";
// User, role and password shown read-only in the login of a later
// connection once the start-up has logged in.
constexpr int kCredencialesSoloLectura = 2 | 4 | 8;

// Splits the connection list at ";", empty items included.
std::vector<std::string> Conexiones(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(';', start)) != std::string::npos; start = end + 1)
        items.push_back(text.substr(start, end - start));
    items.push_back(text.substr(start));
    return items;
}

TDateTime Hoy() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

std::vector<QWidget*> FormsConDataModule() {
    std::vector<QWidget*> forms;
    const widgets::FormFactory& factory = widgets::FormFactory::Instance();
    for (QWidget* form : widgets::FormRegistry::Instance().ScreenOrder())
        if (factory.InheritsFrom(form, "TFormBase")) forms.push_back(form);
    return forms;
}

TDMPrincipal::TDMPrincipal(TEntornoDM entorno, TClaseDM clase, TAbrirBD abrirBD, QObject* owner)
    : QObject(owner),
      entorno_(std::move(entorno)),
      claseDM_(std::move(clase)),
      abrirBD_(std::move(abrirBD)),
      acciones_(new TZorActions(*this)) {
    if (entorno_.Opciones == nullptr) throw Exception("TDMPrincipal: faltan las opciones.");
    if (!claseDM_) claseDM_ = [](TDMPrincipal& principal) { return new TDM(&principal); };
    if (!abrirBD_)
        abrirBD_ = [](std::string& conexion, std::string& usuario, std::string& grupo,
                      std::string& contrasena, bool forzarDialogo, int) {
            return AbrirBDSinDialogo(conexion, usuario, grupo, contrasena, forzarDialogo);
        };
    codAplicacion_ = entorno_.CodApp;
}

TDMPrincipal::~TDMPrincipal() {
    delete findChild<QObject*>(QLatin1String(kMarcadorIdle), Qt::FindDirectChildrenOnly);
    idle_.reset();
    for (const QMetaObject::Connection& connection : conexionesIdle_) QObject::disconnect(connection);
    if (sinkInstalled_) widgets::SetExceptionSink(std::move(previousSink_));
    // In list order; each module joins its listener before it goes, so
    // nothing is left to wait for here.
    for (EntradaDM& entrada : listaDM_) entrada.modulo.reset();
    listaDM_.clear();
    if (traductor_) QCoreApplication::removeTranslator(traductor_.get());
}

void TDMPrincipal::DataModuleCreate() {
    listaDM_.clear();
    idxDMActual_ = -1;
    modoPrueba_ = false;
    CargarTraducciones();
    nombrePC_ = GetComputerNameStr();
    usuarioPC_ = GetLoginName();
    fechaTrabajo_ = 0;
    ConectarTodas();
    PonerVariablesGlobales();
    idle_ = std::make_unique<widgets::IdleHook>([this] { AppIdle(); });
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        conexionesIdle_.push_back(QObject::connect(application, &QApplication::focusChanged, this,
                                                   [this] { MarcarIdle(); }));
    // Captions and status bars follow the data the forms show, whoever
    // changed it (a scroll, a lookup, a refresh, a filter, another form).
    new MarcadorIdle(*this);
    previousSink_ = widgets::SetExceptionSink([this](std::exception_ptr e) { MostrarExcepcion(e); });
    sinkInstalled_ = true;
    if (auto* ventana = dynamic_cast<IFormaDataModule*>(ventanaPrincipal_)) ventana->SetDMPrincipal(this);
    // The first module becomes current here, so that the main window and a
    // form opened from it find their module from the start.
    if (!listaDM_.empty()) SetIdxDMActual(0);
    Opciones().INTERFAZ().EulaAceptada = true;
}

const std::vector<ZorAction>& TDMPrincipal::ZorActions() const { return acciones_->Lista(); }

bool TDMPrincipal::EjecutarAccion(const std::string& name) { return acciones_->EjecutarAccion(name); }

void TDMPrincipal::CargarTraducciones() {
    // Qt's own texts (standard buttons, dialogs) in Spanish; a missing file
    // leaves them in English.
    auto traductor = std::make_unique<QTranslator>();
    if (traductor->load("qtbase_es", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(traductor.get())) {
        traductor_ = std::move(traductor);
    } else {
        Trace(tlWarning, "No se han cargado las traducciones de Qt (qtbase_es).");
    }
    // Asked before Qt's own; freed, and so removed, with the module.
    QCoreApplication::installTranslator(new TraduccionesQtQueFaltan(this));
}

void TDMPrincipal::ConectarTodas() {
    TZorAppOptBaseDeDatos& bd = Opciones().BASE_DE_DATOS();
    std::string usuario = bd.Usuario, grupo = bd.Grupo, contrasena = bd.Contrasena;
    std::string nuevaLista;
    const std::vector<std::string> items = Conexiones(bd.Conexion);
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string conexion = items[i];
        if (i == 1) widgets::CurrentPrompter().MsgInfo(kAvisoVariasInstalaciones);
        bool conectada = true;
        if (i != 0 || !entorno_.DBConnected) {
            conectada = abrirBD_(conexion, usuario, grupo, contrasena, false,
                                 entorno_.DBConnected ? kCredencialesSoloLectura : 0);
            if (conectada) {
                entorno_.DBConnected = true;
                if (entorno_.InitApp) entorno_.InitApp->SetDBConnected(true);
                bd.Usuario = usuario;
                bd.Grupo = grupo;
                bd.Contrasena = contrasena;
            }
        }
        if (i != 0) nuevaLista += ";";
        nuevaLista += conexion;
        if (conectada) CrearModulo(conexion);
    }
    bd.Conexion = nuevaLista;
    Opciones().SetModified(true);
}

void TDMPrincipal::CrearModulo(const std::string& conexion) {
    listaDM_.push_back(EntradaDM{conexion, {}, nullptr});
    // The module reads its connection through GetConnectionStr while it is
    // made, so it is current for that time only.
    idxDMActual_ = static_cast<int>(listaDM_.size()) - 1;
    try {
        listaDM_.back().modulo.reset(claseDM_(*this));
        listaDM_.back().modulo->DataModuleCreate();
    } catch (...) {
        idxDMActual_ = -1;
        listaDM_.pop_back();
        throw;
    }
    idxDMActual_ = -1;
    listaDM_.back().empresa = listaDM_.back().modulo->EmpresaNombreCorto();
}

void TDMPrincipal::PonerVariablesGlobales() {
    if (Opciones().DEBUG().ImprimirEnPantalla) SetVariable("IMPRIMIR_EN_PANTALLA", "S");
    if (Opciones().INTERFAZ().IgnorarMayusMinus) SetVariable("FILTROS_PUEDEN_IGNORAR_MAYUS_MINUS", "S");
    SetVariable("OJEAR_FILTRAR", "S");
}

void TDMPrincipal::MostrarMensaje(const std::string& text) const {
    if (mostrarMensaje_) {
        mostrarMensaje_(text);
    } else {
        // Until the main window shows its messages window.
        Trace(tlInfo, "Mensaje: " + text);
    }
}

TDM* TDMPrincipal::DM(int index) const {
    if (index < 0 || index >= CountDM()) return nullptr;
    return listaDM_[static_cast<std::size_t>(index)].modulo.get();
}

DataSource* TDMPrincipal::GetDataSourceActivo() {
    widgets::IDataAwareControl* control = widgets::DataAwareOf(GetControlFoco());
    return control != nullptr ? control->GetDataSource() : nullptr;
}

bool TDMPrincipal::DataSetActivo(const DataSource* source) {
    return source != nullptr && source->GetDataSet() != nullptr && source->GetDataSet()->Active();
}

QWidget* TDMPrincipal::GetFormHijaActiva() {
    QWidget* activo = GetFormActivo();
    if (activo == nullptr || activo == ventanaPrincipal_) return nullptr;
    return widgets::FormFactory::Instance().InheritsFrom(activo, "TZorFormBase") ? activo : nullptr;
}

QWidget* TDMPrincipal::GetFormActivo() { return QApplication::activeWindow(); }

QWidget* TDMPrincipal::GetControlActivo() {
    QWidget* activo = GetFormActivo();
    return activo != nullptr ? activo->focusWidget() : nullptr;
}

QWidget* TDMPrincipal::GetControlFoco() { return GetControlEnfocado(nullptr); }

Field* TDMPrincipal::GetCampoFoco() { return CampoEnfocado(nullptr); }

std::string TDMPrincipal::GetConnectionStr() {
    if (idxDMActual_ < 0 || idxDMActual_ >= CountDM())
        throw Exception("TDMPrincipal.GetConnectionStr error interno: Index fuera del rango (" +
                        std::to_string(idxDMActual_) + ").");
    return listaDM_[static_cast<std::size_t>(idxDMActual_)].conexion;
}

TDateTime TDMPrincipal::GetFechaTrabajo() { return fechaTrabajo_ != 0 ? fechaTrabajo_ : Hoy(); }

TDM* TDMPrincipal::GetDMActual() { return DM(idxDMActual_); }

void TDMPrincipal::SetIdxDMActual(int index) {
    if (index == idxDMActual_) return;
    TDM* actual = GetDMActual();
    if (actual != nullptr && index == -1) throw Exception(kVaciarActual);
    if (actual != nullptr) actual->SetConectado(false);
    idxDMActual_ = index;
    TDM* nuevo = GetDMActual();
    if (nuevo != nullptr) nuevo->SetConectado(true);
    // The main window alone may be left without a module (no company
    // logged in).
    if (auto* ventana = dynamic_cast<IFormaDataModule*>(ventanaPrincipal_)) ventana->SetDataModule(nuevo);
}

void TDMPrincipal::SetModoPrueba(bool value) {
    if (value == modoPrueba_) return;
    if (!CerrarFormsSecundarios(ventanaPrincipal_)) throw Exception(kCerrarAntesDePrueba);
    for (EntradaDM& entrada : listaDM_)
        if (entrada.modulo->GetConectado())
            entrada.modulo->SetSimulacion(value ? TDM::kSimulacionPrueba : TDM::kSimulacionNormal);
    modoPrueba_ = value;
}

void TDMPrincipal::NotificarForms(std::uint8_t code, void* data) {
    for (QWidget* form : FormsConDataModule())
        if (auto* bound = dynamic_cast<IFormaDataModule*>(form)) bound->Notificacion(code, data);
}

void TDMPrincipal::AvisarRefresco(const std::string& table, const std::string& text) {
    for (QWidget* form : FormsConDataModule())
        widgets::PostFormEvent(form, new widgets::FormEvent(widgets::UWM_FORM_REFRESCO, table + "\r\n" + text));
}

void TDMPrincipal::MostrarExcepcion(std::exception_ptr exception) {
    Trace(tlTrace, "Mostrar excepción");
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        LogException(error);
    } catch (...) {
    }
    std::string text = widgets::DescribeException(exception).message;
    FbFailure failure = FbFailure::Other;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        failure = ClassifyFailure(error);
    } catch (...) {
    }
    if (failure == FbFailure::LostConnection && reconexionRechazada_ && widgets::InOwnWork()) {
        // The user has just said no to reconnecting: a timer or a deferred
        // refresh meeting the same lost connection does not ask again; the
        // user's next action does.
        Trace(tlError, "Conexión perdida, sin reconectar: " + text);
        return;
    }
    if (failure != FbFailure::Other) {
        // One user action meets a lost connection or a held row at every
        // step it takes (leaving a field posts, so does the form, and so
        // does putting the focus back): it is told once.
        if (falloAvisado_) {
            Trace(tlError, "Ya avisado: " + text);
            return;
        }
        falloAvisado_ = true;
        widgets::ClearOverrideCursors();
        if (failure == FbFailure::LostConnection)
            MostrarConexionPerdida(text);
        else if (failure == FbFailure::Conflict)
            widgets::CurrentPrompter().MsgError(std::string(kConflicto) + "\r\n" + text);
        else  // the record changed under the typing: the text says it all
            widgets::CurrentPrompter().MsgError(text);
        QTimer::singleShot(0, this, [this] { falloAvisado_ = false; });
        // The Spanish line the user read; the server's text is traced above.
        Trace(tlTrace, "Excepción mostrada: " + std::string(failure == FbFailure::LostConnection ? kConexionPerdida
                                                             : failure == FbFailure::Conflict     ? kConflicto
                                                                                                  : text));
        return;
    }
    // The server's texts come in the program's encoding already (the client
    // layer reads them as UTF-8); only the foreign-key text is rewritten.
    if (TDM* actual = GetDMActual(); actual != nullptr && actual->Sesion() != nullptr) {
        try {
            text = actual->Sesion()->TraducirError(text);
        } catch (const std::exception& error) {
            Trace(tlError, std::string("MostrarExcepcion: no se pudo traducir el error: ") + error.what());
        }
    }
    widgets::ClearOverrideCursors();
    widgets::CurrentPrompter().MsgError(text);
    Trace(tlTrace, "Excepción mostrada");
}

void TDMPrincipal::MostrarConexionPerdida(const std::string& text) {
    // One question: the user reconnects when the network is back, without
    // leaving the program; a refusal leaves everything as it is.
    const std::string pregunta = std::string(kConexionPerdida) + "\r\n" + text + "\r\n\r\n" +
                                 std::string(kPreguntaReconectar);
    TDM* actual = GetDMActual();
    if (actual == nullptr) {
        widgets::CurrentPrompter().MsgError(std::string(kConexionPerdida) + "\r\n" + text);
        return;
    }
    reconexionRechazada_ = true;
    if (!widgets::CurrentPrompter().MsgSiNo(pregunta)) return;
    try {
        widgets::OverrideCursor hourglass;
        actual->Reconectar();
        reconexionRechazada_ = false;
        Trace(tlInfo, "Conexión con la base de datos recuperada");
    } catch (const std::exception& error) {
        Trace(tlError, std::string("Reconexión fallida: ") + error.what());
        widgets::ClearOverrideCursors();
        widgets::CurrentPrompter().MsgError(std::string(kSinReconectar) + "\r\n" + error.what());
    }
}

void TDMPrincipal::MarcarIdle() {
    if (idle_) idle_->MarkDirty();
}

void TDMPrincipal::AppIdle() {
    // Every form on screen, not only the active one: a form under an open
    // dialog (Buscar, a lookup) shows the record the dialog moved it to.
    QWidget* activo = QApplication::activeWindow();
    std::vector<QPointer<QWidget>> forms;
    if (activo != nullptr) forms.emplace_back(activo);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != activo && (widget->isVisible() || widget == ventanaPrincipal_)) forms.emplace_back(widget);
    // A caption's work may close a form: each is asked only while it lives.
    for (const QPointer<QWidget>& widget : forms)
        if (auto* form = dynamic_cast<IFormaDataModule*>(widget.data())) form->PonerTitulo();
}

std::string TDMPrincipal::NombreFicheroExportacion(const DataSet* dataset) {
    std::string name;
    if (const auto* zorDataset = dynamic_cast<const TZorIBDataSet*>(dataset);
        zorDataset != nullptr && zorDataset->Dic() != nullptr)
        name = zorDataset->Dic()->Titulo;
    if (name.empty() && dataset != nullptr) name = GetTableName(*dataset);
    if (name.empty())
        if (QWidget* activo = QApplication::activeWindow()) name = activo->windowTitle().toStdString();
    if (name.empty()) name = kDatosExportados;
    // Accents folded, any other non-ASCII character as the hex digits of its
    // first byte ("€" gives "E2").
    name = StringToASCII(name, "", true, true, false);
    // A title such as "Altas/bajas" must not point into a subfolder.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    std::string folder = Opciones().CARPETA().GetExport();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + name;
}

}  // namespace zor
