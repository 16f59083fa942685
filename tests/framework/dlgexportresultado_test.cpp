// The export result dialog clicked with the mouse: "Abrir" without a
// spreadsheet program shows the message and stays, with one it starts the
// program with the file as one argument and closes; "Cambiar carpeta"
// moves the file and makes the folder the export folder, the file's own
// folder keeps the file, a failed move keeps it where it was, and the
// folder can be typed into Qt's own folder dialog; "Enviar" does nothing.

#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "framework/controls/zorbuttons.h"
#include "framework/dialogs/unitdlgmsg.h"
#include "framework/export/unitdlgexportresultado.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/exportfixture.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// Opens the dialog on a real file in a temporary folder, over the form of the base fixture. Folder
// and file names contain blanks and an "ñ", so a path that is split or badly encoded shows up in
// the comparisons.
class DlgExportResultado : public ExportFixture {
protected:
    // The base is set up first, and the file is on disk before the dialog opens. If the final
    // assertion fails, the test body is not run, but TearDown still is.
    void SetUp() override {
        ExportFixture::SetUp();
        fichero_ = dir_ / "mis datos" / "Clientes de Año 2026.xls";
        fs::create_directories(fichero_.parent_path());
        WriteFile(fichero_, "hoja");
        Enfocar(form_);
        dialog_ = AbrirDlgExportResultado(*principal_, form_, fichero_.string(), 1234);
        dialog_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_));
    }
    // Deleting a null pointer does nothing, so this also holds when the dialog is already gone. It
    // goes before the base takes down what the dialog was opened with.
    void TearDown() override {
        delete dialog_.data();
        ExportFixture::TearDown();
    }
    // Runs the events the click left pending, so the caller can check the result at once.
    void Pulsar(QPushButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    TempDir dir_;
    fs::path fichero_;
    // Turns null if the dialog is deleted on closing; that is why the tests ask isNull() before
    // isVisible().
    QPointer<TDlgExportResultado> dialog_;
};

TEST_F(DlgExportResultado, ShowsTheCountAndTheFileOverTheHiddenForm) {
    EXPECT_EQ(dialog_->windowTitle().toStdString(), "Exportar");
    EXPECT_EQ(dialog_->LblMsg->text().toStdString(), "1234 registros exportados al fichero " + fichero_.string());
    EXPECT_EQ(dialog_->Fichero(), fichero_.string());
    EXPECT_FALSE(dialog_->BtnCancelar->isVisible());
    // The form is hidden while the dialog is up and must be visible again once "Aceptar" has
    // closed it.
    EXPECT_FALSE(form_->isVisible());
    GrabShot(dialog_);

    Pulsar(dialog_->BtnEnviar);
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_TRUE(prompter_.Asked.empty());

    Pulsar(dialog_->BtnAceptar);
    EXPECT_TRUE(dialog_.isNull() || !dialog_->isVisible());
    EXPECT_TRUE(form_->isVisible());
}

// AccesoExcel is not set in this test, so there is no program to start.
TEST_F(DlgExportResultado, AbrirWithoutProgramAsksForItAndStays) {
    Pulsar(dialog_->BtnAbrir);
    ASSERT_EQ(prompter_.Asked.size(), 1U);
    EXPECT_EQ(prompter_.Asked[0],
              "MsgError: Por favor, seleccione el acceso al programa de hoja de cálculo en las opciones del programa.");
    EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(DlgExportResultado, AbrirStartsTheProgramWithTheFileAsOneArgument) {
    const fs::path program = dir_ / "hoja de calculo.sh";
    // The script writes the number of arguments and then each one on its own line. It writes to a
    // temporary name and renames it when done, so the loop below cannot find a half-written file.
    WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$PWD/argv.tmp\" && mv \"$PWD/argv.tmp\" \"$PWD/argv.txt\"\n");
    fs::permissions(program, fs::perms::owner_all);
    Carpeta().AccesoExcel = program.string();
    Pulsar(dialog_->BtnAbrir);
    EXPECT_TRUE(prompter_.Asked.empty());
    EXPECT_TRUE(dialog_.isNull() || !dialog_->isVisible());
    // The script writes in its working directory, so finding the result here also shows that the
    // program was started in the file's own folder.
    const fs::path argv = fichero_.parent_path() / "argv.txt";
    // The program runs on its own, so the test polls for its output, for at most 200 × 50 ms = 10
    // seconds.
    for (int i = 0; i < 200 && !fs::exists(argv); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadFile(argv), "1\n" + fichero_.string() + "\n");
}

