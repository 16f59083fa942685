#pragma once
// The start-up object: brings the program from its command line to a
// logged-in database before any window exists. It fixes the folders, reads
// the command line and the options files, selects the installation, moves
// to the per-installation options file and trace, asks the access service
// whether the database is locked and logs in. The points where a user must
// be asked are virtual hooks, so that this class stays headless.
//
// Linux folders: the per-user folder is $XDG_DATA_HOME/<program>/ and the
// per-installation folder <that>/<key>/, both 0700; the system's start
// options live in the first $XDG_CONFIG_DIRS entry + "/<program>/". Folder
// texts end with "/".

#include <memory>
#include <string>

#include "foundation/trace.h"
#include "foundation/zorappopt.h"
#include "foundation/zoroption.h"
#include "framework/shell/startupcommandline.h"
#include "framework/shell/startupplatform.h"

namespace zor {

class OptionsOverlay;

// The installation used when none is configured: its key, and its database
// in the per-installation folder (kInstallationFilePrefix + key, lower case).
inline constexpr const char* kBuiltInInstallationKey = "INS";
inline constexpr const char* kBuiltInCompany = "Empresa";
std::string BuiltInDatabaseFileName();

struct InitAppParams {
    std::string CodApp;    // "PDF"
    std::string NombreApp;  // the application title; empty: the program's name
    std::string SXFExt;     // the overlay's extension, ".spx"
    const OptionClass* ClaseOpciones = &TZorAppOpt::StaticClass();
    const OptionClass* ClaseRequerida = &TZorAppOpt::StaticClass();
    bool ForzarLogin = false;
};

class TInitAppBase {
public:
    TInitAppBase(InitAppParams params, StartupPlatform platform);
    // Saves options changed during the run to IniFileName only: never to the
    // start options file, an old migrated file or the overlay.
    virtual ~TInitAppBase();
    TInitAppBase(const TInitAppBase&) = delete;
    TInitAppBase& operator=(const TInitAppBase&) = delete;

    // The whole start-up sequence; run once, by CreateInitApp. Raises
    // "Login interrumpido", the installation errors and the options model's.
    void Iniciar();

    // The self-update: true when an updated copy of the program was started
    // and this instance must end.
    bool Actualizar();

    // Another instance of the program was found before the start-up login
    // (an embedded database, which only one process may open): nothing was
    // logged in, and the program must end.
    bool OtraInstanciaFuncionando() const { return otraInstancia_; }

    const std::string& NombreEmpresa() const { return nombreEmpresa_; }
    const std::string& CodApp() const { return params_.CodApp; }
    const std::string& NombreApp() const { return params_.NombreApp; }
    // What the single-instance check knows the program by: the title within
    // the user's data folder.
    std::string IdInstancia() const;
    const std::string& AppVersion() const { return appVersion_; }
    const std::string& CarpetaPrograma() const { return carpetaPrograma_; }
    const std::string& NombrePrograma() const { return nombrePrograma_; }
    const std::string& LineaComando() const { return lineaComando_; }
    const std::string& CarpetaInstal() const { return carpetaInstal_; }
    const std::string& CarpetaActual() const { return carpetaActual_; }
    const std::string& CarpetaPersonal() const { return carpetaPersonal_; }
    const std::string& CarpetaConfigSys() const { return carpetaConfigSys_; }
    const std::string& CarpetaConfigUsr() const { return carpetaConfigUsr_; }
    const std::string& CarpetaConfigUsrOld() const { return carpetaConfigUsrOld_; }
    const std::string& TraceFileName() const { return traceFileName_; }
    const std::string& IniFileNameIni() const { return iniFileNameIni_; }
    const std::string& IniFileName() const { return iniFileName_; }
    const std::string& SXFExt() const { return params_.SXFExt; }
    const std::string& SXFFileName() const { return commandLine_.SXFFileName; }
    const std::string& ClaveInstalacion() const { return claveInstalacion_; }
    const std::string& EulaFileName() const { return eulaFileName_; }
    const std::string& ReadmeFileName() const { return readmeFileName_; }
    TZorAppOpt& PrgOpt() const { return static_cast<TZorAppOpt&>(*prgOpt_); }
    bool DBConnected() const { return dbConnected_; }
    void SetDBConnected(bool connected) { dbConnected_ = connected; }

protected:
    // The installation key when neither the command line nor the options
    // give one: the first entry's, or empty.
    virtual std::string SeleccionarInstalacion();
    // Credentials for the start-up login: true when connection, user and
    // password are all given (no dialog here).
    virtual bool PedirLogin(std::string& conexion, std::string& usuario, std::string& grupo,
                            std::string& contrasena, bool forzarDialogo);
    // A start-up error: raised.
    virtual void MostrarError(const std::string& text);

    // The first connection of the options' list: the one the start-up and
    // the self-update use (the main data module logs in to the others).
    std::string ConexionInicial() const;
    TTraceLevel NivelTraceInicio() const { return commandLine_.NivelTraceInicio; }
    bool ArrancadoPorActualizacion() const { return commandLine_.ArrancadoPorActualizacion; }
    const StartupPlatform& Platform() const { return platform_; }

private:
    void FijarCarpetas();
    void LeerOpcionesIniciales();
    void SeleccionarInstalacionConfigurada();
    void BuscarConfiguracionesAntiguas(const std::string& rutaBaseDeDatos);
    void EscribirFicheroPatron();
    void MoverTrazaAInstalacion();
    void ComprobarAccesoYLogin();
    void CrearBaseDeDatosIncorporada(const std::string& conexion);
    void TrazarResumen();

    InitAppParams params_;
    StartupPlatform platform_;
    StartupCommandLine commandLine_;
    OptionPtr<> prgOpt_;
    std::unique_ptr<OptionsOverlay> overlay_;
    std::string nombreEmpresa_;
    std::string appVersion_;
    std::string carpetaPrograma_;
    std::string nombrePrograma_;
    std::string lineaComando_;
    std::string carpetaInstal_;
    std::string carpetaActual_;
    std::string carpetaPersonal_;
    std::string carpetaConfigSys_;
    std::string carpetaConfigUsr_;
    std::string carpetaConfigUsrOld_;
    std::string traceFileName_;
    std::string iniFileNameIni_;
    std::string iniFileName_;
    std::string claveInstalacion_;
    std::string eulaFileName_;
    std::string readmeFileName_;
    std::string builtInDatabase_;  // set when the built-in installation is used
    bool dbConnected_ = false;
    bool otraInstancia_ = false;
};

// Makes the start-up object of class T and runs its sequence; a failure
// frees the half-built object and passes on.
template <class T>
std::unique_ptr<T> CreateInitApp(const InitAppParams& params, StartupPlatform platform) {
    std::unique_ptr<T> app(new T(params, std::move(platform)));
    app->Iniciar();
    return app;
}

}  // namespace zor
