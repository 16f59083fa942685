#pragma once
// The application's configuration: the root option object of the options
// file ("CONFIG"), one section per element, and the migration of the older
// certificate settings done after loading.

#include <cstdint>
#include <string>

#include "foundation/trace.h"
#include "foundation/zorcert.h"
#include "foundation/zorinstalaciones.h"
#include "foundation/zoroption.h"

namespace zor {

class TZorAppOptInstalacion : public TZorOption {
public:
    ZOR_OPTION_CLASS
    std::string FechaInstalacion;
    std::string CarpetaFicheros;
    std::string FicherosCopiar;

    // The Instalaciones option: its text form parsed into, and rendered from,
    // the installation list.
    virtual void SetInstalaciones(const std::string& text);
    virtual std::string GetInstalaciones();
    TZorInstalaciones& Instalaciones() { return instalaciones_; }

protected:
    TZorAppOptInstalacion() = default;

private:
    TZorInstalaciones instalaciones_;
};

class TZorAppOptBaseDeDatos : public TZorOption {
public:
    ZOR_OPTION_CLASS
    std::string ClaveInstalacion;  // the installation in use
    std::string Conexion;
    std::string Usuario;
    std::string Grupo;  // role
    std::string Contrasena;
    bool MostrarLogin = false;
    // The older certificate settings, moved to CERT when loading.
    std::string CertNombre;
    bool CertConSello = false;
    std::string CertNombreFichero;
    std::string CertContrasena;

    int32_t MaxRegistros() const { return maxRegistros_; }
    // Below 1 or above 10000 stores 1000.
    virtual void SetMaxRegistros(int32_t value);

protected:
    TZorAppOptBaseDeDatos() = default;

private:
    int32_t maxRegistros_ = 0;
};

class TZorAppOptCert : public TZorOption {
public:
    ZOR_OPTION_CLASS
    std::string AutCertAlias;  // name in the certificate store
    bool AutCertConSello = false;
    std::string AutCertNombreFichero;
    std::string AutCertContrasena;
    std::string AutCertParams;  // name=value lines; "\n" between them in the file
    std::string FirmaCertAlias;
    bool FirmaCertConSello = false;
    std::string FirmaCertNombreFichero;
    std::string FirmaCertContrasena;
    std::string FirmaCertParams;

    std::string BeforeLoadProp(const std::string& name, const std::string& value) override;
    std::string BeforeSaveProp(const std::string& name, const std::string& value) override;

    // The section's own certificates, refilled from the options; the
    // section keeps them.
    TZorCert& GetAutCert();
    TZorCert& GetFirmaCert();

protected:
    TZorAppOptCert() = default;

private:
    TZorCert autCert_;
    TZorCert firmaCert_;
};

class TZorAppOptAutoStart : public TZorOption {
public:
    ZOR_OPTION_CLASS
    std::string Formulario;  // the form opened at start

protected:
    TZorAppOptAutoStart() = default;
};

class TZorAppOptDebug : public TZorOption {
public:
    ZOR_OPTION_CLASS
    TTraceLevel NivelDebug = tlIgnore;  // written in English, read in English or Spanish
    bool Desarrollando = false;
    bool ProtocolarComponentes = false;
    bool ImprimirEnPantalla = false;

    const std::string& EMailDirPorDefecto() const { return eMailDirPorDefecto_; }
    // A new value is also set as the variable "EMAIL_DIR_POR_DEFECTO".
    virtual void SetEMailDirPorDefecto(const std::string& value);

    std::string BeforeLoadProp(const std::string& name, const std::string& value) override;
    std::string BeforeSaveProp(const std::string& name, const std::string& value) override;

protected:
    TZorAppOptDebug() = default;

private:
    std::string eMailDirPorDefecto_;
};

class TZorAppOptInterfaz : public TZorOption {
public:
    ZOR_OPTION_CLASS
    bool EulaAceptada = false;
    bool IgnorarMayusMinus = false;

    virtual std::string GetEntorno() { return entorno_; }
    void SetEntorno(const std::string& value) { entorno_ = value; }

protected:
    TZorAppOptInterfaz() = default;

private:
    std::string entorno_;
};

class TZorAppOptEMail : public TZorOption {
public:
    ZOR_OPTION_CLASS
    std::string ServidorSMTP;
    std::string From;
    std::string ToError;
    std::string ToMRU;
    std::string CcMRU;
    std::string BccMRU;
    std::string AsuntoMRU;

protected:
    TZorAppOptEMail() = default;
};

class TZorAppOptCarpeta : public TZorOption {
public:
    ZOR_OPTION_CLASS
    std::string AccesoExcel;  // the spreadsheet program

    // The export folder; an empty one first becomes the user's profile folder.
    std::string GetExport();
    void SetExport(const std::string& value) { export_ = value; }
    // The signing tool's command-line launcher; an empty one is first looked
    // for on the PATH.
    virtual std::string GetAutoFirma();
    virtual void SetAutoFirma(const std::string& value);
    virtual std::string GetAutoFirmaParams() { return autoFirmaParams_; }
    void SetAutoFirmaParams(const std::string& value) { autoFirmaParams_ = value; }

protected:
    TZorAppOptCarpeta() = default;

private:
    std::string export_;
    std::string autoFirma_;
    std::string autoFirmaParams_;
};

class TZorAppOptServicio : public TZorOption {
public:
    ZOR_OPTION_CLASS
    std::string IP;
    uint16_t Puerto = 0;  // a port: 0 to 65535
    int32_t DelaySecs = 0;

protected:
    TZorAppOptServicio() = default;
};

class TZorAppOpt : public TZorOption {
public:
    ZOR_OPTION_CLASS
    // After the load, the older certificate settings of BASE_DE_DATOS fill
    // an empty CERT.
    void LoadXML(const std::string& fileName) override;

    TZorAppOptInstalacion& INSTALACION() const {
        return SectionAs<TZorAppOptInstalacion>("INSTALACION");
    }
    TZorAppOptBaseDeDatos& BASE_DE_DATOS() const {
        return SectionAs<TZorAppOptBaseDeDatos>("BASE_DE_DATOS");
    }
    TZorAppOptCert& CERT() const { return SectionAs<TZorAppOptCert>("CERT"); }
    TZorAppOptAutoStart& AUTOSTART() const { return SectionAs<TZorAppOptAutoStart>("AUTOSTART"); }
    TZorAppOptDebug& DEBUG() const { return SectionAs<TZorAppOptDebug>("DEBUG"); }
    TZorAppOptInterfaz& INTERFAZ() const { return SectionAs<TZorAppOptInterfaz>("INTERFAZ"); }
    TZorAppOptEMail& EMAIL() const { return SectionAs<TZorAppOptEMail>("EMAIL"); }
    TZorAppOptCarpeta& CARPETA() const { return SectionAs<TZorAppOptCarpeta>("CARPETA"); }
    TZorAppOptServicio& SERVICIO() const { return SectionAs<TZorAppOptServicio>("SERVICIO"); }

protected:
    TZorAppOpt() = default;
};

}  // namespace zor
