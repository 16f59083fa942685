// The main road in-process, on the real start-up path and the embedded
// default database the start creates, driven by keys: "Formularios > Lotes"
// of the main window opens the batch form in the list of the demo's
// batches; Enter shows the current batch and its tasks follow about 300 ms
// later; F3 inserts a batch: with only its name typed it takes the series'
// code and keeps the name (posted on leaving the name, not the code), a
// typed code is kept; after the program has ended the rows are in the
// database file.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "database/zoribdataset.h"
#include "framework/controls/zordbedit.h"
#include "platform/widgets/formfactory.h"
#include "reportdist/unitformlote.h"
#include "reportdist/unitformprincipalpdf.h"
#include "reportdist/unitformresultado.h"
#include "reportdist/zorvopdf.h"
#include "tests/reportdist/filasdebase.h"
#include "tests/support/engineallocations.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/support/testfiles.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Codigos(DataSet& dataSet) {
    std::vector<std::string> values;
    for (int row = 0; row < dataSet.RowCount(); ++row) values.push_back(dataSet.RowText(row, dataSet.FieldByName("CODIGO")));
    return values;
}

TEST(CaminoLote, MenuOpensTheBatchesAndANewBatchIsStored) {
    KeepEngineForLeakCheck();
    StartupPlatform platform = StartupPlatform::FromProcess();
    const std::string program = fs::path(platform.ExecutablePath).stem().string();
    const fs::path opciones = fs::path(std::getenv("XDG_CONFIG_DIRS")) / program / (program + ".xml");
    fs::create_directories(opciones.parent_path());
    WriteFile(opciones, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n"
                        "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"embebida\" />\n</CONFIG>\n");
    platform.AccessService.Port = 1;
    // Another test of this process may have put doubles under these names.
    widgets::FormFactory::Instance().Register<TFormLote>(
        "TFormLote", {"TFormLote", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
    widgets::FormFactory::Instance().Register<TFormResultado>(
        "TFormResultado", {"TFormResultado", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});

    std::vector<std::string> antes;
    std::string nuevo, nombre, tecleado;
    bool enLista = false, fichaTrasIntro = false, tareasTarde = false, tareasLlegan = false;
    bool insertaEnFicha = false, tecleadoGrabado = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(99); });
    const auto tecla = [](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    };
    QTimer::singleShot(0, [&] {
        watchdog.start(60000);
        auto* ventana = dynamic_cast<TFormPrincipalPdf*>(FormPrincipal());
        ASSERT_NE(ventana, nullptr);
        QAction* lotes = ventana->findChild<QAction*>("Lotes");
        ASSERT_NE(lotes, nullptr);
        QElapsedTimer reloj;
        reloj.start();
        lotes->trigger();
        TFormLote* form = nullptr;
        for (QWidget* abierto : widgets::FormRegistry::Instance().Forms())
            if (auto* lote = dynamic_cast<TFormLote*>(abierto)) form = lote;
        ASSERT_NE(form, nullptr);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        antes = Codigos(form->Cab);
        enLista = form->GetModoLista();
        tareasLlegan = QTest::qWaitFor([&] { return form->Lin.Active() && !form->TimerNivelActivo(0); }, 5000);
        tareasTarde = reloj.elapsed() >= 250;
        GrabShot(form, "lista");

        // Enter on the first batch of the list: its record and its tasks.
        tecla(Qt::Key_Return);
        fichaTrasIntro = !form->GetModoLista() && form->EdtCODIGO->Edit()->text() == "1" &&
                         form->Lin.FieldByName("COD_LOTE").AsString() == "1";

        // F3 from the list: only the name typed, posted on leaving it.
        form->SetModoLista(true);
        tecla(Qt::Key_F3);
        insertaEnFicha = !form->GetModoLista() && form->Cab.State() == DataSetState::Insert &&
                         form->EdtCODIGO->isAncestorOf(QApplication::focusWidget());
        tecla(Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "Lote del recorrido");
        tecla(Qt::Key_Return);
        nuevo = form->Cab.FieldByName("CODIGO").AsString();
        nombre = form->Cab.FieldByName("NOMBRE").AsString();
        GrabShot(form);

        // F3 again: a code typed, then the name.
        tecla(Qt::Key_F3);
        QTest::keyClicks(QApplication::focusWidget(), "R-1");
        tecla(Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "Con codigo propio");
        tecla(Qt::Key_Return);
        tecleado = form->Cab.FieldByName("CODIGO").AsString();
        tecleadoGrabado = form->Cab.State() == DataSetState::Browse;
        ventana->SalirClick();
    });
    int exitCode = -1;
    {
        EngineAllocationsKept engine;  // the database is created on this start
        exitCode = EjecutarZorvoPdf(platform);
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_GE(antes.size(), 2u);
    EXPECT_TRUE(enLista) << "several batches open in the list";
    EXPECT_TRUE(fichaTrasIntro);
    EXPECT_TRUE(tareasLlegan);
    EXPECT_TRUE(tareasTarde);
    EXPECT_TRUE(insertaEnFicha) << "F3 in the list edits the new batch in the record view";
    EXPECT_EQ(nuevo, std::to_string(antes.size() + 1));
    EXPECT_EQ(nombre, "Lote del recorrido");
    EXPECT_EQ(tecleado, "R-1");
    EXPECT_TRUE(tecleadoGrabado) << "posted on leaving the name";
    const fs::path database = fs::path(std::getenv("XDG_DATA_HOME")) / program / "INS" / "ruzins.fdb";
    EXPECT_EQ(Filas(database, "select NOMBRE from SS_LOTE where CODIGO = '" + nuevo + "'"),
              std::vector<std::string>{"Lote del recorrido"});
    EXPECT_EQ(Filas(database, "select NOMBRE from SS_LOTE where CODIGO = 'R-1'"),
              std::vector<std::string>{"Con codigo propio"});
}

}  // namespace
}  // namespace zor::test
