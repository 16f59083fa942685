/*
 * Adds the program's entries to the framework's menus and turns a clicked entry or a table name
 * into the form that serves it. The constructor gives each action an object name and EjecutarMenu
 * looks actions up by such names, so a name must be changed in both places together. Both routes
 * end in AbrirForm with this window as first argument.
 */
#include "reportdist/unitformprincipalpdf.h"

#include <QAction>
#include <QMenu>

#include <utility>

#include "platform/widgets/formfactory.h"

namespace zor {

namespace {

// Parameter text for the general TFormCabLinDet, which serves the task types without a class of
// their own.
constexpr const char* kParamsTiposDeTareas = "NOMBRE_TABLA=SS_TIPO_TAREA;TIPO_FORM=REJILLA";

}  // namespace

TFormPrincipalPdf::TFormPrincipalPdf(QWidget* owner) : TFormPrincipal(owner) {
    setWindowTitle(QString::fromLatin1(kTitulo));
    AgregarItem(Configuracion(), "Tiposdetareas", QStringLiteral("Tipos de tareas"));
    AgregarItem(Formularios(), "ListasDest", QStringLiteral("Listas de destinatarios"));
    AgregarItem(Formularios(), "Planificaciones", QStringLiteral("Planificaciones"));
    Formularios()->addSeparator()->setObjectName(QStringLiteral("MenuItem1"));
    AgregarItem(Formularios(), "Lotes", QStringLiteral("Lotes"));
    // No form is bound to it.
    AgregarItem(Formularios(), "Resultados", QStringLiteral("Resultados"))->setVisible(false);
}

bool TFormPrincipalPdf::EjecutarMenu(QObject* sender) {
    static const std::pair<const char*, std::pair<const char*, const char*>> kItems[] = {
        {"Opciones", {"TFormOpciones", ""}},
        {"Tiposdetareas", {"TFormCabLinDet", kParamsTiposDeTareas}},
        {"Lotes", {"TFormLote", ""}},
        {"ListasDest", {"TFormListaDest", ""}},
        {"Planificaciones", {"TFormSSPlan", ""}},
    };
    for (const auto& [item, form] : kItems) {
        if (!MismoComponente(sender, findChild<QAction*>(QString::fromLatin1(item)))) continue;
        // If the form does not open, the loop is left and the click goes on to the base class,
        // just as for an entry not in the table.
        if (AbrirForm(this, form.first, 0, form.second) != nullptr) return true;
        break;
    }
    return TFormPrincipal::EjecutarMenu(sender);
}

// Table "SS_PLAN_CAB" with id 7 opens TFormSSPlan on id 7. Any other spelling or table gives null,
// and the unnamed parameters are ignored.
QWidget* TFormPrincipalPdf::AbrirFormTabla(QWidget*, const std::string& table,
                                           const std::string& condicion, int32_t id, bool,
                                           const std::string&, const std::string&) {
    const char* clase = table == "SS_LOTE"         ? "TFormLote"
                        : table == "SS_LISTA_DEST" ? "TFormListaDest"
                        : table == "SS_PLAN_CAB"   ? "TFormSSPlan"
                                                   : nullptr;
    // The form opened, so that a caller can tell something was opened.
    return clase != nullptr ? AbrirForm(this, clase, id, condicion) : nullptr;
}

void RegistrarFormPrincipalPdf() {
    widgets::FormFactory::Instance().Register<TFormPrincipalPdf>(
        "TFormPrincipalPdf", {"TFormPrincipalPdf", "TFormPrincipal", "TFormBase", "TZorFormBase", "TForm"});
}

}  // namespace zor
