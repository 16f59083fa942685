#include "framework/datamodules/unitdm.h"

#include <unistd.h>

#include <QApplication>
#include <QWidget>

#include <charconv>

#include "database/getexcelpath.h"
#include "database/zorprocedures.h"
#include "foundation/controlbytes.h"
#include "foundation/trace.h"
#include "foundation/zornet.h"
#include "framework/commands/aplicarmenus.h"
#include "framework/commands/protocolizarformulario.h"
#include "framework/commands/zorappmenus.h"
#include "framework/datamodules/formadatamodule.h"
#include "framework/datamodules/reconexion.h"
#include "framework/datamodules/renovartransacciones.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "platform/core/exception.h"
#include "platform/widgets/formevents.h"
#include "platform/widgets/guard.h"

namespace zor {

namespace {

constexpr const char* kSinDMPrincipal =
    "TDM.DataModuleCreate error interno: No se ha asignado FDMPrincipal.";
constexpr const char* kOwnerNoEsDMPrincipal =
    "TDM.DataModuleCreate error interno: El owner no es de tipo TDMPrincipal.";
constexpr const char* kSinCodAplicacion = "No se puede averiguar el código de la aplicación.";
constexpr const char* kSinEmpresa =
    "No existen los datos de empresa - error de configuración de la base de datos.";

constexpr const char* kPuertosSql = "select S_PUERTO from UT_GET_PUERTOS_ESCUCHA";
constexpr const char* kCodAplicacionSql =
    "select COD_APLICACION from Z_CONEXION where ID_CONEXION = CURRENT_CONNECTION";
// The server keeps an unquoted user name in upper case and compares USER in
// that form (the company query below joins on it), so the row is checked
// and added under CURRENT_USER, not under the name as typed.
constexpr const char* kUsuarioSql =
    "select CURRENT_USER, (select CODIGO from USUARIO where CODIGO = CURRENT_USER) "
    "from RDB$DATABASE";
constexpr const char* kInsertarUsuarioSql = "insert into USUARIO (CODIGO) values (CURRENT_USER)";
constexpr const char* kEmpresaSql =
    "select a.NOMBRE, a.NOMBRE_CORTO, a.CIF_NIF, a.TELEFONO, a.CORREO_E, a.CLAVE_INSTALACION, "
    "a.CLAVE_INSTALACION_GRUPO, a.DIVISA, b.SERVIDOR_SMTP, b.SERVIDOR_SINC_TPV, c.CODIGO as "
    "COD_USUARIO from EMPRESA a join EMPRESA_COMUNICACION b on a.CODIGO = b.CODIGO left join "
    "USUARIO c on c.CODIGO = USER";
constexpr const char* kVersionSql =
    "select max(NOMBRE), CAST('NOW' AS TIMESTAMP) from Z_CONTROL_VERSION where left(NOMBRE, 5) "
    "between '00000' and '99999'";
constexpr const char* kSimulacionSql =
    "update TPV_DATOS_CONEXION set SIMULACION = :SIMULACION where ID_CONEXION = "
    "CURRENT_CONNECTION";
constexpr const char* kBorrarConexionSql =
    "delete from TPV_DATOS_CONEXION where ID_CONEXION = CURRENT_CONNECTION";
// The rows a killed program left behind: their attachment is gone from the
// server's monitoring table. A user sees there only his own attachments
// unless he is SYSDBA, the database's owner or acts as RDB$ADMIN, so only
// such a user judges the rows of other users.
constexpr const char* kBorrarConexionesMuertasSql =
    "delete from TPV_DATOS_CONEXION c where not exists (select 1 from MON$ATTACHMENTS a "
    "where a.MON$ATTACHMENT_ID = c.ID_CONEXION) and (c.USUARIO = CURRENT_USER "
    "or CURRENT_USER = 'SYSDBA' or CURRENT_ROLE = 'RDB$ADMIN' or CURRENT_USER = "
    "(select trim(RDB$OWNER_NAME) from RDB$RELATIONS where RDB$RELATION_NAME = 'RDB$DATABASE'))";
constexpr const char* kActualizaUsr = "UT_ACTUALIZA_USR";
constexpr const char* kSetConexion = "Z_SET_CONEXION";

constexpr const char* kRefresco = "RA";
constexpr const char* kTablaIgnorada = "TPV_TICKETS";
// The commands the listener keeps while the GUI thread is busy; beyond
// them the oldest are dropped.
constexpr int kMaxComandos = 10000;

// A database version name "00123_x" gives 123; without "_", or with a
// part before it that is not an integer, -1.
int NumeroDeVersion(const std::string& nombre) {
    const std::size_t underscore = nombre.find('_');
    if (underscore == std::string::npos) return -1;
    int number = -1;
    const char* first = nombre.data();
    const char* last = first + underscore;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || underscore == 0) return -1;
    return number;
}

std::string Texto(const FbColumn& column) { return column.IsNull() ? std::string() : column.AsString(); }

}  // namespace

