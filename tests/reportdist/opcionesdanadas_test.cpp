// The program in-process on its real start-up path, with its options file
// damaged while it runs (another program, a full disk): closing the batch
// form and "Salir" save the windows' positions over a text that is no XML.
// The program ends with exit code 0 without a dialog, the damaged text is
// kept beside it as ".damaged", and a new file holds the positions.

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/shell/unitinitapp.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/placementstore.h"
#include "reportdist/unitformlote.h"
#include "reportdist/unitformprincipalpdf.h"
#include "reportdist/zorvopdf.h"
#include "tests/support/engineallocations.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/support/testfiles.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

TEST(OpcionesDanadas, SalirEndsTheProgramAndTheDamagedFileIsKeptAside) {
    KeepEngineForLeakCheck();
    StartupPlatform platform = StartupPlatform::FromProcess();
    const std::string program = fs::path(platform.ExecutablePath).stem().string();
    const fs::path inicio = fs::path(std::getenv("XDG_CONFIG_DIRS")) / program / (program + ".xml");
    fs::create_directories(inicio.parent_path());
    WriteFile(inicio, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIG>\n"
                      "  <BASE_DE_DATOS Usuario=\"SYSDBA\" Contrasena=\"embebida\" />\n</CONFIG>\n");
    platform.AccessService.Port = 1;
    widgets::FormFactory::Instance().Register<TFormLote>(
        "TFormLote", {"TFormLote", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
    const std::string danado = "<?xml version=\"1.0\"?>\n<CONFIG>\n  <FormLote Top=\"1\" Left";

    std::string opciones;
    bool loteAbierto = false, loteCerrado = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(99); });
    QTimer::singleShot(0, [&] {
        watchdog.start(60000);
        auto* ventana = dynamic_cast<TFormPrincipalPdf*>(FormPrincipal());
        ASSERT_NE(ventana, nullptr);
        opciones = InitApp->IniFileName();
        ventana->findChild<QAction*>("Lotes")->trigger();
        TFormLote* form = nullptr;
        for (QWidget* abierto : widgets::FormRegistry::Instance().Forms())
            if (auto* lote = dynamic_cast<TFormLote*>(abierto)) form = lote;
        loteAbierto = form != nullptr;
        ASSERT_NE(form, nullptr);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        WriteFile(opciones, danado);
        QPointer<TFormLote> vigilado(form);
        const auto cerrado = [&] { return vigilado.isNull() || !vigilado->isVisible(); };
        // Esc leaves the list for the record, the next one closes the form.
        for (int tecla = 0; tecla < 3 && !cerrado(); ++tecla) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            if (QTest::qWaitFor(cerrado, 1000)) break;
        }
        loteCerrado = cerrado();
        ventana->SalirClick();
    });
    int exitCode = -1;
    {
        EngineAllocationsKept engine;  // the database is created on this start
        exitCode = EjecutarZorvoPdf(platform);
    }
    EXPECT_EQ(exitCode, 0) << "99: the program did not end";
    EXPECT_TRUE(loteAbierto);
    EXPECT_TRUE(loteCerrado) << "Esc closes the batch form";
    ASSERT_FALSE(opciones.empty());
    EXPECT_EQ(ReadFile(opciones + ".damaged"), danado);
    EXPECT_FALSE(fs::exists(opciones + ".damaged1")) << "kept once, not at every save";
    EXPECT_TRUE(widgets::PlacementStore(opciones).Load("FormLote").has_value()) << ReadFile(opciones);
    EXPECT_TRUE(widgets::PlacementStore(opciones).Load("FormPrincipalPdf").has_value()) << ReadFile(opciones);
}

}  // namespace
}  // namespace zor::test
