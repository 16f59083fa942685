/*
 * Runs the program's start-up up to the first database login, without a window. Iniciar calls the
 * private steps in a fixed order, each leaving its result in members the next ones read: folders,
 * start options, the selected installation with its own options file and trace, and last the lock
 * check and login. Questions for the user go through virtual hooks. The Modified flag of prgOpt_
 * decides whether options are written, by Iniciar before the overlay is applied and by the
 * destructor for later changes.
 */
#include "framework/shell/unitinitappbase.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "database/zoraccessservice.h"
#include "database/zorcreatedb.h"
#include "database/zordbidentifiers.h"
#include "foundation/zorbaseutils.h"
#include "framework/shell/logininterrumpido.h"
#include "framework/shell/optionsoverlay.h"
#include "framework/shell/shellfolders.h"
#include "framework/shell/uniqueinstanceraw.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace zor {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBackupPattern = ".old%";
constexpr int kTraceBackups = 10;
constexpr const char* kNoCompany =
    "Error de instalación: No se ha definido ninguna empresa en el fichero de configuración.";
constexpr const char* kNoEntry =
    "Error interno: No existe ninguna entrada en FPrgOpt.INSTALACION para la clave ";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Empty stays empty, so callers can still tell an unset folder from a set one; "/opt/demo" becomes
// "/opt/demo/" and a closing slash is not doubled.
std::string WithSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

bool FileExists(const std::string& name) {
    std::error_code error;
    return !name.empty() && fs::is_regular_file(name, error);
}

// An options file is missing only when nothing has its name: a folder in its
// place is read, and the read says why it cannot be.
bool OptionsPresent(const std::string& name) {
    std::error_code error;
    return !name.empty() && fs::exists(name, error);
}

// The start-up's login may change the first connection; the others stay.
std::string WithFirstConnection(const std::string& conexion, const std::string& first) {
    // With "a;b;c" and a new first "x", the text from the first ";" on is kept, giving "x;b;c"; a
    // lone "a" becomes "x".
    const std::string::size_type end = conexion.find(';');
    return end == std::string::npos ? first : first + conexion.substr(end);
}

TraceSettings TraceOn(TTraceLevel level, const std::string& fileName, bool continueSameDay) {
    TraceSettings settings;
    settings.Level = level;
    settings.FileName = fileName;
    settings.BackupPattern = kBackupPattern;
    settings.Keep = kTraceBackups;
    settings.ContinueSameDay = continueSameDay;
    return settings;
}

std::vector<fs::path> OldOptionsFiles(const std::string& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) &&
            Utf8LowerCase(entry.path().extension().string()) == ".xml")
            files.push_back(entry.path());
    }
    // Directory order differs from one file system to another.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::string BuiltInDatabaseFileName() {
    return Utf8LowerCase(std::string(kInstallationFilePrefix) + kBuiltInInstallationKey) + ".fdb";
}

TInitAppBase::TInitAppBase(InitAppParams params, StartupPlatform platform)
    : params_(std::move(params)), platform_(std::move(platform)) {}

// prgOpt_ is null when Iniciar failed before making the options, and iniFileName_ is empty until
// an installation is selected; in both cases nothing is saved.
TInitAppBase::~TInitAppBase() {
    if (!prgOpt_) return;
    if (prgOpt_->Modified() && !iniFileName_.empty()) {
        // An exception leaving a destructor would end the process, so a failed save is only
        // logged.
        try {
            if (overlay_)
                overlay_->WithoutOverlay(*prgOpt_)->Save(iniFileName_);
            else
                prgOpt_->Save(iniFileName_);
        } catch (const std::exception& error) {
            LogException(error);
        }
    }
    // The options object would otherwise write itself to every file it read.
    prgOpt_->SetModified(false);
    prgOpt_->LoadedFiles.Clear();
}

