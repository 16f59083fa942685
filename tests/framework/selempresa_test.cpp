// The company choice and the desktop shortcut: the list texts, one
// installation chosen without a dialog, choosing and cancelling, and the
// desktop entry written into a desktop folder of the test's own, its
// arguments freed of an earlier "-c KEY", and a failure reported as such.

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/zorinstalaciones.h"
#include "framework/dialogs/accesodirecto.h"
#include "framework/dialogs/unitdlgselempresa.h"
#include "platform/widgets/keyfilter.h"
#include "tests/framework/controlsfixture.h"
#include "tests/framework/dialogscript.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

void Anadir(TZorInstalaciones& entries, const std::string& code, const std::string& company) {
    TZorInstalacion& entry = entries.Add();
    entry.Codigo = code;
    entry.BaseDeDatos = "/srv/" + code + ".fdb";
    entry.Empresa = company;
}

std::string Leer(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SelEmpresaTest, ListTexts) {
    struct Case {
        const char* code;
        const char* company;
        const char* text;
    };
    const Case cases[] = {
        {"EMP1", "", "EMP1"},
        {"EMP2", "EMP2", "EMP2"},
        {"EMP3", "Talleres Ibáñez S.L.", "EMP3: Talleres Ibáñez S.L."},
    };
    TZorInstalaciones entries;
    for (const Case& c : cases) {
        Anadir(entries, c.code, c.company);
        EXPECT_EQ(TextoEmpresa(entries.Items(entries.Count() - 1)), c.text);
    }
}

TEST(SelEmpresaTest, OneInstallationNeedsNoDialogAndNoneGivesNothing) {
    DialogScript<TDlgSelEmpresa> script({});
    TZorInstalaciones entries;
    std::string clave = "previa";
    SeleccionarEmpresa(entries, "Zorvo", clave);
    EXPECT_EQ(clave, "");
    Anadir(entries, "UNICA", "Única S.A.");
    SeleccionarEmpresa(entries, "Zorvo", clave);
    EXPECT_EQ(clave, "UNICA");
    EXPECT_EQ(script.Shown(), 0);
}

TEST(SelEmpresaTest, ChoosingWithKeysAndCancelling) {
    widgets::FrameworkKeyFilter::Install();
    TZorInstalaciones entries;
    Anadir(entries, "ALM", "Almacenes del Norte");
    Anadir(entries, "FER", "Ferretería Núñez");
    Anadir(entries, "TAL", "");
    DialogScript<TDlgSelEmpresa> script({
        [](TDlgSelEmpresa& dialog) {
            EXPECT_EQ(dialog.LBEmpresas()->currentRow(), 0) << "the first is selected";
            QTest::mouseClick(dialog.LBEmpresas()->viewport(), Qt::LeftButton, {},
                              dialog.LBEmpresas()->visualItemRect(dialog.LBEmpresas()->item(0)).center());
            QTest::keyClick(dialog.LBEmpresas(), Qt::Key_Down);
            GrabShot(&dialog);
            QTest::keyClick(dialog.LBEmpresas(), Qt::Key_Return);
        },
        [](TDlgSelEmpresa& dialog) { QTest::keyClick(dialog.LBEmpresas(), Qt::Key_Escape); },
    });
    std::string clave;
    SeleccionarEmpresa(entries, "Zorvo", clave);
    EXPECT_EQ(clave, "FER");
    SeleccionarEmpresa(entries, "Zorvo", clave);
    EXPECT_EQ(clave, "") << "cancelled";
}

