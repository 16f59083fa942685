/*
 * Covers how a certificate object picks its source and how named certificates are looked up.
 * Setters and parameter text fill the object, and Prepare then resolves it into the TlsData that
 * the assertions read. Lookups go through a process-wide store installed with SetCertStore, either
 * a fake one with a fixed answer or one that searches real PKCS#12 files in a temporary folder. A
 * store must be installed before Prepare or GetCertificatePFX needs a name, and the tests that
 * install one put nullptr back so that later tests do not inherit it. The subfolder "MY" in the
 * temporary folder plays the part of the store name given to the lookups.
 */
#include "foundation/zorcert.h"

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// Setting another name first makes every case a real change. Without it the empty case would set
// the name a new object already has, and setting an unchanged name leaves Store alone.
TEST(TZorCert, SetFileNameChoosesTheStore) {
    struct Case {
        const char* fileName;
        TZorCertStore store;
    };
    const Case cases[] = {
        {"/certs/juan.pfx", csFileP12},
        {"/certs/juan.p12", csFileP12},
        {"/certs/juan.PFX", csFileP11},  // compared as written
        {"/certs/juan.crt", csFileP11},
        {"", csAuto},
    };
    for (const Case& c : cases) {
        TZorCert cert;
        cert.SetFileName("/otro.x");
        cert.SetFileName(c.fileName);
        EXPECT_EQ(cert.Store, c.store) << c.fileName;
        EXPECT_EQ(cert.FileName(), c.fileName);
    }
    // Store is overridden by hand after the name chose it. Were the extension looked at again on
    // the second call, ".pfx" would turn csDni back into csFileP12.
    TZorCert cert;
    cert.SetFileName("a.pfx");
    cert.Store = csDni;
    cert.SetFileName("a.pfx");
    EXPECT_EQ(cert.Store, csDni) << "the same name changes nothing";
}

// An alias that starts with "filtro=", in either case, is diverted into the parameters under the
// key FILTER, and the alias itself stays empty. The text after the equals sign keeps its case.
// Params().Text() gives one entry per line, each ended by a newline, so the exact comparison also
// shows that no second FILTER line was added.
TEST(TZorCert, FilterAliasBecomesAParameter) {
    TZorCert cert;
    cert.SetAliasName("filtro=CN Juan");
    EXPECT_EQ(cert.AliasName(), "");
    EXPECT_EQ(cert.Params().Text(), "FILTER=CN Juan\n");
    cert.SetAliasName("FILTRO=CN Pedro");
    EXPECT_EQ(cert.Params().Text(), "FILTER=CN Pedro\n") << "a second filter replaces the first";
    cert.SetAliasName("Juan");
    EXPECT_EQ(cert.AliasName(), "Juan");
}

// Each case changes at most one thing on a new object, so a wrong result points straight at the
// field behind it. A single parameter is enough to make the object count as filled, even with no
// file, alias or text.
TEST(TZorCert, EmptinessIgnoresPasswordAndSealed) {
    struct Case {
        const char* shows;
        std::function<void(TZorCert&)> fill;
        bool empty;
    };
    const Case cases[] = {
        {"new", [](TZorCert&) {}, true},
        {"only a password", [](TZorCert& c) { c.Password = "x"; }, true},
        {"only sealed", [](TZorCert& c) { c.Sealed = true; }, true},
        {"a file", [](TZorCert& c) { c.SetFileName("a.pfx"); }, false},
        {"an alias", [](TZorCert& c) { c.SetAliasName("Juan"); }, false},
        {"certificate text", [](TZorCert& c) { c.Cert = "MII"; }, false},
        {"a parameter", [](TZorCert& c) { c.ParseParams("FILTER=x"); }, false},
    };
    for (const Case& c : cases) {
        TZorCert cert;
        c.fill(cert);
        EXPECT_EQ(cert.IsEmpty(), c.empty) << c.shows;
    }
}

