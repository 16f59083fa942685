#pragma once
// TDM, the module of one company database. The main module makes one per
// logged-in connection: DataModuleCreate connects, chooses the UDP port,
// makes sure the user exists, registers user and connection, reads the
// company data and the database version and starts the UDP listener. While
// it lives it executes the UDP commands other processes send (table
// refresh notices, messages) on the GUI thread, and the menu commands of
// the forms bound to it. It owns the form registration and the command and
// menu model of its database.
//
// The module is made in two steps, like the forms: the constructor only
// links it to its owner, and the owner runs DataModuleCreate, so that the
// steps reach the overrides of an application's subclass. Its destruction
// stops and joins the listener before anything else is freed.

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/zordb.h"
#include "foundation/zorcert.h"
#include "foundation/zorudplistener.h"
#include "framework/commands/protocolizarformulario.h"
#include "framework/commands/zorappmenus.h"
#include "framework/datamodules/qtguiexecutor.h"
#include "platform/core/stringlist.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/widgets/oneshottimer.h"

namespace zor {

class TDMPrincipal;
class TZorFormBase;

class TDM : public QObject {
public:
    // Values written to TPV_DATOS_CONEXION.SIMULACION.
    static constexpr int kSimulacionNormal = 1;
    static constexpr int kSimulacionPrueba = 3;

    // How often, in ms, the idle transactions of the connection are ended or
    // renewed (renovartransacciones.h). Shortened by tests.
    static int IntervaloRenovarTransacciones;

    explicit TDM(QObject* owner);
    // DataModuleDestroy: the listener is stopped and joined first, then the
    // connection row deleted and the connection closed. Errors are traced
    // and handed to the exception sink, never raised.
    ~TDM() override;

    // The creation steps; any failure leaves the module half made and
    // passes on (its owner then destroys it).
    virtual void DataModuleCreate();

    // Runs a command text of the menu model for the form the sender belongs
    // to: clicks a component of an open form, or opens a form (the class
    // the menus name for its code, or the generic forms) with the command's
    // parameters. A class the form factory lacks raises EClassNotFound.
    virtual void EjecutarComando(QObject* sender, const std::string& text);
    // Writes the value to the connection row unless it is already the one
    // written.
    virtual void SetSimulacion(int value);
    virtual void SetConectado(bool value);
    virtual bool GetConectado() const;
    // After the connection with the database was lost: once the database
    // answers again with the module's credentials, the dead attachment is
    // let go, a new one is made and registered, and the forms bound to the
    // module open their datasets again on their records, an edit or insert
    // in progress coming back with what was typed. When the database does
    // not answer, the failure passes on and nothing is touched.
    void Reconectar();
    // Shows a received text in the messages window with the company banner;
    // a command with parameters ("XX:..." or "XXX:...") shows nothing.
    virtual void MostrarMensajeUDP(QObject* sender, const std::string& company,
                                   const std::string& text);
    // "" for both certificates, "AUT" or "FIRMA" for one.
    void CargarCertificados(const std::string& which);

    TDMPrincipal* DMPrincipal() const { return dmPrincipal_; }
    TZorDB* Sesion() const { return sesion_.get(); }
    // The command and menu model of the database; null before step 19.
    TZorAppMenus* Menus() const { return menus_.get(); }
    // The registration of forms in the form tables; null before step 18.
    TZorRegistroForms* RegistroForms() const { return registroForms_.get(); }
    FbDatabase& IBDBProd() { return ibdbProd_; }
    FbTransaction& IBTrProdRO() { return ibTrProdRO_; }
    FbTransaction& IBTrProdRW() { return ibTrProdRW_; }
    // Name=value copies of the module's texts, sorted, any case.
    const StringList& Valores() const { return valores_; }

    const std::string& DBConnectionString() const { return dbConnectionString_; }
    const std::string& DBUserName() const { return dbUserName_; }
    const std::string& DBRoleName() const { return dbRoleName_; }
    const std::string& DBPassword() const { return dbPassword_; }
    const std::string& CodAplicacion() const { return codAplicacion_; }
    int Puerto() const { return puerto_; }
    int64_t IdConexion() const { return idConexion_; }
    const std::string& EmpresaNombre() const { return empresaNombre_; }
    const std::string& EmpresaNombreCorto() const { return empresaNombreCorto_; }
    const std::string& EmpresaCifNif() const { return empresaCifNif_; }
    const std::string& EmpresaTel() const { return empresaTel_; }
    const std::string& EmpresaEmail() const { return empresaEmail_; }
    const std::string& EmpresaCodDivisa() const { return empresaCodDivisa_; }
    const std::string& ClaveInstalacion() const { return claveInstalacion_; }
    const std::string& ClaveInstalacionGrupo() const { return claveInstalacionGrupo_; }
    int VersionBD() const { return versionBD_; }
    TDateTime FechaServidor() const { return fechaServidor_; }
    int Simulacion() const { return simulacion_; }
    // Null when no port was free, or after the listener ended.
    TZorvoUDPListener* Listener() const { return listener_.get(); }
    const TZorCert& CertAut() const { return certAut_; }
    const TZorCert& CertFirma() const { return certFirma_; }

protected:
    // Run on the GUI thread each time the listener has queued commands.
    virtual void ComandoUDPRecibido();
    // The listener ended by itself: no command will come any more.
    virtual void ListenerDestruido();

private:
    void SetValor(const std::string& name, const std::string& value);
    // Chooses the first free port after the first row, keeping it bound;
    // returns the bound socket or -1.
    int ElegirPuerto();
    void LeerCodAplicacion();
    void AsegurarUsuario();
    void RegistrarUsuarioYConexion();
    void LeerEmpresa();
    void LeerVersion();
    void ProtocolizarYAplicarMenus();
    void EmpezarAEscuchar(int boundSocket);
    void PulsarComponente(const std::string& formCode, const std::string& compName);
    void EjecutarComandoUDP(const TZorvoCommand& command);
    void BorrarFilaConexion();
    // Removes the connection rows of attachments that no longer exist.
    void BorrarConexionesMuertas();
    void DataModuleDestroy();

    TDMPrincipal* dmPrincipal_ = nullptr;
    StringList valores_;
    std::string dbConnectionString_, dbUserName_, dbRoleName_, dbPassword_;
    std::string codAplicacion_;
    int puerto_ = -1;
    int64_t idConexion_ = -1;
    std::string empresaNombre_, empresaNombreCorto_, empresaCifNif_, empresaTel_, empresaEmail_,
        empresaCodDivisa_, claveInstalacion_, claveInstalacionGrupo_;
    int versionBD_ = -1;
    TDateTime fechaServidor_ = 0;
    int simulacion_ = 0;
    TZorCert certAut_, certFirma_;

    // Declared before the session, which closes them in its destructor.
    FbDatabase ibdbProd_;
    FbTransaction ibTrProdRO_;
    FbTransaction ibTrProdRW_;
    std::unique_ptr<TZorDB> sesion_;
    // Both work on the session: freed before it.
    std::unique_ptr<TZorRegistroForms> registroForms_;
    std::unique_ptr<TZorAppMenus> menus_;

    QtGuiExecutor executor_{this};
    std::unique_ptr<TZorvoUDPListener> listener_;
    std::unique_ptr<widgets::OneShotTimer> timRenovar_;
    bool destroying_ = false;
};

}  // namespace zor
