// The main window over the program's main module on real databases: no
// company items with one database; with two, one radio item each that
// follows the current company, forms of the other company opened on its
// database; the tools menu only for the two privileged users.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/widgets/placementstore.h"
#include "reportdist/unitdmprincipalpdf.h"
#include "reportdist/unitformprincipalpdf.h"
#include "tests/framework/dmfixture.h"
#include "tests/reportdist/testforms.h"
#include "tests/support/tempdir.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

class Empresas : public DataModule {
protected:
    void SetUp() override {
        DataModule::SetUp();
        Puertos({FreeUdpPort(), FreeUdpPort(), FreeUdpPort()});
        if (!widgets::FormFactory::Instance().IsRegistered("TFormPrincipalPdf")) RegistrarFormPrincipalPdf();
        RegistrarFormsDePrueba();
    }
    void TearDown() override {
        delete ventana_;
        principal_.reset();
    }

    // The start-up's order: the window, then the main module, then the
    // window's after-creation step from the queue.
    void Arrancar() {
        ventana_ = static_cast<TFormPrincipalPdf*>(widgets::FormFactory::Instance().Create("TFormPrincipalPdf", nullptr));
        principal_ = std::make_unique<TDMPrincipalPdf>(Entorno());
        principal_->SetVentanaPrincipal(ventana_);
        principal_->DataModuleCreate();
        QApplication::processEvents();
    }
    std::vector<QAction*> ItemsEmpresa() const {
        std::vector<QAction*> items;
        for (QAction* item : ventana_->Archivo()->actions())
            if (item->objectName().startsWith("EMPRESA_")) items.push_back(item);
        return items;
    }

    TFormPrincipalPdf* ventana_ = nullptr;
    std::unique_ptr<TDMPrincipalPdf> principal_;
    TempDir otra_;
};

TEST_F(Empresas, OneDatabaseHasNoCompanyItems) {
    Arrancar();
    EXPECT_TRUE(ItemsEmpresa().empty());
    EXPECT_FALSE(ventana_->ArchivoN2()->isVisible());
    EXPECT_EQ(ventana_->GetDataModule(), principal_->DM(0));
}

TEST_F(Empresas, TwoDatabasesFollowTheCurrentCompany) {
    const fs::path copia = otra_ / "ruzotra.fdb";
    fs::copy_file(file_.FilePath(), copia);
    opciones_->BASE_DE_DATOS().Conexion = file_.ConnectionString() + ";" + copia.string();
    Arrancar();
    ASSERT_EQ(principal_->CountDM(), 2);
    const std::vector<QAction*> items = ItemsEmpresa();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(ventana_->ArchivoN2()->isVisible());
    EXPECT_EQ(items[0]->text().toStdString(), principal_->DM(0)->EmpresaNombreCorto());
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    // The items sit before the second separator.
    const QList<QAction*> archivo = ventana_->Archivo()->actions();
    EXPECT_EQ(archivo.indexOf(items[1]) + 1, archivo.indexOf(ventana_->ArchivoN2()));

    principal_->SetIdxDMActual(1);
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_EQ(ventana_->GetDataModule(), principal_->DM(1));
    items[0]->trigger();
    EXPECT_EQ(principal_->IdxDMActual(), 0);
    EXPECT_TRUE(items[0]->isChecked());
    ventana_->resize(520, 200);
    ventana_->show();
    ventana_->Archivo()->popup(ventana_->mapToGlobal(QPoint(0, 20)));
    QApplication::processEvents();
    GrabShot(ventana_->Archivo(), "archivo");
    ventana_->Archivo()->hide();

    // An item of a form of the other company opens its form on that
    // company; the main window goes back to its own.
    auto* otra = static_cast<TZorFormBase*>(widgets::FormFactory::Instance().Create("TFormOpciones", ventana_));
    otra->SetDataModule(principal_->DM(1));
    auto* lotes = new QAction("Lotes", otra);
    lotes->setObjectName("BtnLotes");
    ventana_->MenuItemClick(lotes);
    auto* lote = dynamic_cast<TZorFormBase*>(widgets::FormRegistry::Instance().FindByName("FormLote"));
    ASSERT_NE(lote, nullptr);
    EXPECT_EQ(lote->GetDataModule(), principal_->DM(1));
    EXPECT_EQ(ventana_->GetDataModule(), principal_->DM(0));
    EXPECT_TRUE(items[0]->isChecked());
    delete lote;
    delete otra;
}

TEST_F(Empresas, ToolsOnlyForThePrivilegedUsers) {
    struct Caso {
        const char* usuario;
        bool visible;
    };
    for (const Caso& caso : {Caso{"SYSDBA", true}, Caso{"ZORVO", true}, Caso{"sysdba", false},
                             Caso{"Zorvo", false}, Caso{"PEPE", false}}) {
        SCOPED_TRACE(caso.usuario);
        Arrancar();
        opciones_->BASE_DE_DATOS().Usuario = caso.usuario;
        ventana_->show();
        EXPECT_EQ(ventana_->Herramientas()->menuAction()->isVisible(), caso.visible);
        delete ventana_;
        ventana_ = nullptr;
        principal_.reset();
        opciones_->BASE_DE_DATOS().Usuario = Login().User;
    }
}

// The program's main window keeping its placement in a file of the test's.
class TFormPrincipalColocada : public TFormPrincipalPdf {
public:
    explicit TFormPrincipalColocada(QWidget* owner) : TFormPrincipalPdf(owner) {}
    std::string FicheroOpciones() const override { return Fichero; }
    static inline std::string Fichero;
};

// The placement is restored only once the main module exists, and saved
// when the window closes.
TEST_F(Empresas, PlacementRestoredWithTheMainModuleAndSavedOnClose) {
    TFormPrincipalColocada::Fichero = (otra_ / "zorvopdf.xml").string();
    widgets::FormFactory::Instance().Register<TFormPrincipalColocada>(
        "TFormPrincipalColocada", {"TFormPrincipalColocada", "TFormPrincipalPdf", "TFormPrincipal", "TFormBase",
                                   "TZorFormBase", "TForm"});
    const widgets::PlacementStore store(TFormPrincipalColocada::Fichero);
    store.Save("FormPrincipalColocada", widgets::Placement{.top = 40, .left = 50, .width = 700, .height = 180});
    ventana_ = static_cast<TFormPrincipalPdf*>(widgets::FormFactory::Instance().Create("TFormPrincipalColocada", nullptr));
    ventana_->show();
    QApplication::processEvents();
    EXPECT_NE(ventana_->size(), QSize(700, 180)) << "not before the main module";
    principal_ = std::make_unique<TDMPrincipalPdf>(Entorno());
    principal_->SetVentanaPrincipal(ventana_);
    principal_->DataModuleCreate();
    QApplication::processEvents();
    EXPECT_EQ(ventana_->geometry(), QRect(50, 40, 700, 180));
    ventana_->resize(720, 200);
    ventana_->close();
    const std::optional<widgets::Placement> saved = store.Load("FormPrincipalColocada");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->width, 720);
    EXPECT_EQ(saved->height, 200);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ventana_ = nullptr;
}

}  // namespace
}  // namespace zor::test