int TDM::IntervaloRenovarTransacciones = 60 * 1000;

TDM::TDM(QObject* owner) : QObject(owner) {
    valores_.SetSorted(true);
    valores_.SetCaseSensitive(false);
    valores_.SetDuplicates(Duplicates::Ignore);
}

TDM::~TDM() {
    widgets::GuardedInDestructor("TDM.DataModuleDestroy", [this] { DataModuleDestroy(); });
}

void TDM::SetValor(const std::string& name, const std::string& value) {
    valores_.SetValue(name, value);
}

void TDM::DataModuleCreate() {
    // The owner is the main module.
    QObject* owner = parent();
    if (owner == nullptr) throw Exception(kSinDMPrincipal);
    dmPrincipal_ = dynamic_cast<TDMPrincipal*>(owner);
    if (dmPrincipal_ == nullptr) throw Exception(kOwnerNoEsDMPrincipal);
    puerto_ = -1;
    idConexion_ = -1;

    // The connection and the credentials it was logged in with.
    TZorAppOpt& opciones = dmPrincipal_->Opciones();
    codAplicacion_ = dmPrincipal_->CodAplicacion();
    dbConnectionString_ = dmPrincipal_->GetConnectionStr();
    dbUserName_ = opciones.BASE_DE_DATOS().Usuario;
    dbRoleName_ = opciones.BASE_DE_DATOS().Grupo;
    dbPassword_ = opciones.BASE_DE_DATOS().Contrasena;
    SetValor("DBConnectionString", dbConnectionString_);
    SetValor("DBUserName", dbUserName_);
    SetValor("DBRoleName", dbRoleName_);
    SetValor("DBPassword", dbPassword_);
    SetValor("CodAplicacion", codAplicacion_);

    CargarCertificados("");
    Trace(tlTrace, "TDM.DataModulCreate(" + dbConnectionString_ + ")...");

    // The connection object over the module's components.
    ibdbProd_.SetDatabaseName(dbConnectionString_);
    ibdbProd_.SetLoginPrompt(false);
    ibdbProd_.ClearParams();
    ibdbProd_.AddParam("user_name=" + dbUserName_);
    if (!dbRoleName_.empty()) ibdbProd_.AddParam("sql_role_name=" + dbRoleName_);
    ibdbProd_.AddParam("password=" + dbPassword_);
    ibTrProdRO_.SetName("IBTrProdRO");
    ibTrProdRO_.Params().SetText("read\nread_committed\nrec_version\nnowait");
    ibTrProdRO_.SetDefaultDatabase(&ibdbProd_);
    ibTrProdRW_.SetName("IBTrProdRW");
    ibTrProdRW_.Params().SetText("write\nread_committed\nrec_version\nnowait");
    ibTrProdRW_.SetDefaultDatabase(&ibdbProd_);
    ibdbProd_.SetDefaultTransaction(&ibTrProdRO_);
    sesion_ = std::make_unique<TZorDB>(&ibdbProd_, &ibTrProdRO_, &ibTrProdRW_, codAplicacion_);

    // The port stays bound from here until the listener takes it.
    int boundSocket = ElegirPuerto();
    try {
        LeerCodAplicacion();
        AsegurarUsuario();
        RegistrarUsuarioYConexion();
        LeerEmpresa();
        LeerVersion();
        SetSimulacion(dmPrincipal_->ModoPrueba() ? kSimulacionPrueba : kSimulacionNormal);
        if (ibTrProdRO_.Active()) ibTrProdRO_.Commit();
        if (opciones.CARPETA().AccesoExcel.empty())
            opciones.CARPETA().AccesoExcel = GetExcelPath(ibTrProdRW_);
        ProtocolizarYAplicarMenus();
    } catch (...) {
        if (boundSocket >= 0) ::close(boundSocket);
        throw;
    }
    EmpezarAEscuchar(boundSocket);
    timRenovar_ = widgets::QtTimers().Create(this, IntervaloRenovarTransacciones, [this] {
        timRenovar_->Restart();
        // A dialog open may belong to work that holds a cursor: next time.
        if (!destroying_ && QApplication::activeModalWidget() == nullptr) RenovarTransaccionesInactivas(*sesion_);
    });
    timRenovar_->StartIfIdle();
    Trace(tlTrace, "...TDM.DataModulCreate(" + dbConnectionString_ + ")");
}