TEST(TZorCert, AssignCopiesExactlyTheSourcesLines) {
    // The upper-case extension is deliberate: through SetFileName it would give csFileP11. Finding
    // csFileP12 in the target as well shows that Assign carries the store over and does not work
    // it out again from the name. The parameter text mixes ";" and "," and both separate entries.
    TZorCert source("C1", "Juan", "desc", "", true, "/c/juan.PFX", "clave", csFileP12, "Juan",
                    "A=1;B=2,C=3");
    EXPECT_EQ(source.Store, csFileP12) << "CreateWith runs no setter";
    TZorCert target;
    // This entry must be gone after Assign, which replaces the parameter lines and does not merge
    // them.
    target.ParseParams("Z=9");
    target.Assign(source);
    EXPECT_EQ(target.Params().Text(), "A=1\nB=2\nC=3\n");
    EXPECT_EQ(target.Codigo, "C1");
    EXPECT_EQ(target.FileName(), "/c/juan.PFX");
    EXPECT_EQ(target.Store, csFileP12);
    EXPECT_EQ(target.AliasName(), "Juan");
    EXPECT_TRUE(target.Sealed);

    // A new object counts as empty, so this call must leave the target as it was. A null source is
    // accepted in the same way and is no error.
    TZorCert empty;
    target.AssignIfNotEmpty(&empty);
    EXPECT_EQ(target.Codigo, "C1") << "an empty source is not copied";
    target.AssignIfNotEmpty(nullptr);
    EXPECT_EQ(target.Codigo, "C1");
}

// Answers for one exact pair of name and store and ignores the PIN. Requiring "MY" also checks the
// store name that Prepare passes when the certificate names none. The nullopt result is what
// Prepare reports as a certificate not found.
class FakeStore : public CertStore {
public:
    std::optional<std::string> FindPFX(const std::string& name, const std::string& store,
                                       const std::string& /*pin*/) override {
        if (store == "MY" && name == "Juan") return std::string("PFX-DE-JUAN");
        return std::nullopt;
    }
};

// The sources are added from the weakest to the strongest and the earlier ones are left set, so
// each Prepare has to choose. Text alone gives Bytes; a file name then wins and empties Bytes; an
// alias wins over both and empties FileName. TlsData therefore holds one source at a time, with
// nothing left from the previous Prepare.
TEST(TZorCert, PrepareTakesAliasThenFileThenText) {
    SetCertStore(std::make_unique<FakeStore>());
    TZorCert cert;
    cert.Cert = "BYTES";
    cert.Prepare();
    EXPECT_TRUE(cert.Prepared());
    EXPECT_EQ(cert.TlsData().Bytes, "BYTES");
    EXPECT_EQ(cert.PFX(), "BYTES");

    cert.SetFileName("/c/juan.pfx");
    cert.Prepare();
    EXPECT_EQ(cert.TlsData().FileName, "/c/juan.pfx");
    EXPECT_EQ(cert.TlsData().Bytes, "");

    cert.SetAliasName("Juan");
    cert.Prepare();
    EXPECT_EQ(cert.TlsData().Bytes, "PFX-DE-JUAN");
    EXPECT_EQ(cert.TlsData().FileName, "");

    // Prepared data belongs to the parameters it was made with, so after this change Prepare has
    // to run again before the data counts as ready.
    cert.ParseParams("X=1");
    EXPECT_FALSE(cert.Prepared()) << "a change to the parameters unprepares";

    // The file name and the text are still set here, yet the unknown alias raises an error:
    // Prepare does not fall back to a weaker source. The 2 in the message is ENOENT, followed by
    // the system's text for it.
    cert.SetAliasName("Pedro");
    try {
        cert.Prepare();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "GetCertificatePFX - No se ha encontrado el certificado Pedro (2): "
                               "No such file or directory");
    }
    SetCertStore(nullptr);
}

