/*
 * Finds certificates by name in a folder of PKCS#12 files and turns a certificate's settings into
 * the data a TLS connection uses. For an alias, Prepare calls GetCertificatePFX, which goes
 * through GetCertificateByName to the current CertStore; the default PKCS12FolderStore opens each
 * candidate file and compares its names. That store sits in one slot for the whole process,
 * created on first use unless SetCertStore has filled it. Failures to find a certificate set errno
 * and then throw through RaiseLastWinError, so errno must be assigned before that call.
 */
#include "foundation/zorcert.h"

#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "foundation/trace.h"
#include "foundation/zorbaseutils.h"
#include "foundation/zortokens.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace zor {

namespace fs = std::filesystem;

namespace {

// An alias that starts with this prefix is no name but a filter; FilterAliasParams rewrites it
// with the parameter name below.
constexpr std::string_view kFilterPrefix = "FILTRO=";
constexpr std::string_view kFilterParam = "FILTER=";
// For PKCS12FolderStore this is the name of a subfolder, so by default aliases are looked up in
// "zorvo/certs/MY" under the user's data folder.
constexpr std::string_view kPersonalStore = "MY";
// The parameter that holds the PIN of a protected certificate.
constexpr std::string_view kPinParam = "PIN";
constexpr std::string_view kNoName =
    "GetCertificateByName - No se ha pasado ningún nombre de certificado a buscar.";
constexpr std::string_view kNotFound = "GetCertificatePFX - No se ha encontrado el certificado ";

// Holding the store in a function-local static creates the slot on first use, whatever the
// initialisation order of other units. It is null until a store is set or asked for.
std::unique_ptr<CertStore>& StoreSlot() {
    static std::unique_ptr<CertStore> store;
    return store;
}

std::string DefaultCertFolder() {
    return (fs::path(GetUserDataFolder()) / "zorvo" / "certs").string();
}

// A PKCS#12 file holds a certificate, its key and their chain: a few
// kilobytes. A larger file in the store is no certificate to read whole:
// null.
constexpr std::uintmax_t kMaxCertificateFileBytes = std::uintmax_t(1) << 20;

// Only a file known to be over the limit gives nullopt; exactly 1048576 bytes still passes. A file
// that cannot be opened gives an empty text, which ReadNames then fails to decode.
std::optional<std::string> ReadBytes(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && size > kMaxCertificateFileBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The two names a search compares: the friendly name stored in the PKCS#12 file and the common
// name of the certificate's subject. Either stays empty when the certificate has none.
struct CertNames {
    std::string friendly;
    std::string simple;
};

// PKCS#12 files exported by older Windows versions and browsers protect the
// certificate with RC2-40, which OpenSSL 3 keeps in its legacy provider.
// Loading a provider by name stops the default one from loading by itself,
// so both are loaded, once for the process, and unloaded at its end.
class LegacyCiphers {
public:
    LegacyCiphers()
        : default_(OSSL_PROVIDER_load(nullptr, "default")),
          legacy_(OSSL_PROVIDER_load(nullptr, "legacy")) {
        // A missing provider is only traced: files with current ciphers may still open, and the
        // destructor skips whichever is null.
        if (default_ == nullptr || legacy_ == nullptr) {
            Trace(tlWarning, "GetCertificateByName - no se pueden cargar los cifrados antiguos de "
                             "OpenSSL: los certificados exportados con ellos no se podrán leer");
        }
    }
    ~LegacyCiphers() {
        if (legacy_ != nullptr) OSSL_PROVIDER_unload(legacy_);
        if (default_ != nullptr) OSSL_PROVIDER_unload(default_);
    }
    LegacyCiphers(const LegacyCiphers&) = delete;
    LegacyCiphers& operator=(const LegacyCiphers&) = delete;

private:
    OSSL_PROVIDER* default_;
    OSSL_PROVIDER* legacy_;
};

// The static is built on the first call only, so later calls cost nothing and the providers stay
// loaded until the process ends.
void LoadLegacyCiphers() { static const LegacyCiphers ciphers; }

// The names of the certificate of a PKCS#12 file, or nullopt when it cannot
// be opened with the password.
std::optional<CertNames> ReadNames(const std::string& bytes, const std::string& password) {
    LoadLegacyCiphers();
    // d2i_PKCS12 moves the pointer it is given past what it has read, so it works on a copy.
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(bytes.data());
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> pkcs12(
        d2i_PKCS12(nullptr, &cursor, static_cast<long>(bytes.size())), &PKCS12_free);
    if (!pkcs12) return std::nullopt;
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    // The null last argument leaves out the chain certificates, which are not needed for the
    // names. The key and the certificate belong to this function from here on, so every path out
    // must free both; freeing null is allowed.
    if (PKCS12_parse(pkcs12.get(), password.c_str(), &key, &cert, nullptr) != 1 || cert == nullptr) {
        EVP_PKEY_free(key);
        X509_free(cert);
        return std::nullopt;
    }
    CertNames names;
    int length = 0;
    // The alias points into the certificate, so it is copied before X509_free.
    if (const unsigned char* alias = X509_alias_get0(cert, &length)) {
        names.friendly.assign(reinterpret_cast<const char*>(alias), static_cast<size_t>(length));
    }
    // The common name as UTF-8 whatever string type holds it (a BMPString's
    // raw bytes are UTF-16, a T61String's Latin-1).
    const X509_NAME* subject = X509_get_subject_name(cert);
    // Starting at -1 finds the first common name of the subject; a negative result means there is
    // none.
    const int entry = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    unsigned char* common = nullptr;
    const int commonLength =
        entry < 0 ? -1
                  : ASN1_STRING_to_UTF8(&common,
                                        X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, entry)));
    // The conversion returns a negative length on failure, which leaves the simple name empty. Its
    // buffer is allocated by OpenSSL and has to go back through OPENSSL_free.
    if (commonLength > 0)
        names.simple.assign(reinterpret_cast<const char*>(common), static_cast<size_t>(commonLength));
    OPENSSL_free(common);
    EVP_PKEY_free(key);
    X509_free(cert);
    return names;
}

