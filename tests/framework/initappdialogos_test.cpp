// The program's own start-up object with its dialogs, on a company database
// whose stored program cannot be written: the self-update's error reaches
// the user in the error dialog, and the start goes on.

#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "dialogscript.h"
#include "engineallocations.h"
#include "fbdatabase.h"
#include "fbstatement.h"
#include "fbtransaction.h"
#include "guitest.h"
#include "initappdialogos.h"
#include "shell/startupfixture.h"
#include "unitdlgmsg.h"
#include "zorbuttons.h"
#include "zorcreatedb.h"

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

    // A newer version stored in EJECUTABLES whose bytes are no compressed
    // program.
    void StoreBrokenProgram() const {
        FbDatabase connection;
        connection.SetDatabaseName(database_.FilePath().string());
        connection.SetLoginPrompt(false);
        connection.SetParam("user_name", "SYSDBA");
        connection.Open();
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&connection);
        transaction.StartTransaction();
        FbStatement insert(&connection, &transaction);
        insert.SetSQL("insert into EJECUTABLES (EJEC_NOMBRE, EJEC_VERSION, EJEC_BINARY) "
                      "values ('ZORVOPRUEBA', '2.1.0.5', 'no es zlib')");
        insert.ExecQuery();
        transaction.Commit();
    }

    FbTestDatabase database_;
};

TEST_F(InitAppDialogos, AFailedSelfUpdateIsShownInTheErrorDialog) {
    StoreBrokenProgram();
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
