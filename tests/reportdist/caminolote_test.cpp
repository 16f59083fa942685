// The main road in-process, on the real start-up path and the embedded
// default database the start creates: "Formularios > Lotes" of the main
// window opens the batch form on the demo's batches, the tasks of the
// current batch follow about 300 ms later, a batch inserted with only its
// name typed takes the series' code and keeps the name, and after the
// program has ended the row is in the database file.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engineallocations.h"
#include "fbtestdatabase.h"
#include "filasdebase.h"
#include "formfactory.h"
#include "guitest.h"
#include "testfiles.h"
#include "unitformlote.h"
#include "unitformprincipalpdf.h"
#include "unitformresultado.h"
#include "zoribdataset.h"
#include "zorvopdf.h"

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
    std::string nuevo, nombre;
    bool tareasTarde = false, tareasLlegan = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(99); });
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
        antes = Codigos(form->Cab);
        tareasLlegan = QTest::qWaitFor([&] { return form->Lin.Active(); }, 5000);
        tareasTarde = reloj.elapsed() >= 250;
        form->Cab.Insert();
        form->Cab.FieldByName("NOMBRE").SetAsString("Lote del recorrido");
        form->Cab.Post();
        nuevo = form->Cab.FieldByName("CODIGO").AsString();
        nombre = form->Cab.FieldByName("NOMBRE").AsString();
        GrabShot(form);
        ventana->SalirClick();
    });
    int exitCode = -1;
    {
        EngineAllocationsKept engine;  // the database is created on this start
        exitCode = EjecutarZorvoPdf(platform);
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_GE(antes.size(), 2u);
    EXPECT_TRUE(tareasLlegan);
    EXPECT_TRUE(tareasTarde);
    EXPECT_EQ(nuevo, std::to_string(antes.size() + 1));
    EXPECT_EQ(nombre, "Lote del recorrido");
    const fs::path database = fs::path(std::getenv("XDG_DATA_HOME")) / program / "INS" / "ruzins.fdb";
    EXPECT_EQ(Filas(database, "select NOMBRE from SS_LOTE where CODIGO = '" + nuevo + "'"),
              std::vector<std::string>{"Lote del recorrido"});
}

}  // namespace
}  // namespace zor::test
