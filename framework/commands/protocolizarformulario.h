#pragma once
// The registration of a form in the form tables: the form in Z_FORM, its
// own open command, menu bar, popup menus, menu items and buttons in
// Z_FORM_COMPONENT as fixed rows, and fixed rows of it that are gone
// removed. Once per program version and form, remembered in the database
// registry under "<application>\Formularios\<form>", value
// "VersionComponentes". The per-database data module owns one and calls it
// for its main window and for every form bound to it.

#include <string>

class QObject;
class QWidget;

namespace zor {

class TZorDB;

class TZorRegistroForms {
public:
    // mainForm is the application's main window (registered with the
    // main form kind); appVersion the running program's version.
    TZorRegistroForms(TZorDB& sesion, std::string codAplicacion, std::string appVersion,
                      const QWidget* mainForm);

    // Registers one form; never raises: a failure is traced at tlError and
    // leaves the registry value as it was, so the next creation tries again.
    void ProtocolizarFormulario(QWidget* form) noexcept;

    // Registers one component (null: the form's own open command) and the
    // items below it; the component's code, empty when it was not
    // registered.
    std::string RegistrarComponentes(const std::string& codForm, const std::string& perteneceA,
                                     QObject* component);

private:
    std::string FormKind(const QWidget* form) const;
    std::string KindCode(const std::string& table, const std::string& condition);
    void DeleteFixedRowsNotIn(const std::string& codForm, const std::string* perteneceA,
                              const std::string& codes);

    TZorDB& sesion_;
    std::string codAplicacion_;
    std::string appVersion_;
    const QWidget* mainForm_;
};

// The name a form registers under: its own without a final "_" and number,
// so that every instance of one form shares its rows.
std::string NombreFormRegistrado(const QWidget* form);

}  // namespace zor
