// The login against the embedded engine: complete credentials connect
// without a dialog, Ctrl or a forced login or a failing connection bring the
// dialog up with its reason, the edited values are tried at once, the
// read-only mask and the focus rule, and cancelling. Against the loopback
// server: a wrong password brings the dialog back with the server's text.

#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbedit.h"
#include "framework/dialogs/unitdlgabrirbd.h"
#include "framework/shell/probarlogin.h"
#include "platform/widgets/keyfilter.h"
#include "tests/framework/dialogscript.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Keys, focus and echo mode belong to the QLineEdit inside the framework edit, so the tests act on
// that child.
QLineEdit* Linea(TZorDBEdit* edit) { return edit->findChild<QLineEdit*>(); }

QString Motivo(TDlgAbrirBD& dialog) { return dialog.MemoMsg()->toPlainText(); }

// Return goes to whatever has the focus, so this works only while the dialog is active and has
// placed the focus itself.
void Aceptar() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

// Holds the credentials as members because AbrirBD takes them by name and writes the edited values
// back into them; a test reads them again after the call.
class AbrirBDFixture : public ::testing::Test {
protected:
    explicit AbrirBDFixture(FbAccess access) : file(access) {}
    void SetUp() override { widgets::FrameworkKeyFilter::Install(); }
    // The probe is set outside the fixture and a test's lambda holds its locals by reference, so
    // it is cleared here before another test could call it.
    void TearDown() override { SetSondaCtrl({}); }

    // Declared first: members are initialised in this order, and conexion asks file for its
    // connection string.
    FbTestDatabase file;
    std::string conexion = file.ConnectionString();
    std::string usuario = FbTestDatabase::User();
    // No test fills it, and the logins still connect, so a missing group is not one of the missing
    // values that bring the dialog up.
    std::string grupo;
    // The embedded tests log in with this value; the loopback test, where the password is checked,
    // sets its own.
    std::string clave = "secreta";
    int pruebas = 0;
    // The real test connection, counted.
    ProbarConexion Contando() {
        // Counts before connecting, so failed attempts count too. The lambda keeps this and must
        // not outlive the fixture.
        return [this](const std::string& c, const std::string& u, const std::string& g, const std::string& p) {
            ++pruebas;
            return ProbarLogin(c, u, g, p);
        };
    }
};

class AbrirBDTest : public AbrirBDFixture {
protected:
    AbrirBDTest() : AbrirBDFixture(FbAccess::Embedded) {}
};

class AbrirBDLoopback : public AbrirBDFixture {
protected:
    AbrirBDLoopback() : AbrirBDFixture(FbAccess::Loopback) {}
};

TEST_F(AbrirBDTest, CompleteCredentialsConnectWithoutDialog) {
    // The script has no steps, since no dialog is expected; Shown() staying at 0 confirms it.
    DialogScript<TDlgAbrirBD> script({});
    EXPECT_TRUE(AbrirBD(conexion, usuario, grupo, clave, false, 0, Contando()));
    EXPECT_EQ(pruebas, 1);
    EXPECT_EQ(script.Shown(), 0);
}

TEST_F(AbrirBDTest, CtrlHeldShowsTheDialogAgainWhileHeld) {
    int preguntas = 0;
    // Questions 1 and 2 answer "held" and question 3 "released". The key is asked about again
    // after each accepted dialog, so two dialogs appear before the single connection attempt.
    SetSondaCtrl([&] { return ++preguntas <= 2; });
    DialogScript<TDlgAbrirBD> script({
        [](TDlgAbrirBD& dialog) {
            EXPECT_EQ(Motivo(dialog),
                      "Se ha presionado la tecla <Ctrl>. Mostrar dialogo para meter los credenciales.");
            GrabShot(&dialog);
            Aceptar();
        },
        [](TDlgAbrirBD& dialog) {
            EXPECT_TRUE(Motivo(dialog).startsWith("Se ha presionado la tecla <Ctrl>"));
            Aceptar();
        },
    });
    EXPECT_TRUE(AbrirBD(conexion, usuario, grupo, clave, false, 0, Contando()));
    EXPECT_EQ(script.Shown(), 2);
    EXPECT_EQ(pruebas, 1);
}