bool IsPKCS12File(const fs::path& path) {
    std::string extension = Utf8LowerCase(path.extension().string());
    return extension == ".p12" || extension == ".pfx";
}

}  // namespace

// --- stores ---

PKCS12FolderStore::PKCS12FolderStore(std::string folder, std::string password)
    : folder_(std::move(folder)), password_(std::move(password)) {}

// Opens the files of the store's folder in name order and returns the full bytes of the first
// whose friendly or common name contains name. The match is a case-sensitive substring: "SELLO"
// matches "SELLO PRUEBAS" but not "Sello". No match gives nullopt; only a missing folder throws.
std::optional<std::string> PKCS12FolderStore::FindPFX(const std::string& name,
                                                      const std::string& store,
                                                      const std::string& pin) {
    // A PIN passed by the caller takes the place of the store's own password for every file of
    // this search.
    const std::string& password = pin.empty() ? password_ : pin;
    fs::path folder = fs::path(folder_) / store;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        // is_directory reports through its error_code, so errno is set by hand for the message
        // that RaiseLastWinError builds.
        errno = ENOENT;
        RaiseLastWinError("GetCertificateByName - No se puede abrir el almacén de certificados " + store);
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && IsPKCS12File(entry.path())) files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the same file win each time when several
    // match.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::optional<std::string> read = ReadBytes(file);
        if (!read) {
            Trace(tlWarning, "GetCertificateByName - no se lee " + file.string() + ": ocupa más de 1 MB");
            // One oversized or unreadable file does not end the search; the others are still
            // tried.
            continue;
        }
        const std::string& bytes = *read;
        auto names = ReadNames(bytes, password);
        if (!names) {
            Trace(tlWarning, "GetCertificateByName - no se puede abrir " + file.string() +
                                 " (dañado o protegido con otro PIN)");
            continue;
        }
        ZTRACE(tlTrace, "GetCertificateByName(FRIENDLY_NAME) - certificate in store " + store + ": " +
                            names->friendly);
        // Both names of one file are tested before the next file is opened, so a common name in
        // "a.p12" wins over a friendly name in "b.p12".
        if (names->friendly.find(name) != std::string::npos) return bytes;
        ZTRACE(tlTrace, "GetCertificateByName(SIMPLE_NAME) - certificate in store " + store + ": " +
                            names->simple);
        if (names->simple.find(name) != std::string::npos) return bytes;
    }
    return std::nullopt;
}

CertStore& CurrentCertStore() {
    auto& store = StoreSlot();
    // The default store is made only when none is set at this moment. The reference returned is
    // valid until SetCertStore replaces the store.
    if (!store) store = std::make_unique<PKCS12FolderStore>(DefaultCertFolder());
    return *store;
}

// Takes ownership and destroys the previous store. Passing null brings the default folder store
// back at the next CurrentCertStore.
void SetCertStore(std::unique_ptr<CertStore> store) { StoreSlot() = std::move(store); }

std::optional<std::string> GetCertificateByName(const std::string& name, const std::string& store,
                                                const std::string& pin) {
    // An empty name has to be stopped here: as a substring it is found in any text, so FindPFX
    // would return the first file it could open.
    if (name.empty()) {
        errno = EINVAL;
        RaiseLastWinError(std::string(kNoName));
    }
    return CurrentCertStore().FindPFX(name, store, pin);
}

// Returns true or throws, never false. data is touched only after the certificate has been found,
// and then only its Bytes.
bool GetCertificatePFX(TlsCertData& data, const std::string& name, const std::string& store,
                       const std::string& pin) {
    auto pfx = GetCertificateByName(name, store, pin);
    if (!pfx) {
        errno = ENOENT;
        RaiseLastWinError(std::string(kNotFound) + name);
    }
    data.Bytes = std::move(*pfx);
    return true;
}

// --- TZorCert ---

TZorCert::TZorCert() { Clear(); }