void TInitAppBase::Iniciar() {
    FijarCarpetas();
    commandLine_ = ReadStartupCommandLine(platform_.Arguments, carpetaActual_);
    lineaComando_ += commandLine_.LineaComando;
    claveInstalacion_ = commandLine_.ClaveInstalacion;

    // The start options file is the one named on the command line, else the system folder's, else
    // the program folder's. For a program "demo" the last two are "demo.xml"; the last is taken
    // without testing that it exists.
    const std::string defaultName = fs::path(nombrePrograma_).stem().string() + ".xml";
    if (!commandLine_.IniFileNameIni.empty()) {
        iniFileNameIni_ = commandLine_.IniFileNameIni;
    } else if (OptionsPresent(carpetaConfigSys_ + defaultName)) {
        iniFileNameIni_ = carpetaConfigSys_ + defaultName;
    } else {
        iniFileNameIni_ = carpetaPrograma_ + defaultName;
    }

    traceFileName_ = carpetaConfigUsr_ + fs::path(nombrePrograma_).stem().string() + ".log";
    // A level on the command line starts tracing before the options are read; otherwise tracing
    // waits for MoverTrazaAInstalacion, which knows the options' level.
    if (commandLine_.NivelTraceInicio != tlNone)
        InitTrace(TraceOn(commandLine_.NivelTraceInicio, traceFileName_, false));

    // PrgOpt() casts to TZorAppOpt without a check, so any other class must be refused before the
    // root object is made.
    if (!params_.ClaseOpciones->InheritsFrom(TZorAppOpt::StaticClass()))
        throw Exception("Error interno: la clase de opciones " + params_.ClaseOpciones->name +
                        " no hereda de TZorAppOpt");
    prgOpt_ = TZorOption::CreateRoot(*params_.ClaseOpciones, "CONFIG", params_.NombreApp,
                                     params_.ClaseRequerida, params_.SXFExt);
    LeerOpcionesIniciales();
    SeleccionarInstalacionConfigurada();
    if (commandLine_.EscribirPatron) EscribirFicheroPatron();
    MoverTrazaAInstalacion();
    ComprobarAccesoYLogin();
    if (otraInstancia_) return;

    // Saved before the overlay is applied, so the overlay's values stay out of the installation's
    // file; clearing the flag leaves the destructor only changes made after this point.
    if (prgOpt_->Modified()) {
        prgOpt_->Save(iniFileName_);
        prgOpt_->SetModified(false);
    }
    if (FileExists(commandLine_.SXFFileName))
        overlay_ = std::make_unique<OptionsOverlay>(*prgOpt_, commandLine_.SXFFileName);
    if (!carpetaInstal_.empty()) {
        if (FileExists(carpetaInstal_ + "EULA.txt")) eulaFileName_ = carpetaInstal_ + "EULA.txt";
        if (FileExists(carpetaInstal_ + "README.txt"))
            readmeFileName_ = carpetaInstal_ + "README.txt";
    }
    TrazarResumen();
}

void TInitAppBase::FijarCarpetas() {
    std::error_code error;
    fs::path executable = fs::weakly_canonical(platform_.ExecutablePath, error);
    if (error) executable = platform_.ExecutablePath;
    appVersion_ = GetFileVers(executable.string());
    carpetaPrograma_ = WithSlash(executable.parent_path().string());
    nombrePrograma_ = executable.filename().string();
    lineaComando_ = carpetaPrograma_ + nombrePrograma_;
    // The folders take their name from the executable, not from the title: a NombreApp given in
    // the parameters does not move them.
    const std::string appName = executable.stem().string();
    if (params_.NombreApp.empty()) params_.NombreApp = appName;

    carpetaActual_ = WithSlash(platform_.CurrentFolder);
    carpetaPersonal_ = WithSlash(platform_.HomeFolder);
    carpetaConfigSys_ = WithSlash(platform_.SystemConfigFolder) + appName + "/";
    carpetaConfigUsr_ = WithSlash(platform_.UserDataFolder) + appName + "/";
    CreatePrivateFolder(carpetaConfigUsr_);
}

void TInitAppBase::LeerOpcionesIniciales() {
    if (!OptionsPresent(iniFileNameIni_)) {
        Trace(tlTrace, "NO EXISTE EL FICHERO DE CONFIGURACIÓN " + Quoted(iniFileNameIni_) + ".");
        return;
    }
    Trace(tlTrace, "Leer fichero de configuración " + Quoted(iniFileNameIni_) + ".");
    prgOpt_->Load(iniFileNameIni_);
    carpetaInstal_ = WithSlash(PrgOpt().INSTALACION().CarpetaFicheros);
}

