/*
 * Checks that the application's options survive the trip between XML file and memory, and the
 * rules applied on the way. Most tests write a small CONFIG document, load it into a fresh root
 * object, read its sections and often save it again to compare the text. Loading corrects values
 * out of range, translates level names and moves older certificate settings into CERT; saving
 * leaves out attributes at their default. The fixture replaces HOME and PATH so that the machine's
 * own folders cannot influence the result. Tests that switch the trace on restore its defaults
 * before reading the log.
 */
#include "foundation/zorappopt.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/trace.h"
#include "foundation/zorvariables.h"
#include "platform/core/exception.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// The golden files live in the source tree and are just read; a test copies its input into the
// temporary folder before saving over it.
const fs::path kGolden = fs::path(ZOR_TEST_SOURCE_DIR) / "golden" / "appopt";

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string, since the pointer from getenv may become invalid once
    // setenv changes the variable. The name is kept as a bare pointer and must outlive the object,
    // as a literal does.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that did not exist is removed again and not left empty, a difference the optional
    // keeps.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly after another object had changed
    // it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Builds an empty root whose element in the file is CONFIG. Loading is a separate step, so a test
// can also start from untouched defaults.
OptionPtr<TZorAppOpt> NewAppOpt() {
    return TZorOption::CreateRoot<TZorAppOpt>("CONFIG", "ZorvoPdf", &TZorAppOpt::StaticClass(),
                                              ".spx");
}

class AppOptTest : public ::testing::Test {
protected:
    // Comes first because file and path are built from it. Destruction runs backwards, so the
    // environment is restored before the folder object goes.
    TempDir dir;
    std::string file = (dir / "opciones.xml").string();
    // The machine's own folders must not reach the files written.
    ScopedEnv home{"HOME", "/home/prueba"};
    ScopedEnv path{"PATH", (dir / "bin").string()};

    // Loads a CONFIG holding only the given section element.
    OptionPtr<TZorAppOpt> LoadSection(const std::string& element) {
        // Overwrites the same file on each call, so a test can call this in a loop. The element is
        // inserted as it stands and must be well-formed XML. An exception from Load passes through
        // to the caller.
        WriteFile(file, "<CONFIG>" + element + "</CONFIG>");
        auto options = NewAppOpt();
        options->Load(file);
        return options;
    }
};

TEST_F(AppOptTest, SampleConfigLoadsAndSavesToTheGoldenFiles) {
    // Works on a copy because the options are later saved to the same path.
    fs::copy_file(kGolden / "input.xml", file);
    auto options = NewAppOpt();
    options->Load(file);

    EXPECT_EQ(options->DEBUG().NivelDebug, tlWarning) << "the Spanish name, any case";
    EXPECT_EQ(options->BASE_DE_DATOS().MaxRegistros(), 1000);
    TZorInstalaciones& list = options->INSTALACION().Instalaciones();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1).Empresa, "Pérez | Hijos");
    // The two certificates are treated separately: one was filled from older settings, while the
    // other was already set and is left alone.
    EXPECT_EQ(options->CERT().AutCertParams, "FILTER=CN Juan Español") << "migrated";
    EXPECT_EQ(options->CERT().FirmaCertParams, "") << "a certificate already set stays";
    EXPECT_EQ(options->SERVICIO().Puerto, 3051);

    options->Save(file);
    EXPECT_EQ(ReadFile(file), ReadFile(kGolden / "expected.xml"));

    // The start-up's "-o": every option, defaults included, into a new file.
    std::string pattern = (dir / "opciones_patron.xml").string();
    // Switched on for this one file and off again, because it changes what Save writes: attributes
    // at their default appear too.
    options->SaveAll = true;
    options->Save(pattern);
    options->SaveAll = false;
    EXPECT_EQ(ReadFile(pattern), ReadFile(kGolden / "expected_all.xml"));

    // Reading back the full file must give the same installations as the sample it came from, so
    // writing defaults explicitly changes nothing.
    auto again = NewAppOpt();
    again->Load(pattern);
    EXPECT_EQ(again->INSTALACION().GetInstalaciones(), options->INSTALACION().GetInstalaciones());
    EXPECT_EQ(again->EMAIL().From, "Ελένη Αλεξίου <eleni@example.com>");

    // Assign works on an object that was not created as a root. The copy must carry the nested
    // list and the migrated certificate values as well as plain properties.
    auto copy = TZorOption::Create<TZorAppOpt>();
    copy->Assign(*options);
    EXPECT_EQ(copy->INSTALACION().Instalaciones().Find("DOS")->Empresa, "Pérez | Hijos");
    EXPECT_EQ(copy->BASE_DE_DATOS().MaxRegistros(), 1000);
    EXPECT_EQ(copy->CERT().AutCertParams, "FILTER=CN Juan Español");
    EXPECT_EQ(copy->DEBUG().NivelDebug, tlWarning);
}

