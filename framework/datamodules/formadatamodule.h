#pragma once
// What the data modules ask of the framework's forms, implemented by the
// form root (framework/ui, a layer above the data modules): the database
// module a form works on, its caption, the notifications the main module
// sends every form, the main module itself, which it hands the main window
// once it is made, the datasets a reconnection opens again, and the forms a
// command opens from the form it came from.

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace zor {

class DataSet;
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
    // The form's datasets in the order they were made: those open on the
    // module's database when its connection is lost are opened again.
    virtual const std::vector<DataSet*>& DataSets() const {
        static const std::vector<DataSet*> ninguno;
        return ninguno;
    }
    // The connection was made again and the datasets are open again.
    virtual void TrasReconectar() {}
    // Opens a form of the class with this form as its owner (a command run
    // from one of its menus or buttons); null when it opens none.
    virtual QWidget* AbrirFormDesde(const std::string& className, std::int32_t id, const std::string& params) {
        (void)className, (void)id, (void)params;
        return nullptr;
    }
};

}  // namespace zor
