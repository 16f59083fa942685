#pragma once
// The program's forms on the demo company's database, embedded or on the
// loopback server: the program's main module and main window bound to it,
// as the program has them when the user opens a form from the menu. The
// batch, results and generic forms are the real ones.

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "framework/forms/unitformcablindet.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/keyfilter.h"
#include "reportdist/unitdmprincipalpdf.h"
#include "reportdist/unitformlote.h"
#include "reportdist/unitformprincipalpdf.h"
#include "reportdist/unitformresultado.h"
#include "tests/framework/dmfixture.h"

namespace zor::test {

template <FbAccess access>
class FormsPdf : public DataModuleFixture {
protected:
    FormsPdf() : DataModuleFixture(access) {}

    void SetUp() override {
        DataModuleFixture::SetUp();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        // Registered afresh: another test of this process may have put a
        // double under the same name.
        factory.Register<TFormPrincipalPdf>(
            "TFormPrincipalPdf", {"TFormPrincipalPdf", "TFormPrincipal", "TFormBase", "TZorFormBase", "TForm"});
        factory.Register<TFormCabLinDet>("TFormCabLinDet",
                                         {"TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        factory.Register<TFormLote>("TFormLote",
                                    {"TFormLote", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        factory.Register<TFormResultado>(
            "TFormResultado", {"TFormResultado", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        principal_ = CrearDMPrincipal<TDMPrincipalPdf>(Entorno());
        ventana_ = static_cast<TFormPrincipalPdf*>(factory.Create("TFormPrincipalPdf", nullptr));
        ventana_->SetDataModule(principal_->DM(0));
        principal_->SetVentanaPrincipal(ventana_.data());
        widgets::FrameworkKeyFilter::Install();
    }
    void TearDown() override {
        widgets::FrameworkKeyFilter::Uninstall();
        std::vector<QPointer<QWidget>> forms;
        for (QWidget* form : widgets::FormRegistry::Instance().Forms())
            if (form != ventana_.data()) forms.emplace_back(form);
        for (const QPointer<QWidget>& form : forms) delete form.data();
        principal_->SetVentanaPrincipal(nullptr);
        delete ventana_.data();
        principal_.reset();
    }

    TDM& Modulo() { return *principal_->DM(0); }

    // The forms of the class now open, in the order they were made.
    static std::vector<QWidget*> Abiertos(const char* className) {
        std::vector<QWidget*> forms;
        for (QWidget* form : widgets::FormRegistry::Instance().Forms())
            if (widgets::FormFactory::ClassNameOf(form) == className) forms.push_back(form);
        return forms;
    }

    // The batch form as the main window's "Formularios > Lotes" opens it.
    TFormLote* AbrirLotesDesdeMenu() {
        QAction* lotes = ventana_->findChild<QAction*>("Lotes");
        if (lotes == nullptr || !ventana_->EjecutarMenu(lotes)) return nullptr;
        const std::vector<QWidget*> forms = Abiertos("TFormLote");
        return forms.empty() ? nullptr : dynamic_cast<TFormLote*>(forms.back());
    }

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

    // The values of a field over the dataset's records, in order.

    std::unique_ptr<TDMPrincipal> principal_;
    QPointer<TFormPrincipalPdf> ventana_;
};

using FormsPdfEmbebido = FormsPdf<FbAccess::Embedded>;
using FormsPdfLoopback = FormsPdf<FbAccess::Loopback>;

}  // namespace zor::test
