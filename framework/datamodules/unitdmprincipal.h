#pragma once
// TDMPrincipal, the one application-wide module. Its creation logs in to
// every connection the options list and makes one database module (TDM)
// for each, installs the exception handler and the idle work, and makes the
// first module current. It then serves the current module, the test mode,
// the working date, the notices to every form and the export file names.
//
// Made in two steps (CrearDMPrincipal): the constructor only stores its
// arguments; DataModuleCreate runs the creation.

#include <QObject>
#include <QTranslator>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/accionesgenericas.h"
#include "framework/datamodules/entornodm.h"
#include "framework/datamodules/unitdm.h"
#include "platform/core/datetime.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/idlehook.h"

class QWidget;

namespace zor {

class DataSet;
class DataSource;
class Field;
class TZorActions;

class TDMPrincipal : public QObject, public IAccionesGenericas {
public:
    // Makes a database module, not yet created, for the owner: the class of
    // the modules (TDM, or the application's subclass).
    using TClaseDM = std::function<TDM*(TDMPrincipal& owner)>;
    // The login of one connection: true when a connection with the values
    // (which the dialog may change) succeeded, false when cancelled.
    // soloLectura: bits 2 user, 4 role, 8 password shown read-only.
    using TAbrirBD = std::function<bool(std::string& conexion, std::string& usuario,
                                        std::string& grupo, std::string& contrasena,
                                        bool forzarDialogo, int soloLectura)>;
    using TMostrarMensaje = std::function<void(const std::string& text)>;

    static constexpr const char* kAvisoVariasInstalaciones =
        "Error interno - varias instalaciones. Avise a Zorvo. Puede seguir trabajando.";

    // clase empty: TDM. abrirBD empty: the login without dialog (complete
    // credentials that connect, else cancelled).
    TDMPrincipal(TEntornoDM entorno, TClaseDM clase = {}, TAbrirBD abrirBD = {},
                 QObject* owner = nullptr);
    // Removes the idle work and the exception handler, then frees the
    // database modules in list order, each joining its listener.
    ~TDMPrincipal() override;

    virtual void DataModuleCreate();

    // The generic actions (zoractions.h): the list the forms' key handler
    // reads, the run of one by name, and the QActions for menus.
    const std::vector<ZorAction>& ZorActions() const override;
    bool EjecutarAccion(const std::string& name) override;
    TZorActions& Acciones() const { return *acciones_; }

    // The main window: it gets the current module and renews its caption
    // when idle. Not owned.
    void SetVentanaPrincipal(QWidget* ventana) { ventanaPrincipal_ = ventana; }
    QWidget* VentanaPrincipal() const { return ventanaPrincipal_; }
    // Where received texts are shown (the messages window of the main
    // window); empty: traced.
    void SetMostrarMensaje(TMostrarMensaje mostrar) { mostrarMensaje_ = std::move(mostrar); }
    void MostrarMensaje(const std::string& text) const;

    const TEntornoDM& Entorno() const { return entorno_; }
    TZorAppOpt& Opciones() const { return *entorno_.Opciones; }
    const std::string& CodAplicacion() const { return codAplicacion_; }
    const std::string& NombrePC() const { return nombrePC_; }
    const std::string& UsuarioPC() const { return usuarioPC_; }

    // The modules made, in the order of the connection list.
    int CountDM() const { return static_cast<int>(listaDM_.size()); }
    TDM* DM(int index) const;
    // The connection text of the module at index and its company short name.
    const std::string& ConexionDM(int index) const { return listaDM_.at(index).conexion; }
    const std::string& EmpresaDM(int index) const { return listaDM_.at(index).empresa; }
    int IdxDMActual() const { return idxDMActual_; }