// Settles the installation key, trying in turn the command line, the stored key, the
// SeleccionarInstalacion hook and the built-in installation, then moves on to that installation's
// folder and options file. At the end the options hold the key and a connection for it.
void TInitAppBase::SeleccionarInstalacionConfigurada() {
    TZorAppOptInstalacion& instalacion = PrgOpt().INSTALACION();
    TZorAppOptBaseDeDatos& baseDeDatos = PrgOpt().BASE_DE_DATOS();
    TZorInstalaciones& entries = instalacion.Instalaciones();
    // The loads of this step must neither read nor replace the list.
    instalacion.Excluded = true;

    // Options with a connection but no installation list: the connection text becomes the list,
    // and the field is emptied so that it can be filled from the selected entry below.
    if (entries.Count() == 0 && !baseDeDatos.Conexion.empty()) {
        instalacion.SetInstalaciones(baseDeDatos.Conexion);
        baseDeDatos.Conexion.clear();
    }
    // A key from the command line that is not in the list is dropped and the next source is tried;
    // a stored key that is not there ends in the kNoEntry exception instead.
    if (!claveInstalacion_.empty() && entries.Find(claveInstalacion_) == nullptr)
        claveInstalacion_.clear();
    if (claveInstalacion_.empty()) claveInstalacion_ = baseDeDatos.ClaveInstalacion;
    if (claveInstalacion_.empty()) claveInstalacion_ = SeleccionarInstalacion();
    if (claveInstalacion_.empty()) {
        // The error needs both: the program running from the installation folder and an empty
        // list. Elsewhere, or with entries of which none was chosen, the built-in installation
        // replaces the list.
        if (SameFolder(carpetaInstal_, carpetaPrograma_) && entries.Count() == 0)
            throw Exception(kNoCompany);
        // A copy running outside its installation folder: the built-in
        // installation, its database in the per-installation folder.
        builtInDatabase_ = carpetaConfigUsr_ + kBuiltInInstallationKey + "/" + BuiltInDatabaseFileName();
        entries.Clear();
        TZorInstalacion& builtIn = entries.Add();
        builtIn.Codigo = kBuiltInInstallationKey;
        builtIn.BaseDeDatos = builtInDatabase_;
        builtIn.Empresa = kBuiltInCompany;
        claveInstalacion_ = kBuiltInInstallationKey;
    }
    const TZorInstalacion* entry = entries.Find(claveInstalacion_);
    if (entry == nullptr) throw Exception(kNoEntry + claveInstalacion_);
    const std::string rutaBaseDeDatos = entry->BaseDeDatos;

    // The general folder is kept for the search of old files; the per-installation folder is that
    // plus the key, as in "demo/" and "demo/INS/".
    carpetaConfigUsrOld_ = carpetaConfigUsr_;
    carpetaConfigUsr_ += claveInstalacion_ + "/";
    CreatePrivateFolder(carpetaConfigUsr_);
    iniFileName_ = carpetaConfigUsr_ + fs::path(iniFileNameIni_).filename().string();

    if (iniFileName_ != iniFileNameIni_) {
        if (!OptionsPresent(iniFileName_)) {
            prgOpt_->SetModified(true);
            Trace(tlTrace, "Ini-File " + Quoted(iniFileName_) +
                               " no existe. Buscar por configuraciones antiguas en " +
                               Quoted(carpetaConfigUsrOld_) + "...");
            BuscarConfiguracionesAntiguas(rutaBaseDeDatos);
            // Whatever connection the old files left is dropped, match or not, so that the
            // selected entry's database can go in below.
            baseDeDatos.Conexion.clear();
        }
        prgOpt_->Load(iniFileName_);
    }
    if (baseDeDatos.ClaveInstalacion != claveInstalacion_) {
        baseDeDatos.ClaveInstalacion = claveInstalacion_;
        prgOpt_->SetModified(true);
    }
    if (baseDeDatos.Conexion.empty()) {
        baseDeDatos.Conexion = rutaBaseDeDatos;
        prgOpt_->SetModified(true);
    }
    instalacion.Excluded = false;
}