// Sections are written even when nothing in them is set, in a fixed order, and none of their
// attributes appear.
TEST_F(AppOptTest, FreshOptionsWriteOneEmptyElementPerSection) {
    auto options = NewAppOpt();
    EXPECT_TRUE(options->IsEmpty());
    options->Save(file);
    EXPECT_EQ(ReadFile(file),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<CONFIG>\n"
              "  <INSTALACION />\n  <BASE_DE_DATOS />\n  <CERT />\n  <AUTOSTART />\n  <DEBUG />\n"
              "  <INTERFAZ />\n  <EMAIL />\n  <CARPETA />\n  <SERVICIO />\n"
              "</CONFIG>\n");
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    // The mask removes the file type bits from st_mode, leaving read and write for the owner
    // alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the file holds passwords";
}

// The accepted range is 1 to 10000, both ends included; 0, -5 and 10001 all turn into 1000. The
// correction applies to a stored value: when the attribute is absent the property keeps 0, and a 0
// is not written back.
TEST_F(AppOptTest, MaxRegistrosOutsideItsRangeBecomes1000) {
    struct Case {
        const char* stored;
        int32_t read;
    };
    const Case cases[] = {{"0", 1000}, {"-5", 1000},     {"20000", 1000}, {"10001", 1000},
                          {"1", 1},    {"10000", 10000}, {"250", 250}};
    for (const Case& c : cases) {
        auto options =
            LoadSection(std::string("<BASE_DE_DATOS MaxRegistros=\"") + c.stored + "\"/>");
        EXPECT_EQ(options->BASE_DE_DATOS().MaxRegistros(), c.read) << c.stored;
    }
    auto options = LoadSection("<BASE_DE_DATOS Usuario=\"ANA\"/>");
    EXPECT_EQ(options->BASE_DE_DATOS().MaxRegistros(), 0) << "absent: a new object's 0";
    options->Save(file);
    EXPECT_EQ(ReadFile(file).find("MaxRegistros"), std::string::npos) << "0 is the default";

    // A port that cannot be converted is not replaced by a default: Load throws. The message names
    // section and property and repeats the inner error in parentheses.
    try {
        LoadSection("<SERVICIO Puerto=\"70000\"/>");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "SERVICIO.Puerto: Error al convertir el valor \"70000\" a un tkInteger "
                  "(SERVICIO.Puerto: "
                  "Error al convertir el valor \"70000\" a un tkInteger.)");
    }
}

// The level is stored by its English name whichever language was read, so "aviso" comes back as
// "warning". An unknown name or one with a leading space becomes tlNone and is saved as "none".
// tlIgnore is the default, so after "ignorar" the attribute disappears from the file.
TEST_F(AppOptTest, NivelDebugReadsEnglishOrSpanishAndWritesEnglish) {
    struct Case {
        const char* stored;
        TTraceLevel level;
        const char* written;  // nullptr: the default, not written
    };
    const Case cases[] = {
        {"aviso", tlWarning, "warning"},   {"AVISO", tlWarning, "warning"},
        {"Warning", tlWarning, "warning"}, {"todos", tlAll, "all"},
        {"error", tlError, "error"},       {"xyz", tlNone, "none"},
        {" info", tlNone, "none"},         {"ignorar", tlIgnore, nullptr},
    };
    for (const Case& c : cases) {
        auto options = LoadSection(std::string("<DEBUG NivelDebug=\"") + c.stored + "\"/>");
        EXPECT_EQ(options->DEBUG().NivelDebug, c.level) << c.stored;
        options->Save(file);
        std::string text = ReadFile(file);
        if (c.written) {
            EXPECT_NE(text.find(std::string("<DEBUG NivelDebug=\"") + c.written + "\" />"),
                      std::string::npos)
                << c.stored << "\n"
                << text;
        } else {
            EXPECT_EQ(text.find("NivelDebug"), std::string::npos) << c.stored;
        }
    }
    EXPECT_EQ(NewAppOpt()->DEBUG().NivelDebug, tlIgnore) << "a new object writes every line";
}