    // Lookups of what the user is working in.
    // The data source of the focused control, when it is data-aware.
    virtual DataSource* GetDataSourceActivo();
    // Whether the source has a dataset and it is open.
    virtual bool DataSetActivo(const DataSource* source);
    // The framework form the user works in besides the main window (there
    // are no MDI children); null when that is the main window or none.
    virtual QWidget* GetFormHijaActiva();
    virtual QWidget* GetFormActivo();
    // The active form's focused widget, as Qt has it.
    virtual QWidget* GetControlActivo();
    // The focused control as the user-interface routines resolve it (a
    // grid for its in-place editor, a page control's page...).
    virtual QWidget* GetControlFoco();
    Field* GetCampoFoco();

    virtual std::string GetConnectionStr();
    virtual void SetFechaTrabajo(TDateTime fecha) { fechaTrabajo_ = fecha; }
    // The stored date, or today without time when none is stored.
    virtual TDateTime GetFechaTrabajo();
    bool ModoPrueba() const { return modoPrueba_; }
    virtual void SetModoPrueba(bool value);
    virtual TDM* GetDMActual();
    virtual void SetIdxDMActual(int index);
    // Calls Notificacion of every framework form bound to a module.
    virtual void NotificarForms(std::uint8_t code, void* data);
    // Posts the refresh notice (table + CR LF + text) to every form bound to
    // a module.
    virtual void AvisarRefresco(const std::string& table, const std::string& text);

    // The application's exception handler: the message translated by the
    // current module's connection, the cursor restored, the error dialog.
    // A lost connection (told by the server's codes) asks whether to
    // connect again (MostrarConexionPerdida); another user's lock says so in
    // Spanish before the server's text.
    void MostrarExcepcion(std::exception_ptr exception);
    // The idle work: the active form's and the main window's captions.
    void AppIdle();
    // Marks the idle work due (the active form or its data changed).
    void MarcarIdle();
    // The base name of an export file of the dataset: the export folder and
    // a name from its title, table or form caption, folded to ASCII.
    std::string NombreFicheroExportacion(const DataSet* dataset);

private:
    // The connection with the database was lost: says so and offers to
    // reconnect the current module (TDM::Reconectar).
    void MostrarConexionPerdida(const std::string& text);
    struct EntradaDM {
        std::string conexion;
        std::string empresa;
        std::unique_ptr<TDM> modulo;
    };

    void CargarTraducciones();
    void ConectarTodas();
    void CrearModulo(const std::string& conexion);
    void PonerVariablesGlobales();

    TEntornoDM entorno_;
    TClaseDM claseDM_;
    TAbrirBD abrirBD_;
    TMostrarMensaje mostrarMensaje_;
    QWidget* ventanaPrincipal_ = nullptr;
    std::string codAplicacion_, nombrePC_, usuarioPC_;
    std::vector<EntradaDM> listaDM_;
    int idxDMActual_ = -1;
    bool modoPrueba_ = false;
    TDateTime fechaTrabajo_ = 0;
    std::unique_ptr<QTranslator> traductor_;
    std::unique_ptr<widgets::IdleHook> idle_;
    TZorActions* acciones_;  // a child QObject
    std::vector<QMetaObject::Connection> conexionesIdle_;
    bool sinkInstalled_ = false;
    widgets::ExceptionSink previousSink_;
    // A lost connection or a held row was told during the user action now
    // running.
    bool falloAvisado_ = false;
    // The user answered no to reconnecting (or the reconnection failed):
    // until a reconnection, only a user action asks again.
    bool reconexionRechazada_ = false;
};

// Makes the main module of class T and runs its creation; a failure frees
// the half-made module (and the database modules it made) and passes on.
template <class T = TDMPrincipal, class... Args>
std::unique_ptr<T> CrearDMPrincipal(Args&&... args) {
    std::unique_ptr<T> module(new T(std::forward<Args>(args)...));
    module->DataModuleCreate();
    return module;
}

// The forms of the screen that work on a module (the framework's forms
// bound to a data module), in screen order.
std::vector<QWidget*> FormsConDataModule();

}  // namespace zor