TEST(AccesoDirectoTest, ArgumentsDropAnEarlierCompanyAndTheRestartOptions) {
    struct Case {
        const char* what;
        std::vector<std::string> current;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"no arguments", {}, {"-c", "B"}},
        {"the user's arguments follow in order", {"-o", "/datos/patron.sxf"}, {"-c", "B", "-o", "/datos/patron.sxf"}},
        {"an earlier -c pair goes", {"-c", "A", "-o"}, {"-c", "B", "-o"}},
        {"a self-update restart's -x and options file go", {"-x", "/home/ana/.zorvo/Zorvo.XML", "-d"},
         {"-c", "B", "-d"}},
        {"a pattern run with a start-options file keeps both", {"-o", "/datos/patron.xml", "/etc/zorvo/inicio.xml"},
         {"-c", "B", "-o", "/datos/patron.xml", "/etc/zorvo/inicio.xml"}},
        {"only the file right after -x goes", {"/etc/zorvo/inicio.xml", "-x", "/home/ana/.zorvo/Zorvo.xml"},
         {"-c", "B", "/etc/zorvo/inicio.xml"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ArgumentosAccesoDirecto("B", c.current), c.args) << c.what;
}

TEST(AccesoDirectoTest, ExecQuotesEachArgument) {
    EXPECT_EQ(ExecDesktopEntry("/opt/zorvo/zorvo", {"-c", "EMP 1", "a\"b$c", "50%", "c:\\x"}),
              R"("/opt/zorvo/zorvo" "-c" "EMP 1" "a\\"b\\$c" "50%%" "c:\\\\x")");
}

class AccesoDirectoEnEscritorio : public ::testing::Test {
protected:
    fs::path desktop = fs::path(TestHome().toStdString()) / "Escritorio";
    void SetUp() override {
        fs::create_directories(desktop);
        SetCarpetaEscritorio(desktop.string());
    }
    void TearDown() override { SetCarpetaEscritorio({}); }
};

TEST_F(AccesoDirectoEnEscritorio, WritesAnExecutableDesktopEntry) {
    const std::string file =
        CrearAccesoDirectoEscritorio("Zorvo Talleres A/B", "/opt/zorvo/zorvo", {"-c", "TAL"});
    EXPECT_EQ(fs::path(file), desktop / "Zorvo Talleres A-B.desktop");
    EXPECT_EQ(Leer(file),
              "[Desktop Entry]\nType=Application\nName=Zorvo Talleres A/B\n"
              "Exec=\"/opt/zorvo/zorvo\" \"-c\" \"TAL\"\nPath=/opt/zorvo\n");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755U);
}

TEST_F(AccesoDirectoEnEscritorio, UnwritableFolderIsAnErrorNotASuccess) {
    // A file where the folder should be: no rights let anyone write in it.
    const fs::path notAFolder = desktop / "no-es-carpeta";
    std::ofstream(notAFolder) << "x";
    SetCarpetaEscritorio(notAFolder.string());
    try {
        CrearAccesoDirectoEscritorio("Zorvo", "/opt/zorvo/zorvo", {"-c", "TAL"});
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("No se ha podido crear el ícono \"Zorvo\""))
            << error.what();
    }
}

TEST_F(AccesoDirectoEnEscritorio, CompanyDialogButtonWritesTheShortcutAndSaysSo) {
    widgets::FrameworkKeyFilter::Install();
    TZorInstalaciones entries;
    Anadir(entries, "ALM", "Almacenes del Norte");
    Anadir(entries, "FER", "Ferretería Núñez");
    DialogScript<QMessageBox> box({[](QMessageBox& message) {
        EXPECT_EQ(message.text(), "Se ha creado el ícono \"Zorvo Ferretería Núñez\" en su escritorio.");
        message.accept();
    }});
    DialogScript<TDlgSelEmpresa> script({[](TDlgSelEmpresa& dialog) {
        dialog.LBEmpresas()->setCurrentRow(1);
        QTest::mouseClick(dialog.BtnCrearIcono(), Qt::LeftButton);
        QTest::keyClick(dialog.LBEmpresas(), Qt::Key_Escape);
    }});
    std::string clave;
    SeleccionarEmpresa(entries, "Zorvo", clave);
    EXPECT_EQ(box.Shown(), 1);
    const std::string text = Leer(desktop / "Zorvo Ferretería Núñez.desktop");
    EXPECT_NE(text.find("\"-c\" \"FER\""), std::string::npos) << text;
}

}  // namespace
}  // namespace zor::test