// Loading logs the stored text and the level it became; saving logs the level and the name
// written. Both conversions can thus be followed in the trace.
TEST_F(AppOptTest, NivelDebugHooksAreTraced) {
    TraceSettings settings;
    settings.Level = tlTrace;
    settings.FileName = (dir / "traza.log").string();
    SetTrace(settings);
    auto options = LoadSection("<DEBUG NivelDebug=\"Aviso\"/>");
    options->Save(file);
    // This fixture does not reset the trace itself, so the test must, or later tests would keep a
    // log path in this folder.
    SetTrace(TraceSettings{});
    std::string log = ReadFile(dir / "traza.log");
    EXPECT_NE(log.find("TZorAppOptDebug.BeforeLoadProp(NivelDebug, Aviso): tlWarning"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("TZorAppOptDebug.BeforeSaveProp(NivelDebug, tlWarning): warning"),
              std::string::npos)
        << log;
}

TEST_F(AppOptTest, NoPasswordReachesTheTrace) {
    TraceSettings settings;
    // The lowest threshold lets through whatever saving and loading have to say, which makes the
    // check as strict as it can be.
    settings.Level = tlIgnore;
    settings.FileName = (dir / "traza.log").string();
    SetTrace(settings);
    auto options = NewAppOpt();
    // The four values share the prefix "secreto", so a single search of the log covers them all.
    options->BASE_DE_DATOS().Contrasena = "secreto-bd";
    options->BASE_DE_DATOS().CertContrasena = "secreto-cert";
    options->CERT().AutCertContrasena = "secreto-aut";
    options->CERT().FirmaCertContrasena = "secreto-firma";
    options->Save(file);
    NewAppOpt()->Load(file);
    SetTrace(TraceSettings{});
    std::string log = ReadFile(dir / "traza.log");
    EXPECT_EQ(log.find("secreto"), std::string::npos) << log;
    // Shows that a password did reach the file, so its absence from the log is not due to its
    // never having been saved.
    EXPECT_NE(ReadFile(file).find("secreto-firma"), std::string::npos);
}

// An XML parser turns a raw line break inside an attribute into a space, so the break is stored as
// a backslash and the letter n. On loading it becomes CRLF again, while the certificate's own
// parameter list ends each line with a bare LF.
TEST_F(AppOptTest, CertParamsLinesAreOneAttributeWithBackslashN) {
    auto options = NewAppOpt();
    options->CERT().AutCertParams = "FILTER=CN Juan\r\nISSUER=FNMT";
    options->Save(file);
    EXPECT_NE(ReadFile(file).find("<CERT AutCertParams=\"FILTER=CN Juan\\nISSUER=FNMT\" />"),
              std::string::npos)
        << ReadFile(file);
    auto again = NewAppOpt();
    again->Load(file);
    EXPECT_EQ(again->CERT().AutCertParams, "FILTER=CN Juan\r\nISSUER=FNMT");
    EXPECT_EQ(again->CERT().GetAutCert().Params().Text(), "FILTER=CN Juan\nISSUER=FNMT\n");
}

TEST_F(AppOptTest, OlderCertificateSettingsFillAnEmptyCert) {
    struct Case {
        const char* shows;
        std::string file;
        std::string autAlias, autParams, autFile, firmaAlias, firmaParams, firmaFile;
        bool autSealed;
    };
    // A name starting with "Filtro=" in any case becomes a FILTER line in the parameters; any
    // other name becomes the alias. Both certificates receive the same values. A CERT that is
    // already set is not touched, and a password or seal flag without a name moves nothing.
    const Case cases[] = {
        {"a filter, any case", "<BASE_DE_DATOS CertNombre=\"Filtro=Juan\" CertConSello=\"Si\"/>",
         "", "FILTER=Juan", "", "", "FILTER=Juan", "", true},
        {"a store name and a file",
         "<BASE_DE_DATOS CertNombre=\"Juan\" CertNombreFichero=\"/c/j.p12\"/>", "Juan", "",
         "/c/j.p12", "Juan", "", "/c/j.p12", false},
        {"a set CERT is left alone",
         "<BASE_DE_DATOS CertNombre=\"Juan\"/><CERT AutCertParams=\"X=1\" FirmaCertAlias=\"Ana\"/>",
         "", "X=1", "", "Ana", "", "", false},
        {"nothing to move: a password alone does not move",
         "<BASE_DE_DATOS CertConSello=\"Si\" CertContrasena=\"c\"/>", "", "", "", "", "", "",
         false},
    };
    for (const Case& c : cases) {
        auto options = LoadSection(c.file);
        const TZorAppOptCert& cert = options->CERT();
        EXPECT_EQ(cert.AutCertAlias, c.autAlias) << c.shows;
        EXPECT_EQ(cert.AutCertParams, c.autParams) << c.shows;
        EXPECT_EQ(cert.AutCertNombreFichero, c.autFile) << c.shows;
        EXPECT_EQ(cert.AutCertConSello, c.autSealed) << c.shows;
        EXPECT_EQ(cert.FirmaCertAlias, c.firmaAlias) << c.shows;
        EXPECT_EQ(cert.FirmaCertParams, c.firmaParams) << c.shows;
        EXPECT_EQ(cert.FirmaCertNombreFichero, c.firmaFile) << c.shows;
        EXPECT_EQ(cert.AutCertContrasena, "") << c.shows;
    }
    // Together with a name the password does move. The values are copied and not taken away, so
    // BASE_DE_DATOS still has its own.
    auto options = LoadSection("<BASE_DE_DATOS CertNombre=\"Juan\" CertContrasena=\"c\"/>");
    EXPECT_EQ(options->CERT().AutCertContrasena, "c");
    EXPECT_EQ(options->BASE_DE_DATOS().CertNombre, "Juan") << "the older values stay";
}

TEST_F(AppOptTest, GetAutCertAndGetFirmaCertRefillTheSectionsCertificates) {
    auto options = NewAppOpt();
    TZorAppOptCert& cert = options->CERT();
    // A filter in the alias field is not a name, so the certificate's alias stays empty. The
    // parameters set further down then take the place of the filter line, and the file name
    // selects the csFileP12 store.
    cert.AutCertAlias = "FILTRO=CN Juan";
    cert.AutCertNombreFichero = "/c/juan.pfx";
    cert.AutCertContrasena = "clave";
    cert.AutCertConSello = true;
    cert.AutCertParams = "ISSUER=FNMT\r\nX=1";
    TZorCert& aut = cert.GetAutCert();
    EXPECT_EQ(aut.AliasName(), "");
    EXPECT_EQ(aut.Params().Text(), "ISSUER=FNMT\nX=1\n")
        << "the options' lines replace the alias's";
    EXPECT_EQ(aut.FileName(), "/c/juan.pfx");
    EXPECT_EQ(aut.Store, csFileP12);
    EXPECT_EQ(aut.Password, "clave");
    EXPECT_TRUE(aut.Sealed);

    cert.AutCertNombreFichero.clear();
    cert.AutCertParams.clear();
    // The call refills the same object, so the reference taken earlier shows the new values. The
    // alias still holds its filter, yet the parameter list ends up empty: the options' lines
    // replace it even when there are none.
    EXPECT_EQ(&cert.GetAutCert(), &aut) << "the section keeps its certificate";
    EXPECT_EQ(aut.FileName(), "");
    EXPECT_EQ(aut.Params().Count(), 0);

    cert.FirmaCertAlias = "Firma de Ana";
    // The second certificate is a separate object. A plain name goes to its alias, and without a
    // file the store is csAuto.
    TZorCert& firma = cert.GetFirmaCert();
    EXPECT_EQ(firma.AliasName(), "Firma de Ana");
    EXPECT_EQ(firma.Store, csAuto);
    EXPECT_NE(&firma, &aut);
}

// The folders are worked out at each read while unset, so the answer can change: autofirma is
// looked up on the PATH and counts once it has its execute bit. A path set explicitly wins, even
// though no such file exists here.
TEST_F(AppOptTest, EmptyFoldersAreFilledWhenRead) {
    fs::create_directories(dir / "bin");
    WriteFile(dir / "bin" / "autofirma", "#!/bin/sh\n");
    auto options = NewAppOpt();
    EXPECT_EQ(options->CARPETA().GetExport(), "/home/prueba") << "the user's profile folder";
    EXPECT_EQ(options->CARPETA().GetAutoFirma(), "") << "not executable";
    fs::permissions(dir / "bin" / "autofirma", fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(options->CARPETA().GetAutoFirma(), (dir / "bin" / "autofirma").string());
    options->CARPETA().SetAutoFirma("/otra/autofirma");
    EXPECT_EQ(options->CARPETA().GetAutoFirma(), "/otra/autofirma");
}

// The variable is set both by loading the attribute and by the setter. Setting the value the
// property already holds does not write it again, so a change made elsewhere survives the last
// call.
TEST_F(AppOptTest, EMailDirPorDefectoSetsItsVariable) {
    auto options = LoadSection("<DEBUG EMailDirPorDefecto=\"/srv/correo\"/>");
    EXPECT_EQ(GetVariable("EMAIL_DIR_POR_DEFECTO"), "/srv/correo");
    options->DEBUG().SetEMailDirPorDefecto("/srv/otro");
    EXPECT_EQ(GetVariable("EMAIL_DIR_POR_DEFECTO"), "/srv/otro");
    SetVariable("EMAIL_DIR_POR_DEFECTO", "cambiada fuera");
    options->DEBUG().SetEMailDirPorDefecto("/srv/otro");
    EXPECT_EQ(GetVariable("EMAIL_DIR_POR_DEFECTO"), "cambiada fuera") << "only a new value is set";
}

TEST_F(AppOptTest, ApplicationSectionClassComesFromMapPropClass) {
    // Extends the section with one property. The class description names the parent, a factory and
    // the added properties; Usuario and the rest come through the parent.
    class BaseDeDatosPdf : public TZorAppOptBaseDeDatos {
    public:
        std::string Certificados;
        static const OptionClass& StaticClass() {
            // A static inside the function, since a local class cannot have static data members.
            // It also gives the description one fixed address, which MapPropClass relies on.
            static const OptionClass optionClass{
                "TZorAppOptBDPdf",
                &TZorAppOptBaseDeDatos::StaticClass(),
                [] { return new BaseDeDatosPdf; },
                {TextProp("Certificados", &BaseDeDatosPdf::Certificados)}};
            return optionClass;
        }
        const OptionClass& Class() const override { return StaticClass(); }
    };
    class AppOptPdf : public TZorAppOpt {
    public:
        static const OptionClass& StaticClass() {
            static const OptionClass optionClass{
                "TZorAppOptPdf", &TZorAppOpt::StaticClass(), [] { return new AppOptPdf; }, {}};
            return optionClass;
        }
        const OptionClass& Class() const override { return StaticClass(); }
        // Called with the class a property declares and answers with the one to create. The
        // comparison is by address, and other classes must be returned unchanged so that their
        // sections stay as they are.
        const OptionClass& MapPropClass(const OptionClass& declared) override {
            return &declared == &TZorAppOptBaseDeDatos::StaticClass()
                       ? BaseDeDatosPdf::StaticClass()
                       : declared;
        }
    };
    WriteFile(file, "<CONFIG><BASE_DE_DATOS Usuario=\"ANA\" Certificados=\"S\"/></CONFIG>");
    auto options =
        TZorOption::CreateRoot<AppOptPdf>("CONFIG", "ZorvoPdf", &AppOptPdf::StaticClass(), ".spx");
    options->Load(file);
    // The accessor still returns the base type. The cast to a reference throws if the section was
    // created from the declared class instead of the mapped one.
    auto& section = dynamic_cast<BaseDeDatosPdf&>(options->BASE_DE_DATOS());
    EXPECT_EQ(section.Usuario, "ANA");
    EXPECT_EQ(section.Certificados, "S");
    section.Certificados = "N";
    options->Save(file);
    EXPECT_NE(ReadFile(file).find("Certificados=\"N\""), std::string::npos) << ReadFile(file);
}

}  // namespace
}  // namespace zor::test
