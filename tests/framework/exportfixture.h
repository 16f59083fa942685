#pragma once
// What the export and clipboard tests share: a main data module over
// options of the test's own (no connection), whose exception handler shows
// its messages through the scripted prompter; a framework form holding the
// controls under test, shown and active; and a prompter that also keeps
// the file requests it answers.

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/zorappopt.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/ui/unitformbase.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/prompter.h"

namespace zor::test {

class PrompterConPeticiones : public widgets::ScriptedPrompter {
public:
    std::optional<std::string> SaveFileName(const widgets::FileRequest& request) override {
        Peticiones.push_back(request);
        return ScriptedPrompter::SaveFileName(request);
    }
    std::optional<std::string> OpenFileName(const widgets::FileRequest& request) override {
        Peticiones.push_back(request);
        return ScriptedPrompter::OpenFileName(request);
    }
    std::vector<widgets::FileRequest> Peticiones;
};

// A data form of the program: its controls one under the other.
class TFormDatosPrueba : public TFormBase {
public:
    explicit TFormDatosPrueba(QWidget* owner) : TFormBase(owner) {
        Titulo = "Clientes";
        setWindowTitle("Clientes");
        resize(480, 360);
        new QVBoxLayout(this);
    }
    template <class T>
    T* Poner(T* control) {
        layout()->addWidget(control);
        return control;
    }
    static TFormDatosPrueba* Crear() {
        widgets::FormFactory::Instance().Register<TFormDatosPrueba>(
            "TFormDatosPrueba", {"TFormDatosPrueba", "TFormBase", "TZorFormBase", "TForm"});
        return static_cast<TFormDatosPrueba*>(widgets::FormFactory::Instance().Create("TFormDatosPrueba", nullptr));
    }
};

// Over any fixture (a database's, or none).
template <class Base = ::testing::Test>
class ExportFixtureOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        opciones_ = TZorOption::CreateRoot<TZorAppOpt>("CONFIG", "zorvoprueba", &TZorAppOpt::StaticClass(), ".spx");
        TEntornoDM entorno;
        entorno.Opciones = opciones_.get();
        entorno.CodApp = "PDF";
        principal_ = CrearDMPrincipal<TDMPrincipal>(
            entorno, TDMPrincipal::TClaseDM{},
            [](std::string&, std::string&, std::string&, std::string&, bool, int) { return false; });
        form_ = TFormDatosPrueba::Crear();
        // The dialogs' Enter and Escape go through the framework's keys.
        widgets::FrameworkKeyFilter::Install();
    }
    void TearDown() override {
        widgets::FrameworkKeyFilter::Uninstall();
        delete form_;
        principal_.reset();
        Base::TearDown();
    }
    // Shows the form and gives the control the focus.
    void Enfocar(QWidget* control) {
        if (!form_->isVisible()) form_->show();
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
        control->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()));
    }
    TZorAppOptCarpeta& Carpeta() { return opciones_->CARPETA(); }

    PrompterConPeticiones prompter_;
    OptionPtr<TZorAppOpt> opciones_;
    std::unique_ptr<TDMPrincipal> principal_;
    TFormDatosPrueba* form_ = nullptr;
};

using ExportFixture = ExportFixtureOn<>;

}  // namespace zor::test