TEST_F(AbrirBDTest, MissingDatabaseShowsTheServerErrorAndTriesTheCorrection) {
    const std::string correcta = conexion;
    // The folder exists and only the file is missing, so the path itself is plausible and the
    // failure comes from opening the database.
    conexion = file.FilePath().parent_path().string() + "/no-existe.fdb";
    DialogScript<TDlgAbrirBD> script({
        [&](TDlgAbrirBD& dialog) {
            const QString motivo = Motivo(dialog);
            // The break after the first line may arrive as CRLF or as LF alone, so either is
            // accepted.
            EXPECT_TRUE(motivo.startsWith("Error al abrir la base de datos.\r\n") ||
                        motivo.startsWith("Error al abrir la base de datos.\n"))
                << motivo.toStdString();
            // The fixed first line with its break takes 33 or 34 characters, so more than 40 means
            // that further text was added.
            EXPECT_GT(motivo.size(), 40) << "the server's text follows";
            GrabShot(&dialog);
            QLineEdit* edit = Linea(dialog.ZorDBEdit1());
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QString::fromStdString(correcta));
            QTest::keyClick(edit, Qt::Key_Return);
        },
    });
    EXPECT_TRUE(AbrirBD(conexion, usuario, grupo, clave, false, 0, Contando()));
    EXPECT_EQ(pruebas, 2);
    // The correction typed in the dialog has reached the caller's own string.
    EXPECT_EQ(conexion, correcta);
}

TEST_F(AbrirBDTest, ForcedThenWrongValueShowsTheErrorNotTheForcingText) {
    DialogScript<TDlgAbrirBD> script({
        [](TDlgAbrirBD& dialog) {
            EXPECT_EQ(Motivo(dialog), "Por favor, introduzca sus credenciales.");
            QLineEdit* edit = Linea(dialog.ZorDBEdit1());
            QTest::mouseClick(edit, Qt::LeftButton);
            // The x goes after the last character, which turns a working connection string into
            // one for a database that does not exist.
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, "x");
            QTest::keyClick(edit, Qt::Key_Return);
        },
        [](TDlgAbrirBD& dialog) {
            EXPECT_TRUE(Motivo(dialog).startsWith("Error al abrir la base de datos."));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        },
    });
    const std::string original = conexion;
    // The fifth argument forces the dialog although the credentials would connect. The one attempt
    // counted is the one with the edited value; Escape in the second dialog ends the login without
    // another.
    EXPECT_FALSE(AbrirBD(conexion, usuario, grupo, clave, true, 0, Contando()));
    EXPECT_EQ(pruebas, 1);
    EXPECT_EQ(conexion, original + "x") << "the values of the cancelled attempt stay";
}

TEST_F(AbrirBDTest, MaskMakesEditsReadOnlyAndFocusGoesToTheConnection) {
    // An empty connection brings the dialog up without forcing it, and nothing is tried while it
    // is missing.
    conexion.clear();
    DialogScript<TDlgAbrirBD> script({
        [](TDlgAbrirBD& dialog) {
            EXPECT_EQ(Motivo(dialog), "Faltan datos obligatorios para acceder a la base de datos.");
            EXPECT_FALSE(dialog.ZorDBEdit1()->ReadOnly());
            EXPECT_TRUE(dialog.ZorDBEdit2()->ReadOnly());
            EXPECT_TRUE(dialog.ZorDBEdit3()->ReadOnly());
            EXPECT_TRUE(dialog.ZorDBEdit4()->ReadOnly());
            EXPECT_EQ(QApplication::focusWidget(), Linea(dialog.ZorDBEdit1()));
            EXPECT_EQ(Linea(dialog.ZorDBEdit4())->echoMode(), QLineEdit::Password);
            GrabShot(&dialog);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        },
    });
    // The mask joins one flag for each edit to lock: user, group and password. Only the connection
    // stays writable.
    EXPECT_FALSE(AbrirBD(conexion, usuario, grupo, clave,
                         false, kSoloLecturaUsuario | kSoloLecturaGrupo | kSoloLecturaClave, Contando()));
    EXPECT_EQ(script.Shown(), 1);
    EXPECT_EQ(pruebas, 0);
    EXPECT_TRUE(conexion.empty());
}

TEST_F(AbrirBDLoopback, AWrongPasswordBringsTheDialogBackWithTheServersText) {
    const std::string correcta = FbTestDatabase::Password();
    // Derived from the right password so that it always differs from it, and only the password is
    // wrong.
    clave = correcta + "-mal";
    DialogScript<TDlgAbrirBD> script({
        [&](TDlgAbrirBD& dialog) {
            const QString motivo = Motivo(dialog);
            EXPECT_TRUE(motivo.startsWith("Error al abrir la base de datos.\r\n") ||
                        motivo.startsWith("Error al abrir la base de datos.\n"))
                << motivo.toStdString();
            EXPECT_TRUE(motivo.contains("password", Qt::CaseInsensitive)) << "the server's text follows";
            GrabShot(&dialog);
            QLineEdit* edit = Linea(dialog.ZorDBEdit4());
            QTest::mouseClick(edit, Qt::LeftButton);
            // The old text is selected and deleted first; otherwise the typed password would be
            // added to the wrong one.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QString::fromStdString(correcta));
            QTest::keyClick(edit, Qt::Key_Return);
        },
    });
    EXPECT_TRUE(AbrirBD(conexion, usuario, grupo, clave, false, 0, Contando()));
    EXPECT_EQ(script.Shown(), 1);
    EXPECT_EQ(pruebas, 2) << "the wrong password, then the corrected one";
    EXPECT_EQ(clave, correcta);
}