// A PKCS#12 file with a fresh key and a self-signed certificate. The common
// name is a UTF8String unless another ASN.1 string type and its bytes are
// given (a BMPString is UTF-16BE, a T61String Latin-1, as older CAs wrote).
void WritePKCS12(const fs::path& path, const std::string& commonName,
                 const std::string& friendlyName, const std::string& password,
                 int commonNameType = MBSTRING_UTF8) {
    // A new key for each call makes the files differ even under equal names, so comparing bytes
    // later tells which file was found. The ASSERT macros return from the function without a
    // value, so this helper has to stay void.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    ASSERT_NE(key, nullptr);
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from now for 3600 seconds, one hour.
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    // The length is passed explicitly because a BMPString holds zero bytes, at which a length of
    // -1 would cut the name.
    X509_NAME_add_entry_by_txt(name, "CN", commonNameType,
                               reinterpret_cast<const unsigned char*>(commonName.data()),
                               static_cast<int>(commonName.size()), -1, 0);
    // The issuer is copied from the subject, so the subject must be complete by now. Signing comes
    // after that because the signature covers the fields set above.
    X509_set_issuer_name(cert, name);
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);
    // A null friendly name leaves the attribute out altogether, which is how the tests get files
    // that can be found by common name alone. The zeros select the library's default ciphers and
    // iteration counts.
    PKCS12* pkcs12 = PKCS12_create(password.c_str(),
                                   friendlyName.empty() ? nullptr : friendlyName.c_str(), key, cert,
                                   nullptr, 0, 0, 0, 0, 0);
    ASSERT_NE(pkcs12, nullptr);
    // With a null pointer i2d_PKCS12 allocates the buffer itself, so it is released with
    // OPENSSL_free. The stream is a temporary that closes at the end of its statement, so the file
    // is complete on return.
    unsigned char* der = nullptr;
    int length = i2d_PKCS12(pkcs12, &der);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    PKCS12_free(pkcs12);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TEST(PKCS12FolderStore, FindsByFriendlyThenSimpleName) {
    TempDir dir;
    fs::create_directories(dir / "MY");
    WritePKCS12(dir / "MY" / "a.p12", "JUAN ESPAÑOL - 12345678Z", "Certificado de Juan", "clave");
    WritePKCS12(dir / "MY" / "b.pfx", "EMPRESA SL", "", "clave");
    WritePKCS12(dir / "MY" / "c.p12", "OTRA", "Otra", "distinta");  // cannot be opened: skipped
    // The length of 16 is needed because the literal starts with a zero byte and would otherwise
    // give an empty string. It is eight characters of two bytes each, with 00 C9 for the accented
    // E.
    WritePKCS12(dir / "MY" / "d.p12", std::string("\0J\0O\0S\0\xC9\0 \0B\0M\0P", 16), "", "clave",
                V_ASN1_BMPSTRING);
    // The literal is split after D1 because a hex escape takes every hex digit that follows, and
    // the next letter is an A.
    WritePKCS12(dir / "MY" / "e.p12", "PE\xD1" "A T61", "", "clave", V_ASN1_T61STRING);
    std::ofstream(dir / "MY" / "notas.txt") << "no es un certificado";
    // A certificate of "GRANDE" past any certificate's size: not read.
    WritePKCS12(dir / "MY" / "f.p12", "GRANDE", "", "clave");
    // Appends 1,048,577 zero bytes, so the file passes 1 MB whatever the certificate itself takes.
    // The name and password would otherwise match, which leaves the size as the reason it is not
    // found.
    std::ofstream(dir / "MY" / "f.p12", std::ios::app) << std::string((1 << 20) + 1, '\0');
    SetCertStore(std::make_unique<PKCS12FolderStore>(dir.Path().string(), "clave"));

    struct Case {
        const char* name;
        const char* file;  // nullptr: not found
    };
    const Case cases[] = {
        {"de Juan", "a.p12"},       // friendly-name substring
        {"12345678Z", "a.p12"},     // simple-name substring
        {"EMPRESA", "b.pfx"},       // no friendly name: the common name
        {"de juan", nullptr},       // case-sensitive
        {"Otra", nullptr},          // the file that cannot be opened
        {"GRANDE", nullptr},        // the file over 1 MB
        {"JOSÉ BMP", "d.p12"},      // common names in any ASN.1 string type, read as UTF-8
        {"PEÑA T61", "e.p12"},
    };
    // Comparing the bytes with the expected file proves which certificate was chosen, not just
    // that one was. ADD_FAILURE is used where FAIL would leave the test, so the remaining cases
    // still run.
    for (const Case& c : cases) {
        TlsCertData data;
        if (c.file) {
            EXPECT_TRUE(GetCertificatePFX(data, c.name, "MY")) << c.name;
            EXPECT_EQ(data.Bytes, ReadFile(dir / "MY" / c.file)) << c.name;
        } else {
            try {
                GetCertificatePFX(data, c.name, "MY");
                ADD_FAILURE() << c.name << ": found";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), std::string("GetCertificatePFX - No se ha encontrado el certificado ") +
                                           c.name + " (2): No such file or directory");
            }
        }
    }
    // An empty text is a substring of every name, so it is refused as an invalid argument (22,
    // EINVAL) and does not match the first certificate.
    try {
        GetCertificateByName("", "MY");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "GetCertificateByName - No se ha pasado ningún nombre de certificado a buscar. "
                  "(22): Invalid argument");
    }
    // No ROOT folder was created, so the store cannot be opened. Only the start of the message is
    // compared, up to the parenthesis, which leaves the error code and its text open.
    try {
        GetCertificateByName("x", "ROOT");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message().rfind(
                      "GetCertificateByName - No se puede abrir el almacén de certificados ROOT (", 0),
                  0u)
            << e.Message();
    }
    SetCertStore(nullptr);
}