// Delegates to the default constructor so that the prepared data starts out cleared. The file
// name, store and alias are stored directly, not through their setters: the given store is kept as
// it is and a "FILTRO=" alias is not translated.
TZorCert::TZorCert(std::string codigo, std::string nombre, std::string descripcion,
                   std::string cert, bool sealed, std::string fileName, std::string password,
                   TZorCertStore store, std::string aliasName, std::string_view params)
    : TZorCert() {
    Codigo = std::move(codigo);
    Nombre = std::move(nombre);
    Descripcion = std::move(descripcion);
    Cert = std::move(cert);
    Sealed = sealed;
    fileName_ = std::move(fileName);
    Password = std::move(password);
    Store = store;
    aliasName_ = std::move(aliasName);
    ParseParams(params);
}

void TZorCert::SetFileName(const std::string& fileName) {
    // Setting the same name again returns early and so keeps a Store that was chosen separately.
    if (fileName == fileName_) return;
    std::string extension = fs::path(fileName).extension().string();
    if (fileName.empty()) {
        Store = csAuto;
    } else if (extension == ".p12" || extension == ".pfx") {
        Store = csFileP12;
    } else {
        // Any other non-empty name is taken as csFileP11.
        Store = csFileP11;
    }
    fileName_ = fileName;
}

std::optional<std::string> FilterAliasParams(std::string_view alias) {
    // The length is checked first, so a shorter alias is never compared. "FILTRO=abc" becomes
    // "FILTER=abc"; an alias without the prefix gives nullopt, which tells SetAliasName to store
    // it as a plain name.
    if (alias.size() < kFilterPrefix.size() || !Utf8SameText(alias.substr(0, kFilterPrefix.size()), kFilterPrefix))
        return std::nullopt;
    return std::string(kFilterParam) + std::string(alias.substr(kFilterPrefix.size()));
}

void TZorCert::SetAliasName(const std::string& aliasName) {
    if (std::optional<std::string> params = FilterAliasParams(aliasName)) {
        // The alias is emptied because Prepare would otherwise look the certificate up by name.
        // The filter joins the parameters already present instead of replacing them.
        aliasName_.clear();
        ParseParams(*params);
        return;
    }
    aliasName_ = aliasName;
}

void TZorCert::SetParams(const StringList& params) {
    // Replaces the whole list, unlike ParseParams, which adds to it. Both end in Unprepare, since
    // Prepare takes the PIN from these parameters.
    params_.Clear();
    for (const std::string& line : params) params_.Add(line);
    Unprepare();
}

void TZorCert::ParseParams(std::string_view text) {
    StringToList(text, params_,
                 StringToListOptions{.ClearFirst = false,
                                     .AllowDuplicates = false,
                                     .Delimiters = "\n,;",
                                     .QuoteChars = "\"'",
                                     .NameValueDelim = '=',
                                     .Trim = false});
    Unprepare();
}

void TZorCert::Clear() {
    Codigo.clear();
    Nombre.clear();
    Descripcion.clear();
    Cert.clear();
    Sealed = false;
    fileName_.clear();
    Password.clear();
    Store = csAuto;
    aliasName_.clear();
    params_.Clear();
    pfx_.clear();
    tlsData_ = TlsCertData{};
    prepared_ = false;
}

// Only the sources of a certificate count: data, file, alias and parameters. An object with just a
// code, a name or a password is still empty, and so is one whose parameters are nothing but white
// space.
bool TZorCert::IsEmpty() const {
    std::string text = params_.Text();
    bool noParams = text.find_first_not_of(" \t\r\n") == std::string::npos;
    return Cert.empty() && fileName_.empty() && aliasName_.empty() && noParams;
}

// Drops earlier results, then uses the first source present: alias, file name, certificate data.
// With both an alias and a file name set, the file is ignored. With none, the TLS data stays
// empty.
void TZorCert::Prepare() {
    prepared_ = true;
    tlsData_ = TlsCertData{};
    pfx_.clear();
    if (!aliasName_.empty()) {
        // An empty PIN here makes the folder store fall back to its own password.
        GetCertificatePFX(tlsData_, aliasName_, std::string(kPersonalStore), params_.Values(kPinParam));
    } else if (!fileName_.empty()) {
        tlsData_.FileName = fileName_;
    } else if (!Cert.empty()) {
        pfx_ = Cert;
        tlsData_.Bytes = pfx_;
    }
}

void TZorCert::Assign(const TZorCert& source) {
    // Without this check Clear would wipe the source before it is copied.
    if (&source == this) return;
    Clear();
    Codigo = source.Codigo;
    Nombre = source.Nombre;
    Descripcion = source.Descripcion;
    Cert = source.Cert;
    Sealed = source.Sealed;
    fileName_ = source.fileName_;
    Password = source.Password;
    Store = source.Store;
    aliasName_ = source.aliasName_;
    // The prepared data is not copied: the target keeps the cleared state and has to be prepared
    // itself.
    SetParams(source.params_);
}

// A null or empty source leaves the current settings untouched.
void TZorCert::AssignIfNotEmpty(const TZorCert* source) {
    if (source != nullptr && !source->IsEmpty()) Assign(*source);
}

}  // namespace zor