TEST_F(DlgExportResultado, CambiarMovesTheFileAndTheExportFolder) {
    const fs::path otra = dir_ / "otra carpeta";
    fs::create_directories(otra);
    // A file of the same name already waits in the target folder; the move must replace it, so
    // "hoja" is expected there afterwards and not "vieja".
    WriteFile(otra / fichero_.filename(), "vieja");
    Carpeta().SetExport(fichero_.parent_path().string());

    // Cancelled, then the file's own folder: nothing moves.
    prompter_.Queue(std::optional<std::string>());
    prompter_.Queue(std::optional<std::string>(fichero_.parent_path().string()));
    // Each click takes one queued answer, in the order they were queued: first the cancel, then
    // the same folder.
    Pulsar(dialog_->BtnCambiar);
    Pulsar(dialog_->BtnCambiar);
    EXPECT_EQ(ReadFile(fichero_), "hoja");
    EXPECT_EQ(dialog_->Fichero(), fichero_.string());

    prompter_.Queue(std::optional<std::string>(otra.string()));
    Pulsar(dialog_->BtnCambiar);
    const fs::path nuevo = otra / fichero_.filename();
    EXPECT_FALSE(fs::exists(fichero_));
    EXPECT_EQ(ReadFile(nuevo), "hoja");
    EXPECT_EQ(dialog_->Fichero(), nuevo.string());
    // The message keeps the count of 1234 and changes just the path.
    EXPECT_EQ(dialog_->LblMsg->text().toStdString(), "1234 registros exportados al fichero " + nuevo.string());
    EXPECT_EQ(Carpeta().GetExport(), otra.string());
    EXPECT_TRUE(dialog_->isVisible());
    GrabShot(dialog_, "movido");

    // A folder that is not there: the message, and the file stays.
    const fs::path falta = dir_ / "no existe";
    // This folder is never created. After the failure the file, the dialog's path and the export
    // folder all stay at the last successful move, not at the original place.
    prompter_.Queue(std::optional<std::string>(falta.string()));
    Pulsar(dialog_->BtnCambiar);
    EXPECT_EQ(prompter_.Asked.back(), "MsgError: No se puede mover el fichero " + fichero_.filename().string() +
                                          " a la carpeta " + falta.string());
    EXPECT_EQ(ReadFile(nuevo), "hoja");
    EXPECT_EQ(dialog_->Fichero(), nuevo.string());
    EXPECT_EQ(Carpeta().GetExport(), otra.string());
}

TEST_F(DlgExportResultado, TheFolderIsChosenInQtsDialogByKeyboard) {
    // No answer is queued here: with this prompter the click opens a real QFileDialog.
    TDlgMsgPrompter dialogos;
    const fs::path otra = dir_ / "Exportaciones de Núñez";
    fs::create_directories(otra);
    // The script must exist before the click, because the click does not return until the dialog
    // is closed; the script's timer runs inside the dialog's event loop.
    DialogScript<QFileDialog> usuario({[&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.directory().absolutePath().toStdString(), fichero_.parent_path().string());
        // This is the object name of the name box in the dialog Qt draws itself.
        auto* nombre = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(nombre, nullptr);
        GrabShot(&dialog);
        nombre->setFocus();
        // Teclear is used because the path has accented letters, which QTest::keyClicks cannot
        // type.
        Teclear(nombre, QString::fromStdString(otra.string()));
        QTest::keyClick(nombre, Qt::Key_Return);
    }});
    Pulsar(dialog_->BtnCambiar);
    EXPECT_EQ(usuario.Shown(), 1);
    EXPECT_EQ(ReadFile(otra / fichero_.filename()), "hoja");
    EXPECT_EQ(Carpeta().GetExport(), otra.string());
}

}  // namespace
}  // namespace zor::test