// The focus goes to the first empty edit of connection, user and password
// that can be written; with none empty, to the first that can be written.
TEST_F(AbrirBDTest, TheFocusGoesToTheFirstEmptyWritableEdit) {
    struct Case {
        const char* shows;
        bool sinUsuario;
        bool sinClave;
        int mascara;
        // A pointer to the getter of the edit that should have the focus; the script calls it on
        // the dialog it is given.
        TZorDBEdit* (TDlgAbrirBD::*enfocado)() const;
    };
    // ZorDBEdit1 to ZorDBEdit4 are connection, user, group and password. The group is empty in
    // each case and still does not take the focus, as with user and password missing, where the
    // user's edit gets it.
    const Case cases[] = {
        {"only the password missing", false, true, 0, &TDlgAbrirBD::ZorDBEdit4},
        {"user and password missing", true, true, 0, &TDlgAbrirBD::ZorDBEdit2},
        {"nothing missing, the connection read-only", false, false, kSoloLecturaConexion, &TDlgAbrirBD::ZorDBEdit2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        // Each case works on copies, because AbrirBD can change the strings it receives and the
        // next case needs the fixture's values.
        std::string usuarioCaso = c.sinUsuario ? std::string() : usuario;
        std::string claveCaso = c.sinClave ? std::string() : clave;
        std::string conexionCaso = conexion;
        DialogScript<TDlgAbrirBD> script({
            [&](TDlgAbrirBD& dialog) {
                EXPECT_EQ(QApplication::focusWidget(), Linea((dialog.*c.enfocado)()));
                if (c.sinClave && !c.sinUsuario) GrabShot(&dialog);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            },
        });
        // Forced, because the last case has complete credentials and would otherwise connect
        // without showing a dialog.
        EXPECT_FALSE(AbrirBD(conexionCaso, usuarioCaso, grupo, claveCaso, true, c.mascara, Contando()));
        EXPECT_EQ(script.Shown(), 1);
    }
}

// Each way out of the dialog, done from the event queue as a real click or
// key arrives: the dialog's close only hides it and AbrirBD, its one owner,
// frees it, so no close frees it twice (ASan) and an accepted login is not
// taken for a cancelled one.
TEST_F(AbrirBDTest, EveryWayOutLeavesTheDialogToAbrirBD) {
    struct Case {
        const char* salida;
        std::function<void(TDlgAbrirBD&)> salir;
        bool conecta;
    };
    const Case cases[] = {
        {"Aceptar", [](TDlgAbrirBD& dialog) { dialog.BtnAceptar->click(); }, true},
        {"Cancelar", [](TDlgAbrirBD& dialog) { dialog.BtnCancelar->click(); }, false},
        {"Enter", [](TDlgAbrirBD&) { Aceptar(); }, true},
        {"Escape", [](TDlgAbrirBD&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, false},
        {"the window's close", [](TDlgAbrirBD& dialog) { dialog.close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.salida);
        // A QPointer turns null when its object is destroyed, so it can still be asked about the
        // dialog after AbrirBD has returned.
        QPointer<TDlgAbrirBD> abierto;
        bool vivoTrasCerrar = false;
        DialogScript<TDlgAbrirBD> script({
            [&](TDlgAbrirBD& dialog) {
                abierto = &dialog;
                // The lambda copies salir and refers to the other locals, which live on because
                // AbrirBD returns only after the dialog has ended. With the dialog as context, Qt
                // drops the call if the dialog is destroyed first.
                QMetaObject::invokeMethod(
                    &dialog,
                    [&, salir = c.salir] {
                        salir(*abierto);
                        // The rest of the queue runs before the dialog's loop ends.
                        QCoreApplication::sendPostedEvents();
                        // Both halves matter: a null pointer would mean that closing freed the
                        // dialog, and a visible one that this way out did not close it.
                        vivoTrasCerrar = !abierto.isNull() && !abierto->isVisible();
                    },
                    Qt::QueuedConnection);
            },
        });
        EXPECT_EQ(AbrirBD(conexion, usuario, grupo, clave, true, 0, Contando()), c.conecta);
        EXPECT_EQ(script.Shown(), 1);
        EXPECT_TRUE(vivoTrasCerrar) << "closed, the dialog stays its owner's to free";
        EXPECT_TRUE(abierto.isNull()) << "AbrirBD freed it";
    }
}

}  // namespace
}  // namespace zor::test