// A certificate protected by a PIN opens with the PIN of the certificate's
// parameters; without it, or with another, the file is passed over with a
// warning that names it.
TEST(PKCS12FolderStore, ProtectedFileOpensWithTheParameterPin) {
    TempDir dir;
    fs::create_directories(dir / "MY");
    WritePKCS12(dir / "MY" / "protegido.p12", "ANA PIN", "Certificado con PIN", "4321");
    // The store gets no password of its own, so only the PIN in the certificate's parameters can
    // open the file.
    SetCertStore(std::make_unique<PKCS12FolderStore>(dir.Path().string()));
    struct Case {
        const char* params;
        bool found;
    };
    // The key PIN is found in either case and beside other parameters.
    const Case cases[] = {{"PIN=4321", true}, {"pin=4321;OTRO=1", true}, {"", false}, {"PIN=1234", false}};
    for (const Case& c : cases) {
        // A new capture for each case keeps the warning of one case from satisfying or spoiling
        // the next.
        TraceCapture trace(tlWarning);
        TZorCert cert;
        cert.SetAliasName("con PIN");
        cert.ParseParams(c.params);
        if (c.found) {
            cert.Prepare();
            // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
            EXPECT_TRUE(cert.TlsData().Bytes == ReadFile(dir / "MY" / "protegido.p12")) << c.params;
            EXPECT_FALSE(trace.Contains("protegido.p12")) << c.params;
        } else {
            EXPECT_THROW(cert.Prepare(), Exception) << c.params;
            EXPECT_TRUE(trace.Contains("GetCertificateByName - no se puede abrir " +
                                       (dir / "MY" / "protegido.p12").string()))
                << c.params << ": " << trace.Text();
        }
    }
    SetCertStore(nullptr);
}

// Files as the openssl tool exports them: the current format (AES, PBKDF2)
// and the legacy one (RC2-40 and 3DES) of older Windows and browser exports.
TEST(PKCS12FolderStore, ReadsFilesExportedByTheOpensslTool) {
    TempDir dir;
    fs::create_directories(dir / "MY");
    // Runs a command through the shell and discards its error output. It needs the openssl tool on
    // the path, and the command text itself is what a failure shows.
    auto run = [](const std::string& command) {
        ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
    };
    const std::string key = (dir / "clave.pem").string();
    const std::string cert = (dir / "cert.pem").string();
    // Both exports below hold this one certificate, so they share the common name and differ in
    // friendly name and encryption.
    run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -utf8 -days 1"
        " -subj '/CN=ANA GARCÍA - 12345678Z' -keyout '" + key + "' -out '" + cert + "'");
    run("openssl pkcs12 -export -in '" + cert + "' -inkey '" + key +
        "' -name 'Firma actual' -passout pass:clave -out '" + (dir / "MY" / "actual.p12").string() + "'");
    run("openssl pkcs12 -export -legacy -in '" + cert + "' -inkey '" + key +
        "' -name 'Firma legada' -passout pass:clave -out '" + (dir / "MY" / "legada.pfx").string() + "'");
    SetCertStore(std::make_unique<PKCS12FolderStore>(dir.Path().string(), "clave"));
    struct Case {
        const char* name;
        const char* file;
    };
    // The last name is part of the common name in both files, and the expected one is actual.p12,
    // which also sorts first by file name.
    const Case cases[] = {
        {"actual", "actual.p12"},
        {"legada", "legada.pfx"},
        {"GARCÍA", "actual.p12"},  // the common name, after the friendly names fail
    };
    for (const Case& c : cases) {
        TlsCertData data;
        // An exception is turned into a failure with its message, so the other cases still run and
        // the byte comparison below is still made.
        try {
            EXPECT_TRUE(GetCertificatePFX(data, c.name, "MY")) << c.name;
        } catch (const Exception& e) {
            ADD_FAILURE() << c.name << ": " << e.Message();
        }
        EXPECT_TRUE(data.Bytes == ReadFile(dir / "MY" / c.file)) << c.name << ": another file's bytes";
    }
    SetCertStore(nullptr);
}

}  // namespace
}  // namespace zor::test