void TDM::CargarCertificados(const std::string& which) {
    TZorAppOptCert& cert = dmPrincipal_->Opciones().CERT();
    if (which.empty() || which == "AUT") certAut_ = cert.GetAutCert();
    if (which.empty() || which == "FIRMA") certFirma_ = cert.GetFirmaCert();
}

int TDM::ElegirPuerto() {
    TZorQuery* query = sesion_->DefaultROQuery();
    query->SetSQL(kPuertosSql);
    query->ExecQuery();
    int bound = -1;
    bool first = true;
    while (!query->Eof() && bound < 0) {
        if (!first) {
            const int candidate = query->Fields(0).AsInteger();
            bound = BindUdpPort(candidate);
            if (bound >= 0) puerto_ = candidate;
        }
        first = false;
        query->Next();
    }
    query->Close();
    return bound;
}

void TDM::LeerCodAplicacion() {
    if (codAplicacion_.empty()) {
        TZorQuery* query = sesion_->DefaultROQuery();
        query->SetSQL(kCodAplicacionSql);
        query->ExecQuery();
        const bool missing = query->Eof() || query->Fields(0).IsNull();
        if (!missing) codAplicacion_ = query->Fields(0).AsString();
        query->Close();
        if (missing) throw Exception(kSinCodAplicacion);
    }
    SetValor("CodAplicacion", codAplicacion_);
}

void TDM::AsegurarUsuario() {
    if (dbUserName_ == "SYSDBA") return;
    TZorQuery* query = sesion_->DefaultROQuery();
    query->SetSQL(kUsuarioSql);
    query->ExecQuery();
    const bool exists = !query->Fields(1).IsNull();
    query->Close();
    if (exists) return;
    TZorQuery* insert = sesion_->DefaultRWQuery();
    insert->SetSQL(kInsertarUsuarioSql);
    insert->ExecQuery();
    insert->Transaction()->Commit();
}

void TDM::RegistrarUsuarioYConexion() {
    Variant ignored;
    ExecProcedure(ibTrProdRW_, kActualizaUsr,
                  VarArrayOf({Variant(dmPrincipal_->UsuarioPC()), Variant(dmPrincipal_->NombrePC()),
                              Variant(dbRoleName_), Variant(puerto_)}),
                  false, ignored);
    Variant results;
    ExecProcedure(ibTrProdRW_, kSetConexion,
                  VarArrayOf({Variant(codAplicacion_), Variant::Null(), Variant(puerto_),
                              Variant(dmPrincipal_->NombrePC()), Variant(dmPrincipal_->UsuarioPC()),
                              Variant::Null(), Variant(std::string()),
                              Variant(dmPrincipal_->Entorno().AppVersion)}),
                  false, results);
    if (results.IsArray()) idConexion_ = results[0].AsInt64();
    BorrarConexionesMuertas();
}

