#pragma once
// What the data modules ask of the framework's forms, implemented by the
// form root: the database module a form works on, its caption, the
// notifications the main module sends every form, and the main module
// itself, which it hands the main window once it is made.

#include <cstdint>

namespace zor {

class TDM;
class TDMPrincipal;

class IFormaDataModule {
public:
    virtual ~IFormaDataModule() = default;
    // The database module the form works on; null for none.
    virtual TDM* GetDataModule() const = 0;
    // Null is allowed for the main window only (no company logged in).
    virtual void SetDataModule(TDM* dataModule) = 0;
    // Renews the caption from the form's template.
    virtual void PonerTitulo() = 0;
    // A direct call from the main module to every form.
    virtual void Notificacion(std::uint8_t code, void* data) = 0;
    // Only a form bound to a database module keeps it.
    virtual void SetDMPrincipal(TDMPrincipal*) {}
};

}  // namespace zor
