// TDM's execution of the menu model's commands: what a menu item, a
// button or a key of a form bound to the module asks for.

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <QWidget>

#include "foundation/trace.h"
#include "framework/commands/protocolizarformulario.h"
#include "framework/commands/zorcomando.h"
#include "framework/datamodules/formadatamodule.h"
#include "framework/datamodules/unitdm.h"
#include "platform/core/utf8.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/modal.h"

namespace zor {

namespace {

constexpr const char* kFormConsulta = "TFormConsulta";
constexpr const char* kFormCabLinDet = "TFormCabLinDet";

// The framework form a component belongs to: the first one among its
// parents (a menu item's parent is its form or a menu of it).
QWidget* FormaDuena(QObject* component) {
    for (QObject* parent = component ? component->parent() : nullptr; parent != nullptr;
         parent = parent->parent()) {
        auto* form = qobject_cast<QWidget*>(parent);
        if (form != nullptr && dynamic_cast<IFormaDataModule*>(form) != nullptr) return form;
    }
    return nullptr;
}

// What a click on the component does; false for a component nothing can
// click (no action, no button).
bool Pulsar(QObject* component) {
    if (auto* action = qobject_cast<QAction*>(component)) {
        action->trigger();
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(component)) {
        button->click();
        return true;
    }
    return false;
}

}  // namespace

void TDM::EjecutarComando(QObject* sender, const std::string& text) {
    QWidget* owner = FormaDuena(sender);
    if (owner == nullptr || text.empty()) return;
    IFormaDataModule& desde = dynamic_cast<IFormaDataModule&>(*owner);
    TZorComando comando(menus_.get(), text);

    QPointer<QWidget> opened;
    if (!comando.Form().empty()) {
        if (!comando.Comp().empty()) {
            PulsarComponente(comando.Form(), comando.Comp());
            return;
        }
        // An empty name (a code the menus do not list) is not found either.
        const std::string className = menus_->ClasesForm.Values(Utf8UpperCase(comando.Form()));
        opened = desde.AbrirFormDesde(className, 0, "");
    } else if (comando.FormTipo() == TZorComando::kFormTipoInforme) {
        opened = desde.AbrirFormDesde(kFormConsulta, 0, comando.GetTexto());
    } else {
        if (comando.FormTipo() == TZorComando::kFormTipoCabLinDet)
            comando.Parametros.Add("TIPO_FORM=REJILLA");
        opened = desde.AbrirFormDesde(kFormCabLinDet, 0, comando.GetTexto());
    }
    // Without MDI every other form stands for a child of the main window and
    // stays as opened; from a modal form the new one is modal too.
    if (opened && widgets::IsShownModally(owner)) widgets::ShowModal(opened);
}

void TDM::PulsarComponente(const std::string& formCode, const std::string& compName) {
    const QString wanted = QString::fromStdString(compName);
    for (QWidget* form : widgets::FormRegistry::Instance().ScreenOrder()) {
        if (Utf8UpperCase(NombreFormRegistrado(form)) != Utf8UpperCase(formCode)) continue;
        // Only the first form of the code is tried.
        for (QObject* component : form->findChildren<QObject*>()) {
            if (component->objectName().compare(wanted, Qt::CaseInsensitive) == 0 && Pulsar(component))
                return;
        }
        Trace(tlTrace, "EjecutarComando: " + formCode + " no tiene el componente " + compName);
        return;
    }
}

}  // namespace zor