void TDM::LeerEmpresa() {
    TZorQuery* query = sesion_->DefaultROQuery();
    query->SetSQL(kEmpresaSql);
    query->ExecQuery();
    if (query->Eof()) {
        query->Close();
        throw Exception(kSinEmpresa);
    }
    if (query->FieldByName("COD_USUARIO").IsNull()) {
        query->Close();
        throw Exception("No existe el usuario " + dbUserName_ + " en la tabla de los usuarios.");
    }
    TZorAppOpt& opciones = dmPrincipal_->Opciones();
    const std::string smtp = Texto(query->FieldByName("SERVIDOR_SMTP"));
    if (!smtp.empty()) opciones.EMAIL().ServidorSMTP = smtp;
    const struct {
        const char* column;
        const char* name;
        std::string* field;
    } texts[] = {
        {"NOMBRE", "EmpresaNombre", &empresaNombre_},
        {"NOMBRE_CORTO", "EmpresaNombreCorto", &empresaNombreCorto_},
        {"CIF_NIF", "EmpresaCifNif", &empresaCifNif_},
        {"TELEFONO", "EmpresaTel", &empresaTel_},
        {"CORREO_E", "EmpresaEmail", &empresaEmail_},
        {"CLAVE_INSTALACION", "ClaveInstalacion", &claveInstalacion_},
        {"CLAVE_INSTALACION_GRUPO", "ClaveInstalacionGrupo", &claveInstalacionGrupo_},
        {"DIVISA", "EmpresaCodDivisa", &empresaCodDivisa_},
    };
    for (const auto& text : texts) {
        *text.field = Texto(query->FieldByName(text.column));
        SetValor(text.name, *text.field);
    }
    query->Close();
    if (opciones.EMAIL().From.empty()) opciones.EMAIL().From = empresaEmail_;
}

void TDM::LeerVersion() {
    versionBD_ = -1;
    fechaServidor_ = 0;
    TZorQuery* query = sesion_->DefaultROQuery();
    query->SetSQL(kVersionSql);
    query->ExecQuery();
    if (!query->Eof()) {
        fechaServidor_ = query->Fields(1).AsDateTime();
        versionBD_ = NumeroDeVersion(Texto(query->Fields(0)));
    }
    query->Close();
}

void TDM::SetSimulacion(int value) {
    if (value == simulacion_) return;
    simulacion_ = value;
    TZorQuery* update = sesion_->DefaultRWQuery();
    update->SetSQL(kSimulacionSql);
    update->ParamByName("SIMULACION").SetAsInteger(value);
    update->ExecQuery();
    update->Transaction()->Commit();
}

bool TDM::GetConectado() const { return sesion_ && sesion_->IsConnected(); }

void TDM::SetConectado(bool value) {
    if (value == GetConectado()) return;
    if (value) {
        sesion_->Connect();
        Variant results;
        ExecProcedure(ibTrProdRW_, kSetConexion,
                      VarArrayOf({Variant(codAplicacion_), Variant::Null(), Variant(puerto_),
                                  Variant(dmPrincipal_->NombrePC()),
                                  Variant(dmPrincipal_->UsuarioPC()), Variant::Null()}),
                      false, results);
        if (results.IsArray()) idConexion_ = results[0].AsInt64();
        BorrarConexionesMuertas();
        // A new connection has no row value yet.
        simulacion_ = 0;
        SetSimulacion(dmPrincipal_->ModoPrueba() ? kSimulacionPrueba : kSimulacionNormal);
        return;
    }
    for (QWidget* form : FormsConDataModule())
        if (auto* bound = dynamic_cast<IFormaDataModule*>(form); bound && bound->GetDataModule() == this)
            return;
    BorrarFilaConexion();
    sesion_->Close();
}

void TDM::Reconectar() {
    Trace(tlWarning, "TDM.Reconectar(" + dbConnectionString_ + ")");
    {
        FbDatabase prueba;
        prueba.SetDatabaseName(ibdbProd_.DatabaseName());
        prueba.SetLoginPrompt(false);
        prueba.SetParams(ibdbProd_.Params());
        prueba.Open();
        prueba.Close();
    }
    TEstadoFormularios estado(*this);
    ibdbProd_.Abandon();
    SetConectado(true);
    AnotarReconexion();
    estado.Restaurar();
}

void TDM::BorrarFilaConexion() {
    TZorQuery* remove = sesion_->DefaultRWQuery();
    remove->SetSQL(kBorrarConexionSql);
    remove->ExecQuery();
    remove->Transaction()->Commit();
}

// A tidy-up: a row another program holds locked at this moment stays for
// the next start, and the login goes on.
void TDM::BorrarConexionesMuertas() {
    TZorQuery* remove = sesion_->DefaultRWQuery();
    try {
        remove->SetSQL(kBorrarConexionesMuertasSql);
        remove->ExecQuery();
        remove->Transaction()->Commit();
    } catch (const Exception& error) {
        Trace(tlWarning, "TDM.BorrarConexionesMuertas: " + error.Message());
        if (remove->Transaction()->Active()) remove->Transaction()->Rollback();
    }
}

