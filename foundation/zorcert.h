#pragma once
// A client certificate description (TZorCert) that turns, on Prepare, into the
// certificate data a TLS layer takes: the PKCS#12 bytes of a certificate
// found by name in a certificate store, a certificate file, or bytes given as
// text. The store is an interface; the default reads a folder of PKCS#12
// files, the Linux stand-in for the Windows certificate store.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/stringlist.h"

namespace zor {

enum TZorCertStore { csAuto, csWindows, csMac, csMozilla, csDni, csFileP12, csFileP11 };

// What the TLS layer takes: a certificate file or PKCS#12 bytes.
struct TlsCertData {
    std::string FileName;
    std::string Bytes;
};

// Where certificates are looked up by name.
class CertStore {
public:
    virtual ~CertStore() = default;
    // The PKCS#12 bytes of the first certificate of the store whose friendly
    // name, or else whose simple name, contains name (case-sensitive); nullopt
    // when there is none. pin opens protected certificates; the bytes stay
    // protected by it, so the TLS layer opens them with the same PIN.
    virtual std::optional<std::string> FindPFX(const std::string& name, const std::string& store,
                                               const std::string& pin) = 0;
};

// A folder per store (folder/<store>/), holding *.p12 and *.pfx files opened
// with the PIN of the lookup, or the folder's password when it has none.
// The friendly name is the PKCS#12 friendlyName attribute, the simple name
// the subject's common name. Files are read in name order; one that cannot
// be opened is traced at tlWarning, by name, and passed over.
class PKCS12FolderStore : public CertStore {
public:
    explicit PKCS12FolderStore(std::string folder, std::string password = "");
    std::optional<std::string> FindPFX(const std::string& name, const std::string& store,
                                       const std::string& pin) override;

private:
    std::string folder_;
    std::string password_;
};

// A certificate alias written the old way, "FILTRO=<filter>" (any case), as
// the search parameters it stands for, "FILTER=<filter>"; nothing for any
// other alias.
std::optional<std::string> FilterAliasParams(std::string_view alias);

// The store the certificate routines use; by default a PKCS12FolderStore on
// $XDG_DATA_HOME/zorvo/certs (~/.local/share/zorvo/certs).
CertStore& CurrentCertStore();
void SetCertStore(std::unique_ptr<CertStore> store);

// The PKCS#12 bytes of the certificate named name; raises when the name is
// empty.
std::optional<std::string> GetCertificateByName(const std::string& name, const std::string& store,
                                                const std::string& pin = "");
// Puts the certificate's PKCS#12 bytes into data; raises when it is not found.
bool GetCertificatePFX(TlsCertData& data, const std::string& name, const std::string& store,
                       const std::string& pin = "");

class TZorCert {
public:
    TZorCert();
    TZorCert(std::string codigo, std::string nombre, std::string descripcion, std::string cert,
             bool sealed, std::string fileName, std::string password, TZorCertStore store,
             std::string aliasName, std::string_view params);
    virtual ~TZorCert() = default;
    TZorCert(const TZorCert& other) : TZorCert() { Assign(other); }
    TZorCert& operator=(const TZorCert& other) {
        if (this != &other) Assign(other);
        return *this;
    }

    std::string Codigo;
    std::string Nombre;
    std::string Descripcion;
    std::string Cert;  // certificate bytes given as text
    bool Sealed = false;
    std::string Password;
    TZorCertStore Store = csAuto;

    const std::string& FileName() const { return fileName_; }
    // Also chooses Store: csAuto for none, csFileP12 for ".p12"/".pfx" as
    // written (lower case), csFileP11 for any other extension.
    virtual void SetFileName(const std::string& fileName);
    const std::string& AliasName() const { return aliasName_; }
    // "FILTRO=" + text (any case) becomes the parameter FILTER=text and an
    // empty alias.
    virtual void SetAliasName(const std::string& aliasName);

    // name=value parameter lines. Every change marks the object unprepared.
    const StringList& Params() const { return params_; }
    void SetParams(const StringList& params);
    // Adds the lines of text (line feed, "," or ";" between them, quotes " or
    // '); a name already present gets its value replaced.
    void ParseParams(std::string_view text);

    virtual void Assign(const TZorCert& source);
    // Assign when source is given and not empty.
    virtual void AssignIfNotEmpty(const TZorCert* source);
    virtual void Clear();
    virtual void Unprepare() { prepared_ = false; }
    virtual bool IsEmpty() const;
    // Rebuilds the TLS data: the store's certificate named AliasName (opened
    // with the parameter PIN when there is one), else FileName, else the
    // bytes of Cert.
    virtual void Prepare();

    bool Prepared() const { return prepared_; }
    const TlsCertData& TlsData() const { return tlsData_; }
    const std::string& PFX() const { return pfx_; }

private:
    std::string fileName_;
    std::string aliasName_;
    StringList params_;
    std::string pfx_;
    TlsCertData tlsData_;
    bool prepared_ = false;
};

}  // namespace zor
