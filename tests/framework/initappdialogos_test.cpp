// The program's own start-up object with its dialogs, on a company database
// whose stored program cannot be written: the self-update's error reaches
// the user in the error dialog, and the start goes on.

#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "database/zorcreatedb.h"
#include "framework/controls/zorbuttons.h"
#include "framework/dialogs/initappdialogos.h"
#include "framework/dialogs/unitdlgmsg.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/shell/startupfixture.h"
#include "tests/support/engineallocations.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

class InitAppDialogos : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        fs::remove(database_.FilePath());
        {
            EngineAllocationsKept engine;
            CreateZorDatabase(database_.FilePath().string(), {"SYSDBA", ""}, false);
        }
        // Start options beside the program naming its folder as the
        // installation folder: this copy is the launcher, which updates.
        WriteOptions(ProgramFolder() / (std::string(kProgram) + ".xml"),
                     "  <INSTALACION CarpetaFicheros=\"" + ProgramFolder().string() +
                         "\" Instalaciones=\"EMP|" + database_.FilePath().string() +
                         "|E\" />\n  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"x\" />\n");
    }

    FbTestDatabase database_;
};

TEST_F(InitAppDialogos, AFailedSelfUpdateIsShownInTheErrorDialog) {
    // A newer version stored whose bytes are no compressed program.
    ExecuteOn(database_.FilePath(), "insert into EJECUTABLES (EJEC_NOMBRE, EJEC_VERSION, EJEC_BINARY) "
                                    "values ('ZORVOPRUEBA', '2.1.0.5', 'no es zlib')");
    auto app = Start<TInitAppDialogos>();
    std::string shown;
    bool isError = false;
    DialogScript<TDlgMsg> script({[&](TDlgMsg& dialog) {
        shown = dialog.LblMsg->text().toStdString();
        isError = dialog.TipoMensaje() == TDlgMsg::kError;
        GrabShot(&dialog);
        QTest::mouseClick(dialog.BtnAceptar, Qt::LeftButton);
    }});
    EXPECT_TRUE(app->Actualizar()) << "the program is started all the same";
    EXPECT_EQ(script.Shown(), 1);
    EXPECT_TRUE(isError);
    EXPECT_EQ(shown.rfind("Error al actualizar el ejecutable: ", 0), 0u) << shown;
    EXPECT_NE(ReadFile(app->TraceFileName()).find("(error  , 00000): Error al actualizar el ejecutable: "),
              std::string::npos);
}

}  // namespace
}  // namespace zor::test