void TDM::ProtocolizarYAplicarMenus() {
    QWidget* ventana = dmPrincipal_->VentanaPrincipal();
    registroForms_ = std::make_unique<TZorRegistroForms>(*sesion_, codAplicacion_,
                                                         dmPrincipal_->Entorno().AppVersion, ventana);
    if (ventana != nullptr) registroForms_->ProtocolizarFormulario(ventana);
    menus_ = std::make_unique<TZorAppMenus>(*sesion_);
    menus_->OnComando = [this](QObject* sender, const std::string& text) { EjecutarComando(sender, text); };
    menus_->AsignarShortCuts = true;
    // The model keeps the applied menu under the window's name, where the
    // window's key handling finds it.
    if (ventana != nullptr) AplicarMenusForm(menus_.get(), ventana);
}

void TDM::EmpezarAEscuchar(int boundSocket) {
    Trace(tlTrace, "...empezar a escuchar por mensajes UDP en el puerto " + std::to_string(puerto_) + "...");
    if (boundSocket < 0) {
        // No listener on -1: its bind would only fail.
        const std::string text = "No hay ningún puerto UDP libre para recibir los avisos de otros "
                                 "programas: esta ventana no se refrescará sola.";
        Trace(tlError, text);
        dmPrincipal_->MostrarMensaje(text);
        return;
    }
    listener_ = TZorvoUDPListener::CreateOnSocket(
        boundSocket, puerto_, executor_,
        [this](TZorvoUDPListener&) {
            if (!destroying_) ListenerDestruido();
        },
        [this] { ComandoUDPRecibido(); }, kMaxComandos);
}

void TDM::ListenerDestruido() {
    const std::string text = "El receptor de avisos UDP del puerto " + std::to_string(puerto_) +
                             " ha terminado: esta ventana no se refrescará sola.";
    Trace(tlError, text);
    dmPrincipal_->MostrarMensaje(text);
    // Posted from the listener's own end; it is freed once this returns.
    QMetaObject::invokeMethod(this, [this] { listener_.reset(); }, Qt::QueuedConnection);
}

void TDM::ComandoUDPRecibido() {
    if (!listener_) return;
    for (const TZorvoCommand& command : listener_->TakeCommands()) EjecutarComandoUDP(command);
}

void TDM::EjecutarComandoUDP(const TZorvoCommand& command) {
    // Whatever another program sent, its control bytes must not make the trace binary.
    ZTRACE(tlTrace, "+++ UDP-Mensaje: '" + EscapeControlBytes(command.Text) + "'");
    if (command.Name == kRefresco && !command.Params.Empty()) {
        if (command.Params[0] == kTablaIgnorada) return;
        // Every parameter on a line of its own, each ended by CR LF.
        std::string rest;
        for (int i = 1; i < command.Params.Count(); ++i) rest += command.Params[i] + "\r\n";
        dmPrincipal_->AvisarRefresco(command.Params[0], rest);
        return;
    }
    // The listener has already read the datagram in the program's encoding.
    MostrarMensajeUDP(this, empresaNombreCorto_, command.Text);
}

void TDM::MostrarMensajeUDP(QObject*, const std::string& company, const std::string& text) {
    const std::size_t colon = text.find(':');
    // A command of two or three letters with parameters is not a message.
    if (colon == 2 || colon == 3) return;
    std::string shown = text;
    if (company.find_first_not_of(' ') != std::string::npos)
        shown = "*** " + company + " ***\r\n" + text;
    dmPrincipal_->MostrarMensaje(shown);
}

void TDM::DataModuleDestroy() {
    Trace(tlTrace, "TDM.DataModulDestroy(" + dbConnectionString_ + ")...");
    destroying_ = true;
    // Joined before anything it could reach is freed.
    listener_.reset();
    if (GetConectado()) {
        BorrarFilaConexion();
    }
    menus_.reset();
    registroForms_.reset();
    sesion_.reset();
    Trace(tlTrace, "...TDM.DataModulDestroy(" + dbConnectionString_ + ")");
}

}  // namespace zor