// Older versions kept one options file per user, for whatever company the
// user last opened; the one that names this installation's database is
// taken over. The values of every file read stay.
void TInitAppBase::BuscarConfiguracionesAntiguas(const std::string& rutaBaseDeDatos) {
    // The files are loaded in name order into the same options object, so later values lie over
    // earlier ones. The search ends at the first file after which the connection list contains the
    // database path, be it as the first connection or a later one.
    for (const fs::path& file : OldOptionsFiles(carpetaConfigUsrOld_)) {
        prgOpt_->Load(file.string());
        if (PrgOpt().BASE_DE_DATOS().Conexion.find(rutaBaseDeDatos) != std::string::npos) {
            Trace(tlTrace, "Base de datos " + Quoted(rutaBaseDeDatos) +
                               " encontrado en el fichero de configuración antiguo " +
                               Quoted(file.string()) + ".");
            return;
        }
    }
}

void TInitAppBase::EscribirFicheroPatron() {
    const fs::path file(iniFileName_);
    const fs::path pattern =
        file.parent_path() / (file.stem().string() + "_patron" + file.extension().string());
    // SaveAll is switched back on both ways out, or the ordinary saves that follow would run in
    // the same mode.
    prgOpt_->SaveAll = true;
    try {
        prgOpt_->Save(pattern.string());
    } catch (...) {
        prgOpt_->SaveAll = false;
        throw;
    }
    prgOpt_->SaveAll = false;
}

// Switches from the early trace in the general user folder, if there is one, to the installation's
// trace file, and from the command line's level to the options'.
void TInitAppBase::MoverTrazaAInstalacion() {
    const std::string newName =
        carpetaConfigUsr_ + fs::path(nombrePrograma_).stem().string() + ".log";
    const TTraceLevel level = PrgOpt().DEBUG().NivelDebug;
    if (commandLine_.NivelTraceInicio != tlNone && FileExists(traceFileName_) &&
        traceFileName_ != newName) {
        // A rename on Linux replaces an existing target, so the previous log is rotated away
        // first.
        RotateFile(newName, kBackupPattern, kTraceBackups, false);
        std::error_code error;
        fs::rename(traceFileName_, newName, error);
        if (!error) {
            InitTrace(TraceOn(level, newName, true));
            Trace(tlTrace, "File renamed from " + Quoted(traceFileName_) + " to " + Quoted(newName) + ".");
        } else {
            Trace(tlWarning,
                  "Cannot rename file from " + Quoted(traceFileName_) + " to " + Quoted(newName) + ".");
        }
    } else {
        InitTrace(TraceOn(level, newName, true));
    }
    traceFileName_ = newName;
}

// No connection, another instance or a locked database end this step without an exception and
// leave dbConnected_ false, so callers must look at the flags; a refused login raises instead.
void TInitAppBase::ComprobarAccesoYLogin() {
    TZorAppOptBaseDeDatos& baseDeDatos = PrgOpt().BASE_DE_DATOS();
    const std::string conexion = ConexionInicial();
    if (conexion.empty()) return;

    // Only one process may open a database the embedded engine opens: a
    // second instance would fail its login before it ever reached the
    // single-instance check, so it asks first.
    if (SplitConnectionString(conexion).Local &&
        CheckSingleInstance(IdInstancia(), false, false)) {
        Trace(tlTrace, "Otra instancia del programa tiene abierta la base de datos " +
                           Quoted(conexion) + ": no se conecta.");
        otraInstancia_ = true;
        // The running instance owns the options files.
        prgOpt_->SetModified(false);
        return;
    }
    // Made only when the file is missing, so an existing database is left alone, and before TestDB
    // asks about it.
    if (conexion == builtInDatabase_ && !FileExists(conexion)) CrearBaseDeDatosIncorporada(conexion);

    const int locked = TestDB(conexion, "", "", platform_.AccessService);
    if (locked < 0) {
        Trace(tlWarning, locked == kDatabaseLocked ? "Base de datos bloqueada."
                                                   : "Base de datos bloqueada por mantenimiento.");
        return;
    }
    // The hook may change these copies; comparing them with the options afterwards tells whether
    // there is something new to save.
    std::string conexionLogin = conexion;
    std::string usuario = baseDeDatos.Usuario;
    std::string grupo = baseDeDatos.Grupo;
    std::string contrasena = baseDeDatos.Contrasena;
    // After a self-update the login is not forced, whatever the options or parameters say, so the
    // restarted program can go on with the stored credentials.
    const bool forzar = (baseDeDatos.MostrarLogin || params_.ForzarLogin) &&
                        !commandLine_.ArrancadoPorActualizacion;
    if (!PedirLogin(conexionLogin, usuario, grupo, contrasena, forzar)) {
        Trace(tlWarning, "No se puede conectar con la base de datos.");
        throw ELoginInterrumpido();
    }
    if (conexionLogin != conexion || usuario != baseDeDatos.Usuario ||
        grupo != baseDeDatos.Grupo || contrasena != baseDeDatos.Contrasena) {
        baseDeDatos.Conexion = WithFirstConnection(baseDeDatos.Conexion, conexionLogin);
        baseDeDatos.Usuario = usuario;
        baseDeDatos.Grupo = grupo;
        baseDeDatos.Contrasena = contrasena;
        prgOpt_->SetModified(true);
    }
    dbConnected_ = true;
}

