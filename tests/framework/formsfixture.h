#pragma once
// The demo company's database behind a main window bound to its data
// module, as the program has it when a data-entry form opens: the forms
// take their module from the main window. The main window carries a
// "&Ventana" menu of group 4 that the data-entry forms merge into theirs.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "framework/commands/mezclarmenu.h"
#include "framework/datamodules/unitdm.h"
#include "framework/forms/unitformcablindet.h"
#include "framework/mainwindow/unitformprincipal.h"
#include "platform/widgets/formfactory.h"
#include "tests/framework/dmfixture.h"

namespace zor::test {

class FormsDeDatos : public DataModule {
protected:
    void SetUp() override {
        DataModule::SetUp();
        PrepararBase();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        if (!factory.IsRegistered("TFormPrincipal"))
            factory.Register<TFormPrincipal>("TFormPrincipal", {"TFormPrincipal", "TZorFormBase", "TForm"});
        RegistrarFormCabLinDet();
        principal_ = NuevoPrincipal();
        ventana_ = static_cast<TFormPrincipal*>(factory.Create("TFormPrincipal", nullptr));
        ventana_->SetDataModule(principal_->DM(0));
        principal_->SetVentanaPrincipal(ventana_.data());
        QMenu* ventanas = ventana_->MainMenu()->addMenu("&Ventana");
        ventanas->setObjectName("Ventana1");
        ventanas->menuAction()->setObjectName("Ventana1");
        SetGroupIndex(ventanas->menuAction(), 4);
        QAction* cascada = ventanas->addAction("Cascada");
        cascada->setObjectName("Cascada1");
        AsignarOnClick(cascada, [this] { ++cascadas_; });
    }
    void TearDown() override {
        std::vector<QPointer<QWidget>> forms;
        for (QWidget* form : widgets::FormRegistry::Instance().Forms())
            if (form != ventana_.data()) forms.emplace_back(form);
        for (const QPointer<QWidget>& form : forms) delete form.data();
        principal_->SetVentanaPrincipal(nullptr);
        delete ventana_.data();
        principal_.reset();
    }

    // Runs on the new database before the modules connect to it.
    virtual void PrepararBase() {}
    // The main data module the forms work under.
    virtual std::unique_ptr<TDMPrincipal> NuevoPrincipal() { return CrearPrincipal(); }

    TDM& Modulo() { return *principal_->DM(0); }

    template <class T = TFormCabLinDet>
    T* Abrir(const std::string& className, const std::string& params) {
        return dynamic_cast<T*>(AbrirForm(ventana_.data(), className, 0, params));
    }

    // Shows the form and waits until it is the active window.
    static void Mostrar(QWidget* form) {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QApplication::processEvents();
    }

    std::unique_ptr<TDMPrincipal> principal_;
    QPointer<TFormPrincipal> ventana_;
    int cascadas_ = 0;
};

}  // namespace zor::test