// The built-in installation comes with its database: the schema and the
// demo company, made once, in the user's own folder.
void TInitAppBase::CrearBaseDeDatosIncorporada(const std::string& conexion) {
    const TZorAppOptBaseDeDatos& baseDeDatos = PrgOpt().BASE_DE_DATOS();
    // Firebird's SYSDBA stands in for an empty user in this call only; the options themselves stay
    // as they are.
    const DatabaseLogin login{baseDeDatos.Usuario.empty() ? "SYSDBA" : baseDeDatos.Usuario,
                              baseDeDatos.Contrasena};
    EnsureDefaultDatabase(fs::path(conexion), login);
    Trace(tlInfo, "Creada la base de datos de la instalación " + Quoted(conexion) + ".");
}

void TInitAppBase::TrazarResumen() {
    if (!platform_.Arguments.empty()) Trace(tlTrace, lineaComando_);
    const std::pair<const char*, const std::string*> lines[] = {
        {"NombreApp: ", &params_.NombreApp},
        {"AppVersion: ", &appVersion_},
        {"CarpetaPrograma: ", &carpetaPrograma_},
        {"NombrePrograma: ", &nombrePrograma_},
        {"CarpetaInstal: ", &carpetaInstal_},
        {"CarpetaActual: ", &carpetaActual_},
        {"CarpetaPersonal: ", &carpetaPersonal_},
        {"CarpetaConfigSys: ", &carpetaConfigSys_},
        {"CarpetaConfigUsr: ", &carpetaConfigUsr_},
        {"CarpetaInstal: ", &carpetaInstal_},
        {"TraceFileName: ", &traceFileName_},
        {"XMLFileNameIni: ", &iniFileNameIni_},
        {"XMLFileName: ", &iniFileName_},
        {"SXFFileName: ", &commandLine_.SXFFileName},
    };
    for (const auto& [label, value] : lines) Trace(tlTrace, label + *value);
}

std::string TInitAppBase::IdInstancia() const {
    return InstanceIdentifier(params_.NombreApp, platform_.UserDataFolder);
}

// From "a;b" this gives "a". Without a ";" find returns npos and substr takes the whole text; an
// empty option gives an empty text, which ends the access check early.
std::string TInitAppBase::ConexionInicial() const {
    const std::string& conexion = PrgOpt().BASE_DE_DATOS().Conexion;
    return conexion.substr(0, conexion.find(';'));
}

std::string TInitAppBase::SeleccionarInstalacion() {
    const TZorInstalaciones& entries = PrgOpt().INSTALACION().Instalaciones();
    return entries.Count() > 0 ? entries.Items(0).Codigo : std::string();
}

// Nothing connects here: true only says that the three texts are filled in, and the caller sets
// dbConnected_ on that. The group and the forced flag play no part.
bool TInitAppBase::PedirLogin(std::string& conexion, std::string& usuario, std::string&,
                              std::string& contrasena, bool) {
    return !conexion.empty() && !usuario.empty() && !contrasena.empty();
}

void TInitAppBase::MostrarError(const std::string& text) { throw Exception(text); }

}  // namespace zor
